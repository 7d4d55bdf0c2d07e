// The CLI halves of the tool's commands.
#include "cli/Cli.h"
#include "io/ErrorText.h"
#include "platform/Platform.h"
#include "platform/Texts.h"
#include "tool/CommandContext.h"
#include "tool/FormatCommands.h"
#include "tool/LayerListing.h"
#include "tool/ToolSupport.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

// Gives the same header fields that PrintHeader prints, with the counted and stated layer numbers
// kept apart.
ToolJson HeaderJson(const CCliDataDoc& d)
{
    return ToolJson{{"path", d.m_strPathName},
                    {"format", "cli"},
                    {"encoding", d.IsText() ? "ascii" : "binary"},
                    {"units", JsonNumber(d.m_fUnits)},
                    {"version", d.m_nVersion},
                    {"date", d.m_nDate},
                    {"layers", d.m_nLayers},
                    {"layersStated", d.m_nHeaderLayers},
                    {"align", d.m_bAlign},
                    {"label", d.m_nLabel},
                    {"box", {{"min", JsonPoint(d.m_box.m_ptMin)}, {"max", JsonPoint(d.m_box.m_ptMax)}}},
                    {"centre", JsonPoint(d.m_ptCentre)},
                    {"thickness", JsonNumber(d.m_fLayerThickness)}};
}

void PrintHeader(std::FILE* out, const CCliDataDoc& d)
{
    std::fprintf(out, "file       %s\n", d.m_strPathName.c_str());
    std::fprintf(out, "format     CLI (%s)\n", d.IsText() ? "ASCII" : "binary");
    std::fprintf(out, "units      %s mm\n", FormatNumber(d.m_fUnits).c_str());
    std::fprintf(out, "version    %d\n", d.m_nVersion);
    std::fprintf(out, "date       %d\n", d.m_nDate);
    std::fprintf(out, "layers     %d counted, %d stated\n", d.m_nLayers, d.m_nHeaderLayers);
    std::fprintf(out, "align      %s\n", d.m_bAlign ? "yes" : "no");
    std::fprintf(out, "label      %d\n", d.m_nLabel);
    std::fprintf(out, "box        min %s  max %s mm\n", TextPoint(d.m_box.m_ptMin).c_str(),
                 TextPoint(d.m_box.m_ptMax).c_str());
    std::fprintf(out, "centre     %s mm\n", TextPoint(d.m_ptCentre).c_str());
    std::fprintf(out, "thickness  %s mm\n", FormatNumber(d.m_fLayerThickness).c_str());
}

// Lists every layer in file order; 1 when the user chose to stop at a topology error.
int ListLayers(CCliDataDoc& d, CLayerListing& listing)
{
    if (!d.OpenLayerFile())
        return 1;
    // One prompt state serves all the layer reads.
    PromptState prompt = PROMPT_ASK;
    int index = 0;
    int result = 0;
    while (!d.AtEndOfLayers()) {
        // Layers are cleared before each read, so m_layers.back() below is the layer just read.
        d.ClearLayers();
        CCliLayerStart start;
        const LayerRead r = d.ReadNextLayer(prompt, &start, CLI_READ_KEEP_HATCH_ONLY);
        // Only a Stopped read ends the listing with 1; the file is still closed below.
        if (r == LayerRead::Stopped) {
            result = 1;
            break;
        }
        // A read that started no layer gets no number in the listing.
        if (!start.started)
            continue;
        ++index;
        // A read that gave nothing, or kept no layer, is listed by its number and z alone with a
        // null layer.
        listing.Add(FiguresOf(index, start.z,
                              r != LayerRead::Nothing && !d.m_layers.empty() ? d.m_layers.back().get() : nullptr));
    }
    d.ClearLayers();
    d.CloseLayerFile();
    return result;
}

}   // namespace

int InfoCli(const CInfoOptions& options, const CCommandContext& context)
{
    CCli cli;
    if (!cli.Load(options.path))
        return 1;
    CCliDataDoc& d = cli.m_data;
    // What the measuring pass met that the readers pass over ends the
    // listing; the file is still listed as it reads.
    const CReadWarnings& warnings = d.m_warnings;
    // For JSON the header is built now and passed on with the listing; otherwise it is printed
    // before any layer.
    ToolJson head = options.json ? HeaderJson(d) : ToolJson();
    if (!options.json)
        PrintHeader(context.Out(), d);
    // The listing pulls the layers through the callback, which reads them from the loaded
    // document.
    return ListSliceFile(context.Out(), options.json, options.layers, std::move(head), warnings,
                         [&d](CLayerListing& listing) { return ListLayers(d, listing); });
}

int VerifyCli(const std::string& path, const CCommandContext&)
{
    CCli cli;
    // Only the path is set; the file is not loaded first, and VerifyFile's verdict alone chooses
    // exit 0 or 1.
    cli.m_data.m_strPathName = path;
    return cli.m_data.VerifyFile() ? 0 : 1;
}

bool WarnCli(const std::string& path, const CCommandContext& context, bool& damaged)
{
    damaged = false;
    // A file that cannot be opened, or whose header never ends, has no
    // commands to measure: the verdict speaks of it.
    {
        CFileStream file;
        CCliDataDoc header;
        if (!file.Open(path, CFileStream::Mode::Read) || !header.ReadHeader(file, CCliDataDoc::HeaderUse::Full))
            return true;
    }
    CCliDataDoc d;
    d.m_strPathName = path;
    // False is returned only when the extent scan itself fails.
    if (!d.ScanExtents(path))
        return false;
    PrintWarnings(context.Err(), d.m_warnings);
    // Any warning at all marks the file damaged.
    damaged = !d.m_warnings.Empty();
    return true;
}

int MoveCli(const std::string& path, const std::string& out, const CCommandContext& context)
{
    CCli cli;
    if (!cli.Load(path))
        return 1;
    const C3DPoint& min = cli.m_data.m_box.m_ptMin;
    // When the box's minimum is non-negative on all three axes, nothing is moved and the command
    // exits 0 after saying so.
    if (min.m_x >= 0 && min.m_y >= 0 && min.m_z >= 0) {
        ShowTextMessage("QuadrantInside", Tr("QuadrantCaption"), MsgIcon::Information, MsgButtons::Ok);
        std::fprintf(context.Err(), "%s\n", FillText(Tr("ToolNothingToMove"), out).c_str());
        return 0;
    }
    // Any answer but Yes, including Cancel, exits 1 without writing.
    if (ShowTextMessage("QuadrantMoveQuestion", Tr("QuadrantCaption"), MsgIcon::Question, MsgButtons::YesNoCancel) !=
        MsgAnswer::Yes)
        return 1;
    if (!cli.SaveAtOrigin(out))
        return 1;
    std::fprintf(context.Err(), "%s %s\n", Tr("ToolSaved").c_str(), out.c_str());
    return 0;
}

int ReplaceLayerCli(const std::string& path, int layer, const CCommandContext& context)
{
    CCli cli;
    if (!cli.Load(path))
        return 1;
    CCliDataDoc& d = cli.m_data;
    // A layer beyond the counted layers, or a file with fewer than 2 layers, fails with exit 1 and
    // a message naming the layer count.
    if (layer > d.m_nLayers || d.m_nLayers < 2) {
        return context.Fail(FillText(Tr("ToolNoSuchLayer"), std::to_string(d.m_nLayers)));
    }
    if (!d.OpenLayerFile() || !d.ReplaceLayer(layer))
        return 1;
    std::fprintf(context.Err(), "%s %s\n", Tr("ToolSaved").c_str(), path.c_str());
    return 0;
}
