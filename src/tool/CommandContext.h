#pragma once
#include "tool/ToolIo.h"

#include <string>

class CConsolePlatform;

// What a running command is given: the streams it writes to, the console
// platform installed for the run (preset answers, hints), and the two ways a
// command ends badly, each with its exit code.
class CCommandContext {
public:
    // usage: the command's usage lines (CommandUsage).
    CCommandContext(const CToolIo& io, CConsolePlatform& console, std::string command, std::string usage);

    const CToolIo& Io() const { return m_io; }
    std::FILE* Out() const { return m_io.out; }
    std::FILE* Err() const { return m_io.err; }
    CConsolePlatform& Console() const { return m_console; }

    // "vemo-cli NAME: problem" and the command's usage on the error stream;
    // returns 2.
    int UsageError(const std::string& problem) const;
    // A failure in the system's words ("Error: text") on the error stream; returns 1.
    int Fail(const std::string& text) const;

private:
    CToolIo m_io;
    CConsolePlatform& m_console;
    std::string m_command;
    std::string m_usage;
};
