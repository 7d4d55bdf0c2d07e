#pragma once
#include <functional>

class CScanContext;
class CScanLine;
class CSlice;
class CSliceLoop;

// The scan engine: hatching a layer with parallel scan lines and ordering
// the hatch vectors into scan paths. It keeps no state of its own.
class CScan {
public:
    // Chooses the layer's orientation (alternating when asked), hatches every
    // slice of ctx.LayerSlices() into new scan planes appended to m_planes and
    // builds their vectors. Always 1.
    static int HatchLayer(CScanContext& ctx);
    // Path planning of every plane path of every scan plane.
    static void OrderLayer(CScanContext& ctx, int strategy);

    // Receives each scan line of SweepLines with the outer contour it crosses.
    using LineVisitor = std::function<void(const CSliceLoop& outer, const CScanLine& line)>;
    // The scan lines of one slice without plane paths or vectors: every line
    // that HatchLayer would make for the slice (lines in X unless the
    // context's orientation is Y; directions and line order of the context as
    // HatchLayer takes them, every line kept), outer contour after outer
    // contour, each contour's lines by increasing coordinate, with the same
    // crossings in the same order. The context's line order is not switched.
    static void SweepLines(CScanContext& ctx, CSlice& slice, const LineVisitor& visit);
};
