/*
 * Reads, measures and writes layer blocks of the machine file. A tagged block is a start word, a
 * 32-bit float thickness, then records, then an end word. Each record is a tag, a 32-bit point
 * count and that many points of two 16-bit words each. ReadTaggedBlock parses a block into
 * records, and MeasureTaggedBlock walks the same layout within a byte limit without storing
 * anything. ReadFixedBlock reads untagged 8-byte vectors, AppendRecordLines joins a record's
 * points into segments, and WriteRecord writes one record.
 */
#include "spf/SpfRecords.h"

#include "io/ByteStream.h"
#include "geometry/Tolerance.h"
#include "spf/SpfFormat.h"

#include <algorithm>

// Returns NotABlock when the offset cannot be reached or the first word is not a layer start, and
// Truncated when the bytes run out. Records read before a cut stay in records, including a partly
// read one.
SpfBlockStatus ReadTaggedBlock(CByteStream& stream, std::int64_t offset, std::vector<SpfRecord>& records,
                               float* thicknessInch)
{
    if (offset < 0 || offset > stream.Size() || !stream.Seek(offset))
        return SpfBlockStatus::NotABlock;
    std::uint16_t word = 0;
    if (!stream.ReadU16(word) || word != SPF_LAYER_START)
        return SpfBlockStatus::NotABlock;
    float thickness = 0.0f;
    if (!stream.ReadF32(thickness))
        return SpfBlockStatus::Truncated;
    if (thicknessInch)
        *thicknessInch = thickness;
    for (;;) {
        if (!stream.ReadU16(word))
            return SpfBlockStatus::Truncated;
        if (word == SPF_LAYER_END)
            return SpfBlockStatus::Complete;
        if (word != SPF_RECORD_HATCH && word != SPF_RECORD_CONTOUR)
            continue;   // an unknown word is skipped on its own
        SpfRecord record;
        record.tag = word;
        if (!stream.ReadU32(record.count))
            return SpfBlockStatus::Truncated;
        // Reserve only what the bytes left can hold.
        const std::int64_t fits = stream.Remaining() / 4;
        // For example, a count of 1000000 with 400 bytes left reserves only 100 points.
        record.points.reserve(static_cast<std::size_t>(std::min<std::int64_t>(record.count, fits)));
        for (std::uint32_t i = 0; i < record.count; ++i) {
            C2DPoint p;
            if (!p.ReadWords(stream, 1.0f, 1)) {
                records.push_back(std::move(record));
                return SpfBlockStatus::Truncated;
            }
            record.points.push_back(p);
        }
        records.push_back(std::move(record));
    }
}

SpfBlockStatus MeasureTaggedBlock(CByteStream& stream, std::int64_t offset, std::int64_t limit)
{
    if (offset < 0 || offset > stream.Size() || !stream.Seek(offset))
        return SpfBlockStatus::NotABlock;
    std::uint16_t word = 0;
    if (!stream.ReadU16(word) || word != SPF_LAYER_START)
        return SpfBlockStatus::NotABlock;
    const std::int64_t end = std::min(limit, stream.Size());
    // The check subtracts the position from end instead of adding n, so a huge n cannot overflow.
    auto fits = [&](std::int64_t n) { return stream.Tell() <= end && n <= end - stream.Tell(); };
    if (!fits(4) || !stream.SeekRelative(4))   // the thickness
        return SpfBlockStatus::Truncated;
    for (;;) {
        if (!fits(2) || !stream.ReadU16(word))
            return SpfBlockStatus::Truncated;
        if (word == SPF_LAYER_END)
            return SpfBlockStatus::Complete;
        if (word != SPF_RECORD_HATCH && word != SPF_RECORD_CONTOUR)
            continue;
        std::uint32_t count = 0;
        if (!fits(4) || !stream.ReadU32(count))
            return SpfBlockStatus::Truncated;
        // Each point is 4 bytes. The product is taken in 64 bits, since a count near 2^32 would
        // overflow 32.
        const std::int64_t bytes = 4 * static_cast<std::int64_t>(count);
        if (!fits(bytes) || !stream.SeekRelative(bytes))
            return SpfBlockStatus::Truncated;
    }
}

SpfBlockStatus ReadFixedBlock(CByteStream& stream, std::int64_t offset, std::int64_t vectorBytes, float unit,
                              std::vector<C2DLine>& vectors)
{
    if (offset < 0 || offset > stream.Size() || !stream.Seek(offset))
        return SpfBlockStatus::NotABlock;
    // A negative length is read as an empty block.
    if (vectorBytes < 0)
        vectorBytes = 0;
    const std::int64_t available = stream.Remaining();
    const bool cut = vectorBytes > available;
    // For example, 100 bytes asked with 60 available reads 7 vectors and returns Truncated.
    const std::int64_t count = std::min(vectorBytes, available) / 8;
    vectors.reserve(vectors.size() + static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        C2DLine line;
        if (!line.ReadWords(stream, unit, 0))
            return SpfBlockStatus::Truncated;
        vectors.push_back(line);
    }
    return cut ? SpfBlockStatus::Truncated : SpfBlockStatus::Complete;
}

void AppendRecordLines(const SpfRecord& record, std::vector<C2DLine>& lines)
{
    // n points give n - 1 segments; fewer than two points give none.
    for (std::size_t i = 1; i < record.points.size(); ++i) {
        C2DLine line;
        line.m_ptStart = record.points[i - 1];
        line.m_ptEnd = record.points[i];
        lines.push_back(line);
    }
}

bool WriteRecord(CByteStream& stream, std::uint16_t tag, const C2DPoint* points, std::uint32_t count, float unit)
{
    if (!stream.WriteU16(tag) || !stream.WriteU32(count))
        return false;
    if (unit < GEOM_TOLERANCE)
        return true;
    for (std::uint32_t i = 0; i < count; ++i) {
        // X then Y, one 16-bit word each, which is the 4 bytes per point that MeasureTaggedBlock
        // skips.
        const std::uint16_t words[2] = {EncodeWordX(points[i].m_x, unit, 1), EncodeWordY(points[i].m_y, unit, 1)};
        if (!stream.Write(words, sizeof words))
            return false;
    }
    return true;
}
