#pragma once
// Checks of a layer hatched in the strategy mode, computed independently of
// the hatcher: even-odd point tests and distances in double precision, and
// the exact intersection of each scan line with the hatch region by an
// even-odd clip of the line.
#include "layer/Slice.h"
#include "strategy/RegionOffset.h"
#include "strategy/ScanStrategy.h"
#include "strategy/StrategyLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace strategytest {

using Ring = std::vector<C2DPoint>;

inline CSliceLoop& AddContour(CSlice& slice, Ring points, std::uint16_t type)
{
    CSliceLoop& loop = slice.AddLoop();
    loop.m_points = std::move(points);
    loop.m_nPointCount = static_cast<std::int32_t>(loop.m_points.size());
    loop.m_nType = type;
    return loop;
}

inline void AttachHole(CSliceLoop& outer, CSliceLoop& hole)
{
    outer.m_related.push_back(&hole);
    hole.m_related.push_back(&outer);
}

inline Ring Rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

inline Ring Circle(double cx, double cy, double r, int n, bool clockwise = false)
{
    Ring p;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * (clockwise ? n - k : k) / n;
        p.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return p;
}

inline void Finish(CSlice& slice)
{
    slice.ComputeBoxes();
    slice.ComputeCentre();
    slice.m_nLoopCount = static_cast<std::int32_t>(slice.m_loops.size());
}

// One outer contour with its holes, as the hatcher takes them.
struct Unit {
    std::int64_t outer = 0;
    std::vector<const Ring*> rings;   // outer first
};

inline std::vector<Unit> UnitsOf(const CSlice& slice)
{
    std::vector<Unit> units;
    std::int64_t index = 0;
    for (const auto& loop : slice.m_loops) {
        if (loop->m_nType != LOOP_OUTER)
            continue;
        Unit u;
        u.outer = index++;
        // A ring of fewer than three points encloses nothing.
        if (loop->m_points.size() < 3)
            continue;
        u.rings.push_back(&loop->m_points);
        std::vector<const CSliceLoop*> seen;
        for (const CSliceLoop* hole : loop->m_related)
            if (hole->m_points.size() >= 3 && std::find(seen.begin(), seen.end(), hole) == seen.end()) {
                seen.push_back(hole);
                u.rings.push_back(&hole->m_points);
            }
        units.push_back(std::move(u));
    }
    return units;
}

inline bool InsideEvenOdd(const std::vector<const Ring*>& rings, double x, double y)
{
    bool in = false;
    for (const Ring* ring : rings) {
        const Ring& poly = *ring;
        const std::size_t n = poly.size();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = poly[i].m_x, yi = poly[i].m_y, xj = poly[j].m_x, yj = poly[j].m_y;
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
    }
    return in;
}

inline double SegmentDistance(double ax, double ay, double bx, double by, double x, double y)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(ax + t * dx - x, ay + t * dy - y);
}

inline double BoundaryDistance(const std::vector<const Ring*>& rings, double x, double y)
{
    double best = 1e300;
    for (const Ring* ring : rings) {
        const Ring& poly = *ring;
        const std::size_t n = poly.size();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++)
            best = std::min(best, SegmentDistance(poly[j].m_x, poly[j].m_y, poly[i].m_x, poly[i].m_y, x, y));
    }
    return best;
}

// The material of a slice as the union of its outer contours with their
// holes: with every outer contour turned anticlockwise and every hole
// clockwise, a point is material where the winding numbers of all rings
// around it add up to more than zero (for simple rings: inside more outer
// contours than holes). Its boundary leaves out the seams where outer
// contours touch or overlap.
class Material {
public:
    explicit Material(const std::vector<Unit>& units)
    {
        double lo = 1e300, hi = -1e300;
        for (const Unit& u : units)
            for (std::size_t r = 0; r < u.rings.size(); ++r) {
                m_rings.push_back(u.rings[r]);
                double area = 0;
                const Ring& ring = *u.rings[r];
                for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
                    area += (static_cast<double>(ring[j].m_x) - ring[i].m_x) * (static_cast<double>(ring[j].m_y) + ring[i].m_y);
                area /= 2;   // positive anticlockwise
                m_sign.push_back((r == 0) == (area >= 0) ? 1 : -1);
                for (const C2DPoint& p : *u.rings[r]) {
                    lo = std::min(lo, static_cast<double>(p.m_y));
                    hi = std::max(hi, static_cast<double>(p.m_y));
                }
            }
        m_lo = lo;
        m_bin = std::max((hi - lo) / 2048.0, 1e-3);
        m_bins.resize(lo <= hi ? static_cast<std::size_t>((hi - lo) / m_bin) + 1 : 0);
        for (std::size_t r = 0; r < m_rings.size(); ++r) {
            const Ring& ring = *m_rings[r];
            for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                const double y0 = std::min(ring[i].m_y, ring[j].m_y), y1 = std::max(ring[i].m_y, ring[j].m_y);
                for (std::size_t b = Bin(y0); b <= Bin(y1) && b < m_bins.size(); ++b)
                    m_bins[b].push_back({r, j, i});
            }
        }
    }

    bool Inside(double x, double y) const
    {
        if (m_bins.empty() || y < m_lo)
            return false;
        const std::size_t b = Bin(y);
        if (b >= m_bins.size())
            return false;
        int winding = 0;
        for (const Edge& e : m_bins[b]) {
            const Ring& ring = *m_rings[e.ring];
            const double xi = ring[e.to].m_x, yi = ring[e.to].m_y, xj = ring[e.from].m_x, yj = ring[e.from].m_y;
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                winding += (yi > yj ? 1 : -1) * m_sign[e.ring];
        }
        return winding > 0;
    }

    // Distance from (x, y) to the nearest point of the material's boundary
    // within dmax; infinite when there is none. A point of a contour edge is
    // on the boundary when the material lies on one side of it only.
    double BoundaryDistance(double x, double y, double dmax) const
    {
        double best = std::numeric_limits<double>::infinity();
        for (const Ring* ring : m_rings) {
            const Ring& poly = *ring;
            for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                const double ax = poly[j].m_x, ay = poly[j].m_y, bx = poly[i].m_x, by = poly[i].m_y;
                if (std::min(ax, bx) > x + dmax || std::max(ax, bx) < x - dmax || std::min(ay, by) > y + dmax ||
                    std::max(ay, by) < y - dmax)
                    continue;
                const double dx = bx - ax, dy = by - ay;
                const double len2 = dx * dx + dy * dy;
                if (!(len2 > 0))
                    continue;
                const double len = std::sqrt(len2);
                const double nx = -dy / len, ny = dx / len;
                const double foot = std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0);
                // The side test of an end point is made just inside the
                // edge: the boundary is closed, so an end point belongs to it
                // when the edge next to it does.
                const double eps = 1e-6;
                const double inset = std::min(0.5, 4 * eps / len);
                auto at = [&](double t, double& d) {
                    d = std::hypot(ax + t * dx - x, ay + t * dy - y);
                    const double ts = std::clamp(t, inset, 1.0 - inset);
                    const double qx = ax + ts * dx, qy = ay + ts * dy;
                    return Inside(qx + eps * nx, qy + eps * ny) != Inside(qx - eps * nx, qy - eps * ny);
                };
                double d = 0;
                if (at(foot, d)) {
                    if (d <= dmax)
                        best = std::min(best, d);
                    continue;
                }
                if (d > dmax)
                    continue;
                // The nearest point lies on a seam: find the parts of the
                // edge within dmax that are on the boundary (ends refined by
                // bisection) and take the point of each nearest to (x, y).
                constexpr int steps = 256;
                const double half = std::sqrt(std::max(0.0, dmax * dmax - d * d)) / len;
                const double t0 = std::max(0.0, foot - half), t1 = std::min(1.0, foot + half);
                const double dt = (t1 - t0) / steps;
                double dk = 0;
                bool prev = at(t0, dk);
                double runStart = prev ? t0 : -1.0;
                auto refine = [&](double in, double out) {   // in: on the boundary, out: not
                    for (int it = 0; it < 30; ++it) {
                        const double mid = (in + out) / 2;
                        (at(mid, dk) ? in : out) = mid;
                    }
                    return in;
                };
                auto close = [&](double lo, double hi) {
                    const double t = std::clamp(foot, lo, hi);
                    const double d2 = std::hypot(ax + t * dx - x, ay + t * dy - y);
                    if (d2 <= dmax)
                        best = std::min(best, d2);
                };
                for (int k = 1; k <= steps; ++k) {
                    const double t = t0 + k * dt;
                    const bool cur = at(t, dk);
                    if (cur && !prev)
                        runStart = refine(t, t - dt);
                    if (!cur && prev)
                        close(runStart, refine(t - dt, t));
                    prev = cur;
                }
                if (prev)
                    close(runStart, t1);
            }
        }
        return best;
    }

private:
    struct Edge {
        std::size_t ring, from, to;
    };
    std::size_t Bin(double y) const { return static_cast<std::size_t>(std::max(0.0, (y - m_lo) / m_bin)); }

    std::vector<const Ring*> m_rings;
    std::vector<int> m_sign;   // turns each ring's winding to the orientation it is taken in
    double m_lo = 0, m_bin = 1;
    std::vector<std::vector<Edge>> m_bins;
};

// What the layer is checked against.
struct Expectation {
    CScanStrategy strategy;
    float hatchSpace = 0.1f;
    std::uint32_t layer = 0;
};

inline double ExpectedAngle(const Expectation& e, bool quarter)
{
    double a = std::fmod(static_cast<double>(e.strategy.m_hatchAngle) + e.layer * static_cast<double>(e.strategy.m_rotate), 180.0);
    if (quarter)
        a = std::fmod(a + 90.0, 180.0);
    return a;
}

inline double AngleGap(double a, double b)
{
    const double d = std::fabs(std::fmod(a - b + 360.0, 180.0));
    return std::min(d, 180.0 - d);
}

// A piece of a scan line in its frame, with how far each end may move for
// a displacement of the line by one unit (the cotangent of the boundary
// edge it ends on).
struct RefPiece {
    double a = 0, b = 0;
    double slopeA = 0, slopeB = 0;
};

// The rings of the units in one frame, with an index of their edges by y so
// that each line only looks at the edges it can cross.
class FrameRings {
public:
    FrameRings(const std::vector<std::vector<Ring>>& unitRings, double binHeight) : m_units(unitRings)
    {
        double lo = 1e300, hi = -1e300;
        for (const auto& rings : m_units)
            for (const Ring& r : rings)
                for (const C2DPoint& p : r) {
                    lo = std::min(lo, static_cast<double>(p.m_y));
                    hi = std::max(hi, static_cast<double>(p.m_y));
                    m_vertexY.push_back(p.m_y);
                }
        std::sort(m_vertexY.begin(), m_vertexY.end());
        m_lo = lo;
        m_bin = std::max(binHeight, (hi - lo) / 4096.0 + 1e-9);
        const std::size_t bins = lo <= hi ? static_cast<std::size_t>((hi - lo) / m_bin) + 1 : 0;
        m_bins.resize(bins);
        for (std::size_t u = 0; u < m_units.size(); ++u)
            for (std::size_t r = 0; r < m_units[u].size(); ++r) {
                const Ring& ring = m_units[u][r];
                for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                    const double y0 = std::min(ring[i].m_y, ring[j].m_y), y1 = std::max(ring[i].m_y, ring[j].m_y);
                    for (std::size_t b = Bin(y0); b <= Bin(y1) && b < bins; ++b)
                        m_bins[b].push_back({u, r, j, i});
                }
            }
    }

    // True when a vertex lies within tol of the line y = c.
    bool NearVertex(double c, double tol) const
    {
        auto it = std::lower_bound(m_vertexY.begin(), m_vertexY.end(), c - tol);
        return it != m_vertexY.end() && *it <= c + tol;
    }

    // The pieces of the line y = c inside the units (even-odd per unit, the
    // lower end of an edge belonging to it), only unit `only` when >= 0.
    std::vector<RefPiece> Clip(double c, std::int64_t only) const
    {
        std::map<std::size_t, std::vector<std::pair<double, double>>> cross;   // unit -> (x, slope)
        if (m_bins.empty() || c < m_lo)
            return {};
        const std::size_t b = Bin(c);
        if (b >= m_bins.size())
            return {};
        for (const EdgeRef& e : m_bins[b]) {
            if (only >= 0 && static_cast<std::int64_t>(e.unit) != only)
                continue;
            const Ring& ring = m_units[e.unit][e.ring];
            const C2DPoint& p = ring[e.from];
            const C2DPoint& q = ring[e.to];
            const double py = p.m_y, qy = q.m_y;
            if (!((py <= c && c < qy) || (qy <= c && c < py)))
                continue;
            const double slope = (static_cast<double>(q.m_x) - p.m_x) / (qy - py);
            cross[e.unit].push_back({p.m_x + slope * (c - py), std::fabs(slope)});
        }
        std::vector<RefPiece> out;
        for (auto& [unit, xs] : cross) {
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
                out.push_back({xs[k].first, xs[k + 1].first, xs[k].second, xs[k + 1].second});
        }
        std::sort(out.begin(), out.end(), [](const RefPiece& x, const RefPiece& y) { return x.a < y.a; });
        return out;
    }

private:
    struct EdgeRef {
        std::size_t unit, ring, from, to;
    };
    std::size_t Bin(double y) const { return static_cast<std::size_t>(std::max(0.0, (y - m_lo) / m_bin)); }

    std::vector<std::vector<Ring>> m_units;
    std::vector<float> m_vertexY;
    double m_lo = 0, m_bin = 1;
    std::vector<std::vector<EdgeRef>> m_bins;
};

struct LayerStats {
    std::size_t cells = 0;
    std::size_t vectors = 0;
    std::size_t linesCompared = 0;
    std::size_t linesSkipped = 0;
    std::size_t contourSamples = 0;
};

// Checks every property of one hatched layer; the layer must have been made
// with its regions kept. Sampling keeps the point checks of large layers
// bounded.
inline void CheckLayer(const std::vector<CSlice*>& slices, const Expectation& e, const CStrategyLayer& layer,
                       const std::string& where, LayerStats& stats)
{
    const CScanStrategy& s = e.strategy;
    const float h = e.hatchSpace;
    const double D = s.HatchDistance();
    const bool islands = s.m_islandSize > 0.0f;
    const bool stripes = s.m_stripeWidth > 0.0f;

    std::vector<std::vector<Unit>> units(slices.size());
    for (std::size_t si = 0; si < slices.size(); ++si)
        units[si] = UnitsOf(*slices[si]);

    std::vector<std::vector<const Ring*>> allRings(slices.size());
    for (std::size_t si = 0; si < slices.size(); ++si)
        for (const Unit& u : units[si])
            allRings[si].insert(allRings[si].end(), u.rings.begin(), u.rings.end());

    // Lines are clipped in the frame the hatcher used, from the same points:
    // each outer contour's rings (D = 0) or the kept polygons of the shrunk
    // material (local coordinates); ids[k] is the cell index of entry k.
    struct Ref {
        std::unique_ptr<FrameRings> rings;
        std::vector<std::int64_t> ids;
    };
    std::map<std::pair<std::size_t, bool>, Ref> frames;
    auto frameRings = [&](std::size_t si, bool quarter) -> const Ref& {
        Ref& slot = frames[{si, quarter}];
        if (!slot.rings) {
            const CScanFrame f = quarter ? layer.m_frames[si].Quarter() : layer.m_frames[si];
            std::vector<std::vector<Ring>> rings;
            if (D > 0.0) {
                for (const CStrategyLayer::HatchRegion& r : layer.m_regions) {
                    if (r.m_slice != si)
                        continue;
                    auto conv = [&](const CRegionRing& ring) {
                        Ring out;
                        for (const CRegionPoint& p : ring)
                            out.push_back(f.FromLocal(p.x, p.y));
                        return out;
                    };
                    auto it = std::find(slot.ids.begin(), slot.ids.end(), r.m_index);
                    if (it == slot.ids.end()) {
                        slot.ids.push_back(r.m_index);
                        rings.emplace_back();
                        it = slot.ids.end() - 1;
                    }
                    std::vector<Ring>& list = rings[static_cast<std::size_t>(it - slot.ids.begin())];
                    list.push_back(conv(r.m_region.m_outer));
                    for (const CRegionRing& hole : r.m_region.m_holes)
                        list.push_back(conv(hole));
                }
            } else {
                for (const Unit& u : units[si]) {
                    std::vector<Ring> list;
                    for (const Ring* ring : u.rings) {
                        Ring out;
                        for (const C2DPoint& p : *ring)
                            out.push_back(f.FromWorld(p));
                        list.push_back(std::move(out));
                    }
                    rings.push_back(std::move(list));
                    slot.ids.push_back(u.outer);
                }
            }
            slot.rings = std::make_unique<FrameRings>(rings, std::max<double>(h, 0.05));
        }
        return slot;
    };
    std::vector<std::unique_ptr<Material>> materials;
    for (std::size_t si = 0; si < slices.size(); ++si)
        materials.push_back(std::make_unique<Material>(units[si]));

    std::int64_t lastStripe = INT64_MIN;
    for (std::size_t ci = 0; ci < layer.m_cells.size(); ++ci) {
        const CStrategyLayer::Cell& cell = layer.m_cells[ci];
        const std::size_t si = cell.m_slice;
        const CPlanePath& path = layer.m_planes.at(cell.m_plane).m_paths.at(cell.m_path);
        const std::vector<C2DLine>& hatches = path.m_vectors.empty() ? path.m_scanPath : path.m_vectors;
        SCOPED_TRACE(where + " cell " + std::to_string(ci) + " (" + std::to_string(cell.m_i) + ", " +
                     std::to_string(cell.m_j) + ")");
        ASSERT_FALSE(path.m_scanPath.empty()) << "a cell without vectors is skipped";
        ++stats.cells;
        stats.vectors += path.m_scanPath.size();

        // The kind of cell and its order in the layer.
        const bool quarter = islands && ((cell.m_i + cell.m_j) & 1) != 0;
        if (islands) {
            EXPECT_EQ(cell.m_kind, CStrategyLayer::CellKind::Island);
        } else if (stripes) {
            EXPECT_EQ(cell.m_kind, CStrategyLayer::CellKind::Stripe);
            if (ci > 0 && layer.m_cells[ci - 1].m_slice == si) {
                EXPECT_GT(cell.m_i, lastStripe) << "stripes are taken in order across the layer";
            }
            lastStripe = cell.m_i;
        } else {
            EXPECT_EQ(cell.m_kind, CStrategyLayer::CellKind::Region);
        }

        // Every vector lies along the cell's scan lines, at the layer's angle.
        const double angle = ExpectedAngle(e, quarter);
        EXPECT_LT(AngleGap(cell.m_angle, angle), 1e-9);
        const double ux = std::cos(angle * std::numbers::pi / 180.0), uy = std::sin(angle * std::numbers::pi / 180.0);
        for (const C2DLine& v : path.m_scanPath) {
            const double dx = static_cast<double>(v.m_ptEnd.m_x) - v.m_ptStart.m_x;
            const double dy = static_cast<double>(v.m_ptEnd.m_y) - v.m_ptStart.m_y;
            const double mag = std::max({std::fabs(v.m_ptStart.m_x), std::fabs(v.m_ptStart.m_y), 1.0f});
            ASSERT_LE(std::fabs(dx * uy - dy * ux), 1e-4 + 4e-7 * mag)
                << "vector (" << v.m_ptStart.m_x << ", " << v.m_ptStart.m_y << ")->(" << v.m_ptEnd.m_x << ", "
                << v.m_ptEnd.m_y << ") is not at " << angle << " degrees";
        }

        // Inside its stripe or island, the overlap included.
        const CScanFrame& f0 = layer.m_frames[si];
        for (const C2DLine& v : path.m_scanPath)
            for (const C2DPoint& p : {v.m_ptStart, v.m_ptEnd}) {
                const C2DPoint q = f0.FromWorld(p);
                const double tol = 2e-4;
                EXPECT_GE(q.m_x, cell.m_x0 - tol);
                EXPECT_LE(q.m_x, cell.m_x1 + tol);
                EXPECT_GE(q.m_y, cell.m_y0 - tol);
                EXPECT_LE(q.m_y, cell.m_y1 + tol);
            }

        // Every vector in the material: in its outer contour's material as
        // it is, or D inside the boundary of the slice's material.
        std::vector<const Ring*> own = allRings[si];
        if (cell.m_kind == CStrategyLayer::CellKind::Region && D == 0.0)
            for (const Unit& u : units[si])
                if (u.outer == cell.m_i)
                    own = u.rings;
        const Material& material = *materials[si];
        const std::size_t stride = std::max<std::size_t>(1, path.m_scanPath.size() / 400);
        for (std::size_t k = 0; k < path.m_scanPath.size(); k += stride) {
            const C2DLine& v = path.m_scanPath[k];
            const double mx = (static_cast<double>(v.m_ptStart.m_x) + v.m_ptEnd.m_x) / 2;
            const double my = (static_cast<double>(v.m_ptStart.m_y) + v.m_ptEnd.m_y) / 2;
            if (D > 0.0) {
                EXPECT_TRUE(material.Inside(mx, my)) << "midpoint (" << mx << ", " << my << ") outside the material";
                for (const C2DPoint& p : {C2DPoint(static_cast<float>(mx), static_cast<float>(my)), v.m_ptStart, v.m_ptEnd})
                    EXPECT_EQ(material.BoundaryDistance(p.m_x, p.m_y, D - 1e-3), std::numeric_limits<double>::infinity())
                        << "(" << p.m_x << ", " << p.m_y << ") nearer the boundary than " << D;
                continue;
            }
            const bool inside = cell.m_kind == CStrategyLayer::CellKind::Region
                                    ? InsideEvenOdd(own, mx, my)
                                    : std::any_of(units[si].begin(), units[si].end(),
                                                  [&](const Unit& u) { return InsideEvenOdd(u.rings, mx, my); });
            EXPECT_TRUE(inside || BoundaryDistance(own, mx, my) < 1e-4)
                << "midpoint (" << mx << ", " << my << ") outside the material";
        }

        // Per scan line: the pieces hatched are the exact intersection of the
        // line with the hatch region (and the cell), pieces no longer than
        // one hatch space left out.
        const CScanFrame cf = quarter ? f0.Quarter() : f0;
        const Ref& refSet = frameRings(si, quarter);
        const FrameRings& ref = *refSet.rings;
        std::int64_t only = -1;
        if (cell.m_kind == CStrategyLayer::CellKind::Region) {
            const auto it = std::find(refSet.ids.begin(), refSet.ids.end(), cell.m_i);
            ASSERT_NE(it, refSet.ids.end()) << "a region cell of no region";
            only = it - refSet.ids.begin();
        }
        // Bounds of the cell in its own frame: along the line (run) and across (band).
        double run0 = cell.m_x0, run1 = cell.m_x1, band0 = cell.m_y0, band1 = cell.m_y1;
        if (quarter) {
            run0 = cell.m_y0, run1 = cell.m_y1;
            band0 = -cell.m_x1, band1 = -cell.m_x0;
        }
        struct Seg {
            double c, a, b;
        };
        std::vector<Seg> segs;
        for (const C2DLine& v : hatches) {
            const C2DPoint a = cf.FromWorld(v.m_ptStart);
            const C2DPoint b = cf.FromWorld(v.m_ptEnd);
            segs.push_back({(static_cast<double>(a.m_y) + b.m_y) / 2, std::min<double>(a.m_x, b.m_x),
                            std::max<double>(a.m_x, b.m_x)});
        }
        std::sort(segs.begin(), segs.end(), [](const Seg& x, const Seg& y) { return x.c < y.c || (x.c == y.c && x.a < y.a); });
        auto compare = [&](double c, const std::vector<Seg>& got) {
            const double tolLine = 3e-4;
            if (ref.NearVertex(c, tolLine) || std::fabs(c - band0) < tolLine || std::fabs(c - band1) < tolLine) {
                ++stats.linesSkipped;
                return;
            }
            std::vector<RefPiece> want = ref.Clip(c, only);
            std::vector<RefPiece> clipped;
            for (RefPiece p : want) {
                if (p.a < run0)
                    p.a = run0, p.slopeA = 0;
                if (p.b > run1)
                    p.b = run1, p.slopeB = 0;
                if (p.b > p.a)
                    clipped.push_back(p);
            }
            ++stats.linesCompared;
            std::size_t g = 0;
            for (const RefPiece& p : clipped) {
                const double mag = std::max({std::fabs(p.a), std::fabs(p.b), std::fabs(c), 1.0});
                const double unit = 2e-4 + 8e-7 * mag;   // a few float steps of the coordinates
                const double ta = unit * (1 + p.slopeA), tb = unit * (1 + p.slopeB);
                const double len = p.b - p.a;
                const bool must = len > h + ta + tb;
                const bool may = len > h - ta - tb;
                if (g < got.size() && std::fabs(got[g].a - p.a) <= ta && std::fabs(got[g].b - p.b) <= tb && may) {
                    ++g;
                    continue;
                }
                EXPECT_FALSE(must) << "line " << c << ": piece " << p.a << " to " << p.b << " not hatched"
                                   << (g < got.size() ? " (next hatched " + std::to_string(got[g].a) + " to " +
                                                            std::to_string(got[g].b) + ")"
                                                      : std::string());
            }
            EXPECT_EQ(g, got.size()) << "line " << c << ": " << got.size() - g << " pieces hatched outside the region"
                                     << (g < got.size() ? " first " + std::to_string(got[g].a) + " to " +
                                                              std::to_string(got[g].b)
                                                        : std::string());
        };
        std::vector<double> lineCoords;
        for (std::size_t b = 0; b < segs.size();) {
            std::size_t en = b;
            double sum = 0;
            while (en < segs.size() && segs[en].c - segs[b].c < h / 4) {
                sum += segs[en].c;
                ++en;
            }
            const double c = sum / static_cast<double>(en - b);
            std::vector<Seg> line(segs.begin() + static_cast<std::ptrdiff_t>(b),
                                  segs.begin() + static_cast<std::ptrdiff_t>(en));
            std::sort(line.begin(), line.end(), [](const Seg& x, const Seg& y) { return x.a < y.a; });
            compare(c, line);
            lineCoords.push_back(c);
            b = en;
        }
        // Lines of the cell that made no vector hold no piece to scan: those
        // between lines that did, and two beyond either end.
        std::vector<double> empty;
        for (std::size_t l = 0; l + 1 < lineCoords.size(); ++l) {
            const double gap = lineCoords[l + 1] - lineCoords[l];
            const long steps = std::lround(gap / h);
            EXPECT_LT(std::fabs(gap - steps * static_cast<double>(h)), 1e-3 * std::max(1L, steps))
                << "lines " << lineCoords[l] << " and " << lineCoords[l + 1] << " are not whole hatch spaces apart";
            for (long m = 1; m < steps; ++m)
                empty.push_back(lineCoords[l] + m * gap / static_cast<double>(steps));
        }
        if (!lineCoords.empty())
            for (int m = 1; m <= 2; ++m) {
                empty.push_back(lineCoords.front() - m * static_cast<double>(h));
                empty.push_back(lineCoords.back() + m * static_cast<double>(h));
            }
        for (double c : empty)
            if (c >= band0 && c < band1)
                compare(c, {});
    }

    // Islands: neighbours scan at right angles.
    if (islands) {
        std::map<std::tuple<std::size_t, std::int64_t, std::int64_t>, double> angleOf;
        for (const CStrategyLayer::Cell& c : layer.m_cells)
            angleOf[{c.m_slice, c.m_i, c.m_j}] = c.m_angle;
        for (const auto& [key, a] : angleOf) {
            const auto [si, i, j] = key;
            for (auto n : {std::tuple{si, i + 1, j}, std::tuple{si, i, j + 1}}) {
                auto it = angleOf.find(n);
                if (it != angleOf.end()) {
                    EXPECT_NEAR(AngleGap(a, it->second), 90.0, 1e-9);
                }
            }
        }
        // Row by row, each row against the one before.
        std::int64_t row = INT64_MIN, rows = 0, lastI = 0;
        for (const CStrategyLayer::Cell& c : layer.m_cells) {
            if (c.m_j != row) {
                EXPECT_TRUE(row == INT64_MIN || c.m_j > row) << "rows in order";
                row = c.m_j;
                ++rows;
            } else {
                EXPECT_TRUE(rows % 2 == 1 ? c.m_i > lastI : c.m_i < lastI) << "row " << row << " direction";
            }
            lastI = c.m_i;
        }
    }

    // Contour scans: each pass at its distance from the material boundary.
    const int passes = s.m_contourPasses;
    for (const CStrategyLayer::Contour& c : layer.m_contours) {
        ASSERT_GE(c.m_pass, 0);
        ASSERT_LT(c.m_pass, passes);
        EXPECT_DOUBLE_EQ(c.m_distance, s.PassDistance(c.m_pass));
        const Ring& pts = c.m_loop->m_points;
        const Material& material = *materials[c.m_slice];
        const double tol = CRegionOffset::ARC_TOLERANCE_MM + 2e-4;
        const std::size_t n = pts.size();
        const std::size_t stride = std::max<std::size_t>(1, n / 48);
        for (std::size_t i = 0; i < n; i += stride) {
            const C2DPoint& p = pts[i];
            const C2DPoint& q = pts[(i + 1) % n];
            for (double t : {0.0, 0.37, 0.71}) {
                const double x = p.m_x + t * (static_cast<double>(q.m_x) - p.m_x);
                const double y = p.m_y + t * (static_cast<double>(q.m_y) - p.m_y);
                const double d = material.BoundaryDistance(x, y, c.m_distance + 10 * tol);
                EXPECT_NEAR(d, c.m_distance, tol) << where << " pass " << c.m_pass << " at (" << x << ", " << y << ")";
                if (c.m_distance > 1e-3) {
                    EXPECT_TRUE(material.Inside(x, y))
                        << where << " pass " << c.m_pass << " at (" << x << ", " << y << ") outside the material";
                }
                ++stats.contourSamples;
            }
        }
    }

    // The box holds everything written.
    for (const CScanPlane& plane : layer.m_planes)
        for (const CPlanePath& path : plane.m_paths)
            for (const C2DLine& v : path.m_scanPath)
                for (const C2DPoint& p : {v.m_ptStart, v.m_ptEnd}) {
                    EXPECT_GE(p.m_x, layer.m_box.m_ptMin.m_x);
                    EXPECT_LE(p.m_x, layer.m_box.m_ptMax.m_x);
                    EXPECT_GE(p.m_y, layer.m_box.m_ptMin.m_y);
                    EXPECT_LE(p.m_y, layer.m_box.m_ptMax.m_y);
                }
}

} // namespace strategytest
