// Reading one CLI layer by its number through the index the measuring pass
// records: the same layer the sequential reading gives, without reading the
// layers before it.
#include "support/Codes.h"
#include "cli/Cli.h"
#include "platform/ScriptedPlatform.h"
#include "support/TempDir.h"
#include "CliBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What a layer shows: its height and every contour's type and points.
struct CLayerPicture {
    float z = 0.0f;
    std::vector<std::uint16_t> types;
    std::vector<std::vector<float>> points;
    bool operator==(const CLayerPicture&) const = default;
};

CLayerPicture Picture(const CSlice& layer)
{
    CLayerPicture p;
    p.z = layer.m_fHeight;
    for (const auto& loop : layer.m_loops) {
        p.types.push_back(loop->m_nType);
        std::vector<float> xy;
        for (const C2DPoint& pt : loop->m_points) {
            xy.push_back(pt.m_x);
            xy.push_back(pt.m_y);
        }
        p.points.push_back(xy);
    }
    return p;
}

// Layer k (1..n): a square of side k with, from layer 3 on, a hole; a stray
// record before the first layer, which belongs to no layer.
CCliBytes Part(int layers)
{
    CCliBytes b = CCliBytes::Binary("0.5", layers);
    b.Square(1, 0, 0, 2);   // stray
    for (int k = 1; k <= layers; ++k) {
        b.LayerLong(0.1f * static_cast<float>(k));
        b.Square(1, 0, 0, 10.0f + static_cast<float>(k));
        if (k >= 3)
            b.Square(0, 2, 2, 1.0f + 0.1f * static_cast<float>(k));
    }
    return b;
}

// Every layer as the sequential reading gives it.
std::vector<CLayerPicture> Sequential(CCliDataDoc& doc)
{
    std::vector<CLayerPicture> layers;
    EXPECT_TRUE(doc.OpenLayerFile());
    PromptState prompt = PROMPT_ASK;
    for (int k = 1; k <= doc.m_nLayers; ++k) {
        doc.ClearLayers();
        EXPECT_EQ(Code(doc.ReadNextLayer(prompt)), 1) << k;
        layers.push_back(doc.m_layers.empty() ? CLayerPicture{} : Picture(*doc.m_layers.back()));
    }
    doc.CloseLayerFile();
    return layers;
}

std::string AsciiPart(int layers)
{
    std::string text = "// a writer's comment //\n$$HEADERSTART\n$$ASCII\n$$UNITS/1\n$$LAYERS/" +
                       std::to_string(layers) + "\n$$HEADEREND\n$$GEOMETRYSTART\n";
    for (int k = 1; k <= layers; ++k) {
        const int s = 10 + k;
        text += "$$LAYER/" + std::to_string(k) + "\n$$POLYLINE/1,1,4,0,0," + std::to_string(s) + ",0," +
                std::to_string(s) + "," + std::to_string(s) + ",0," + std::to_string(s) + "\n";
    }
    return text + "$$GEOMETRYEND\n";
}

TEST(CliLayerIndex, EveryLayerByNumberIsTheLayerTheSequentialReadingGives)
{
    CScriptedPlatform platform;
    CTempDir dir;
    const std::string ascii = dir.File("ascii.cli");
    std::ofstream(ascii) << AsciiPart(7);
    struct Case {
        const char* name;
        std::string path;
        std::size_t maxEntries;   // small: only some layers are recorded
    };
    for (const Case& c : {Case{"binary", Part(9).Save(dir, "b.cli"), CLayerIndex::kMaxEntries},
                          Case{"binary, every fourth recorded", Part(9).Save(dir, "b4.cli"), 3},
                          Case{"ascii with a comment first", ascii, CLayerIndex::kMaxEntries},
                          Case{"ascii, every second recorded", ascii, 4}}) {
        CCli cli;
        cli.m_data.m_index = CLayerIndex(c.maxEntries);
        ASSERT_TRUE(cli.Load(c.path)) << c.name;
        const std::vector<CLayerPicture> expected = Sequential(cli.m_data);
        ASSERT_EQ(static_cast<int>(expected.size()), cli.m_data.m_nLayers) << c.name;
        ASSERT_EQ(cli.m_data.m_index.Layers(), cli.m_data.m_nLayers) << c.name;
        EXPECT_EQ(cli.m_data.m_index.Stride() > 1, c.maxEntries < 5) << c.name;
        // Backwards, so no layer is reached by simply reading on.
        for (int n = cli.m_data.m_nLayers; n >= 1; --n) {
            CSlice layer;
            PromptState prompt = PROMPT_ASK;
            EXPECT_EQ(Code(cli.m_data.ReadIndexedLayer(n, layer, prompt)), 1) << c.name << " " << n;
            EXPECT_EQ(Picture(layer), expected[static_cast<std::size_t>(n - 1)]) << c.name << " " << n;
        }
        EXPECT_FALSE(cli.m_data.m_bFileOpen);   // the layer file's reading was not touched
        // No such layer: nothing is read.
        for (int n : {0, -1, cli.m_data.m_nLayers + 1}) {
            CSlice layer;
            PromptState prompt = PROMPT_ASK;
            EXPECT_EQ(Code(cli.m_data.ReadIndexedLayer(n, layer, prompt)), 0) << c.name << " " << n;
            EXPECT_TRUE(layer.m_loops.empty());
        }
    }
}

TEST(CliLayerIndex, AJumpDoesNotReadTheLayersBeforeIt)
{
    // Once measured, the first layers' bytes are destroyed: reading on from the
    // start now fails there, a jump by number still reads layer 4 whole.
    CScriptedPlatform platform;
    CTempDir dir;
    const CCliBytes part = Part(5);
    const std::string path = part.Save(dir);
    CCli cli;
    ASSERT_TRUE(cli.Load(path));
    std::int64_t layer3 = 0, skip = 0;
    ASSERT_TRUE(cli.m_data.m_index.Find(3, layer3, skip));
    std::vector<std::uint8_t> bytes = part.m_bytes;
    const std::size_t headerEnd = std::string(bytes.begin(), bytes.end()).find("$$HEADEREND") + 11;
    for (std::size_t i = headerEnd; i < static_cast<std::size_t>(layer3); ++i)
        bytes[i] = 0xEE;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));

    CSlice layer;
    PromptState prompt = PROMPT_ASK;
    ASSERT_EQ(Code(cli.m_data.ReadIndexedLayer(4, layer, prompt)), 1);
    EXPECT_FLOAT_EQ(layer.m_fHeight, 0.4f * 0.5f);
    ASSERT_EQ(layer.m_loops.size(), 2u);
    float maxX = 0.0f;
    for (const C2DPoint& p : layer.m_loops[0]->m_points)
        maxX = std::max(maxX, p.m_x);
    EXPECT_FLOAT_EQ(maxX, 14.0f * 0.5f);

    ASSERT_TRUE(cli.m_data.OpenLayerFile());
    EXPECT_EQ(Code(cli.m_data.ReadNextLayer(prompt)), 0);   // the sequential reading meets the damage
}

TEST(CliLayerIndex, SeekLayerPlacesTheSequentialReading)
{
    CScriptedPlatform platform;
    CTempDir dir;
    CCli cli;
    cli.m_data.m_index = CLayerIndex(3);   // layers 1, 5, 9 recorded: 6 is reached by passing over 5
    ASSERT_TRUE(cli.Load(Part(9).Save(dir)));
    ASSERT_EQ(cli.m_data.m_index.Stride(), 4);
    PromptState prompt = PROMPT_ASK;
    for (int n : {6, 2, 9, 1}) {
        ASSERT_TRUE(cli.m_data.SeekLayer(n)) << n;   // opens the layer file when needed
        EXPECT_TRUE(cli.m_data.m_bFileOpen);
        cli.m_data.ClearLayers();
        ASSERT_EQ(Code(cli.m_data.ReadNextLayer(prompt)), 1) << n;
        EXPECT_FLOAT_EQ(cli.m_data.m_layers.back()->m_fHeight, 0.05f * static_cast<float>(n)) << n;
        if (n < 9) {   // and reading goes on with the layer after it
            cli.m_data.ClearLayers();
            ASSERT_EQ(Code(cli.m_data.ReadNextLayer(prompt)), 1) << n;
            EXPECT_FLOAT_EQ(cli.m_data.m_layers.back()->m_fHeight, 0.05f * static_cast<float>(n + 1)) << n;
        }
    }
    EXPECT_FALSE(cli.m_data.SeekLayer(10));
    EXPECT_FALSE(cli.m_data.SeekLayer(0));

    // Closing the file forgets where its layers were.
    cli.Close();
    EXPECT_EQ(cli.m_data.m_index.Layers(), 0);
}

} // namespace

namespace {

// Replacing a layer rewrites the file: the index then describes the new file.
TEST(CliLayerIndex, FollowsTheFileAReplacedLayerRewrites)
{
    CScriptedPlatform platform;
    CTempDir dir;
    CCli cli;
    ASSERT_TRUE(cli.Load(Part(6).Save(dir)));
    ASSERT_TRUE(cli.m_data.OpenLayerFile());
    ASSERT_TRUE(cli.m_data.ReplaceLayer(3));   // layer 2 written again in its place
    const std::vector<CLayerPicture> expected = Sequential(cli.m_data);
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(expected[2], expected[1]);
    for (int n = 1; n <= 6; ++n) {
        CSlice layer;
        PromptState prompt = PROMPT_ASK;
        EXPECT_EQ(Code(cli.m_data.ReadIndexedLayer(n, layer, prompt)), 1) << n;
        EXPECT_EQ(Picture(layer), expected[static_cast<std::size_t>(n - 1)]) << n;
    }
}

} // namespace
