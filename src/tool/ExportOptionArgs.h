#pragma once
#include "job/ExportOptions.h"
#include "tool/CommandOptions.h"

#include <string>
#include <vector>

class CCommandContext;

// The export's options as vemo-cli takes them, for every command that runs
// an export (export writes it, stats plans it): the hatch space, orientation,
// path strategy, connected hatches, contour files and their place, CLI
// hatches, the topology answer and the scan strategy, each with the core's
// default and range in --help.
class CExportOptionArgs {
public:
    // Declares the options in the order --help lists them, bound to this
    // object (which must outlive the parse).
    void Declare(CCommandOptions& o);
    // The refusal of options that do not go together or are out of range, in
    // the core's words; empty when the export may run. Sets the connected
    // flag of the options.
    [[nodiscard]] std::string UsageProblem();
    // The first of the options the command line gave ("--hatch-space"), for a
    // command that takes them only for some inputs; empty when none was given.
    [[nodiscard]] std::string FirstGiven() const;

    CExportOptions options;             // the core's defaults until an option is given
    std::vector<std::string> borders;   // the contour files, in the order given
    bool connect = false;
    std::string topology;   // the topology answer, "" to ask

private:
    CCommandOption m_hatchSpace;   // to tell whether --hatch-space was given
    std::vector<std::pair<const char*, CCommandOption>> m_declared;
};

// The name vemo-cli takes for a path strategy code ("nearest" for PATH_NEAREST).
std::string PathStrategyName(int strategy);
