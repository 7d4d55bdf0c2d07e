/*
 * Builds the tool's usage and help texts from the option and subcommand data that CLI11 holds, so
 * they follow whatever each command declares. Declared picks a command's arguments or its options,
 * without the help flag. SynopsisItems turns them into usage words, which UsageLines wraps. Rows
 * lays label and description pairs out in two aligned columns. The headings and fixed words come
 * from Tr. PrintUsageError writes a problem, a usage text and a pointer to the command's help to
 * the given stream.
 */
#include "tool/ToolHelp.h"

#include "io/ErrorText.h"
#include "platform/Texts.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <vector>

namespace {

// "-o" for "-o,--output", else the first long name; a positional's own name.
std::string ShortestName(const CLI::Option& option)
{
    // A positional argument is shown by its own name rather than with dashes.
    if (option.get_positional())
        return option.get_name(true, false);
    // The first short name is preferred: "-o,--output" gives "-o". Otherwise the first long name
    // is used.
    if (!option.get_snames().empty())
        return "-" + option.get_snames().front();
    return "--" + option.get_lnames().front();
}

// "-o, --output" for the option lists.
std::string AllNames(const CLI::Option& option)
{
    // Short names come first, then long names, all joined by ", ".
    if (option.get_positional())
        return option.get_name(true, false);
    std::string names;
    for (const std::string& s : option.get_snames())
        names += (names.empty() ? "-" : ", -") + s;
    for (const std::string& l : option.get_lnames())
        names += (names.empty() ? "--" : ", --") + l;
    return names;
}

// An option whose type name is empty is treated as a flag that takes no value.
bool TakesValue(const CLI::Option& option) { return !option.get_type_name().empty(); }
bool Repeatable(const CLI::Option& option)
{
    // Only options that keep all their values count as repeatable. Options under the tool's
    // default policy, which keeps the last value, do not.
    return option.get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll;
}

// The options of a command in declaration order, without the help flag.
std::vector<const CLI::Option*> Declared(const CLI::App& command, bool positional)
{
    // The help option is found by pointer and left out. The positional flag selects either the
    // arguments or the options, each in CLI11's declaration order.
    const CLI::Option* help = command.get_help_ptr();
    return command.get_options([&](const CLI::Option* o) { return o != help && o->get_positional() == positional; });
}

// The left column padded to width; a longer one gets a line of its own.
std::string Column(const std::string& left, std::size_t width)
{
    // The width includes the two-space gap. A label too long for it goes on its own line, and the
    // description then starts on the next line after width+2 spaces, the same indent as the other
    // rows.
    if (left.size() + 2 > width)
        return "  " + left + "\n" + std::string(width + 2, ' ');
    return "  " + left + std::string(width - left.size(), ' ');
}

std::string Rows(const std::vector<std::pair<std::string, std::string>>& rows)
{
    // The column width is the longest label plus 2, capped at 30. For the labels "-o OUT" and
    // "--json" it is 8, so descriptions start 10 columns in. A 40-character label would go on a
    // line of its own.
    std::size_t width = 0;
    for (const auto& [left, right] : rows)
        width = std::max(width, left.size() + 2);
    width = std::min<std::size_t>(width, 30);
    std::string text;
    for (const auto& [left, right] : rows)
        text += Column(left, width) + right + "\n";
    return text;
}

}   // namespace

namespace {
// The items of a command's usage: its name, its arguments, then its options
// ("-o OUT", "[--json]").
std::vector<std::string> SynopsisItems(const CLI::App& command)
{
    // Positional arguments come right after the name, bare when required and bracketed when not.
    std::vector<std::string> items{command.get_name()};
    for (const CLI::Option* o : Declared(command, true))
        items.push_back(o->get_required() ? ShortestName(*o) : "[" + ShortestName(*o) + "]");
    // Required options first, then the optional ones, each in declaration order.
    for (const bool required : {true, false}) {
        for (const CLI::Option* o : Declared(command, false)) {
            if (o->get_required() != required)
                continue;
            std::string word = ShortestName(*o);
            if (TakesValue(*o))
                word += " " + o->get_type_name();
            // Only optional items get brackets, and a repeatable one gets "..." after them, as in
            // "[--layer N]...".
            items.push_back(required ? word : "[" + word + "]" + (Repeatable(*o) ? "..." : ""));
        }
    }
    return items;
}

// "usage: vemo-cli " and the items, the lines kept to about 100 columns.
std::string UsageLines(const CLI::App& command)
{
    // Continuation lines are indented by the length of the head, so the items line up after it.
    const std::string head = Tr("ToolUsage") + ": vemo-cli";
    std::string text = head;
    std::size_t column = head.size();
    for (const std::string& item : SynopsisItems(command)) {
        // A line breaks only when it already holds an item, so an item longer than the limit still
        // gets placed. At column 95, an 8-character item would reach 104, so it moves to a new
        // line.
        if (column + 1 + item.size() > 100 && column > head.size()) {
            text += "\n" + std::string(head.size(), ' ');
            column = head.size();
        }
        text += " " + item;
        column += 1 + item.size();
    }
    return text + "\n";
}
}   // namespace

std::string CommandUsage(const CLI::App& command) { return UsageLines(command); }

// The help flag is added after the declared options, so it is listed last. A section with no
// entries is left out.
std::string CommandHelp(const CLI::App& command)
{
    std::string text = UsageLines(command) + "\n" + command.get_description() + "\n";
    std::vector<std::pair<std::string, std::string>> arguments, options;
    for (const CLI::Option* o : Declared(command, true))
        arguments.emplace_back(AllNames(*o), o->get_description());
    for (const CLI::Option* o : Declared(command, false))
        options.emplace_back(AllNames(*o) + (TakesValue(*o) ? " " + o->get_type_name() : ""), o->get_description());
    if (const CLI::Option* help = command.get_help_ptr())
        options.emplace_back(AllNames(*help), help->get_description());
    if (!arguments.empty())
        text += "\n" + Tr("ToolHelpArguments") + ":\n" + Rows(arguments);
    if (!options.empty())
        text += "\n" + Tr("ToolHelpOptions") + ":\n" + Rows(options);
    return text;
}

// The filter accepts every subcommand, so all declared commands are listed, not just a parsed one.
// The unfiltered option list includes the help and version flags.
std::string ToolHelp(const CLI::App& tool)
{
    std::string text = Tr("ToolUsage") + ": vemo-cli " + Tr("ToolHelpCommandWord") + " ...\n\n" +
                       tool.get_description() + "\n\n" + Tr("ToolHelpCommands") + ":\n";
    std::vector<std::pair<std::string, std::string>> commands, options;
    for (const CLI::App* c : tool.get_subcommands([](const CLI::App*) { return true; }))
        commands.emplace_back(c->get_name(), c->get_description());
    text += Rows(commands);
    for (const CLI::Option* o : tool.get_options())
        options.emplace_back(AllNames(*o), o->get_description());
    text += "\n" + Tr("ToolHelpOptions") + ":\n" + Rows(options);
    return text + "\n" + Tr("ToolHelpMore") + "\n";
}

// The problem line is skipped when the problem is empty. Only a named command gets the line
// pointing to its own --help.
void PrintUsageError(std::FILE* err, const std::string& command, const std::string& problem, const std::string& usage)
{
    const std::string who = command.empty() ? "vemo-cli" : "vemo-cli " + command;
    if (!problem.empty())
        std::fprintf(err, "%s: %s\n", who.c_str(), problem.c_str());
    std::fprintf(err, "%s", usage.c_str());
    if (!command.empty()) {
        std::fprintf(err, "%s\n", FillText(Tr("ToolHelpForOptions"), who + " --help").c_str());
    }
    std::fflush(err);
}
