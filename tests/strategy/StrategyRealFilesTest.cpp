// The strategy mode on the CLI files of other writers (read through CCli):
// sampled layers of every file, each mode and some combinations, checked as
// the generated parts are.
#include "StrategyChecks.h"

#include "cli/Cli.h"
#include "platform/ScriptedPlatform.h"
#include "strategy/StrategyHatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace strategytest;

// Runs every .cli file in the shared data folder and picks about six layers from each. Each picked
// layer is hatched under all five modes and checked with CheckLayer, as generated parts are
// checked. The totals are recorded as test properties and must reach minimum counts, so a nearly
// empty folder cannot pass quietly.
TEST(StrategyRealFiles, SampledLayersOfEveryFileInEveryMode)
{
    const std::filesystem::path folder = std::filesystem::path(VEMO_SHARED_DATA_DIR) / "cli";
    // Machines without the shared data skip the test rather than fail it.
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no shared data at " << folder;
    // name labels failure messages, set adjusts a default strategy, and pathStrategy is passed as
    // the third argument of CStrategyHatcher.
    struct Mode {
        const char* name;
        std::function<void(CScanStrategy&)> set;
        int pathStrategy;
    };
    const Mode modes[] = {
        {"angle 67 rotate 67", [](CScanStrategy& s) { s.m_hatchAngle = 67, s.m_rotate = 67; }, 2},
        {"stripes 3 overlap 0.2 at 20", [](CScanStrategy& s) { s.m_stripeWidth = 3, s.m_stripeOverlap = 0.2f, s.m_hatchAngle = 20; }, 4},
        {"islands 2.5 shift 0.7 at 10",
         [](CScanStrategy& s) { s.m_islandSize = 2.5f, s.m_islandShift = 0.7f, s.m_hatchAngle = 10; }, 3},
        {"2 passes offset 0.05 inset 0.05 at 45",
         [](CScanStrategy& s) {
             s.m_contourPasses = 2, s.m_contourOffset = 0.05f, s.m_hatchInset = 0.05f, s.m_hatchAngle = 45;
         },
         2},
        {"islands 3 overlap 0.1 with a pass, rotating",
         [](CScanStrategy& s) {
             s.m_islandSize = 3, s.m_islandOverlap = 0.1f, s.m_contourPasses = 1, s.m_contourOffset = 0.1f,
             s.m_rotate = 67;
         },
         1},
    };
    CScriptedPlatform platform;
    std::size_t files = 0, layers = 0, vectors = 0, lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The extension comparison is case-sensitive, so a file named "A.CLI" is not read.
        if (entry.path().extension() != ".cli")
            continue;
        const std::string path = entry.path().string();
        CCli cli;
        ASSERT_TRUE(cli.Load(path)) << path;
        CCliDataDoc& doc = cli.m_data;
        ASSERT_TRUE(doc.OpenLayerFile()) << path;
        ++files;
        // About six layers of each file, spread over its height.
        const std::int64_t count = std::max<std::int64_t>(doc.m_nLayers, 1);
        const std::int64_t step = std::max<std::int64_t>(1, count / 6);
        PromptState prompt = PROMPT_GO_ON;
        std::int64_t index = 0;
        while (!doc.AtEndOfLayers()) {
            // Cleared before each read; the slices gathered below come from m_layers after this
            // read.
            doc.ClearLayers();
            const LayerRead r = doc.ReadNextLayer(prompt);
            // With PROMPT_GO_ON nothing should stop the read, so a Stopped result fails the file.
            ASSERT_NE(r, LayerRead::Stopped) << path;
            // Counts every layer read, including the skipped and failed ones, so k is the layer's
            // position in the file and e.layer matches it.
            const std::int64_t k = index++;
            if ((r != LayerRead::Read && r != LayerRead::ReadAfterError) || doc.m_layers.empty() || k % step != step / 2)
                continue;
            // Raw pointers into the layers held by doc; they are used before the next ClearLayers.
            std::vector<CSlice*> slices;
            for (auto& s : doc.m_layers)
                slices.push_back(s.get());
            for (const Mode& m : modes) {
                // A fresh Expectation for each mode, so one mode's settings never carry into the
                // next. The same strategy, hatch space and layer feed both the hatcher and the
                // check.
                Expectation e;
                m.set(e.strategy);
                e.hatchSpace = 0.1f;
                e.layer = static_cast<std::uint32_t>(k);
                CStrategyHatcher hatcher(e.strategy, e.hatchSpace, m.pathStrategy, 1);
                hatcher.m_bKeepDetail = true;
                CStrategyLayer layer;
                ASSERT_TRUE(hatcher.HatchLayer(slices, e.layer, layer));
                const std::string where = entry.path().filename().string() + " layer " + std::to_string(k) + " " + m.name;
                LayerStats stats;
                CheckLayer(slices, e, layer, where, stats);
                vectors += stats.vectors;
                lines += stats.linesCompared;
                // Ends the whole test at the first failure instead of repeating it for every later
                // layer; this is also true after any earlier failure.
                if (::testing::Test::HasFailure())
                    return;
            }
            // Counts picked layers once, not once per mode.
            ++layers;
        }
        doc.CloseLayerFile();
    }
    // Written into the test report, so the amount of work checked is visible.
    RecordProperty("layers", std::to_string(layers));
    RecordProperty("vectors", std::to_string(vectors));
    RecordProperty("lines", std::to_string(lines));
    EXPECT_GE(files, 5u);
    // That is, five picked layers per file on average.
    EXPECT_GE(layers, 5 * files);
    EXPECT_GT(vectors, 10000u);
    EXPECT_GT(lines, 2000u);
}
