// vemo-cli on machine files cut short, in both layouts: verify fails naming
// the layer whose block cannot be read in full (or the cut end word after
// it), and info lists the same as warnings, in text and JSON, ending with 1.
#include "io/MemoryStream.h"
#include "spf/SpfDataDoc.h"
#include "spf/SpfFormat.h"
#include "spf/SpfRecords.h"
#include "spf/SpfWriter.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Three layers as the export writes them; layer k holds k + 1 hatch records
// of two points (tagged) or k + 1 vectors (fixed).
Bytes ThreeLayers(bool tagged)
{
    CSpfDataDoc doc;
    // The layout flag and version are set together before the header is written.
    doc.m_taggedLayout = tagged ? 1 : 0;
    doc.m_version = tagged ? 10 : 7;
    doc.m_nLayerCount = 3;
    doc.m_thickness = 0.1f;
    doc.m_unitX = doc.m_unitY = 0.5f;
    CMemoryStream file;
    EXPECT_TRUE(doc.WriteHeader(file));
    // The writer appends to the same stream after the header and uses the header's count offset
    // for the layer index.
    CSpfWriter writer(file, tagged, doc.m_countOffset);
    EXPECT_TRUE(writer.BeginIndex(3));
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(writer.BeginLayer(0.1f));
        // Layer k gets k + 1 records, with x shifted by r and y by k, so each record and each
        // layer differs.
        for (int r = 0; r <= k; ++r) {
            const C2DPoint points[2] = {{10.0f + r, 5.0f + k}, {30.0f + r, 5.0f + k}};
            if (tagged)
                EXPECT_TRUE(WriteRecord(file, SPF_RECORD_HATCH, points, 2));
            else
                EXPECT_TRUE(C2DLine(points[0].m_x, points[0].m_y, points[1].m_x, points[1].m_y).WriteWords(file, 0.5f, 0));
        }
        EXPECT_TRUE(writer.EndLayer());
    }
    EXPECT_TRUE(writer.Finish());
    return file.Bytes();
}

// Where layer k's block starts.
std::size_t BlockAt(const Bytes& file, std::uint32_t k)
{
    CMemoryStream stream(file);
    CSpfDataDoc doc;
    EXPECT_TRUE(doc.ReadHeader(stream));
    std::int64_t offset = 0, bytes = 0;
    // Reads the header from a fresh stream, then looks up the block offset through the index; the
    // byte count is unused. The cases pass 3 for the last of the three blocks.
    EXPECT_TRUE(doc.LocateLayer(stream, k, offset, bytes));
    return static_cast<std::size_t>(offset);
}

// A problem as verify names it: "layer 3: reason", or the reason alone.
struct Problem {
    // 0 stands for a problem of the whole file, printed with no layer prefix.
    int layer;
    const char* reason;
};

} // namespace

TEST(SpfCutTool, VerifyAndInfoNameTheLayerThatCannotBeReadInFull)
{
    const char* cutEnd = "the file ends inside its end word, after the block of layer 3";
    const char* noEnd = "the file does not end with its end word";
    const char* cutBlock = "cut off before its end word";
    const char* noBlock = "no block (index entry outside the file)";
    struct Case {
        const char* name;
        bool tagged;
        // Each cut keeps a prefix of the export. Sizes are measured from the end of the file or
        // from a block start found by BlockAt.
        std::size_t keep;   // bytes kept; 0 for the whole file
        std::vector<Problem> problems;
    };
    const Bytes tagged = ThreeLayers(true), fixed = ThreeLayers(false);
    // Expected problems are in the order the tool prints them: layer problems first, then the
    // whole-file problem with layer 0. A cut inside layer 2 also leaves layer 3's index entry
    // pointing past the end of the file.
    const Case cases[] = {
        {"tagged, whole", true, 0, {}},
        {"tagged, one byte off", true, tagged.size() - 1, {{0, cutEnd}}},
        {"tagged, the file end word off", true, tagged.size() - 2, {{0, noEnd}}},
        {"tagged, into the block end word", true, tagged.size() - 3, {{3, cutBlock}, {0, noEnd}}},
        {"tagged, inside a point", true, tagged.size() - 7, {{3, cutBlock}, {0, noEnd}}},
        {"tagged, after the record tag", true, BlockAt(tagged, 3) + 8, {{3, cutBlock}, {0, noEnd}}},
        {"tagged, at the last block", true, BlockAt(tagged, 3), {{3, noBlock}, {0, noEnd}}},
        {"tagged, inside layer 2", true, BlockAt(tagged, 2) + 9, {{2, cutBlock}, {3, noBlock}, {0, noEnd}}},
        {"fixed, whole", false, 0, {}},
        {"fixed, one byte off", false, fixed.size() - 1, {{3, cutBlock}}},
        {"fixed, the file end word off", false, fixed.size() - 2, {{3, cutBlock}, {0, noEnd}}},
        {"fixed, one vector off", false, fixed.size() - 8, {{3, cutBlock}, {0, noEnd}}},
        {"fixed, inside layer 2", false, BlockAt(fixed, 2) + 5, {{2, cutBlock}, {3, noBlock}, {0, noEnd}}},
    };
    CTempDir dir;
    for (const Case& c : cases) {
        const Bytes& whole = c.tagged ? tagged : fixed;
        const std::size_t size = c.keep ? c.keep : whole.size();
        // Every case overwrites the same file before running the tool.
        std::ofstream(dir.File("cut.spf"), std::ios::binary)
            .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(size));
        // Exit code 1 for any problem, 0 for a whole file.
        const int code = c.problems.empty() ? 0 : 1;

        const CToolRun verify = RunTool(dir, "verify cut.spf");
        EXPECT_EQ(verify.code, code) << c.name << "\n" << verify.err;
        EXPECT_NE(verify.out.find(c.problems.empty() ? "The right file format" : "The file format error"),
                  std::string::npos)
            << c.name << "\n" << verify.out;
        std::string expected;
        for (const Problem& p : c.problems)
            expected += (p.layer ? "layer " + std::to_string(p.layer) + ": " : "") + p.reason + "\n";
        EXPECT_EQ(verify.err, expected) << c.name;

        for (const char* layers : {"", " --layers"}) {
            const CToolRun info = RunTool(dir, std::string("info") + layers + " cut.spf");
            EXPECT_EQ(info.code, code) << c.name << layers;
            std::string lines;
            for (const Problem& p : c.problems)
                lines += "warning: " + (p.layer ? "Layer " + std::to_string(p.layer) + ": " : std::string()) +
                         p.reason + "\n";
            const std::string tail = lines.empty() ? "" : "\n" + lines;
            // The output must end with a blank line followed by the warnings. min keeps substr in
            // range when the output is shorter than the expected tail.
            EXPECT_EQ(info.out.substr(info.out.size() - std::min(info.out.size(), tail.size())), tail)
                << c.name << layers << "\n" << info.out;
            EXPECT_EQ(info.out.find("warning") == std::string::npos, c.problems.empty()) << c.name << layers;

            const CToolRun json = RunTool(dir, std::string("info --json") + layers + " cut.spf");
            EXPECT_EQ(json.code, code) << c.name << layers;
            // Parsing without exceptions; invalid JSON comes back discarded and fails this run.
            const auto parsed = nlohmann::ordered_json::parse(json.out, nullptr, false);
            if (parsed.is_discarded()) {
                ADD_FAILURE() << c.name << layers << "\n" << json.out;
                continue;
            }
            if (c.problems.empty()) {
                // A clean file's JSON has no warnings key at all.
                EXPECT_FALSE(parsed.contains("warnings")) << c.name << layers;
                continue;
            }
            const auto& warnings = parsed["warnings"];
            EXPECT_EQ(warnings.size(), c.problems.size()) << c.name << layers << "\n" << json.out;
            for (std::size_t i = 0; i < c.problems.size() && i < warnings.size(); ++i) {
                const Problem& p = c.problems[i];
                // Whole-file problems carry a null layer, and no case here names a record.
                EXPECT_EQ(warnings[i]["layer"], p.layer ? nlohmann::ordered_json(p.layer) : nullptr) << c.name;
                EXPECT_EQ(warnings[i]["record"], nullptr) << c.name;
                EXPECT_EQ(warnings[i]["reason"], p.reason) << c.name;
            }
        }
    }
}
