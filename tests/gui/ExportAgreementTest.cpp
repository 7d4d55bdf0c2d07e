/*
 * Exports the same inputs through the desktop window and through the command-line tool, then
 * requires the two output files to match. Each case opens its input in a fixture window, answers
 * the save and options dialogs from a script and runs the export command. The tool then runs with
 * flags that match those options and writes a second file, and the two files are compared.
 * ScopedEnv holds one environment variable for the length of the test and puts back its earlier
 * state on exit.
 */
#include "GuiSupport.h"

#include "support/ToolRunner.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The desktop application and `vemo-cli export` write the same bytes for the
// same part and options; SOURCE_DATE_EPOCH fixes the date both write.
class ScopedEnv {
public:
    // Saves any earlier value before overwriting it; the third argument of setenv, 1, replaces an
    // existing value.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The value is copied into a string because the pointer from getenv may not stay valid
        // after setenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    // Uses the optional to tell an unset variable from one that was set, so the first is unset
    // again and the second gets its old text back.
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is stored, so the name must outlive the object; here it is a string
    // literal.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(ExportAgreement, DesktopAndToolWriteTheSameBytes)
{
    // Held for the whole test, so every case and both writers run while the variable is set.
    const ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
    CTempDir dir;
    WriteSquareCli(dir.File("square.cli"), 4, 10.0f, 10.0f, 30.0f, 30.0f);
    WriteSquareSsl(dir.File("square.ssl"), 3, 0.8f);
    const std::string cylinder = std::string(VEMO_SHARED_DATA_DIR) + "/cli/s_Cylinder_ex.cli";

    struct Case {
        std::string input;
        bool cliHatches;   // the CLI-hatch command, which asks for no options
        CExportOptions options;
        std::string toolOptions;
    };
    // Maps positional numbers to option fields. Paired with the tool flags, opts(0.5f, 0, 1, 1, 0)
    // gives "--orientation x --strategy 1 --connect --contours none". So orientation 0, 1 and 2
    // are x, y and alternate, contours 0, 1 and 2 are none, first and last, and connect 1 adds
    // --connect.
    auto opts = [](float space, int orientation, int strategy, int connect, int contours) {
        CExportOptions o;
        o.hatchSpace = space;
        o.orientation = orientation;
        o.pathStrategy = strategy;
        o.connectHatches = connect;
        o.contourOption = contours;
        return o;
    };
    // The CLI-hatch row keeps default options because that command shows no options dialog, so
    // `m_options` is never read.
    std::vector<Case> cases = {
        {dir.File("square.cli"), false, opts(0.5f, 0, 1, 1, 0),
         "--hatch-space 0.5 --orientation x --strategy 1 --connect --contours none"},
        {dir.File("square.cli"), false, opts(0.3f, 2, 4, 0, 2), "--hatch-space 0.3 --orientation alternate --strategy 4 --contours last"},
        {dir.File("square.ssl"), false, opts(0.2f, 1, 2, 0, 1), "--hatch-space 0.2 --orientation y --strategy 2 --contours first"},
        {dir.File("square.cli"), true, {}, "--cli-hatches"},
    };
    // A real part from another tool, moved to the origin first (the machine
    // field holds no negative coordinates).
    const std::string moved = dir.File("cylinder.cli");
    // The cylinder case is added only when the shared data file exists, so the test still runs
    // without it.
    if (std::filesystem::exists(cylinder)) {
        EXPECT_EQ(RunTool(dir, "move-to-origin '" + cylinder + "' -o '" + moved + "'").code, 0);
        cases.push_back({moved, false, opts(0.4f, 2, 3, 1, 2),
                         "--hatch-space 0.4 --orientation alternate --strategy 3 --connect --contours last"});
    }

    // Numbers the output files so that each case writes its own pair.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " " + c.toolOptions);
        const std::string gui = dir.File("gui" + std::to_string(n) + ".spf");
        const std::string tool = dir.File("tool" + std::to_string(n) + ".spf");
        ++n;
        {
            // Scoped so that the window and its document are gone before the files are read and
            // compared.
            CFrameFixture f;
            // The system clock, so that the date comes from SOURCE_DATE_EPOCH
            // as it does for the tool.
            const CScopedPlatform systemClock(CPlatform{&f.m_platform, &f.m_platform, &f.m_platform, nullptr});
            ASSERT_TRUE(f.m_frame->OpenFromCommandLine(c.input));
            f.m_dialogs.m_savePaths.push_back(gui);
            f.m_dialogs.m_options = c.options;
            // Hatch rows run ID_CLI_TO_SPF, and all other rows run ID_EXPORT_SPF with the scripted
            // options.
            ASSERT_TRUE(f.m_frame->RunCommand(c.cliHatches ? ID_CLI_TO_SPF : ID_EXPORT_SPF));
            EXPECT_EQ(f.m_dialogs.m_optionsShown.size(), c.cliHatches ? 0u : 1u);
            EXPECT_TRUE(f.m_doc.m_spf.m_bOpen);
        }
        const CToolRun run = RunTool(dir, "export '" + c.input + "' -o '" + tool + "' --quiet " + c.toolOptions);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string written = ReadFile(gui);
        // Guards against two empty or truncated files comparing equal.
        ASSERT_GT(written.size(), 100u);
        // Uses EXPECT_TRUE on == so that a mismatch does not print both binary files.
        EXPECT_TRUE(written == ReadFile(tool)) << "the two files differ";
    }
}

} // namespace
