// Inward offsets of a material, ring by ring where the rings stay apart,
// compared with one Clipper offset of the whole material (united first),
// computed here: the same area within the arc tolerance along the boundary,
// and the same pieces and holes.
#include "strategy/RegionOffset.h"

#include <clipper.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace CL = ClipperLib;

namespace {

constexpr double S = CRegionOffset::REGION_UNITS_PER_MM;

CRegionRing Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

CRegionRing Circle(double cx, double cy, double r, int n)
{
    CRegionRing ring;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * std::numbers::pi * k / n;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

CL::Path ToPath(const CRegionRing& ring, bool outer)
{
    CL::Path path;
    for (const CRegionPoint& p : ring)
        path.emplace_back(static_cast<CL::cInt>(std::llround(p.x * S)), static_cast<CL::cInt>(std::llround(p.y * S)));
    if (CL::Orientation(path) != outer)
        CL::ReversePath(path);
    return path;
}

struct Shape {
    CL::Paths rings;   // outer rings anticlockwise, holes clockwise
    std::size_t pieces = 0;
    std::size_t holes = 0;
};

void Collect(const CL::PolyNode& node, Shape& shape)
{
    shape.rings.push_back(node.Contour);
    ++shape.pieces;
    for (const CL::PolyNode* hole : node.Childs) {
        shape.rings.push_back(hole->Contour);
        ++shape.holes;
        for (const CL::PolyNode* inner : hole->Childs)
            Collect(*inner, shape);
    }
}

// The whole material united, then offset in one go with round joins.
Shape Reference(const std::vector<CRegion>& materials, double d)
{
    CL::Clipper unite;
    for (const CRegion& m : materials) {
        unite.AddPath(ToPath(m.m_outer, true), CL::ptSubject, true);
        for (const CRegionRing& h : m.m_holes)
            unite.AddPath(ToPath(h, false), CL::ptSubject, true);
    }
    CL::Paths united;
    unite.Execute(CL::ctUnion, united, CL::pftPositive, CL::pftPositive);
    CL::ClipperOffset offset(2.0, CRegionOffset::ARC_TOLERANCE_MM * S / 2.25);
    offset.AddPaths(united, CL::jtRound, CL::etClosedPolygon);
    CL::PolyTree tree;
    offset.Execute(tree, -d * S);
    Shape shape;
    for (const CL::PolyNode* node : tree.Childs)
        Collect(*node, shape);
    return shape;
}

Shape FromRegions(const std::vector<CRegion>& regions)
{
    Shape shape;
    for (const CRegion& r : regions) {
        shape.rings.push_back(ToPath(r.m_outer, true));
        ++shape.pieces;
        for (const CRegionRing& h : r.m_holes) {
            shape.rings.push_back(ToPath(h, false));
            ++shape.holes;
        }
    }
    return shape;
}

double AreaMm2(const CL::Paths& rings)
{
    double a = 0.0;
    for (const CL::Path& p : rings)
        a += CL::Area(p);
    return a / (S * S);
}

double PerimeterMm(const CL::Paths& rings)
{
    double l = 0.0;
    for (const CL::Path& p : rings)
        for (std::size_t k = 0; k < p.size(); ++k) {
            const CL::IntPoint& a = p[k];
            const CL::IntPoint& b = p[(k + 1) % p.size()];
            l += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y)) / S;
        }
    return l;
}

struct Case {
    const char* name;
    std::vector<CRegion> materials;
    std::vector<double> distances;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    {
        // Two holes 0.1 apart: their offsets merge from a distance of 0.05 on.
        CRegion m;
        m.m_outer = Rect(0, 0, 20, 12);
        m.m_holes = {Circle(6.0, 6.0, 2.0, 48), Circle(10.1, 6.0, 2.0, 48), Circle(15.5, 6.0, 1.0, 32)};
        cases.push_back({"neighbouring holes merge", {m}, {0.0, 0.02, 0.1, 0.3}});
    }
    {
        // A hole 0.08 from the outer edge opens into it.
        CRegion m;
        m.m_outer = Rect(0, 0, 10, 10);
        m.m_holes = {Circle(5.0, 1.58, 1.5, 40), Circle(5.0, 6.5, 1.0, 24)};
        cases.push_back({"a hole opens into the boundary", {m}, {0.03, 0.05, 0.2}});
    }
    {
        // A wall 0.1 thick around a hole: the material vanishes and the
        // grown hole takes it all; a small hole in a neck 0.3 wide vanishes
        // with the neck, the two ends stay.
        CRegion wall;
        wall.m_outer = Rect(0, 0, 10, 10);
        wall.m_holes = {Rect(0.1, 0.1, 9.9, 9.9)};
        CRegion dumbbell;
        dumbbell.m_outer = {{20, 0}, {24, 0}, {24, 1.85}, {28, 1.85}, {28, 0}, {32, 0},
                            {32, 4}, {28, 4}, {28, 2.15}, {24, 2.15}, {24, 4}, {20, 4}};
        dumbbell.m_holes = {Circle(26.0, 2.0, 0.05, 12), Circle(22.0, 2.0, 0.5, 20)};
        cases.push_back({"a hole vanishes with its material", {wall, dumbbell}, {0.03, 0.06, 0.2}});
    }
    {
        // A pocket with an island holding its own bore (offset together, as
        // the boxes overlap), a ring beside it, and a hole with a notch.
        CRegion plate;
        plate.m_outer = Rect(0, 0, 30, 20);
        plate.m_holes = {Rect(2, 2, 14, 18),
                         {{18, 4}, {26, 4}, {26, 12}, {22.2, 12}, {22, 8.5}, {21.8, 12}, {18, 12}}};
        CRegion island;
        island.m_outer = Rect(4, 4, 12, 16);
        island.m_holes = {Circle(8, 10, 1.5, 30)};
        CRegion ring;
        ring.m_outer = Circle(40, 10, 5, 60);
        ring.m_holes = {Circle(40, 10, 4.85, 60)};
        cases.push_back({"nested, notched and thin", {plate, island, ring}, {0.0, 0.05, 0.1, 0.25}});
    }
    return cases;
}

} // namespace

TEST(RegionOffset, RingByRingMatchesTheOffsetOfTheWholeMaterial)
{
    for (const Case& c : Cases()) {
        std::vector<std::vector<CRegion>> out;
        ASSERT_TRUE(CRegionOffset::Shrink(c.materials, c.distances, out)) << c.name;
        ASSERT_EQ(out.size(), c.distances.size()) << c.name;
        for (std::size_t k = 0; k < c.distances.size(); ++k) {
            const std::string where = std::string(c.name) + " at " + std::to_string(c.distances[k]);
            const Shape ref = Reference(c.materials, c.distances[k]);
            const Shape got = FromRegions(out[k]);
            EXPECT_EQ(got.pieces, ref.pieces) << where;
            EXPECT_EQ(got.holes, ref.holes) << where;
            CL::Clipper x;
            x.AddPaths(got.rings, CL::ptSubject, true);
            x.AddPaths(ref.rings, CL::ptClip, true);
            CL::Paths diff;
            x.Execute(CL::ctXor, diff, CL::pftNonZero, CL::pftNonZero);
            const double tol = (PerimeterMm(ref.rings) + PerimeterMm(got.rings)) * (CRegionOffset::ARC_TOLERANCE_MM + 1e-5);
            EXPECT_LE(std::fabs(AreaMm2(diff)), tol) << where;
            EXPECT_NEAR(AreaMm2(got.rings), AreaMm2(ref.rings), tol) << where;
        }
    }
    // The cases reach what they are about.
    std::vector<std::vector<CRegion>> out;
    const std::vector<Case> cases = Cases();
    ASSERT_TRUE(CRegionOffset::Shrink(cases[0].materials, {0.02, 0.1}, out));
    EXPECT_EQ(FromRegions(out[0]).holes, 3u);
    EXPECT_EQ(FromRegions(out[1]).holes, 2u);   // the first two merged
    ASSERT_TRUE(CRegionOffset::Shrink(cases[2].materials, {0.2}, out));
    EXPECT_EQ(FromRegions(out[0]).pieces, 2u);   // the wall is gone, the dumbbell's ends stay
    EXPECT_EQ(FromRegions(out[0]).holes, 1u);    // the bore in one end; the hole in the neck went with it
}
