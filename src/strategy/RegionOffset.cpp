#include "strategy/RegionOffset.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

namespace CL = ClipperLib;

namespace {

constexpr double S = CRegionOffset::REGION_UNITS_PER_MM;

CL::Path ToPath(const CRegionRing& ring)
{
    CL::Path path;
    path.reserve(ring.size());
    for (const CRegionPoint& p : ring) {
        const CL::IntPoint q(static_cast<CL::cInt>(std::llround(p.x * S)), static_cast<CL::cInt>(std::llround(p.y * S)));
        if (path.empty() || !(path.back() == q))
            path.push_back(q);
    }
    while (path.size() > 1 && path.front() == path.back())
        path.pop_back();
    return path;
}

CRegionRing ToRing(const CL::Path& path)
{
    CRegionRing ring;
    ring.reserve(path.size());
    for (const CL::IntPoint& q : path)
        ring.push_back({static_cast<double>(q.X) / S, static_cast<double>(q.Y) / S});
    return ring;
}

// True when every bend of the ring that turns away from the material (to the
// right along an oriented ring, whose material lies on its left) is gentle
// enough for a mitre within the arc tolerance at distance d: the mitre tip
// lies d / cos(a / 2) from the vertex for a bend of angle a.
bool GentleBends(const CL::Path& path, double d)
{
    const std::size_t n = path.size();
    if (n < 3)
        return false;
    const double limit = d / (d + CRegionOffset::ARC_TOLERANCE_MM);   // cos(a / 2) at the tolerance
    const double limit2 = limit * limit;
    for (std::size_t i = 0; i < n; ++i) {
        const CL::IntPoint& a = path[(i + n - 1) % n];
        const CL::IntPoint& b = path[i];
        const CL::IntPoint& c = path[(i + 1) % n];
        const double ux = static_cast<double>(b.X - a.X), uy = static_cast<double>(b.Y - a.Y);
        const double vx = static_cast<double>(c.X - b.X), vy = static_cast<double>(c.Y - b.Y);
        const double cross = ux * vy - uy * vx;
        if (cross >= 0.0)
            continue;   // a left turn or straight on: no join on the inward offset
        const double len = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
        if (!(len > 0.0))
            return false;
        const double cosA = (ux * vx + uy * vy) / len;
        // cos^2(a / 2) = (1 + cos a) / 2
        if ((1.0 + cosA) / 2.0 < limit2)
            return false;
    }
    return true;
}

void AddOuter(const CL::PolyNode& node, std::vector<CRegion>& out)
{
    CRegion region;
    region.m_outer = ToRing(node.Contour);
    for (const CL::PolyNode* hole : node.Childs)
        region.m_holes.push_back(ToRing(hole->Contour));
    out.push_back(std::move(region));
    for (const CL::PolyNode* hole : node.Childs)
        for (const CL::PolyNode* inner : hole->Childs)
            AddOuter(*inner, out);
}

// Index of the ring holding the vertex Clipper takes as the lowest one
// (largest y, then smallest x): the orientation of the whole set is judged by it.
std::size_t LowestRing(const CL::Paths& rings)
{
    std::size_t best = 0;
    const CL::IntPoint* low = nullptr;
    for (std::size_t r = 0; r < rings.size(); ++r)
        for (const CL::IntPoint& p : rings[r])
            if (!low || p.Y > low->Y || (p.Y == low->Y && p.X < low->X)) {
                low = &p;
                best = r;
            }
    return best;
}

// True when the boxes of two outer contours overlap: only then can their
// materials overlap.
bool OuterBoxesOverlap(const std::vector<CRegion>& materials)
{
    struct Box {
        double x0, x1, y0, y1;
    };
    std::vector<Box> boxes;
    for (const CRegion& m : materials) {
        if (m.m_outer.empty())
            continue;
        Box b{m.m_outer[0].x, m.m_outer[0].x, m.m_outer[0].y, m.m_outer[0].y};
        for (const CRegionPoint& p : m.m_outer) {
            b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
        }
        boxes.push_back(b);
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].x0 <= boxes[i].x1; ++j)
            if (boxes[j].y0 <= boxes[i].y1 && boxes[i].y0 <= boxes[j].y1)
                return true;
    return false;
}

} // namespace

bool CRegionOffset::Shrink(const std::vector<CRegion>& materials, const std::vector<double>& distances,
                           std::vector<std::vector<CRegion>>& out)
{
    out.assign(distances.size(), {});
    try {
        CL::Paths rings;
        for (const CRegion& material : materials) {
            CL::Path outer = ToPath(material.m_outer);
            if (outer.size() < 3)
                continue;   // no area: nothing inside
            if (!CL::Orientation(outer))
                CL::ReversePath(outer);
            rings.push_back(std::move(outer));
            for (const CRegionRing& h : material.m_holes) {
                CL::Path hole = ToPath(h);
                if (hole.size() < 3)
                    continue;
                if (CL::Orientation(hole))
                    CL::ReversePath(hole);
                rings.push_back(std::move(hole));
            }
        }
        if (rings.empty())
            return true;
        // An offset moves each ring and unites what comes out. Holes grow
        // into the material, and grown holes unite as the holes would; but
        // outer contours that overlap must be united before they shrink, or
        // the seam between them would stay a boundary. The offset also judges
        // the orientation of the whole set by the ring with the lowest
        // vertex, which must not be a hole. Either way the union comes first.
        if (OuterBoxesOverlap(materials) || !CL::Orientation(rings[LowestRing(rings)])) {
            CL::Clipper clean;
            clean.AddPaths(rings, CL::ptSubject, true);
            CL::Paths cleaned;
            clean.Execute(CL::ctUnion, cleaned, CL::pftPositive, CL::pftPositive);
            rings = std::move(cleaned);
            if (rings.empty())
                return true;
        }
        const double dMax = distances.empty() ? 0.0 : *std::max_element(distances.begin(), distances.end());
        // A round join takes round(bend / step) steps of the angle whose
        // chord stays within Clipper's arc tolerance, the last step up to 1.5
        // of them: its chord then strays 2.25 times as far. Asking for that
        // much less keeps every chord within ARC_TOLERANCE_MM.
        CL::ClipperOffset offset(2.0, ARC_TOLERANCE_MM * S / 2.25);
        for (const CL::Path& ring : rings)
            offset.AddPath(ring, GentleBends(ring, dMax) ? CL::jtMiter : CL::jtRound, CL::etClosedPolygon);
        for (std::size_t k = 0; k < distances.size(); ++k) {
            // A distance of 0 still runs the offset's union of the rings.
            CL::PolyTree tree;
            offset.Execute(tree, -distances[k] * S);
            for (const CL::PolyNode* node : tree.Childs)
                AddOuter(*node, out[k]);
        }
        return true;
    } catch (...) {
        // Clipper reports a coordinate out of its range or a failed allocation
        // by throwing; neither crosses into the caller.
        out.assign(distances.size(), {});
        return false;
    }
}
