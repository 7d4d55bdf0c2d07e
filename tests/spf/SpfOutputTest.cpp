// Machine files and the tool's outputs never destroy what they should not:
// an input, a device, a FIFO, a folder; a full disk or a signal leaves the
// target whole and no temporary file behind.
#include "cli/CliBytes.h"
#include "io/ErrorText.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "platform/Language.h"
#include "platform/ScriptedPlatform.h"
#include "platform/Texts.h"
#include "spf/CreateSample.h"
#include "spf/Spf.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a binary CLI part with `layers` layers, each holding one square at height 0.1 times its
// layer number (layer 3 sits at 0.3). It saves the part under `name` in `dir` and returns the
// saved path.
std::string SavePart(const CTempDir& dir, int layers, const std::string& name = "part.cli")
{
    CCliBytes b = CCliBytes::Binary("1.0", layers);
    for (int k = 1; k <= layers; ++k)
        b.LayerLong(0.1f * static_cast<float>(k)).Square(1, 10, 10, 20);
    return b.Save(dir, name);
}

// Layers of 900 small squares each: a few milliseconds of work per layer.
std::string SaveSlowPart(const CTempDir& dir, int layers)
{
    // Each layer takes a 30 by 30 grid of squares, so the export has enough work per layer to be
    // caught while it runs.
    CCliBytes b = CCliBytes::Binary("1.0", layers);
    for (int k = 1; k <= layers; ++k) {
        b.LayerLong(0.1f * static_cast<float>(k));
        // Grid positions step by 5 from 10, so the last square in a row starts at 10 + 5 * 29 =
        // 155.
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 30; ++j)
                b.Square(1, 10.0f + 5.0f * static_cast<float>(i), 10.0f + 5.0f * static_cast<float>(j), 4);
    }
    return b.Save(dir, "slow.cli");
}

// Runs an export in process, as the application does. If Check reports any problem or Load fails,
// it returns a default-constructed result; otherwise it returns what the job reports for `output`.
CExportResult RunExport(const std::string& input, const std::string& output)
{
    CExportFiles files;
    // The empty second argument gives Check no further files, so only `input` is checked before
    // loading.
    if (!files.Check(input, {}).empty() || !files.Load())
        return {};
    CSpf spf;
    CExportJob job(spf, files.Sources(), CExportOptions{});
    return job.Run(output);
}

// Hidden temporary files of a target name in a folder.
std::vector<std::string> Temporaries(const CTempDir& dir, const std::string& name)
{
    std::vector<std::string> found;
    for (const std::string& n : FolderNames(dir.Path().string()))
        if (n.rfind("." + name + ".", 0) == 0)
            found.push_back(n);
    return found;
}

// Starts vemo-cli in dir as a user would, output to "tool.out" there.
pid_t StartTool(const CTempDir& dir, const std::vector<std::string>& args)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (::chdir(dir.Path().c_str()) != 0)
        ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open("tool.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::setenv("VEMO_LANG", "en", 1);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    // The argv pointers point into `tool` and `copies`, which must stay alive until execv. The
    // copies give non-const char* without casting away const.
    std::vector<char*> argv;
    std::string tool = ToolPath();
    argv.push_back(tool.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
}

// Waits until the export's temporary file holds at least minSize bytes (the
// export is under way); false when the tool ended first.
bool WaitForTemporary(const CTempDir& dir, const std::string& name, pid_t pid, std::uintmax_t minSize = 0)
{
    // Polls for at most 60 seconds. A tool that never starts writing fails the test rather than
    // hanging it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        // Any matching temporary counts. A file_size error is skipped, for example when the file
        // vanished between listing and measuring, and the loop polls again.
        for (const std::string& temp : Temporaries(dir, name)) {
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(dir.File(temp), ec);
            if (!ec && size >= minSize)
                return true;
        }
        int status = 0;
        // With WNOHANG, waitpid returns the pid only once the child has ended, and that call also
        // reaps it. A false result therefore means the caller must not wait for this pid again.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return false;
        // Sleeps 200 microseconds between polls, so the test can send its signal soon after the
        // file grows.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// True once the process has taken the signal off its pending set (its handler ran or runs).
bool Delivered(pid_t pid, int sig)
{
    // SigPnd is the thread's pending mask and ShdPnd the process-wide one, both in hex. Signal
    // `sig` is bit sig - 1, so SIGINT (2) is 0x2. If the status file cannot be read, for example
    // because the process is gone, no line is checked and the result is true.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const unsigned long long bit = 1ull << (sig - 1);
    while (std::getline(status, line)) {
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
            // Both prefixes are 7 characters long, so substr(7) starts at the blanks before the
            // hex digits, and stoull skips those blanks.
            if (std::stoull(line.substr(7), nullptr, 16) & bit)
                return false;
        }
    }
    return true;
}

} // namespace

// Four targets are tried, and each must be refused with exactly one message: the device itself, a
// FIFO, a folder and a symlink to the device. Afterwards the device keeps its inode and type, the
// FIFO and the empty folder remain, and no other file appears.
TEST(SpfOutput, ExportRefusesTargetsThatAreNoRegularFile)
{
    CTempDir dir;
    CScriptedPlatform platform;
    SetLanguage(Language::English);
    const std::string part = SavePart(dir, 3);
    // With no reader, opening a FIFO for writing blocks, so a refusal here also shows that the
    // export did not wait on it.
    ASSERT_EQ(::mkfifo(dir.File("pipe.spf").c_str(), 0644), 0);
    fs::create_directory(dir.File("folder.spf"));
    // The symlink resolves to a character device, so the check has to look at what the link points
    // to, not at the link.
    fs::create_symlink("/dev/null", dir.File("null.spf"));
    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    for (const std::string& target : {std::string("/dev/null"), dir.File("pipe.spf"), dir.File("folder.spf"), dir.File("null.spf")}) {
        // Clearing the messages before each target makes the size check count that target's
        // messages alone.
        platform.m_messages.clear();
        EXPECT_EQ(RunExport(part, target).outcome, ExportOutcome::NotWritten) << target;
        ASSERT_EQ(platform.m_messages.size(), 1u);
        EXPECT_EQ(platform.m_messages[0].text, "File could not be opened \n" + target +
                                                   ": not a regular file (a device, a FIFO or a folder); it is left "
                                                   "as it is and nothing was written");
    }
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(fs::is_fifo(dir.File("pipe.spf")));
    EXPECT_TRUE(fs::is_empty(dir.File("folder.spf")));
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"folder.spf", "null.spf", "part.cli", "pipe.spf"}));

    // The sample writer refuses the folder too, but its message starts with "Open file error"
    // rather than the export's "File could not be opened ".
    CCreateSample sample;
    EXPECT_FALSE(sample.CreateSampleFile(dir.File("folder.spf")));
    EXPECT_EQ(platform.m_messages.back().text,
              "Open file error\n" + dir.File("folder.spf") +
                  ": not a regular file (a device, a FIFO or a folder); it is left as it is and nothing was written");
    ResetLanguage();
}

TEST(SpfOutput, AFullDiskLeavesTheTargetWholeAndNamesTheCause)
{
    CTempDir dir;
    CScriptedPlatform platform;
    // 200 layers make the export large enough to run out of room on the filled disk.
    const std::string part = SavePart(dir, 200);
    CFullDisk disk;
    const std::string target = disk.File("part.spf");
    // The old content is written before Fill, so the target exists with known bytes once the disk
    // has no room left.
    std::ofstream(target) << "an older export";
    disk.Fill();
    // The listing is taken after filling, so any file the export leaves behind shows up as a
    // difference.
    const std::vector<std::string> names = FolderNames(disk.Path());
    EXPECT_EQ(RunExport(part, target).outcome, ExportOutcome::NotWritten);
    ASSERT_FALSE(platform.m_messages.empty());
    // The message joins the translated SpfWriteFailed text with the system's error for the target,
    // taken from the disk's own error.
    EXPECT_EQ(platform.m_messages.back().text, Tr("SpfWriteFailed") + "\n" + FileErrorText(target, disk.Error()));
    EXPECT_EQ(ReadFile(target), "an older export");
    EXPECT_EQ(FolderNames(disk.Path()), names);

    CCreateSample sample;
    // The sample writer must fail the same way and leave the same target and folder untouched.
    EXPECT_FALSE(sample.CreateSampleFile(target));
    EXPECT_EQ(platform.m_messages.back().text, Tr("SpfWriteFailed") + "\n" + FileErrorText(target, disk.Error()));
    EXPECT_EQ(ReadFile(target), "an older export");
    EXPECT_EQ(FolderNames(disk.Path()), names);
}

TEST(SpfOutput, TheToolRefusesToWriteOverAnInput)
{
    ASSERT_TRUE(ToolBuilt()) << ToolPath();
    CTempDir dir;
    SavePart(dir, 3);
    // A byte-for-byte copy serves as the border input, so that one case names an output that
    // equals an input other than the part.
    fs::copy_file(dir.File("part.cli"), dir.File("border.cli"));
    // A hard link has another name but is the same file, so the refusal cannot rest on comparing
    // names. The "./sub/../" and absolute-path cases show the same for spellings of one path.
    fs::create_hard_link(dir.File("part.cli"), dir.File("hard.cli"));
    fs::create_directory(dir.File("sub"));
    const std::string before = ReadFile(dir.File("part.cli"));
    // `named` is the output as the user typed it, and `input` is the input it clashes with; the
    // message must show both as given.
    struct Case {
        std::string args;
        std::string named;   // the output as named on the command line
        std::string input;
    } cases[] = {
        {"export part.cli -o part.cli", "part.cli", "part.cli"},
        {"export part.cli -o ./sub/../part.cli", "./sub/../part.cli", "part.cli"},
        {"export part.cli -o hard.cli", "hard.cli", "part.cli"},
        {"export part.cli --border border.cli -o border.cli", "border.cli", "border.cli"},
        {"export part.cli -o " + dir.File("part.cli"), dir.File("part.cli"), "part.cli"},
        {"move-to-origin part.cli -o part.cli", "part.cli", "part.cli"},
        {"move-to-origin part.cli -o hard.cli", "hard.cli", "part.cli"},
    };
    for (const Case& c : cases) {
        const CToolRun r = RunTool(dir, c.args);
        // Exit code 1 is a refusal, as opposed to a failed run.
        EXPECT_EQ(r.code, 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.named + ": the same file as the input " + c.input + "; choose another output file"),
                  std::string::npos)
            << c.args << "\n" << r.err;
        // The part is checked after every case, and the border copy too, since it starts with the
        // same bytes.
        EXPECT_EQ(ReadFile(dir.File("part.cli")), before) << c.args;
        EXPECT_EQ(ReadFile(dir.File("border.cli")), before) << c.args;
    }
    // Only the inputs, the folder and the two stream files of the runs remain: no output and no
    // temporary.
    EXPECT_EQ(FolderNames(dir.Path()),
              (std::vector<std::string>{"border.cli", "hard.cli", "part.cli", "stderr.txt", "stdout.txt", "sub"}));
}

TEST(SpfOutput, TheToolNamesTheFileAndTheCause)
{
    ASSERT_TRUE(ToolBuilt()) << ToolPath();
    CTempDir dir;
    SavePart(dir, 3);
    // The PNG target is a symlink to /dev/null, so render must refuse it like export does, and the
    // link itself must survive.
    fs::create_symlink("/dev/null", dir.File("null.png"));
    const CToolRun toDevice = RunTool(dir, "export part.cli -o /dev/null");
    EXPECT_EQ(toDevice.code, 1);
    EXPECT_NE(toDevice.err.find("File could not be opened \n/dev/null: not a regular file"), std::string::npos)
        << toDevice.err;
    const CToolRun render = RunTool(dir, "render part.cli --layer 1 -o null.png");
    EXPECT_EQ(render.code, 1);
    EXPECT_NE(render.err.find("null.png: not a regular file"), std::string::npos) << render.err;
    EXPECT_TRUE(fs::is_symlink(dir.File("null.png")));
    // A missing folder is reported with the system's own text after the path as typed.
    const CToolRun missing = RunTool(dir, "export part.cli -o no/such/folder/part.spf");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no/such/folder/part.spf: No such file or directory"), std::string::npos)
        << missing.err;

    // A part already at the origin is not moved, and the tool says so.
    CCliBytes::Binary("1.0", 1).LayerLong(0).Square(1, 0, 0, 5).Save(dir, "origin.cli");
    // Exit code 0 here means a skipped write, not a failure, and no moved.cli appears.
    const CToolRun moved = RunTool(dir, "move-to-origin origin.cli -o moved.cli");
    EXPECT_EQ(moved.code, 0);
    EXPECT_NE(moved.err.find("nothing to move, moved.cli was not written"), std::string::npos) << moved.err;
    EXPECT_FALSE(fs::exists(dir.File("moved.cli")));
}

TEST(SpfOutput, ASignalDuringAnExportLeavesTheTargetAndNoTemporaryFile)
{
    ASSERT_TRUE(ToolBuilt()) << ToolPath();
    CTempDir dir;
    // 400 slow layers keep the export running long enough to be signalled while it writes.
    SaveSlowPart(dir, 400);
    const std::vector<std::string> args = {"export", "slow.cli", "-o", "out.spf", "--hatch-space", "0.1"};

    // SIGTERM: the process ends at once, its temporary file goes with it.
    {
        // The older content is written once and must survive all three sections that follow.
        std::ofstream(dir.File("out.spf")) << "an older export";
        const pid_t pid = StartTool(dir, args);
        // The signal is only sent once a temporary file exists, that is, once writing has begun.
        ASSERT_TRUE(WaitForTemporary(dir, "out.spf", pid)) << ReadFile(dir.File("tool.out"));
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // With SIGTERM at its default disposition, the tool must end by the signal itself, not
        // through an exit code.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(ReadFile(dir.File("out.spf")), "an older export");
        EXPECT_TRUE(Temporaries(dir, "out.spf").empty());
    }
    // One Ctrl-C: the export stops at the next layer, nobody keeps the stopped
    // file, the tool cleans up and reports the stop.
    {
        const pid_t pid = StartTool(dir, args);
        ASSERT_TRUE(WaitForTemporary(dir, "out.spf", pid)) << ReadFile(dir.File("tool.out"));
        ASSERT_EQ(::kill(pid, SIGINT), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // After one SIGINT, the tool stops on its own and exits with 1.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(ReadFile(dir.File("out.spf")), "an older export");
        EXPECT_TRUE(Temporaries(dir, "out.spf").empty());
    }
    // A second Ctrl-C before the stop is done ends the tool at once. The
    // second comes once the first has been taken; should the stop have been
    // done by then, the tool has ended on its own and another run is tried.
    bool ended = false;
    // Up to five runs are tried, because the first stop can finish before the second signal
    // arrives.
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        const pid_t pid = StartTool(dir, args);
        // Waiting for 1 << 20 = 1048576 bytes means the export is well under way, so the stop has
        // more left to clean up when the second signal comes.
        ASSERT_TRUE(WaitForTemporary(dir, "out.spf", pid, 1 << 20)) << ReadFile(dir.File("tool.out"));
        ASSERT_EQ(::kill(pid, SIGINT), 0);
        // Standard signals do not queue: a second SIGINT sent while the first is still pending
        // would merge into it. So the test spins until the first one has been taken.
        while (!Delivered(pid, SIGINT))
            std::this_thread::yield();
        ::kill(pid, SIGINT);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ended = WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
        if (!ended) {
            // A run that was not ended by the signal must have finished its stop normally, with
            // exit code 1.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        }
        EXPECT_EQ(ReadFile(dir.File("out.spf")), "an older export");
        EXPECT_TRUE(Temporaries(dir, "out.spf").empty());
    }
    // At least one of the runs must show the second Ctrl-C ending the tool.
    EXPECT_TRUE(ended);
}
