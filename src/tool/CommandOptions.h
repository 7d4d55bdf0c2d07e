#pragma once
#include "tool/CommandOption.h"

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// Declares the arguments and options of one command on the command-line
// parser (CLI11), each bound to the value the command reads once the line
// is parsed. A value the parser cannot take ends the parse as a usage error
// with the refusal given here.
class CCommandOptions {
public:
    explicit CCommandOptions(CLI::App& command);

    // A word the command needs in its place ("FILE").
    CCommandOption Argument(const char* name, const char* helpKey, std::string& target);
    // A switch ("--json"): true when given.
    CCommandOption Flag(const char* names, const char* helpKey, bool& target);
    // A value taken as it is ("-o,--output OUT").
    CCommandOption Text(const char* names, const char* valueName, const char* helpKey, std::string& target);
    // A value that may be given several times; every one is kept, in order.
    CCommandOption Texts(const char* names, const char* valueName, const char* helpKey,
                         std::vector<std::string>& targets);
    // A value read by accept (which stores it); refused with refusal when accept says false.
    CCommandOption Value(const char* names, const char* valueName, const char* helpKey,
                         std::function<bool(const std::string&)> accept, std::string refusal);
    // A value read into target by parse(text, value); refused with refusal when parse says false.
    template <class T, class Parse>
    CCommandOption Value(const char* names, const char* valueName, const char* helpKey, T& target, Parse parse,
                         std::string refusal)
    {
        return Value(
            names, valueName, helpKey,
            [&target, parse](const std::string& text) {
                T value{};
                if (!parse(text, value))
                    return false;
                target = value;
                return true;
            },
            std::move(refusal));
    }

private:
    CLI::App& m_command;
};
