/*
 * Tests the export from sliced part files to an SPF file: validation and text parsing of
 * CExportOptions, checking and loading by CExportFiles, and running a CExportJob. Every job test
 * follows the same order. It calls Check on the part and its contour list, then Load, then builds
 * a CExportJob from a CSpf, files.Sources() and the options, and Runs it to a target path. A
 * CScriptedPlatform in scope records the messages the job shows and supplies the answer to any
 * question, which is how stopped and refused exports are observed.
 */
#include "cli/CliBytes.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "job/ExportOptions.h"
#include "platform/Language.h"
#include "platform/ScriptedPlatform.h"
#include "platform/Texts.h"
#include "spf/Spf.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {
// A part of `layers` square layers, 10 mm from the origin.
std::string SavePart(const CTempDir& dir, int layers, const std::string& name = "part.cli")
{
    // The header states `layers` layers and the loop below writes exactly that many, so the file
    // reads as undamaged; the damaged-input test later makes the two counts differ.
    CCliBytes b = CCliBytes::Binary("1.0", layers);
    for (int k = 1; k <= layers; ++k)
        b.LayerLong(0.1f * static_cast<float>(k)).Square(1, 10, 10, 20);
    return b.Save(dir, name);
}
} // namespace

TEST(ExportOptions, DefaultsRangesAndRefusals)
{
    const CExportOptions defaults;
    // Defaults must pass validation themselves: Problem() gives an empty string when nothing is
    // wrong and a translated refusal text otherwise, as the table below checks.
    EXPECT_FLOAT_EQ(defaults.hatchSpace, 0.2f);
    EXPECT_EQ(defaults.orientation, ORIENT_ALTERNATE);
    EXPECT_EQ(defaults.pathStrategy, PATH_DEPTH_EXTENT);
    EXPECT_EQ(defaults.connectHatches, 0);
    EXPECT_EQ(defaults.contourOption, CONTOUR_LAST);
    EXPECT_EQ(defaults.Problem(), "");

    // English is set so Tr yields fixed texts to compare against; ResetLanguage afterwards keeps
    // later tests from inheriting it.
    SetLanguage(Language::English);
    struct Case {
        const char* name;
        void (*change)(CExportOptions&);
        const char* refusal;   // text key, or nullptr when accepted
    };
    // The space bounds are inclusive: 0.1 and 99999 pass, 0.05 and 100000 fail, and NaN fails as
    // well. With cliHatches set the space is not checked, so even 0 passes.
    const Case cases[] = {
        {"lowest space", [](CExportOptions& o) { o.hatchSpace = 0.1f; }, nullptr},
        {"highest space", [](CExportOptions& o) { o.hatchSpace = 99999.0f; }, nullptr},
        {"space too small", [](CExportOptions& o) { o.hatchSpace = 0.05f; }, "ExportHatchSpaceRange"},
        {"space too big", [](CExportOptions& o) { o.hatchSpace = 100000.0f; }, "ExportHatchSpaceRange"},
        {"space NaN", [](CExportOptions& o) { o.hatchSpace = std::numeric_limits<float>::quiet_NaN(); }, "ExportHatchSpaceRange"},
        {"CLI hatches ignore the space", [](CExportOptions& o) { o.cliHatches = true; o.hatchSpace = 0; }, nullptr},
        {"orientation 3", [](CExportOptions& o) { o.orientation = 3; }, "ExportOrientationRange"},
        {"strategy 0", [](CExportOptions& o) { o.pathStrategy = 0; }, "ExportStrategyRange"},
        {"strategy 5", [](CExportOptions& o) { o.pathStrategy = 5; }, "ExportStrategyRange"},
        {"contours -1", [](CExportOptions& o) { o.contourOption = -1; }, "ExportContourRange"},
    };
    // Each case starts from fresh defaults, so only its own change can cause a refusal.
    for (const Case& c : cases) {
        CExportOptions o;
        c.change(o);
        // Accepted cases expect the empty string, refused ones the translated text of their key.
        EXPECT_EQ(o.Problem(), c.refusal ? Tr(c.refusal) : std::string()) << c.name;
    }
    ResetLanguage();

    // The parsers take names or numeric codes ("3" gives PATH_DEPTH), and return false for unknown
    // words, for "5" as a strategy and for the empty string.
    int code = 0;
    EXPECT_TRUE(ParseOrientation("y", code) && code == ORIENT_Y);
    EXPECT_TRUE(ParsePathStrategy("nearest", code) && code == PATH_NEAREST);
    EXPECT_TRUE(ParsePathStrategy("3", code) && code == PATH_DEPTH);
    EXPECT_TRUE(ParseContourOption("first", code) && code == CONTOUR_FIRST);
    EXPECT_FALSE(ParseOrientation("diagonal", code));
    EXPECT_FALSE(ParsePathStrategy("5", code));
    EXPECT_FALSE(ParseContourOption("", code));
}

TEST(ExportJob, WritesAndReportsWhatItWrote)
{
    CTempDir dir;
    CScriptedPlatform platform;
    CExportFiles files;
    // Check returns an empty string when the part and its contour list, empty here, can be
    // exported; Load follows before Sources() is taken.
    ASSERT_EQ(files.Check(SavePart(dir, 4), {}), "");
    ASSERT_EQ(files.Kind(), FileKind::Cli);
    ASSERT_TRUE(files.Load());
    CSpf spf;
    CExportOptions options;
    options.hatchSpace = 0.5f;
    options.orientation = ORIENT_X;
    CExportJob job(spf, files.Sources(), options);
    int layersSeen = 0;
    // Called once per layer with the total layer count as the second argument; the first argument
    // is not checked here.
    job.OnLayer([&](std::uint32_t, std::uint32_t n) {
        ++layersSeen;
        EXPECT_EQ(n, 4u);
    });
    const CExportResult result = job.Run(dir.File("out.spf"));
    EXPECT_EQ(result.outcome, ExportOutcome::Written);
    EXPECT_EQ(result.layers, 4u);
    EXPECT_EQ(result.vectors, 4 * 39);   // 20 mm at 0.5 mm: 39 inner lines per layer
    EXPECT_EQ(layersSeen, 4);
    // The job stores the chosen options in the SPF document's data.
    EXPECT_FLOAT_EQ(spf.m_data.m_hatchSpace, 0.5f);
    EXPECT_EQ(spf.m_data.m_orientation, ORIENT_X);
    EXPECT_TRUE(std::filesystem::exists(dir.File("out.spf")));
}

TEST(ExportJob, AStoppedExportNotKeptLeavesNoFile)
{
    CTempDir dir;
    CScriptedPlatform platform;
    platform.Answer(MsgAnswer::No);   // do not keep the stopped file
    CExportFiles files;
    ASSERT_EQ(files.Check(SavePart(dir, 3), {}), "");
    ASSERT_TRUE(files.Load());
    CSpf spf;
    CExportJob job(spf, files.Sources(), CExportOptions{});
    // Stopping inside the first layer callback ends Run early; the job then asks whether to keep
    // the partial file, and the scripted No leaves no file and the outcome NotWritten.
    job.OnLayer([&](std::uint32_t, std::uint32_t) { job.Stop(); });
    const CExportResult result = job.Run(dir.File("out.spf"));
    EXPECT_EQ(result.outcome, ExportOutcome::NotWritten);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.spf")));
    ASSERT_FALSE(platform.m_messages.empty());
    // Matched by text id rather than translated text, so the check does not depend on the
    // language.
    EXPECT_EQ(platform.m_messages.back().textId, "SpfKeepQuestion");
}

TEST(ExportFiles, RefusesWhatCannotBeExported)
{
    CTempDir dir;
    CScriptedPlatform platform;
    SetLanguage(Language::English);
    const std::string part = SavePart(dir, 2);
    // A second CLI file of the same kind, used below as a contour file.
    std::filesystem::copy_file(part, dir.File("border.cli"));
    {
        CExportFiles files;
        // A missing input is refused with the text of code 5003, a colon and the path.
        EXPECT_EQ(files.Check(dir.File("missing.cli"), {}), Tr(5003) + ": " + dir.File("missing.cli"));
    }
    {
        CExportFiles files;
        EXPECT_EQ(files.Check(dir.File("border.cli"), {part}), "");   // a contour file of the same kind
        ASSERT_TRUE(files.Load());
        // After Load the contour file has one entry in cliContours and the main part sits in cli.
        EXPECT_EQ(files.Sources().cliContours.size(), 1u);
        EXPECT_NE(files.Sources().cli, nullptr);
    }
    // A text file no reader recognises, used once as the main input and once as a contour file.
    std::ofstream(dir.File("note.txt")) << "hello";
    {
        CExportFiles files;
        EXPECT_EQ(files.Check(dir.File("note.txt"), {}), Tr("ToolUnknownFormat") + ": " + dir.File("note.txt"));
    }
    {
        CExportFiles files;
        // A contour file of another kind is refused with the SpfBorderKind text, a space and the
        // path, where an unknown main file takes a colon separator.
        EXPECT_EQ(files.Check(part, {dir.File("note.txt")}), Tr("SpfBorderKind") + " " + dir.File("note.txt"));
    }
    ResetLanguage();
}

TEST(ExportJob, AnExportOfDamagedInputCarriesTheReadersWarnings)
{
    CTempDir dir;
    CScriptedPlatform platform;
    // Five of the ten layers the header states.
    CCliBytes b = CCliBytes::Binary("1.0", 10);
    // Only five layers follow a header that states ten, so the reader finds fewer layers than
    // stated.
    for (int k = 1; k <= 5; ++k)
        b.LayerLong(0.1f * static_cast<float>(k)).Square(1, 10, 10, 20);
    CExportFiles files;
    ASSERT_EQ(files.Check(b.Save(dir), {}), "");
    ASSERT_TRUE(files.Load());
    CSpf spf;
    CExportJob job(spf, files.Sources(), CExportOptions{});
    const CExportResult result = job.Run(dir.File("out.spf"));
    // The damage does not stop the export: the five layers present are written, and the reader's
    // single warning travels into the result, recorded against layer 0.
    EXPECT_TRUE(result.Written());
    EXPECT_EQ(result.layers, 5u);
    ASSERT_EQ(result.warnings.Count(), 1u);
    EXPECT_EQ(result.warnings.Kept()[0].layer, 0);
}

TEST(ExportJob, RefusesToWriteOverAFileItReads)
{
    CTempDir dir;
    CScriptedPlatform platform;
    const std::string part = SavePart(dir, 2);
    const std::string border = SavePart(dir, 2, "border.cli");
    // The part's bytes are kept so that, after both refused runs, it can be shown that nothing
    // wrote over it.
    const auto before = ReadAll(part);
    CExportFiles files;
    ASSERT_EQ(files.Check(part, {border}), "");
    ASSERT_TRUE(files.Load());
    CSpf spf;
    // The input under another spelling of its path, and a contour file.
    for (const std::string& target : {dir.File("./part.cli"), border}) {
        CExportJob job(spf, files.Sources(), CExportOptions{});
        EXPECT_EQ(job.Run(target).outcome, ExportOutcome::NotWritten) << target;
        ASSERT_FALSE(platform.m_messages.empty());
        const std::string name = std::filesystem::path(target).filename().string();
        // The refusal message names the target, checked by its bare file name.
        EXPECT_NE(platform.m_messages.back().text.find(name), std::string::npos) << platform.m_messages.back().text;
    }
    EXPECT_EQ(ReadAll(part), before);
}
