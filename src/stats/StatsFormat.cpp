/*
 * Turns a statistics report into JSON and CSV text with number formatting that does not depend on
 * the locale. std::to_chars and std::from_chars give the shortest decimal of a float, a fixed
 * count of decimals, or a value rounded to six decimals. StatsJson writes the parameters, one
 * object per layer and the totals. StatsCsv writes the same layer columns without parameters or
 * totals.
 */
#include "stats/StatsFormat.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace {
using Json = nlohmann::ordered_json;

// The decimal a float reads as ("0.05"), as a double, rather than the float's
// exact binary value (0.05000000074505806).
double ShortFloat(float v)
{
    // Infinities and NaN pass through unchanged, since they have no decimal text to read back.
    if (!std::isfinite(v))
        return static_cast<double>(v);
    char text[32];
    // Without a format, to_chars gives the shortest text that reads back as the same float.
    // Parsing that text as a double gives the nearest double to the text, not the widened float.
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    double d = 0.0;
    std::from_chars(text, end, d);
    return d;
}

// Rounds to six decimals, so 12.3456789 becomes 12.345679. Non-finite values are returned as they
// are.
double Micro(double v) { return std::isfinite(v) ? std::round(v * 1.0e6) / 1.0e6 : v; }

std::string Fixed(double v, int decimals)
{
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    // Fixed(1.23456, 3) gives 1.235. A conversion that does not fit the buffer gives the text nan.
    return r.ec == std::errc() ? std::string(text, r.ptr) : std::string("nan");
}

std::string Short(float v)
{
    char text[32];
    // This is the shortest text of the float itself, so a z of 0.1f is written as 0.1.
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}
} // namespace

std::string StatsJson(const ScanStatsReport& report, int indent)
{
    const ScanStatsParams& p = report.params;
    // ordered_json keeps keys in insertion order, so the output follows the field order written
    // here.
    Json json;
    json["parameters"] = {{"scan_speed_mm_s", p.scanSpeed},
                          {"contour_speed_mm_s", p.ContourSpeed()},
                          {"jump_speed_mm_s", p.jumpSpeed},
                          {"jump_delay_us", p.jumpDelayUs},
                          {"recoat_s", p.recoatSeconds}};
    Json layers = Json::array();
    for (const LayerScanStats& l : report.layers)
        layers.push_back({{"layer", l.layer},
                          {"z", ShortFloat(l.z)},
                          {"records", l.records},
                          {"vectors", l.vectors},
                          {"hatch_mm", Micro(l.hatchMm)},
                          {"contour_mm", Micro(l.contourMm)},
                          {"jump_mm", Micro(l.jumpMm)},
                          {"jumps", l.jumps},
                          {"seconds", Micro(l.seconds)}});
    json["layers"] = std::move(layers);
    const ScanStatsTotals& t = report.total;
    json["total"] = {{"records", t.records},
                     {"vectors", t.vectors},
                     {"hatch_mm", Micro(t.hatchMm)},
                     {"contour_mm", Micro(t.contourMm)},
                     {"jump_mm", Micro(t.jumpMm)},
                     {"jumps", t.jumps},
                     {"seconds", Micro(t.seconds)},
                     {"build_time", FormatBuildTime(t.seconds)}};
    return json.dump(indent);
}

std::string StatsCsv(const ScanStatsReport& report)
{
    // The columns match the JSON layer keys. Parameters and totals are left out.
    std::string out = "layer,z,records,vectors,hatch_mm,contour_mm,jump_mm,jumps,seconds\n";
    for (const LayerScanStats& l : report.layers) {
        out += std::to_string(l.layer) + ',' + Short(l.z) + ',' + std::to_string(l.records) + ',' +
               std::to_string(l.vectors) + ',' + Fixed(l.hatchMm, 3) + ',' + Fixed(l.contourMm, 3) + ',' +
               Fixed(l.jumpMm, 3) + ',' + std::to_string(l.jumps) + ',' + Fixed(l.seconds, 3) + '\n';
    }
    return out;
}
