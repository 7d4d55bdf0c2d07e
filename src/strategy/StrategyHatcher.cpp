#include "strategy/StrategyHatcher.h"

#include "geometry/Tolerance.h"
#include "layer/Slice.h"
#include "layer/SliceLoop.h"
#include "scan/PlanePath.h"
#include "scan/Scan.h"
#include "scan/ScanContext.h"
#include "strategy/RegionOffset.h"
#include "strategy/StrategyLayer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {

// Rings with a coordinate beyond the box limit (mm) or one that is not a
// number are not used: no machine field reaches there.
constexpr double COORD_LIMIT = BOX_LIMIT;
// A part needing more scan lines than this is not hatched (as in the sweep).
constexpr std::size_t MAX_LINES = 4000000;
// Island tables up to this many grid squares are dense arrays, larger ones hash tables.
constexpr std::int64_t MAX_DENSE_CELLS = std::int64_t{1} << 22;
constexpr double INF = std::numeric_limits<double>::infinity();

struct Piece {
    float a = 0.0f;   // a <= b, positions along the line
    float b = 0.0f;
};

// Scan lines of one frame with their pieces: line j lies at coord[j] and
// holds pieces[first[j] .. first[j + 1]) in increasing position.
struct LineSet {
    std::vector<float> coord;
    std::vector<std::uint32_t> first{0};
    std::vector<Piece> pieces;

    std::size_t Count() const { return coord.size(); }
    void Clear()
    {
        coord.clear();
        first.assign(1, 0);
        pieces.clear();
    }
    void Push(float c, Piece p)
    {
        if (coord.empty() || coord.back() != c) {
            coord.push_back(c);
            first.push_back(first.back());
        }
        pieces.push_back(p);
        ++first.back();
    }
};

struct Bounds {
    double x0 = INF, x1 = -INF, y0 = INF, y1 = -INF;
    void Fold(const C2DPoint& p)
    {
        x0 = std::min(x0, static_cast<double>(p.m_x));
        x1 = std::max(x1, static_cast<double>(p.m_x));
        y0 = std::min(y0, static_cast<double>(p.m_y));
        y1 = std::max(y1, static_cast<double>(p.m_y));
    }
    bool Empty() const { return !(x0 <= x1 && y0 <= y1); }
};

bool RingUsable(const CSliceLoop* loop)
{
    if (!loop || loop->m_points.size() < 3)
        return false;
    for (const C2DPoint& p : loop->m_points)
        if (!(std::fabs(p.m_x) <= COORD_LIMIT) || !(std::fabs(p.m_y) <= COORD_LIMIT))
            return false;
    return true;
}

// One outer contour of a slice with its holes.
struct Unit {
    const CSliceLoop* outer = nullptr;
    std::vector<const CSliceLoop*> holes;
    std::int64_t index = 0;   // among the slice's outer contours
};

CRegionRing LocalRing(const CSliceLoop& loop, double ox, double oy)
{
    CRegionRing ring;
    ring.reserve(loop.m_points.size());
    for (const C2DPoint& p : loop.m_points)
        ring.push_back({static_cast<double>(p.m_x) - ox, static_cast<double>(p.m_y) - oy});
    return ring;
}

// A polygon to hatch: an outer ring with its holes, either a region (local
// coordinates) or an outer contour of the slice with its holes (world).
struct Polygon {
    const CRegion* region = nullptr;
    const Unit* unit = nullptr;
};

// A piece of a scan line that falls to one cell (stripe, island or region).
struct CellPiece {
    std::uint32_t cell = 0;
    float c = 0.0f;   // the line's coordinate
    float a = 0.0f;   // the piece, a < b
    float b = 0.0f;
};

// Pieces of many cells gathered line by line, then grouped by cell, each
// cell's pieces in the order they came.
class CellPieces {
public:
    void Clear()
    {
        m_raw.clear();
        m_sorted.clear();
        m_first.clear();
    }
    void Add(std::uint32_t cell, float c, float a, float b) { m_raw.push_back({cell, c, a, b}); }
    void Group(std::size_t cells)
    {
        m_first.assign(cells + 1, 0);
        for (const CellPiece& p : m_raw)
            ++m_first[p.cell + 1];
        for (std::size_t n = 0; n < cells; ++n)
            m_first[n + 1] += m_first[n];
        m_sorted.resize(m_raw.size());
        std::vector<std::uint32_t> at(m_first.begin(), m_first.end() - 1);
        for (const CellPiece& p : m_raw)
            m_sorted[at[p.cell]++] = p;
        m_raw.clear();
    }
    const CellPiece* Begin(std::size_t n) const { return m_sorted.data() + m_first[n]; }
    const CellPiece* End(std::size_t n) const { return m_sorted.data() + m_first[n + 1]; }
    // True when some piece of the cell is long enough to be scanned (the
    // vector rule of the scan lines: longer than one hatch space).
    bool Scans(std::size_t n, float h) const
    {
        return std::any_of(Begin(n), End(n), [h](const CellPiece& p) { return p.b - p.a > h; });
    }

private:
    std::vector<CellPiece> m_raw;
    std::vector<CellPiece> m_sorted;
    std::vector<std::uint32_t> m_first;
};

// Buffers kept from layer to layer, so that a layer reuses the memory of the
// one before instead of giving it back and asking for it again.
struct SweepSpace {
    CSlice slice;           // the rings turned into the frame; loops reused
    std::size_t used = 0;   // loops of slice in use
    LineSet lines[2];       // the lines of the layer's frame and of the quarter frame
    CellPieces pieces;
    std::vector<CellPiece> raw;   // the pieces of the sweep, line by line
    std::vector<Piece> merge;
    std::vector<std::uint32_t> start;
    std::vector<std::uint32_t> starts;   // where each line of a cell starts among its pieces

    CSliceLoop& NextLoop()
    {
        if (used == slice.m_loops.size())
            slice.m_loops.push_back(std::make_unique<CSliceLoop>());
        CSliceLoop& loop = *slice.m_loops[used++];
        loop.m_points.clear();
        loop.m_edges.clear();
        loop.m_related.clear();
        loop.m_box.ResetBox();
        return loop;
    }
    // Loops left over from a bigger layer take no part.
    void Finish()
    {
        for (std::size_t k = used; k < slice.m_loops.size(); ++k) {
            CSliceLoop& loop = *slice.m_loops[k];
            loop.m_points.clear();
            loop.m_edges.clear();
            loop.m_related.clear();
            loop.m_nType = 0xFFFF;
        }
    }
};

template <class Points, class Convert>
CSliceLoop& AddFrameRing(SweepSpace& space, const Points& points, Convert convert, std::uint16_t type, Bounds& bounds)
{
    CSliceLoop& loop = space.NextLoop();
    loop.m_points.reserve(points.size());
    for (const auto& p : points) {
        loop.m_points.push_back(convert(p));
        bounds.Fold(loop.m_points.back());
    }
    loop.m_nPointCount = static_cast<std::int32_t>(loop.m_points.size());
    loop.m_nType = type;
    loop.ComputeLoopBox();
    return loop;
}

// Lays the frame's scan lines (along its x axis) over the polygons with the
// classic sweep: each polygon's outer ring with its holes is one outer
// contour. The lines of every polygon lie on one shared sequence of
// coordinates (from the lowest point of all, one hatch space at a time, as
// the sweep steps), so that lines of different polygons at one height meet
// exactly. Gives the lines with their pieces in increasing coordinate; when
// single is given and the sweep made just one plane path, that path is
// handed over as made (line order, directions, vectors) instead.
void SweepRegions(SweepSpace& space, const std::vector<Polygon>& polygons, const CScanFrame& frame, float h,
                  bool prepend, float z, LineSet& lines, Bounds& bounds, std::optional<CPlanePath>* single)
{
    CSlice& slice = space.slice;
    space.used = 0;
    lines.Clear();
    std::vector<CSliceLoop*> outers;
    auto fromLocal = [&](const CRegionPoint& p) { return frame.FromLocal(p.x, p.y); };
    auto fromWorld = [&](const C2DPoint& p) { return frame.FromWorld(p); };
    for (const Polygon& poly : polygons) {
        CSliceLoop* outer = nullptr;
        if (poly.region) {
            if (poly.region->m_outer.size() < 3)
                continue;
            outer = &AddFrameRing(space, poly.region->m_outer, fromLocal, LOOP_OUTER, bounds);
            for (const CRegionRing& ring : poly.region->m_holes) {
                if (ring.size() < 3)
                    continue;
                CSliceLoop& hole = AddFrameRing(space, ring, fromLocal, LOOP_INNER, bounds);
                outer->m_related.push_back(&hole);
                hole.m_related.push_back(outer);
            }
        } else {
            outer = &AddFrameRing(space, poly.unit->outer->m_points, fromWorld, LOOP_OUTER, bounds);
            for (const CSliceLoop* ring : poly.unit->holes) {
                CSliceLoop& hole = AddFrameRing(space, ring->m_points, fromWorld, LOOP_INNER, bounds);
                outer->m_related.push_back(&hole);
                hole.m_related.push_back(outer);
            }
        }
        outers.push_back(outer);
    }
    space.Finish();
    if (outers.empty() || !(h > 0.0f) || !std::isfinite(h))
        return;
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    for (const CSliceLoop* o : outers) {
        lo = std::min(lo, o->m_box.m_ptMin.m_y);
        hi = std::max(hi, o->m_box.m_ptMax.m_y);
    }
    if (!(lo <= hi))
        return;
    // The coordinates the sweep steps through from lo: each one the float sum
    // of the one before and h.
    std::vector<float> seq{lo};
    for (float c = lo; c < hi;) {
        const float next = c + h;
        if (!(next > c) || seq.size() >= MAX_LINES)
            return;   // the step vanishes against the coordinates, or far too many lines
        seq.push_back(next);
        c = next;
    }
    // Each outer contour sweeps the part of the sequence that spans it: from
    // the last coordinate not above its lowest point to the first not below
    // its highest, where the sweep's last (clamped) line lands exactly.
    for (CSliceLoop* o : outers) {
        const auto from = std::upper_bound(seq.begin(), seq.end(), o->m_box.m_ptMin.m_y) - 1;
        const auto to = std::lower_bound(seq.begin(), seq.end(), o->m_box.m_ptMax.m_y);
        o->m_box.m_ptMin.m_y = *from;
        o->m_box.m_ptMax.m_y = *to;
    }

    CScanContext ctx;
    ctx.m_hatchSpace = h;
    ctx.m_orientation = ORIENT_X;
    ctx.m_nFileKind = FileKind::Cli;
    ctx.m_nScanDirX = prepend ? LINE_PREPEND : LINE_APPEND;
    ctx.m_slices = {&slice};
    // Pieces by line: the pairs of each line's points, as the vectors pair
    // them. The lines come outer contour after outer contour, each one's from
    // the lowest; with only one outer contour's lines they are taken as they
    // are, otherwise each line's pieces are sorted.
    std::vector<CellPiece>& raw = space.raw;
    raw.clear();
    auto addLine = [&](const CScanLine& line) {
        const auto& pts = line.m_scanPoints;
        const std::size_t from = raw.size();
        for (std::size_t k = 0; k + 1 < pts.size(); k += 2) {
            const float p = pts[k].m_value;
            const float q = pts[k + 1].m_value;
            const Piece piece{std::min(p, q), std::max(p, q)};
            if (piece.a <= piece.b)   // neither is a NaN
                raw.push_back({0, line.m_coord, piece.a, piece.b});
        }
        if (line.m_direction != LINE_ASCENDING)
            std::reverse(raw.begin() + static_cast<std::ptrdiff_t>(from), raw.end());
    };
    std::size_t contributing = 0;
    if (single) {
        CScan::HatchLayer(ctx);
        if (ctx.m_planes.empty())
            return;
        std::vector<CPlanePath>& paths = ctx.m_planes.front().m_paths;
        if (paths.size() == 1) {
            single->emplace(std::move(paths.front()));
            (*single)->m_z = z;
            return;
        }
        for (const CPlanePath& path : paths) {
            const auto& ls = path.m_lines;
            for (std::size_t n = 0; n < ls.size(); ++n)
                addLine(ls[prepend ? ls.size() - 1 - n : n]);
        }
        contributing = paths.size();
    } else {
        // Only the lines are needed: no plane paths, no vectors.
        const CSliceLoop* lastOuter = nullptr;
        CScan::SweepLines(ctx, slice, [&](const CSliceLoop& outer, const CScanLine& line) {
            if (&outer != lastOuter) {
                lastOuter = &outer;
                ++contributing;
            }
            addLine(line);
        });
    }
    auto indexOf = [&](float c) {
        const auto it = std::lower_bound(seq.begin(), seq.end(), c);
        return static_cast<std::size_t>(std::min<std::ptrdiff_t>(it - seq.begin(), static_cast<std::ptrdiff_t>(seq.size()) - 1));
    };
    if (contributing <= 1) {
        for (const CellPiece& p : raw)
            lines.Push(p.c, {p.a, p.b});
        return;
    }
    std::vector<std::uint32_t>& start = space.start;
    start.assign(seq.size() + 1, 0);
    for (CellPiece& p : raw) {
        p.cell = static_cast<std::uint32_t>(indexOf(p.c));
        ++start[p.cell + 1];
    }
    for (std::size_t j = 0; j < seq.size(); ++j)
        start[j + 1] += start[j];
    std::vector<Piece>& all = space.merge;
    all.resize(start.back());
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (const CellPiece& p : raw)
        all[fill[p.cell]++] = {p.a, p.b};
    for (std::size_t j = 0; j < seq.size(); ++j) {
        const auto b = all.begin() + start[j];
        const auto e = all.begin() + start[j + 1];
        std::sort(b, e, [](const Piece& x, const Piece& y) { return x.a < y.a || (x.a == y.a && x.b < y.b); });
        for (auto it = b; it != e; ++it)
            lines.Push(seq[j], *it);
    }
}

// Fills the working plane path with the lines of one cell (its pieces in
// line order), alternating their directions from the first (ascending) as
// the sweep does, in increasing or (prepend) decreasing coordinate, and makes
// its vectors as the lines' vector rule makes them (pieces longer than the
// hatch space, in line direction, the pool in the order of the lines); the
// lines keep no crossings. False when no vector came out. The path's
// containers are reused from cell to cell: lines a smaller cell does not
// need wait in spare with their buffers, so that cells of changing sizes do
// not allocate them again.
bool FillCellPath(const CellPiece* begin, const CellPiece* end, CPlanePath& ws, std::vector<CScanLine>& spare,
                  std::vector<std::uint32_t>& starts, bool prepend, float h)
{
    starts.clear();
    for (const CellPiece* p = begin; p != end; ++p)
        if (p == begin || p->c != (p - 1)->c)
            starts.push_back(static_cast<std::uint32_t>(p - begin));
    const std::size_t n = starts.size();
    starts.push_back(static_cast<std::uint32_t>(end - begin));
    ws.m_vectors.clear();
    ws.m_scanPath.clear();
    while (ws.m_lines.size() > n) {
        spare.push_back(std::move(ws.m_lines.back()));
        ws.m_lines.pop_back();
    }
    while (ws.m_lines.size() < n) {
        if (spare.empty()) {
            ws.m_lines.emplace_back();
        } else {
            ws.m_lines.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
    ws.m_vectors.reserve(static_cast<std::size_t>(end - begin));
    for (std::size_t s = 0; s < n; ++s) {
        const std::size_t j = prepend ? n - 1 - s : s;   // the line's place from the lowest
        const CellPiece* p = begin + starts[j];
        const CellPiece* q = begin + starts[j + 1];
        const float c = p->c;
        CScanLine& line = ws.m_lines[s];
        line.m_scanPoints.clear();
        line.m_vectors.clear();
        line.m_coord = c;
        line.m_direction = j % 2 == 0 ? LINE_ASCENDING : LINE_DESCENDING;
        auto add = [&](float from, float to, float length) {
            if (!(length > h))
                return;
            ws.m_vectors.emplace_back(from, c, to, c);
            line.m_vectors.push_back(static_cast<std::uint32_t>(ws.m_vectors.size() - 1));
        };
        if (line.m_direction == LINE_ASCENDING) {
            for (const CellPiece* k = p; k != q; ++k)
                add(k->a, k->b, k->b - k->a);
        } else {
            for (const CellPiece* k = q; k-- != p;)
                add(k->b, k->a, k->b - k->a);
        }
    }
    return !ws.m_vectors.empty();
}

// Index of the cells of a grid by their two numbers.
class CellIndex {
public:
    CellIndex(std::int64_t i0, std::int64_t i1, std::int64_t j0, std::int64_t j1)
        : m_i0(i0), m_j0(j0), m_ni(i1 - i0 + 1), m_nj(j1 - j0 + 1)
    {
        if (m_ni > 0 && m_nj > 0 && m_ni <= MAX_DENSE_CELLS / m_nj)
            m_dense.assign(static_cast<std::size_t>(m_ni * m_nj), -1);
    }
    // The slot of cell (i, j), -1 when it has none yet.
    std::int32_t& Slot(std::int64_t i, std::int64_t j)
    {
        const std::int64_t di = i - m_i0, dj = j - m_j0;
        if (!m_dense.empty() && di >= 0 && di < m_ni && dj >= 0 && dj < m_nj)
            return m_dense[static_cast<std::size_t>(dj * m_ni + di)];
        const std::uint64_t key = (static_cast<std::uint64_t>(i) << 32) ^ static_cast<std::uint64_t>(j & 0xFFFFFFFF);
        return m_map.try_emplace(key, -1).first->second;
    }

private:
    std::int64_t m_i0, m_j0, m_ni, m_nj;
    std::vector<std::int32_t> m_dense;
    std::unordered_map<std::uint64_t, std::int32_t> m_map;
};

struct GridCell {
    std::int64_t i = 0;
    std::int64_t j = 0;
    int frame = 0;   // 0 the layer's frame, 1 the quarter frame
};

// floor(v) as an integer, 0 when it lies outside (-1e15, 1e15) or v is not a
// number. (Truncation stepped down for negative fractions: floor without
// the library call.)
std::int64_t FloorIndex(double v)
{
    if (!(v >= -1.0e15 + 1.0 && v < 1.0e15))
        return 0;
    std::int64_t t = static_cast<std::int64_t>(v);
    if (static_cast<double>(t) > v)
        --t;
    return t;
}

void FoldBox(C2DBox& box, const C2DPoint& p)
{
    box.m_ptMin.m_x = std::min(box.m_ptMin.m_x, p.m_x);
    box.m_ptMin.m_y = std::min(box.m_ptMin.m_y, p.m_y);
    box.m_ptMax.m_x = std::max(box.m_ptMax.m_x, p.m_x);
    box.m_ptMax.m_y = std::max(box.m_ptMax.m_y, p.m_y);
}

// The cells of one slice, hatched and turned into place.
class CSliceHatch {
public:
    CSliceHatch(CStrategyLayer& out, SweepSpace& space, CPlanePath& cellPath, std::vector<CScanLine>& spareLines,
                std::size_t slice, float z, const C2DBox& clamp, float h, int strategy, int connect, bool prepend,
                bool keepDetail)
        : m_out(out), m_space(space), m_ws(cellPath), m_spare(spareLines), m_slice(slice), m_z(z), m_clamp(clamp),
          m_h(h),
          m_strategy(strategy), m_connect(connect), m_prepend(prepend), m_keepDetail(keepDetail)
    {
        m_ws.m_z = z;
    }

    // Orders the frame path and appends it, turned into place, as the next
    // cell of the layer. A path owned by the caller hands its vectors over.
    void Emit(CPlanePath& path, const CScanFrame& frame, CStrategyLayer::Cell cell, bool owned)
    {
        path.Order(m_strategy);
        if (path.m_scanPath.empty() && path.m_vectors.empty())
            return;
        if (!m_plane) {
            m_plane = m_out.m_planes.size();
            m_out.m_planes.emplace_back(m_z);
            // A plane path moves by copying (its line list may allocate), so
            // the list is sized once.
            m_out.m_planes.back().m_paths.reserve(m_expected);
        }
        if (m_connect == 1) {
            const std::vector<C2DLine>& fp = path.m_scanPath;
            cell.m_joined.assign(fp.size(), 0);
            for (std::size_t k = 1; k < fp.size(); ++k)
                cell.m_joined[k] = IsConnectedStep(fp[k - 1].m_ptEnd, fp[k].m_ptStart, ORIENT_X, m_h) ? 1 : 0;
        }
        // The path is made in its place in the plane (a plane path moves by
        // copying its line list, whose empty state allocates).
        CScanPlane& plane = m_out.m_planes[*m_plane];
        cell.m_plane = *m_plane;
        cell.m_path = plane.m_paths.size();
        cell.m_slice = m_slice;
        cell.m_angle = frame.Angle();
        CPlanePath& world = plane.m_paths.emplace_back(m_z);
        // The vectors turned into place as they are taken over (or copied).
        auto take = [&](std::vector<C2DLine>& from, std::vector<C2DLine>& to) {
            if (owned) {
                to = std::move(from);
                for (C2DLine& v : to)
                    v = ToWorld(frame, v);
            } else {
                to.resize(from.size());
                for (std::size_t k = 0; k < from.size(); ++k)
                    to[k] = ToWorld(frame, from[k]);
            }
        };
        take(path.m_scanPath, world.m_scanPath);
        float x0 = m_out.m_box.m_ptMin.m_x, y0 = m_out.m_box.m_ptMin.m_y;
        float x1 = m_out.m_box.m_ptMax.m_x, y1 = m_out.m_box.m_ptMax.m_y;
        for (const C2DLine& v : world.m_scanPath) {
            x0 = std::min({x0, v.m_ptStart.m_x, v.m_ptEnd.m_x});
            y0 = std::min({y0, v.m_ptStart.m_y, v.m_ptEnd.m_y});
            x1 = std::max({x1, v.m_ptStart.m_x, v.m_ptEnd.m_x});
            y1 = std::max({y1, v.m_ptStart.m_y, v.m_ptEnd.m_y});
        }
        m_out.m_box.SetBox(x1, y1, x0, y0);
        if (m_keepDetail)
            take(path.m_vectors, world.m_vectors);
        m_out.m_cells.push_back(std::move(cell));
    }

    // A cell made of the given pieces (nothing when no vector comes out).
    void EmitPieces(const CellPiece* begin, const CellPiece* end, const CScanFrame& frame,
                    const CStrategyLayer::Cell& cell)
    {
        if (FillCellPath(begin, end, m_ws, m_spare, m_space.starts, m_prepend, m_h))
            Emit(m_ws, frame, cell, false);
    }

    void Regions(const std::vector<Polygon>& regions, const CScanFrame& frame, std::int64_t index)
    {
        CStrategyLayer::Cell cell = Unbounded(CStrategyLayer::CellKind::Region, index);
        LineSet& lines = m_space.lines[0];
        Bounds bounds;
        std::optional<CPlanePath> single;
        SweepRegions(m_space, regions, frame, m_h, m_prepend, m_z, lines, bounds, &single);
        if (single) {
            if (!single->m_vectors.empty())
                Emit(*single, frame, cell, true);
            return;
        }
        std::vector<CellPiece> pieces;
        pieces.reserve(lines.pieces.size());
        for (std::size_t j = 0; j < lines.Count(); ++j)
            for (std::uint32_t k = lines.first[j]; k < lines.first[j + 1]; ++k)
                pieces.push_back({0, lines.coord[j], lines.pieces[k].a, lines.pieces[k].b});
        EmitPieces(pieces.data(), pieces.data() + pieces.size(), frame, cell);
    }

    void Stripes(const std::vector<Polygon>& regions, const CScanFrame& frame, double width, double overlap)
    {
        LineSet& lines = m_space.lines[0];
        Bounds bounds;
        SweepRegions(m_space, regions, frame, m_h, m_prepend, m_z, lines, bounds, nullptr);
        if (lines.Count() == 0)
            return;
        double gx = 0.0, gy = 0.0;
        frame.FromLocalExact(-frame.m_originX, -frame.m_originY, gx, gy);   // the world origin in the frame
        const double half = overlap / 2.0;
        auto border = [&](std::int64_t s) { return gx + static_cast<double>(s) * width; };
        const std::int64_t s0 = FloorIndex((bounds.x0 - gx) / width) - 1;
        const std::int64_t s1 = FloorIndex((bounds.x1 - gx) / width) + 1;
        const std::size_t count = static_cast<std::size_t>(s1 - s0 + 1);
        CellPieces& cells = m_space.pieces;
        cells.Clear();
        for (std::size_t j = 0; j < lines.Count(); ++j) {
            const float c = lines.coord[j];
            for (std::uint32_t k = lines.first[j]; k < lines.first[j + 1]; ++k) {
                const Piece& p = lines.pieces[k];
                const std::int64_t from = std::max(s0, FloorIndex((p.a - gx) / width) - 1);
                const std::int64_t to = std::min(s1, FloorIndex((p.b - gx) / width) + 1);
                for (std::int64_t s = from; s <= to; ++s) {
                    const float a = std::max(p.a, static_cast<float>(border(s) - half));
                    const float b = std::min(p.b, static_cast<float>(border(s + 1) + half));
                    if (b > a)
                        cells.Add(static_cast<std::uint32_t>(s - s0), c, a, b);
                }
            }
        }
        cells.Group(count);
        Expect(count);
        for (std::size_t n = 0; n < count; ++n) {
            if (!cells.Scans(n, m_h))
                continue;
            const std::int64_t s = s0 + static_cast<std::int64_t>(n);
            CStrategyLayer::Cell cell = Unbounded(CStrategyLayer::CellKind::Stripe, s);
            cell.m_x0 = border(s) - half;
            cell.m_x1 = border(s + 1) + half;
            EmitPieces(cells.Begin(n), cells.End(n), frame, cell);
        }
    }

    void Islands(const std::vector<Polygon>& regions, const CScanFrame& frame, double size, double overlap,
                 double shift)
    {
        const CScanFrame quarter = frame.Quarter();
        LineSet& lines0 = m_space.lines[0];
        LineSet& lines1 = m_space.lines[1];
        Bounds bounds0, bounds1;
        SweepRegions(m_space, regions, frame, m_h, m_prepend, m_z, lines0, bounds0, nullptr);
        SweepRegions(m_space, regions, quarter, m_h, m_prepend, m_z, lines1, bounds1, nullptr);
        if (bounds0.Empty())
            return;
        double gx = 0.0, gy = 0.0;
        frame.FromLocalExact(-frame.m_originX, -frame.m_originY, gx, gy);
        // Island (i, j) covers x in [cx + i S, cx + (i + 1) S], y in [cy + j S, cy + (j + 1) S]
        // of the layer's frame; (i + j) even scans along x, odd along y.
        const double cx = gx + shift, cy = gy + shift;
        const double half = overlap / 2.0;
        const std::int64_t i0 = FloorIndex((bounds0.x0 - cx) / size) - 2;
        const std::int64_t i1 = FloorIndex((bounds0.x1 - cx) / size) + 2;
        const std::int64_t j0 = FloorIndex((bounds0.y0 - cy) / size) - 2;
        const std::int64_t j1 = FloorIndex((bounds0.y1 - cy) / size) + 2;
        CellIndex index(i0, i1, j0, j1);
        std::vector<GridCell> cells;
        CellPieces& pieces = m_space.pieces;
        pieces.Clear();
        // Lines of a frame fall into bands across them (rows of the layer's
        // frame, columns seen from the quarter frame) and are cut into runs
        // along them; every other run of a band is an island of the frame's
        // direction. A line belongs to the bands whose extent (with the
        // overlap) holds its coordinate, the lower end included.
        auto bucket = [&](const LineSet& lines, int frameNo, double bandOrigin, double runOrigin, std::int64_t r0,
                          std::int64_t r1) {
            // The run borders with the overlap, as the floats the pieces are cut at.
            std::vector<float> runLo, runHi;
            for (std::int64_t r = r0; r <= r1; ++r) {
                runLo.push_back(static_cast<float>(runOrigin + static_cast<double>(r) * size - half));
                runHi.push_back(static_cast<float>(runOrigin + static_cast<double>(r + 1) * size + half));
            }
            const double inv = 1.0 / size;
            for (std::size_t l = 0; l < lines.Count(); ++l) {
                const float c = lines.coord[l];
                const std::int64_t b0 = FloorIndex((c - bandOrigin) * inv);
                for (std::int64_t band = b0 - 1; band <= b0 + 1; ++band) {
                    const double lo = bandOrigin + static_cast<double>(band) * size - half;
                    const double hi = bandOrigin + static_cast<double>(band + 1) * size + half;
                    if (!(c >= lo && c < hi))
                        continue;
                    // Runs of this band that are islands of the frame's direction:
                    // every other one, starting from the first of that parity.
                    const std::int64_t i = frameNo == 0 ? 0 : -band - 1;
                    const std::int64_t j = frameNo == 0 ? band : 0;
                    const std::int64_t parity = ((i + j + r0) & 1) == frameNo ? 0 : 1;
                    for (std::uint32_t k = lines.first[l]; k < lines.first[l + 1]; ++k) {
                        const Piece& p = lines.pieces[k];
                        std::int64_t from = std::max(r0, FloorIndex((p.a - runOrigin) * inv) - 1);
                        const std::int64_t to = std::min(r1, FloorIndex((p.b - runOrigin) * inv) + 1);
                        if (((from - r0) & 1) != parity)
                            ++from;
                        for (std::int64_t run = from; run <= to; run += 2) {
                            const std::size_t at = static_cast<std::size_t>(run - r0);
                            const float a = std::max(p.a, runLo[at]);
                            const float e = std::min(p.b, runHi[at]);
                            if (!(e > a))
                                continue;
                            const std::int64_t ci = frameNo == 0 ? run : i;
                            const std::int64_t cj = frameNo == 0 ? j : run;
                            std::int32_t& slot = index.Slot(ci, cj);
                            if (slot < 0) {
                                slot = static_cast<std::int32_t>(cells.size());
                                cells.push_back({ci, cj, frameNo});
                            }
                            pieces.Add(static_cast<std::uint32_t>(slot), c, a, e);
                        }
                    }
                }
            }
        };
        bucket(lines0, 0, cy, cx, i0, i1);
        // The quarter frame maps (x, y) of the layer's frame to (y, -x): its
        // lines lie at -x, and island column i spans -x in [-cx - (i + 1) S, -cx - i S].
        bucket(lines1, 1, -cx, cy, j0, j1);
        pieces.Group(cells.size());

        // Row by row, each row the other way round from the row before.
        std::vector<std::size_t> order;
        for (std::size_t n = 0; n < cells.size(); ++n)
            if (pieces.Scans(n, m_h))
                order.push_back(n);
        std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return cells[x].j < cells[y].j || (cells[x].j == cells[y].j && cells[x].i < cells[y].i);
        });
        for (std::size_t b = 0, row = 0; b < order.size(); ++row) {
            std::size_t e = b;
            while (e < order.size() && cells[order[e]].j == cells[order[b]].j)
                ++e;
            if (row % 2 == 1)
                std::reverse(order.begin() + static_cast<std::ptrdiff_t>(b), order.begin() + static_cast<std::ptrdiff_t>(e));
            b = e;
        }
        Expect(order.size());
        for (std::size_t n : order) {
            const GridCell& g = cells[n];
            CStrategyLayer::Cell cell = Unbounded(CStrategyLayer::CellKind::Island, g.i);
            cell.m_j = g.j;
            cell.m_x0 = cx + static_cast<double>(g.i) * size - half;
            cell.m_x1 = cx + static_cast<double>(g.i + 1) * size + half;
            cell.m_y0 = cy + static_cast<double>(g.j) * size - half;
            cell.m_y1 = cy + static_cast<double>(g.j + 1) * size + half;
            EmitPieces(pieces.Begin(n), pieces.End(n), g.frame == 0 ? frame : quarter, cell);
        }
    }

private:
    // The number of cells about to come, for sizing the plane's path list.
    void Expect(std::size_t cells)
    {
        m_expected = std::max(m_expected, cells);
        if (m_plane)
            m_out.m_planes[*m_plane].m_paths.reserve(m_out.m_planes[*m_plane].m_paths.size() + cells);
    }

    static CStrategyLayer::Cell Unbounded(CStrategyLayer::CellKind kind, std::int64_t i)
    {
        CStrategyLayer::Cell cell;
        cell.m_kind = kind;
        cell.m_i = i;
        cell.m_x0 = cell.m_y0 = -INF;
        cell.m_x1 = cell.m_y1 = INF;
        return cell;
    }

    // A frame point into place: turned back, then kept within the slice's
    // contours' box (a vector ending on the boundary must not land a rounding
    // step outside it).
    C2DPoint Place(const CScanFrame& frame, const C2DPoint& p) const
    {
        C2DPoint w = frame.ToWorld(p);
        w.m_x = std::clamp(w.m_x, m_clamp.m_ptMin.m_x, m_clamp.m_ptMax.m_x);
        w.m_y = std::clamp(w.m_y, m_clamp.m_ptMin.m_y, m_clamp.m_ptMax.m_y);
        return w;
    }
    C2DLine ToWorld(const CScanFrame& frame, const C2DLine& v) const
    {
        C2DLine w;
        w.m_ptStart = Place(frame, v.m_ptStart);
        w.m_ptEnd = Place(frame, v.m_ptEnd);
        return w;
    }

    CStrategyLayer& m_out;
    SweepSpace& m_space;
    CPlanePath& m_ws;   // working path, reused from cell to cell
    std::vector<CScanLine>& m_spare;   // its lines not in use, with their buffers
    std::size_t m_slice;
    float m_z;
    C2DBox m_clamp;
    float m_h;
    int m_strategy;
    int m_connect;
    bool m_prepend;
    bool m_keepDetail;
    std::size_t m_expected = 1;
    std::optional<std::size_t> m_plane;
};

void AddContour(CStrategyLayer& out, const CRegionRing& ring, double ox, double oy, const C2DBox& clamp,
                std::size_t slice, int pass, double distance)
{
    if (ring.size() < 2)
        return;
    CStrategyLayer::Contour c;
    c.m_loop = std::make_unique<CSliceLoop>();
    c.m_slice = slice;
    c.m_pass = pass;
    c.m_distance = distance;
    std::vector<C2DPoint>& pts = c.m_loop->m_points;
    pts.reserve(ring.size());
    for (const CRegionPoint& p : ring) {
        C2DPoint w(static_cast<float>(ox + p.x), static_cast<float>(oy + p.y));
        w.m_x = std::clamp(w.m_x, clamp.m_ptMin.m_x, clamp.m_ptMax.m_x);
        w.m_y = std::clamp(w.m_y, clamp.m_ptMin.m_y, clamp.m_ptMax.m_y);
        if (!pts.empty() && pts.back() == w)
            continue;
        pts.push_back(w);
    }
    while (pts.size() > 1 && pts.front() == pts.back())
        pts.pop_back();
    if (pts.size() < 2)
        return;
    c.m_loop->m_nPointCount = static_cast<std::int32_t>(pts.size());
    c.m_loop->m_nType = LOOP_OUTER;
    c.m_loop->ComputeLoopBox();
    out.m_contours.push_back(std::move(c));
}

} // namespace

// Buffers the hatcher keeps from layer to layer.
struct CStrategyHatcher::Workspace {
    SweepSpace sweep;
    CPlanePath cellPath;
    std::vector<CScanLine> spareLines;
};

CStrategyHatcher::CStrategyHatcher(const CScanStrategy& strategy, float hatchSpace, int pathStrategy, int connect)
    : m_strategy(strategy), m_hatchSpace(hatchSpace), m_pathStrategy(pathStrategy), m_connect(connect),
      m_ws(std::make_unique<Workspace>())
{
}

CStrategyHatcher::~CStrategyHatcher() = default;
CStrategyHatcher::CStrategyHatcher(CStrategyHatcher&&) noexcept = default;
CStrategyHatcher& CStrategyHatcher::operator=(CStrategyHatcher&&) noexcept = default;

bool CStrategyHatcher::HatchLayer(const std::vector<CSlice*>& slices, std::uint32_t k, CStrategyLayer& out)
{
    out.Clear();
    out.m_contourOrder = m_strategy.m_contourOrder;
    out.m_connect = m_connect;
    bool ok = true;
    const double angle = m_strategy.LayerAngle(k);
    const bool prepend = k % 2 == 1;   // line order alternates from layer to layer, as in the classic export
    const int passes = std::clamp(m_strategy.m_contourPasses, 0, CScanStrategy::PASSES_MAX);
    const double hatchDistance = m_strategy.HatchDistance();

    for (std::size_t si = 0; si < slices.size(); ++si) {
        out.m_frames.emplace_back();
        const CSlice* slice = slices[si];
        if (!slice)
            continue;

        // The outer contours with their holes (each hole once), and their box.
        std::vector<Unit> units;
        C2DBox box;
        std::int64_t outerIndex = 0;
        for (const auto& loop : slice->m_loops) {
            if (!loop || loop->m_nType != LOOP_OUTER)
                continue;
            const std::int64_t index = outerIndex++;
            if (!RingUsable(loop.get()))
                continue;
            Unit unit;
            unit.outer = loop.get();
            unit.index = index;
            for (const CSliceLoop* hole : loop->m_related)
                if (RingUsable(hole) && std::find(unit.holes.begin(), unit.holes.end(), hole) == unit.holes.end())
                    unit.holes.push_back(hole);
            for (const C2DPoint& p : unit.outer->m_points)
                FoldBox(box, p);
            for (const CSliceLoop* hole : unit.holes)
                for (const C2DPoint& p : hole->m_points)
                    FoldBox(box, p);
            units.push_back(std::move(unit));
        }
        if (units.empty())
            continue;
        const double ox = std::round((static_cast<double>(box.m_ptMin.m_x) + box.m_ptMax.m_x) / 2.0);
        const double oy = std::round((static_cast<double>(box.m_ptMin.m_y) + box.m_ptMax.m_y) / 2.0);
        const CScanFrame frame(angle, ox, oy);
        out.m_frames.back() = frame;

        // Offsets come from the union of the outer contours' material. A
        // contour scan on the boundary itself is the contours as they are
        // when there is only one outer contour; otherwise it is the outline of
        // the union too, so that touching outer contours get no scan along
        // their seam.
        const bool single = units.size() == 1;
        std::vector<double> distances;
        for (int i = 0; i < passes; ++i) {
            const double d = m_strategy.PassDistance(i);
            if ((d > 0.0 || !single) && std::find(distances.begin(), distances.end(), d) == distances.end())
                distances.push_back(d);
        }
        if (hatchDistance > 0.0 && std::find(distances.begin(), distances.end(), hatchDistance) == distances.end())
            distances.push_back(hatchDistance);
        std::vector<std::vector<CRegion>> offsets;
        if (!distances.empty()) {
            std::vector<CRegion> materials(units.size());
            for (std::size_t u = 0; u < units.size(); ++u) {
                materials[u].m_outer = LocalRing(*units[u].outer, ox, oy);
                for (const CSliceLoop* hole : units[u].holes)
                    materials[u].m_holes.push_back(LocalRing(*hole, ox, oy));
            }
            if (!CRegionOffset::Shrink(materials, distances, offsets)) {
                ok = false;
                continue;
            }
        }
        auto offsetAt = [&](double d) -> std::vector<CRegion>& {
            return offsets[static_cast<std::size_t>(std::find(distances.begin(), distances.end(), d) -
                                                    distances.begin())];
        };
        for (int i = 0; i < passes; ++i) {
            const double d = m_strategy.PassDistance(i);
            if (d > 0.0 || !single) {
                for (const CRegion& r : offsetAt(d)) {
                    AddContour(out, r.m_outer, ox, oy, box, si, i, d);
                    for (const CRegionRing& hole : r.m_holes)
                        AddContour(out, hole, ox, oy, box, si, i, d);
                }
            } else {
                AddContour(out, LocalRing(*units[0].outer, ox, oy), ox, oy, box, si, i, d);
                for (const CSliceLoop* hole : units[0].holes)
                    AddContour(out, LocalRing(*hole, ox, oy), ox, oy, box, si, i, d);
            }
        }
        // The hatch regions: each outer contour's material as it is, or each
        // polygon of the shrunk union.
        struct Group {
            std::vector<Polygon> polygons;
            std::int64_t index = 0;
        };
        std::vector<Group> groups;
        if (hatchDistance > 0.0) {
            const std::vector<CRegion>& shrunk = offsetAt(hatchDistance);
            for (std::size_t r = 0; r < shrunk.size(); ++r)
                groups.push_back({{Polygon{&shrunk[r], nullptr}}, static_cast<std::int64_t>(r)});
        } else {
            for (const Unit& u : units)
                groups.push_back({{Polygon{nullptr, &u}}, u.index});
        }
        if (m_bKeepDetail)
            for (const Group& g : groups)
                for (const Polygon& poly : g.polygons) {
                    CRegion copy;
                    if (poly.region) {
                        copy = *poly.region;
                    } else {
                        copy.m_outer = LocalRing(*poly.unit->outer, ox, oy);
                        for (const CSliceLoop* hole : poly.unit->holes)
                            copy.m_holes.push_back(LocalRing(*hole, ox, oy));
                    }
                    out.m_regions.push_back({si, g.index, std::move(copy)});
                }

        // The hatches: per region, or across the layer in stripes or islands.
        CSliceHatch hatch(out, m_ws->sweep, m_ws->cellPath, m_ws->spareLines, si, slice->m_fHeight, box, m_hatchSpace, m_pathStrategy,
                          m_connect, prepend, m_bKeepDetail);
        if (m_strategy.m_stripeWidth > 0.0f || m_strategy.m_islandSize > 0.0f) {
            std::vector<Polygon> all;
            for (const Group& g : groups)
                all.insert(all.end(), g.polygons.begin(), g.polygons.end());
            if (m_strategy.m_islandSize > 0.0f)
                hatch.Islands(all, frame, m_strategy.m_islandSize, m_strategy.m_islandOverlap,
                              m_strategy.IslandShift(k));
            else
                hatch.Stripes(all, frame, m_strategy.m_stripeWidth, m_strategy.m_stripeOverlap);
        } else {
            for (const Group& g : groups)
                hatch.Regions(g.polygons, frame, g.index);
        }
    }

    for (const CStrategyLayer::Contour& c : out.m_contours)
        for (const C2DPoint& p : c.m_loop->m_points)
            FoldBox(out.m_box, p);
    return ok;
}
