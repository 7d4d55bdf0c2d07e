#pragma once
#include "app/ExportPart.h"
#include "job/ExportOptions.h"
#include "platform/DrawSurface.h"
#include "scan/ScanPlane.h"
#include "strategy/StrategyLayer.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPartLayerReader;
class QLabel;
class QSpinBox;

// The preview beside the export options: one chosen layer of the open part,
// its contours and the hatching the export would write for it with the
// options of the moment (the strategy hatcher when a strategy is set, the
// classic sweep and planner otherwise), drawn through the core's drawing
// operations. The layer is read when it is chosen, hatched again when the
// options change, and drawn fitted to the part's extent; the wheel zooms
// about the pointer, dragging moves the picture, a double click fits it again.
//
// The classic sweep carries the order of its lines from one layer to the
// next; a layer previewed on its own starts that order afresh, so the
// preview shows the vectors the export writes, their order as for a first
// layer.
class CStrategyPreview : public QWidget {
    Q_OBJECT
public:
    explicit CStrategyPreview(const CExportPart& part, QWidget* parent = nullptr);
    ~CStrategyPreview() override;

    // The options to hatch with. A refusal (the text of the first bad field)
    // keeps the layer's contours on show without hatches, the refusal below.
    void SetOptions(const CExportOptions& options, const std::string& refusal);
    // Reads layer k (from 1) and hatches it.
    void SetLayer(std::uint32_t k);
    std::uint32_t Layer() const { return m_layer; }

    // Draws the layer's contours, hatch paths and generated contour scans,
    // fitted into w x h pixels.
    void Draw(IDrawSurface& surface, int w, int h) const;
    // The line under the picture: what is shown, or why nothing is.
    std::string Note() const { return m_note; }
    // Hatch vectors and generated contour scans of the hatching shown.
    std::size_t HatchVectors() const;
    std::size_t ContourScans() const { return m_strategy.m_contours.size(); }

    // Zooms by factor about a pixel of the picture (w x h), which keeps the
    // point of the part under it; ResetView fits the part again.
    void ZoomAt(int x, int y, int w, int h, double factor);
    void ResetView();
    double ViewScale() const { return m_scale; }

    static constexpr Colour kContourColour = MakeRgb(0, 0, 0);
    static constexpr Colour kHatchColour = MakeRgb(40, 90, 220);
    static constexpr Colour kScanColour = MakeRgb(220, 0, 120);

    QSpinBox* m_layerBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The view's mapping for a picture of w x h: zoom and the two offsets.
    struct CMapping {
        float zoom = 1.0f, ox = 0.0f, oy = 0.0f;
    };
    bool Mapping(int w, int h, CMapping& m) const;
    // The part's point under pixel (x, y) of a picture of w x h.
    C2DPoint ModelAt(const CMapping& m, int x, int y, int w, int h) const;
    C2DBox ViewBox() const;
    void Rehatch();
    // The picture's area below the layer chooser.
    QRect Canvas() const;

    CExportPart m_part;
    std::unique_ptr<CPartLayerReader> m_reader;
    CExportOptions m_options;
    std::string m_refusal;
    std::uint32_t m_layer = 0;
    bool m_layerRead = false;
    bool m_strategyShown = false;   // m_strategy holds the hatching, else m_classic
    CStrategyLayer m_strategy;
    std::vector<CScanPlane> m_classic;
    std::string m_note;
    QLabel* m_noteLabel;
    double m_scale = 1.0;                // zoom over the fitted picture
    bool m_centred = false;              // m_centre set by zoom or drag, else the box centre
    C2DPoint m_centre;
    QPoint m_dragFrom;
};
