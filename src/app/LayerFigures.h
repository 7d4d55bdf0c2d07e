#pragma once
#include "geometry/3DBox.h"
#include "layer/FileKind.h"
#include "layer/Slice.h"
#include "scan/ScanPlane.h"

#include <cstdint>
#include <string>
#include <vector>

// What the layer information shows: the file as a whole, the shown layer and
// the warnings its reading gave.
struct CLayerFigures {
    FileKind kind = FileKind::None;
    std::string path;
    std::int64_t layers = 0;
    C3DBox box;
    float thickness = 0.0f;      // mm

    std::uint32_t layer = 0;     // the shown layer, 0 for none
    bool layerRead = false;      // its data is at hand
    float height = 0.0f;         // mm
    int outer = 0, holes = 0;    // SSL and CLI layers
    std::int64_t vectors = 0;    // SPF layers: scan vectors,
    double laserOn = 0.0;        // their length (mm),
    double jump = 0.0;           // and the jumps between them (mm), in the order scanned

    std::vector<std::string> warnings;   // the lines shown (the first ones, then how many more)
    std::size_t warningCount = 0;        // every warning met
};

// The outer contours and holes of a layer (undecided contours are neither).
void CountContours(const CSlice& layer, int& outer, int& holes);
// The scan vectors of the planes, their length and the length of the jumps
// from each vector's end to the next one's start within a scan path, as the
// jump tracks are drawn.
void MeasurePlanes(const std::vector<CScanPlane>& planes, std::int64_t& vectors, double& laserOn, double& jump);
