/*
 * Declares every export option on the parser, bound into CExportOptions and a few side fields, and
 * records each declared option with its name so FirstGiven can report which one the command line
 * used. Help defaults come from default-made CExportOptions and CScanStrategy. Coded values are
 * named by running the core's own parsers over candidate names. UsageProblem runs after parsing:
 * it refuses an explicit --hatch-space with --cli-hatches, copies the connect flag into the
 * options and leaves the remaining checks to the core.
 */
#include "tool/ExportOptionArgs.h"

#include "io/ErrorText.h"
#include "platform/Texts.h"
#include "tool/ToolSupport.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace {
// The name vemo-cli takes for a coded option's value, found with the core's
// own parser so that the two never disagree ("alternate" for ORIENT_ALTERNATE).
template <class Parse> std::string NameOf(int code, std::initializer_list<const char*> names, Parse parse)
{
    // The first name whose parse yields the code wins; a code that no name parses to falls back to
    // its digits.
    for (const char* name : names)
        if (int parsed = -1; parse(name, parsed) && parsed == code)
            return name;
    return std::to_string(code);
}

using Declared = std::vector<std::pair<const char*, CCommandOption>>;

// The scan strategy's options, with the core's defaults and ranges.
void DeclareStrategy(CCommandOptions& o, CScanStrategy& s, Declared& declared)
{
    // A default-made strategy gives the fallback values shown as defaults.
    const CScanStrategy d;
    // Each option is kept with its name, in declaration order, for FirstGiven.
    const auto keep = [&declared](const char* name, CCommandOption option) { declared.emplace_back(name, option); };
    const auto number = [&o, &keep](const char* names, const char* value, const char* help, float& target,
                                    float fallback, double lo, double hi) {
        // The bounds as the float options hold them, written as short as they read.
        const auto shown = [](double v) { return std::strtod(FormatNumber(static_cast<float>(v)).c_str(), nullptr); };
        keep(names,
             o.Value(names, value, help, target, ParseFloatArg, FillText(Tr("ToolTakesNumber"), std::string(names)))
                 .Default(FormatNumber(fallback))
                 .Range(shown(lo), shown(hi)));
    };
    number("--hatch-angle", "DEG", "HelpHatchAngle", s.m_hatchAngle, d.m_hatchAngle, CScanStrategy::ANGLE_MIN,
           CScanStrategy::ANGLE_MAX);
    number("--rotate", "DEG", "HelpRotate", s.m_rotate, d.m_rotate, CScanStrategy::ANGLE_MIN, CScanStrategy::ANGLE_MAX);
    // Stripes and islands default to off, so their help shows a word in place of a number.
    keep("--stripes", o.Value("--stripes", "W", "HelpStripes", s.m_stripeWidth, ParseFloatArg,
                              FillText(Tr("ToolTakesNumber"), "--stripes"))
                          .Default(Tr("HelpOff"))
                          .Range(CScanStrategy::CELL_MIN, CScanStrategy::CELL_MAX));
    number("--stripe-overlap", "O", "HelpStripeOverlap", s.m_stripeOverlap, d.m_stripeOverlap, 0,
           CScanStrategy::OVERLAP_MAX);
    keep("--islands", o.Value("--islands", "S", "HelpIslands", s.m_islandSize, ParseFloatArg,
                              FillText(Tr("ToolTakesNumber"), "--islands"))
                          .Default(Tr("HelpOff"))
                          .Range(CScanStrategy::CELL_MIN, CScanStrategy::CELL_MAX));
    number("--island-overlap", "O", "HelpIslandOverlap", s.m_islandOverlap, d.m_islandOverlap, 0,
           CScanStrategy::OVERLAP_MAX);
    number("--island-shift", "D", "HelpIslandShift", s.m_islandShift, d.m_islandShift, 0, CScanStrategy::SHIFT_MAX);
    keep("--contour-passes", o.Value(
                                  "--contour-passes", "N", "HelpContourPasses", s.m_contourPasses,
                                  [](const std::string& text, int& value) {
                                      std::uint32_t n = 0;
                                      // Parsing as unsigned refuses a minus sign, and the 1000000
                                      // cap keeps the cast to int in range.
                                      if (!ParseUIntArg(text, n) || n > 1000000)
                                          return false;
                                      value = static_cast<int>(n);
                                      return true;
                                  },
                                  FillText(Tr("ToolTakesWholeNumber"), "--contour-passes"))
                                 .Default(std::to_string(d.m_contourPasses))
                                 .Range(0, CScanStrategy::PASSES_MAX));
    number("--contour-offset", "D", "HelpContourOffset", s.m_contourOffset, d.m_contourOffset, 0,
           CScanStrategy::OFFSET_MAX);
    number("--contour-spacing", "S", "HelpContourSpacing", s.m_contourSpacing, d.m_contourSpacing,
           CScanStrategy::SPACING_MIN, CScanStrategy::SPACING_MAX);
    number("--hatch-inset", "D", "HelpHatchInset", s.m_hatchInset, d.m_hatchInset, 0, CScanStrategy::OFFSET_MAX);
    keep("--contour-order", o.Value("--contour-order", "before|after", "HelpContourOrder", s.m_contourOrder,
                                    ParseContourOrder, Tr("ToolContourOrderTakes"))
                                .Default("after"));
}
}   // namespace

void CExportOptionArgs::Declare(CCommandOptions& o)
{
    const CExportOptions defaults;
    // Cleared so that a second Declare does not list the options twice.
    m_declared.clear();
    m_hatchSpace =
        o.Value("--hatch-space", "MM", "HelpHatchSpace", options.hatchSpace, ParseFloatArg, Tr("ExportHatchSpaceRange"))
            .Default(FormatNumber(defaults.hatchSpace))
            .Range(CExportOptions::kMinHatchSpace, CExportOptions::kMaxHatchSpace);
    m_declared.emplace_back("--hatch-space", m_hatchSpace);
    m_declared.emplace_back("--orientation",
                            o.Value("--orientation", "x|y|alternate", "HelpOrientation", options.orientation,
                                    ParseOrientation, Tr("ToolOrientationTakes"))
                                .Default(NameOf(defaults.orientation, {"x", "y", "alternate"}, ParseOrientation)));
    // The help default is the strategy's name from PathStrategyName, while the value name lists
    // the codes 1 to 4.
    m_declared.emplace_back("--strategy", o.Value("--strategy", "1|2|3|4", "HelpStrategy", options.pathStrategy,
                                                  ParsePathStrategy, Tr("ToolStrategyTakes"))
                                              .Default(PathStrategyName(defaults.pathStrategy))
                                              .Range(Tr("HelpStrategyNames")));
    m_declared.emplace_back("--connect", o.Flag("--connect", "HelpConnect", connect));
    m_declared.emplace_back(
        "--contours", o.Value("--contours", "none|first|last", "HelpContours", options.contourOption,
                              ParseContourOption, Tr("ToolContoursTakes"))
                          .Default(NameOf(defaults.contourOption, {"none", "first", "last"}, ParseContourOption)));
    // --border keeps every occurrence in borders, in the order given.
    m_declared.emplace_back("--border", o.Texts("--border", "FILE", "HelpBorder", borders).Default(Tr("HelpNoBorder")));
    m_declared.emplace_back("--cli-hatches", o.Flag("--cli-hatches", "HelpCliHatches", options.cliHatches));
    m_declared.emplace_back("--on-topology-error", TopologyOption(o, topology));
    DeclareStrategy(o, options.strategy, m_declared);
}

std::string CExportOptionArgs::UsageProblem()
{
    // An explicit --hatch-space together with --cli-hatches is refused, with the fixed CLI hatch
    // unit filled into the message; leaving --hatch-space out is accepted.
    if (options.cliHatches && m_hatchSpace.Given())
        return FillText(Tr("ToolCliHatchesSpace"), FormatNumber(CExportOptions::kCliHatchUnit));
    // The flag is bound to a bool while the options hold an int, so the copy happens here;
    // UsageProblem must run before the export reads connectHatches.
    options.connectHatches = connect ? 1 : 0;
    return options.Problem();
}

std::string CExportOptionArgs::FirstGiven() const
{
    // Declaration order decides which option is reported, so --hatch-space is checked first.
    for (const auto& [name, option] : m_declared)
        if (option.Given())
            return name;
    return {};
}

std::string PathStrategyName(int strategy)
{
    // The code that ParsePathStrategy reads from "extent" prints as "extent"; a code that no name
    // parses to prints as its digits.
    return NameOf(strategy, {"nearest", "extent", "depth", "mixed"}, ParsePathStrategy);
}
