#include "stats/ScanStatsAccumulator.h"

#include <cmath>

namespace {
double Length(const C2DPoint& a, const C2DPoint& b)
{
    const double dx = static_cast<double>(b.m_x) - static_cast<double>(a.m_x);
    const double dy = static_cast<double>(b.m_y) - static_cast<double>(a.m_y);
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

CScanStatsAccumulator::CScanStatsAccumulator(const ScanStatsParams& params, RowCallback onRow)
    : m_onRow(std::move(onRow))
{
    m_report.params = params;
}

void CScanStatsAccumulator::BeginLayer(std::uint32_t layer, float z)
{
    m_row = LayerScanStats();
    m_row.layer = layer;
    m_row.z = z;
    m_inLayer = true;
    m_recordHasPoint = false;
    m_layerHasRecord = false;
}

void CScanStatsAccumulator::BeginRecord(ScanRecordKind kind)
{
    m_contour = kind == ScanRecordKind::Contour;
    m_recordHasPoint = false;
}

void CScanStatsAccumulator::AddPoints(const C2DPoint* points, std::size_t count)
{
    if (count == 0)
        return;
    std::size_t i = 0;
    if (!m_recordHasPoint) {
        // The laser jumps here from where the previous record ended.
        if (m_layerHasRecord) {
            m_row.jumpMm += Length(m_last, points[0]);
            ++m_row.jumps;
        }
        m_last = points[0];
        m_recordHasPoint = true;
        i = 1;
    }
    // Every further point ends a scanned segment.
    m_row.vectors += count - i;
    // Summed segment by segment, so the result does not depend on how the
    // points of a record are split into pieces.
    double& on = m_contour ? m_row.contourMm : m_row.hatchMm;
    for (; i < count; ++i) {
        on += Length(m_last, points[i]);
        m_last = points[i];
    }
}

void CScanStatsAccumulator::EndRecord()
{
    if (!m_recordHasPoint)
        return;
    ++m_row.records;
    m_layerHasRecord = true;
    m_recordHasPoint = false;
}

void CScanStatsAccumulator::EndLayer()
{
    if (!m_inLayer)
        return;
    m_inLayer = false;
    m_row.seconds = EstimateLayerSeconds(m_row, m_report.params);
    AddToTotals(m_report.total, m_row);
    if (m_onRow)
        m_onRow(m_row);
    else
        m_report.layers.push_back(m_row);
}
