/*
 * Reads and writes the layer commands of a CLI file through a CCliCommandReader and a CByteStream.
 * ReadCliLayer takes a layer start's height, and ReadCliLayerRecords then gathers polyline and
 * hatch records into a CSlice, multiplying each coordinate by the file units, until a code that is
 * no record comes up. The slice then builds its topology. The writers append at the stream's end,
 * divide by the units, and pick the 16-bit short form or the float long form. CopyNextCliLayer
 * copies one layer's records in their stored form without scaling. The reader's PushBack hands a
 * following layer start back, so the next layer read begins with it.
 */
#include "cli/CliLayerIo.h"

#include "geometry/Tolerance.h"
#include "io/ByteStream.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {
// Units at or below the tolerance (zero or negative) become 1, so the writers never divide by zero
// or flip signs.
float UsableUnits(float units) { return units > GEOM_TOLERANCE ? units : 1.0f; }
} // namespace

// Truncates toward zero and keeps the low 16 bits, so negatives and large values wrap. For
// example, 500.9 gives 500, -1.7 gives -1 and then 0xFFFF, and 70000 gives 4464. NaN and
// magnitudes of 9e15 or more give 0, which keeps the int64 conversion in range.
std::uint16_t ToCliWord(float fileUnits)
{
    const double t = std::trunc(static_cast<double>(fileUnits));
    // This comparison is false only for NaN.
    if (!(t == t))
        return 0;
    if (t >= 9.0e15 || t <= -9.0e15)
        return 0;
    const auto wide = static_cast<std::int64_t>(t);
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(wide) & 0xFFFFu);
}

bool ReadCliPolyline(CSlice& layer, CCliCommandReader& reader, int code, float units)
{
    CCliRecordHead head;
    if (!reader.ReadRecordHead(code, head))
        return false;
    auto loop = std::make_unique<CSliceLoop>();
    // Only the low 16 bits of the record's direction are kept as the loop type.
    loop->m_nType = static_cast<std::uint16_t>(head.dir & 0xFFFFu);
    loop->m_nId = head.id;
    // The count was checked against the bytes left, so reserving is bounded by the file.
    if (!reader.IsText())
        loop->m_points.reserve(static_cast<std::size_t>(head.count));
    // The scaled values are tested, since a finite coordinate times the units can still overflow
    // to infinity. Points are appended regardless, and the whole record is dropped afterwards if
    // any is not finite.
    bool finite = true;
    const bool ok = reader.ReadPoints(code, head.count, [&](float x, float y) {
        const float mx = x * units;
        const float my = y * units;
        finite = finite && std::isfinite(mx) && std::isfinite(my);
        loop->m_points.emplace_back(mx, my);
    });
    // The record is ended even when reading failed, so the reader finishes the record before the
    // next code is read.
    reader.EndRecord();
    if (!ok || !finite)
        return false;
    loop->m_nPointCount = static_cast<std::int32_t>(loop->m_points.size());
    layer.m_loops.push_back(std::move(loop));
    return true;
}

bool ReadCliHatches(CSlice& layer, CCliCommandReader& reader, int code, float units)
{
    CCliRecordHead head;
    if (!reader.ReadRecordHead(code, head))
        return false;
    CHatch hatch;
    hatch.m_nId = head.id;
    hatch.m_nCount = static_cast<std::uint32_t>(head.count);
    if (!reader.IsText())
        hatch.m_vectors.reserve(static_cast<std::size_t>(head.count));
    bool finite = true;
    // Points alternate between starting a vector and ending it. A last point left without a
    // partner adds no vector.
    bool start = true;
    float sx = 0, sy = 0;
    const bool ok = reader.ReadPoints(code, head.count, [&](float x, float y) {
        const float mx = x * units;
        const float my = y * units;
        finite = finite && std::isfinite(mx) && std::isfinite(my);
        if (start) {
            sx = mx;
            sy = my;
        } else {
            hatch.m_vectors.emplace_back(sx, sy, mx, my);
        }
        start = !start;
    });
    reader.EndRecord();
    if (!ok || !finite)
        return false;
    layer.m_hatches.push_back(std::move(hatch));
    return true;
}

// A record that fails to read is simply left out, and the layer carries on with the next code. The
// loop stops at the first code that is no record.
void ReadCliLayerRecords(CSlice& layer, CCliCommandReader& reader, int firstCode, float units)
{
    int code = firstCode;
    while (IsCliRecord(code)) {
        if (IsCliPolyline(code))
            ReadCliPolyline(layer, reader, code, units);
        else
            ReadCliHatches(layer, reader, code, units);
        code = reader.ReadCode();
        // A layer start is returned to the reader, so the next layer read sees it as its own
        // start.
        if (IsCliLayerStart(code))
            reader.PushBack();
        // Any other code ends the layer and stays consumed.
    }
    // The counts are set from what was actually kept, not from the record heads.
    layer.m_nLoopCount = static_cast<std::int32_t>(layer.m_loops.size());
    layer.m_nHatchCount = static_cast<std::int32_t>(layer.m_hatches.size());
}

LayerRead ReadCliLayer(CSlice& layer, CCliCommandReader& reader, int startCode, float units, PromptState& prompt,
                 bool* zRead)
{
    float z = 0;
    // Without a readable z, the layer keeps whatever height it already had.
    const bool haveZ = reader.ReadZ(startCode, z);
    if (haveZ)
        layer.m_fHeight = z * units;
    if (zRead)
        *zRead = haveZ;
    const int code = reader.ReadCode();
    // A layer start followed directly by something other than a record yields Nothing. An end code
    // is consumed; any other code, such as the next layer start, is pushed back for the following
    // read.
    if (!IsCliRecord(code)) {
        if (code != CLI_END)
            reader.PushBack();
        layer.m_nLoopCount = static_cast<std::int32_t>(layer.m_loops.size());
        layer.m_nHatchCount = static_cast<std::int32_t>(layer.m_hatches.size());
        return LayerRead::Nothing;
    }
    ReadCliLayerRecords(layer, reader, code, units);
    // The result of a layer with records comes from BuildTopology, which may prompt the user.
    return layer.BuildTopology(prompt);
}

bool WriteCliLayerStart(CByteStream& out, int kind, float height, float units)
{
    units = UsableUnits(units);
    // The long form stores the height as a float in file units. The short form stores a truncated
    // word: 2.5 mm at units 0.005 is written as 500.
    if (kind == CLI_KIND_LONG)
        return out.WriteU16(CLI_LAYER_LONG) && out.WriteF32(height / units);
    if (kind == CLI_KIND_SHORT)
        return out.WriteU16(CLI_LAYER_SHORT) && out.WriteU16(ToCliWord(height / units));
    return false;
}

bool WriteCliPolyline(const CSliceLoop& loop, CByteStream& out, int kind, float units)
{
    if (loop.m_points.empty() || (kind != CLI_KIND_LONG && kind != CLI_KIND_SHORT))
        return false;
    units = UsableUnits(units);
    // The count written is the number of points that follow, so the record
    // always holds what it announces. The short form counts in 16 bits: a
    // contour with more points (or an id beyond 16 bits) goes in the long form.
    const std::size_t count = loop.m_points.size();
    // The short form is used only when the point count and the id fit 16 bits. Otherwise the long
    // form is written, even when short was asked for.
    if (kind == CLI_KIND_SHORT && count <= 0xFFFF && loop.m_nId <= 0xFFFF) {
        bool ok = out.WriteU16(CLI_POLYLINE_SHORT) && out.WriteU16(static_cast<std::uint16_t>(loop.m_nId)) &&
                  out.WriteU16(loop.m_nType) && out.WriteU16(static_cast<std::uint16_t>(count));
        for (const C2DPoint& p : loop.m_points)
            ok = ok && out.WriteU16(ToCliWord(p.m_x / units)) && out.WriteU16(ToCliWord(p.m_y / units));
        return ok;
    }
    // The long form's count is a signed 32-bit field, so larger contours are refused.
    if (count > 0x7FFFFFFF)
        return false;
    bool ok = out.WriteU16(CLI_POLYLINE_LONG) && out.WriteU32(loop.m_nId) && out.WriteI32(loop.m_nType) &&
              out.WriteI32(static_cast<std::int32_t>(count));
    for (const C2DPoint& p : loop.m_points)
        ok = ok && out.WriteF32(p.m_x / units) && out.WriteF32(p.m_y / units);
    return ok;
}

// A layer without contours returns false. An unknown kind returns true and writes nothing. Hatches
// are not written here.
bool WriteCliLayer(const CSlice& layer, CByteStream& out, int kind, float units)
{
    if (layer.m_loops.empty())
        return false;
    if (kind != CLI_KIND_LONG && kind != CLI_KIND_SHORT)
        return true;
    out.SeekToEnd();
    bool ok = WriteCliLayerStart(out, kind, layer.m_fHeight, units);
    for (const auto& loop : layer.m_loops)
        if (!loop->m_points.empty())
            ok = WriteCliPolyline(*loop, out, kind, units) && ok;
    return ok;
}

bool WriteCliHatches(const CHatch& hatch, CByteStream& out, int kind, float units)
{
    if (hatch.m_vectors.empty() || (kind != CLI_KIND_LONG && kind != CLI_KIND_SHORT))
        return false;
    units = UsableUnits(units);
    const std::size_t count = hatch.m_vectors.size();
    // Short hatch records carry no direction word, unlike short polylines.
    if (kind == CLI_KIND_SHORT && count <= 0xFFFF && hatch.m_nId <= 0xFFFF) {
        bool ok = out.WriteU16(CLI_HATCHES_SHORT) && out.WriteU16(static_cast<std::uint16_t>(hatch.m_nId)) &&
                  out.WriteU16(static_cast<std::uint16_t>(count));
        for (const C2DLine& v : hatch.m_vectors)
            ok = ok && out.WriteU16(ToCliWord(v.m_ptStart.m_x / units)) && out.WriteU16(ToCliWord(v.m_ptStart.m_y / units)) &&
                 out.WriteU16(ToCliWord(v.m_ptEnd.m_x / units)) && out.WriteU16(ToCliWord(v.m_ptEnd.m_y / units));
        return ok;
    }
    if (count > 0x7FFFFFFF)
        return false;
    bool ok = out.WriteU16(CLI_HATCHES_LONG) && out.WriteU32(hatch.m_nId) &&
              out.WriteI32(static_cast<std::int32_t>(count));
    for (const C2DLine& v : hatch.m_vectors)
        ok = ok && out.WriteF32(v.m_ptStart.m_x / units) && out.WriteF32(v.m_ptStart.m_y / units) &&
             out.WriteF32(v.m_ptEnd.m_x / units) && out.WriteF32(v.m_ptEnd.m_y / units);
    return ok;
}

// Unlike WriteCliLayer, this writes a layer without contours (its start alone) and its hatches as
// well. An unknown kind is false here.
bool WriteCliLayerRecords(const CSlice& layer, CByteStream& out, int kind, float units)
{
    if (kind != CLI_KIND_LONG && kind != CLI_KIND_SHORT)
        return false;
    out.SeekToEnd();
    bool ok = WriteCliLayerStart(out, kind, layer.m_fHeight, units);
    for (const auto& loop : layer.m_loops)
        if (!loop->m_points.empty())
            ok = WriteCliPolyline(*loop, out, kind, units) && ok;
    for (const CHatch& hatch : layer.m_hatches)
        if (!hatch.m_vectors.empty())
            ok = WriteCliHatches(hatch, out, kind, units) && ok;
    return ok;
}

namespace {

// One polyline or hatch record whose code has just been read, written in
// the form it was read in. A record that is damaged, empty or holds a
// coordinate that is no finite number is consumed and not written. False
// only when writing failed.
bool CopyCliRecord(CCliCommandReader& reader, int code, CByteStream& out)
{
    CCliRecordHead head;
    // A damaged head consumes the record and counts as success, so copying moves on.
    if (!reader.ReadRecordHead(code, head))
        return true;
    // A polyline item is one point (two values), and a hatch item is one vector (four values).
    const std::int64_t perItem = IsCliHatches(code) ? 4 : 2;
    std::vector<float> values;
    // The count was checked against the bytes left, so reserving is bounded by the file.
    if (!reader.IsText())
        values.reserve(static_cast<std::size_t>(head.count * perItem));
    bool finite = true;
    const bool ok = reader.ReadPoints(code, head.count, [&](float x, float y) {
        finite = finite && std::isfinite(x) && std::isfinite(y);
        values.push_back(x);
        values.push_back(y);
    });
    reader.EndRecord();
    // The count written is derived from the values actually read, so the copied record holds
    // exactly what it announces.
    const std::size_t items = values.size() / static_cast<std::size_t>(perItem);
    if (!ok || !finite || items == 0 || items > 0x7FFFFFFF)
        return true;
    bool written = out.WriteU16(static_cast<std::uint16_t>(code));
    if (code == CLI_POLYLINE_SHORT || code == CLI_HATCHES_SHORT) {
        // Values read from 16-bit words go back as the same words.
        written = written && out.WriteU16(static_cast<std::uint16_t>(head.id));
        if (code == CLI_POLYLINE_SHORT)
            written = written && out.WriteU16(static_cast<std::uint16_t>(head.dir));
        written = written && out.WriteU16(static_cast<std::uint16_t>(items));
        for (float v : values)
            written = written && out.WriteU16(static_cast<std::uint16_t>(v));
        return written;
    }
    written = written && out.WriteU32(head.id);
    if (code == CLI_POLYLINE_LONG)
        written = written && out.WriteU32(head.dir);
    written = written && out.WriteI32(static_cast<std::int32_t>(items));
    for (float v : values)
        written = written && out.WriteF32(v);
    return written;
}

} // namespace

// Skips codes until a layer start whose height can be read, then copies it and its records
// unchanged. False only when the end code comes before any layer; otherwise the result reports
// whether every write succeeded.
bool CopyNextCliLayer(CCliCommandReader& reader, CByteStream& out)
{
    for (;;) {
        const int code = reader.ReadCode();
        if (code == CLI_END)
            return false;
        if (IsCliRecord(code)) {
            reader.SkipRecord(code);   // a record outside a layer belongs to none
            continue;
        }
        float z = 0;
        // A layer start without a readable height is passed over, and its records are then skipped
        // as records outside a layer.
        if (!IsCliLayerStart(code) || !reader.ReadZ(code, z))
            continue;
        out.SeekToEnd();
        // The height goes back in the form it was read in. Short-form heights came from words, so
        // the cast restores them.
        bool ok = code == CLI_LAYER_SHORT ? out.WriteU16(CLI_LAYER_SHORT) && out.WriteU16(static_cast<std::uint16_t>(z))
                                          : out.WriteU16(CLI_LAYER_LONG) && out.WriteF32(z);
        for (;;) {
            const int next = reader.ReadCode();
            if (IsCliRecord(next)) {
                ok = CopyCliRecord(reader, next, out) && ok;
                continue;
            }
            // The next layer start stays for the following call, while any other code is consumed.
            if (IsCliLayerStart(next))
                reader.PushBack();
            break;   // any other code ends the layer
        }
        return ok;
    }
}
