// vemo-cli render: one layer drawn as the desktop view draws it (contours of
// CLI and SSL files, scan paths of SPF files), as a PNG, SVG or PDF picture
// drawn through Cairo and written whole or not at all.
#include "cli/Cli.h"
#include "geometry/2DPoint.h"
#include "io/AtomicOutput.h"
#include "io/ErrorText.h"
#include "platform/Texts.h"
#include "spf/Spf.h"
#include "ssl/Ssl.h"
#include "tool/CairoSurface.h"
#include "tool/CommandContext.h"
#include "tool/ConsolePlatform.h"
#include "tool/FormatCommands.h"
#include "tool/ToolCommand.h"
#include "tool/ToolSupport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
struct CRenderArgs {
    std::string path;
    std::string output;   // "-": standard output
    PictureFormat format = PictureFormat::Png;
    bool formatGiven = false;   // --format, else the output's extension (PNG for standard output)
    std::uint32_t layer = 0;
    std::uint32_t width = 1024;
    std::uint32_t height = 768;
    bool jumps = false;
};
constexpr std::uint32_t kMinSide = 16, kMaxSide = 8192;

constexpr Colour kWhite = MakeRgb(255, 255, 255);

// What the view needs of a loaded file: its centre, its box, and the draw
// call of its holder.
struct CScene {
    float cx = 0, cy = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::function<void(IDrawSurface&, int, int, float, float, float)> draw;
};

// The scene of a holder with its centre and box (2-D or 3-D points).
template <class Point, class Box, class Draw> CScene SceneOf(const Point& centre, const Box& box, Draw draw)
{
    return CScene{centre.m_x,      centre.m_y,      box.m_ptMin.m_x, box.m_ptMin.m_y,
                  box.m_ptMax.m_x, box.m_ptMax.m_y, std::move(draw)};
}

// The zoom at which the part's box fills 90 % of the picture; the view maps
// 640 mm onto the window height at zoom 1.
float FitZoom(const CScene& s, int w, int h)
{
    const float spanX = s.maxX - s.minX, spanY = s.maxY - s.minY;
    float zoom = 1.0f;
    bool any = false;
    if (spanX > 1e-3f && std::isfinite(spanX)) {
        zoom = 0.9f * static_cast<float>(w) * 640.0f / (spanX * static_cast<float>(h));
        any = true;
    }
    if (spanY > 1e-3f && std::isfinite(spanY)) {
        const float zy = 0.9f * 640.0f / spanY;
        zoom = any ? std::min(zoom, zy) : zy;
        any = true;
    }
    return any && std::isfinite(zoom) && zoom > 0 ? zoom : 1.0f;
}

void DrawScene(IDrawSurface& surface, const CScene& s, int w, int h)
{
    const float zoom = FitZoom(s, w, h);
    // ReProject without pan: the part centre lands in the middle of the window.
    const float ox = -s.cx * zoom, oy = -zoom * s.cy;
    // The coordinate marker at the part centre: X leg red to the right, Y leg green upward.
    const CPixel c = ToScreen(s.cx, s.cy, w, h, zoom, ox, oy);
    surface.SelectPen(PenStyle::Solid, 1, MakeRgb(255, 0, 0));
    surface.MoveTo(c.x, c.y);
    surface.LineTo(c.x + 25, c.y);
    surface.RestorePen();
    surface.SelectPen(PenStyle::Solid, 1, MakeRgb(0, 255, 0));
    surface.MoveTo(c.x, c.y);
    surface.LineTo(c.x, c.y - 25);
    surface.RestorePen();
    s.draw(surface, w, h, zoom, ox, oy);
}

bool ParsePictureFormat(const std::string& text, PictureFormat& format)
{
    if (text == "png")
        format = PictureFormat::Png;
    else if (text == "svg")
        format = PictureFormat::Svg;
    else if (text == "pdf")
        format = PictureFormat::Pdf;
    else
        return false;
    return true;
}

int RunRender(CRenderArgs& a, const CCommandContext& context)
{
    // --format chooses the picture's format, else the output's extension
    // does; standard output ("-o -") takes PNG unless --format says otherwise.
    if (!a.formatGiven && !IsStandardOutput(a.output) && !PictureFormatOf(a.output, a.format))
        return context.UsageError(Tr("ToolPictureTakes"));
    ConfigureTopologyAnswer(context.Console(), "continue");
    const std::string& path = a.path;
    const std::uint32_t layer = a.layer;
    bool unreadable = false;
    const FileKind format = DetectFormat(path, unreadable);
    if (unreadable)
        return context.Fail(Tr(5003) + ": " + path);

    CScene scene;
    CCli cli;
    CSpf spf;
    CSsl ssl;
    const std::string noLayer = Tr("SpfNoLayer") + ": " + std::to_string(layer);
    switch (format) {
    case FileKind::Cli: {
        if (!cli.Load(path) || !cli.m_data.OpenLayerFile())
            return 1;
        if (static_cast<std::int64_t>(layer) > cli.m_data.m_nLayers)
            return context.Fail(noLayer);
        int kind = 0;
        if (!cli.m_data.ReadLayerAt(static_cast<int>(layer), kind))
            return context.Fail(noLayer);
        const CCliDataDoc& d = cli.m_data;
        scene = SceneOf(d.m_ptCentre, d.m_box, [&cli](IDrawSurface& s, int ww, int hh, float z, float x, float y) {
            cli.m_data.DrawLayers(s, ww, hh, z, x, y);
        });
        break;
    }
    case FileKind::Spf: {
        if (!spf.Open(path))
            return context.Fail(Tr(61451) + ": " + path);
        CSpfDataDoc& d = spf.m_data;
        if (layer > d.m_nLayerCount || !d.LoadLayer(path, layer))
            return context.Fail(noLayer);
        d.m_bJumpTrack = a.jumps;
        d.m_crPaths = MakeRgb(0, 0, 255);   // the view's scan-vector colour
        scene = SceneOf(d.m_centre, d.m_box, [&spf](IDrawSurface& s, int ww, int hh, float z, float x, float y) {
            spf.DrawPlanes(0, s, ww, hh, z, x, y);
        });
        break;
    }
    case FileKind::Ssl: {
        if (!ssl.Open(path))
            return 1;
        CSslDataDoc& d = ssl.m_data;
        if (static_cast<std::int64_t>(layer) > d.m_nLayerCount || !d.OpenReading())
            return context.Fail(noLayer);
        // Layers are read in order; each read consumes one layer, used or not.
        PromptState prompt = PROMPT_GO_ON;
        for (std::uint32_t k = 1; k <= layer; ++k) {
            d.ClearLayers();
            if (d.ReadNextLayer(prompt) == SslRead::Stopped)
                return 1;
        }
        d.CloseReading();
        scene = SceneOf(d.m_centre, d.m_box, [&ssl](IDrawSurface& s, int ww, int hh, float z, float x, float y) {
            ssl.Draw(s, ww, hh, z, x, y);
        });
        break;
    }
    case FileKind::None: return context.Fail(Tr("ToolUnknownFormat") + ": " + path);
    }

    const int width = static_cast<int>(a.width), height = static_cast<int>(a.height);
    CCairoSurface surface(a.format, width, height, kWhite);
    DrawScene(surface, scene, width, height);
    // Drawn whole in memory, then written through a temporary file beside
    // the target: a failed render leaves the picture that was there.
    std::string bytes, problem;
    if (IsStandardOutput(a.output)) {
        // Standard output takes the picture once it is drawn whole.
        const std::string name = Tr("ToolStandardOutput");
        if (!surface.Finish(bytes))
            return context.Fail(Tr("SpfFileNotOpened") + name);
        std::FILE* out = context.Out();
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0)
            return context.Fail(FileErrorText(name, errno));
        return 0;
    }
    if (!surface.Finish(bytes) || !CAtomicOutput::WriteWhole(a.output, bytes.data(), bytes.size(), &problem))
        return context.Fail(Tr("SpfFileNotOpened") + a.output + (problem.empty() ? "" : "\n" + problem));
    return 0;
}

bool ParseSide(const std::string& text, std::uint32_t& side)
{
    return ParseUIntArg(text, side) && side >= kMinSide && side <= kMaxSide;
}

ToolAction SetupRender(CCommandOptions& o)
{
    auto a = std::make_shared<CRenderArgs>();
    const CRenderArgs defaults;
    o.Argument("FILE", "HelpRenderFile", a->path);
    o.Value("--layer", "N", "HelpRenderLayer", a->layer, ParseLayerArg, Tr("ToolLayerTakes")).Required();
    o.Text("-o,--output", "OUT.png|OUT.svg|OUT.pdf|-", "HelpRenderOutput", a->output).Required();
    o.Value(
         "--format", "png|svg|pdf", "HelpRenderFormat",
         [a](const std::string& text) {
             a->formatGiven = true;
             return ParsePictureFormat(text, a->format);
         },
         Tr("ToolFormatTakes"))
        .Default(Tr("HelpRenderFormatDefault"));
    const std::string sides = FillText(Tr("ToolHelpRange"), std::to_string(kMinSide), std::to_string(kMaxSide));
    o.Value("--width", "W", "HelpRenderWidth", a->width, ParseSide, FillText(Tr("ToolWidthTakes"), sides))
        .Default(std::to_string(defaults.width))
        .Range(kMinSide, kMaxSide);
    o.Value("--height", "H", "HelpRenderHeight", a->height, ParseSide, FillText(Tr("ToolHeightTakes"), sides))
        .Default(std::to_string(defaults.height))
        .Range(kMinSide, kMaxSide);
    o.Flag("--jumps", "HelpRenderJumps", a->jumps);
    return [a](const CCommandContext& context) { return RunRender(*a, context); };
}
}   // namespace

const CToolCommand kRenderCommand{"render", "ToolRenderSummary", SetupRender};
