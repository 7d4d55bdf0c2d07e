// vemo-cli info and verify on damaged slice files: what the readers pass over
// is listed as warning lines (info: at the end of its listing on standard
// output; verify: on standard error before its verdict) and in info's JSON;
// verify fails when layers are lost or shifted, and gives 4 when the
// structure is right but records are passed over.
#include "support/TempDir.h"
#include "support/ToolRunner.h"
#include "tool/ToolCommand.h"
#include "CliBytes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// A header stating 10 layers, then `layers` square layers at heights 1, 2, ...
CCliBytes Layers(int layers, const char* units = "1.0")
{
    // The header always states 10 layers, so any call with fewer than 10 builds a file cut short.
    // Layer k sits at height k.
    CCliBytes b = CCliBytes::Binary(units, 10);
    for (int k = 1; k <= layers; ++k)
        b.LayerLong(static_cast<float>(k)).Square(1, 0, 0, 10);
    return b;
}

// SSL is text, so the content is written as it stands, with no byte builder.
std::string SaveSsl(const CTempDir& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A warning as info's JSON holds it: layer and record 0 where it names none.
struct Expected {
    int layer;
    int record;
    std::string reason;   // the start of the reason
};

// "Layer 6, record 2: reason" as the text listings show it.
std::string Line(const Expected& w)
{
    // With layer 3 and record 1 this gives "warning: Layer 3, record 1: …". With layer 5 and
    // record 0 it gives "warning: Layer 5: …". A record without a layer falls through to the bare
    // form.
    if (w.layer && w.record)
        return "warning: Layer " + std::to_string(w.layer) + ", record " + std::to_string(w.record) + ": " + w.reason;
    if (w.layer)
        return "warning: Layer " + std::to_string(w.layer) + ": " + w.reason;
    return "warning: " + w.reason;
}

void ExpectWarningsJson(const std::string& out, const std::vector<Expected>& expected, const std::string& name)
{
    // Parsing without exceptions turns bad JSON into a discarded value, which the assertion
    // reports together with the output.
    const auto json = nlohmann::ordered_json::parse(out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << name << "\n" << out;
    if (expected.empty()) {
        // With nothing passed over, the "warnings" key is absent altogether, not an empty list.
        EXPECT_FALSE(json.contains("warnings")) << name;
        return;
    }
    // The warnings end the object, after the header and the layers.
    EXPECT_EQ(std::prev(json.end()).key(), "warnings") << name;
    const auto& list = json["warnings"];
    ASSERT_EQ(list.size(), expected.size()) << name << "\n" << out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& w = list[i];
        EXPECT_EQ(w["layer"], expected[i].layer ? nlohmann::ordered_json(expected[i].layer) : nullptr) << name;
        EXPECT_EQ(w["record"], expected[i].record ? nlohmann::ordered_json(expected[i].record) : nullptr) << name;
        // rfind from position 0 that returns 0 is a starts-with test on the reason.
        EXPECT_EQ(w["reason"].get<std::string>().rfind(expected[i].reason, 0), 0u) << name << ": " << w["reason"];
    }
}

}   // namespace

TEST(ToolWarnings, InfoAndVerifyListWhatTheReadersPassOver)
{
    CTempDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The SSL header and one closed unit square, reused to build each SSL case.
    const std::string sslHead = "Slice V0 SLICES() FILE(x)\n";
    const std::string square = "0 0\n1 0\n1 1\n0 1\nC\n";
    struct Case {
        const char* name;
        std::string path;
        std::vector<Expected> warnings;
        int verify;             // verify's exit code
        const char* verdict;    // in verify's standard error, after the warnings
    };
    // The cases span several verify outcomes. A cut count, a stray record or an unknown code fails
    // with 1. A NaN point keeps the structure, so verify says the format is right and still
    // returns kExitDamagedInput. The unknown code after layer 5 stops the reading, so layer 6 is
    // never counted and the count warning follows the code warning. The bad SSL number is reported
    // in layer 2.
    const Case cases[] = {
        {"sound CLI", Layers(10).Save(dir, "sound.cli"), {}, 0, "The right file format"},
        {"cut after 5 of 10 layers", Layers(5).Save(dir, "cut.cli"),
         {{0, 0, "the file holds 5 layers, its header states 10"}}, 1, "The file format error"},
        {"record before the first layer",
         CCliBytes::Binary("1.0", 2).Square(1, 0, 0, 10).LayerLong(1).Square(1, 0, 0, 10).LayerLong(2)
             .Square(1, 0, 0, 10).Save(dir, "stray.cli"),
         {{0, 0, "a record outside any layer was skipped"}}, 1, "The file format error"},
        {"NaN point in layer 3",
         CCliBytes::Binary("1.0", 3).LayerLong(1).Square(1, 0, 0, 10).LayerLong(2).Square(1, 0, 0, 10).LayerLong(3)
             .PolyLong(1, {{0, 0}, {nan, 0}, {10, 10}}).Square(1, 0, 0, 10).Save(dir, "nan.cli"),
         {{3, 1, "a point is not a finite number"}}, kExitDamagedInput, "The right file format"},
        {"unknown code after layer 5", Layers(5).U16(200).LayerLong(6).Square(1, 0, 0, 10).Save(dir, "code.cli"),
         {{5, 0, "unknown command code 200 at byte "}, {0, 0, "the file holds 5 layers, its header states 10"}}, 1,
         "The file format error"},
        {"sound SSL", SaveSsl(dir, "sound.ssl", sslHead + "Z 0 0.01\n" + square + "Z 0.01 0.01\n" + square + "END"), {},
         0, "The right file format"},
        {"SSL without END", SaveSsl(dir, "noend.ssl", sslHead + "Z 0 0.01\n" + square + "Z 0.01 0.01\n0 0\n1 0"),
         {{0, 0, "the file ends without END"}}, 1, "The file format error"},
        {"SSL number that does not parse",
         SaveSsl(dir, "number.ssl", sslHead + "Z 0 0.01\n" + square + "Z 0.01 0.01\n0 0\n1 0\n1x 1\n0 1\nC\nEND"),
         {{2, 0, "\"1x\" is not a number; the point was skipped"}}, 1, "The file format error"},
    };
    for (const Case& c : cases) {
        const std::string file = "'" + c.path + "'";

        // info: the listing, then its warnings, and a successful ending.
        for (const char* layers : {"", " --layers"}) {
            // --on-topology-error continue keeps the topology question from stopping, so info must
            // end with 0 whatever it passed over.
            const CToolRun info = RunTool(dir, "info" + std::string(layers) + " --on-topology-error continue " + file);
            EXPECT_EQ(info.code, 0) << c.name << layers << "\n" << info.err;
            // With no warnings, find("") puts at at 0. Otherwise at points to the blank line that
            // separates the listing from the first warning.
            std::size_t at = info.out.find(c.warnings.empty() ? "" : "\n\nwarning: ");
            EXPECT_NE(at, std::string::npos) << c.name << layers << "\n" << info.out;
            // With --layers, the layer table must come before the warnings.
            if (*layers && !c.warnings.empty()) {
                EXPECT_LT(info.out.find(" layer "), at) << c.name << "\n" << info.out;
            }
            for (const Expected& w : c.warnings) {
                // Each search starts where the previous one matched, so the warnings must appear
                // in the expected order.
                at = info.out.find(Line(w), at);
                EXPECT_NE(at, std::string::npos) << c.name << layers << ": " << Line(w) << "\n" << info.out;
            }
            // "warning" must appear in the output if and only if warnings are expected.
            EXPECT_EQ(info.out.find("warning") == std::string::npos, c.warnings.empty()) << c.name << "\n" << info.out;
            // info sends its warnings to standard output only.
            EXPECT_EQ(info.err.find("warning"), std::string::npos) << c.name << "\n" << info.err;

            const CToolRun json =
                RunTool(dir, "info --json" + std::string(layers) + " --on-topology-error continue " + file);
            EXPECT_EQ(json.code, 0) << c.name << layers << "\n" << json.err;
            ExpectWarningsJson(json.out, c.warnings, c.name + std::string(layers));
        }

        // verify: the warnings, then the verdict as it always was.
        const CToolRun verify = RunTool(dir, "verify " + file);
        EXPECT_EQ(verify.code, c.verify) << c.name << "\n" << verify.err;
        // On standard error each warning is searched in order, and the verdict must follow the
        // last one.
        std::size_t at = 0;
        for (const Expected& w : c.warnings) {
            at = verify.err.find(Line(w), at);
            EXPECT_NE(at, std::string::npos) << c.name << ": " << Line(w) << "\n" << verify.err;
        }
        // If a warning was missing, at is npos; the verdict search then starts from 0, because a
        // search from npos would always fail.
        EXPECT_NE(verify.err.find(c.verdict, at == std::string::npos ? 0 : at), std::string::npos)
            << c.name << "\n" << verify.err;
        EXPECT_EQ(verify.err.find("warning") == std::string::npos, c.warnings.empty()) << c.name << "\n" << verify.err;
    }
}

TEST(ToolWarnings, WarningsFollowTheLanguageAndManyAreCounted)
{
    CTempDir dir;
    Layers(5).Save(dir, "cut.cli");
    const CToolRun zh = RunTool(dir, "info cut.cli", "zh");
    EXPECT_EQ(zh.code, 0);
    // In Chinese the same count warning reads with the stated and held layer counts in place.
    EXPECT_NE(zh.out.find("警告: 文件含5层, 文件头声明10层"), std::string::npos) << zh.out;

    // 500 bad records: the first ones are listed, the rest counted.
    CCliBytes many = CCliBytes::Binary("1.0", 1);
    many.LayerLong(1).Square(1, 0, 0, 10);
    for (int i = 0; i < 500; ++i)
        many.PolyLong(1, {{std::numeric_limits<float>::quiet_NaN(), 0}, {1, 0}, {1, 1}});
    many.Save(dir, "many.cli");
    const CToolRun text = RunTool(dir, "info many.cli");
    // The text listing ends with a count line rather than 300 more warning lines.
    EXPECT_NE(text.out.find("warning: ... and 300 more\n"), std::string::npos) << text.out.substr(text.out.size() - 200);
    const CToolRun json = RunTool(dir, "info --json many.cli");
    const auto parsed = nlohmann::ordered_json::parse(json.out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    // The JSON has the same 200/300 split, with the rest under "moreWarnings".
    EXPECT_EQ(parsed["warnings"].size(), 200u);
    EXPECT_EQ(parsed["moreWarnings"], 300);
    // Many passed-over records still leave the structure right, so verify gives the damaged-input
    // code rather than 1.
    EXPECT_EQ(RunTool(dir, "verify many.cli").code, kExitDamagedInput);
}

TEST(ToolWarnings, VerifyRefusesUnitsThatAreNoPositiveNumberAndKeepsItsVerdict)
{
    CTempDir dir;
    // The units field holds "nan", which parses as a float but is not positive.
    Layers(10, "nan").Save(dir, "nan-units.cli");
    const CToolRun r = RunTool(dir, "verify nan-units.cli");
    EXPECT_EQ(r.code, 1);
    // The refusal of the units comes first, and the verdict "The right file format" still follows
    // it, even though the exit code is 1.
    const std::size_t refusal = r.err.find("is not a positive number");
    EXPECT_NE(refusal, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The right file format", refusal), std::string::npos) << r.err;
}
