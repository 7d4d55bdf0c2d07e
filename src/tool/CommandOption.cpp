/*
 * Builds the --help text of one parsed option. Each setter stores its part (default or range) and
 * calls Describe, which rewrites the CLI11 option's description from the help text plus a
 * parenthesised tail, so setters may come in any order and the last value of each part wins.
 * NumberText writes range bounds for that text. With no option behind the handle, the setters only
 * record and Given says false.
 */
#include "tool/CommandOption.h"

#include "io/ErrorText.h"
#include "platform/Texts.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <utility>

std::string NumberText(double value)
{
    char text[64];
    // to_chars with no format gives the shortest text that reads back as the same double, so 0.1
    // stays "0.1"; r.ptr marks where that text ends in the buffer.
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

CCommandOption::CCommandOption(CLI::Option* option, std::string help) : m_option(option), m_help(std::move(help))
{
    Describe();
}

CCommandOption& CCommandOption::Required()
{
    if (m_option)
        m_option->required();
    return *this;
}

CCommandOption& CCommandOption::Default(const std::string& text)
{
    m_default = text;
    Describe();
    return *this;
}

CCommandOption& CCommandOption::Range(double lo, double hi)
{
    return Range(Tr("ToolHelpRangeLabel") + FillText(Tr("ToolHelpRange"), NumberText(lo), NumberText(hi)));
}

CCommandOption& CCommandOption::Range(const std::string& text)
{
    m_range = text;
    Describe();
    return *this;
}

bool CCommandOption::Given() const { return m_option && m_option->count() > 0; }

void CCommandOption::Describe()
{
    if (!m_option)
        return;
    // "distance between scan lines in mm (default: 0.2; range: 0.1 to 99999)"
    std::string extra;
    if (!m_default.empty())
        extra = FillText(Tr("ToolHelpDefault"), m_default);
    if (!m_range.empty())
        extra += (extra.empty() ? "" : Tr("ToolHelpSeparator")) + m_range;
    m_option->description(extra.empty() ? m_help : m_help + " (" + extra + ")");
}
