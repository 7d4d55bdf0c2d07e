// The records emitted from an export's plan must be exactly what the export's
// writers put in the file: encoded, they give the same bytes.
#include "io/MemoryStream.h"
#include "scan/PlannedRecords.h"
#include "scan/ScanFixtures.h"
#include "spf/SpfRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps every record it is fed, and the order of the calls.
struct CRecordingSink : IScanRecordSink {
    // One record as fed: its kind and every point added to it, in order.
    struct Record {
        ScanRecordKind kind;
        std::vector<C2DPoint> points;
    };
    void BeginLayer(std::uint32_t layer, float z) override { log += "L" + std::to_string(layer) + "@" + std::to_string(z) + " "; }
    void BeginRecord(ScanRecordKind kind) override { records.push_back({kind, {}}); }
    // Points go to the last record begun, so BeginRecord must come first.
    void AddPoints(const C2DPoint* p, std::size_t n) override { records.back().points.insert(records.back().points.end(), p, p + n); }
    // Each ended record adds c for a contour and h for any other kind.
    void EndRecord() override { log += records.back().kind == ScanRecordKind::Contour ? "c" : "h"; }
    void EndLayer() override { log += " E"; }

    // The records as the machine file codes them.
    std::vector<std::uint8_t> Encoded(float unit) const
    {
        // Writes every kept record with the file's record writer at the given unit, giving bytes
        // to compare with what the slice or plane wrote.
        CMemoryStream out;
        for (const Record& r : records)
            EXPECT_TRUE(WriteRecord(out, static_cast<std::uint16_t>(r.kind), r.points.data(),
                                    static_cast<std::uint32_t>(r.points.size()), unit));
        return out.Bytes();
    }

    std::vector<Record> records;
    std::string log;
};

// A square plate with a square hole, and an L-shaped island: two plane paths,
// lines cut by the hole, and a last line closer than one hatch space.
void MakePart(CSlice& slice)
{
    using namespace scantest;
    // The hole is added as an inner loop and attached to the plate, and Finish is called once all
    // three loops are in.
    CSliceLoop& plate = AddContour(slice, Rect(1, 1, 11.2f, 11.2f), LOOP_OUTER);
    CSliceLoop& hole = AddContour(slice, {{4, 4}, {4, 8}, {8, 8}, {8, 4}}, LOOP_INNER);
    AttachHole(plate, hole);
    AddContour(slice, {{20, 1}, {30, 1}, {30, 4}, {23, 4}, {23, 12.7f}, {20, 12.7f}}, LOOP_OUTER);
    Finish(slice);
}

} // namespace

// 2 hatch spaces × 2 orientations × 4 strategies × 2 connect values give 32 cases. In each, the
// emitted records, coded with the hatch space as unit, must give the very bytes WritePaths wrote.
TEST(PlannedRecords, HatchPathsAreTheRecordsWritePathsWrites)
{
    CSlice slice;
    MakePart(slice);
    for (float hatch : {0.5f, 0.3f})
        for (int orientation = 0; orientation <= 1; ++orientation)
            for (int strategy = 1; strategy <= 4; ++strategy)
                for (int connect = 0; connect <= 1; ++connect) {
                    const std::string name = "h" + std::to_string(hatch) + " o" + std::to_string(orientation) + " s" +
                                             std::to_string(strategy) + " c" + std::to_string(connect);
                    scantest::Context ctx(hatch, orientation);
                    scantest::Hatch(ctx, slice);
                    CScan::OrderLayer(ctx, strategy);
                    ASSERT_EQ(ctx.m_planes.size(), 1u) << name;
                    const CScanPlane& plane = ctx.m_planes[0];
                    ASSERT_EQ(plane.m_paths.size(), 2u) << name;

                    CMemoryStream written;
                    const int vectors = plane.WritePaths(written, connect, hatch, 1);
                    CRecordingSink sink;
                    EmitPlanePaths(plane, connect, hatch, sink);
                    EXPECT_EQ(sink.Encoded(hatch), written.Bytes()) << name;

                    std::size_t points = 0, longest = 0;
                    for (const auto& r : sink.records) {
                        EXPECT_EQ(r.kind, ScanRecordKind::Hatch);
                        points += r.points.size();
                        longest = std::max(longest, r.points.size());
                    }
                    // Every hatch line gives its two end points, whether or not it joins a chain,
                    // so the points are twice the count WritePaths returns.
                    EXPECT_EQ(points, 2u * static_cast<std::size_t>(vectors)) << name;
                    if (connect == 1) {
                        // Chains formed, and some steps were not connected.
                        EXPECT_GT(longest, 2u) << name;
                        EXPECT_GT(sink.records.size(), 2u) << name;
                    } else {
                        // Unconnected, each line is a record of its own.
                        EXPECT_EQ(sink.records.size(), static_cast<std::size_t>(vectors)) << name;
                    }
                }
}

TEST(PlannedRecords, ContoursAndFileHatchesAreTheRecordsTheSliceWrites)
{
    CSlice slice;
    MakePart(slice);
    scantest::AddContour(slice, {{50, 50}}, LOOP_OUTER);   // a contour of one point: its closing edge only
    slice.AddLoop();                                       // a contour without points writes nothing
    CHatch hatch;
    hatch.m_vectors = {C2DLine(1, 2, 9, 2), C2DLine(9, 2.5f, 1, 2.5f), C2DLine(3, 3, 3, 3)};
    slice.m_hatches.push_back(hatch);
    slice.m_hatches.push_back(CHatch());

    CMemoryStream contours;
    slice.WriteContours(contours, 0.1f, 1);
    CRecordingSink contourSink;
    EmitContours(slice, contourSink);
    EXPECT_EQ(contourSink.Encoded(0.1f), contours.Bytes());
    // Contours are written edge by edge: 4 edges for the plate, 4 for the hole, 6 for the L-shaped
    // island and 1 for the one-point contour. The empty loop gives none.
    EXPECT_EQ(contourSink.records.size(), 4u + 4u + 6u + 1u);

    CMemoryStream hatches;
    slice.WriteHatches(hatches, 0.1f, 1);
    CRecordingSink hatchSink;
    EmitFileHatches(slice, hatchSink);
    EXPECT_EQ(hatchSink.Encoded(0.1f), hatches.Bytes());
    // The three vectors of the first hatch, the zero-length one included; the empty hatch adds
    // none.
    EXPECT_EQ(hatchSink.records.size(), 3u);
}

TEST(PlannedRecords, ALayerIsFramedAndWrittenInExportOrder)
{
    CSlice part, borderA, borderB, cliLayer;
    MakePart(part);
    scantest::AddContour(borderA, scantest::Rect(0, 0, 40, 20), LOOP_OUTER);
    scantest::AddContour(borderB, scantest::Rect(0, 0, 45, 25), LOOP_OUTER);
    scantest::AddContour(cliLayer, scantest::Rect(0, 0, 1, 1), LOOP_OUTER);
    CHatch h;
    h.m_vectors = {C2DLine(0, 0.5f, 1, 0.5f)};
    cliLayer.m_hatches.push_back(h);
    scantest::Context ctx(1.0f);
    scantest::Hatch(ctx, part);
    CScan::OrderLayer(ctx, PATH_DEPTH_EXTENT);

    PlannedLayer planned;
    planned.layer = 7;
    planned.z = 0.5f;
    // The null entry in contoursFirst is passed over. The log shows four contour records before
    // the hatches, borderA's edges, and four after them, borderB's.
    planned.contoursFirst = {&borderA, nullptr};
    planned.plane = &ctx.m_planes[0];
    planned.contoursLast = {&borderB};
    planned.connect = 0;
    planned.hatchSpace = 1.0f;
    CRecordingSink sink;
    EmitPlannedLayer(planned, sink);
    CMemoryStream hatchBytes;
    const int vectors = ctx.m_planes[0].WritePaths(hatchBytes, 0, 1.0f, 1);
    EXPECT_EQ(sink.log, "L7@0.500000 cccc" + std::string(static_cast<std::size_t>(vectors), 'h') + "cccc E");

    // CLI-hatch mode: the layer's own contours, then its hatches.
    PlannedLayer cli;
    cli.fileLayer = &cliLayer;
    CRecordingSink cliSink;
    EmitPlannedLayer(cli, cliSink);
    // With only fileLayer set, the frame is layer 1 at z 0. cliLayer's four contour edges come
    // first and its one hatch vector last.
    EXPECT_EQ(cliSink.log, "L1@0.000000 cccch E");

    CRecordingSink empty;
    EmitPlannedLayer(PlannedLayer(), empty);
    // A default layer gives only the frame; the two spaces are BeginLayer's trailing one and
    // EndLayer's leading one.
    EXPECT_EQ(empty.log, "L1@0.000000  E");
}
