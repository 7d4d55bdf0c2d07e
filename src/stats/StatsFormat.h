#pragma once
#include "stats/ScanStats.h"

#include <string>

// Text forms of a statistics report, for a command or a file to pass on.
// Both are the same in every language and locale.

// {"parameters": {...}, "layers": [{"layer", "z", "records", "vectors",
// "hatch_mm", "contour_mm", "jump_mm", "jumps", "seconds"}, ...], "total":
// {"records", "vectors", "hatch_mm", "contour_mm", "jump_mm", "jumps",
// "seconds", "build_time"}}, layers counted from 1, lengths and times
// rounded to 1e-6 (nanometres, microseconds), z as its single-precision value
// reads. Indented by indent spaces, or on one line when indent is negative.
std::string StatsJson(const ScanStatsReport& report, int indent = 2);

// A header line and one line per layer with the columns of the JSON layers;
// lengths in mm and times in s with three decimals.
std::string StatsCsv(const ScanStatsReport& report);
