#pragma once
#include "scan/ScanRecordSink.h"

#include <cstdint>
#include <vector>

class CScanPlane;
class CSlice;

// The records an export writes for a layer, produced from what it holds in
// memory instead of from the file: the same records, in the same order, with
// the same points before the coordinate coding of the file. Each function
// mirrors one writer of the export.

// The hatch paths of a scan plane, as WritePaths writes them in the tagged
// layout: with connect 1 a record per chain of connected vectors (each vector
// adds its start and end point), otherwise a record per vector.
void EmitPlanePaths(const CScanPlane& plane, int connect, float hatchSpace, IScanRecordSink& sink);
// The contours of a layer, as WriteContours writes them in the tagged layout:
// every edge its own contour record of two points, the closing edge of each
// contour last.
void EmitContours(const CSlice& layer, IScanRecordSink& sink);
// The hatches a CLI layer carries, as WriteHatches writes them: a hatch record
// of two points per vector.
void EmitFileHatches(const CSlice& layer, IScanRecordSink& sink);

// What one layer block of an export holds, in the order it is written.
struct PlannedLayer {
    std::uint32_t layer = 1;                    // counted from 1
    float z = 0.0f;                             // layer height, mm
    std::vector<const CSlice*> contoursFirst;   // contour-file layers scanned first
    const CScanPlane* plane = nullptr;          // the planned hatch paths (the layer's first scan plane)
    const CSlice* fileLayer = nullptr;          // CLI-hatch mode: the layer's own contours, then its hatches
    std::vector<const CSlice*> contoursLast;    // contour-file layers scanned last
    int connect = 1;                            // 1: connected hatches
    float hatchSpace = 0.1f;                    // mm, the step of the connection test
};

// BeginLayer, the layer's records in the order above, EndLayer.
void EmitPlannedLayer(const PlannedLayer& planned, IScanRecordSink& sink);
