#pragma once
#include "stats/ScanStats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class PlotFormat { Svg, Png, Pdf };
// The format named by the file's extension (.svg, .png, .pdf, any case).
std::optional<PlotFormat> PlotFormatForPath(const std::string& path);

enum class PlotStatus {
    Ok,
    UnknownFormat,   // the path does not end in .svg, .png or .pdf
    DrawFailed,      // the drawing library refused the picture
    WriteFailed,     // the file could not be written; an existing file is left as it was
};
// The key of the text that explains a status; empty for Ok.
const char* PlotStatusTextKey(PlotStatus status);

struct PlotOptions {
    double width = 960.0;     // picture size: points in SVG and PDF, pixels in PNG before pngScale
    double height = 800.0;
    double pngScale = 1.5;    // PNG pixels per point
    bool chinese = false;     // the language of the texts
    std::string subject;      // named in the title when not empty (the file name)
};

// The chart of a build estimate, against the layer height z, in three panels
// over one another: the estimated time per layer, the laser-on length per
// layer (hatch and contour, and the contour part alone when there is one),
// the jump length per layer, each on its own scale; a title with the build
// time and the parameters, axes with tick labels, axis labels, a heading and
// a legend per panel. The layout is worked out on construction (in picture coordinates,
// y down) and drawn with Cairo.
class CStatsPlot {
public:
    struct Rect {
        double x = 0, y = 0, w = 0, h = 0;
    };
    struct Tick {
        double pos = 0;        // picture coordinate along the axis
        double value = 0;
        std::string label;
    };
    struct Series {
        std::string label;
        std::uint32_t rgb = 0;                          // 0xRRGGBB
        std::vector<std::pair<double, double>> points;  // picture coordinates, layer order
        bool markers = false;                           // few layers: each one marked
    };
    struct Panel {
        Rect frame;
        std::string heading;
        std::string yLabel;
        double yMax = 1;
        std::vector<Tick> yTicks;
        std::vector<Series> series;
    };

    CStatsPlot(const ScanStatsReport& report, const PlotOptions& options);

    // The picture as the bytes of a file of the format.
    [[nodiscard]] bool Render(PlotFormat format, std::vector<unsigned char>& bytes) const;
    // Renders in the format the path names and writes the file atomically.
    [[nodiscard]] PlotStatus Write(const std::string& path) const;

    PlotOptions m_options;
    std::string m_title;
    std::string m_subtitle;
    std::string m_xLabel;
    std::string m_note;             // shown across the panels when there is nothing to plot
    double m_xMin = 0, m_xMax = 1;  // z range, mm
    std::vector<Tick> m_xTicks;     // shared by the panels, labelled under the lowest
    std::vector<Panel> m_panels;    // time, laser on, jump

private:
    void Layout(const ScanStatsReport& report);
};

// Tick values for an axis from lo to hi: multiples of 1, 2 or 5 times a power
// of ten, about target of them; step receives their spacing.
std::vector<double> NiceTicks(double lo, double hi, int target, double& step);
