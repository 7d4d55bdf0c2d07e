#pragma once
#include "geometry/2DBox.h"
#include "layer/FileKind.h"
#include "layer/Slice.h"
#include "scan/ScanPlane.h"

#include <cstdint>
#include <memory>
#include <vector>

// The layer the layer navigator shows in place of the layers in memory of
// its file kind: one layer read by number for the main file and each contour
// file of the kind (SSL, CLI), or the scan planes of one SPF layer. The
// holders' own layers in memory stay as the previews left them, so every rule
// that looks at them sees what it saw; the view draws this layer instead.
class CShownLayer {
public:
    void Clear();
    // Nothing is shown in place of the layers in memory.
    bool Active() const { return m_kind != FileKind::None; }
    FileKind Kind() const { return m_kind; }
    std::uint32_t Number() const { return m_number; }

    // Starts a layer of kind and number; the slices or planes are added after.
    void Begin(FileKind kind, std::uint32_t number);

    // The main file's layer as read (its height is set even when it has no
    // contour) and whether it is drawn: only a layer the reader keeps is, as a
    // preview step would keep it.
    std::unique_ptr<CSlice> m_main;
    bool m_mainDrawn = false;
    // One per contour file of the kind, in load order; null where nothing was kept.
    std::vector<std::unique_ptr<CSlice>> m_contours;
    // The SPF layer.
    std::vector<CScanPlane> m_planes;

private:
    FileKind m_kind = FileKind::None;
    std::uint32_t m_number = 0;
};

// Grows box by every contour point of layer, every scan vector end of planes.
void ExtendBox(C2DBox& box, bool& any, const CSlice& layer);
void ExtendBox(C2DBox& box, bool& any, const std::vector<CScanPlane>& planes);
