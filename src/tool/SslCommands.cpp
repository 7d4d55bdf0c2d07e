// The SSL halves of the tool's commands.
#include "io/ErrorText.h"
#include "io/FileStream.h"
#include "platform/Platform.h"
#include "platform/Texts.h"
#include "ssl/Ssl.h"
#include "tool/CommandContext.h"
#include "tool/FormatCommands.h"
#include "tool/LayerListing.h"
#include "tool/ToolSupport.h"

#include <cstdio>
#include <limits>
#include <string>
#include <utility>

namespace {

// Builds the JSON header for info from the already-opened document; the version is always written
// as null and the units as 25.4.
ToolJson HeaderJson(const CSslDataDoc& d)
{
    return ToolJson{{"path", d.m_strFileName},
                    {"format", "ssl"},
                    {"units", JsonNumber(25.4f)},
                    {"version", nullptr},
                    {"layers", d.m_nLayerCount},
                    {"box", {{"min", JsonPoint(d.m_box.m_ptMin)}, {"max", JsonPoint(d.m_box.m_ptMax)}}},
                    {"centre", JsonPoint(d.m_centre)},
                    {"thickness", JsonNumber(d.m_fThickness)}};
}

void PrintHeader(std::FILE* out, const CSslDataDoc& d)
{
    std::fprintf(out, "file       %s\n", d.m_strFileName.c_str());
    std::fprintf(out, "format     SSL (text, inches)\n");
    std::fprintf(out, "units      25.4 mm\n");
    std::fprintf(out, "layers     %d counted\n", d.m_nLayerCount);
    std::fprintf(out, "box        min %s  max %s mm\n", TextPoint(d.m_box.m_ptMin).c_str(),
                 TextPoint(d.m_box.m_ptMax).c_str());
    std::fprintf(out, "centre     %s mm\n", TextPoint(d.m_centre).c_str());
    std::fprintf(out, "thickness  %s mm\n", FormatNumber(d.m_fThickness).c_str());
}

// Reads the counted layers in order; 1 when the user chose to stop at a topology error.
int ListLayers(CSslDataDoc& d, CLayerListing& listing, const CCommandContext& context)
{
    // Failing to open the file for layer reading ends the listing with the context's failure code
    // before any layer is added.
    if (!d.OpenReading())
        return context.Fail(Tr(5004) + " " + d.m_strFileName);
    // A single prompt state, starting at asking, is passed to every layer read in turn.
    PromptState prompt = PROMPT_ASK;
    int result = 0;
    for (int k = 1; k <= d.m_nLayerCount; ++k) {
        // Cleared before each read, so the layer taken from m_layers below is the one this pass
        // produced.
        d.ClearLayers();
        const SslRead r = d.ReadNextLayer(prompt);
        // A stop aborts the remaining layers; layers already added stay in the listing.
        if (r == SslRead::Stopped) {
            result = 1;
            break;
        }
        // A layer without a usable contour is listed with its number only.
        const CSlice* layer = r == SslRead::Read && !d.m_layers.empty() ? d.m_layers.back().get() : nullptr;
        // The height is passed as NaN because this listing supplies none for an SSL layer.
        listing.Add(FiguresOf(k, std::numeric_limits<float>::quiet_NaN(), layer));
    }
    // Reached after a normal end and after a stop alike, so the reader is always released.
    d.ClearLayers();
    d.CloseReading();
    return result;
}

}   // namespace

int InfoSsl(const CInfoOptions& options, const CCommandContext& context)
{
    CSsl ssl;
    if (!ssl.Open(options.path))
        return 1;
    // What the first pass met that the readers pass over ends the listing.
    const CReadWarnings& warnings = ssl.m_data.m_warnings;
    // The header JSON is built only for JSON output; the text header is printed at once instead.
    ToolJson head = options.json ? HeaderJson(ssl.m_data) : ToolJson();
    if (!options.json)
        PrintHeader(context.Out(), ssl.m_data);
    // Listing the layers is handed over as a callback, so ListSliceFile decides whether and when
    // the layers are read.
    return ListSliceFile(context.Out(), options.json, options.layers, std::move(head), warnings,
                         [&](CLayerListing& listing) { return ListLayers(ssl.m_data, listing, context); });
}

int VerifySsl(const std::string& path, const CCommandContext&)
{
    // The verdict decides the exit code: 0 right, 1 format error, 3 empty
    // contours (whatever the answer to the question whether to go on).
    CSslDataDoc doc;
    doc.m_strFileName = path;
    doc.Verify(path);
    switch (doc.m_lastVerdict) {
    case CSslDataDoc::Verdict::Right: return 0;
    case CSslDataDoc::Verdict::EmptyContours: return 3;
    case CSslDataDoc::Verdict::FormatError:
    case CSslDataDoc::Verdict::Cancelled: return 1;
    }
    // Reached only for a verdict value outside the listed cases, which is treated as a format
    // error.
    return 1;
}

void WarnSsl(const std::string& path, const CCommandContext& context, bool& damaged)
{
    // Set first, so every early return below reports the file as undamaged.
    damaged = false;
    // A file that cannot be opened is left to the verdict.
    if (CFileStream file; !file.Open(path, CFileStream::Mode::Read))
        return;
    CSslDataDoc doc;
    doc.m_strFileName = path;
    // When Measure fails, nothing is printed and the file stays undamaged here.
    if (!doc.Measure(path))
        return;
    PrintWarnings(context.Err(), doc.m_warnings);
    damaged = !doc.m_warnings.Empty();
}

int MoveSsl(const std::string& path, const std::string& out, const CCommandContext& context)
{
    CSsl ssl;
    if (!ssl.Open(path))
        return 1;
    const C3DPoint& min = ssl.m_data.m_box.m_ptMin;
    // With the box minimum at (-2, 5, 0), x is negative, so the move question is asked; only a
    // minimum with no negative coordinate leaves nothing to move, which ends with 0.
    if (min.m_x >= 0 && min.m_y >= 0 && min.m_z >= 0) {
        ShowTextMessage("QuadrantInside", Tr("QuadrantCaption"), MsgIcon::Information, MsgButtons::Ok);
        std::fprintf(context.Err(), "%s\n", FillText(Tr("ToolNothingToMove"), out).c_str());
        return 0;
    }
    // No and Cancel both end with 1, and nothing is written.
    if (ShowTextMessage("QuadrantMoveQuestion", Tr("QuadrantCaption"), MsgIcon::Question, MsgButtons::YesNoCancel) !=
        MsgAnswer::Yes)
        return 1;
    if (!ssl.SaveMoved(out))
        return 1;
    std::fprintf(context.Err(), "%s %s\n", Tr("ToolSaved").c_str(), out.c_str());
    return 0;
}
