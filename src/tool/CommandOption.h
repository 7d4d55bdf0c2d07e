#pragma once
#include <string>

namespace CLI {
class Option;
}

// One argument or option of a command, as its file declares it: the option
// the parser reads, and what `--help` says of it (its text, its default and
// the range it accepts). A handle: copies refer to the same option.
class CCommandOption {
public:
    CCommandOption() = default;   // refers to no option: never given
    CCommandOption(CLI::Option* option, std::string help);

    // The command cannot run without it.
    CCommandOption& Required();
    // Shown in --help as the value taken when the option is not given.
    CCommandOption& Default(const std::string& text);
    // Shown in --help as the accepted values: "range: 0.1 to 99999", or a
    // text of the command's own ("1 nearest, 2 extent, ...").
    CCommandOption& Range(double lo, double hi);
    CCommandOption& Range(const std::string& text);

    // True when the command line gave it (after parsing).
    [[nodiscard]] bool Given() const;

private:
    void Describe();

    CLI::Option* m_option = nullptr;
    std::string m_help;
    std::string m_default;
    std::string m_range;
};

// A range bound as --help shows it: the shortest text that reads back as the
// same value (0.1, 99999, 4294967295).
std::string NumberText(double value);
