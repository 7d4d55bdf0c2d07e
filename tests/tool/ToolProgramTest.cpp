// The vemo-cli program itself, in a process of its own: what its entry adds
// to the library the other tests call (the process's streams, exit codes).
#include "support/TempDir.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(ToolProgram, TheProgramRunsTheLibrarysCommands)
{
    ASSERT_TRUE(ToolBuilt()) << "vemo-cli is not built: " << ToolPath();
    CTempDir dir;
    std::ofstream(dir.File("part.ssl"))
        << "Slice\tV0\nSLICES()\nFILE(file0,part.ssl)\nZ 0.1 0.01\n0 0\n1 0\n1 1\n0 1\nC\nEND\n";
    for (const char* args :
         {"info --layers part.ssl", "--version", "export --help", "", "info missing.ssl", "dump part.ssl"}) {
        const CToolRun program = RunToolProcess(dir, args);
        const CToolRun library = RunTool(dir, args);
        EXPECT_EQ(program.code, library.code) << args;
        EXPECT_EQ(program.out, library.out) << args;
        EXPECT_EQ(program.err, library.err) << args;
    }
    EXPECT_EQ(RunToolProcess(dir, "--version").code, 0);
    EXPECT_EQ(RunToolProcess(dir, "").code, 2);
    EXPECT_EQ(RunToolProcess(dir, "info missing.ssl").code, 1);
}
