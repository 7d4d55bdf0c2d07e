#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The speeds and times of a build estimate.
struct ScanStatsParams {
    double scanSpeed = 1000.0;                 // mm/s, hatch records
    std::optional<double> contourSpeed;        // mm/s, contour records; unset: the scan speed
    double jumpSpeed = 5000.0;                 // mm/s, laser off between records
    double jumpDelayUs = 0.0;                  // microseconds after every jump
    double recoatSeconds = 10.0;               // per layer

    double ContourSpeed() const { return contourSpeed ? *contourSpeed : scanSpeed; }
};

// Which parameter is out of range, if any.
enum class ScanStatsParamError {
    None,
    ScanSpeed,      // not a finite number above 0
    ContourSpeed,   // set, and not a finite number above 0
    JumpSpeed,      // not a finite number above 0
    JumpDelay,      // not a finite number of at least 0
    Recoat,         // not a finite number of at least 0
};
[[nodiscard]] ScanStatsParamError ValidateParams(const ScanStatsParams& params);
// The key of the text that names the problem ("StatsBadScanSpeed"); empty for None.
const char* ParamErrorTextKey(ScanStatsParamError error);

// The scan paths of one layer in the order the laser follows them.
//
// A record is a polyline the laser scans from its first point to its last:
// its laser-on length is the sum of its segments, the steps inside a
// connected record included, and each segment is a vector. From the last
// point of one record to the first point of the next the laser is off: one
// jump, however short (the scanner still stops marking, moves and waits).
// Records without points are not counted.
struct LayerScanStats {
    std::uint32_t layer = 0;       // counted from 1
    float z = 0.0f;                // layer height, mm
    std::uint64_t records = 0;
    std::uint64_t vectors = 0;
    double hatchMm = 0.0;          // laser on, hatch records
    double contourMm = 0.0;        // laser on, contour records
    double jumpMm = 0.0;           // laser off, between records
    std::uint64_t jumps = 0;
    double seconds = 0.0;          // the estimate, recoating included
    bool damaged = false;          // the layer could not be read whole (what was read is counted)

    double LaserOnMm() const { return hatchMm + contourMm; }
};

struct ScanStatsTotals {
    std::uint32_t layers = 0;
    std::uint64_t records = 0;
    std::uint64_t vectors = 0;
    double hatchMm = 0.0;
    double contourMm = 0.0;
    double jumpMm = 0.0;
    std::uint64_t jumps = 0;
    double seconds = 0.0;

    double LaserOnMm() const { return hatchMm + contourMm; }
};

// Every layer's row and the totals, with the parameters of the estimate.
struct ScanStatsReport {
    ScanStatsParams params;
    std::vector<LayerScanStats> layers;
    ScanStatsTotals total;
};

// hatch / scan speed + contour / contour speed + jump / jump speed
// + jumps * jump delay + recoating.
double EstimateLayerSeconds(const LayerScanStats& layer, const ScanStatsParams& params);
// Adds a layer's row to the totals.
void AddToTotals(ScanStatsTotals& total, const LayerScanStats& layer);
// The estimate of every layer and the totals again, under new parameters;
// the measured lengths and counts stay.
void ApplyParams(ScanStatsReport& report, const ScanStatsParams& params);
// Whole seconds (rounded) as h:mm:ss, the hours not wrapped at a day
// ("27:03:09"); "--:--:--" for a time that is not a finite number of at least 0.
std::string FormatBuildTime(double seconds);
