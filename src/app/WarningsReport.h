#pragma once
#include "layer/ReadWarnings.h"

#include <cstddef>
#include <string>

// Shows what a reading skipped or could not read, once, in one message box:
// the heading, the first warnings and how many more there were. textId names
// the box ("ReadWarnings", "ExportWarnings") so that it can be answered by
// identity. Nothing is shown for no warnings.
inline constexpr std::size_t kWarningsInBox = 12;
void ReportWarnings(const CReadWarnings& warnings, const std::string& heading, const char* textId);
