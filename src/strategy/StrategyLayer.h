#pragma once
#include "geometry/2DBox.h"
#include "layer/SliceLoop.h"
#include "scan/ScanPlane.h"
#include "strategy/Region.h"
#include "strategy/ScanFrame.h"
#include "strategy/ScanStrategy.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CByteStream;

// What the strategy hatcher made of one layer: the hatch paths in the order
// the laser scans them (one plane path per stripe, island or outer contour's
// region, each scanned on its own), the generated contour scans, and the box
// of everything, for the machine-field check. All coordinates are world mm.
class CStrategyLayer {
public:
    enum class CellKind : std::uint8_t { Region, Stripe, Island };

    // One part of the layer scanned on its own.
    struct Cell {
        std::size_t m_plane = 0;   // its plane path: m_planes[m_plane].m_paths[m_path]
        std::size_t m_path = 0;
        std::size_t m_slice = 0;   // index of the slice in the list hatched
        CellKind m_kind = CellKind::Region;
        // Region: index of the outer contour among the slice's outer
        // contours, or with a hatch inset or contour scans inside the
        // boundary, of the polygon of the shrunk material; stripe: its index
        // across the layer (m_i); island: its column m_i and row m_j in the
        // grid.
        std::int64_t m_i = 0;
        std::int64_t m_j = 0;
        double m_angle = 0.0;      // degrees of its scan lines, [0, 180)
        // Stripe or island bounds with the overlap, in the frame of the
        // slice (m_frames[m_slice]); unbounded sides are infinite.
        double m_x0 = 0.0, m_x1 = 0.0, m_y0 = 0.0, m_y1 = 0.0;
        // With connected hatches: m_joined[k] != 0 chains vector k of the
        // path to the one before it (decided where the lines lie along x).
        std::vector<std::uint8_t> m_joined;
    };

    // One generated contour scan: a closed polyline.
    struct Contour {
        std::unique_ptr<CSliceLoop> m_loop;   // its points; type 1, so it draws in the contour colour
        std::size_t m_slice = 0;
        int m_pass = 0;                       // 0 = outermost
        double m_distance = 0.0;              // mm inside the material boundary
    };

    // One polygon with holes of a slice's hatch region, relative to the
    // slice's frame origin: an outer contour's material, or a polygon of the
    // material shrunk by the offsets.
    struct HatchRegion {
        std::size_t m_slice = 0;
        std::int64_t m_index = 0;   // as Cell::m_i of its region cell
        CRegion m_region;
    };

    void Clear();

    // Writes the layer's records into the layer body: the contour scans as
    // contour records (the way contour-file contours are written) and the
    // hatch paths as hatch records, the contours before or after the
    // hatches. tagged 1 is the tagged layout (contours then as records 302).
    // Returns the vectors written, as the export counts them (contour
    // segments, hatch vectors and connection vectors).
    int Write(CByteStream& body, float hatchSpace, int tagged) const;
    // Draws the hatch paths and the contour scans as the view draws a layer.
    void Draw(IDrawSurface& surface, int w, int h, Colour paths, Colour contours, int jump, float zoom, float ox,
              float oy) const;

    // One plane per slice with hatches, its plane paths in laser order: each
    // path's m_scanPath (and its pool m_vectors when the hatcher keeps detail).
    std::vector<CScanPlane> m_planes;
    std::vector<Cell> m_cells;            // one per plane path, in the same order
    std::vector<Contour> m_contours;      // generated contour scans, in scan order
    std::vector<CScanFrame> m_frames;     // per slice hatched: the frame of the layer's angle
    std::vector<HatchRegion> m_regions;   // when the hatcher keeps detail
    C2DBox m_box;                         // every point written; empty when nothing is
    ContourOrder m_contourOrder = ContourOrder::After;
    int m_connect = 0;                    // 1: hatch paths are written in chains (m_joined)
};
