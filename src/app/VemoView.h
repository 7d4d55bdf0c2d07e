#pragma once
#include "geometry/2DBox.h"
#include "geometry/3DPoint.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

class CVemoDoc;
class CMainFrame;
class CSimulationSurface;
class IDrawSurface;
class QPainter;
class QTimer;

// The one view of the main window: draws the coordinate marker, the blank
// rectangle, the contours of the layers in memory and the SPF scan paths,
// with zoom and pan about the part centre.
class CVemoView : public QWidget {
    Q_OBJECT
public:
    CVemoView(CVemoDoc& doc, CMainFrame* frame, QWidget* parent = nullptr);

    // Takes the document's centre and works out the two drawing offsets.
    void ReProject(int w, int h);
    void ReProjectClient() { ReProject(width(), height()); }

    // Everything a repaint draws, on any surface of w x h pixels; the scan
    // paths through the simulation surface when one is given.
    void Draw(IDrawSurface& surface, int w, int h, CSimulationSurface* simulation = nullptr) const;
    // The repaint into an image of w x h on the window background (tests,
    // screenshots): Draw, then what the viewer adds on top.
    QImage Render(int w, int h) const;

    // Zoom and pan that fit everything drawn (the shown layers; with nothing
    // drawn, the main file's extent) into the window with a margin.
    void FitToWindow();
    // The same for a box in millimetres; false (nothing changes) for a box
    // that holds no point or a window without a size.
    bool FitBox(const C2DBox& box);
    static constexpr float kFitMargin = 0.05f;   // of the window's width and height, on each side

    // True when some of the box (mm) lies in the window.
    bool InView(const C2DBox& box) const;

    // The model point (mm) under a window pixel, and the pixel of a model point.
    C2DPoint PixelToModel(QPointF pixel) const;
    QPointF ModelToPixel(const C2DPoint& p) const;
    // Zooms by factor keeping the model point under pixel where it is.
    void ZoomAbout(QPointF pixel, float factor);
    // Moves the picture by delta pixels.
    void PanByPixels(QPointF delta);
    // One notch of the mouse wheel zooms by this factor.
    static constexpr float kWheelStep = 1.25f;

    // View commands; each re-projects and redraws.
    void PanUp();
    void PanDown();
    void PanLeft();
    void PanRight();
    void ZoomIn();
    void ZoomOut();
    void ToggleAxes();
    void ToggleSlice();
    void TogglePaths();
    void Home();

    // A redraw asked for by the application: in simulation mode the scan
    // vectors are drawn again from the first one.
    void Invalidate();

    // Simulation mode: a timer reveals one more scan line every 10 ms, in the
    // order the laser follows, until the layers in memory are drawn whole;
    // the event loop runs on meanwhile.
    static constexpr int kSimulationStepMs = 10;
    bool SimulationRunning() const { return m_simState == SimState::Running && SimulationWanted(); }
    int SimulationShown() const { return m_nSimShown; }
    int SimulationTotal() const { return m_nSimTotal; }
    // One tick of the simulation timer: one more line, then a repaint.
    void SimulationStep();

signals:
    // The layers in memory have been drawn completely in simulation mode
    // (or simulation mode was left while they were being drawn).
    void SimulationDrawn();
    // The pointer is over the model point (x, y) in millimetres, or has left the view.
    void CursorMoved(float x, float y);
    void CursorLeft();
    // The view is on screen for the first time.
    void FirstShown();

public:
    bool m_bShowAxes = true;
    float m_fZoom = 1.0f;
    float m_fZoomStep = 1.5f;
    float m_fTransX = 0.0f;
    float m_fTransY = 0.0f;
    float m_fPanStep = 10.0f;
    float m_fPanY = 0.0f;
    float m_fPanX = 0.0f;
    C3DPoint m_centre;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();
    // What the viewer adds on top of the picture Draw makes: the machine
    // origin's axis marker, with the coordinate marker and while something is
    // displayed, when (0, 0) lies in the window.
    void DrawOverlay(QPainter& painter, int w, int h) const;
    void DrawOrigin(IDrawSurface& surface, int w, int h) const;
    bool SimulationWanted() const;
    void StartSimulation();
    void EndSimulation(bool drawnWhole);

    // Stale: the next paint in simulation mode starts drawing from the first
    // line; Running: the timer reveals line after line; Drawn: shown whole.
    enum class SimState { Stale, Running, Drawn };

    CVemoDoc& m_doc;
    CMainFrame* m_frame;
    QTimer* m_simTimer;
    // What the simulation has drawn so far: each tick adds its line to it, so
    // a layer's lines are painted once each however many there are.
    QImage m_simImage;
    SimState m_simState = SimState::Stale;
    int m_nSimShown = 0;
    int m_nSimTotal = 0;
    // Dragging with the left or middle button pans; the last pointer position.
    bool m_dragging = false;
    QPointF m_dragFrom;
    bool m_shownOnce = false;
};
