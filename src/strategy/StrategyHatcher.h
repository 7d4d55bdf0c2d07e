#pragma once
#include "strategy/ScanStrategy.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSlice;
class CStrategyLayer;

// Hatching in the strategy mode. Each slice of a layer is taken as its outer
// contours with their holes (after topology, as the scan context hands them
// out). The generated contour scans and, with a hatch inset or contour scans
// inside the boundary, the hatch region come from Clipper offsets of the
// union of their material; without offsets each outer contour's material is
// hatched as it is, as in the classic hatching. The region is turned into
// the frame of the layer's scan lines (angle hatch-angle + k * rotate), where
// the classic sweep lays the scan lines along x, the lines are cut into
// stripes or islands when asked for, each part is ordered by the path
// strategy as a plane path of its own, and the ordered vectors are turned
// back into place.
//
// Scan lines across a part lie one hatch space apart starting at the part's
// lowest point in the frame, as the classic sweep lays them; lines of one
// layer that meet several outer contours or islands share their coordinates.
// A piece of a line no longer than one hatch space is not scanned, inside
// each stripe and island as everywhere.
class CStrategyHatcher {
public:
    // pathStrategy 1 to 4 (any other code orders nothing), connect 1 chains
    // connected vectors when written.
    CStrategyHatcher(const CScanStrategy& strategy, float hatchSpace, int pathStrategy, int connect);
    ~CStrategyHatcher();
    CStrategyHatcher(CStrategyHatcher&&) noexcept;
    CStrategyHatcher& operator=(CStrategyHatcher&&) noexcept;

    // Hatches the slices of layer k (counting from 0) into out (cleared
    // first). False when the material of a slice could not be offset; that
    // slice then gets neither contour scans nor hatches. The hatcher keeps
    // its working buffers from one layer to the next (one layer's worth).
    [[nodiscard]] bool HatchLayer(const std::vector<CSlice*>& slices, std::uint32_t k, CStrategyLayer& out);

    // Keep the hatch regions and each path's pool of hatch vectors (without
    // the planner's junctions) in the result, for checks and previews.
    bool m_bKeepDetail = false;

private:
    struct Workspace;

    CScanStrategy m_strategy;
    float m_hatchSpace;
    int m_pathStrategy;
    int m_connect;
    std::unique_ptr<Workspace> m_ws;
};
