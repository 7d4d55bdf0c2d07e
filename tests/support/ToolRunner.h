#pragma once
#include "support/TempDir.h"

#include <string>
#include <vector>

// vemo-cli as a user runs it, inside dir, with the given language and nobody
// to ask. RunTool calls the tool's commands in process (its library);
// RunToolProcess starts the built program, for what only a real process
// shows (the program's own entry, signals). Both leave the two streams in dir
// as stdout.txt and stderr.txt.
struct CToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

// The words of a command line as a shell splits them: blanks part words,
// '...' and "..." quote.
std::vector<std::string> SplitCommandLine(const std::string& line);

CToolRun RunTool(const CTempDir& dir, const std::string& args, const char* lang = "en");
CToolRun RunToolProcess(const CTempDir& dir, const std::string& args, const char* lang = "en");

// The built program; ToolBuilt tells whether it is there.
const std::string& ToolPath();
bool ToolBuilt();
std::string ReadFile(const std::string& path);

// Sets an environment variable for the lifetime of a scope.
class CScopedEnv {
public:
    CScopedEnv(const char* name, const char* value);
    ~CScopedEnv();
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};
