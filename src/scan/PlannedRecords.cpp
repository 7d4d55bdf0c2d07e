/*
 * Turns one layer held in memory into scan records on a sink, framed by BeginLayer and EndLayer.
 * Contour layers come first, then the plane's hatch paths, then the file layer's contours and
 * hatches, then the last contour layers. Contour edges and hatch vectors each become two-point
 * records; connected hatch vectors can share one record.
 */
#include "scan/PlannedRecords.h"

#include "layer/Slice.h"
#include "scan/ScanPlane.h"

void EmitPlanePaths(const CScanPlane& plane, int connect, float hatchSpace, IScanRecordSink& sink)
{
    for (const CPlanePath& path : plane.m_paths) {
        // Reset for each path, so a record never joins vectors of two paths; end keeps the last
        // vector's end point for the connection test.
        bool open = false;
        C2DPoint end;
        for (const C2DLine& v : path.m_scanPath) {
            // Separate vectors each make a record; connected ones extend the
            // open record as long as the step onto them is one hatch space.
            if (open && (connect != 1 || !IsConnectedStep(end, v.m_ptStart, plane.m_orientation, hatchSpace))) {
                // When connect is not 1, each vector after the first closes the open record here,
                // so every record holds exactly two points.
                sink.EndRecord();
                open = false;
            }
            if (!open) {
                sink.BeginRecord(ScanRecordKind::Hatch);
                open = true;
            }
            const C2DPoint points[2] = {v.m_ptStart, v.m_ptEnd};
            sink.AddPoints(points, 2);
            end = v.m_ptEnd;
        }
        if (open)
            sink.EndRecord();
    }
}

void EmitContours(const CSlice& layer, IScanRecordSink& sink)
{
    for (const auto& loop : layer.m_loops) {
        const std::vector<C2DPoint>& p = loop->m_points;
        // Skipped because p.back() on an empty contour is undefined.
        if (p.empty())
            continue;
        for (std::size_t i = 1; i < p.size(); ++i) {
            const C2DPoint edge[2] = {p[i - 1], p[i]};
            sink.Record(ScanRecordKind::Contour, edge, 2);
        }
        // A one-point contour yields only this edge, from the point to itself.
        const C2DPoint closing[2] = {p.back(), p.front()};
        sink.Record(ScanRecordKind::Contour, closing, 2);
    }
}

void EmitFileHatches(const CSlice& layer, IScanRecordSink& sink)
{
    for (const CHatch& hatch : layer.m_hatches)
        for (const C2DLine& v : hatch.m_vectors) {
            const C2DPoint points[2] = {v.m_ptStart, v.m_ptEnd};
            sink.Record(ScanRecordKind::Hatch, points, 2);
        }
}

void EmitPlannedLayer(const PlannedLayer& planned, IScanRecordSink& sink)
{
    sink.BeginLayer(planned.layer, planned.z);
    for (const CSlice* layer : planned.contoursFirst)
        if (layer)
            EmitContours(*layer, sink);
    // A null plane, file layer or contour-list entry is simply skipped.
    if (planned.plane)
        EmitPlanePaths(*planned.plane, planned.connect, planned.hatchSpace, sink);
    if (planned.fileLayer) {
        EmitContours(*planned.fileLayer, sink);
        EmitFileHatches(*planned.fileLayer, sink);
    }
    for (const CSlice* layer : planned.contoursLast)
        if (layer)
            EmitContours(*layer, sink);
    sink.EndLayer();
}
