/*
 * Checks that CAtomicOutput writes into a temporary file beside the target and lets the target
 * appear, whole, only at Commit. The replaced target keeps its permissions, and no temporary is
 * left after Discard, destruction, a failed write or a fatal signal. Targets that are not regular
 * files, or that are also an input, are refused before anything is touched. Each test follows the
 * order construct, Open, Write, then Commit or Discard, and afterwards reads Problem, ErrorNumber,
 * Describe or WithCause. The helpers read and write whole files in binary, read permission bits
 * and scope the process umask.
 */
#include "io/AtomicOutput.h"
#include "io/ErrorText.h"
#include "io/SameFile.h"
#include "platform/Language.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the file's bytes in binary; a file that cannot be opened gives an empty string, because
// nothing is copied into the string stream.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary ofstream truncates any existing file and closes at the end of the statement, so
// the bytes are on disk before the next line reads them.
void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits; a failed stat gives 0,
// which matches none of the modes the tests expect.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Passes the string's bytes without a terminating zero and returns Write's success flag.
bool WriteText(CAtomicOutput& out, const std::string& text) { return out.Write(text.data(), text.size()); }

// Restores the process's umask when it goes.
class CUmask {
public:
    // umask returns the previous mask, which is kept so the destructor restores it even when an
    // ASSERT leaves the test early.
    explicit CUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~CUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

TEST(AtomicOutput, NewFileAppearsWholeAtCommitWithTheUmasksPermissions)
{
    CTempDir dir;
    // Under umask 027 a new target is expected to be 0640, which is 0666 with group write and all
    // bits for others removed.
    const CUmask mask(027);
    const std::string target = dir.File("out.spf");
    CAtomicOutput out(target);
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(WriteText(out, "new data"));
    // Until Commit only a hidden temporary file beside the target exists.
    EXPECT_FALSE(fs::exists(target));
    // Before Commit the folder holds exactly one entry, the temporary.
    EXPECT_EQ(fs::path(out.TempPath()).parent_path(), dir.Path());
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{fs::path(out.TempPath()).filename().string()}));
    // rfind with position 0 is a starts-with test: the temporary's name is a dot, the target's
    // name, then another dot.
    EXPECT_EQ(fs::path(out.TempPath()).filename().string().rfind(".out.spf.", 0), 0u);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(Slurp(target), "new data");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"out.spf"}));
    // A successful Commit records no problem and leaves the description empty.
    EXPECT_EQ(out.Problem(), OutputProblem::None);
    EXPECT_EQ(out.Describe(), "");
}

TEST(AtomicOutput, ReplacingKeepsThePermissionsOfTheTarget)
{
    CTempDir dir;
    // A new file would get 0644 under this umask, so modes such as 0600, 0444 and 0755 show that
    // replacing keeps the old file's mode instead of applying the umask.
    const CUmask mask(022);
    for (const mode_t mode : {mode_t{0640}, mode_t{0600}, mode_t{0444}, mode_t{0755}}) {
        // The same target is reused in each round; from the second round on it already exists, and
        // Put truncates it back to "old".
        const std::string target = dir.File("keep.cli");
        Put(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        CAtomicOutput out(target);
        ASSERT_TRUE(out.Open());
        ASSERT_TRUE(WriteText(out, "replaced"));
        ASSERT_TRUE(out.Commit());
        EXPECT_EQ(Slurp(target), "replaced");
        EXPECT_EQ(ModeOf(target), mode) << std::oct << mode;
    }
}

TEST(AtomicOutput, WithoutCommitTheTargetStaysAndNothingIsLeft)
{
    CTempDir dir;
    const std::string target = dir.File("part.spf");
    Put(target, "old");
    {
        CAtomicOutput out(target);
        ASSERT_TRUE(out.Open());
        ASSERT_TRUE(WriteText(out, "half"));
        // After Discard, Commit must fail and leave the target alone.
        out.Discard();
        EXPECT_FALSE(out.Commit());
    }
    {
        // Here neither Commit nor Discard is called, so the destructor alone must remove the
        // temporary.
        CAtomicOutput out(target);
        ASSERT_TRUE(out.Open());
        ASSERT_TRUE(WriteText(out, "dropped by the destructor"));
    }
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"part.spf"}));
}

TEST(AtomicOutput, TargetsThatAreNoRegularFileAreRefusedUntouched)
{
    CTempDir dir;
    const std::string fifo = dir.File("pipe");
    // Builds one target of each refused kind: a FIFO, a folder, links to a device and to a folder,
    // and a dangling link.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir.File("folder");
    fs::create_directory(folder);
    fs::create_symlink("/dev/null", dir.File("to-null"));
    fs::create_symlink(folder, dir.File("to-folder"));
    fs::create_symlink(dir.File("missing"), dir.File("dangling"));
    // The inode and device number of /dev/null are recorded to show later that it was neither
    // replaced nor renamed over.
    struct stat nullBefore {};
    ASSERT_EQ(::stat("/dev/null", &nullBefore), 0);
    const std::vector<std::string> namesBefore = FolderNames(dir.Path());

    // A trailing slash on the folder leaves no final file name, so it is expected to be refused as
    // NoName rather than NotRegular.
    struct Case {
        std::string target;
        OutputProblem problem;
    } cases[] = {
        {"/dev/null", OutputProblem::NotRegular},
        {fifo, OutputProblem::NotRegular},   // never opened, so nothing waits for a reader
        {folder, OutputProblem::NotRegular},
        {dir.File("to-null"), OutputProblem::NotRegular},
        {dir.File("to-folder"), OutputProblem::NotRegular},
        {dir.File("dangling"), OutputProblem::BrokenLink},
        {folder + "/", OutputProblem::NoName},
    };
    // For each refused target, Write and Commit after the failed Open must fail too, and
    // WriteWhole must report exactly the text that Describe gives.
    for (const Case& c : cases) {
        CAtomicOutput out(c.target);
        EXPECT_FALSE(out.Open()) << c.target;
        EXPECT_EQ(out.Problem(), c.problem) << c.target;
        EXPECT_EQ(out.Describe().rfind(c.target + ": ", 0), 0u) << out.Describe();
        EXPECT_FALSE(WriteText(out, "x"));
        EXPECT_FALSE(out.Commit());
        std::string problem;
        EXPECT_FALSE(CAtomicOutput::WriteWhole(c.target, "x", 1, &problem)) << c.target;
        EXPECT_EQ(problem, out.Describe());
    }
    // /dev/null must still be the same character device.
    struct stat nullAfter {};
    ASSERT_EQ(::stat("/dev/null", &nullAfter), 0);
    EXPECT_TRUE(S_ISCHR(nullAfter.st_mode));
    EXPECT_EQ(nullAfter.st_ino, nullBefore.st_ino);
    EXPECT_EQ(nullAfter.st_rdev, nullBefore.st_rdev);
    // The FIFO, the empty folder and the dangling link are unchanged, the link's missing target
    // was not created, and no new names appeared.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(fs::is_symlink(dir.File("dangling")));
    EXPECT_FALSE(fs::exists(dir.File("missing")));
    EXPECT_EQ(FolderNames(dir.Path()), namesBefore);

    // English fixes the wording of the expected message.
    SetLanguage(Language::English);
    CAtomicOutput device("/dev/null");
    EXPECT_FALSE(device.Open());
    // WithCause is expected to return the lead text as given, including its trailing space, then a
    // newline and the Describe text.
    EXPECT_EQ(device.WithCause("File could not be opened "),
              "File could not be opened \n/dev/null: not a regular file (a device, a FIFO or a folder); it is left "
              "as it is and nothing was written");
    // Restores the language so that later tests are not affected.
    ResetLanguage();
}

TEST(AtomicOutput, ALinkToARegularFileIsWrittenThroughAndStaysALink)
{
    CTempDir dir;
    fs::create_directory(dir.File("real"));
    const std::string real = dir.File("real/part.cli");
    Put(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = dir.File("link.cli");
    // The link holds a relative path, resolved against the link's own folder.
    fs::create_symlink("real/part.cli", link);

    CAtomicOutput out(link);
    ASSERT_TRUE(out.Open());
    // The temporary file lies beside the file that is replaced.
    EXPECT_EQ(fs::path(out.TempPath()).parent_path(), fs::canonical(dir.File("real")));
    ASSERT_TRUE(WriteText(out, "through the link"));
    ASSERT_TRUE(out.Commit());
    // Commit replaced the file the link points to, not the link: the link still holds the same
    // text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("real/part.cli"));
    EXPECT_EQ(Slurp(real), "through the link");
    // The mode of the real file, not the link's, is kept.
    EXPECT_EQ(ModeOf(real), 0640u);
    EXPECT_EQ(FolderNames(dir.File("real")), (std::vector<std::string>{"part.cli"}));
}

TEST(AtomicOutput, APlantedFileOrLinkUnderATemporaryNameIsNeitherFollowedNorTouched)
{
    CTempDir dir;
    const std::string victim = dir.File("victim");
    Put(victim, "precious");
    // Someone expects the next temporary names and plants a link and a file there.
    fs::create_symlink(victim, dir.File(".out.spf.planted.tmp"));
    // Occupies two names that the suffix source will hand out.
    Put(dir.File(".out.spf.taken.tmp"), "someone's file");
    const std::vector<std::string> suffixes = {"planted", "taken", "fresh"};
    std::size_t next = 0;
    // The second argument supplies the varying part of each temporary name, giving
    // ".out.spf.<suffix>.tmp". Here the suffixes come in order, so the first two tries hit
    // existing entries and the third, "fresh", is free.
    CAtomicOutput out(dir.File("out.spf"), [&] { return suffixes[next++]; });
    ASSERT_TRUE(out.Open());
    EXPECT_EQ(out.TempPath(), dir.File(".out.spf.fresh.tmp"));
    ASSERT_TRUE(WriteText(out, "export"));
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(Slurp(dir.File("out.spf")), "export");
    // Nothing was written through the planted link, and both planted entries are unchanged.
    EXPECT_EQ(Slurp(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(dir.File(".out.spf.planted.tmp")));
    EXPECT_EQ(Slurp(dir.File(".out.spf.taken.tmp")), "someone's file");
    // After Commit the temporary under the fresh name no longer exists.
    EXPECT_FALSE(fs::exists(dir.File(".out.spf.fresh.tmp")));
}

TEST(AtomicOutput, TwoWritersOfOneTargetNeverMixTheirBytes)
{
    CTempDir dir;
    const std::string target = dir.File("shared.spf");
    // Larger than the stream's buffer, so both really write while the other does.
    const std::string a(300000, 'a');
    const std::string b(200000, 'b');
    for (const bool aLast : {false, true}) {
        // Two outputs of one target are open at once, and each must get its own temporary.
        CAtomicOutput first(target), second(target);
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(second.Open());
        EXPECT_NE(first.TempPath(), second.TempPath());
        // Writes interleaved 4096-byte chunks: a takes 74 chunks, the last one 992 bytes, and b
        // takes 49, the last one 3392 bytes, so b stops writing while a goes on.
        for (std::size_t at = 0; at < a.size(); at += 4096) {
            ASSERT_TRUE(first.Write(a.data() + at, std::min<std::size_t>(4096, a.size() - at)));
            if (at < b.size()) {
                ASSERT_TRUE(second.Write(b.data() + at, std::min<std::size_t>(4096, b.size() - at)));
            }
        }
        // Whichever Commit comes last decides the content, which must be that writer's bytes
        // alone.
        if (aLast) {
            ASSERT_TRUE(second.Commit());
            ASSERT_TRUE(first.Commit());
        } else {
            ASSERT_TRUE(first.Commit());
            ASSERT_TRUE(second.Commit());
        }
        EXPECT_EQ(Slurp(target), aLast ? a : b);
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"shared.spf"}));
    }

    // Two processes writing the same target over and over: it is always one
    // whole file of one of them.
    const auto writer = [&](char c, std::size_t size) {
        const std::string text(size, c);
        // Each process replaces the target thirty times and returns 1 on the first failure, so its
        // exit status tells whether every round worked.
        for (int i = 0; i < 30; ++i) {
            CAtomicOutput out(target);
            if (!out.Open() || !WriteText(out, text) || !out.Commit())
                return 1;
        }
        return 0;
    };
    // Children leave through _exit with the writer's result, which skips atexit handlers and stdio
    // flushing inherited from the test process.
    const pid_t p1 = ::fork();
    if (p1 == 0)
        ::_exit(writer('x', 150000));
    const pid_t p2 = ::fork();
    if (p2 == 0)
        ::_exit(writer('y', 90000));
    // While the writers run, every read must find one whole file: a or b left by the earlier loop,
    // or a complete x or y file.
    for (int i = 0; i < 200; ++i) {
        const std::string now = Slurp(target);
        const bool whole = now == a || now == b || now == std::string(150000, 'x') || now == std::string(90000, 'y');
        ASSERT_TRUE(whole) << now.size();
    }
    int s1 = 0, s2 = 0;
    // Reaps both children; an exit status of 0 means all thirty rounds succeeded.
    ASSERT_EQ(::waitpid(p1, &s1, 0), p1);
    ASSERT_EQ(::waitpid(p2, &s2, 0), p2);
    EXPECT_TRUE(WIFEXITED(s1) && WEXITSTATUS(s1) == 0);
    EXPECT_TRUE(WIFEXITED(s2) && WEXITSTATUS(s2) == 0);
    const std::string last = Slurp(target);
    // At the end the target is the last complete file of one writer.
    EXPECT_TRUE(last == std::string(150000, 'x') || last == std::string(90000, 'y'));
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"shared.spf"}));
}

TEST(AtomicOutput, NamesAtTheFileSystemsLimitWork)
{
    CTempDir dir;
    // _PC_NAME_MAX is the longest file name this folder's file system accepts.
    const long limit = ::pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    // Each two-byte sequence is added only while the name plus ".spf" still fits the limit. For a
    // limit of 255 the loop stops at 250 bytes, giving a 254-byte name.
    std::string wide;   // two-byte characters, so a cut in the middle would break one
    while (static_cast<long>(wide.size()) + 2 <= limit - 4)
        wide += "\xC3\xA9";
    // The ASCII name is limit - 4 letters plus ".spf", exactly the limit.
    const std::string names[] = {std::string(static_cast<std::size_t>(limit) - 4, 'n') + ".spf", wide + ".spf"};
    for (const std::string& name : names) {
        const std::string target = dir.File(name);
        // Round 0 creates the file and round 1 replaces it.
        for (int round = 0; round < 2; ++round) {   // a new file, then replacing it
            CAtomicOutput out(target);
            ASSERT_TRUE(out.Open()) << name.size() << " " << out.Describe();
            const std::string temp = fs::path(out.TempPath()).filename().string();
            // With its added prefix and suffix the temporary name still fits the limit, so the
            // target's part of it must be shortened.
            EXPECT_LE(static_cast<long>(temp.size()), limit);
            // The shortened name ends on a whole character.
            EXPECT_EQ(temp.find("\xC3."), std::string::npos);
            // The checked text differs between rounds, so round 1 shows that the replacement took
            // place.
            ASSERT_TRUE(WriteText(out, "round " + std::to_string(round)));
            ASSERT_TRUE(out.Commit());
            EXPECT_EQ(Slurp(target), "round " + std::to_string(round));
        }
    }
    // Only the two targets remain, with no temporaries.
    EXPECT_EQ(FolderNames(dir.Path()).size(), 2u);
}

TEST(AtomicOutput, AFullDiskLeavesTheTargetAndNoTemporaryAndNamesTheCause)
{
    CFullDisk disk;
    const std::string target = disk.File("part.spf");
    Put(target, "old");
    // The target is created before the disk is filled, so there is an old file to protect.
    disk.Fill();
    const std::vector<std::string> names = FolderNames(disk.Path());
    SetLanguage(Language::English);
    {
        CAtomicOutput out(target);
        ASSERT_TRUE(out.Open()) << out.Describe();
        const std::string block(100000, 'z');
        bool written = true;
        // Writes up to ten 100000-byte blocks and stops at the first failed Write.
        for (int i = 0; i < 10 && written; ++i)
            written = out.Write(block.data(), block.size());
        // Either a Write or the Commit must fail.
        EXPECT_FALSE(written && out.Commit());
        EXPECT_EQ(out.Problem(), OutputProblem::Write);
        // The saved error number is the one the full disk produces.
        EXPECT_EQ(out.ErrorNumber(), disk.Error());
        out.Discard();
        // After Discard, Describe still reports the target and the system text for the error.
        EXPECT_EQ(out.Describe(), target + ": " + std::strerror(disk.Error()));
        EXPECT_EQ(out.WithCause("The SPF file could not be written completely."),
                  "The SPF file could not be written completely.\n" + target + ": " + std::strerror(disk.Error()));
    }
    // A write that fits the buffer fails only when it is committed.
    std::string problem;
    // Four bytes are small enough to be accepted by Write.
    EXPECT_FALSE(CAtomicOutput::WriteWhole(target, "tiny", 4, &problem));
    EXPECT_EQ(problem, target + ": " + std::strerror(disk.Error()));
    // The old content and the folder's entries are unchanged.
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(FolderNames(disk.Path()), names);

    // ErrorText and FileErrorText follow the chosen language rather than the system text;
    // FileErrorText puts the file name and ": " in front.
    SetLanguage(Language::Chinese);
    EXPECT_EQ(ErrorText(ENOSPC), "设备上没有空间");
    EXPECT_EQ(FileErrorText("a.spf", ENOSPC), "a.spf: 设备上没有空间");
    ResetLanguage();
}

TEST(AtomicOutput, AMissingFolderNamesTheCause)
{
    CTempDir dir;
    SetLanguage(Language::English);
    const std::string target = dir.File("no/such/folder/out.spf");
    CAtomicOutput out(target);
    // Opening under missing folders fails as Create, and Describe carries the system's text for
    // ENOENT.
    EXPECT_FALSE(out.Open());
    EXPECT_EQ(out.Problem(), OutputProblem::Create);
    EXPECT_EQ(out.Describe(), target + ": No such file or directory");
    ResetLanguage();
}

TEST(AtomicOutput, ASignalThatEndsTheWriterRemovesItsTemporaryFile)
{
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        CTempDir dir;
        const std::string target = dir.File("part.spf");
        Put(target, "old");
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(sig, SIG_DFL);
            // The child resets the signal to its default action, so raising it ends the process.
            // No destructor runs then, and the test still requires the temporary to be gone.
            CAtomicOutput out(target);
            // Flush pushes the bytes into the temporary so it exists with content before the
            // signal; exit code 3 marks a failed setup.
            if (!out.Open() || !WriteText(out, std::string(200000, 'w')) || !out.File().Flush())
                ::_exit(3);
            ::raise(sig);
            ::_exit(4);   // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // WIFSIGNALED shows that the signal, not _exit, ended the child.
        ASSERT_TRUE(WIFSIGNALED(status)) << sig << " " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(Slurp(target), "old");
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"part.spf"})) << sig;
    }
}

TEST(SameFile, ComparesFilesNotNames)
{
    CTempDir dir;
    fs::create_directory(dir.File("sub"));
    const std::string part = dir.File("sub/part.cli");
    Put(part, "part");
    Put(dir.File("copy.cli"), "part");
    fs::create_hard_link(part, dir.File("hard.cli"));
    fs::create_symlink(part, dir.File("soft.cli"));
    // Used to build a relative path to the same file from the current folder.
    const std::string here = fs::current_path().string();
    struct Case {
        std::string other;
        bool same;
    } cases[] = {
        {part, true},
        {dir.File("sub/../sub/./part.cli"), true},
        {dir.File("sub//part.cli"), true},
        {dir.File("hard.cli"), true},
        {dir.File("soft.cli"), true},
        {fs::relative(part, here).string(), true},
        {dir.File("copy.cli"), false},   // the same bytes, another file
        {dir.File("missing.cli"), false},
        {"", false},
    };
    // Each case is checked in both argument orders, so the comparison must be symmetric.
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameFile(part, c.other), c.same) << c.other;
        EXPECT_EQ(IsSameFile(c.other, part), c.same) << c.other;
    }
    // A missing file is not the same file as itself: with no file there is nothing to compare.
    EXPECT_FALSE(IsSameFile(dir.File("missing.cli"), dir.File("missing.cli")));

    SetLanguage(Language::English);
    // An empty string means the output is not refused; a copy with the same bytes is another file.
    EXPECT_EQ(OutputIsInputRefusal(dir.File("copy.cli"), {dir.File("hard.cli")}), "");
    // The match is found even when it is not the first input listed.
    EXPECT_EQ(OutputIsInputRefusal(dir.File("hard.cli"), {dir.File("copy.cli"), part}),
              dir.File("hard.cli") + ": the same file as the input " + part + "; choose another output file");
    // A refused output is refused before anything is created.
    CAtomicOutput out(dir.File("soft.cli"));
    // The output is a link to the input; Open must fail with SameAsInput before any temporary
    // appears in sub.
    out.RefuseInput(part);
    EXPECT_FALSE(out.Open());
    EXPECT_EQ(out.Problem(), OutputProblem::SameAsInput);
    EXPECT_EQ(FolderNames(dir.File("sub")), (std::vector<std::string>{"part.cli"}));
    EXPECT_EQ(Slurp(part), "part");
    ResetLanguage();
}
