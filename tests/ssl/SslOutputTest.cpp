// The SSL moved copy never destroys what it should not: its own source, a
// device, a FIFO; a full disk leaves the target whole and is named.
#include "io/ErrorText.h"
#include "platform/Language.h"
#include "platform/ScriptedPlatform.h"
#include "platform/Texts.h"
#include "ssl/Ssl.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One layer: Z at -0.1 with thickness 0.002 and a closed square from (-1,-1) to (1,1). The second
// test expects the moved copy to write that Z and the first point as 0.000000.
const char* const kPart = "Slice\tV0\nSLICES()\nFILE(file0,part.stl)\nZ -0.1 0.002\n-1 -1 1 -1 1 1 -1 1 C\nEND";

// The temporary stream closes at the end of the statement, so the file is complete before the
// returned path is used.
std::string Put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string Slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

// The hard link and the "./" spelling name the input under another path, and /dev/null, a FIFO and
// a folder are not regular files. Each must be refused before anything is written.
TEST(SslOutput, MovedCopyRefusesItsSourceAndWhatIsNoRegularFile)
{
    CTempDir dir;
    const std::string path = Put(dir.File("part.ssl"), kPart);
    fs::create_hard_link(path, dir.File("hard.ssl"));
    ASSERT_EQ(::mkfifo(dir.File("pipe.ssl").c_str(), 0644), 0);
    fs::create_directory(dir.File("folder.ssl"));
    SetLanguage(Language::English);
    struct Case {
        std::string target;
        std::string cause;
    } cases[] = {
        {path, path + ": the same file as the input " + path + "; choose another output file"},
        {dir.File("hard.ssl"), dir.File("hard.ssl") + ": the same file as the input " + path + "; choose another output file"},
        {dir.File("./part.ssl"), dir.File("./part.ssl") + ": the same file as the input " + path + "; choose another output file"},
        {"/dev/null", "/dev/null: not a regular file (a device, a FIFO or a folder); it is left as it is and nothing was written"},
        {dir.File("pipe.ssl"), dir.File("pipe.ssl") + ": not a regular file (a device, a FIFO or a folder); it is left as it is and nothing was written"},
        {dir.File("folder.ssl"), dir.File("folder.ssl") + ": not a regular file (a device, a FIFO or a folder); it is left as it is and nothing was written"},
    };
    // A fresh platform and reader for each case, so each case starts with no messages.
    for (const Case& c : cases) {
        CScriptedPlatform platform;
        CSsl ssl;
        ASSERT_TRUE(ssl.Open(path));
        EXPECT_FALSE(ssl.SaveMoved(c.target)) << c.target;
        ASSERT_EQ(platform.m_messages.size(), 1u) << c.target;
        EXPECT_EQ(platform.m_messages[0].text, "Open file error\n" + c.cause);
        EXPECT_FALSE(ssl.m_data.m_bReading);
    }
    // After all six refusals the input is unchanged, and the folder holds only the four names made
    // above, in alphabetical order, with no leftover file.
    EXPECT_EQ(Slurp(path), kPart);
    EXPECT_TRUE(fs::is_fifo(dir.File("pipe.ssl")));
    EXPECT_TRUE(fs::is_empty(dir.File("folder.ssl")));
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"folder.ssl", "hard.ssl", "part.ssl", "pipe.ssl"}));
    ResetLanguage();
}

TEST(SslOutput, MovedCopyOverAnOlderCopyKeepsItsPermissions)
{
    CScriptedPlatform platform;
    CTempDir dir;
    const std::string path = Put(dir.File("part.ssl"), kPart);
    const std::string target = Put(dir.File("moved.ssl"), "an older copy");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    CSsl ssl;
    ASSERT_TRUE(ssl.Open(path));
    ASSERT_TRUE(ssl.SaveMoved(target));
    EXPECT_NE(Slurp(target).find("\nZ 0.000000 0.002000\n0.000000 0.000000\n"), std::string::npos) << Slurp(target);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits
    // of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"moved.ssl", "part.ssl"}));
}

TEST(SslOutput, AFullDiskLeavesTheTargetWholeAndNamesTheCause)
{
    CScriptedPlatform platform;
    CTempDir dir;
    const std::string path = Put(dir.File("part.ssl"), kPart);
    CFullDisk disk;
    const std::string target = Put(disk.File("moved.ssl"), "an older copy");
    disk.Fill();
    // Taken after Fill, so whatever Fill itself leaves in the folder is part of what must stay
    // unchanged.
    const std::vector<std::string> names = FolderNames(disk.Path());
    CSsl ssl;
    ASSERT_TRUE(ssl.Open(path));
    EXPECT_FALSE(ssl.SaveMoved(target));
    ASSERT_EQ(platform.m_messages.size(), 1u);
    // Built with Tr and FileErrorText instead of written out, so it holds in any language: the
    // heading with id 5004, then the target and the disk's error.
    EXPECT_EQ(platform.m_messages[0].text, Tr(5004) + "\n" + FileErrorText(target, disk.Error()));
    EXPECT_EQ(Slurp(target), "an older copy");
    EXPECT_EQ(FolderNames(disk.Path()), names);
}
