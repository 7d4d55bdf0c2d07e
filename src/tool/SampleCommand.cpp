// vemo-cli sample: writes the test sample with border offset as a machine
// file. The defaults and ranges are the core's CCreateSample.
#include "io/ErrorText.h"
#include "platform/Texts.h"
#include "spf/CreateSample.h"
#include "tool/CommandContext.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <cstdio>
#include <memory>

namespace {
// sample both receives the option values and writes the file.
struct CSampleArgs {
    std::string output;
    CCreateSample sample;   // the dialog's defaults until an option is given
    bool quiet = false;
};

// Standard output and ranges are refused before anything runs; then the file is created with
// progress, the progress line is erased, and a summary is printed.
int RunSample(CSampleArgs& a, const CCommandContext& context)
{
    CCreateSample& sample = a.sample;
    // The machine file's index is filled in after its layers.
    if (IsStandardOutput(a.output))
        return context.UsageError(Tr("ToolSpfNotToOutput"));
    // CheckRanges fills problem, which is reported as a usage error.
    if (std::string problem; !sample.CheckRanges(problem))
        return context.UsageError(problem);

    // Progress shows only when --quiet is absent and the context's I/O settings ask for progress.
    const bool show = !a.quiet && context.Io().progress;
    std::FILE* err = context.Err();
    // Captures show and err by value; the percentage is k*100/n, so layer 25 of 200 prints 12,
    // left-aligned in three columns.
    sample.m_onLayer = [show, err](std::uint32_t k, std::uint32_t n) {
        if (show)
            std::fprintf(err, "\r %-3u%%", k * 100 / n);
    };
    const bool ok = sample.CreateSampleFile(a.output);
    // The progress line is erased whether or not creation succeeded.
    if (show)
        std::fprintf(err, "\r\033[K");
    // Failure returns 1 without a message of its own.
    if (!ok)
        return 1;
    // The summary goes to standard output, and --quiet suppresses it as well as progress.
    if (!a.quiet)
        std::fprintf(context.Out(), "%s: %u layers, %d rings per layer\n", a.output.c_str(), sample.m_nLayerCount,
                     sample.RingCount());
    return 0;
}

bool ParseShape(const std::string& text, int& shape)
{
    // Any other text is rejected and leaves the shape unchanged.
    if (text == "circle")
        shape = CCreateSample::SHAPE_CIRCLE;
    else if (text == "square")
        shape = CCreateSample::SHAPE_SQUARE;
    else
        return false;
    return true;
}

// Fills the option's name into the message text found under key.
std::string Takes(const char* key, const char* option) { return FillText(Tr(key), option); }

ToolAction SetupSample(CCommandOptions& o)
{
    auto a = std::make_shared<CSampleArgs>();
    CCreateSample& s = a->sample;
    // Values parse straight into a->sample, whose defaults stay until an option overrides them;
    // the separate defaults object only supplies the default shown for each option.
    const CCreateSample defaults;
    using R = CCreateSample;
    o.Text("-o,--output", "OUT.spf", "HelpSampleOutput", a->output).Required();
    o.Value("--shape", "circle|square", "HelpShape", s.m_nShape, ParseShape, Tr("ToolShapeTakes"))
        .Default(defaults.m_nShape == CCreateSample::SHAPE_SQUARE ? "square" : "circle");
    o.Value("--layers", "N", "HelpSampleLayers", s.m_nLayers, ParseUIntArg, Takes("ToolTakesWholeNumber", "--layers"))
        .Default(std::to_string(defaults.m_nLayers))
        .Range(R::kLayersRange.lo, R::kLayersRange.hi);
    o.Value("--thickness", "MM", "HelpSampleThickness", s.m_fThickness, ParseFloatArg,
            Takes("ToolTakesNumber", "--thickness"))
        .Default(FormatNumber(defaults.m_fThickness))
        .Range(R::kThicknessRange.lo, R::kThicknessRange.hi);
    o.Value("--blank", "N", "HelpSampleBlank", s.m_nBlankLayers, ParseUIntArg, Takes("ToolTakesWholeNumber", "--blank"))
        .Default(std::to_string(defaults.m_nBlankLayers))
        .Range(R::kBlankRange.lo, R::kBlankRange.hi);
    o.Value("--outer", "R1", "HelpSampleOuter", s.m_fOuter, ParseFloatArg, Takes("ToolTakesNumber", "--outer"))
        .Default(FormatNumber(defaults.m_fOuter))
        .Range(R::kRadiusRange.lo, R::kRadiusRange.hi);
    o.Value("--inner", "R2", "HelpSampleInner", s.m_fInner, ParseFloatArg, Takes("ToolTakesNumber", "--inner"))
        .Default(FormatNumber(defaults.m_fInner))
        .Range(R::kRadiusRange.lo, R::kRadiusRange.hi);
    o.Value("--hatch-space", "H", "HelpSampleHatchSpace", s.m_fHatchSpace, ParseFloatArg,
            Takes("ToolTakesNumber", "--hatch-space"))
        .Default(FormatNumber(defaults.m_fHatchSpace))
        .Range(R::kHatchSpaceRange.lo, R::kHatchSpaceRange.hi);
    o.Value("--offset", "D", "HelpSampleOffset", s.m_fOffset, ParseFloatArg, Takes("ToolTakesNumber", "--offset"))
        .Default(FormatNumber(defaults.m_fOffset))
        .Range(R::kOffsetRange.lo, R::kOffsetRange.hi);
    o.Flag("--quiet", "HelpQuiet", a->quiet);
    return [a](const CCommandContext& context) { return RunSample(*a, context); };
}
}   // namespace

const CToolCommand kSampleCommand{"sample", "ToolSampleSummary", SetupSample};
