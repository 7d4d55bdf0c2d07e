/*
 * Records layer offsets, dropping every second one whenever the table fills, and maps a layer
 * number to the nearest recorded offset before it.
 */
#include "layer/LayerIndex.h"

void CLayerIndex::Clear()
{
    m_offsets.clear();
    m_offsets.shrink_to_fit();
    m_stride = 1;
    m_layers = 0;
}

void CLayerIndex::Add(std::int64_t offset)
{
    if (m_layers % m_stride == 0) {
        // Entry i is layer i * stride + 1, so the even entries are layers j * 2 * stride + 1,
        // which fits the doubled stride.
        if (m_offsets.size() >= m_maxEntries) {
            // Full: keep every second entry, which doubles the layers between two.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < m_offsets.size(); i += 2)
                m_offsets[kept++] = m_offsets[i];
            m_offsets.resize(kept);
            m_stride *= 2;
        }
        // Checked again because the doubled stride may pass over this layer.
        if (m_layers % m_stride == 0)
            m_offsets.push_back(offset);
    }
    ++m_layers;
}

bool CLayerIndex::Find(std::int64_t n, std::int64_t& offset, std::int64_t& skip) const
{
    if (n < 1 || n > m_layers)
        return false;
    // With stride 4, layer 7 gives entry 1 (layer 5) and skip 2.
    const std::int64_t entry = (n - 1) / m_stride;
    if (entry >= static_cast<std::int64_t>(m_offsets.size()))
        return false;
    offset = m_offsets[static_cast<std::size_t>(entry)];
    skip = (n - 1) - entry * m_stride;
    return true;
}
