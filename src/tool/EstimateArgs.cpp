/*
 * Declares the build estimate's speed and time options. Each is parsed as a number and shown with
 * the core's default and an above-zero or at-least-zero range. While parsing, a value only has to
 * be a number; UsageProblem then asks the core to validate the whole set and names the option
 * behind the first refusal.
 */
#include "tool/EstimateArgs.h"

#include "io/ErrorText.h"
#include "platform/Texts.h"
#include "tool/CommandOption.h"
#include "tool/ToolSupport.h"

#include <charconv>
#include <optional>

namespace {

// A number as the estimate's options take it: the whole text, in any locale.
// NaN and infinity are read, for the estimate's own check to refuse them in
// its words.
bool ParseNumber(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // A leading plus is skipped because from_chars refuses it; "+" on its own is then empty and
    // refused.
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return false;
    // from_chars ignores the locale and must consume the whole text, so "1.5mm" stops at 'm' and
    // is refused.
    const auto r = std::from_chars(first, last, value);
    return r.ec == std::errc() && r.ptr == last;
}

// The option that sets a parameter the estimate refuses.
const char* OptionOf(ScanStatsParamError error)
{
    switch (error) {
    case ScanStatsParamError::None: return "";
    case ScanStatsParamError::ScanSpeed: return "--scan-speed";
    case ScanStatsParamError::ContourSpeed: return "--contour-speed";
    case ScanStatsParamError::JumpSpeed: return "--jump-speed";
    case ScanStatsParamError::JumpDelay: return "--jump-delay";
    case ScanStatsParamError::Recoat: return "--recoat";
    }
    return "";
}

}   // namespace

void CEstimateArgs::Declare(CCommandOptions& o)
{
    // A default-made ScanStatsParams supplies the numbers that --help shows as defaults.
    const ScanStatsParams defaults;
    const std::string above = Tr("ToolHelpRangeLabel") + Tr("HelpAboveZero");
    const std::string atLeast = Tr("ToolHelpRangeLabel") + Tr("HelpAtLeastZero");
    const auto number = [&o](const char* names, const char* value, const char* help, double& target) {
        return o.Value(names, value, help, target, ParseNumber, FillText(Tr("ToolTakesNumber"), std::string(names)));
    };
    number("--scan-speed", "MM_S", "HelpScanSpeed", params.scanSpeed)
        .Default(NumberText(defaults.scanSpeed))
        .Range(above);
    // --contour-speed fills an optional, so leaving it out keeps it empty, and its help default
    // names the scan speed instead of giving a number.
    o.Value(
         "--contour-speed", "MM_S", "HelpContourSpeed", params.contourSpeed,
         [](const std::string& text, std::optional<double>& value) {
             double v = 0;
             if (!ParseNumber(text, v))
                 return false;
             value = v;
             return true;
         },
         FillText(Tr("ToolTakesNumber"), "--contour-speed"))
        .Default(Tr("HelpTheScanSpeed"))
        .Range(above);
    number("--jump-speed", "MM_S", "HelpJumpSpeed", params.jumpSpeed)
        .Default(NumberText(defaults.jumpSpeed))
        .Range(above);
    number("--jump-delay", "US", "HelpJumpDelay", params.jumpDelayUs)
        .Default(NumberText(defaults.jumpDelayUs))
        .Range(atLeast);
    number("--recoat", "S", "HelpRecoat", params.recoatSeconds)
        .Default(NumberText(defaults.recoatSeconds))
        .Range(atLeast);
}

std::string CEstimateArgs::UsageProblem() const
{
    const ScanStatsParamError error = ValidateParams(params);
    if (error == ScanStatsParamError::None)
        return {};
    // A refused jump speed, for example, gives "--jump-speed: " followed by the core's text for
    // that error.
    return std::string(OptionOf(error)) + ": " + Tr(ParamErrorTextKey(error));
}
