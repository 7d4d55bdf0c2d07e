// vemo-cli under a memory limit: an allocation that fails ends the command
// with the system's message and exit code 1, never an abort, and leaves no
// temporary file and an existing output file as it was.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VEMO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMO_ASAN 1
#endif
#endif

namespace {

std::string Tool() { return std::string(VEMO_BINARY_DIR) + "/vemo-cli"; }

struct CRun {
    int code = -1;
    bool signalled = false;
    std::string err;
};

// Runs vemo-cli in dir with its heap limited to limitBytes.
CRun RunLimited(const CTempDir& dir, const std::vector<std::string>& args, rlim_t limitBytes)
{
    const std::string errFile = dir.File("stderr.txt");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.Path().c_str()) != 0)
            _exit(120);
        const int null = open("/dev/null", O_RDWR);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null < 0 || err < 0)
            _exit(121);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        setenv("VEMO_LANG", "en", 1);
        const rlimit limit{limitBytes, limitBytes};
        if (setrlimit(RLIMIT_DATA, &limit) != 0)
            _exit(122);
        std::vector<char*> argv;
        const std::string tool = Tool();
        argv.push_back(const_cast<char*>(tool.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(tool.c_str(), argv.data());
        _exit(123);
    }
    CRun r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.signalled = WIFSIGNALED(status);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(errFile);
    return r;
}

// A binary CLI layer of n one-point contours: 12 bytes each in the file,
// far more once read.
void WriteManyContours(const std::string& path, int n)
{
    std::vector<std::uint16_t> words;
    words.insert(words.end(), {128, 5});
    for (int i = 0; i < n; ++i) {
        const auto x = static_cast<std::uint16_t>(1000 + (i % 1000) * 10);
        const auto y = static_cast<std::uint16_t>(1000 + (i / 1000) * 10);
        words.insert(words.end(), {129, 1, 1, 1, x, y});
    }
    std::ofstream out(path, std::ios::binary);
    out << "$$HEADERSTART\n$$BINARY\n$$UNITS/0.01\n$$LAYERS/1\n$$HEADEREND";
    out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 2));
}

} // namespace

TEST(ToolOutOfMemory, EndsWithAMessageAndLeavesNoTemporaryFile)
{
#ifdef VEMO_ASAN
    GTEST_SKIP() << "the address sanitizer's shadow memory does not live with a memory limit";
#endif
    // Built with the test programs: a missing program is a failure, not a skip.
    ASSERT_TRUE(std::filesystem::exists(Tool())) << "vemo-cli is not built: " << Tool();
    CTempDir dir;
    WriteManyContours(dir.File("many.cli"), 400000);   // about 80 MB once read
    const std::string kept = "an earlier export";
    std::ofstream(dir.File("out.spf")) << kept;

    const std::vector<std::vector<std::string>> commands = {
        {"export", "many.cli", "-o", "out.spf", "--on-topology-error", "continue", "--quiet"},
        {"info", "many.cli", "--layers"},
    };
    for (const auto& args : commands) {
        const CRun r = RunLimited(dir, args, 32u << 20);
        EXPECT_FALSE(r.signalled) << args[0] << ": " << r.err;
        EXPECT_EQ(r.code, 1) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("Out of memory"), std::string::npos) << args[0] << ": " << r.err;
    }
    // Nothing but the input and the untouched earlier output.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"many.cli", "out.spf"}));
    std::ifstream in(dir.File("out.spf"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);

    // With room enough the same export succeeds.
    const CRun ok = RunLimited(dir, commands[0], 1024u << 20);
    EXPECT_EQ(ok.code, 0) << ok.err;
}
