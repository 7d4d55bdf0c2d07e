// info --json and dump --json: JSON that a JSON reader takes, with the keys
// in their order, whatever the file's name holds.
#include "support/TempDir.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace {
// Walks the object in the order it was parsed and returns its keys. Because ordered_json keeps
// that order, comparing the result with a list checks the order the tool wrote the keys in, not
// just that they are present.
std::vector<std::string> Keys(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Writes in binary so each "\n" reaches the file unchanged. The temporary stream is flushed and
// closed at the end of the statement, before the tool reads the file.
void Save(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
}   // namespace

TEST(ToolJson, ListingsParseWithTheirKeysInOrder)
{
    CTempDir dir;
    // A name with a quote, a backslash, a tab and a byte that is no UTF-8.
    const std::string name = "we\"ird\\\tname\xff.cli";
    Save(dir.File(name), "$$HEADERSTART\n$$ASCII\n$$UNITS/0.5\n$$LAYERS/2\n$$HEADEREND\n$$GEOMETRYSTART\n"
                         "$$LAYER/1\n$$POLYLINE/1,1,5,0,0,20,0,20,20,0,20,0,0\n"
                         "$$LAYER/2\n$$POLYLINE/1,1,5,0,0,20,0,20,20,0,20,0,0\n$$HATCHES/1,1,2,2,18,2\n"
                         "$$GEOMETRYEND\n");
    // The single quotes keep the name, with its double quote, backslash and tab, together as one
    // argument.
    const CToolRun info = RunTool(dir, "info --json --layers " + std::string("'") + name + "'");
    ASSERT_EQ(info.code, 0) << info.err;
    // With no callback and exceptions turned off, text that is not valid JSON comes back as a
    // discarded value instead of throwing. The ASSERT on the next line checks for that.
    const auto json = nlohmann::ordered_json::parse(info.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << info.out;
    EXPECT_EQ(Keys(json),
              (std::vector<std::string>{"path", "format", "encoding", "units", "version", "date", "layers",
                                        "layersStated", "align", "label", "box", "centre", "thickness", "layer"}));
    // rfind with position 0 is a prefix test. Only the part of the name before the invalid byte is
    // compared, so the test does not depend on how that byte is written out.
    EXPECT_EQ(json["path"].get<std::string>().rfind("we\"ird\\\tname", 0), 0u);
    EXPECT_EQ(json["units"], 0.5);
    EXPECT_EQ(json["layer"].size(), 2u);
    EXPECT_EQ(Keys(json["layer"][1]),
              (std::vector<std::string>{"index", "z", "contours", "outer", "holes", "points", "hatches", "vectors"}));
    EXPECT_EQ(json["layer"][1]["vectors"], 1);

    // SSL: no version, and a layer without a usable contour has no height.
    Save(dir.File("part.ssl"), "Slice\tV0\nSLICES()\nFILE(file0,part.ssl)\nZ 0.1 0.01\n0 0\n1 0\n1 1\n0 1\nC\n"
                               "Z 0.11 0.01\nC\nEND\n");
    // The second SSL layer is only a "C" with no points. "continue" lets the listing go on past
    // it, so both layers are reported.
    const CToolRun ssl = RunTool(dir, "info --json --layers --on-topology-error continue part.ssl");
    const auto sslJson = nlohmann::ordered_json::parse(ssl.out, nullptr, false);
    ASSERT_FALSE(sslJson.is_discarded()) << ssl.out << ssl.err;
    EXPECT_TRUE(sslJson["version"].is_null());
    ASSERT_EQ(sslJson["layer"].size(), 2u) << ssl.out;
    // 2.54 is the stated Z of 0.1 multiplied by 25.4.
    EXPECT_NEAR(sslJson["layer"][0]["z"].get<double>(), 2.54, 1e-6);
    EXPECT_TRUE(sslJson["layer"][1]["z"].is_null()) << ssl.out;

    // dump: one object per layer, each record with its points.
    ASSERT_EQ(RunTool(dir, "export part.ssl -o part.spf --quiet --hatch-space 0.5").code, 0);
    const CToolRun dump = RunTool(dir, "dump --json part.spf");
    ASSERT_EQ(dump.code, 0) << dump.err;
    const auto dumpJson = nlohmann::ordered_json::parse(dump.out, nullptr, false);
    ASSERT_FALSE(dumpJson.is_discarded()) << dump.out;
    EXPECT_EQ(Keys(dumpJson), (std::vector<std::string>{"path", "layout", "layers"}));
    ASSERT_FALSE(dumpJson["layers"].empty());
    const auto& first = dumpJson["layers"][0];
    EXPECT_EQ(Keys(first), (std::vector<std::string>{"index", "offset", "block", "records"}));
    ASSERT_FALSE(first["records"].empty());
    const auto& record = first["records"][0];
    EXPECT_EQ(Keys(record), (std::vector<std::string>{"tag", "kind", "count", "points"}));
    // Each record's point list must be as long as its own count, and each point is an [x, y] pair.
    EXPECT_EQ(record["points"].size(), record["count"].get<std::size_t>());
    EXPECT_EQ(record["points"][0].size(), 2u);
}
