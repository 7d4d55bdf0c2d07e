/*
 * Tests reading CLI layer files through CCli and CCliDataDoc. Each test builds bytes with
 * CCliBytes, saves them to a temporary folder and loads them; the load measures the layer count,
 * extent and thickness and collects warnings. The test then opens the layer file and pulls layers
 * one at a time with ReadNextLayer or ReadLayerAt. COpened does the save, load and open in that
 * order, and Next clears earlier layers before each read, so m_layers holds at most the layer just
 * read. A PromptState passed by reference carries the topology answer from one read to the next,
 * and CScriptedPlatform records the messages and progress texts shown.
 */
#include "support/Codes.h"
#include "cli/Cli.h"
#include "cli/CliLayerIo.h"
#include "platform/ScriptedPlatform.h"
#include "platform/Texts.h"
#include "support/TempDir.h"
#include "CliBytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

namespace {

// A CLI file loaded and opened for reading layers.
struct COpened {
    // Members are built in declaration order, so dir exists before Save writes into it and path is
    // set before Load. OpenLayerFile runs only when the load succeeded; otherwise opened stays
    // false.
    explicit COpened(const CCliBytes& bytes)
    {
        path = bytes.Save(dir);
        loaded = cli.Load(path);
        opened = loaded && cli.m_data.OpenLayerFile();
    }
    CCliDataDoc& Doc() { return cli.m_data; }
    // Precondition: the last read kept a layer, since back() on an empty m_layers is undefined.
    const CSlice& Last() { return *cli.m_data.m_layers.back(); }

    CTempDir dir;
    std::string path;
    CCli cli;
    bool loaded = false;
    bool opened = false;
};

// Outcome of one Next call: the read's result code and what the CCliLayerStart reported about the
// layer start it met.
struct CRead {
    int result;
    bool started;
    float z;
};

// Clears earlier layers first, so that m_layers and Last() show only this read. The flags go
// straight to ReadNextLayer and are 0 by default.
CRead Next(CCliDataDoc& doc, PromptState& prompt, unsigned flags = 0)
{
    doc.ClearLayers();
    CCliLayerStart start;
    const int r = Code(doc.ReadNextLayer(prompt, &start, flags));
    return {r, start.started, start.z};
}

} // namespace

// Heights, points and hatch ends are expected to be the raw values multiplied by the header units.
// In the first case, layer 100 × 0.005 = 0.5, point (2000, 400) becomes (10, 2), and the hatch
// from (200, 400) to (600, 400) becomes (1, 2) to (3, 2).
TEST(CliRead, ScalesHeightsPointsAndHatchesByTheUnits)
{
    CScriptedPlatform platform;
    // In the third case the padded units text must parse as 0.5, so layer 3 gives 1.5 and square
    // corner (2, 2) gives (1, 1).
    struct Case {
        const char* name;
        CCliBytes bytes;
        float z;
        C2DPoint first;
        C2DLine hatch;
    } cases[] = {
        {"short form, units 0.005",
         CCliBytes::Binary("0.005")
             .LayerShort(100)
             .PolyShort(1, {{2000, 400}, {4000, 400}, {4000, 2000}})
             .HatchShort({{200, 400}, {600, 400}}),
         0.5f, {10, 2}, {1, 2, 3, 2}},
        {"long form, units 1",
         CCliBytes::Binary("1").LayerLong(2.5f).Square(1, 3, 4, 5).HatchLong({{3.5f, 4}, {7.5f, 4}}),
         2.5f, {3, 4}, {3.5f, 4, 7.5f, 4}},
        {"long form, units 0.5 after a padded header value",
         CCliBytes::Binary("00000000.500000").LayerLong(3).Square(1, 2, 2, 4).HatchLong({{2, 3}, {6, 3}}),
         1.5f, {1, 1}, {1, 1.5f, 3, 1.5f}},
    };
    for (Case& c : cases) {
        COpened f(c.bytes);
        ASSERT_TRUE(f.opened) << c.name;
        PromptState prompt = PROMPT_ASK;
        const CRead r = Next(f.Doc(), prompt);
        ASSERT_EQ(r.result, 1) << c.name;
        const CSlice& layer = f.Last();
        EXPECT_FLOAT_EQ(layer.m_fHeight, c.z) << c.name;
        ASSERT_FALSE(layer.m_loops.empty()) << c.name;
        // A square built with first argument 1 is expected to become an outer loop.
        EXPECT_EQ(layer.m_loops[0]->m_nType, LOOP_OUTER) << c.name;
        ASSERT_EQ(layer.m_nHatchCount, 1) << c.name;
        ASSERT_EQ(layer.m_hatches[0].m_vectors.size(), 1u) << c.name;
        // The hatch id is expected to be 7 in all three cases, for short and long hatch records
        // alike.
        EXPECT_EQ(layer.m_hatches[0].m_nId, 7u) << c.name;
        EXPECT_EQ(layer.m_hatches[0].m_vectors[0], c.hatch) << c.name;
        // The clean-up may drop the first point; the point must be among them.
        bool found = false;
        for (const C2DPoint& p : layer.m_loops[0]->m_points)
            found = found || p == c.first;
        EXPECT_TRUE(found) << c.name;
    }
}

// This one file holds a polyline before any layer, an empty layer, a hatch-only layer and an
// unknown code. It checks where the measuring pass and the layer reads each find layer starts.
TEST(CliRead, LayerBoundariesAndRecordsOutsideLayers)
{
    CScriptedPlatform platform;
    // A point whose float bytes read 7F 00 00 00: decoded as commands it
    // would be a layer start.
    const float looksLikeLayerStart = std::bit_cast<float>(0x0000007Fu);
    CCliBytes bytes = CCliBytes::Binary("1");
    bytes.PolyLong(1, {{looksLikeLayerStart, 0}, {10, 0}, {10, 10}})   // before any layer
        .LayerLong(1)                                                   // empty: directly followed by a start
        .LayerLong(2).Square(1, 0, 0, 10)
        .LayerLong(3).HatchLong({{0, 1}, {5, 1}})                       // hatches only
        .LayerLong(4).Square(1, 0, 0, 10).U16(200)                      // an unknown code ends the layer
        .LayerLong(5).Square(1, 0, 0, 10).Square(1, 20, 0, 10);
    COpened f(bytes);
    ASSERT_TRUE(f.opened);
    // The measuring scan ends at the unknown code; the reading goes on behind it.
    EXPECT_EQ(f.Doc().m_nLayers, 4);
    // It warns of the record outside a layer and of the unknown code.
    const std::vector<std::string> warnings = f.Doc().m_warnings.Lines();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "a record outside any layer was skipped");
    // rfind at position 0 tests for a prefix, so only the text up to the byte offset is fixed
    // here.
    EXPECT_EQ(warnings[1].rfind("Layer 4: unknown command code 200 at byte ", 0), 0u) << warnings[1];

    // Results expected here: 0 for a layer without contours (empty or hatches only) and 1 for one
    // with contours. started is true on every read, even those that keep nothing. Layer 5 is read
    // although the measuring scan stopped before it, and it carries both of its squares.
    struct Expect {
        int result;
        bool started;
        float z;
        std::size_t contours;
    } expected[] = {
        // The polyline outside a layer is passed over whole: it never takes
        // the place of a layer, so the first read is the first layer.
        {0, true, 1, 0}, {1, true, 2, 1}, {0, true, 3, 0}, {1, true, 4, 1}, {1, true, 5, 2},
    };
    // One PromptState is shared by every read of the pass.
    PromptState prompt = PROMPT_ASK;
    for (const Expect& e : expected) {
        const CRead r = Next(f.Doc(), prompt);
        EXPECT_EQ(r.result, e.result) << "z " << e.z;
        EXPECT_EQ(r.started, e.started) << "z " << e.z;
        EXPECT_EQ(r.z, e.z);
        // A layer object is kept exactly when the result is nonzero.
        EXPECT_EQ(f.Doc().m_layers.size(), e.result ? 1u : 0u);
        if (e.result) {
            EXPECT_EQ(f.Last().m_loops.size(), e.contours);
        }
    }
    // After the fifth layer the file is at its end, and a further read yields 0.
    EXPECT_TRUE(f.Doc().AtEndOfLayers());
    EXPECT_EQ(Next(f.Doc(), prompt).result, 0);

    // Writing a file's own hatches keeps the hatch-only layer.
    ASSERT_TRUE(f.Doc().OpenLayerFile());
    // Reopening starts again at the first layer; two reads pass layers 1 and 2, so the flagged
    // read meets the hatch-only layer 3.
    Next(f.Doc(), prompt);   // layer 1 (behind the record outside a layer)
    Next(f.Doc(), prompt);   // layer 2
    // With CLI_READ_KEEP_HATCH_ONLY, the layer that gave 0 above now gives 1 and keeps its hatch
    // with no loops.
    const CRead hatchOnly = Next(f.Doc(), prompt, CLI_READ_KEEP_HATCH_ONLY);
    EXPECT_EQ(hatchOnly.result, 1);
    ASSERT_EQ(f.Doc().m_layers.size(), 1u);
    EXPECT_EQ(f.Last().m_nHatchCount, 1);
    EXPECT_TRUE(f.Last().m_loops.empty());
}

// The hatch record is written by hand: code 131, id 3 and a count of 65535, the largest a 16-bit
// count holds. Then come 65535 vectors of four 16-bit values each, and at units 1 vector i runs
// from (i, 1) to (i, 9).
TEST(CliRead, ShortHatchRecordOfMaximumCountIsReadExactly)
{
    CScriptedPlatform platform;
    CCliBytes bytes = CCliBytes::Binary("1");
    bytes.LayerLong(1).Square(1, 0, 0, 10).U16(131).U16(3).U16(65535);
    for (int i = 0; i < 65535; ++i)
        bytes.U16(static_cast<std::uint16_t>(i)).U16(1).U16(static_cast<std::uint16_t>(i)).U16(9);
    // If exactly 65535 vectors are consumed, the square that follows still belongs to this layer,
    // and the next read meets layer 2 at height 2.
    bytes.Square(1, 20, 0, 10).LayerLong(2).Square(1, 0, 0, 10);
    COpened f(bytes);
    ASSERT_TRUE(f.opened);
    PromptState prompt = PROMPT_ASK;
    ASSERT_EQ(Next(f.Doc(), prompt).result, 1);
    ASSERT_EQ(f.Last().m_hatches.size(), 1u);
    EXPECT_EQ(f.Last().m_hatches[0].m_nCount, 65535u);
    ASSERT_EQ(f.Last().m_hatches[0].m_vectors.size(), 65535u);
    // The last vector, index 65534, must be the one written last.
    EXPECT_EQ(f.Last().m_hatches[0].m_vectors[65534], C2DLine(65534, 1, 65534, 9));
    EXPECT_EQ(f.Last().m_loops.size(), 2u);   // the polyline behind the hatches belongs to the layer
    EXPECT_EQ(Next(f.Doc(), prompt).z, 2.0f);
}

// The header states units 0.5 and 5 layers; three layers are actually in the file.
TEST(CliRead, LoadCountsLayersAndMeasuresTheExtent)
{
    CScriptedPlatform platform;
    // The header states 5 layers and a box too small for the part.
    CCliBytes bytes;
    bytes.Text("$$HEADERSTART\n$$BINARY\n$$UNITS/0.5\n$$DIMENSION/1,1,1,2,2,2\n$$LAYERS/5\n$$HEADEREND")
        .LayerLong(2).Square(1, 0, 4, 40)
        .LayerLong(4).Square(1, 0, 4, 20)
        .LayerLong(7).Square(1, 6, 6, 2).HatchLong({{-100, -100}, {100, 100}});   // hatches do not count
    COpened f(bytes);
    ASSERT_TRUE(f.loaded);
    CCliDataDoc& d = f.Doc();
    // The count comes from the layer starts found (3), while the header's 5 is kept apart in
    // m_nHeaderLayers.
    EXPECT_EQ(d.m_nLayers, 3);
    EXPECT_EQ(d.m_nHeaderLayers, 5);
    // At units 0.5 the squares span x 0 to 20 and y 2 to 22, and the top layer is at 7 × 0.5 =
    // 3.5. The expected minimum keeps the header's y and z of 1, and the far-off hatch ends do not
    // widen the box.
    EXPECT_EQ(d.m_box.m_ptMin, C3DPoint(0, 1, 1));
    EXPECT_EQ(d.m_box.m_ptMax, C3DPoint(20, 22, 3.5f));
    // The centre is the box midpoint: (0 + 20) / 2, (1 + 22) / 2 and (1 + 3.5) / 2.
    EXPECT_EQ(d.m_ptCentre, C3DPoint(10, 11.5f, 2.25f));
    // Thickness is the gap between the last two layer starts: (7 − 4) × 0.5 = 1.5.
    EXPECT_FLOAT_EQ(d.m_fLayerThickness, 1.5f);
    // Opening the layer file reads the header again without undoing the measurement.
    ASSERT_TRUE(f.opened);
    EXPECT_EQ(d.m_nLayers, 3);
    EXPECT_EQ(d.m_box.m_ptMax, C3DPoint(20, 22, 3.5f));
    // Progress was opened once in all, even though both the load and the opening of the layer file
    // have run.
    EXPECT_EQ(platform.m_progressOpened, 1);
    ASSERT_FALSE(platform.m_progressTexts.empty());
    EXPECT_EQ(platform.m_progressTexts[0], Tr(5005) + f.path + "...");
}

// A single layer gives its own height, 0.25, and no layer gives 0. Short layers 10, 13 and 17 at
// units 0.01 give (17 − 13) × 0.01 = 0.04. In the last case 2.0 is 3 − 1, so layer 9, behind the
// third unknown code, is not among the starts used.
TEST(CliRead, ThicknessFromTheLastTwoLayerStarts)
{
    CScriptedPlatform platform;
    struct Case {
        CCliBytes bytes;
        float thickness;
    } cases[] = {
        {CCliBytes::Binary("1").LayerLong(0.25f).Square(1, 0, 0, 1), 0.25f},
        {CCliBytes::Binary("1"), 0.0f},
        {CCliBytes::Binary("0.01").LayerShort(10).LayerShort(13).LayerShort(17), 0.04f},
        // An unknown code before the second layer start does not end the scan.
        {CCliBytes::Binary("1").U16(999).LayerLong(1).U16(999).LayerLong(3).U16(999).LayerLong(9), 2.0f},
    };
    for (Case& c : cases) {
        COpened f(c.bytes);
        ASSERT_TRUE(f.loaded);
        EXPECT_FLOAT_EQ(f.Doc().m_fLayerThickness, c.thickness);
    }
}

// ReadLayerAt counts layers from 1 and reports the found layer's form through kind; the short-form
// layer 2 gives kind 2.
TEST(CliRead, ReadLayerAtFindsTheNthLayer)
{
    CScriptedPlatform platform;
    COpened f(CCliBytes::Binary("1")
                  .LayerLong(1).Square(1, 0, 0, 1)
                  .LayerShort(2).Square(1, 0, 0, 2).HatchShort({{0, 1}, {1, 1}})
                  .LayerLong(3).Square(1, 0, 0, 3));
    ASSERT_TRUE(f.opened);
    int kind = 0;
    EXPECT_EQ(f.Doc().ReadLayerAt(2, kind), 1);
    EXPECT_EQ(kind, 2);
    ASSERT_EQ(f.Doc().m_layers.size(), 1u);
    EXPECT_EQ(f.Last().m_fHeight, 2.0f);
    EXPECT_EQ(f.Last().m_loops[0]->m_box.m_ptMax.m_x, 2.0f);
    // Clearing first lets the failed read be seen to add nothing.
    f.Doc().ClearLayers();
    // Asking past the last layer returns 0 and keeps nothing. The later ReadLayerAt(3) still
    // succeeds, so the failed call does not spoil later lookups.
    EXPECT_EQ(f.Doc().ReadLayerAt(4, kind), 0);
    EXPECT_TRUE(f.Doc().m_layers.empty());
    EXPECT_EQ(f.Doc().ReadLayerAt(3, kind), 1);
    EXPECT_EQ(f.Last().m_fHeight, 3.0f);
}

// Answering No makes the read return 2, keep nothing and set PROMPT_STOP. Yes returns 3, keeps the
// layer and sets PROMPT_GO_ON. In both cases the second read returns the same code without asking
// again, so exactly one message is shown.
TEST(CliRead, TopologyQuestionIsAskedOncePerPass)
{
    // Each layer: an outer square and a hole lying outside it.
    CCliBytes bytes = CCliBytes::Binary("1");
    for (int i = 1; i <= 3; ++i)
        bytes.LayerLong(static_cast<float>(i)).Square(1, 0, 0, 10).Square(0, 20, 20, 2);
    struct Case {
        MsgAnswer answer;
        int first, second;
        PromptState state;
        std::size_t kept;
    } cases[] = {
        {MsgAnswer::No, 2, 2, PROMPT_STOP, 0},
        {MsgAnswer::Yes, 3, 3, PROMPT_GO_ON, 1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh platform, so its scripted answer and recorded messages are its
        // own; the bytes are reused.
        CScriptedPlatform platform;
        platform.Answer(c.answer);
        COpened f(bytes);
        ASSERT_TRUE(f.opened);
        PromptState prompt = PROMPT_ASK;
        EXPECT_EQ(Next(f.Doc(), prompt).result, c.first);
        EXPECT_EQ(f.Doc().m_layers.size(), c.kept);
        EXPECT_EQ(prompt, c.state);
        EXPECT_EQ(Next(f.Doc(), prompt).result, c.second);
        ASSERT_EQ(platform.m_messages.size(), 1u);
        EXPECT_EQ(platform.m_messages[0].text, Tr("TopologyQuestion"));
        EXPECT_EQ(platform.m_messages[0].caption, Tr(5002));
        EXPECT_EQ(platform.m_messages[0].buttons, MsgButtons::YesNo);
    }
}

// Text and binary encodings of the same three layers must give equal box, thickness and layer
// contents. The text adds CR LF and bare LF endings, zero-padded numbers, POWER and SPEED lines
// between records, and a POLYLINE split across a line break.
TEST(CliRead, TextLayersReadIntoTheSameModelAsBinaryOnes)
{
    CScriptedPlatform platform;
    // One part twice: as text (CR LF, padded header, per-block settings) and as binary.
    CCliBytes text;
    text.Text("$$HEADERSTART\r\n$$ASCII\r\n$$UNITS/00000000.005000\r\n$$LAYERS/000003\r\n$$HEADEREND\r\n"
              "$$GEOMETRYSTART\r\n"
              "$$LAYER/20.0\r\n"
              "$$POWER/100.0\r\n"
              "$$POLYLINE/1,1,4,0.00000,0.00000,2000.0,0,2000,2000,0,2000\r\n"
              "$$POLYLINE/2,0,4, 500,500, 500,1000, 1000,1000, 1000,500\r\n"
              "$$HATCHES/1,2,100,100,1900,100,100,300,1900,300\r\n"
              "$$LAYER/40\r\n"
              "$$LAYER/60\n"
              "$$SPEED/200.0\n"
              "$$POLYLINE/1,2,3,0,0,100,0,\n100,100\n"
              "$$GEOMETRYEND\r\n");
    // Binary's second argument is the header's layer count, matching the text's LAYERS/3. Each
    // text POLYLINE's second number matches PolyLong's first argument.
    CCliBytes binary = CCliBytes::Binary("0.005", 3);
    binary.LayerLong(20)
        .PolyLong(1, {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}})
        .PolyLong(0, {{500, 500}, {500, 1000}, {1000, 1000}, {1000, 500}})
        .HatchLong({{100, 100}, {1900, 100}, {100, 300}, {1900, 300}})
        .LayerLong(40)
        .LayerLong(60)
        .PolyLong(2, {{0, 0}, {100, 0}, {100, 100}});
    COpened t(text), b(binary);
    ASSERT_TRUE(t.opened);
    ASSERT_TRUE(b.opened);
    EXPECT_TRUE(t.Doc().IsText());
    EXPECT_EQ(t.Doc().m_nLayers, 3);
    EXPECT_EQ(t.Doc().m_box.m_ptMin, b.Doc().m_box.m_ptMin);
    EXPECT_EQ(t.Doc().m_box.m_ptMax, b.Doc().m_box.m_ptMax);
    // 2000 × 0.005 = 10 and 60 × 0.005 = 0.3; the thickness checked next is (60 − 40) × 0.005 =
    // 0.1.
    EXPECT_EQ(t.Doc().m_box.m_ptMax, C3DPoint(10, 10, 60 * 0.005f));
    EXPECT_FLOAT_EQ(t.Doc().m_fLayerThickness, 0.1f);

    PromptState pt = PROMPT_GO_ON, pb = PROMPT_GO_ON;
    int layers = 0;
    // The binary file drives the loop and the text file is read in step. They are compared after
    // each read, including the empty layer 40, where both keep nothing.
    while (!b.Doc().AtEndOfLayers()) {
        const CRead rb = Next(b.Doc(), pb);
        const CRead rt = Next(t.Doc(), pt);
        ++layers;
        EXPECT_EQ(rt.result, rb.result) << "layer " << layers;
        EXPECT_EQ(rt.z, rb.z) << "layer " << layers;
        EXPECT_EQ(rt.started, rb.started);
        ASSERT_EQ(t.Doc().m_layers.size(), b.Doc().m_layers.size());
        if (b.Doc().m_layers.empty())
            continue;
        const CSlice& lt = t.Last();
        const CSlice& lb = b.Last();
        ASSERT_EQ(lt.m_loops.size(), lb.m_loops.size());
        for (std::size_t i = 0; i < lb.m_loops.size(); ++i) {
            EXPECT_EQ(lt.m_loops[i]->m_nType, lb.m_loops[i]->m_nType);
            EXPECT_EQ(lt.m_loops[i]->m_points, lb.m_loops[i]->m_points);
        }
        ASSERT_EQ(lt.m_hatches.size(), lb.m_hatches.size());
        for (std::size_t i = 0; i < lb.m_hatches.size(); ++i)
            EXPECT_EQ(lt.m_hatches[i].m_vectors, lb.m_hatches[i].m_vectors);
        EXPECT_EQ(lt.m_outerLoops.size(), lb.m_outerLoops.size());
        EXPECT_EQ(lt.m_innerLoops.size(), lb.m_innerLoops.size());
    }
    EXPECT_EQ(layers, 3);
    // The text file must either be at its end as well or give no further layer start.
    EXPECT_TRUE(t.Doc().AtEndOfLayers() || Next(t.Doc(), pt).started == false);
}
