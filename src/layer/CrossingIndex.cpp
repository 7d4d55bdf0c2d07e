#include "layer/CrossingIndex.h"

#include "geometry/P2DLine.h"
#include "layer/SliceLoop.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Contours with a coordinate beyond this are asked in full (the machine field
// is 2000 mm; this only keeps the rounding margins meaningful).
constexpr float kIndexedRange = 1.0e6f;
// A vertex this near a ray's line (or on it) makes the ray walk decide by the
// vertex rules, or rounds the edge test to nothing: such contours are asked
// in full. Farther off, the products of the edge test cannot underflow.
constexpr double kRowHair = 0x1p-50;

bool Finite(const C2DPoint& p) { return std::isfinite(p.m_x) && std::isfinite(p.m_y); }

// Where the edge crosses the line at height y, in double.
template <class E> double CrossingAt(const E& e, double y)
{
    return e.ax + (static_cast<double>(e.bx) - e.ax) * ((y - e.ay) / (static_cast<double>(e.by) - e.ay));
}

template <class E> bool Straddles(const E& e, float y)
{
    return std::min(e.ay, e.by) < y && y < std::max(e.ay, e.by);
}

bool BoxSpans(const CSliceLoop& loop, float y) { return loop.m_box.m_ptMin.m_y < y && y < loop.m_box.m_ptMax.m_y; }

} // namespace

CCrossingIndex::CCrossingIndex(const std::vector<CSliceLoop*>& loops, const std::vector<C2DPoint>& points)
    : m_loops(loops)
{
    // Which contours are indexed, and the magnitude the margins scale with.
    double magnitude = 0.0;
    m_indexed.assign(loops.size(), 0);
    for (std::size_t l = 0; l < loops.size(); ++l) {
        bool ok = true;
        float m = 0.0f;
        for (const C2DPoint& p : loops[l]->m_points) {
            if (!Finite(p) || std::fabs(p.m_x) > kIndexedRange || std::fabs(p.m_y) > kIndexedRange) {
                ok = false;
                break;
            }
            m = std::max({m, std::fabs(p.m_x), std::fabs(p.m_y)});
        }
        if (ok && Finite(loops[l]->m_box.m_ptMin) && Finite(loops[l]->m_box.m_ptMax)) {
            m_indexed[l] = 1;
            magnitude = std::max(magnitude, static_cast<double>(m));
        }
    }
    // The edge test rounds its crossing to within about 11 units in the last
    // place of the magnitude; the double crossing is far closer. Within this
    // margin an edge is decided by the edge test itself.
    m_tolerance = 16.0 * 0x1p-24 * magnitude + 1.0e-24;
    // Neighbours in a node's order must stay this far apart (far beyond the
    // rounding of the double crossings) over the node's heights.
    const double separation = 1.0e-12 * magnitude + 1.0e-30;

    for (const C2DPoint& p : points)
        if (Finite(p))
            m_heights.push_back(p.m_y);
    std::sort(m_heights.begin(), m_heights.end());
    m_heights.erase(std::unique(m_heights.begin(), m_heights.end()), m_heights.end());

    // The edges of the ray walk: point k to point k + 1, the last one closing.
    m_loopEdges.assign(loops.size() + 1, 0);
    for (std::size_t l = 0; l < loops.size(); ++l) {
        m_loopEdges[l] = static_cast<std::uint32_t>(m_edges.size());
        if (!m_indexed[l])
            continue;
        const std::vector<C2DPoint>& pts = loops[l]->m_points;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const C2DPoint& a = pts[k];
            const C2DPoint& b = pts[k + 1 < pts.size() ? k + 1 : 0];
            m_edges.push_back({a.m_x, a.m_y, b.m_x, b.m_y, static_cast<std::uint32_t>(l)});
        }
    }
    m_loopEdges[loops.size()] = static_cast<std::uint32_t>(m_edges.size());
    if (m_heights.empty())
        return;

    // A segment tree over the heights: an edge goes into the nodes that
    // together cover the heights it strictly spans.
    const std::size_t heights = m_heights.size();
    while (m_leaves < heights)
        m_leaves *= 2;
    m_nodes.assign(2 * m_leaves, Node{});
    for (std::size_t i = 0; i < m_leaves; ++i)
        m_nodes[m_leaves + i].first = m_nodes[m_leaves + i].last = static_cast<std::uint32_t>(std::min(i, heights - 1));
    for (std::size_t n = m_leaves - 1; n >= 1; --n) {
        m_nodes[n].first = m_nodes[2 * n].first;
        m_nodes[n].last = m_nodes[2 * n + 1].last;
    }
    auto forEachNode = [&](const Edge& e, auto&& f) {
        const float lo = std::min(e.ay, e.by), hi = std::max(e.ay, e.by);
        std::size_t l = static_cast<std::size_t>(std::upper_bound(m_heights.begin(), m_heights.end(), lo) - m_heights.begin());
        std::size_t r = static_cast<std::size_t>(std::lower_bound(m_heights.begin(), m_heights.end(), hi) - m_heights.begin());
        if (!(lo < hi) || l >= r)
            return;
        for (l += m_leaves, r += m_leaves; l < r; l /= 2, r /= 2) {
            if (l & 1)
                f(l++);
            if (r & 1)
                f(--r);
        }
    };
    std::vector<std::uint32_t> fill(m_nodes.size() + 1, 0);
    for (const Edge& e : m_edges)
        forEachNode(e, [&](std::size_t n) { ++fill[n + 1]; });
    for (std::size_t n = 0; n < m_nodes.size(); ++n)
        fill[n + 1] += fill[n];
    m_items.resize(fill.back());
    for (std::size_t n = 0; n < m_nodes.size(); ++n) {
        m_nodes[n].begin = fill[n];
        m_nodes[n].end = fill[n + 1];
    }
    for (std::size_t i = 0; i < m_edges.size(); ++i)
        forEachNode(m_edges[i], [&](std::size_t n) { m_items[fill[n]++] = static_cast<std::uint32_t>(i); });

    // Each node's edges by their crossing at its lowest height; an edge that
    // does not stay clearly right of the one before it over all the node's
    // heights (edges that cross or touch) is set aside and asked one by one.
    struct Keyed {
        double lo, hi;
        std::uint32_t edge;
    };
    std::vector<Keyed> keyed;
    std::vector<std::uint32_t> aside;
    for (Node& node : m_nodes) {
        if (node.end == node.begin)
            continue;
        const double y0 = m_heights[node.first], y1 = m_heights[node.last];
        keyed.clear();
        for (std::uint32_t k = node.begin; k < node.end; ++k) {
            const Edge& e = m_edges[m_items[k]];
            keyed.push_back({CrossingAt(e, y0), CrossingAt(e, y1), m_items[k]});
        }
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            return a.lo < b.lo || (a.lo == b.lo && (a.hi < b.hi || (a.hi == b.hi && a.edge < b.edge)));
        });
        aside.clear();
        std::uint32_t write = node.begin;
        const Keyed* last = nullptr;
        for (const Keyed& k : keyed) {
            if (!last || (k.lo - last->lo > separation && k.hi - last->hi > separation)) {
                m_items[write++] = k.edge;
                last = &k;
            } else {
                aside.push_back(k.edge);
            }
        }
        node.chain = write - node.begin;
        std::copy(aside.begin(), aside.end(), m_items.begin() + write);
    }

    // The contours with a vertex on each height's line.
    std::vector<std::pair<float, std::uint32_t>> vertices;
    for (std::size_t l = 0; l < loops.size(); ++l)
        if (m_indexed[l])
            for (const C2DPoint& p : loops[l]->m_points)
                vertices.emplace_back(p.m_y, static_cast<std::uint32_t>(l));
    std::sort(vertices.begin(), vertices.end());
    std::vector<std::uint32_t> seen(loops.size(), 0);
    m_rowStart.assign(heights + 1, 0);
    for (std::size_t h = 0; h < heights; ++h) {
        const double y = m_heights[h];
        auto it = std::lower_bound(vertices.begin(), vertices.end(), y - kRowHair,
                                   [](const std::pair<float, std::uint32_t>& v, double b) { return v.first < b; });
        for (; it != vertices.end() && it->first <= y + kRowHair; ++it) {
            const std::uint32_t l = it->second;
            if (seen[l] == h + 1 || !BoxSpans(*loops[l], m_heights[h]))
                continue;
            seen[l] = static_cast<std::uint32_t>(h + 1);
            m_rowLoops.push_back(l);
        }
        m_rowStart[h + 1] = static_cast<std::uint32_t>(m_rowLoops.size());
    }

    for (std::size_t l = 0; l < loops.size(); ++l)
        if (m_indexed[l])
            m_byMinX.push_back(static_cast<std::uint32_t>(l));
    std::sort(m_byMinX.begin(), m_byMinX.end(), [&](std::uint32_t a, std::uint32_t b) {
        return loops[a]->m_box.m_ptMin.m_x < loops[b]->m_box.m_ptMin.m_x;
    });
    for (std::uint32_t l : m_byMinX)
        m_minX.push_back(loops[l]->m_box.m_ptMin.m_x);
}

std::size_t CCrossingIndex::HeightIndex(float y) const
{
    return static_cast<std::size_t>(std::lower_bound(m_heights.begin(), m_heights.end(), y) - m_heights.begin());
}

int CCrossingIndex::Contribution(const Edge& e, const C2DPoint& p) const
{
    const double x = CrossingAt(e, p.m_y);
    if (x > p.m_x + m_tolerance)
        return 1;
    if (x < p.m_x - m_tolerance)
        return 0;
    const C2DPoint a(e.ax, e.ay), b(e.bx, e.by);
    float crossX = 0.0f;
    return CP2DLine(&a, &b).ClassifyRay(p, crossX) == 4 ? 1 : 0;
}

std::int64_t CCrossingIndex::Count(const C2DPoint& p) const
{
    const std::size_t h = HeightIndex(p.m_y);
    if (h >= m_heights.size() || m_heights[h] != p.m_y)
        return 0;
    const double left = p.m_x - m_tolerance, right = p.m_x + m_tolerance;
    std::int64_t sum = 0;
    for (std::size_t n = h + m_leaves; n >= 1; n /= 2) {
        const Node& node = m_nodes[n];
        const std::uint32_t* chain = m_items.data() + node.begin;
        const std::uint32_t* chainEnd = chain + node.chain;
        auto at = [&](std::uint32_t i) { return CrossingAt(m_edges[i], p.m_y); };
        const std::uint32_t* lo = std::partition_point(chain, chainEnd, [&](std::uint32_t i) { return at(i) < left; });
        const std::uint32_t* hi = std::partition_point(lo, chainEnd, [&](std::uint32_t i) { return at(i) <= right; });
        sum += chainEnd - hi;
        for (const std::uint32_t* k = lo; k < hi; ++k)
            sum += Contribution(m_edges[*k], p);
        for (std::uint32_t k = node.begin + node.chain; k < node.end; ++k)
            sum += Contribution(m_edges[m_items[k]], p);
    }
    return sum;
}

std::int64_t CCrossingIndex::CountOf(std::size_t l, const C2DPoint& p) const
{
    std::int64_t sum = 0;
    for (std::uint32_t k = m_loopEdges[l]; k < m_loopEdges[l + 1]; ++k)
        if (Straddles(m_edges[k], p.m_y))
            sum += Contribution(m_edges[k], p);
    return sum;
}

void CCrossingIndex::ExactLoops(const C2DPoint& p, std::vector<std::uint32_t>& out) const
{
    out.clear();
    const std::size_t h = HeightIndex(p.m_y);
    if (h < m_heights.size() && m_heights[h] == p.m_y)
        out.insert(out.end(), m_rowLoops.begin() + m_rowStart[h], m_rowLoops.begin() + m_rowStart[h + 1]);
    // A box that begins right of the point fails the walk's box test, which
    // leaves such a contour without crossings; its edges then all cross right
    // of the point, an even number, unless the box begins within the margin.
    for (auto it = std::upper_bound(m_minX.begin(), m_minX.end(), p.m_x);
         it != m_minX.end() && static_cast<double>(*it) <= p.m_x + m_tolerance; ++it) {
        const std::uint32_t l = m_byMinX[static_cast<std::size_t>(it - m_minX.begin())];
        if (BoxSpans(*m_loops[l], p.m_y))
            out.push_back(l);
    }
}

template <class Visit> void CCrossingIndex::VisitRightward(const C2DPoint& p, Visit&& visit) const
{
    const std::size_t h = HeightIndex(p.m_y);
    if (h >= m_heights.size() || m_heights[h] != p.m_y)
        return;
    const double left = p.m_x - m_tolerance;
    struct Source {
        const std::uint32_t* at;
        const std::uint32_t* end;
    };
    std::vector<Source> sources;
    std::vector<std::pair<double, std::uint32_t>> rest;
    for (std::size_t n = h + m_leaves; n >= 1; n /= 2) {
        const Node& node = m_nodes[n];
        const std::uint32_t* chain = m_items.data() + node.begin;
        const std::uint32_t* chainEnd = chain + node.chain;
        const std::uint32_t* from = std::partition_point(
            chain, chainEnd, [&](std::uint32_t i) { return CrossingAt(m_edges[i], p.m_y) < left; });
        if (from != chainEnd)
            sources.push_back({from, chainEnd});
        for (std::uint32_t k = node.begin + node.chain; k < node.end; ++k) {
            const double x = CrossingAt(m_edges[m_items[k]], p.m_y);
            if (x >= left)
                rest.emplace_back(x, m_items[k]);
        }
    }
    std::sort(rest.begin(), rest.end());
    std::size_t restAt = 0;
    for (;;) {
        double best = 0.0;
        int pick = -2;   // -1: the set-aside edges
        if (restAt < rest.size()) {
            best = rest[restAt].first;
            pick = -1;
        }
        for (std::size_t s = 0; s < sources.size(); ++s) {
            if (sources[s].at == sources[s].end)
                continue;
            const double x = CrossingAt(m_edges[*sources[s].at], p.m_y);
            if (pick == -2 || x < best) {
                best = x;
                pick = static_cast<int>(s);
            }
        }
        if (pick == -2)
            return;
        const std::uint32_t edge = pick == -1 ? rest[restAt++].second : *sources[static_cast<std::size_t>(pick)].at++;
        if (!visit(m_edges[edge].loop, best))
            return;
    }
}

void CCrossingIndex::TypeByParity(const std::vector<CSliceLoop*>& all, const std::vector<CSliceLoop*>& asked)
{
    std::vector<C2DPoint> points;
    points.reserve(asked.size());
    for (const CSliceLoop* loop : asked)
        points.push_back(loop->m_ptTest);
    const CCrossingIndex index(all, points);
    std::unordered_map<const CSliceLoop*, std::uint32_t> position;
    std::vector<std::uint32_t> unindexed;
    for (std::size_t l = 0; l < all.size(); ++l) {
        position.emplace(all[l], static_cast<std::uint32_t>(l));
        if (!index.Indexed(l))
            unindexed.push_back(static_cast<std::uint32_t>(l));
    }
    std::vector<std::uint32_t> stamp(all.size(), 0), exact;
    std::uint32_t round = 0;
    for (CSliceLoop* loop : asked) {
        const C2DPoint t = loop->m_ptTest;
        const std::uint32_t self = position.at(loop);
        std::int64_t crossings = 0;
        float nearest = NEAREST_NONE;
        if (!Finite(t)) {
            for (std::size_t l = 0; l < all.size(); ++l)
                if (l != self)
                    crossings += all[l]->CountCrossings(t, nearest);
        } else {
            ++round;
            crossings = index.Count(t);
            index.ExactLoops(t, exact);
            exact.push_back(self);
            for (std::uint32_t l : exact) {
                if (stamp[l] == round)
                    continue;
                stamp[l] = round;
                crossings -= index.CountOf(l, t);
                if (l != self)
                    crossings += all[l]->CountCrossings(t, nearest);
            }
            for (std::uint32_t l : unindexed)
                if (l != self)
                    crossings += all[l]->CountCrossings(t, nearest);
        }
        loop->m_nType = (crossings % 2 == 0) ? LOOP_OUTER : LOOP_INNER;
    }
}

void CCrossingIndex::LinkToEnclosing(const std::vector<CSliceLoop*>& outers, const std::vector<CSliceLoop*>& inners)
{
    std::vector<C2DPoint> points;
    points.reserve(inners.size());
    for (const CSliceLoop* loop : inners)
        points.push_back(loop->m_ptTest);
    const CCrossingIndex index(outers, points);
    std::vector<std::uint32_t> unindexed;
    for (std::size_t l = 0; l < outers.size(); ++l)
        if (!index.Indexed(l))
            unindexed.push_back(static_cast<std::uint32_t>(l));
    std::vector<std::uint32_t> stamp(outers.size(), 0), exact;
    std::vector<std::pair<std::uint32_t, float>> inside;
    std::uint32_t round = 0;
    for (CSliceLoop* inner : inners) {
        const C2DPoint t = inner->m_ptTest;
        ++round;
        inside.clear();
        bool found = false;
        float nearestFound = NEAREST_NONE;
        auto ask = [&](std::uint32_t l) {
            if (stamp[l] == round)
                return;
            stamp[l] = round;
            float nearest = NEAREST_NONE;
            if (outers[l]->IsInside(t, nearest)) {
                inside.emplace_back(l, nearest);
                nearestFound = found ? std::min(nearestFound, nearest) : nearest;
                found = true;
            }
        };
        if (!Finite(t)) {
            for (std::size_t l = 0; l < outers.size(); ++l)
                ask(static_cast<std::uint32_t>(l));
        } else {
            // The boundaries met going right, nearest first; a contour met
            // only beyond the nearest enclosing one found so far (and the
            // margin) cannot be nearer.
            index.VisitRightward(t, [&](std::uint32_t l, double x) {
                if (found && x > static_cast<double>(nearestFound) + 2.0 * index.m_tolerance)
                    return false;
                ask(l);
                return true;
            });
            index.ExactLoops(t, exact);
            for (std::uint32_t l : exact)
                ask(l);
            for (std::uint32_t l : unindexed)
                ask(l);
        }
        // The walk over the outer contours in order, on those that can win.
        std::sort(inside.begin(), inside.end());
        float best = NEAREST_NONE;
        CSliceLoop* enclosing = nullptr;
        for (const auto& [l, nearest] : inside) {
            if (nearest < best) {
                best = nearest;
                enclosing = outers[l];
            }
        }
        if (enclosing)
            inner->m_related.assign(1, enclosing);
    }
}
