#pragma once
#include "stats/ScanStats.h"
#include "tool/CommandOptions.h"

#include <string>

// The speeds and times of a build estimate as vemo-cli takes them, for every
// command that shows one (stats reports it, export ends its summary with it):
// --scan-speed, --contour-speed, --jump-speed, --jump-delay and --recoat,
// with the core's defaults in --help.
class CEstimateArgs {
public:
    // Declares the options, bound to this object (which must outlive the parse).
    void Declare(CCommandOptions& o);
    // "--jump-speed: The jump speed must be ..." for the first value the
    // estimate refuses; empty when every value is acceptable.
    [[nodiscard]] std::string UsageProblem() const;

    ScanStatsParams params;
};
