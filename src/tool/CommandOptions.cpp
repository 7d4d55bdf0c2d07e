/*
 * Adds each kind of command-line input to the CLI11 command and wraps the resulting option in a
 * CCommandOption that carries its translated help. Argument also marks its positional as required.
 * Value passes the text to a caller's check and turns a false answer into a CToolRefusal, thrown
 * from inside the parser's callback so that the parse itself stops with that message.
 */
#include "tool/CommandOptions.h"

#include "platform/Texts.h"
#include "tool/ToolRefusal.h"

#include <CLI/CLI.hpp>

#include <utility>

CCommandOptions::CCommandOptions(CLI::App& command) : m_command(command) {}

CCommandOption CCommandOptions::Argument(const char* name, const char* helpKey, std::string& target)
{
    // The value name is the argument's own name, so the usage line shows it as "FILE".
    CLI::Option* option = m_command.add_option(name, target)->type_name(name);
    return CCommandOption(option, Tr(helpKey)).Required();
}

CCommandOption CCommandOptions::Flag(const char* names, const char* helpKey, bool& target)
{
    return CCommandOption(m_command.add_flag(names, target), Tr(helpKey));
}

CCommandOption CCommandOptions::Text(const char* names, const char* valueName, const char* helpKey, std::string& target)
{
    return CCommandOption(m_command.add_option(names, target)->type_name(valueName), Tr(helpKey));
}

CCommandOption CCommandOptions::Texts(const char* names, const char* valueName, const char* helpKey,
                                      std::vector<std::string>& targets)
{
    // One value per occurrence ("--border a --border b"), never the words after it.
    CLI::Option* option =
        m_command.add_option(names, targets)->type_name(valueName)->allow_extra_args(false)->take_all();
    return CCommandOption(option, Tr(helpKey));
}

CCommandOption CCommandOptions::Value(const char* names, const char* valueName, const char* helpKey,
                                      std::function<bool(const std::string&)> accept, std::string refusal)
{
    // accept and refusal are moved into the callback, which the option keeps for as long as the
    // command exists.
    CLI::Option* option = m_command.add_option_function<std::string>(
        names, [accept = std::move(accept), refusal = std::move(refusal)](const std::string& text) {
            // Whether a refused text changes anything depends on accept; the template Value writes
            // its target only after parse succeeds.
            if (!accept(text))
                throw CToolRefusal(refusal);
        });
    return CCommandOption(option->type_name(valueName), Tr(helpKey));
}
