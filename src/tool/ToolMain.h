#pragma once
#include "tool/ToolIo.h"

#include <string>
#include <vector>

// Runs one vemo-cli command line (the words after the program's name) and
// returns its exit code: 0 success, 1 a failure reported in the system's
// words, 2 a usage error (named on the error stream with the command's
// usage), 3 verify's verdict on an SSL part with empty contours.
// `--help` and `--version` print to the output stream and give 0.
[[nodiscard]] int RunToolCommand(const std::vector<std::string>& args, const CToolIo& io);

// The same with both streams collected in memory and nobody to ask: a
// command run in process, as the tests run it.
[[nodiscard]] int RunToolCommand(const std::vector<std::string>& args, std::string& out, std::string& err);
