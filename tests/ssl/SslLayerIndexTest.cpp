// Reading one SSL layer by its number through the position index the
// measuring pass records: the same layer the sequential reading gives,
// without reading the text before it.
#include "support/Codes.h"
#include "platform/ScriptedPlatform.h"
#include "ssl/Ssl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CLayerPicture {
    float z = 0.0f, thickness = 0.0f;
    std::vector<std::uint16_t> types;
    std::vector<std::vector<float>> points;
    bool operator==(const CLayerPicture&) const = default;
};

CLayerPicture Picture(const CSlice& layer)
{
    CLayerPicture p{layer.m_fHeight, layer.m_fThickness, {}, {}};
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

// Layer k: a square of side k / 10 inch, from layer 3 on with a hole; layer 5
// has no usable contour; a comment line before the header.
std::string PartText(int layers)
{
    std::ostringstream out;
    out << "// written by a test\nSlice\tV0\nSLICES()\nFILE(file0,part.stl)\n";
    for (int k = 1; k <= layers; ++k) {
        const double s = 1.0 + 0.1 * k;
        out << "Z " << 0.004 * k << " 0.004\n";
        if (k == 5) {
            out << "0 0 1 1 C\n";
            continue;
        }
        out << "0 0\n" << s << " 0\n" << s << " " << s << "\n0 " << s << "\nC\n";
        if (k >= 3)
            out << "0.2 0.2 0.4 0.2 0.4 0.4 0.2 0.4 C\n";
    }
    out << "END\n";
    return out.str();
}

TEST(SslLayerIndex, EveryLayerByNumberIsTheLayerTheSequentialReadingGives)
{
    CScriptedPlatform platform;
    CTempDir dir;
    const std::string path = dir.File("part.ssl");
    std::ofstream(path) << PartText(11);
    for (std::size_t maxEntries : {CLayerIndex::kMaxEntries, std::size_t{3}}) {
        CSsl ssl;
        ssl.m_data.m_index = CLayerIndex(maxEntries);
        ASSERT_TRUE(ssl.Open(path));
        CSslDataDoc& doc = ssl.m_data;
        ASSERT_EQ(doc.m_nLayerCount, 11);
        ASSERT_EQ(doc.m_index.Layers(), 11);
        EXPECT_EQ(doc.m_index.Stride() > 1, maxEntries == 3);

        std::vector<int> results;
        std::vector<CLayerPicture> expected;
        ASSERT_TRUE(doc.OpenReading());
        PromptState prompt = PROMPT_ASK;
        for (int k = 1; k <= 11; ++k) {
            doc.ClearLayers();
            results.push_back(Code(doc.ReadNextLayer(prompt)));
            expected.push_back(doc.m_layers.empty() ? CLayerPicture{} : Picture(*doc.m_layers.back()));
        }
        doc.CloseReading();

        for (int n = 11; n >= 1; --n) {
            CSlice layer;
            const int r = Code(doc.ReadIndexedLayer(n, layer, prompt));
            EXPECT_EQ(r, results[static_cast<std::size_t>(n - 1)]) << maxEntries << " " << n;
            if (r == 1) {
                EXPECT_EQ(Picture(layer), expected[static_cast<std::size_t>(n - 1)]) << maxEntries << " " << n;
            }
        }
        EXPECT_EQ(results[4], 0);   // the layer without a usable contour reads as such
        EXPECT_FALSE(doc.m_bReading);
        CSlice none;
        EXPECT_EQ(Code(doc.ReadIndexedLayer(12, none, prompt)), 0);
        EXPECT_EQ(Code(doc.ReadIndexedLayer(0, none, prompt)), 0);
        EXPECT_TRUE(platform.m_messages.empty());
    }
}

TEST(SslLayerIndex, SeekLayerPlacesTheSequentialReadingWithoutReadingWhatLiesBefore)
{
    CScriptedPlatform platform;
    CTempDir dir;
    const std::string path = dir.File("part.ssl");
    std::ofstream(path) << PartText(9);
    CSsl ssl;
    ASSERT_TRUE(ssl.Open(path));
    CSslDataDoc& doc = ssl.m_data;
    EXPECT_FALSE(doc.SeekLayer(2));   // no sequential reading open

    // The text of layers 1 to 6 is destroyed once measured: a jump to layer 7
    // still reads it whole, so it never looked at what lies before.
    std::int64_t at7 = 0, skip = 0;
    ASSERT_TRUE(doc.m_index.Find(7, at7, skip));
    std::string text = PartText(9);
    const std::size_t first = text.find("Z ") + 1;
    for (std::size_t i = first; i + 1 < static_cast<std::size_t>(at7); ++i)
        text[i] = '#';
    std::ofstream(path, std::ios::binary) << text;

    PromptState prompt = PROMPT_ASK;
    CSlice layer7;
    ASSERT_EQ(Code(doc.ReadIndexedLayer(7, layer7, prompt)), 1);
    EXPECT_FLOAT_EQ(layer7.m_fHeight, 0.028f * 25.4f);
    EXPECT_EQ(layer7.m_loops.size(), 2u);


    // On an intact file: placed at a layer, the reading goes on from there.
    std::ofstream(path, std::ios::binary) << PartText(9);
    ASSERT_TRUE(doc.OpenReading());
    for (int n : {8, 3, 9}) {
        ASSERT_TRUE(doc.SeekLayer(n)) << n;
        doc.ClearLayers();
        ASSERT_EQ(Code(doc.ReadNextLayer(prompt)), 1) << n;
        EXPECT_FLOAT_EQ(doc.m_layers.back()->m_fHeight, static_cast<float>(0.004 * n) * 25.4f) << n;
        if (n < 9) {
            doc.ClearLayers();
            ASSERT_EQ(Code(doc.ReadNextLayer(prompt)), 1) << n;
            EXPECT_FLOAT_EQ(doc.m_layers.back()->m_fHeight, static_cast<float>(0.004 * (n + 1)) * 25.4f) << n;
        }
    }
    EXPECT_FALSE(doc.SeekLayer(10));
    ssl.Close();
    EXPECT_EQ(doc.m_index.Layers(), 0);   // a closed holder forgets its layers' places
}

} // namespace
