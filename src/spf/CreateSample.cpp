/*
 * Writes a test part as a tagged machine file: a header, then one block per layer. A blank layer
 * holds a single point; any other layer holds concentric hatch rings (181-point circles or closed
 * squares) followed by the inner and outer contour. CheckRanges tests the members against their
 * ranges, and CreateSampleFile checks the sizes against each other. CreateSampleFile then fills
 * the header values, writes the header and the layers into an atomic output and commits it. The
 * layers go through CSpfWriter, which keeps the layer index.
 */
#include "spf/CreateSample.h"

#include "geometry/2DPoint.h"
#include "io/AtomicOutput.h"
#include "io/ByteStream.h"
#include "io/FileStream.h"
#include "platform/Platform.h"
#include "platform/Texts.h"
#include "spf/SpfDataDoc.h"
#include "spf/SpfFormat.h"
#include "spf/SpfRecords.h"
#include "spf/SpfWriter.h"

#include <cmath>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;

// A member against its range, in the member's own precision.
bool InRange(float v, CCreateSample::Range r) { return v >= static_cast<float>(r.lo) && v <= static_cast<float>(r.hi); }
bool InRange(std::uint32_t v, CCreateSample::Range r) { return v >= r.lo && v <= r.hi; }

// The 181 points of a circle, every 2 degrees from 0 to 360.
std::vector<C2DPoint> Circle(float cx, float cy, float radius)
{
    std::vector<C2DPoint> points;
    // 360 / 2 + 1 = 181 points: the point at 360 degrees repeats the one at 0, so the ring closes.
    points.reserve(181);
    for (int deg = 0; deg <= 360; deg += 2) {
        const double a = deg * kPi / 180.0;
        points.emplace_back(static_cast<float>(cx + radius * std::cos(a)), static_cast<float>(cy + radius * std::sin(a)));
    }
    return points;
}

bool WriteSquare(CByteStream& file, float cx, float cy, float s, float unit)
{
    const float x0 = cx - s, x1 = cx + s, y0 = cy - s, y1 = cy + s;
    // Four corners with the first repeated, so the contour closes; s is half the side.
    const C2DPoint points[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    return WriteRecord(file, SPF_RECORD_CONTOUR, points, 5, unit);
}

bool WriteBlank(CByteStream& file, float unit)
{
    // A blank layer still writes one record: a single hatch point at the origin.
    const C2DPoint origin;
    return WriteRecord(file, SPF_RECORD_HATCH, &origin, 1, unit);
}
} // namespace

bool CCreateSample::CheckRanges(std::string& problem) const
{
    // The checks run in member order and stop at the first failure, so problem names only that
    // member.
    if (!InRange(m_nLayers, kLayersRange))
        problem = Tr("SampleLayersRange");
    else if (!InRange(m_fThickness, kThicknessRange))
        problem = Tr("SampleThicknessRange");
    else if (!InRange(m_fOuter, kRadiusRange))
        problem = Tr("SampleOuterRange");
    else if (!InRange(m_fInner, kRadiusRange))
        problem = Tr("SampleInnerRange");
    else if (!InRange(m_fHatchSpace, kHatchSpaceRange))
        problem = Tr("SampleHatchSpaceRange");
    else if (!InRange(m_fOffset, kOffsetRange))
        problem = Tr("SampleOffsetRange");
    else
        return true;
    return false;
}

int CCreateSample::RingCount() const
{
    // The rings fit into the ring width left after the offset on both sides. With the defaults,
    // (30 − 20 − 0.02) / 0.01 gives about 998, truncated.
    const float width = m_fOuter - m_fInner;
    const float twoD = 2 * m_fOffset;
    const float room = width - twoD;
    const float m = room / m_fHatchSpace;
    // A room of zero or less, NaN, or a ratio of 2e9 or more gives 0 rings instead of overflowing
    // the int cast.
    return m > 0.0f && m < 2.0e9f ? static_cast<int>(m) : 0;
}

void CCreateSample::FillSampleHeader()
{
    // The header count is 16 bits, so only the low word is kept; 70000 would be stored as 4464.
    m_nLayerCount = static_cast<std::uint16_t>(m_nLayers & 0xFFFF);
    // The part sits in a square from 0 to trunc(2 r1) mm, 60 for r1 = 30, with its centre at half
    // that (30, 30).
    const std::uint16_t size = TruncToU16(2 * m_fOuter);
    m_maxX = m_maxY = size;
    m_minX = m_minY = 0;
    m_cx = static_cast<float>(m_maxX + m_minX) / 2;
    m_cy = static_cast<float>(m_maxY + m_minY) / 2;
}

bool CCreateSample::WriteSampleHeader(CByteStream& file)
{
    const SpfDate date = TodaysDate();
    const std::uint8_t version = SPF_TAGGED_VERSION;
    const char signature[5] = {'Q', 'R', 'B', 0, 0};
    const std::uint8_t month = date.month, day = date.day;
    // The header is written field by field, in tagged form, with the bounds in the order min X,
    // max Y, max X, min Y. Both units carry the hatch space, and lengths are converted through
    // SPF_MM_PER_INCH.
    return file.Seek(0) && file.WriteU16(SPF_MAGIC) && file.Write(&version, 1) && file.Write(signature, 5) &&
           file.WriteU16(SPF_HEADER_START) && file.WriteU16(SPF_TAG_LAYERS) && file.WriteU16(m_nLayerCount) &&
           file.WriteU16(SPF_TAG_THICKNESS) && file.WriteF32(m_fThickness / SPF_MM_PER_INCH) &&
           file.WriteU16(SPF_TAG_UNIT_X) && file.WriteF32(m_fHatchSpace / SPF_MM_PER_INCH) &&
           file.WriteU16(SPF_TAG_UNIT_Y) && file.WriteF32(m_fHatchSpace / SPF_MM_PER_INCH) &&
           file.WriteU16(SPF_TAG_DATE) && file.WriteU16(date.year) && file.Write(&month, 1) && file.Write(&day, 1) &&
           file.WriteU16(SPF_TAG_MIN_X) && file.WriteU16(BoundToWord(m_minX)) && file.WriteU16(SPF_TAG_MAX_Y) &&
           file.WriteU16(BoundToWord(m_maxY)) && file.WriteU16(SPF_TAG_MAX_X) && file.WriteU16(BoundToWord(m_maxX)) &&
           file.WriteU16(SPF_TAG_MIN_Y) && file.WriteU16(BoundToWord(m_minY)) && file.WriteU16(SPF_HEADER_END);
}

bool CCreateSample::WriteCircleLayer(CByteStream& file, bool blank)
{
    // The hatch space also serves as the coordinate unit passed to WriteRecord.
    const float h = m_fHatchSpace;
    if (blank)
        return WriteBlank(file, h);
    const int m = RingCount();
    // Rings stop once a radius would exceed r1 − h, so at least one spacing is kept from the outer
    // contour even when RingCount allows more rings.
    const float last = m_fOuter - h;
    for (int i = 0; i < m; ++i) {
        // Ring i has radius r2 + d + i h; with the defaults that is 20.01, 20.02 and so on, up to
        // 29.99 at most.
        const float rho = static_cast<float>(i) * h + m_fInner + m_fOffset;
        if (rho > last)
            break;
        const auto ring = Circle(m_cx, m_cy, rho);
        if (!WriteRecord(file, SPF_RECORD_HATCH, ring.data(), 181, h))
            return false;
    }
    const auto inner = Circle(m_cx, m_cy, m_fInner);
    const auto outer = Circle(m_cx, m_cy, m_fOuter);
    // The contours come after the rings, inner first, then outer.
    return WriteRecord(file, SPF_RECORD_CONTOUR, inner.data(), 181, h) &&
           WriteRecord(file, SPF_RECORD_CONTOUR, outer.data(), 181, h);
}

bool CCreateSample::WriteSquareLayer(CByteStream& file, bool blank)
{
    const float h = m_fHatchSpace;
    if (blank)
        return WriteBlank(file, h);
    const int m = RingCount();
    // This is the same limit as for circles, measured from the centre: a half-side s may not
    // exceed r1 − h.
    const float limit = m_cx + m_fOuter - h;
    for (int i = 0; i < m; ++i) {
        const float s = m_fInner + static_cast<float>(i) * h + m_fOffset;
        if (m_cx + s > limit)
            break;
        if (!WriteSquare(file, m_cx, m_cy, s, h))
            return false;
    }
    return WriteSquare(file, m_cx, m_cy, m_fInner, h) && WriteSquare(file, m_cx, m_cy, m_fOuter, h);
}

bool CCreateSample::WriteSampleLayers(CByteStream& file)
{
    const std::uint32_t n = m_nLayerCount;
    CSpfWriter writer(file, true, SPF_TAGGED_COUNT_OFFSET);
    if (!writer.BeginIndex(n))
        return false;
    // Layers count from 1, and the first m_nBlankLayers of them are blank: layers 1 to 20 with the
    // defaults.
    for (std::uint32_t k = 1; k <= n; ++k) {
        if (m_onLayer)
            m_onLayer(k, n);
        // One pending UI message is handled per layer, so a progress display can refresh during a
        // long write.
        Status().PumpOneMessage();
        const bool blank = k <= m_nBlankLayers;
        if (!writer.BeginLayer(m_fThickness))
            return false;
        const bool ok = m_nShape == SHAPE_SQUARE ? WriteSquareLayer(file, blank) : WriteCircleLayer(file, blank);
        if (!ok || !writer.EndLayer())
            return false;
    }
    return writer.Finish();
}

bool CCreateSample::CreateSampleFile(const std::string& path)
{
    // Both size checks run before the output is opened, so a refused sample creates no output.
    if (m_fInner >= m_fOuter) {
        ShowTextMessage("SampleInnerTooBig", Tr(5002), MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    // This leaves at least one layer that carries rings.
    if (m_nBlankLayers >= m_nLayers) {
        ShowTextMessage("SampleBlankTooMany", Tr(5002), MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    // The writes go to the atomic output's file, and the result counts only once Commit succeeds.
    CAtomicOutput output(path);
    if (!output.Open()) {
        ShowMessage({output.WithCause(Tr(5003)), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "5003"});
        return false;
    }
    // This must come first: the header and layer writers read m_nLayerCount, the bounds and the
    // centre it sets.
    FillSampleHeader();
    const bool ok = WriteSampleHeader(output.File()) && WriteSampleLayers(output.File());
    if (!ok || !output.Commit()) {
        ShowMessage(
            {output.WithCause(Tr("SpfWriteFailed")), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "SpfWriteFailed"});
        return false;
    }
    return true;
}
