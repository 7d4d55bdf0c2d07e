#pragma once
#include <cstdio>
#include <string>

namespace CLI {
class App;
}

// The texts vemo-cli shows about itself, made from the declared commands and
// options, so that they never disagree with what the parser takes.

// "usage: vemo-cli info FILE [--layers] [--json] [--on-topology-error
// stop|continue]", over lines of about 100 columns.
std::string CommandUsage(const CLI::App& command);
// A command's --help: its usage, its one line, then every argument and
// option with its text, default and range.
std::string CommandHelp(const CLI::App& command);
// vemo-cli --help: the usage, one line per command, the tool's own options.
std::string ToolHelp(const CLI::App& tool);
// "vemo-cli NAME: problem", the usage (CommandUsage) and where the options
// are listed; command empty for the tool itself (usage is then ToolHelp).
void PrintUsageError(std::FILE* err, const std::string& command, const std::string& problem, const std::string& usage);
