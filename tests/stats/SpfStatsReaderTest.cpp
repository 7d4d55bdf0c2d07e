/*
 * Tests ReadSpfStats, the reader that computes per-layer scan statistics. Its input is files built
 * in memory by the system's own header and layer writers, plus one hand-made byte file. For each
 * file the tests load every layer through CSpfDataDoc and compare the reader's vector counts and
 * laser-on lengths with the layer reader's lines. Other tests cut, corrupt and randomly overwrite
 * files. Even then the reader must return a finite report with as many layers as the header
 * promises, and must name the damaged layers. The last tests cover progress cancellation, refused
 * parameters, reading from disk and a file with no layers.
 */
#include "geometry/2DPoint.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "platform/ScriptedPlatform.h"
#include "spf/SpfDataDoc.h"
#include "spf/SpfRecords.h"
#include "spf/SpfWriter.h"
#include "stats/SpfStats.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// One record before encoding: its tag and its points. The tests use tag 302 for contour records
// and 301 for hatch records, as the contour and hatch lengths below show.
struct Rec {
    std::uint16_t tag;
    std::vector<C2DPoint> points;
};
using Layer = std::vector<Rec>;
using Bytes = std::vector<std::uint8_t>;

// A tagged file written with the system's own header and layout writers.
// extraWords go into every block before its records (words a reader skips).
Bytes TaggedFile(const std::vector<Layer>& layers, float thickness = 0.05f, std::vector<std::uint16_t> extraWords = {})
{
    CSpfDataDoc doc;
    // A non-zero m_taggedLayout selects the tagged layout; FixedFile sets it to 0.
    doc.m_taggedLayout = 1;
    doc.m_nLayerCount = static_cast<std::uint16_t>(layers.size());
    doc.m_thickness = thickness;
    CMemoryStream out;
    EXPECT_TRUE(doc.WriteHeader(out));
    // The writer gets the tagged flag and the offset that WriteHeader left in m_countOffset. This
    // helper calls header, index, one BeginLayer/EndLayer pair per layer, then Finish, in that
    // order.
    CSpfWriter writer(out, true, doc.m_countOffset);
    EXPECT_TRUE(writer.BeginIndex(static_cast<std::uint32_t>(layers.size())));
    for (const Layer& layer : layers) {
        EXPECT_TRUE(writer.BeginLayer(thickness));
        // Written straight after BeginLayer, so the words sit before the first record and both
        // readers must step over them.
        for (std::uint16_t w : extraWords)
            out.WriteU16(w);
        for (const Rec& r : layer)
            EXPECT_TRUE(WriteRecord(out, r.tag, r.points.data(), static_cast<std::uint32_t>(r.points.size())));
        EXPECT_TRUE(writer.EndLayer());
    }
    EXPECT_TRUE(writer.Finish());
    // The whole buffer, header included, is what the tests feed to both readers.
    return out.Bytes();
}

// A fixed-layout file of plain vectors.
Bytes FixedFile(const std::vector<std::vector<C2DLine>>& layers, float unit)
{
    CSpfDataDoc doc;
    doc.m_taggedLayout = 0;
    doc.m_nLayerCount = static_cast<std::uint16_t>(layers.size());
    doc.m_thickness = 0.1f;
    // The same unit serves both axes and is passed again to every WriteWords call below.
    doc.m_unitX = doc.m_unitY = unit;
    CMemoryStream out;
    EXPECT_TRUE(doc.WriteHeader(out));
    CSpfWriter writer(out, false, doc.m_countOffset);
    EXPECT_TRUE(writer.BeginIndex(static_cast<std::uint32_t>(layers.size())));
    for (const auto& layer : layers) {
        EXPECT_TRUE(writer.BeginLayer(0.1f));
        for (const C2DLine& v : layer)
            EXPECT_TRUE(v.WriteWords(out, unit, 0));
        EXPECT_TRUE(writer.EndLayer());
    }
    EXPECT_TRUE(writer.Finish());
    return out.Bytes();
}

// Default parameters and an empty progress callback unless a test supplies them.
SpfStatsResult Stats(const Bytes& bytes, const ScanStatsParams& params = {}, const LayerProgress& progress = {})
{
    CMemoryStream stream(bytes);
    return ReadSpfStats(stream, params, progress);
}

// The existing layer reader's view of the same file: its lines, per layer.
std::vector<std::vector<C2DLine>> LoadEveryLayer(const Bytes& bytes)
{
    CMemoryStream stream(bytes);
    CSpfDataDoc doc;
    EXPECT_TRUE(doc.ReadHeader(stream));
    std::vector<std::vector<C2DLine>> layers;
    // Layers are numbered from 1, matching LayerScanStats::layer.
    for (std::uint32_t k = 1; k <= doc.m_nLayerCount; ++k) {
        // Clearing first leaves only layer k in plane 0. The at() calls throw, and so fail the
        // test, if the reader produced no plane or path.
        doc.ClearPlanes();
        EXPECT_TRUE(doc.LoadLayer(stream, k));
        layers.push_back(doc.m_planes.at(0).m_paths.at(0).m_vectors);
    }
    return layers;
}

double Length(const C2DLine& l)
{
    // The differences are taken in double, so expected lengths are not rounded to float before the
    // comparison at 1e-9.
    return std::hypot(static_cast<double>(l.m_ptEnd.m_x) - l.m_ptStart.m_x,
                      static_cast<double>(l.m_ptEnd.m_y) - l.m_ptStart.m_y);
}

// A point as the tagged layout stores it.
C2DPoint Stored(float x, float y)
{
    // Round-trips each coordinate through the word encoding at scale 1.0. Expected lengths built
    // from these points carry the same quantisation as the stored file.
    return {DecodeWordX(EncodeWordX(x, 1.0f, 1), 1.0f, 1), DecodeWordY(EncodeWordY(y, 1.0f, 1), 1.0f, 1)};
}

double Dist(const C2DPoint& a, const C2DPoint& b)
{
    return std::hypot(static_cast<double>(b.m_x) - a.m_x, static_cast<double>(b.m_y) - a.m_y);
}

bool AllFinite(const ScanStatsReport& r)
{
    // A NaN or infinity in any per-layer figure, or in the total time, fails a damaged-file test.
    for (const LayerScanStats& l : r.layers)
        if (!std::isfinite(l.z) || !std::isfinite(l.hatchMm) || !std::isfinite(l.contourMm) ||
            !std::isfinite(l.jumpMm) || !std::isfinite(l.seconds))
            return false;
    return std::isfinite(r.total.seconds);
}

// Three layers: a connected hatch record between contour edges, an empty
// layer, a blank-sample record of one point and a whole closed contour.
std::vector<Layer> ThreeLayers()
{
    // Layer 1 holds two contour records that meet at (20, 10), a six-point hatch record and a
    // two-point hatch. Layer 2 is empty. Layer 3 holds a one-point hatch record and a five-point
    // contour that returns to its start.
    return {
        {{302, {{10, 10}, {20, 10}}},
         {302, {{20, 10}, {20, 20}}},
         {301, {{11, 11}, {19, 11}, {19, 11.5f}, {11, 11.5f}, {11, 12}, {19, 12}}},
         {301, {{11, 19}, {19, 19}}}},
        {},
        {{301, {{0, 0}}}, {302, {{50, 50}, {60, 50}, {60, 60}, {50, 60}, {50, 50}}}},
    };
}

} // namespace

TEST(SpfStatsReader, ReadsTheWorkedExampleFile)
{
    // One layer: a contour record (10, 10)-(20, 10), a hatch record (12, 11)-(18, 11).
    const Bytes bytes = {
        0xEF, 0xFF, 0x0A, 0x51, 0x52, 0x42, 0x00, 0x00, 0xFA, 0xFF, 0x97, 0x00, 0x01, 0x00, 0x98, 0x00, 0x04,
        0x02, 0x81, 0x3B, 0x99, 0x00, 0x04, 0x02, 0x01, 0x3C, 0x9A, 0x00, 0x04, 0x02, 0x01, 0x3C, 0x9B, 0x00,
        0xDA, 0x07, 0x03, 0x0F, 0x9C, 0x00, 0x7C, 0x0F, 0x9D, 0x00, 0x47, 0x01, 0x9E, 0x00, 0x3D, 0x0A, 0x9F,
        0x00, 0xA3, 0x00, 0xFB, 0xFF, 0x3E, 0x00, 0x00, 0x00, 0xFC, 0xFF, 0xFD, 0xFF, 0x04, 0x02, 0x81, 0x3B,
        0x2E, 0x01, 0x02, 0x00, 0x00, 0x00, 0x47, 0x01, 0x47, 0x01, 0x8F, 0x02, 0x47, 0x01, 0x2D, 0x01, 0x02,
        0x00, 0x00, 0x00, 0x89, 0x01, 0x68, 0x01, 0x4D, 0x02, 0x68, 0x01, 0xFE, 0xFF, 0xFF, 0xFF};
    // The size guards against an edited table; the expected figures below are tied to exactly
    // these bytes.
    ASSERT_EQ(bytes.size(), 100u);
    const SpfStatsResult r = Stats(bytes);
    ASSERT_EQ(r.status, SpfStatsStatus::Ok);
    ASSERT_EQ(r.report.layers.size(), 1u);
    const LayerScanStats& l = r.report.layers[0];
    // Expected lengths are word differences times this scale. The contour spans 655 - 327 = 328
    // words (about 10.01 mm) and the hatch 196 words (about 5.98 mm). The one jump spans
    // hypot(262, 33), about 264.07 words.
    const double word = 2000.0 / 65535.0;
    EXPECT_EQ(l.layer, 1u);
    EXPECT_EQ(l.z, 0.0f);
    EXPECT_EQ(l.records, 2u);
    EXPECT_EQ(l.vectors, 2u);
    EXPECT_EQ(l.jumps, 1u);
    EXPECT_NEAR(l.contourMm, (655 - 327) * word, 1e-5);
    EXPECT_NEAR(l.hatchMm, (589 - 393) * word, 1e-5);
    EXPECT_NEAR(l.jumpMm, std::hypot(655 - 393, 360 - 327) * word, 1e-5);
}

TEST(SpfStatsReader, AgreesWithTheLayerReaderAndTellsContoursFromHatches)
{
    // Words other than the record tags inside a block are skipped alike by both readers.
    const Bytes bytes = TaggedFile(ThreeLayers(), 0.05f, {300, 400, 0xFFFD});
    const SpfStatsResult r = Stats(bytes);
    ASSERT_EQ(r.status, SpfStatsStatus::Ok);
    // The layer reader sees the same bytes, so its lines are the reference for counts and lengths.
    const auto lines = LoadEveryLayer(bytes);
    ASSERT_EQ(r.report.layers.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const LayerScanStats& l = r.report.layers[k];
        double on = 0;
        for (const C2DLine& line : lines[k])
            on += Length(line);
        EXPECT_EQ(l.vectors, lines[k].size()) << k;
        // Only the laser-on sum is compared here, because the layer reader's lines do not carry
        // the contour/hatch split.
        EXPECT_NEAR(l.LaserOnMm(), on, 1e-9) << k;
        EXPECT_FLOAT_EQ(l.z, 0.05f * static_cast<float>(k)) << k;
    }
    const LayerScanStats& first = r.report.layers[0];
    EXPECT_EQ(first.records, 4u);
    // Vectors are 1 + 1 + 5 + 1 = 8: a two-point record gives one and the six-point record gives
    // five.
    EXPECT_EQ(first.vectors, 8u);
    // One jump before each record after the first. That includes the zero-length one from the
    // first contour's end (20, 10) to the second's start, so three jumps but only two non-zero
    // terms in jumpMm.
    EXPECT_EQ(first.jumps, 3u);
    EXPECT_NEAR(first.contourMm, Dist(Stored(10, 10), Stored(20, 10)) + Dist(Stored(20, 10), Stored(20, 20)), 1e-9);
    // Three vectors and the two steps of the connected record, and a vector of its own.
    const C2DPoint chain[] = {Stored(11, 11), Stored(19, 11), Stored(19, 11.5f), Stored(11, 11.5f), Stored(11, 12), Stored(19, 12)};
    double hatch = Dist(Stored(11, 19), Stored(19, 19));
    for (int i = 1; i < 6; ++i)
        hatch += Dist(chain[i - 1], chain[i]);
    EXPECT_NEAR(first.hatchMm, hatch, 1e-9);
    EXPECT_NEAR(first.jumpMm, Dist(Stored(20, 20), Stored(11, 11)) + Dist(Stored(19, 12), Stored(11, 19)), 1e-9);
    EXPECT_EQ(r.report.layers[1].records, 0u);
    const LayerScanStats& third = r.report.layers[2];
    EXPECT_EQ(third.records, 2u);   // the one-point record counts, and is jumped from
    // The contour's five points give four vectors; the one-point record gives none.
    EXPECT_EQ(third.vectors, 4u);
    EXPECT_NEAR(third.jumpMm, Dist(Stored(0, 0), Stored(50, 50)), 1e-9);
    // The only hatch record in this layer has a single point and so no length.
    EXPECT_EQ(third.hatchMm, 0.0);
    // Records add up as 4 + 0 + 2 across the three layers.
    EXPECT_EQ(r.report.total.records, 6u);
    EXPECT_EQ(r.report.total.layers, 3u);
}

TEST(SpfStatsReader, FixedLayoutVectorsAreHatchRecords)
{
    const float unit = 0.05f;
    const std::vector<std::vector<C2DLine>> layers = {
        {C2DLine(1, 1, 9, 1), C2DLine(9, 1, 9, 1.05f), C2DLine(9, 1.05f, 1, 1.05f)}, {}, {C2DLine(3, 3, 3, 8)}};
    // In the fixed layout each vector is its own record, so records equal vectors and all length
    // counts as hatch.
    const Bytes bytes = FixedFile(layers, unit);
    const SpfStatsResult r = Stats(bytes);
    ASSERT_EQ(r.status, SpfStatsStatus::Ok);
    const auto lines = LoadEveryLayer(bytes);
    ASSERT_EQ(r.report.layers.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const LayerScanStats& l = r.report.layers[k];
        double on = 0;
        for (const C2DLine& line : lines[k])
            on += Length(line);
        EXPECT_EQ(l.vectors, layers[k].size()) << k;
        EXPECT_EQ(l.records, layers[k].size()) << k;
        EXPECT_NEAR(l.hatchMm, on, 1e-9) << k;
        EXPECT_EQ(l.contourMm, 0.0) << k;
    }
    // The lengths are 8 + 0.05 + 8 = 16.05, within the quantisation of unit 0.05.
    EXPECT_NEAR(r.report.layers[0].hatchMm, 16.05, 1e-4);
    EXPECT_EQ(r.report.layers[0].jumps, 2u);   // connection steps are vectors of their own
    // Each vector starts where the previous one ended, so both jumps have near-zero length.
    EXPECT_NEAR(r.report.layers[0].jumpMm, 0.0, 1e-6);
}

TEST(SpfStatsReader, EveryTruncationIsReadAsFarAsItGoes)
{
    const Bytes whole = TaggedFile(ThreeLayers());
    const SpfStatsResult full = Stats(whole);
    ASSERT_EQ(full.status, SpfStatsStatus::Ok);
    // The end of the last block: everything before it is a damaged file.
    std::size_t lastEnd = whole.size() - 2;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const SpfStatsResult r = Stats(part);
        // Prefixes too short to hold a valid header are refused outright and must report no
        // layers.
        if (r.status == SpfStatsStatus::NotAnSpf) {
            EXPECT_TRUE(r.report.layers.empty()) << cut;
            continue;
        }
        // Any prefix that is accepted must still report every layer the header announces, with
        // finite values. Its totals must never exceed those of the whole file.
        EXPECT_EQ(r.report.layers.size(), 3u) << cut;
        EXPECT_TRUE(AllFinite(r.report)) << cut;
        EXPECT_LE(r.report.total.vectors, full.report.total.vectors) << cut;
        EXPECT_LE(r.report.total.LaserOnMm(), full.report.total.LaserOnMm() + 1e-9) << cut;
        if (cut < lastEnd) {
            EXPECT_EQ(r.status, SpfStatsStatus::Damaged) << cut;
            EXPECT_GE(r.damagedLayers, 1u) << cut;
            // firstDamagedLayer is 1-based, hence the - 1 when indexing layers.
            EXPECT_TRUE(r.report.layers[r.firstDamagedLayer - 1].damaged) << cut;
        } else {
            EXPECT_EQ(r.status, SpfStatsStatus::Ok) << cut;   // only the file end word is missing
        }
    }
}

TEST(SpfStatsReader, DamagedIndexEntriesAndLyingCountsAreReported)
{
    std::vector<Layer> layers = ThreeLayers();
    Bytes bytes = TaggedFile(layers);
    CSpfDataDoc doc;
    {
        CMemoryStream s(bytes);
        ASSERT_TRUE(doc.ReadHeader(s));
    }
    // Layer 2's index entry points past the end of the file.
    Bytes badIndex = bytes;
    const std::uint32_t far = 0x7FFFFFF0;
    // The test takes index entries to be 4 bytes each from m_indexStart, so offset + 4 is layer
    // 2's entry.
    std::memcpy(badIndex.data() + doc.m_indexStart + 4, &far, 4);
    SpfStatsResult r = Stats(badIndex);
    EXPECT_EQ(r.status, SpfStatsStatus::Damaged);
    EXPECT_EQ(r.damagedLayers, 1u);
    EXPECT_EQ(r.firstDamagedLayer, 2u);
    ASSERT_EQ(r.report.layers.size(), 3u);
    EXPECT_TRUE(r.report.layers[1].damaged);
    // Damage is per layer: layer 3's own entry is intact and its records are still counted.
    EXPECT_FALSE(r.report.layers[2].damaged);
    EXPECT_EQ(r.report.layers[2].records, 2u);

    // The last record claims two thousand million points; the file holds five.
    Bytes lying = bytes;
    const std::uint32_t huge = 0x7FFFFFFF;
    // Working back from the end: file end word, block end word, five points of 4 bytes each, then
    // the 4-byte point count of the last record.
    const std::size_t countAt = lying.size() - 2 /*file end*/ - 2 /*block end*/ - 5 * 4 - 4;
    // Confirms the offset arithmetic: the tag 302 (little-endian) sits just before the count.
    ASSERT_EQ(lying[countAt - 2] | (lying[countAt - 1] << 8), 302);
    std::memcpy(lying.data() + countAt, &huge, 4);
    r = Stats(lying);
    EXPECT_EQ(r.status, SpfStatsStatus::Damaged);
    EXPECT_EQ(r.firstDamagedLayer, 3u);
    // The five points, and the two end words read as a sixth: five segments.
    EXPECT_EQ(r.report.layers[2].vectors, 5u);

    // A thickness that is no number would place no layer anywhere.
    Bytes nanThickness = bytes;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Checks the expected byte at offset 14 before writing the NaN at offset 16, so a change in
    // header layout fails here and not silently.
    ASSERT_EQ(nanThickness[14], 152);
    std::memcpy(nanThickness.data() + 16, &nan, 4);
    EXPECT_EQ(Stats(nanThickness).status, SpfStatsStatus::NotAnSpf);

    const std::string text = "$$HEADERSTART\n$$ASCII\n$$HEADEREND\n";
    // A text header is refused as not an SPF file.
    EXPECT_EQ(Stats(Bytes(text.begin(), text.end())).status, SpfStatsStatus::NotAnSpf);
    // The path overload reports an unopenable file with its own status.
    EXPECT_EQ(ReadSpfStats("/nonexistent/dir/file.spf", {}).status, SpfStatsStatus::CannotOpen);
}

TEST(SpfStatsReader, RandomDamageNeverBreaksTheReader)
{
    const Bytes tagged = TaggedFile(ThreeLayers());
    const Bytes fixed = FixedFile({{C2DLine(1, 1, 9, 1), C2DLine(9, 2, 1, 2)}, {C2DLine(3, 3, 3, 8)}}, 0.05f);
    // A fixed seed makes every run overwrite the same bytes.
    std::mt19937 random(14);
    for (const Bytes* original : {&tagged, &fixed})
        for (int round = 0; round < 3000; ++round) {
            Bytes bytes = *original;
            // Each round overwrites between 1 and 6 random bytes, any of which may hit the header.
            const int flips = 1 + static_cast<int>(random() % 6);
            for (int i = 0; i < flips; ++i)
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
            const SpfStatsResult r = Stats(bytes);
            if (r.status == SpfStatsStatus::NotAnSpf)
                continue;
            CMemoryStream s(bytes);
            CSpfDataDoc doc;
            ASSERT_TRUE(doc.ReadHeader(s));
            // Any file the reader accepts must parse with ReadHeader as well, and must yield one
            // layer entry per header layer.
            EXPECT_EQ(r.report.layers.size(), doc.m_nLayerCount) << round;
            EXPECT_TRUE(AllFinite(r.report)) << round;
        }
}

TEST(SpfStatsReader, ProgressIsReportedAndCanStopTheWalk)
{
    // Five empty layers, so only the walk and the recoat time matter.
    const Bytes bytes = TaggedFile({{}, {}, {}, {}, {}});
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    SpfStatsResult r = Stats(bytes, {}, [&](std::uint32_t done, std::uint32_t total) {
        calls.emplace_back(done, total);
        // The callback runs after each layer with (done, total). Returning false stops the walk,
        // so the second call (done 2) ends it with two layers kept.
        return done < 2;
    });
    EXPECT_EQ(r.status, SpfStatsStatus::Cancelled);
    EXPECT_EQ(r.report.layers.size(), 2u);
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 5}, {2, 5}}));

    // Through the platform's progress dialog: Cancel pressed at the third position.
    CScriptedPlatform platform;
    // The scripted dialog reports Cancel on its third update, leaving three layers.
    platform.CancelProgressAfter(3);
    r = Stats(bytes, {}, ProgressOf(platform));
    EXPECT_EQ(r.status, SpfStatsStatus::Cancelled);
    EXPECT_EQ(r.report.layers.size(), 3u);

    r = Stats(bytes, {}, [](std::uint32_t, std::uint32_t) { return true; });
    EXPECT_EQ(r.status, SpfStatsStatus::Ok);
    EXPECT_EQ(r.report.layers.size(), 5u);
    // With no scanning, the time is 50 / 5 = 10 s per layer under the default parameters.
    EXPECT_DOUBLE_EQ(r.report.total.seconds, 50.0);   // five recoats
}

TEST(SpfStatsReader, RefusesInvalidParametersAndReadsFilesFromDisk)
{
    ScanStatsParams bad;
    // A zero jump speed is refused before the file is read at all.
    bad.jumpSpeed = 0;
    const Bytes bytes = TaggedFile(ThreeLayers());
    const SpfStatsResult refused = Stats(bytes, bad);
    EXPECT_EQ(refused.status, SpfStatsStatus::InvalidParameters);
    EXPECT_EQ(refused.paramError, ScanStatsParamError::JumpSpeed);
    EXPECT_TRUE(refused.report.layers.empty());

    CTempDir dir;
    const std::string path = dir.File("three.spf");
    {
        CFileStream out;
        ASSERT_TRUE(out.Open(path, CFileStream::Mode::Write));
        ASSERT_TRUE(out.Write(bytes.data(), bytes.size()));
    }
    const SpfStatsResult fromDisk = ReadSpfStats(path, {});
    ASSERT_EQ(fromDisk.status, SpfStatsStatus::Ok);
    const SpfStatsResult fromMemory = Stats(bytes);
    // Disk and memory streams must give bit-identical totals, hence exact equality for the
    // doubles.
    EXPECT_EQ(fromDisk.report.total.vectors, fromMemory.report.total.vectors);
    EXPECT_EQ(fromDisk.report.total.hatchMm, fromMemory.report.total.hatchMm);
    EXPECT_EQ(fromDisk.report.total.jumpMm, fromMemory.report.total.jumpMm);

    // A file without layers: nothing to count, nothing wrong.
    const SpfStatsResult none = Stats(TaggedFile({}));
    EXPECT_EQ(none.status, SpfStatsStatus::Ok);
    EXPECT_TRUE(none.report.layers.empty());
}
