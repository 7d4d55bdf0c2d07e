/*
 * Reads an SPF machine file's header, then walks its layers through the header's index and passes
 * every record to an IScanRecordSink as BeginLayer, BeginRecord/AddPoints/EndRecord or Record,
 * LayerDamaged and EndLayer. Open either owns a file stream or borrows the caller's stream, and
 * both overloads end in ReadHeader. Run and FeedLayer read nothing until an Open has set a stream.
 * The tagged and fixed layouts are decoded by separate paths that share the reader's piece
 * buffers, so a layer of any size is read in bounded memory. Damage is counted per layer, and
 * reading goes on with the next layer.
 */
#include "stats/SpfRecordReader.h"

#include "geometry/2DPoint.h"
#include "io/ByteStream.h"
#include "io/FileStream.h"
#include "platform/Progress.h"
#include "scan/ScanRecordSink.h"
#include "spf/SpfFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Points decoded per piece: 16 KB of words.
constexpr std::size_t kPiece = 4096;

// Little-endian 16-bit word with p[0] as the low byte, so the bytes 0x34 0x12 give 0x1234.
std::uint16_t Word(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
} // namespace

LayerProgress ProgressOf(IProgress& progress)
{
    // The lambda holds progress by reference, so the IProgress must outlive the returned function.
    return [&progress](std::uint32_t done, std::uint32_t total) {
        // The percentage is computed in 64-bit arithmetic, so 3 of 7 layers shows 42. A total of
        // zero shows 100 instead of dividing by zero.
        progress.SetPosition(total == 0 ? 100 : static_cast<int>(100ull * done / total));
        // The walk goes on until the dialog's cancel flag is set.
        return !progress.m_bCancelRequested;
    };
}

// Both buffers hold one piece: kPiece tagged points of 4 bytes, or kPiece / 2 fixed vectors of 8
// bytes, and either fills the same 16384 bytes.
CSpfRecordReader::CSpfRecordReader() : m_bytes(kPiece * 4), m_points(kPiece) {}
CSpfRecordReader::~CSpfRecordReader() = default;

SpfReadStatus CSpfRecordReader::Open(const std::string& path)
{
    // The old stream pointer is dropped before the old file is replaced, so m_stream never points
    // into a destroyed CFileStream. On a failed open it stays null and Run returns CannotOpen.
    m_stream = nullptr;
    m_file = std::make_unique<CFileStream>();
    if (!m_file->Open(path, CFileStream::Mode::Read)) {
        m_file.reset();
        return SpfReadStatus::CannotOpen;
    }
    m_stream = m_file.get();
    return ReadHeader();
}

SpfReadStatus CSpfRecordReader::Open(CByteStream& stream)
{
    // Any file the reader opened earlier is closed. The caller keeps stream alive for as long as
    // the reader reads from it.
    m_file.reset();
    m_stream = &stream;
    return ReadHeader();
}

SpfReadStatus CSpfRecordReader::ReadHeader()
{
    // The counters and layer count are reset first, so a header that fails to read leaves a reader
    // whose Run feeds no layers.
    m_damaged = m_firstDamaged = 0;
    m_header.m_nLayerCount = 0;
    if (!m_header.ReadHeader(*m_stream))
        return SpfReadStatus::NotAnSpf;
    // Layer heights come from the thickness, fixed-layout coordinates from
    // the unit: values that make a height or a coordinate no finite number
    // would turn every figure into one.
    const bool fixed = m_header.m_taggedLayout != 1;
    // The last layer's height is checked: 1000 layers of 0.03 give 999 x 0.03 = 29.97. With no
    // layers, layer 1 at height 0 is checked instead. The widest fixed coordinate is the largest
    // 16-bit word times the unit.
    const float lastZ = LayerZ(m_header.m_nLayerCount > 0 ? m_header.m_nLayerCount : 1);
    const float widest = static_cast<float>(0xFFFF) * m_header.m_hatchSpace;
    // The unit matters only in the fixed layout, because tagged coordinates are decoded with a
    // unit of 1.
    if (!std::isfinite(m_header.m_thickness) || !std::isfinite(lastZ) || (fixed && !std::isfinite(widest))) {
        // The count is cleared again, so a rejected header leaves nothing to walk.
        m_header.m_nLayerCount = 0;
        return SpfReadStatus::NotAnSpf;
    }
    return SpfReadStatus::Ok;
}

float CSpfRecordReader::LayerZ(std::uint32_t k) const
{
    // k starts at 1, so layer 1 sits at height 0 and layer 3 with thickness 0.05 sits at 0.1.
    return static_cast<float>(k - 1) * m_header.m_thickness;
}

SpfReadStatus CSpfRecordReader::Run(IScanRecordSink& sink, const LayerProgress& progress)
{
    if (!m_stream)
        return SpfReadStatus::CannotOpen;
    const std::uint32_t n = LayerCount();
    for (std::uint32_t k = 1; k <= n; ++k) {
        FeedLayer(k, sink);
        // Progress is asked after the layer has been fed, so a stop leaves every layer up to k
        // complete in the sink.
        if (progress && !progress(k, n))
            return SpfReadStatus::Cancelled;
    }
    // Damage never stops the walk; it only changes the final status once every layer has been fed.
    return m_damaged ? SpfReadStatus::Damaged : SpfReadStatus::Ok;
}

bool CSpfRecordReader::FeedLayer(std::uint32_t k, IScanRecordSink& sink)
{
    // BeginLayer and EndLayer bracket the layer even when it cannot be located, so the sink sees
    // every layer number.
    sink.BeginLayer(k, LayerZ(k));
    std::int64_t offset = 0, vectorBytes = 0;
    // LocateLayer yields the block's offset and a byte length, and only the fixed layout uses the
    // length.
    bool whole = m_stream && m_header.LocateLayer(*m_stream, k, offset, vectorBytes);
    if (whole)
        whole = m_header.m_taggedLayout == 1 ? FeedTagged(offset, sink) : FeedFixed(offset, vectorBytes, sink);
    if (!whole) {
        sink.LayerDamaged();
        ++m_damaged;
        // Layers are numbered from 1, which leaves 0 free to mean that no layer was damaged.
        if (m_firstDamaged == 0)
            m_firstDamaged = k;
    }
    sink.EndLayer();
    return whole;
}

namespace {
// The tagged records from the stream's position up to the layer's end word
// (or, with endAtStreamEnd, up to the end of the stream); false when the
// records are cut short or the end word is missing.
bool FeedTaggedRecords(CByteStream& in, IScanRecordSink& sink, unsigned char* bytes, C2DPoint* points,
                       bool endAtStreamEnd)
{
    std::uint16_t word = 0;
    for (;;) {
        // FeedLayerRecords sets endAtStreamEnd because its stream holds records without an end
        // word, so reaching the end counts as a whole layer.
        if (endAtStreamEnd && in.AtEnd())
            return true;
        if (!in.ReadU16(word))
            return false;   // the block lacks its end word
        if (word == SPF_LAYER_END)
            return true;
        // Only the hatch and contour words start a record. Reading resumes at the next word after
        // any other.
        if (word != SPF_RECORD_HATCH && word != SPF_RECORD_CONTOUR)
            continue;       // an unknown word is skipped on its own
        std::uint32_t count = 0;
        if (!in.ReadU32(count))
            return false;
        // The sink gets EndRecord on both exits from a record, including one that is cut short.
        sink.BeginRecord(word == SPF_RECORD_CONTOUR ? ScanRecordKind::Contour : ScanRecordKind::Hatch);
        // The count may lie: points are read piece by piece, never more than
        // the file holds.
        std::uint32_t left = count;
        while (left > 0) {
            // A count of 10000 is read as pieces of 4096, 4096 and 1808 points through the same
            // buffers.
            const std::size_t want = std::min<std::size_t>(left, kPiece);
            // A trailing partial point is dropped, so 10 bytes give 2 points.
            const std::size_t got = in.Read(bytes, want * 4) / 4;
            for (std::size_t i = 0; i < got; ++i) {
                points[i].m_x = DecodeWordX(Word(bytes + 4 * i), 1.0f, 1);
                points[i].m_y = DecodeWordY(Word(bytes + 4 * i + 2), 1.0f, 1);
            }
            // Points read before a cut are still fed, so a damaged record keeps what the file
            // holds.
            if (got > 0)
                sink.AddPoints(points, got);
            if (got < want) {
                sink.EndRecord();
                return false;
            }
            left -= static_cast<std::uint32_t>(want);
        }
        sink.EndRecord();
    }
}
} // namespace

bool FeedLayerRecords(CByteStream& records, std::uint32_t k, float z, IScanRecordSink& sink)
{
    // With local buffers, this free function needs no reader object.
    std::vector<unsigned char> bytes(kPiece * 4);
    std::vector<C2DPoint> points(kPiece);
    sink.BeginLayer(k, z);
    // Reading starts at the stream's beginning whatever its position, and a failed seek counts as
    // damage.
    const bool whole = records.Seek(0) && FeedTaggedRecords(records, sink, bytes.data(), points.data(), true);
    if (!whole)
        sink.LayerDamaged();
    sink.EndLayer();
    return whole;
}

bool CSpfRecordReader::FeedTagged(std::int64_t offset, IScanRecordSink& sink)
{
    CByteStream& in = *m_stream;
    std::uint16_t word = 0;
    float thickness = 0.0f;
    // The block must open with the layer start word and a thickness. The thickness is read only to
    // step past it, because LayerZ supplies the heights.
    if (!in.Seek(offset) || !in.ReadU16(word) || word != SPF_LAYER_START || !in.ReadF32(thickness))
        return false;
    return FeedTaggedRecords(in, sink, m_bytes.data(), m_points.data(), false);
}

bool CSpfRecordReader::FeedFixed(std::int64_t offset, std::int64_t vectorBytes, IScanRecordSink& sink)
{
    CByteStream& in = *m_stream;
    if (!in.Seek(offset))
        return false;
    // Each fixed vector is 8 bytes: four words x0, y0, x1, y1, decoded with the header's unit.
    const float unit = m_header.m_hatchSpace;
    const std::int64_t available = in.Remaining();
    // The index length is trusted only as far as the stream reaches. With 100 bytes claimed and 60
    // remaining, 7 vectors are fed and the layer reports damage.
    std::int64_t left = std::min(vectorBytes, available) / 8;
    unsigned char* bytes = m_bytes.data();
    while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, kPiece / 2));
        const std::size_t got = in.Read(bytes, want * 8) / 8;
        for (std::size_t i = 0; i < got; ++i) {
            const unsigned char* v = bytes + 8 * i;
            const C2DPoint ends[2] = {{DecodeWordX(Word(v), unit, 0), DecodeWordY(Word(v + 2), unit, 0)},
                                      {DecodeWordX(Word(v + 4), unit, 0), DecodeWordY(Word(v + 6), unit, 0)}};
            // The fixed layout carries no record kind, so each vector becomes its own two-point
            // hatch record.
            sink.Record(ScanRecordKind::Hatch, ends, 2);
        }
        if (got < want)
            return false;
        left -= static_cast<std::int64_t>(want);
    }
    // Reads that all succeeded still fail the layer when the index claimed more bytes than the
    // stream holds.
    return vectorBytes <= available;
}
