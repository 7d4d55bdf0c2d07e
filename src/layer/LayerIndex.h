#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Where the layers of a slice file begin, recorded by the measuring pass so
// that one layer can be read without reading the layers before it.
//
// The offsets are kept for every layer while there are at most kMaxEntries;
// beyond that only every second one, then every fourth, ..., so memory stays
// bounded whatever a file claims: a layer is then reached from the nearest
// recorded layer before it by passing over the few between.
class CLayerIndex {
public:
    static constexpr std::size_t kMaxEntries = std::size_t{1} << 20;

    explicit CLayerIndex(std::size_t maxEntries = kMaxEntries) : m_maxEntries(maxEntries < 2 ? 2 : maxEntries) {}

    void Clear();
    // The offset at which the next layer (in file order) begins.
    void Add(std::int64_t offset);
    // Layers added.
    [[nodiscard]] std::int64_t Layers() const { return m_layers; }
    // The offset of the recorded layer at or before layer n (1-based) and the
    // number of layers between it and n; false when n lies outside 1..Layers().
    [[nodiscard]] bool Find(std::int64_t n, std::int64_t& offset, std::int64_t& skip) const;
    // Layers between two recorded offsets (1 while every layer is recorded).
    [[nodiscard]] std::int64_t Stride() const { return m_stride; }

private:
    std::vector<std::int64_t> m_offsets;   // entry i: layer i * m_stride + 1
    std::size_t m_maxEntries;
    std::int64_t m_stride = 1;
    std::int64_t m_layers = 0;
};
