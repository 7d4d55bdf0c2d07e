#include "scan/PlanePath.h"

#include "geometry/Tolerance.h"
#include "io/ByteStream.h"
#include "platform/DrawSurface.h"
#include "scan/NearestOrder.h"
#include "scan/PathNode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

constexpr std::uint16_t TAG_HATCH = 301;
constexpr Colour START_MARK_COLOUR = 0x0000FFFF;   // yellow
constexpr Colour JUMP_COLOUR = 0x000000FF;         // red

// The axis two vectors lie along is decided on p: along y when its two x are
// nearly equal, else along x.
bool AlongY(const C2DLine& p) { return IsNearlyEqual(p.m_ptStart.m_x, p.m_ptEnd.m_x); }

// Two vectors on neighbouring lines overlap when their lengths together
// exceed the span they cover; sharing only an end point is not enough.
bool Overlaps(const C2DLine& p, const C2DLine& q)
{
    const bool y = AlongY(p);
    const float p0 = y ? p.m_ptStart.m_y : p.m_ptStart.m_x;
    const float p1 = y ? p.m_ptEnd.m_y : p.m_ptEnd.m_x;
    const float q0 = y ? q.m_ptStart.m_y : q.m_ptStart.m_x;
    const float q1 = y ? q.m_ptEnd.m_y : q.m_ptEnd.m_x;
    const float a = AbsF(p0 - p1);
    const float b = AbsF(q0 - q1);
    const float lo = std::min(std::min(p0, p1), std::min(q0, q1));
    const float hi = std::max(std::max(p0, p1), std::max(q0, q1));
    const float span = hi - lo;
    const float sum = a + b;
    return sum > span;
}

// The four coordinates in ascending order (a fixed network, safe for NaN).
void Sort4(float s[4])
{
    auto order = [&](int i, int j) {
        if (s[j] < s[i])
            std::swap(s[i], s[j]);
    };
    order(0, 1);
    order(2, 3);
    order(0, 2);
    order(1, 3);
    order(1, 2);
}

// A junction over the overlap of pv (the parent's last vector) and qv (the
// current column's first vector). A lead-in lies on pv's line and runs against
// qv; a lead-out lies on qv's line and runs against pv.
C2DLine Junction(const C2DLine& pv, const C2DLine& qv, bool leadIn)
{
    const bool y = AlongY(pv);
    float s[4];
    if (y) {
        s[0] = pv.m_ptStart.m_y, s[1] = pv.m_ptEnd.m_y, s[2] = qv.m_ptStart.m_y, s[3] = qv.m_ptEnd.m_y;
    } else {
        s[0] = pv.m_ptStart.m_x, s[1] = pv.m_ptEnd.m_x, s[2] = qv.m_ptStart.m_x, s[3] = qv.m_ptEnd.m_x;
    }
    Sort4(s);
    const C2DLine& fixed = leadIn ? pv : qv;   // the line the junction lies on
    const C2DLine& other = leadIn ? qv : pv;   // the vector it runs against
    C2DLine j;
    if (!y) {
        const bool rising = other.m_ptStart.m_x < other.m_ptEnd.m_x;
        j.SetLine(rising ? s[2] : s[1], fixed.m_ptStart.m_y, rising ? s[1] : s[2], fixed.m_ptEnd.m_y);
    } else {
        const bool rising = other.m_ptStart.m_y < other.m_ptEnd.m_y;
        j.SetLine(fixed.m_ptStart.m_x, rising ? s[2] : s[1], fixed.m_ptEnd.m_x, rising ? s[1] : s[2]);
    }
    return j;
}

// Grid column of a coordinate across the lines: trunc(v / h + 0.5) in double,
// kept to 16 bits.
std::uint16_t GridColumn(float v, float h)
{
    const double q = static_cast<double>(v) / static_cast<double>(h) + 0.5;
    if (!(q > -9.0e18 && q < 9.0e18))
        return 0;
    return static_cast<std::uint16_t>(static_cast<long long>(q) & 0xFFFF);
}

// The step from e (end of one vector) to s (start of the next) is connected
// when both lie in the same grid column and the lines are exactly one hatch
// space apart.
bool Connected(const C2DPoint& e, const C2DPoint& s, int orientation, float h)
{
    const bool x = orientation != 1;
    const std::uint16_t ge = GridColumn(x ? e.m_x : e.m_y, h);
    const std::uint16_t gs = GridColumn(x ? s.m_x : s.m_y, h);
    const int d = std::abs(static_cast<int>(ge) - static_cast<int>(gs)) & 0xFFFF;
    const float across = AbsF(x ? e.m_y - s.m_y : e.m_x - s.m_x);
    const float off = AbsF(across - h);
    return d == 0 && off <= GEOM_TOLERANCE;
}

void WritePoint(CByteStream& file, const C2DPoint& p, float unit, int mode)
{
    if (unit < GEOM_TOLERANCE)
        return;
    file.WriteU16(EncodeWordX(p.m_x, unit, mode));
    file.WriteU16(EncodeWordY(p.m_y, unit, mode));
}

// A hatch record whose point count is filled in once its points are written.
class CHatchRecord {
public:
    explicit CHatchRecord(CByteStream& file) : m_file(file)
    {
        m_file.WriteU16(TAG_HATCH);
        m_countPos = m_file.Tell();
        m_file.WriteU32(0);
    }
    void Add(const C2DLine& v, float unit)
    {
        WritePoint(m_file, v.m_ptStart, unit, 1);
        WritePoint(m_file, v.m_ptEnd, unit, 1);
        m_points += 2;
    }
    void Close()
    {
        const std::int64_t end = m_file.Tell();
        m_file.Seek(m_countPos);
        m_file.WriteU32(m_points);
        m_file.Seek(end);
    }

private:
    CByteStream& m_file;
    std::int64_t m_countPos = 0;
    std::uint32_t m_points = 0;
};

// Writes a path as chains: joinedAt(k) says whether vector k continues the
// chain of vector k - 1. Tagged: one hatch record per chain; fixed layout:
// a connection vector before each chained vector. Returns the vectors
// written, connection vectors included.
template <class JoinedAt>
int WriteChains(const std::vector<C2DLine>& path, CByteStream& file, float hatchSpace, int tagged, JoinedAt joinedAt)
{
    if (path.empty())
        return 0;
    int written = 0;
    if (tagged == 1) {
        std::optional<CHatchRecord> record;
        record.emplace(file);
        record->Add(path.front(), hatchSpace);
        ++written;
        for (std::size_t k = 1; k < path.size(); ++k) {
            const C2DLine& v = path[k];
            if (!joinedAt(k)) {
                record->Close();
                record.emplace(file);
            }
            record->Add(v, hatchSpace);
            ++written;
        }
        record->Close();
        return written;
    }
    path.front().WriteWords(file, hatchSpace, 0);
    ++written;
    for (std::size_t k = 1; k < path.size(); ++k) {
        const C2DLine& v = path[k];
        if (joinedAt(k)) {
            const C2DPoint& e = path[k - 1].m_ptEnd;
            const C2DLine step(e.m_x, e.m_y, v.m_ptStart.m_x, v.m_ptStart.m_y);
            step.WriteWords(file, hatchSpace, 0);
            ++written;
        }
        v.WriteWords(file, hatchSpace, 0);
        ++written;
    }
    return written;
}

// The columns of one planning and the lists their ranges point into are
// kept from one planning to the next on the thread (a layer plans many
// paths), unless the path had more columns than this.
constexpr std::size_t KEEP_PLANNER_COLUMNS = std::size_t{1} << 17;

struct PlannerSpace {
    std::vector<CPathNode> nodes;
    std::vector<std::uint32_t> vectors;     // the columns' vectors, column after column
    std::vector<std::uint32_t> order;       // column numbers band after band (strategy 4 reorders a band)
    std::vector<std::uint32_t> bandFirst;   // band b: order[bandFirst[b] .. bandFirst[b + 1])
    std::vector<std::uint32_t> bandLines;   // lines of each band
    std::vector<std::uint32_t> children;
    std::vector<std::uint32_t> parents;
    std::vector<std::uint32_t> sequence;
    std::vector<std::uint32_t> stack;
    std::vector<C2DLine> leadIn;
    std::vector<std::uint32_t> leadOutOwner;   // the column each lead-out follows, in the order made
    std::vector<C2DLine> leadOutMade;
    std::vector<std::uint32_t> leadOutFirst;   // lead-outs grouped by column, each group in the order made
    std::vector<C2DLine> leadOut;
    struct Span {
        float lo, hi;
    };
    std::vector<Span> pa, pb;
};

// Links every column of band a to the columns of band b whose first vector
// overlaps its last vector, children and parents in rank order. The vectors
// of one line are disjoint and in increasing position, so only a window of
// b's columns can overlap each column of a; the window is widened well beyond
// the rounding of the overlap test, which decides every pair in it. Bands
// that do not look like that are compared pair by pair. The children of each
// column of a are appended to the child list as one range; the parents are
// only counted (in m_parentsEnd) and filled in once every band is linked.
void LinkBands(PlannerSpace& sp, const std::uint32_t* a, std::size_t na, const std::uint32_t* b, std::size_t nb,
               const std::vector<C2DLine>& pool)
{
    if (na == 0 || nb == 0)
        return;
    std::vector<CPathNode>& nodes = sp.nodes;
    auto lastOf = [&](std::uint32_t c) -> const C2DLine& {
        const CPathNode& n = nodes[c];
        return pool[sp.vectors[n.m_vectorsFirst + n.m_vectorsCount - 1]];
    };
    auto firstOf = [&](std::uint32_t c) -> const C2DLine& { return pool[sp.vectors[nodes[c].m_vectorsFirst]]; };
    auto link = [&](std::uint32_t child) {
        sp.children.push_back(child);
        ++nodes[child].m_parentsEnd;
    };
    auto open = [&](std::uint32_t p) { nodes[p].m_childrenFirst = static_cast<std::uint32_t>(sp.children.size()); };
    auto close = [&](std::uint32_t p) { nodes[p].m_childrenEnd = static_cast<std::uint32_t>(sp.children.size()); };
    auto pairwise = [&] {
        for (std::size_t i = 0; i < na; ++i) {
            open(a[i]);
            for (std::size_t j = 0; j < nb; ++j)
                if (Overlaps(lastOf(a[i]), firstOf(b[j])))
                    link(b[j]);
            close(a[i]);
        }
    };
    if (na * nb <= 64) {
        pairwise();
        return;
    }
    const bool alongY = AlongY(lastOf(a[0]));
    using Span = PlannerSpace::Span;
    auto span = [&](const C2DLine& v) {
        const float s = alongY ? v.m_ptStart.m_y : v.m_ptStart.m_x;
        const float e = alongY ? v.m_ptEnd.m_y : v.m_ptEnd.m_x;
        return Span{std::min(s, e), std::max(s, e)};
    };
    std::vector<Span>& pa = sp.pa;
    std::vector<Span>& pb = sp.pb;
    pa.clear();
    pb.clear();
    double magnitude = 0.0;
    bool regular = true;
    auto add = [&](std::vector<Span>& out, const C2DLine& v) {
        const Span s = span(v);
        regular = regular && std::isfinite(s.lo) && std::isfinite(s.hi) && (out.empty() || out.back().hi <= s.lo);
        magnitude = std::max({magnitude, std::fabs(static_cast<double>(s.lo)), std::fabs(static_cast<double>(s.hi))});
        out.push_back(s);
    };
    for (std::size_t i = 0; i < na; ++i) {
        regular = regular && AlongY(lastOf(a[i])) == alongY;
        add(pa, lastOf(a[i]));
    }
    for (std::size_t j = 0; j < nb; ++j)
        add(pb, firstOf(b[j]));
    if (!regular) {
        pairwise();
        return;
    }
    const double margin = magnitude * 1.0e-5 + 1.0e-6;
    std::size_t from = 0;
    for (std::size_t i = 0; i < na; ++i) {
        const double lo = static_cast<double>(pa[i].lo) - margin;
        const double hi = static_cast<double>(pa[i].hi) + margin;
        while (from < nb && static_cast<double>(pb[from].hi) < lo)
            ++from;
        open(a[i]);
        for (std::size_t j = from; j < nb && static_cast<double>(pb[j].lo) <= hi; ++j)
            if (Overlaps(lastOf(a[i]), firstOf(b[j])))
                link(b[j]);
        close(a[i]);
    }
}
void DrawVectors(const std::vector<C2DLine>& list, int pause, IDrawSurface& surface, int w, int h, Colour colour,
                 int jump, float zoom, float ox, float oy)
{
    if (list.empty())
        return;
    const CPixel mark = ToScreen(list.front().m_ptStart, w, h, zoom, ox, oy);
    surface.SelectPen(PenStyle::Solid, 1, START_MARK_COLOUR);
    surface.MoveTo(mark.x, mark.y + 5);
    surface.LineTo(mark.x, mark.y - 5);
    surface.MoveTo(mark.x - 5, mark.y);
    surface.LineTo(mark.x + 5, mark.y);
    surface.RestorePen();
    if (pause == 1 || jump == 1) {
        list.front().DrawLine(surface, pause, w, h, colour, zoom, ox, oy);
        for (std::size_t k = 1; k < list.size(); ++k) {
            if (jump == 1) {
                const C2DLine track(list[k - 1].m_ptEnd.m_x, list[k - 1].m_ptEnd.m_y, list[k].m_ptStart.m_x,
                                    list[k].m_ptStart.m_y);
                track.DrawLine(surface, pause, w, h, JUMP_COLOUR, zoom, ox, oy);
            }
            list[k].DrawLine(surface, pause, w, h, colour, zoom, ox, oy);
        }
        return;
    }
    // Every line in the same pen and no pause: one pen for the whole list.
    surface.SelectPen(PenStyle::Solid, 1, colour);
    for (const C2DLine& v : list) {
        const CPixel a = ToScreen(v.m_ptStart, w, h, zoom, ox, oy);
        const CPixel b = ToScreen(v.m_ptEnd, w, h, zoom, ox, oy);
        surface.MoveTo(a.x, a.y);
        surface.LineTo(b.x, b.y);
    }
    surface.RestorePen();
}

} // namespace

bool IsConnectedStep(const C2DPoint& end, const C2DPoint& start, int orientation, float hatchSpace)
{
    return Connected(end, start, orientation, hatchSpace);
}

void CPlanePath::BuildVectors(float hatchSpace, int orientation)
{
    std::size_t pairs = 0;
    for (const CScanLine& line : m_lines)
        pairs += line.m_scanPoints.size() / 2;
    m_vectors.reserve(m_vectors.size() + pairs);
    for (CScanLine& line : m_lines) {
        line.m_vectors.reserve(line.m_scanPoints.size() / 2);
        const bool ascending = line.m_direction == LINE_ASCENDING;
        const float c = line.m_coord;
        for (std::size_t k = 0; k + 1 < line.m_scanPoints.size(); k += 2) {
            const float p = line.m_scanPoints[k].m_value;
            const float q = line.m_scanPoints[k + 1].m_value;
            const float length = ascending ? q - p : p - q;
            if (!(length > hatchSpace))
                continue;
            if (orientation == 1)
                m_vectors.emplace_back(c, p, c, q);
            else
                m_vectors.emplace_back(p, c, q, c);
            line.m_vectors.push_back(static_cast<std::uint32_t>(m_vectors.size() - 1));
        }
    }
}

void CPlanePath::Order(int strategy)
{
    if (strategy == PATH_NEAREST) {
        OrderNearest(m_vectors, m_scanPath);
        // The lines referred to the pool, which is now empty: a later run of
        // another strategy must not find them again.
        for (CScanLine& line : m_lines)
            line.m_vectors.clear();
        return;
    }
    if (strategy < PATH_EXTENT || strategy > PATH_DEPTH_EXTENT || m_lines.empty())
        return;

    thread_local PlannerSpace sp;
    // Bands of consecutive lines with equal vector counts; a band of k vectors
    // per line has k columns, ranked by increasing position. Only vectors
    // still in the pool take part.
    for (CScanLine& line : m_lines)
        std::erase_if(line.m_vectors, [&](std::uint32_t v) { return v >= m_vectors.size(); });
    sp.bandFirst.clear();
    sp.bandLines.clear();
    std::size_t total = 0;
    {
        bool first = true;
        std::size_t k = 0;
        for (const CScanLine& line : m_lines) {
            const std::size_t n = line.m_vectors.size();
            if (first || n != k) {
                sp.bandFirst.push_back(static_cast<std::uint32_t>(total));
                sp.bandLines.push_back(0);
                total += n;
            }
            ++sp.bandLines.back();
            first = false;
            k = n;
        }
        sp.bandFirst.push_back(static_cast<std::uint32_t>(total));
    }
    const std::size_t bandCount = sp.bandLines.size();
    std::vector<CPathNode>& nodes = sp.nodes;
    nodes.assign(total, CPathNode{});
    // A column's vectors lie together: column j of a band of L lines holds
    // L of them, one per line.
    {
        std::uint32_t at = 0;
        for (std::size_t b = 0; b < bandCount; ++b)
            for (std::uint32_t c = sp.bandFirst[b]; c < sp.bandFirst[b + 1]; ++c) {
                nodes[c].m_vectorsFirst = at;
                nodes[c].m_vectorsCount = sp.bandLines[b];
                at += sp.bandLines[b];
            }
        sp.vectors.resize(at);
        std::size_t b = 0;
        std::uint32_t row = 0;
        bool first = true;
        std::size_t k = 0;
        for (CScanLine& line : m_lines) {
            const std::size_t n = line.m_vectors.size();
            if (!first && n != k) {
                ++b;
                row = 0;
            }
            first = false;
            k = n;
            const bool ascending = line.m_direction == LINE_ASCENDING;
            const std::uint32_t base = sp.bandFirst[b];
            for (std::size_t j = 0; j < n; ++j)
                sp.vectors[nodes[base + j].m_vectorsFirst + row] = ascending ? line.m_vectors[j] : line.m_vectors[n - 1 - j];
            ++row;
            line.m_vectors.clear();
        }
    }
    sp.order.resize(total);
    for (std::size_t c = 0; c < total; ++c)
        sp.order[c] = static_cast<std::uint32_t>(c);
    auto lastOf = [&](std::uint32_t c) -> const C2DLine& {
        const CPathNode& n = nodes[c];
        return m_vectors[sp.vectors[n.m_vectorsFirst + n.m_vectorsCount - 1]];
    };
    auto firstOf = [&](std::uint32_t c) -> const C2DLine& { return m_vectors[sp.vectors[nodes[c].m_vectorsFirst]]; };
    sp.children.clear();
    for (std::size_t b = 0; b + 1 < bandCount; ++b)
        LinkBands(sp, sp.order.data() + sp.bandFirst[b], sp.bandFirst[b + 1] - sp.bandFirst[b],
                  sp.order.data() + sp.bandFirst[b + 1], sp.bandFirst[b + 2] - sp.bandFirst[b + 1], m_vectors);
    // Parents: each column's range of the parent list, filled parent by
    // parent in column order, which is the order they were linked in.
    {
        std::uint32_t at = 0;
        for (CPathNode& n : nodes) {
            const std::uint32_t count = n.m_parentsEnd;
            n.m_parentsFirst = n.m_parentsEnd = at;
            at += count;
        }
        sp.parents.resize(at);
        for (std::size_t p = 0; p < total; ++p)
            for (std::uint32_t i = nodes[p].m_childrenFirst; i < nodes[p].m_childrenEnd; ++i)
                sp.parents[nodes[sp.children[i]].m_parentsEnd++] = static_cast<std::uint32_t>(p);
    }

    // Children are consumed from the front: a cursor per column marks the
    // first one left.
    auto left = [&](std::uint32_t c) { return nodes[c].m_childrenEnd - nodes[c].m_childrenFirst - nodes[c].m_cursor; };
    auto takeChild = [&](std::uint32_t c) {
        CPathNode& n = nodes[c];
        return sp.children[n.m_childrenFirst + n.m_cursor++];
    };
    std::vector<std::uint32_t>& sequence = sp.sequence;
    sequence.clear();
    sequence.reserve(total);
    auto place = [&](std::uint32_t c) {
        nodes[c].m_visited = 1;
        sequence.push_back(c);
    };
    // Dead ends (no children left) first, each group in its order.
    auto deadEndsFirst = [&](std::uint32_t* begin, std::uint32_t* end) {
        std::stable_partition(begin, end, [&](std::uint32_t c) { return left(c) == 0; });
    };
    auto bandBegin = [&](std::size_t b) { return sp.order.data() + sp.bandFirst[b]; };
    auto bandEnd = [&](std::size_t b) { return sp.order.data() + sp.bandFirst[b + 1]; };

    if (strategy == PATH_EXTENT) {
        for (std::size_t c = 0; c < total; ++c)
            place(static_cast<std::uint32_t>(c));
    } else if (strategy == PATH_DEPTH) {
        std::vector<std::uint32_t>& stack = sp.stack;
        stack.clear();
        for (std::size_t b = 0; b < bandCount; ++b) {
            if (sequence.size() >= total)
                break;
            for (const std::uint32_t* it = bandBegin(b); it != bandEnd(b); ++it) {
                const std::uint32_t c = *it;
                if (nodes[c].m_visited)
                    continue;
                place(c);
                stack.push_back(c);
                while (!stack.empty()) {
                    const std::uint32_t top = stack.back();
                    if (left(top) == 0) {
                        stack.pop_back();
                        continue;
                    }
                    const std::uint32_t child = takeChild(top);
                    if (!nodes[child].m_visited) {
                        place(child);
                        stack.push_back(child);
                    }
                }
            }
        }
    } else {
        for (std::size_t b = 0; b < bandCount; ++b) {
            if (sequence.size() >= total)
                break;
            std::uint32_t* begin = bandBegin(b);
            std::uint32_t* end = bandEnd(b);
            if (begin == end)
                continue;
            deadEndsFirst(begin, end);
            for (std::uint32_t* it = begin; it + 1 < end; ++it)
                if (!nodes[*it].m_visited)
                    place(*it);
            std::uint32_t c = *(end - 1);
            while (!nodes[c].m_visited) {
                place(c);
                if (left(c) == 0)
                    break;
                std::uint32_t* from = sp.children.data() + nodes[c].m_childrenFirst + nodes[c].m_cursor;
                deadEndsFirst(from, sp.children.data() + nodes[c].m_childrenEnd);
                while (left(c) > 1) {
                    const std::uint32_t side = takeChild(c);
                    if (!nodes[side].m_visited)
                        place(side);
                }
                c = takeChild(c);
            }
        }
    }

    // Junctions: a parent other than the column just before is joined by a
    // lead-in when it was scanned earlier, else by a lead-out after it. The
    // lead-ins of a column come nearest parent first: the last made first.
    sp.leadIn.clear();
    sp.leadOutOwner.clear();
    sp.leadOutMade.clear();
    for (std::size_t k = 1; k < sequence.size(); ++k) {
        const std::uint32_t prev = sequence[k - 1];
        const std::uint32_t cur = sequence[k];
        nodes[prev].m_passed = 1;
        CPathNode& node = nodes[cur];
        node.m_leadInFirst = static_cast<std::uint32_t>(sp.leadIn.size());
        for (std::uint32_t i = node.m_parentsFirst; i < node.m_parentsEnd; ++i) {
            const std::uint32_t parent = sp.parents[i];
            if (parent == prev)
                continue;
            if (nodes[parent].m_passed) {
                sp.leadIn.push_back(Junction(lastOf(parent), firstOf(cur), true));
            } else {
                sp.leadOutOwner.push_back(parent);
                sp.leadOutMade.push_back(Junction(lastOf(parent), firstOf(cur), false));
            }
        }
        std::reverse(sp.leadIn.begin() + node.m_leadInFirst, sp.leadIn.end());
        node.m_leadInEnd = static_cast<std::uint32_t>(sp.leadIn.size());
    }
    sp.leadOutFirst.assign(total + 1, 0);
    for (std::uint32_t owner : sp.leadOutOwner)
        ++sp.leadOutFirst[owner + 1];
    for (std::size_t c = 0; c < total; ++c)
        sp.leadOutFirst[c + 1] += sp.leadOutFirst[c];
    sp.leadOut.resize(sp.leadOutMade.size());
    for (std::size_t i = 0; i < sp.leadOutMade.size(); ++i)
        sp.leadOut[sp.leadOutFirst[sp.leadOutOwner[i]]++] = sp.leadOutMade[i];
    // Each group's start moved to its end, the one of the column after: step back.
    for (std::size_t c = total; c > 0; --c)
        sp.leadOutFirst[c] = sp.leadOutFirst[c - 1];
    sp.leadOutFirst[0] = 0;

    m_scanPath.reserve(m_scanPath.size() + sp.leadIn.size() + sp.leadOut.size() + sp.vectors.size());
    for (std::uint32_t c : sequence) {
        const CPathNode& n = nodes[c];
        m_scanPath.insert(m_scanPath.end(), sp.leadIn.begin() + n.m_leadInFirst, sp.leadIn.begin() + n.m_leadInEnd);
        for (std::uint32_t i = n.m_vectorsFirst; i < n.m_vectorsFirst + n.m_vectorsCount; ++i)
            m_scanPath.push_back(m_vectors[sp.vectors[i]]);
        m_scanPath.insert(m_scanPath.end(), sp.leadOut.begin() + sp.leadOutFirst[c], sp.leadOut.begin() + sp.leadOutFirst[c + 1]);
    }
    // The lists of a very large path are given back rather than kept.
    if (total > KEEP_PLANNER_COLUMNS)
        sp = PlannerSpace{};
}

int CPlanePath::WriteSeparate(CByteStream& file, float hatchSpace, int tagged) const
{
    int written = 0;
    for (const C2DLine& v : m_scanPath) {
        if (tagged == 1) {
            CHatchRecord record(file);
            record.Add(v, hatchSpace);
            record.Close();
        } else {
            v.WriteWords(file, hatchSpace, 0);
        }
        ++written;
    }
    return written;
}

int CPlanePath::WriteConnected(CByteStream& file, int orientation, float hatchSpace, int tagged) const
{
    if (m_scanPath.empty())
        return 0;
    int written = 0;
    if (tagged == 1) {
        std::optional<CHatchRecord> record;
        record.emplace(file);
        record->Add(m_scanPath.front(), hatchSpace);
        ++written;
        C2DPoint e = m_scanPath.front().m_ptEnd;
        for (std::size_t k = 1; k < m_scanPath.size(); ++k) {
            const C2DLine& v = m_scanPath[k];
            if (!Connected(e, v.m_ptStart, orientation, hatchSpace)) {
                record->Close();
                record.emplace(file);
            }
            record->Add(v, hatchSpace);
            ++written;
            e = v.m_ptEnd;
        }
        record->Close();
        return written;
    }
    m_scanPath.front().WriteWords(file, hatchSpace, 0);
    ++written;
    C2DPoint e = m_scanPath.front().m_ptEnd;
    for (std::size_t k = 1; k < m_scanPath.size(); ++k) {
        const C2DLine& v = m_scanPath[k];
        if (Connected(e, v.m_ptStart, orientation, hatchSpace)) {
            const C2DLine step(e.m_x, e.m_y, v.m_ptStart.m_x, v.m_ptStart.m_y);
            step.WriteWords(file, hatchSpace, 0);
            ++written;
        }
        v.WriteWords(file, hatchSpace, 0);
        ++written;
        e = v.m_ptEnd;
    }
    return written;
}

int CPlanePath::WriteJoined(CByteStream& file, const std::vector<std::uint8_t>& joined, float hatchSpace,
                            int tagged) const
{
    return WriteChains(m_scanPath, file, hatchSpace, tagged,
                       [&](std::size_t k) { return k < joined.size() && joined[k] != 0; });
}

void CPlanePath::DrawPaths(int pause, IDrawSurface& surface, int w, int h, std::uint32_t colour, int jump, float zoom,
                           float ox, float oy) const
{
    DrawVectors(m_scanPath.empty() ? m_vectors : m_scanPath, pause, surface, w, h, colour, jump, zoom, ox, oy);
}
