#pragma once
#include <vector>

// A point of a region in double precision, in mm relative to the origin of
// the layer's scan frames.
struct CRegionPoint {
    double x = 0.0;
    double y = 0.0;
};
using CRegionRing = std::vector<CRegionPoint>;

// One polygon of material: an outer ring with the holes inside it. Rings are
// closed implicitly; their direction is not significant.
class CRegion {
public:
    CRegionRing m_outer;
    std::vector<CRegionRing> m_holes;
};
