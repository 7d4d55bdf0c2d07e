#pragma once
#include "geometry/2DPoint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CSliceLoop;

// The ray test of many points against many contours at once. A layer of
// nested contours (rings within rings) puts every test point inside the box
// of every contour around it, so asking each contour in turn costs the
// square of the contours; this index answers for all the points in about
// n log^2 n and gives exactly the answers of CSliceLoop::CountCrossings and
// IsInside, rounding included.
//
// How: an edge that crosses the line of a point's ray (one end above, one
// below, neither on it) adds one crossing when the ray meets it, as
// CSliceLoop::CountCrossings decides. The edges are kept in a segment tree
// over the points' heights; in each node they are sorted by where they cross,
// an order that is checked to hold (with a margin) over the node's whole
// height range, so the crossings right of a point are counted by binary
// search. Only edges crossing within the rounding margin of the point are
// decided one by one with the very test of the ray walk. Contours that the
// count over edges cannot stand for are asked in full: a contour with a
// vertex on (or extremely near) the ray's line, one whose box begins just
// right of the point, and one with a coordinate that is not finite or lies
// beyond a million millimetres.
class CCrossingIndex {
public:
    // Types every contour of asked from the parity of the crossings of its
    // test point's ray with all the other contours of all: LOOP_OUTER when
    // even, LOOP_INNER when odd, exactly as a walk over every contour with
    // CountCrossings decides. Test points must be chosen beforehand.
    static void TypeByParity(const std::vector<CSliceLoop*>& all, const std::vector<CSliceLoop*>& asked);
    // Links every contour of inners whose test point lies inside some contour
    // of outers to the one whose boundary lies nearest to its right (the first
    // in outers on a tie, none unless nearer than NEAREST_NONE), exactly as
    // asking every outer contour with IsInside decides: m_related becomes
    // that one contour, and is left alone when there is none.
    static void LinkToEnclosing(const std::vector<CSliceLoop*>& outers, const std::vector<CSliceLoop*>& inners);

private:
    struct Edge {
        float ax, ay, bx, by;
        std::uint32_t loop;
    };
    struct Node {
        std::uint32_t begin = 0;    // items[begin .. begin + chain) ordered, then the rest
        std::uint32_t chain = 0;
        std::uint32_t end = 0;
        std::uint32_t first = 0;    // the heights this node covers
        std::uint32_t last = 0;
    };

    CCrossingIndex(const std::vector<CSliceLoop*>& loops, const std::vector<C2DPoint>& points);

    // Whether loop l is indexed (finite and within range).
    bool Indexed(std::size_t l) const { return m_indexed[l] != 0; }
    // The crossings the indexed edges give the ray from p (a point given to
    // the constructor), each edge decided by Contribution.
    std::int64_t Count(const C2DPoint& p) const;
    // The same sum over the edges of indexed loop l only.
    std::int64_t CountOf(std::size_t l, const C2DPoint& p) const;
    // The indexed loops whose crossings cannot be told from their edges one
    // by one (see above), besides those not indexed.
    void ExactLoops(const C2DPoint& p, std::vector<std::uint32_t>& out) const;
    // Visits the loops of the indexed edges that cross p's line at or right
    // of p.x - tolerance, by increasing crossing; visit(loop, x) returns
    // false to stop.
    template <class Visit> void VisitRightward(const C2DPoint& p, Visit&& visit) const;

    // 1 when the ray from p meets the edge as the ray walk decides, for an
    // edge that crosses p's line.
    int Contribution(const Edge& e, const C2DPoint& p) const;
    std::size_t HeightIndex(float y) const;

    std::vector<std::uint8_t> m_indexed;
    std::vector<Edge> m_edges;                 // loop by loop
    std::vector<std::uint32_t> m_loopEdges;    // loop l owns m_edges[m_loopEdges[l] .. m_loopEdges[l + 1])
    std::vector<float> m_heights;              // the points' heights, ascending, once each
    std::size_t m_leaves = 1;
    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_items;
    // Loops with a vertex on each height's line (within a hair) whose box spans it.
    std::vector<std::uint32_t> m_rowStart;
    std::vector<std::uint32_t> m_rowLoops;
    // Indexed loops by the left side of their boxes.
    std::vector<std::uint32_t> m_byMinX;
    std::vector<float> m_minX;
    const std::vector<CSliceLoop*>& m_loops;
    double m_tolerance = 0.0;
};
