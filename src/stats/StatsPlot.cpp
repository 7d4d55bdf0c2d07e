/*
 * Draws a statistics report as a chart of three panels of per-layer figures against layer height:
 * time, laser-on length with an optional contour series, and jump length. It writes the chart as
 * SVG, PDF or PNG through cairo. The constructor runs Layout once, which turns the report into
 * picture-unit geometry stored in the CStatsPlot: shared x ticks, panel frames, y ticks and
 * thinned point lists. Render replays that geometry on a new cairo surface and collects the output
 * bytes in memory. Write picks the format from the path's extension and hands the bytes to one
 * atomic whole-file write.
 */
#include "stats/StatsPlot.h"

#include "platform/Texts.h"
#include "io/AtomicOutput.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// Series colours (a palette that stays apart in print and for most colour-blind readers).
constexpr std::uint32_t kTimeColour = 0x1F77B4;
constexpr std::uint32_t kLaserOnColour = 0xD62728;
constexpr std::uint32_t kContourColour = 0x8C564B;
constexpr std::uint32_t kJumpColour = 0x2CA02C;
// Layers up to this count get a marker each.
constexpr std::size_t kMarkerLayers = 60;

// Layout of the picture, in picture units (the default size is 960 x 800).
constexpr double kLeft = 92.0;
constexpr double kRight = 28.0;
// The top margin holds the title at y 34 and the subtitle at 58, with the first panel's heading at
// 104 - 10 = 94.
constexpr double kTop = 104.0;
constexpr double kBottom = 62.0;
// The gap between panels leaves room for the next heading. The bottom margin holds the last
// panel's x labels at 19 and its axis label at 42 below the frame.
constexpr double kPanelGap = 46.0;

// Each mark %1, %2, ... is replaced by the value at that position, at its first occurrence only. A
// text lacking a mark is left as it is.
std::string Replace(std::string text, const std::vector<std::string>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "%" + std::to_string(i + 1);
        const auto at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, mark.size(), values[i]);
    }
    return text;
}

std::string Number(double v)
{
    char text[40];
    // %g keeps up to six significant digits and drops trailing zeros: 1200 prints 1200 and 1234567
    // prints 1.23457e+06.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Rounds a raw step to 1, 2, 5 or 10 times a power of ten. For 0.37 the power is 0.1 and the
// fraction 3.7, which becomes 5, so the step is 0.5. Zero, negative or non-finite input falls back
// to 1.
double NiceStep(double raw)
{
    if (!(raw > 0.0) || !std::isfinite(raw))
        return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    const double nice = f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0;
    return nice * power;
}

std::string TickLabel(double value, double step)
{
    // Decimals follow the step: 0.05 gives 2, 0.2 gives 1 and steps of 1 or more give none. The
    // small offset keeps a step of 0.1 at 1 decimal when log10 rounds.
    const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    // A tick computed as k * step can land a hair off zero.
    if (std::fabs(value) < step * 1e-6)
        value = 0.0;   // no "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 12), value);
    return text;
}

// Points of a series in picture coordinates. More layers than the panel has
// room for are thinned to the lowest and highest value of each column, in
// layer order, so every peak stays visible.
std::vector<std::pair<double, double>> Thin(const std::vector<std::pair<double, double>>& points, double width)
{
    // There is one column per picture unit of width. A series keeps all its points while it has at
    // most four per column, for example up to 3360 points in an 840-wide panel.
    const std::size_t columns = static_cast<std::size_t>(std::max(1.0, std::ceil(width)));
    if (points.size() <= 4 * columns)
        return points;
    std::vector<std::pair<double, double>> out;
    out.reserve(4 * columns);
    std::size_t i = 0;
    while (i < points.size()) {
        const double column = std::floor(points[i].first);
        std::size_t lo = i, hi = i, j = i;
        // Consecutive points whose x has the same floor form one column. In it, lo tracks the
        // largest picture y and hi the smallest.
        for (; j < points.size() && std::floor(points[j].first) == column; ++j) {
            if (points[j].second > points[lo].second)
                lo = j;   // picture y grows downwards: the lowest value
            if (points[j].second < points[hi].second)
                hi = j;
        }
        // The two extremes keep their original order so the line never runs backwards through the
        // layers. When one point is both extremes, only that point is kept.
        out.push_back(points[std::min(lo, hi)]);
        if (lo != hi)
            out.push_back(points[std::max(lo, hi)]);
        i = j;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Drawing

enum class Align { Left, Centre, Right };

// A thin view of a cairo context and a font family. It owns neither, and each call changes the
// context's source, font or path.
struct Painter {
    cairo_t* cr;
    const char* family;

    void Colour(std::uint32_t rgb, double alpha = 1.0) const
    {
        // 0xRRGGBB is split into three channels scaled to the range 0 to 1.
        cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                              alpha);
    }
    void Font(double size, bool bold) const
    {
        cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size);
    }
    // Text with its baseline at y, or centred on y when middle.
    void Text(const std::string& text, double x, double y, Align align, bool middle = false) const
    {
        if (text.empty())
            return;
        cairo_text_extents_t te;
        cairo_text_extents(cr, text.c_str(), &te);
        double bx = x;
        // Alignment uses the advance width, so text is placed by how far it moves the pen rather
        // than by its ink.
        if (align == Align::Centre)
            bx -= te.x_advance / 2;
        else if (align == Align::Right)
            bx -= te.x_advance;
        double by = y;
        if (middle) {
            cairo_font_extents_t fe;
            cairo_font_extents(cr, &fe);
            by += (fe.ascent - fe.descent) / 2;
        }
        cairo_move_to(cr, bx, by);
        cairo_show_text(cr, text.c_str());
    }
    double TextWidth(const std::string& text) const
    {
        cairo_text_extents_t te;
        cairo_text_extents(cr, text.c_str(), &te);
        return te.x_advance;
    }
    void Line(double x0, double y0, double x1, double y1) const
    {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    }
};

// Draws one panel in layers: grid, then series clipped to the frame, then frame, ticks and labels
// on top. The x ticks belong to the plot and are shared by every panel. Only a panel drawn with
// xLabels gets x tick labels.
void DrawPanel(const Painter& p, const CStatsPlot& plot, const CStatsPlot::Panel& panel, bool xLabels)
{
    cairo_t* cr = p.cr;
    const CStatsPlot::Rect& f = panel.frame;

    // Grid.
    cairo_set_line_width(cr, 0.6);
    p.Colour(0xDDDDDD);
    for (const auto& t : panel.yTicks)
        p.Line(f.x, t.pos, f.x + f.w, t.pos);
    for (const auto& t : plot.m_xTicks)
        p.Line(t.pos, f.y, t.pos, f.y + f.h);

    // Series, clipped to the frame.
    cairo_save(cr);
    cairo_rectangle(cr, f.x, f.y, f.w, f.h);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const auto& s : panel.series) {
        if (s.points.empty())
            continue;
        p.Colour(s.rgb);
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, s.points[0].first, s.points[0].second);
        for (std::size_t i = 1; i < s.points.size(); ++i)
            cairo_line_to(cr, s.points[i].first, s.points[i].second);
        // The line is stroked before any markers are added, because cairo_stroke clears the path.
        // All markers of a series are filled in one call.
        cairo_stroke(cr);
        if (s.markers) {
            for (const auto& pt : s.points) {
                // A new sub-path keeps each marker circle from being joined to the previous one by
                // a straight segment.
                cairo_new_sub_path(cr);
                cairo_arc(cr, pt.first, pt.second, 2.6, 0, 2 * M_PI);
            }
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);

    // Frame and ticks.
    p.Colour(0x000000);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, f.x, f.y, f.w, f.h);
    cairo_stroke(cr);
    p.Font(11.5, false);
    for (const auto& t : panel.yTicks) {
        p.Line(f.x - 5, t.pos, f.x, t.pos);
        p.Text(t.label, f.x - 8, t.pos, Align::Right, true);
    }
    for (const auto& t : plot.m_xTicks) {
        p.Line(t.pos, f.y + f.h, t.pos, f.y + f.h + 5);
        if (xLabels)
            p.Text(t.label, t.pos, f.y + f.h + 19, Align::Centre);
    }

    // Y axis label, turned to read upwards.
    p.Font(12.5, false);
    cairo_save(cr);
    // Rotating by -90 degrees about a point at x 24, level with the panel's middle, makes the
    // label read from bottom to top.
    cairo_translate(cr, 24, f.y + f.h / 2);
    cairo_rotate(cr, -M_PI / 2);
    p.Text(panel.yLabel, 0, 0, Align::Centre, true);
    cairo_restore(cr);

    // Heading on the left above the frame, legend on the right.
    const double top = f.y - 10;
    p.Font(13.5, true);
    p.Text(panel.heading, f.x, top, Align::Left);
    p.Font(12, false);
    double x = f.x + f.w;
    // The legend is laid out leftwards from the frame's right edge, with series walked in reverse
    // so they read in their own order. Each entry takes its label, an 8-unit gap and a 24-unit
    // swatch, with 20 units before the next entry.
    for (auto it = panel.series.rbegin(); it != panel.series.rend(); ++it) {
        const double w = p.TextWidth(it->label);
        x -= w;
        p.Colour(0x000000);
        p.Text(it->label, x, top, Align::Left);
        x -= 8;
        p.Colour(it->rgb);
        cairo_set_line_width(cr, 2.4);
        p.Line(x - 24, top - 4, x, top - 4);
        x -= 24 + 20;
    }
}

// A cairo write callback that appends each chunk to the byte vector passed as closure. It never
// reports a failure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// These deleters let unique_ptr release cairo objects on every return path of Render.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

} // namespace

std::optional<PlotFormat> PlotFormatForPath(const std::string& path)
{
    // The extension is the text after a dot that comes after the last slash. a.b/plot.SVG gives
    // Svg, while a.b/plot gives nothing because the slash is the last match.
    const auto dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return std::nullopt;
    std::string ext = path.substr(dot + 1);
    // Lowercased byte by byte, so Plot.PNG and plot.png agree.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "svg")
        return PlotFormat::Svg;
    if (ext == "png")
        return PlotFormat::Png;
    if (ext == "pdf")
        return PlotFormat::Pdf;
    return std::nullopt;
}

const char* PlotStatusTextKey(PlotStatus status)
{
    switch (status) {
    case PlotStatus::Ok: return "";
    case PlotStatus::UnknownFormat: return "StatsPlotUnknownFormat";
    case PlotStatus::DrawFailed: return "StatsPlotDrawFailed";
    case PlotStatus::WriteFailed: return "StatsPlotWriteFailed";
    }
    return "";
}

std::vector<double> NiceTicks(double lo, double hi, int target, double& step)
{
    std::vector<double> ticks;
    // step is written even when no ticks come back, since callers use it for labels or the axis
    // top. With lo 0.05, hi 3.05 and target 8, the raw step 0.375 becomes 0.5 and the ticks are
    // 0.5, 1, ... 3.
    step = NiceStep((hi - lo) / std::max(target, 1));
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        return ticks;
    // The 1e-9 tolerances keep a bound that sits on a multiple, up to rounding, as a tick. The
    // loop stops at 1000 ticks.
    const double first = std::ceil(lo / step - 1e-9);
    for (double k = first; k * step <= hi + step * 1e-9 && ticks.size() < 1000; k += 1.0)
        ticks.push_back(k * step);
    return ticks;
}

CStatsPlot::CStatsPlot(const ScanStatsReport& report, const PlotOptions& options) : m_options(options)
{
    // All geometry is computed once here. Render and Write are const and replay it on each call.
    Layout(report);
}

void CStatsPlot::Layout(const ScanStatsReport& report)
{
    const bool zh = m_options.chinese;
    const ScanStatsParams& prm = report.params;
    // An empty subject gives the plain title. Otherwise the subject fills %1 of the titled text.
    m_title = m_options.subject.empty() ? TrIn("StatsPlotTitle", zh)
                                        : Replace(TrIn("StatsPlotTitleOf", zh), {m_options.subject});
    m_subtitle = Replace(TrIn("StatsPlotSubtitle", zh),
                         {std::to_string(report.layers.size()), FormatBuildTime(report.total.seconds),
                          Number(prm.scanSpeed), Number(prm.ContourSpeed()), Number(prm.jumpSpeed),
                          Number(prm.jumpDelayUs), Number(prm.recoatSeconds)});
    m_xLabel = TrIn("StatsPlotZAxis", zh);

    // The z range of the layers that have a height.
    double zMin = std::numeric_limits<double>::infinity(), zMax = -zMin;
    // Layers with a non-finite z are left out of the range, and out of every series below.
    for (const LayerScanStats& l : report.layers)
        if (std::isfinite(l.z)) {
            zMin = std::min(zMin, static_cast<double>(l.z));
            zMax = std::max(zMax, static_cast<double>(l.z));
        }
    // When no layer has a finite z, including an empty report, a note is set and the axis runs
    // from 0 to 1. A single height is widened by 0.5 on each side, so toX never divides by zero.
    if (!(zMin <= zMax)) {
        m_note = TrIn("StatsPlotNoLayers", zh);
        zMin = 0.0;
        zMax = 1.0;
    } else if (zMin == zMax) {
        zMin -= 0.5;
        zMax += 0.5;
    }
    m_xMin = zMin;
    m_xMax = zMax;

    using Value = double (*)(const LayerScanStats&);
    struct SeriesDef {
        const char* key;
        std::uint32_t rgb;
        Value value;
    };
    struct PanelDef {
        const char* heading;
        const char* yLabel;
        std::vector<SeriesDef> series;
    };
    std::vector<PanelDef> panelDefs = {
        {"StatsPlotTimePanel", "StatsPlotTimeAxis",
         {{"StatsSeriesTime", kTimeColour, [](const LayerScanStats& l) { return l.seconds; }}}},
        {"StatsPlotLaserPanel", "StatsPlotLengthAxis",
         {{"StatsSeriesLaserOn", kLaserOnColour, [](const LayerScanStats& l) { return l.LaserOnMm(); }}}},
        {"StatsPlotJumpPanel", "StatsPlotLengthAxis",
         {{"StatsSeriesJump", kJumpColour, [](const LayerScanStats& l) { return l.jumpMm; }}}},
    };
    // The contour part of the laser-on length, when contours are scanned at all.
    if (report.total.contourMm > 0.0)
        panelDefs[1].series.push_back(
            {"StatsSeriesContour", kContourColour, [](const LayerScanStats& l) { return l.contourMm; }});

    const double w = m_options.width, h = m_options.height;
    const double plotW = std::max(10.0, w - kLeft - kRight);
    const double count = static_cast<double>(panelDefs.size());
    // Panels share the height left after the margins and gaps: 800 units and three panels give
    // (800 - 104 - 62 - 92) / 3, about 180.7 each.
    const double panelH = std::max(10.0, (h - kTop - kBottom - kPanelGap * (count - 1)) / count);
    // toX maps zMin to the frame's left edge and zMax to its right edge.
    auto toX = [&](double z) { return kLeft + (z - zMin) / (zMax - zMin) * plotW; };

    double xStep = 1.0;
    for (double v : NiceTicks(zMin, zMax, 8, xStep))
        m_xTicks.push_back({toX(v), v, TickLabel(v, xStep)});

    for (std::size_t k = 0; k < panelDefs.size(); ++k) {
        Panel panel;
        panel.frame = {kLeft, kTop + static_cast<double>(k) * (panelH + kPanelGap), plotW, panelH};
        panel.heading = TrIn(panelDefs[k].heading, zh);
        panel.yLabel = TrIn(panelDefs[k].yLabel, zh);
        // The top is the largest finite value over all of the panel's series. It starts at 0, so
        // negative values never move the axis below zero.
        double top = 0.0;
        for (const SeriesDef& def : panelDefs[k].series)
            for (const LayerScanStats& l : report.layers) {
                const double v = def.value(l);
                if (std::isfinite(v))
                    top = std::max(top, v);
            }
        double yStep = 1.0;
        // This call only yields a step. The axis top is rounded up to a whole step, so a top of 37
        // with target 5 gets step 10 and yMax 40.
        NiceTicks(0.0, top > 0.0 ? top : 1.0, 5, yStep);
        panel.yMax = top > 0.0 ? std::ceil(top / yStep - 1e-9) * yStep : 1.0;
        const Rect& f = panel.frame;
        // Picture y grows downwards, so 0 lands on the frame's bottom and yMax on its top.
        auto toY = [&](double v) { return f.y + f.h - v / panel.yMax * f.h; };
        double tickStep = 1.0;
        // Ticks are recomputed over 0 to yMax, so the highest tick sits on the frame's top edge.
        for (double v : NiceTicks(0.0, panel.yMax, 5, tickStep))
            panel.yTicks.push_back({toY(v), v, TickLabel(v, tickStep)});
        for (const SeriesDef& def : panelDefs[k].series) {
            Series s;
            s.label = TrIn(def.key, zh);
            s.rgb = def.rgb;
            std::vector<std::pair<double, double>> points;
            points.reserve(report.layers.size());
            for (const LayerScanStats& l : report.layers) {
                const double v = def.value(l);
                if (std::isfinite(l.z) && std::isfinite(v))
                    points.emplace_back(toX(l.z), toY(v));
            }
            // Markers depend on the count before thinning: a series gets them only with at most
            // kMarkerLayers plotted layers.
            s.markers = points.size() <= kMarkerLayers;
            s.points = Thin(points, f.w);
            panel.series.push_back(std::move(s));
        }
        m_panels.push_back(std::move(panel));
    }
}

bool CStatsPlot::Render(PlotFormat format, std::vector<unsigned char>& bytes) const
{
    bytes.clear();
    const double w = m_options.width, h = m_options.height;
    // Both sizes must be positive and below 1e5 units; NaN fails the test as well.
    if (!(w > 0 && h > 0 && w < 1e5 && h < 1e5))
        return false;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
    double scale = 1.0;
    switch (format) {
    case PlotFormat::Svg:
        surface.reset(cairo_svg_surface_create_for_stream(AppendBytes, &bytes, w, h));
        break;
    case PlotFormat::Pdf:
        surface.reset(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, w, h));
        if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS)
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, m_title.c_str());
        break;
    case PlotFormat::Png:
        // PNG is the only raster form. Its pixel size is the picture size times pngScale, which
        // must lie in (0, 8] or falls back to 1, so 960 x 800 at 2 gives 1920 x 1600 pixels.
        scale = m_options.pngScale > 0 && m_options.pngScale <= 8 ? m_options.pngScale : 1.0;
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(w * scale)),
                                                 static_cast<int>(std::lround(h * scale))));
        break;
    }
    if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    {
        // The context is destroyed at the end of this block, before the surface is flushed and
        // finished.
        std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
        cairo_t* cr = context.get();
        // All drawing uses picture units. The scale maps them onto PNG pixels and stays 1 for the
        // vector forms.
        cairo_scale(cr, scale, scale);
        // The font family follows the language flag and is chosen by name through cairo's simple
        // font selection.
        const Painter p{cr, m_options.chinese ? "Noto Sans CJK SC" : "DejaVu Sans"};

        p.Colour(0xFFFFFF);
        cairo_paint(cr);

        p.Colour(0x000000);
        p.Font(20, true);
        p.Text(m_title, w / 2, 34, Align::Centre);
        p.Colour(0x444444);
        p.Font(12.5, false);
        p.Text(m_subtitle, w / 2, 58, Align::Centre);

        // Only the last panel gets x tick labels, since the panels share the same x ticks.
        for (std::size_t k = 0; k < m_panels.size(); ++k)
            DrawPanel(p, *this, m_panels[k], k + 1 == m_panels.size());

        if (!m_panels.empty()) {
            const Rect& last = m_panels.back().frame;
            p.Colour(0x000000);
            p.Font(12.5, false);
            p.Text(m_xLabel, last.x + last.w / 2, last.y + last.h + 42, Align::Centre);
            if (!m_note.empty()) {
                p.Colour(0x777777);
                p.Font(16, false);
                const Rect& first = m_panels.front().frame;
                // The note is centred between the first panel's top and the last panel's bottom.
                p.Text(m_note, first.x + first.w / 2, (first.y + last.y + last.h) / 2, Align::Centre, true);
            }
        }
        // The context's error status covers every drawing call made above.
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
            return false;
    }
    // PNG bytes come only from encoding the finished image. The vector forms stream through
    // AppendBytes while drawing and at finish.
    if (format == PlotFormat::Png) {
        cairo_surface_flush(surface.get());
        if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
            return false;
    }
    cairo_surface_finish(surface.get());
    // finish writes out any remaining SVG or PDF output. An empty byte vector counts as a failure.
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS && !bytes.empty();
}

PlotStatus CStatsPlot::Write(const std::string& path) const
{
    // The format comes from the extension alone, so an unknown extension fails before anything is
    // drawn.
    const std::optional<PlotFormat> format = PlotFormatForPath(path);
    if (!format)
        return PlotStatus::UnknownFormat;
    std::vector<unsigned char> bytes;
    if (!Render(*format, bytes))
        return PlotStatus::DrawFailed;
    // The file is written only after the whole picture has rendered, in one atomic write.
    return CAtomicOutput::WriteWhole(path, bytes.data(), bytes.size()) ? PlotStatus::Ok : PlotStatus::WriteFailed;
}
