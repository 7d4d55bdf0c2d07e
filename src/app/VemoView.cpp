/*
 * Draws the document into a Qt widget and turns keys, the wheel and mouse drags into zoom and pan.
 * Every change of view goes through Refresh: ReProject recomputes the offsets from the document's
 * centre, the zoom and the pan, then Invalidate schedules a repaint. Draw paints the centre
 * marker, the blank rectangle and the layers, and DrawOverlay adds the origin marker on top. In
 * simulation mode a timer-driven state machine (Stale, Running, Drawn) paints everything but the
 * scan lines into an image once, adds one line to it per tick, and paintEvent shows that image
 * until the last line is in.
 */
#include "app/VemoView.h"

#include "app/MainFrm.h"
#include "app/QtDrawSurface.h"
#include "app/SimulationSurface.h"
#include "app/VemoDoc.h"
#include "geometry/2DPoint.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr Colour kRed = MakeRgb(255, 0, 0);
constexpr Colour kGreen = MakeRgb(0, 255, 0);
// In pixels. The x leg runs right and the y leg runs up, because screen rows count downward.
constexpr int kMarkerLeg = 25;
// The machine origin's marker: shorter legs in darker colours than the
// centre marker's, and a ring at the origin.
constexpr Colour kOriginX = MakeRgb(176, 0, 0);
constexpr Colour kOriginY = MakeRgb(0, 128, 0);
constexpr Colour kOriginRing = MakeRgb(64, 64, 64);
constexpr int kOriginLeg = 14;
constexpr int kOriginArrow = 3;
// Zoom factors the mouse wheel keeps to.
constexpr float kMinZoom = 1e-5f;
constexpr float kMaxZoom = 1e7f;
} // namespace

CVemoView::CVemoView(CVemoDoc& doc, CMainFrame* frame, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_frame(frame)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // Clicks and tabbing give the view focus, so Escape and Home reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);   // the cursor position is shown while the pointer moves
    // The view owns the timer; each timeout adds one scan line while a simulation runs.
    m_simTimer = new QTimer(this);
    m_simTimer->setInterval(kSimulationStepMs);
    connect(m_simTimer, &QTimer::timeout, this, &CVemoView::SimulationStep);
}

void CVemoView::ReProject(int w, int h)
{
    (void)w;
    (void)h;
    // The document's centre is copied on every call, so a newly loaded part is centred at the next
    // refresh. Pan is subtracted after zooming, so it is in zoomed units: zoom 2, centre x 10 and
    // pan 0 give an offset of -20, which puts the centre in the window's middle. The window size
    // plays no part here.
    m_centre = m_doc.m_centre;
    m_fTransX = -m_centre.m_x * m_fZoom - m_fPanX;
    m_fTransY = -m_fZoom * m_centre.m_y - m_fPanY;
}

void CVemoView::Draw(IDrawSurface& surface, int w, int h, CSimulationSurface* simulation) const
{
    if (m_bShowAxes) {
        // Rows count downward, so the y leg subtracts from p.y to point up.
        const CPixel p = ToScreen(m_centre.m_x, m_centre.m_y, w, h, m_fZoom, m_fTransX, m_fTransY);
        surface.SelectPen(PenStyle::Solid, 1, kRed);
        surface.MoveTo(p.x, p.y);
        surface.LineTo(p.x + kMarkerLeg, p.y);
        surface.RestorePen();
        surface.SelectPen(PenStyle::Solid, 1, kGreen);
        surface.MoveTo(p.x, p.y);
        surface.LineTo(p.x, p.y - kMarkerLeg);
        surface.RestorePen();
    }
    const C2DBox& blank = m_doc.m_blank;
    // A blank with no width or no height is not drawn. The four corners are mapped separately
    // because screen y is flipped, so lo is the bottom-left corner on screen.
    if (std::fabs(blank.m_ptMax.m_x - blank.m_ptMin.m_x) > 0.0f && std::fabs(blank.m_ptMax.m_y - blank.m_ptMin.m_y) > 0.0f) {
        const CPixel lo = ToScreen(blank.m_ptMin, w, h, m_fZoom, m_fTransX, m_fTransY);
        const CPixel hi = ToScreen(blank.m_ptMax, w, h, m_fZoom, m_fTransX, m_fTransY);
        const CPixel loHi = ToScreen(blank.m_ptMin.m_x, blank.m_ptMax.m_y, w, h, m_fZoom, m_fTransX, m_fTransY);
        const CPixel hiLo = ToScreen(blank.m_ptMax.m_x, blank.m_ptMin.m_y, w, h, m_fZoom, m_fTransX, m_fTransY);
        surface.SelectPen(PenStyle::Dot, 4, kRed);
        surface.MoveTo(lo.x, lo.y);
        surface.LineTo(loHi.x, loHi.y);
        surface.LineTo(hi.x, hi.y);
        surface.LineTo(hiLo.x, hiLo.y);
        surface.LineTo(lo.x, lo.y);
        surface.RestorePen();
    }
    // The layers come last, so they paint over the marker and the blank.
    m_doc.DrawHolders(surface, w, h, m_fZoom, m_fTransX, m_fTransY, simulation);
}

void CVemoView::DrawOverlay(QPainter& painter, int w, int h) const
{
    // Render and paintEvent call this after Draw, so the origin marker lies over the layers and
    // over the simulation image.
    if (!m_bShowAxes || !m_doc.m_bDisplay)
        return;
    CQtDrawSurface surface(painter);
    DrawOrigin(surface, w, h);
}

void CVemoView::DrawOrigin(IDrawSurface& surface, int w, int h) const
{
    const CPixel o = ToScreen(0.0f, 0.0f, w, h, m_fZoom, m_fTransX, m_fTransY);
    // Nothing is drawn when the origin pixel falls outside the window, for example at x = w or y =
    // -1.
    if (o.x < 0 || o.y < 0 || o.x >= w || o.y >= h)
        return;
    surface.SelectPen(PenStyle::Solid, 1, kOriginX);
    surface.MoveTo(o.x, o.y);
    surface.LineTo(o.x + kOriginLeg, o.y);
    // Two 3-pixel strokes back from the end of the leg form the arrow head.
    surface.LineTo(o.x + kOriginLeg - kOriginArrow, o.y - kOriginArrow);
    surface.MoveTo(o.x + kOriginLeg, o.y);
    surface.LineTo(o.x + kOriginLeg - kOriginArrow, o.y + kOriginArrow);
    surface.RestorePen();
    surface.SelectPen(PenStyle::Solid, 1, kOriginY);
    surface.MoveTo(o.x, o.y);
    surface.LineTo(o.x, o.y - kOriginLeg);
    surface.LineTo(o.x - kOriginArrow, o.y - kOriginLeg + kOriginArrow);
    surface.MoveTo(o.x, o.y - kOriginLeg);
    surface.LineTo(o.x + kOriginArrow, o.y - kOriginLeg + kOriginArrow);
    surface.RestorePen();
    surface.SelectPen(PenStyle::Solid, 1, kOriginRing);
    surface.Ellipse(o.x - 3, o.y - 3, o.x + 4, o.y + 4);
    surface.RestorePen();
}

QImage CVemoView::Render(int w, int h) const
{
    // No simulation surface is passed, so the scan paths are drawn whole. The inner scope ends the
    // first surface before DrawOverlay makes its own on the same painter.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Base));
    QPainter painter(&image);
    {
        CQtDrawSurface surface(painter);
        Draw(surface, w, h);
    }
    DrawOverlay(painter, w, h);
    return image;
}

namespace {
// Takes every drawing call and draws nothing: the lines of a simulation are
// counted on it.
class CNoSurface : public IDrawSurface {
public:
    void SelectPen(PenStyle, int, Colour) override {}
    void RestorePen() override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
};
} // namespace

bool CVemoView::SimulationWanted() const
{
    const auto& spf = m_doc.m_spf.m_data;
    // All three must hold. Switching any of them off stops a running simulation at the next
    // Invalidate, tick or paint.
    return spf.m_bSimulation && spf.m_bShowPaths && m_doc.m_bDisplay;
}

void CVemoView::Invalidate()
{
    // Every redraw in simulation mode restarts from the first line, even a zoom or pan while lines
    // are appearing. Outside simulation mode a running timer is stopped; otherwise the state drops
    // to Stale, so switching the mode on later starts afresh.
    if (SimulationWanted())
        StartSimulation();
    else if (m_simState == SimState::Running)
        EndSimulation(false);
    else
        m_simState = SimState::Stale;
    update();
}

void CVemoView::StartSimulation()
{
    // This first pass draws onto CNoSurface only to count the scan lines the holders would draw at
    // the current size.
    CNoSurface none;
    CSimulationSurface counter(nullptr, -1);
    Draw(none, width(), height(), &counter);
    m_nSimTotal = counter.Lines();
    m_nSimShown = 0;
    // With no lines, or no window to draw in, the simulation ends at once as drawn whole:
    // paintEvent then draws everything directly, and SimulationDrawn is still emitted.
    if (m_nSimTotal == 0 || width() <= 0 || height() <= 0) {
        EndSimulation(true);
        return;
    }
    // Everything but the scan lines, which the ticks add one by one.
    m_simImage = QImage(size(), QImage::Format_RGB32);
    m_simImage.fill(palette().color(QPalette::Base));
    {
        QPainter painter(&m_simImage);
        CQtDrawSurface surface(painter);
        CSimulationSurface nothingYet(&surface, 0);
        // The image keeps the window size of this moment; resizeEvent starts again when the size
        // changes.
        Draw(surface, width(), height(), &nothingYet);
    }
    m_simState = SimState::Running;
    // The first line appears after one 10 ms interval, not at once.
    m_simTimer->start();
}

void CVemoView::SimulationStep()
{
    // Once the simulation has ended, a tick does nothing.
    if (m_simState != SimState::Running)
        return;
    if (!SimulationWanted()) {   // left while drawing: the rest shows at once
        EndSimulation(false);
        update();
        return;
    }
    {
        QPainter painter(&m_simImage);
        CQtDrawSurface surface(painter);
        CNoSurface none;   // the rest of the picture is in the image already
        CSimulationSurface next(&surface, m_nSimShown + 1, m_nSimShown);
        // Only DrawHolders is called, not Draw: the marker and the blank are already in the image,
        // and a tick needs just the next scan line.
        m_doc.DrawHolders(none, width(), height(), m_fZoom, m_fTransX, m_fTransY, &next);
    }
    ++m_nSimShown;
    update();
    // The last tick (the 500th of 500 lines, for example) ends the simulation as drawn whole, and
    // paintEvent then draws directly instead of showing the image.
    if (m_nSimShown >= m_nSimTotal)
        EndSimulation(true);
}

void CVemoView::EndSimulation(bool drawnWhole)
{
    m_simTimer->stop();
    // Both endings emit SimulationDrawn. Only a whole drawing leaves the state at Drawn, so a
    // drawing cut short starts afresh at the next paint in simulation mode.
    m_simState = drawnWhole ? SimState::Drawn : SimState::Stale;
    emit SimulationDrawn();
}

void CVemoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Outside simulation mode everything is drawn directly, and the state is reset to Stale so
    // that switching the mode on again begins at the first line.
    if (!SimulationWanted()) {
        if (m_simState == SimState::Running)
            EndSimulation(false);
        m_simState = SimState::Stale;
        {
            CQtDrawSurface surface(painter);
            Draw(surface, width(), height());
        }
        DrawOverlay(painter, width(), height());
        return;
    }
    // Switched on since the last redraw: this paint starts the drawing.
    if (m_simState == SimState::Stale)
        StartSimulation();
    // Drawn, or a start that found no lines, paints the whole picture directly. The overlay is
    // always added last and is never stored in the image.
    if (m_simState == SimState::Running) {
        painter.drawImage(0, 0, m_simImage);
    } else {
        CQtDrawSurface surface(painter);
        Draw(surface, width(), height());
    }
    DrawOverlay(painter, width(), height());
}

void CVemoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() != 0 && height() != 0)
        ReProject(width(), height());
    // A Stale state needs no start here, because the next paint begins the simulation anyway.
    if (m_simState != SimState::Stale && SimulationWanted())
        StartSimulation();   // the lines move: they are drawn again
}

void CVemoView::keyPressEvent(QKeyEvent* event)
{
    // Escape clears the frame's export flag only when the view has a frame. Both keys also go on
    // to QWidget.
    if (event->key() == Qt::Key_Escape && m_frame)
        m_frame->m_bExporting = false;
    else if (event->key() == Qt::Key_Home)
        Home();
    QWidget::keyPressEvent(event);
}

void CVemoView::wheelEvent(QWheelEvent* event)
{
    // One notch reports 120, so the factor is 1.25 per notch: 240 gives 1.5625 and -120 gives 0.8.
    // A purely horizontal scroll has y = 0 and is passed on.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    const QPointF at = event->position();
    // Flooring gives the pixel the pointer is in, the same way mouseMoveEvent does.
    ZoomAbout(QPointF(std::floor(at.x()), std::floor(at.y())),
              static_cast<float>(std::pow(static_cast<double>(kWheelStep), delta / 120.0)));
    event->accept();
}

void CVemoView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        m_dragging = true;
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        // Taking focus lets Escape and Home work after a click.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CVemoView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // Panning needs a drag started in this view and a drag button still down. The anchor moves to
    // the new position, so each move pans only by its own step.
    if (m_dragging && (event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        PanByPixels(at - m_dragFrom);
        m_dragFrom = at;
    }
    // The position is reported on every move, dragging or not, because mouse tracking is on.
    const C2DPoint p = PixelToModel(QPointF(std::floor(at.x()), std::floor(at.y())));
    emit CursorMoved(p.m_x, p.m_y);
    QWidget::mouseMoveEvent(event);
}

void CVemoView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing one drag button while the other is still down keeps the drag going.
    if (m_dragging && !(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        m_dragging = false;
        unsetCursor();
    }
    QWidget::mouseReleaseEvent(event);
}

void CVemoView::leaveEvent(QEvent* event)
{
    emit CursorLeft();
    QWidget::leaveEvent(event);
}

void CVemoView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show emits the signal; hiding and showing again does not.
    if (!m_shownOnce) {
        m_shownOnce = true;
        emit FirstShown();
    }
}

// ---- fitting, zoom about a point, panning by pixels ----

namespace {
// The window mapping puts a model value m at pixel (size + trunc(t)) / 2,
// t = m h / 320, both divisions truncating: a pixel takes the t of two whole
// numbers a and a + 1, which truncation widens around 0. The middle of the
// t a pixel takes, for its a.
double CellMiddle(long a)
{
    // With a = 3 the pixel takes trunc(t) of 3 or 4, so t lies in [3, 5) and the middle is 4.
    if (a >= 1)
        return a + 1.0;   // [a, a + 2)
    if (a <= -2)
        return static_cast<double>(a);   // (a - 1, a + 1]
    // Truncation toward zero makes trunc(t) = 0 cover (-1, 1), which stretches the two cells that
    // touch it.
    return a == 0 ? 0.5 : -0.5;   // (-1, 2) and (-2, 1)
}
} // namespace

C2DPoint CVemoView::PixelToModel(QPointF pixel) const
{
    // The model point drawn in the middle of the pixel: the inverse of the
    // window mapping, half a window and then h / 640 pixels per unit of the
    // zoomed and offset model.
    const long w = width(), h = height();
    // With no height or a zoom of zero there is no inverse, and a default point is returned.
    if (h <= 0 || m_fZoom == 0.0f)
        return {};
    const long u = static_cast<long>(std::floor(pixel.x())), v = static_cast<long>(std::floor(pixel.y()));
    const double unitsPerT = 320.0 / static_cast<double>(h);
    // For example, w = 800, h = 640 and pixel (400, 320): a = 0 gives a middle t of 0.5, so mx =
    // 0.25, and the row gives a = -1, so my = -0.25. With zoom 1 and no offset that is model point
    // (0.25, -0.25).
    const double mx = CellMiddle(2 * u - w) * unitsPerT;
    // Rows count down from the top, so the y cell number is measured from the bottom edge.
    const double my = CellMiddle(h - 2 * v - 1) * unitsPerT;
    return C2DPoint(static_cast<float>((mx - m_fTransX) / m_fZoom), static_cast<float>((my - m_fTransY) / m_fZoom));
}

QPointF CVemoView::ModelToPixel(const C2DPoint& p) const
{
    const CPixel px = ToScreen(p, width(), height(), m_fZoom, m_fTransX, m_fTransY);
    return QPointF(px.x, px.y);
}

bool CVemoView::InView(const C2DBox& box) const
{
    const QPointF lo = ModelToPixel(box.m_ptMin), hi = ModelToPixel(box.m_ptMax);
    // Screen y is flipped, so the min corner is the bottom-left on screen and the max corner the
    // top-right. The test checks for overlap on both axes.
    return hi.x() >= 0 && lo.x() < width() && lo.y() >= 0 && hi.y() < height();
}

void CVemoView::ZoomAbout(QPointF pixel, float factor)
{
    // The view re-projects first, so the inverse uses offsets that match the current pan and zoom.
    ReProjectClient();
    const C2DPoint p = PixelToModel(pixel);
    const float zoom = std::clamp(m_fZoom * factor, kMinZoom, kMaxZoom);
    // Adding the zoom change times the point's distance from the centre keeps zoom*(p - centre) -
    // pan fixed. Going from zoom 1 to 1.25 with p.x 8 mm right of the centre adds 2 to the pan.
    m_fPanX += (zoom - m_fZoom) * (p.m_x - m_centre.m_x);
    m_fPanY += (zoom - m_fZoom) * (p.m_y - m_centre.m_y);
    m_fZoom = zoom;
    Refresh();
}

void CVemoView::PanByPixels(QPointF delta)
{
    if (height() <= 0)
        return;
    // The window shows h/640 pixels per zoomed unit, so one pixel is 640/h units whatever the
    // zoom: with h = 640, a 10-pixel drag to the right lowers the pan by 10. The y sign is
    // reversed because rows count downward.
    const double unitsPerPixel = 640.0 / height();
    m_fPanX -= static_cast<float>(delta.x() * unitsPerPixel);
    m_fPanY += static_cast<float>(delta.y() * unitsPerPixel);
    Refresh();
}

bool CVemoView::FitBox(const C2DBox& box)
{
    const int w = width(), h = height();
    if (w <= 0 || h <= 0 || box.IsEmpty() || !std::isfinite(box.m_ptMin.m_x) || !std::isfinite(box.m_ptMax.m_x) ||
        !std::isfinite(box.m_ptMin.m_y) || !std::isfinite(box.m_ptMax.m_y))
        return false;
    // For example, w = 800, h = 640 and a 100 x 50 mm box give scale 1 and room 0.9, so zx = 7.2
    // and zy = 11.52. The zoom is 7.2, and the width decides the fit.
    const double scale = h / 640.0;
    const double dx = static_cast<double>(box.m_ptMax.m_x) - box.m_ptMin.m_x;
    const double dy = static_cast<double>(box.m_ptMax.m_y) - box.m_ptMin.m_y;
    const double room = 1.0 - 2.0 * kFitMargin;
    double zoom = m_fZoom;   // a single point is only centred
    if (dx > 0.0 || dy > 0.0) {
        // A zero extent on one axis sets no limit, so a horizontal line fits by its length alone.
        const double zx = dx > 0.0 ? w * room / (dx * scale) : HUGE_VAL;
        const double zy = dy > 0.0 ? h * room / (dy * scale) : HUGE_VAL;
        zoom = std::min(zx, zy);
    }
    m_fZoom = std::clamp(static_cast<float>(zoom), kMinZoom, kMaxZoom);
    const C3DPoint& centre = m_doc.m_centre;   // the point ReProject puts in the middle
    const float bx = (box.m_ptMin.m_x + box.m_ptMax.m_x) / 2.0f;
    const float by = (box.m_ptMin.m_y + box.m_ptMax.m_y) / 2.0f;
    // With this pan, ReProject gives offsets of -zoom times the box centre, which puts the box
    // centre in the window's middle.
    m_fPanX = m_fZoom * (bx - centre.m_x);
    m_fPanY = m_fZoom * (by - centre.m_y);
    Refresh();
    return true;
}

void CVemoView::FitToWindow()
{
    C2DBox box;
    bool any = false;
    // The boxes of the three kinds are merged into one; a kind for which DrawnBox reports nothing
    // adds nothing.
    for (FileKind kind : {FileKind::Ssl, FileKind::Cli, FileKind::Spf}) {
        C2DBox drawn;
        if (!m_doc.DrawnBox(kind, drawn))
            continue;
        if (!any) {
            box = drawn;
            any = true;
            continue;
        }
        box.m_ptMin.SetPoint(std::min(box.m_ptMin.m_x, drawn.m_ptMin.m_x), std::min(box.m_ptMin.m_y, drawn.m_ptMin.m_y));
        box.m_ptMax.SetPoint(std::max(box.m_ptMax.m_x, drawn.m_ptMax.m_x), std::max(box.m_ptMax.m_y, drawn.m_ptMax.m_y));
    }
    if (!any) {   // nothing drawn: the main file's extent
        // Only x and y of the 3D extent are used. With no file kind there is nothing to fit, and
        // the view stays as it is.
        const C3DBox* extent = m_doc.m_nFileKind == FileKind::Ssl   ? &m_doc.m_ssl.m_data.m_box
                               : m_doc.m_nFileKind == FileKind::Cli ? &m_doc.m_cli.m_data.m_box
                               : m_doc.m_nFileKind == FileKind::Spf ? &m_doc.m_spf.m_data.m_box
                                                                    : nullptr;
        if (!extent)
            return;
        box.m_ptMin.SetPoint(extent->m_ptMin.m_x, extent->m_ptMin.m_y);
        box.m_ptMax.SetPoint(extent->m_ptMax.m_x, extent->m_ptMax.m_y);
    }
    // When FitBox returns false (no window size or an empty box), the view stays as it was.
    FitBox(box);
}

void CVemoView::Refresh()
{
    ReProjectClient();
    // In simulation mode this restarts the line-by-line drawing.
    Invalidate();
}

// Pan steps are in zoomed units of h/640 pixels each, so with a step of 10 and a 640-pixel-high
// window each press moves the picture 10 pixels whatever the zoom. Lowering the y pan moves the
// picture up.
void CVemoView::PanUp() { m_fPanY -= m_fPanStep; Refresh(); }
void CVemoView::PanDown() { m_fPanY += m_fPanStep; Refresh(); }
void CVemoView::PanLeft() { m_fPanX += m_fPanStep; Refresh(); }
void CVemoView::PanRight() { m_fPanX -= m_fPanStep; Refresh(); }
// Each step multiplies or divides the zoom by m_fZoomStep, about the part centre rather than about
// a pixel.
void CVemoView::ZoomIn() { m_fZoom *= m_fZoomStep; Refresh(); }
void CVemoView::ZoomOut() { m_fZoom /= m_fZoomStep; Refresh(); }
void CVemoView::ToggleAxes() { m_bShowAxes = !m_bShowAxes; Refresh(); }

void CVemoView::ToggleSlice()
{
    m_doc.ToggleSlice();
    Refresh();
}

void CVemoView::TogglePaths()
{
    m_doc.TogglePaths();
    // Switching the paths off makes SimulationWanted false, so this Refresh ends a running
    // simulation and the paths vanish at once.
    Refresh();
}

void CVemoView::Home()
{
    // Only the pan is reset: the zoom stays, and the part centre returns to the window's middle.
    m_fPanX = 0.0f;
    m_fPanY = 0.0f;
    Refresh();
}
