/*
 * Helpers shared by the vemo-cli commands: the topology option and how its answer reaches the
 * console, number text that ignores the locale, whole-text parsing of option values, extension
 * matching and warning printing. TopologyOption keeps the accepted word in a caller's string.
 * ConfigureTopologyAnswer later reads that same string back through ParseTopologyAnswer, so the
 * option must be parsed before the console is configured. The parse helpers leave their output
 * untouched whenever they return false.
 */
#include "tool/ToolSupport.h"

#include "layer/ReadWarnings.h"
#include "platform/Texts.h"
#include "tool/ConsolePlatform.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {
// Only the two exact lowercase words count; "Continue", an empty string or anything else returns
// false and leaves answer as it was.
bool ParseTopologyAnswer(const std::string& text, MsgAnswer& answer)
{
    if (text == "continue")
        answer = MsgAnswer::Yes;
    else if (text == "stop")
        answer = MsgAnswer::No;
    else
        return false;
    return true;
}
}   // namespace

// The validator stores the text only once it parses, so a refused word leaves value unchanged and
// the parser shows the ToolTopologyTakes text.
CCommandOption TopologyOption(CCommandOptions& options, std::string& value)
{
    return options
        .Value(
            "--on-topology-error", "stop|continue", "HelpTopology",
            [&value](const std::string& text) {
                MsgAnswer answer{};
                if (!ParseTopologyAnswer(text, answer))
                    return false;
                value = text;
                return true;
            },
            Tr("ToolTopologyTakes"))
        .Default(Tr("HelpTopologyDefault"));
}

// The hint is set in every case; an empty or unparsable value sets no answer, so the console's own
// handling of the question stays in force.
void ConfigureTopologyAnswer(CConsolePlatform& console, const std::string& value)
{
    // The key under which both the hint and the answer are stored on the console.
    const std::string question = "TopologyQuestion";
    console.SetHint(question, Tr("ToolTopologyHint"));
    if (MsgAnswer answer{}; ParseTopologyAnswer(value, answer))
        console.SetAnswer(question, answer);
}

std::string FormatNumber(float v)
{
    char text[64];
    // With no precision given, to_chars writes the shortest text that reads back as the same
    // float; r.ptr marks its end.
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

std::string TextPoint(const C3DPoint& p)
{
    return "(" + FormatNumber(p.m_x) + ", " + FormatNumber(p.m_y) + ", " + FormatNumber(p.m_z) + ")";
}

bool ParseFloatArg(const std::string& text, float& value)
{
    // Independent of the locale: a point is the decimal separator wherever the
    // tool runs (the desktop application's process sets the user's locale).
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars rejects a leading '+', so it is skipped here: "+2.5" reads 2.5, while "+" alone
    // leaves nothing and fails.
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return false;
    float v = 0.0f;
    const auto r = std::from_chars(first, last, v);
    // "1.5x" stops r.ptr short of last, "1e99" sets result_out_of_range, and "inf" or "nan" parse
    // but fail isfinite.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseUIntArg(const std::string& text, std::uint32_t& value)
{
    // A digit first rules out blanks and a leading '-', which strtoull would accept and negate
    // into a huge value.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // errno catches values beyond unsigned long long, and the bound caps the rest at 32 bits:
    // "4294967295" passes, "4294967296" fails.
    if (errno != 0 || !end || *end != '\0' || v > 0xFFFFFFFFull)
        return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

bool ParseLayerArg(const std::string& text, std::uint32_t& value)
{
    std::uint32_t n = 0;
    // "0" parses as a number but is refused as a layer.
    if (!ParseUIntArg(text, n) || n == 0)
        return false;
    value = n;
    return true;
}

bool HasExtension(const std::string& path, const std::string& extension)
{
    if (path.size() < extension.size())
        return false;
    // Compares the tail byte by byte in lower case, so "A.PNG" matches ".png"; an empty extension
    // matches any path.
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - extension.size() + i])) !=
            std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    return true;
}

void PrintWarnings(std::FILE* out, const CReadWarnings& warnings)
{
    const std::string prefix = Tr("ToolWarning");
    for (const std::string& line : warnings.Lines())
        std::fprintf(out, "%s: %s\n", prefix.c_str(), line.c_str());
}

void ListWarnings(std::FILE* out, const CReadWarnings& warnings)
{
    if (warnings.Empty())
        return;
    // The blank line separates the warnings from the listing above them.
    std::fprintf(out, "\n");
    PrintWarnings(out, warnings);
}
