/*
 * Splits the y extent of the contours' boxes into equal bands and lists each contour under every
 * band its box spans. A contour spanning too many bands goes to one shared list instead. A point
 * is answered with its band's list merged with that shared list. Both lists are filled in loop
 * order, so the merged candidates come out ascending.
 */
#include "layer/LoopBands.h"

#include "layer/SliceLoop.h"

#include <algorithm>
#include <cmath>

namespace {
// The band count is half the contours, between 1 and this many: 10 contours give 5 bands.
constexpr int kMaxBands = 1024;
// A contour over more bands than this is kept in the list tried every time,
// which bounds the index at this many entries per contour.
constexpr int kWideSpan = 8;

bool HasNaN(const C2DBox& box)
{
    return std::isnan(box.m_ptMin.m_x) || std::isnan(box.m_ptMin.m_y) || std::isnan(box.m_ptMax.m_x) ||
           std::isnan(box.m_ptMax.m_y);
}
} // namespace

CLoopBands::CLoopBands(const std::vector<CSliceLoop*>& loops)
{
    double y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (const CSliceLoop* loop : loops) {
        // Boxes holding NaN, or with min y above max y, take no part in the extent or the index.
        if (HasNaN(loop->m_box) || loop->m_box.m_ptMin.m_y > loop->m_box.m_ptMax.m_y)
            continue;
        y0 = std::min(y0, static_cast<double>(loop->m_box.m_ptMin.m_y));
        y1 = std::max(y1, static_cast<double>(loop->m_box.m_ptMax.m_y));
    }
    const double span = y1 - y0;
    // With no usable box, or all boxes at one height, m_bands stays 1 and every contour lands in
    // band 0.
    if (std::isfinite(span) && span > 0.0) {
        m_bands = static_cast<int>(std::clamp<std::size_t>(loops.size() / 2, 1, kMaxBands));
        m_y0 = y0;
        // For example, an extent of 0..100 with 5 bands gives scale 0.05, so y = 42 falls in band
        // floor(2.1) = 2.
        m_scale = m_bands / span;
    }

    // Counting pass, then filling pass: the items of a band stay in loop order.
    std::vector<int> first(loops.size(), -1), last(loops.size(), -1);
    // Each band's count goes into slot b + 1 so that the prefix sums below turn m_start into band
    // starts.
    m_start.assign(static_cast<std::size_t>(m_bands) + 1, 0);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const C2DBox& box = loops[i]->m_box;
        if (HasNaN(box) || box.m_ptMin.m_y > box.m_ptMax.m_y)
            continue;
        first[i] = Band(box.m_ptMin.m_y);
        last[i] = Band(box.m_ptMax.m_y);
        // The contour spans nine or more bands.
        if (last[i] - first[i] >= kWideSpan) {
            m_wide.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        for (int b = first[i]; b <= last[i]; ++b)
            ++m_start[static_cast<std::size_t>(b) + 1];
    }
    for (int b = 0; b < m_bands; ++b)
        m_start[static_cast<std::size_t>(b) + 1] += m_start[static_cast<std::size_t>(b)];
    m_items.resize(m_start.back());
    std::vector<std::uint32_t> fill(m_start.begin(), m_start.end() - 1);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // first stays -1 for the contours skipped in the counting pass.
        if (first[i] < 0 || last[i] - first[i] >= kWideSpan)
            continue;
        for (int b = first[i]; b <= last[i]; ++b)
            m_items[fill[static_cast<std::size_t>(b)]++] = static_cast<std::uint32_t>(i);
    }
}

int CLoopBands::Band(double y) const
{
    if (m_bands == 1)
        return 0;
    const double b = std::floor((y - m_y0) * m_scale);
    // This also catches NaN, which fails every comparison; y at the top of the extent gives
    // m_bands and is clamped to the last band.
    if (!(b > 0.0))
        return 0;
    if (b >= m_bands - 1)
        return m_bands - 1;
    return static_cast<int>(b);
}

const std::vector<std::uint32_t>& CLoopBands::Candidates(const C2DPoint& t)
{
    // The returned list is overwritten by the next call.
    m_result.clear();
    if (std::isnan(t.m_y))
        return m_result;
    const int b = Band(t.m_y);
    const std::uint32_t* a = m_items.data() + m_start[static_cast<std::size_t>(b)];
    const std::uint32_t* aEnd = m_items.data() + m_start[static_cast<std::size_t>(b) + 1];
    // Band items and wide contours never overlap and both are ascending, so the merge gives
    // ascending positions without repeats.
    m_result.resize(static_cast<std::size_t>(aEnd - a) + m_wide.size());
    std::merge(a, aEnd, m_wide.begin(), m_wide.end(), m_result.begin());
    return m_result;
}

std::size_t CLoopBands::CandidateCount(const C2DPoint& t) const
{
    if (std::isnan(t.m_y))
        return 0;
    const std::size_t b = static_cast<std::size_t>(Band(t.m_y));
    // Equals the size Candidates would return, without doing the merge.
    return m_start[b + 1] - m_start[b] + m_wide.size();
}
