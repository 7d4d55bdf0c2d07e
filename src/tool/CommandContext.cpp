/*
 * Implements the two bad endings of a command: UsageError prints the problem with the command's
 * usage and returns 2, and Fail prints and flushes an error line and returns 1.
 */
#include "tool/CommandContext.h"

#include "platform/Texts.h"
#include "tool/ToolHelp.h"

#include <utility>

CCommandContext::CCommandContext(const CToolIo& io, CConsolePlatform& console, std::string command, std::string usage)
    : m_io(io), m_console(console), m_command(std::move(command)), m_usage(std::move(usage))
{
}

int CCommandContext::UsageError(const std::string& problem) const
{
    PrintUsageError(m_io.err, m_command, problem, m_usage);
    return 2;
}

int CCommandContext::Fail(const std::string& text) const
{
    std::fprintf(m_io.err, "%s: %s\n", Tr(5002).c_str(), text.c_str());
    std::fflush(m_io.err);
    return 1;
}
