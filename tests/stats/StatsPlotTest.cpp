/*
 * Tests CStatsPlot, which lays out a ScanStatsReport as three panels: time, laser-on length and
 * jump length per layer against z. It renders them through Cairo as SVG, PNG or PDF. The layout
 * tests read the plot's public fields: titles, ticks, panel frames and each series' points in
 * output coordinates. The render tests check that SVG paths and PNG pixels fall where the layout
 * placed them. Report builds synthetic layers with EstimateLayerSeconds and AddToTotals so the
 * totals match the layers. The last test covers writing by extension, refusals and leftover
 * temporary files.
 */
#include "platform/Texts.h"
#include "stats/StatsPlot.h"
#include "support/TempDir.h"

#include <cairo/cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

// Fontconfig, which Cairo asks for the fonts of the chart's text, keeps a
// cache of matched patterns for the life of the process (the same 1 KB
// however many charts are drawn); the leak checker is told to leave it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The same suppression for compilers that report AddressSanitizer through __has_feature rather
// than __SANITIZE_ADDRESS__.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
#endif

namespace {

// Layers with lengths that rise and fall, a peak of jumps at layer 7.
ScanStatsReport Report(std::size_t layers, float thickness = 0.05f, bool contours = true)
{
    ScanStatsReport r;
    for (std::size_t i = 0; i < layers; ++i) {
        LayerScanStats l;
        l.layer = static_cast<std::uint32_t>(i + 1);
        l.z = static_cast<float>(i) * thickness;
        // Hatch swings between 12000 and 28000 mm and contour between 1200 and 1800 mm. Jump stays
        // within 560..640 mm except 2500 mm at index 6, which is layer 7.
        l.hatchMm = 20000.0 + 8000.0 * std::sin(static_cast<double>(i) / 9.0);
        l.contourMm = contours ? 1500.0 + 300.0 * std::cos(static_cast<double>(i) / 5.0) : 0.0;
        l.jumpMm = i == 6 ? 2500.0 : 600.0 + 40.0 * std::sin(static_cast<double>(i) * 1.3);
        l.jumps = 100;
        l.records = 101;
        l.vectors = 4000;
        // Seconds come from the report's own default parameters, so the subtitle's build time and
        // the time panel use the same figures.
        l.seconds = EstimateLayerSeconds(l, r.params);
        r.layers.push_back(l);
        // The totals are kept in step with every layer that is pushed.
        AddToTotals(r.total, l);
    }
    return r;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The whole file as bytes; an unopenable path gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string AsText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    // Searching again from at + 1 counts overlapping matches too.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The "d" attribute of the stroked paths drawn in a colour at a width, in document order.
std::vector<std::string> StrokedPaths(const std::string& svg, const std::string& width, const std::string& rgb)
{
    std::vector<std::string> out;
    // The pattern follows the attribute order of Cairo's SVG output, fill:none then stroke-width
    // then stroke colour, and captures the d attribute.
    const std::regex path("<path style=\"fill:none;stroke-width:" + width + ";[^\"]*stroke:rgb\\(" + rgb +
                          "\\);[^\"]*\" d=\"([^\"]*)\"");
    for (std::sregex_iterator it(svg.begin(), svg.end(), path), end; it != end; ++it)
        out.push_back((*it)[1]);
    return out;
}

std::vector<std::pair<double, double>> PathPoints(const std::string& d)
{
    std::vector<std::pair<double, double>> points;
    // Only move and line commands with two numbers are collected; anything else in d is skipped.
    const std::regex step("[ML] ([-0-9.e]+) ([-0-9.e]+)");
    for (std::sregex_iterator it(d.begin(), d.end(), step), end; it != end; ++it)
        points.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return points;
}

// The series colours as Cairo's SVG output writes them: each channel as a percentage of full
// intensity.
const char* const kTimeRgb = "12.156863%,46.666667%,70.588235%";
const char* const kLaserRgb = "83.921569%,15.294118%,15.686275%";
const char* const kContourRgb = "54.901961%,33.72549%,29.411765%";
const char* const kJumpRgb = "17.254902%,62.745098%,17.254902%";

} // namespace

TEST(StatsPlot, NiceTicksAndFormats)
{
    struct Case {
        double lo, hi;
        int target;
        double step;
        std::vector<double> ticks;
    };
    // Each case expects a step near (hi - lo) / target, rounded to a nice value: 14.95 / 8 ≈ 1.87
    // gives 2, 60 / 5 = 12 gives 10 and 0.37 / 5 ≈ 0.074 gives 0.1. The ticks are the step's
    // multiples inside [lo, hi]. An empty range yields a step but no ticks.
    const std::vector<Case> cases = {
        {0, 14.95, 8, 2, {0, 2, 4, 6, 8, 10, 12, 14}},
        {0, 60, 5, 10, {0, 10, 20, 30, 40, 50, 60}},
        {0, 0.37, 5, 0.1, {0, 0.1, 0.2, 0.3}},
        {0.05, 0.95, 8, 0.1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
        {-0.5, 0.5, 8, 0.1, {-0.5, -0.4, -0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3, 0.4, 0.5}},
        {3, 3, 5, 1, {}},
    };
    for (const Case& c : cases) {
        double step = 0;
        const std::vector<double> ticks = NiceTicks(c.lo, c.hi, c.target, step);
        EXPECT_DOUBLE_EQ(step, c.step) << c.lo << ".." << c.hi;
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.lo << ".." << c.hi;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12) << c.lo << ".." << c.hi;
    }

    // Extensions match in any case, and only in the last path component: "x.svg/plot" has none and
    // "a.jpg" is unsupported.
    const std::vector<std::pair<std::string, std::optional<PlotFormat>>> paths = {
        {"a.svg", PlotFormat::Svg}, {"B.PNG", PlotFormat::Png},  {"dir/c.Pdf", PlotFormat::Pdf},
        {"plot", std::nullopt},     {"x.svg/plot", std::nullopt}, {"a.jpg", std::nullopt},
    };
    for (const auto& [path, format] : paths)
        EXPECT_EQ(PlotFormatForPath(path), format) << path;
}

TEST(StatsPlot, LayoutMapsEveryLayerOntoItsPanel)
{
    const ScanStatsReport report = Report(30);
    PlotOptions options;
    options.subject = "plate.spf";
    const CStatsPlot plot(report, options);

    EXPECT_EQ(plot.m_title, "Build estimate: plate.spf");
    EXPECT_NE(plot.m_subtitle.find("30 layers"), std::string::npos);
    EXPECT_NE(plot.m_subtitle.find(FormatBuildTime(report.total.seconds)), std::string::npos);
    // 5000 mm/s is the default jump speed of the parameters behind Report.
    EXPECT_NE(plot.m_subtitle.find("jump 5000 mm/s"), std::string::npos);
    EXPECT_EQ(plot.m_xLabel, "Layer height z (mm)");
    EXPECT_TRUE(plot.m_note.empty());
    EXPECT_DOUBLE_EQ(plot.m_xMin, 0.0);
    // The x range runs from the first layer's z to the last one's, 29 × 0.05 = 1.45.
    EXPECT_NEAR(plot.m_xMax, 29 * 0.05, 1e-6);

    ASSERT_EQ(plot.m_panels.size(), 3u);
    const std::vector<std::vector<std::string>> legends = {
        {"Estimated time"}, {"Laser on (hatch + contour)", "of which contour"}, {"Jump (laser off)"}};
    const std::vector<std::string> headings = {"Estimated time per layer", "Laser-on length per layer",
                                               "Jump length per layer"};
    for (std::size_t k = 0; k < 3; ++k) {
        const CStatsPlot::Panel& panel = plot.m_panels[k];
        EXPECT_EQ(panel.heading, headings[k]);
        ASSERT_EQ(panel.series.size(), legends[k].size()) << k;
        for (std::size_t s = 0; s < legends[k].size(); ++s)
            EXPECT_EQ(panel.series[s].label, legends[k][s]) << k;
        if (k > 0) {
            // Panels are stacked top to bottom, each at least 20 units below the one above.
            EXPECT_GE(panel.frame.y, plot.m_panels[k - 1].frame.y + plot.m_panels[k - 1].frame.h + 20) << k;
        }
        // The axis starts at 0 and its last tick is the top of the frame, above every value.
        ASSERT_GE(panel.yTicks.size(), 3u);
        EXPECT_EQ(panel.yTicks.front().value, 0.0);
        EXPECT_DOUBLE_EQ(panel.yTicks.front().pos, panel.frame.y + panel.frame.h);
        EXPECT_DOUBLE_EQ(panel.yTicks.back().value, panel.yMax);
        EXPECT_DOUBLE_EQ(panel.yTicks.back().pos, panel.frame.y);
    }
    // The peak of 29500 mm is rounded up to the next tick, 30000, with a step of 5000.
    EXPECT_EQ(plot.m_panels[1].yMax, 30000.0);   // laser on peaks at 29 500 mm
    // A peak that falls exactly on a tick becomes the top of the axis.
    EXPECT_EQ(plot.m_panels[2].yMax, 2500.0);    // the jump peak at layer 7
    EXPECT_EQ(plot.m_panels[1].yTicks[1].label, "5000");

    // Every layer is a point of every series, at its z and its value.
    const CStatsPlot::Panel& jump = plot.m_panels[2];
    const auto& points = jump.series[0].points;
    ASSERT_EQ(points.size(), 30u);
    EXPECT_TRUE(jump.series[0].markers);
    for (std::size_t i = 0; i < 30; ++i) {
        const LayerScanStats& l = report.layers[i];
        // x maps [m_xMin, m_xMax] linearly onto the frame's width. y is flipped: 0 sits at the
        // frame's bottom and yMax at frame.y. The 2500 mm peak therefore lands on the top edge.
        EXPECT_NEAR(points[i].first, jump.frame.x + (l.z - plot.m_xMin) / (plot.m_xMax - plot.m_xMin) * jump.frame.w, 1e-9);
        EXPECT_NEAR(points[i].second, jump.frame.y + jump.frame.h * (1 - l.jumpMm / jump.yMax), 1e-9);
    }
    EXPECT_DOUBLE_EQ(points[6].second, jump.frame.y);   // the peak touches the top
    ASSERT_FALSE(plot.m_xTicks.empty());
    // x tick labels keep one decimal, stepping by 0.2 for a range of 1.45.
    EXPECT_EQ(plot.m_xTicks.front().label, "0.0");
    EXPECT_DOUBLE_EQ(plot.m_xTicks.front().pos, jump.frame.x);
    EXPECT_EQ(plot.m_xTicks[1].label, "0.2");

    // In Chinese, from the same table.
    options.chinese = true;
    const CStatsPlot zh(report, options);
    // The Chinese title comes from the same text key, with %1 replaced by the subject.
    EXPECT_EQ(zh.m_title, TrIn("StatsPlotTitleOf", true).replace(TrIn("StatsPlotTitleOf", true).find("%1"), 2, "plate.spf"));
    EXPECT_EQ(zh.m_panels[2].series[0].label, TrIn("StatsSeriesJump", true));
    EXPECT_NE(zh.m_panels[2].series[0].label, plot.m_panels[2].series[0].label);
}

TEST(StatsPlot, ManyLayersKeepTheirPeaksAndNoLayersShowANote)
{
    ScanStatsReport many = Report(20000, 0.02f, false);
    // A single spike that thinning must not drop.
    many.layers[12345].jumpMm = 9000.0;   // a single layer's spike
    const CStatsPlot plot(many, PlotOptions());
    ASSERT_EQ(plot.m_panels.size(), 3u);
    EXPECT_EQ(plot.m_panels[1].series.size(), 1u);   // no contour series without contours
    const CStatsPlot::Panel& jump = plot.m_panels[2];
    const auto& points = jump.series[0].points;
    // With 20000 layers the points are thinned to at most about four per horizontal unit of frame,
    // and markers are turned off.
    EXPECT_LT(points.size(), 4 * static_cast<std::size_t>(jump.frame.w) + 4);
    EXPECT_FALSE(jump.series[0].markers);
    double highest = 1e9;
    for (const auto& p : points)
        highest = std::min(highest, p.second);
    // The smallest y is the highest point on the page, so the spike survives thinning.
    EXPECT_DOUBLE_EQ(highest, jump.frame.y + jump.frame.h * (1 - 9000.0 / jump.yMax));
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LE(points[i - 1].first, points[i].first);

    // An empty report still gets three panels and a note. Render must succeed with empty series.
    const CStatsPlot none{ScanStatsReport(), PlotOptions()};
    EXPECT_EQ(none.m_note, "The file has no layers");
    ASSERT_EQ(none.m_panels.size(), 3u);
    for (const auto& panel : none.m_panels)
        for (const auto& s : panel.series)
            EXPECT_TRUE(s.points.empty());
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(none.Render(PlotFormat::Svg, bytes));

    // One layer: an axis around its height.
    const CStatsPlot one(Report(1), PlotOptions());
    // A single layer at z 0 gets an axis of width 1 centred on it.
    EXPECT_DOUBLE_EQ(one.m_xMin, -0.5);
    EXPECT_DOUBLE_EQ(one.m_xMax, 0.5);
    EXPECT_EQ(one.m_panels[0].series[0].points.size(), 1u);
}

TEST(StatsPlot, SvgHoldsAxesSeriesLegendAndTitle)
{
    const ScanStatsReport report = Report(30);
    PlotOptions options;
    const CStatsPlot plot(report, options);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(plot.Render(PlotFormat::Svg, bytes));
    const std::string svg = AsText(bytes);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The page is 960 by 800 points.
    EXPECT_NE(svg.find("width=\"960pt\" height=\"800pt\""), std::string::npos);

    // One line per series, through the layout's points, and one legend swatch each.
    const std::vector<std::pair<const char*, const CStatsPlot::Series*>> series = {
        {kTimeRgb, &plot.m_panels[0].series[0]},
        {kLaserRgb, &plot.m_panels[1].series[0]},
        {kContourRgb, &plot.m_panels[1].series[1]},
        {kJumpRgb, &plot.m_panels[2].series[0]}};
    for (const auto& [rgb, s] : series) {
        // Each series is drawn as one line of width 1.6 through the layout's points, and once at
        // width 2.4 as its legend swatch.
        const std::vector<std::string> lines = StrokedPaths(svg, "1.6", rgb);
        ASSERT_EQ(lines.size(), 1u) << rgb;
        const auto points = PathPoints(lines[0]);
        ASSERT_EQ(points.size(), s->points.size()) << rgb;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].first, s->points[i].first, 1.0 / 256) << rgb;   // Cairo keeps 1/256 of a unit
            EXPECT_NEAR(points[i].second, s->points[i].second, 1.0 / 256) << rgb;
        }
        EXPECT_EQ(StrokedPaths(svg, "2.4", rgb).size(), 1u) << rgb;
    }

    // Axes: a frame and the ticks of each panel in black, the grid in grey.
    std::size_t ticks = 0;
    for (const auto& panel : plot.m_panels)
        ticks += panel.yTicks.size() + plot.m_xTicks.size();
    // Black width-1 strokes are the three panel frames plus one per y tick and per x tick in each
    // panel. The grey width-0.6 grid has one line per tick.
    EXPECT_EQ(StrokedPaths(svg, "1", "0%,0%,0%").size(), 3 + ticks);
    EXPECT_EQ(StrokedPaths(svg, "0.6", "86.666667%,86.666667%,86.666667%").size(), ticks);

    // Text is drawn as glyphs: naming the subject in the title adds its glyphs.
    options.subject = "plate.spf";
    std::vector<unsigned char> titled;
    ASSERT_TRUE(CStatsPlot(report, options).Render(PlotFormat::Svg, titled));
    // Cairo emits each glyph as a <use> element, so a longer title must add at least ten.
    EXPECT_GE(Count(AsText(titled), "<use "), Count(svg, "<use ") + 10);
    EXPECT_GT(Count(svg, "<use "), 200);
}

TEST(StatsPlot, PngPixelsShowTheSeriesInsideTheirFrames)
{
    PlotOptions options;
    // At scale 1 the PNG has one pixel per point, 960 by 800.
    options.pngScale = 1.0;
    const CStatsPlot plot(Report(30), options);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(plot.Render(PlotFormat::Png, bytes));
    struct Reader {
        const std::vector<unsigned char>* bytes;
        std::size_t at = 0;
    } reader{&bytes};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            // Refusing a read past the buffer makes a truncated PNG fail the status check below
            // instead of reading beyond the vector.
            if (r->at + length > r->bytes->size())
                return CAIRO_STATUS_READ_ERROR;
            std::copy_n(r->bytes->data() + r->at, length, data);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 800);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    auto pixel = [&](int x, int y) {
        const auto* p = reinterpret_cast<const std::uint32_t*>(data + y * stride) + x;
        // Each pixel is read as a native 32-bit word; masking off the top byte leaves the RGB
        // channels compared below.
        return *p & 0xFFFFFF;
    };
    auto near = [](std::uint32_t a, std::uint32_t b) {
        // Each channel may differ by up to 12, to accept antialiased edges.
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 12)
                return false;
        return true;
    };
    auto countIn = [&](const CStatsPlot::Rect& r, std::uint32_t rgb) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                n += near(pixel(x, y), rgb);
        return n;
    };
    // The corners stay white background.
    EXPECT_EQ(pixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(pixel(w - 3, h - 3), 0xFFFFFFu);
    const std::uint32_t colours[3] = {0x1F77B4, 0xD62728, 0x2CA02C};
    for (int k = 0; k < 3; ++k)
        for (int other = 0; other < 3; ++other) {
            const int n = countIn(plot.m_panels[k].frame, colours[other]);
            // A panel's own series colour must fill over 300 pixels of its frame, and the other
            // panels' colours none.
            if (other == k)
                EXPECT_GT(n, 300) << k;   // the series line runs across its frame
            else
                EXPECT_EQ(n, 0) << k << " " << other;
        }
    // The title: dark pixels in the band above the panels.
    int dark = 0;
    for (int y = 10; y < 45; ++y)
        for (int x = 0; x < w; ++x)
            dark += (pixel(x, y) & 0xFF) < 80;
    EXPECT_GT(dark, 500);
    cairo_surface_destroy(image);

    std::vector<unsigned char> pdf;
    ASSERT_TRUE(plot.Render(PlotFormat::Pdf, pdf));
    // A PDF must start with the %PDF- header and contain an %%EOF marker.
    EXPECT_EQ(AsText(pdf).substr(0, 5), "%PDF-");
    EXPECT_NE(AsText(pdf).find("%%EOF"), std::string::npos);
}

TEST(StatsPlot, WritesAtomicallyByExtension)
{
    CTempDir dir;
    const CStatsPlot plot(Report(12), PlotOptions());
    for (const char* name : {"chart.svg", "chart.PNG", "chart.pdf"})
        EXPECT_EQ(plot.Write(dir.File(name)), PlotStatus::Ok) << name;
    EXPECT_EQ(Slurp(dir.File("chart.svg")).substr(0, 5), "<?xml");
    // A PNG file starts with one byte followed by "PNG".
    EXPECT_EQ(Slurp(dir.File("chart.PNG")).substr(1, 3), "PNG");
    EXPECT_EQ(Slurp(dir.File("chart.pdf")).substr(0, 5), "%PDF-");

    // Refusals leave what is there as it was, and no temporary file behind.
    {
        std::ofstream keep(dir.File("chart.jpg"));
        keep << "keep me";
    }
    // An unknown extension is refused before anything is written, so the existing file keeps its
    // text.
    EXPECT_EQ(plot.Write(dir.File("chart.jpg")), PlotStatus::UnknownFormat);
    EXPECT_EQ(Slurp(dir.File("chart.jpg")), "keep me");
    std::filesystem::create_directory(dir.File("taken.svg"));
    // A directory at the target path makes the write fail and stays in place.
    EXPECT_EQ(plot.Write(dir.File("taken.svg")), PlotStatus::WriteFailed);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.svg")));
    EXPECT_EQ(plot.Write(dir.File("missing/chart.svg")), PlotStatus::WriteFailed);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        ++files;
    }
    // Five entries: the three charts, chart.jpg and the taken.svg directory, and no temporary
    // files.
    EXPECT_EQ(files, 5u);
    EXPECT_STRNE(PlotStatusTextKey(PlotStatus::WriteFailed), "");
}
