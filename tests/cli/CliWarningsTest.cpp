// Damaged input is reported: the measuring pass lists what the readers will
// pass over, never shifts or invents layers, and verification calls the
// structurally wrong files wrong.
#include "cli/Cli.h"
#include "cli/CliBytes.h"
#include "platform/Language.h"
#include "platform/ScriptedPlatform.h"
#include "platform/Texts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {
// A header stating 10 layers and `layers` square layers at heights 1, 2, ...
CCliBytes Layers(int layers, const char* units = "1.0")
{
    // Layer k sits at height k with one outer 10-unit square, so any count other than 10 disagrees
    // with the header.
    CCliBytes b = CCliBytes::Binary(units, 10);
    for (int k = 1; k <= layers; ++k)
        b.LayerLong(static_cast<float>(k)).Square(1, 0, 0, 10);
    return b;
}

// What one file yields: the load result, the measured layer count, the warning lines, the start
// heights in read order and the verdict of a separate verification.
struct Outcome {
    bool loaded = false;
    int counted = 0;
    std::vector<std::string> warnings;
    std::vector<float> heights;   // of the layers read in order
    bool verified = false;
};

// Each call uses its own folder, platform and CCli. It makes exactly m_nLayers reads, as measured,
// and records start.z whatever each read returned. Verification then runs on a fresh CCliDataDoc
// after the layer file is closed.
Outcome Open(const CCliBytes& bytes)
{
    CTempDir dir;
    CScriptedPlatform platform;
    CCli cli;
    Outcome o;
    const std::string path = bytes.Save(dir);
    o.loaded = cli.Load(path);
    o.counted = cli.m_data.m_nLayers;
    o.warnings = cli.m_data.m_warnings.Lines();
    if (o.loaded && cli.m_data.OpenLayerFile()) {
        PromptState prompt = PROMPT_GO_ON;
        for (int k = 0; k < cli.m_data.m_nLayers; ++k) {
            cli.m_data.ClearLayers();
            CCliLayerStart start;
            (void)cli.m_data.ReadNextLayer(prompt, &start);
            o.heights.push_back(start.z);
        }
        cli.m_data.CloseLayerFile();
    }
    CCliDataDoc check;
    check.m_strPathName = path;
    o.verified = check.VerifyFile();
    return o;
}
} // namespace

// Heights equal to the counted layers in order show that no layer was shifted or invented. The
// record claiming 0x7fffffff points is cut short, so layer 6 behind it is neither counted nor
// read. A NaN point only warns: all 10 layers are counted and the file still verifies.
TEST(CliWarnings, DamagedFilesAreReportedAndNeverShiftLayers)
{
    // Warning texts are compared in English.
    SetLanguage(Language::English);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> five = {1, 2, 3, 4, 5};
    const std::vector<float> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        const char* name;
        CCliBytes bytes;
        int counted;
        std::vector<std::string> warnings;   // each a prefix of the warning's text
        std::vector<float> heights;
        bool verified;
    };
    const Case cases[] = {
        {"sound", Layers(10), 10, {}, ten, true},
        {"ends after 5 of 10 layers", Layers(5), 5, {"the file holds 5 layers, its header states 10"}, five, false},
        {"unknown code after layer 5", Layers(5).U16(200).LayerLong(6).Square(1, 0, 0, 10), 5,
         {"Layer 5: unknown command code 200 at byte ", "the file holds 5 layers, its header states 10"}, five, false},
        {"record count of 0x7fffffff in layer 5",
         Layers(5).U16(130).I32(1).I32(1).I32(0x7fffffff).F32(0).F32(0).LayerLong(6).Square(1, 0, 0, 10), 5,
         {"Layer 5, record 2: the record is cut short", "the file holds 5 layers, its header states 10"}, five, false},
        {"polyline before the first layer", Layers(0).Square(1, 0, 0, 10).LayerLong(1).Square(1, 0, 0, 10) /* 1 */,
         1, {"a record outside any layer was skipped", "the file holds 1 layers, its header states 10"}, {1}, false},
        {"NaN point in layer 3",
         Layers(2).LayerLong(3).PolyLong(1, {{0, 0}, {nan, 0}, {10, 10}}).Square(1, 0, 0, 10).LayerLong(4)
             .Square(1, 0, 0, 10).LayerLong(5).Square(1, 0, 0, 10).LayerLong(6).Square(1, 0, 0, 10).LayerLong(7)
             .Square(1, 0, 0, 10).LayerLong(8).Square(1, 0, 0, 10).LayerLong(9).Square(1, 0, 0, 10).LayerLong(10)
             .Square(1, 0, 0, 10),
         10, {"Layer 3, record 1: a point is not a finite number"}, ten, true},
    };
    for (const Case& c : cases) {
        const Outcome o = Open(c.bytes);
        EXPECT_TRUE(o.loaded) << c.name;
        EXPECT_EQ(o.counted, c.counted) << c.name;
        ASSERT_EQ(o.warnings.size(), c.warnings.size()) << c.name;
        for (std::size_t i = 0; i < c.warnings.size(); ++i)
            EXPECT_EQ(o.warnings[i].rfind(c.warnings[i], 0), 0u) << c.name << ": " << o.warnings[i];
        EXPECT_EQ(o.heights, c.heights) << c.name;
        EXPECT_EQ(o.verified, c.verified) << c.name;
    }
    ResetLanguage();
}

// 500 polylines each carry a NaN point. With one warning per polyline, a summary of 300 more means
// kKept is 500 − 300 = 200 lines, plus one summary line.
TEST(CliWarnings, ManyWarningsAreCountedAndTheFirstKept)
{
    CCliBytes b = CCliBytes::Binary("1.0", 1);
    b.LayerLong(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 500; ++i)
        b.PolyLong(1, {{nan, 0}, {1, 0}, {1, 1}});
    const Outcome o = Open(b);
    ASSERT_EQ(o.warnings.size(), CReadWarnings::kKept + 1);
    EXPECT_EQ(o.warnings.back(), "... and 300 more");
}

TEST(CliWarnings, UnitsThatAreNoPositiveNumberAreRefusedAtOpening)
{
    SetLanguage(Language::English);
    // Units that are NaN, zero, negative or infinite make Load fail with a single
    // CliUnitsNotPositive message.
    for (const char* units : {"nan", "0", "-1", "inf"}) {
        CTempDir dir;
        CScriptedPlatform platform;
        CCli cli;
        EXPECT_FALSE(cli.Load(Layers(2, units).Save(dir))) << units;
        ASSERT_EQ(platform.m_messages.size(), 1u) << units;
        EXPECT_EQ(platform.m_messages[0].textId, "CliUnitsNotPositive");
        EXPECT_NE(platform.m_messages[0].text.find("is not a positive number"), std::string::npos);
    }
    ResetLanguage();
}
