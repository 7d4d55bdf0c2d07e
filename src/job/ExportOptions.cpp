/*
 * Checks export options against their ranges, copies them into the machine file's data, and maps
 * command-line names of coded options to integer codes. The name parsers share FindName, which
 * needs each list ordered like consecutive codes starting at the first one.
 */
#include "job/ExportOptions.h"

#include "platform/Texts.h"
#include "scan/ScanLine.h"
#include "spf/SpfDataDoc.h"

#include <cmath>

namespace {
// Sets code to first plus the matching position, so "alternate" at position 2 gives ORIENT_X + 2.
// If nothing matches, code is left unchanged and the result is false.
template <std::size_t N>
bool FindName(std::string_view name, const char* const (&names)[N], int first, int& code)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            code = first + static_cast<int>(i);
            return true;
        }
    }
    return false;
}
} // namespace

// The checks run in a fixed order and only the first refusal is returned. The hatch space is
// skipped in CLI-hatch mode because ApplyTo replaces it with the CLI unit.
std::string CExportOptions::Problem() const
{
    // In the option's own precision, so that a typed 0.1 lies in the range.
    if (!cliHatches && !(std::isfinite(hatchSpace) && hatchSpace >= static_cast<float>(kMinHatchSpace) &&
                         hatchSpace <= static_cast<float>(kMaxHatchSpace)))
        return Tr("ExportHatchSpaceRange");
    if (orientation < ORIENT_X || orientation > ORIENT_ALTERNATE)
        return Tr("ExportOrientationRange");
    if (pathStrategy < PATH_NEAREST || pathStrategy > PATH_DEPTH_EXTENT)
        return Tr("ExportStrategyRange");
    if (contourOption < CONTOUR_NONE || contourOption > CONTOUR_LAST)
        return Tr("ExportContourRange");
    // The strategy returns its refusal as a text key, translated here.
    if (const std::string_view refusal = strategy.Validate(); !refusal.empty())
        return Tr(refusal);
    return {};
}

void CExportOptions::ApplyTo(CSpfDataDoc& data) const
{
    data.m_hatchSpace = cliHatches ? kCliHatchUnit : hatchSpace;
    data.m_orientation = orientation;
    data.m_pathStrategy = pathStrategy;
    data.m_connectHatches = connectHatches;
    data.m_contourOption = contourOption;
    data.m_taggedLayout = 1;
    data.m_nScanDirX = data.m_nScanDirY = LINE_APPEND;
}

bool ParseOrientation(std::string_view name, int& orientation)
{
    static const char* const names[] = {"x", "y", "alternate"};
    return FindName(name, names, ORIENT_X, orientation);
}

bool ParsePathStrategy(std::string_view name, int& strategy)
{
    static const char* const names[] = {"nearest", "extent", "depth", "mixed"};
    static const char* const codes[] = {"1", "2", "3", "4"};
    // Both lists start at PATH_NEAREST, so "3" and "depth" give the same code, PATH_NEAREST + 2.
    return FindName(name, names, PATH_NEAREST, strategy) || FindName(name, codes, PATH_NEAREST, strategy);
}

bool ParseContourOrder(std::string_view name, ContourOrder& order)
{
    // Any other name returns false and leaves order unchanged.
    if (name != "before" && name != "after")
        return false;
    order = name == "before" ? ContourOrder::Before : ContourOrder::After;
    return true;
}

bool ParseContourOption(std::string_view name, int& option)
{
    static const char* const names[] = {"none", "first", "last"};
    return FindName(name, names, CONTOUR_NONE, option);
}
