#pragma once
#include "strategy/Region.h"

#include <vector>

// Inward offsets of a slice's material through Clipper. The material is the
// union of its outer contours with their holes (a point is material where it
// lies inside more outer contours than holes), so outer contours that touch
// or overlap make one piece without seams between them. Coordinates become
// integers of REGION_UNITS_PER_MM (a resolution of 0.00001 mm, the geometric
// tolerance), rings are oriented outer anticlockwise and holes clockwise, and
// each distance is one Clipper offset with round joins (mitred joins on rings
// whose bends are all so gentle that the mitre stays within
// ARC_TOLERANCE_MM of the round join, which is cheaper and as exact). Every
// point of an offset ring lies within ARC_TOLERANCE_MM (plus the integer
// rounding) of the exact distance from the material's boundary.
class CRegionOffset {
public:
    static constexpr double REGION_UNITS_PER_MM = 1.0e5;
    static constexpr double ARC_TOLERANCE_MM = 0.0005;

    // The material shrunk by each distance (mm, >= 0; 0 gives the outline of
    // the union), one list of polygons with holes per distance. False when
    // the offsetting failed (the lists are then empty).
    [[nodiscard]] static bool Shrink(const std::vector<CRegion>& materials, const std::vector<double>& distances,
                                     std::vector<std::vector<CRegion>>& out);
};
