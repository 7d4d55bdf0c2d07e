#pragma once
#include "scan/PlanePath.h"
#include "scan/ScanContext.h"
#include "strategy/ScanStrategy.h"

#include <string>
#include <string_view>

class CSpfDataDoc;

// Where the contours of the contour (border) files go in each layer.
enum : int { CONTOUR_NONE = 0, CONTOUR_FIRST = 1, CONTOUR_LAST = 2 };

// The options of an export, as both front ends fill them: the defaults the
// options dialog starts from, the accepted ranges, and the refusal of a value
// outside them. The desktop dialog and vemo-cli export only fill this and
// hand it to CExportJob.
struct CExportOptions {
    // The range of the hatch space in mm.
    static constexpr double kMinHatchSpace = 0.1;
    static constexpr double kMaxHatchSpace = 99999.0;
    // CLI-hatch mode writes the file's own hatches in this unit (mm).
    static constexpr float kCliHatchUnit = 0.05f;

    float hatchSpace = 0.2f;                  // mm between scan lines
    int orientation = ORIENT_ALTERNATE;       // ORIENT_X, ORIENT_Y, ORIENT_ALTERNATE
    int pathStrategy = PATH_DEPTH_EXTENT;     // PATH_NEAREST .. PATH_DEPTH_EXTENT
    int connectHatches = 0;                   // 1: neighbouring vectors joined into runs
    int contourOption = CONTOUR_LAST;         // contour-file contours: none, first, last
    bool cliHatches = false;                  // write the CLI file's own contours and hatches
    bool hasContourFiles = false;             // contour files are loaded (the dialog enables first/last)
    // Hatch angle and rotation, stripes, islands, generated contour scans;
    // all unset keeps the classic hatching.
    CScanStrategy strategy;

    // The refusal of the first option outside its range, in the chosen
    // language; empty when every option is acceptable.
    [[nodiscard]] std::string Problem() const;
    // Copies the options into the machine file's data for the next export:
    // hatch space (the CLI-hatch unit in that mode), orientation, strategy,
    // connected flag, contour option, the tagged layout and the line order.
    void ApplyTo(CSpfDataDoc& data) const;
};

// The names vemo-cli takes for the coded options ("x", "nearest", "last",
// or the code itself for strategies); false for an unknown name.
[[nodiscard]] bool ParseOrientation(std::string_view name, int& orientation);
[[nodiscard]] bool ParsePathStrategy(std::string_view name, int& strategy);
[[nodiscard]] bool ParseContourOption(std::string_view name, int& option);
// "before" or "after": where the generated contour scans go.
[[nodiscard]] bool ParseContourOrder(std::string_view name, ContourOrder& order);
