/*
 * Runs vemo-cli for the tests and collects its exit code and its two streams. It runs either in
 * process through RunToolCommand, with SplitCommandLine making the argument words, or as a child
 * started through the shell. CScopedEnv sets VEMO_LANG only for the in-process call. ReadFile and
 * ToolPath serve both ways.
 */
#include "support/ToolRunner.h"

#include "tool/ToolMain.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string& ToolPath()
{
    static const std::string path = VEMO_TOOL_PATH;
    return path;
}

bool ToolBuilt() { return std::filesystem::exists(ToolPath()); }

std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (const char c : line) {
        // Inside quotes, blanks are kept and the other quote character is literal; there are no
        // backslash escapes. For example, -o 'a b' gives "-o" and "a b".
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // Marks a word even before any character, so '' yields an empty word.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

CScopedEnv::CScopedEnv(const char* name, const char* value) : m_name(name)
{
    // Remembers whether the variable existed, so the destructor unsets it instead of setting it
    // empty.
    if (const char* old = std::getenv(name)) {
        m_had = true;
        m_old = old;
    }
    setenv(name, value, 1);
}

CScopedEnv::~CScopedEnv()
{
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

CToolRun RunTool(const CTempDir& dir, const std::string& args, const char* lang)
{
    // The working folder and the language are the process's: set for the call only.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back right after the command.
    std::filesystem::current_path(dir.Path());
    const CScopedEnv language("VEMO_LANG", lang);
    CToolRun r;
    r.code = RunToolCommand(SplitCommandLine(args), r.out, r.err);
    std::filesystem::current_path(previous);
    // Kept beside the files, as RunToolProcess keeps the program's, to be read after a failure.
    std::ofstream(dir.File("stdout.txt"), std::ios::binary) << r.out;
    std::ofstream(dir.File("stderr.txt"), std::ios::binary) << r.err;
    return r;
}

CToolRun RunToolProcess(const CTempDir& dir, const std::string& args, const char* lang)
{
    const std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
    // args go unquoted to the shell, which splits them. Standard input is /dev/null, so any prompt
    // reads end of input.
    const std::string command = "cd '" + dir.Path().string() + "' && VEMO_LANG=" + lang + " '" + ToolPath() + "' " +
                                args + " </dev/null >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // A child ended by a signal gives code -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}
