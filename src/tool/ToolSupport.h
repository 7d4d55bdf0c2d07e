#pragma once
#include "geometry/3DPoint.h"
#include "tool/CommandOptions.h"

#include <cstdint>
#include <cstdio>
#include <string>

class CConsolePlatform;
class CReadWarnings;

// The answer to the topology question, "--on-topology-error stop|continue".
CCommandOption TopologyOption(CCommandOptions& options, std::string& value);
// Applies the answer given with TopologyOption to the console (none given:
// the console asks, or stops naming the option that goes on).
void ConfigureTopologyAnswer(CConsolePlatform& console, const std::string& value);

// A float as the listings show it: the shortest text that reads back as the
// same float (0.01, not 0.00999999978).
std::string FormatNumber(float v);
// (x, y, z) in the text listings.
std::string TextPoint(const C3DPoint& p);

// Whole-text number reading for option values: false for empty text,
// leading blanks, trailing characters, NaN or infinity.
bool ParseFloatArg(const std::string& text, float& value);
bool ParseUIntArg(const std::string& text, std::uint32_t& value);
// A layer number: a whole number from 1.
bool ParseLayerArg(const std::string& text, std::uint32_t& value);
// True when path ends with the given extension, ignoring case (".png").
bool HasExtension(const std::string& path, const std::string& extension);

// One "warning: ..." line for each warning a reader gave (in the chosen
// language), then "... and N more" when some were not kept.
void PrintWarnings(std::FILE* out, const CReadWarnings& warnings);
// The warnings at the end of info's listing: a blank line, then
// PrintWarnings; nothing when there are none.
void ListWarnings(std::FILE* out, const CReadWarnings& warnings);

// "-o -": the output is standard output.
inline bool IsStandardOutput(const std::string& path) { return path == "-"; }
