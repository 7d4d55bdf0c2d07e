/*
 * Draws one layer of the part with the hatching the export options would give it, and lets the
 * user zoom and pan the picture. SetLayer reads a layer through the part's layer reader and
 * SetOptions stores options and refusal text; both end in Rehatch, which refills m_strategy or
 * m_classic and the note. paintEvent draws inside Canvas through Draw. Draw uses Mapping, which
 * fits ViewBox to the canvas and then applies m_scale and m_centre. Wheel and drag events change
 * those two values, using ModelAt to turn pixels back into part coordinates.
 */
#include "app/StrategyPreview.h"

#include "app/PartLayerReader.h"
#include "app/QtDrawSurface.h"
#include "geometry/Tolerance.h"
#include "layer/Slice.h"
#include "platform/Texts.h"
#include "scan/Scan.h"
#include "scan/ScanContext.h"
#include "scan/ScanLine.h"
#include "strategy/StrategyHatcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

QString T(const char* key) { return QString::fromStdString(Tr(key)); }

// Replaces the first occurrence of %1, %2 and so on with the values, in order. A missing mark is
// skipped. For example, "Layer %1 of %2" with {"3", "10"} becomes "Layer 3 of 10".
std::string Fill(std::string text, std::initializer_list<std::string> values)
{
    int n = 1;
    for (const std::string& v : values) {
        const std::string mark = "%" + std::to_string(n++);
        if (const size_t p = text.find(mark); p != std::string::npos)
            text.replace(p, mark.size(), v);
    }
    return text;
}

// The extent of the slices' contours.
C2DBox SliceBox(const std::vector<CSlice*>& slices)
{
    C2DBox box;
    box.ResetBox();
    for (const CSlice* s : slices)
        for (const auto& loop : s->m_loops)
            for (const C2DPoint& p : loop->m_points) {
                // Non-finite points are skipped so that they cannot make the extent infinite or
                // NaN.
                if (!std::isfinite(p.m_x) || !std::isfinite(p.m_y))
                    continue;
                box.m_ptMin.m_x = std::min(box.m_ptMin.m_x, p.m_x);
                box.m_ptMin.m_y = std::min(box.m_ptMin.m_y, p.m_y);
                box.m_ptMax.m_x = std::max(box.m_ptMax.m_x, p.m_x);
                box.m_ptMax.m_y = std::max(box.m_ptMax.m_y, p.m_y);
            }
    return box;
}

// The zoom at which box fills 92 % of w x h (the view maps 640 mm onto the
// window height at zoom 1).
float FitZoom(const C2DBox& box, int w, int h)
{
    // A worked case: spans of 100 x 50 on a 400 x 300 canvas. The X fit is 0.92 * 400 * 640 / (100
    // * 300) = 7.85 and the Y fit is 0.92 * 640 / 50 = 11.78. The smaller one, 7.85, is used so
    // that both spans fit.
    const float spanX = box.m_ptMax.m_x - box.m_ptMin.m_x, spanY = box.m_ptMax.m_y - box.m_ptMin.m_y;
    float zoom = 0.0f;
    if (spanX > 1e-3f && std::isfinite(spanX))
        zoom = 0.92f * static_cast<float>(w) * 640.0f / (spanX * static_cast<float>(h));
    if (spanY > 1e-3f && std::isfinite(spanY)) {
        const float zy = 0.92f * 640.0f / spanY;
        zoom = zoom > 0.0f ? std::min(zoom, zy) : zy;
    }
    // Spans at or below 1e-3, or spans that are not finite, are ignored. If no zoom is found, 1 is
    // used.
    return std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

} // namespace

CStrategyPreview::CStrategyPreview(const CExportPart& part, QWidget* parent)
    : QWidget(parent), m_part(part), m_reader(std::make_unique<CPartLayerReader>(part))
{
    setMinimumSize(360, 360);
    setToolTip(T("PreviewHint"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(T("PreviewLayer"), this));
    m_layerBox = new QSpinBox(this);
    // The spin box needs a range of at least 1..1, so a part with 0 layers still gets that range
    // and the box is disabled instead.
    m_layerBox->setRange(1, static_cast<int>(std::clamp<std::uint32_t>(part.layers, 1, 65535)));
    m_layerBox->setEnabled(!part.Empty() && part.layers > 0);
    row->addWidget(m_layerBox);
    row->addWidget(new QLabel(QString::fromStdString(Fill(Tr("PreviewOf"), {std::to_string(part.layers)})), this));
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    m_noteLabel = new QLabel(this);
    m_noteLabel->setWordWrap(true);
    layout->addWidget(m_noteLabel);
    // A change in the spin box reads the new layer. SetLayer itself blocks this signal when it
    // moves the box.
    connect(m_layerBox, &QSpinBox::valueChanged, this, [this](int k) { SetLayer(static_cast<std::uint32_t>(k)); });
    if (m_part.Empty() || m_part.layers == 0) {
        m_note = Tr("PreviewNoPart");
        m_noteLabel->setText(QString::fromStdString(m_note));
    } else {
        // This first hatching uses default options until the dialog calls SetOptions.
        SetLayer(1);
    }
}

CStrategyPreview::~CStrategyPreview() = default;

void CStrategyPreview::SetOptions(const CExportOptions& options, const std::string& refusal)
{
    m_options = options;
    m_refusal = refusal;
    Rehatch();
}

void CStrategyPreview::SetLayer(std::uint32_t k)
{
    // Without a part there is no reader data, so the layer number stays 0 and Rehatch keeps
    // drawing nothing.
    if (m_part.Empty())
        return;
    m_layer = k;
    m_layerRead = m_reader->Read(k);
    if (m_layerBox->value() != static_cast<int>(k)) {
        // The blocker stops valueChanged from calling SetLayer again from inside SetLayer.
        const QSignalBlocker block(m_layerBox);
        m_layerBox->setValue(static_cast<int>(k));
    }
    Rehatch();
}

void CStrategyPreview::Rehatch()
{
    m_strategy.Clear();
    m_classic.clear();
    m_strategyShown = false;
    // The hatching is cleared before any branch runs, so a branch that stops early shows no
    // hatching left over from the last layer or options.
    if (m_part.Empty() || m_layer == 0) {
        update();
        return;
    }
    const std::string layer = std::to_string(m_layer);
    const std::vector<CSlice*> slices = m_layerRead ? m_reader->Slices() : std::vector<CSlice*>{};
    // The notes are checked in priority order: unreadable layer, empty layer, refused field,
    // strategy hatching, classic sweep. A refusal still shows the contours, because Draw draws
    // them whenever the layer was read.
    if (!m_layerRead) {
        m_note = Fill(Tr("PreviewUnreadable"), {layer});
    } else if (slices.empty()) {
        m_note = Fill(Tr("PreviewEmpty"), {layer});
    } else if (!m_refusal.empty()) {
        m_note = m_refusal;
    } else if (m_options.strategy.Active()) {
        // As the export hatches layer k (its rotation and island shift count from 0).
        CStrategyHatcher hatcher(m_options.strategy, m_options.hatchSpace, m_options.pathStrategy,
                                 m_options.connectHatches);
        (void)hatcher.HatchLayer(slices, m_layer - 1, m_strategy);
        m_strategyShown = true;
        char angle[32];
        // %g prints the layer angle in its shortest form for the note.
        std::snprintf(angle, sizeof angle, "%g", m_options.strategy.LayerAngle(m_layer - 1));
        m_note = Fill(Tr("PreviewStrategy"),
                      {layer, angle, std::to_string(HatchVectors()), std::to_string(ContourScans())});
    } else {
        // The classic sweep: alternating orientation starts in X at layer 1.
        CScanContext ctx;
        ctx.m_hatchSpace = m_options.hatchSpace;
        ctx.m_orientation = m_options.orientation;
        // Layer 1 gives state 0 and layer 2 gives state 1, so previewed layers alternate as they
        // would in a run.
        ctx.m_alternateState = static_cast<int>((m_layer - 1) % 2);
        ctx.m_nScanDirX = ctx.m_nScanDirY = LINE_APPEND;
        ctx.m_nFileKind = m_part.kind;
        ctx.m_keepAllLines = false;
        ctx.m_slices = slices;
        CScan::HatchLayer(ctx);
        CScan::OrderLayer(ctx, m_options.pathStrategy);
        // The planes are moved out of the context, so m_classic holds the sweep's ordered paths.
        m_classic = std::move(ctx.m_planes);
        m_note = Fill(Tr("PreviewClassic"), {layer, std::to_string(HatchVectors())});
    }
    m_noteLabel->setText(QString::fromStdString(m_note));
    update();
}

std::size_t CStrategyPreview::HatchVectors() const
{
    std::size_t n = 0;
    // Vectors are counted in whichever hatching Rehatch filled last.
    const std::vector<CScanPlane>& planes = m_strategyShown ? m_strategy.m_planes : m_classic;
    for (const CScanPlane& plane : planes)
        for (const CPlanePath& path : plane.m_paths)
            n += path.m_scanPath.size();
    return n;
}

C2DBox CStrategyPreview::ViewBox() const
{
    // The part's own box is used when it has one, so the fit does not change between layers.
    // Otherwise the extent of the current slices is used.
    return m_part.box.IsEmpty() ? SliceBox(m_reader->Slices()) : m_part.box;
}

bool CStrategyPreview::Mapping(int w, int h, CMapping& m) const
{
    const C2DBox box = ViewBox();
    if (box.IsEmpty() || w <= 0 || h <= 0)
        return false;
    // m_scale multiplies the fitted zoom, so a scale of 1 shows the box at 92 % of the canvas.
    m.zoom = static_cast<float>(FitZoom(box, w, h) * m_scale);
    const float cx = m_centred ? m_centre.m_x : 0.5f * (box.m_ptMin.m_x + box.m_ptMax.m_x);
    const float cy = m_centred ? m_centre.m_y : 0.5f * (box.m_ptMin.m_y + box.m_ptMax.m_y);
    // The offsets move the view centre to the screen origin. ModelAt of the middle pixel therefore
    // returns (cx, cy).
    m.ox = -cx * m.zoom;
    m.oy = -cy * m.zoom;
    return std::isfinite(m.zoom) && std::isfinite(m.ox) && std::isfinite(m.oy);
}

C2DPoint CStrategyPreview::ModelAt(const CMapping& m, int x, int y, int w, int h) const
{
    // ToScreen inverted: x = (w + mx h / 320) / 2, y = (h - my h / 320) / 2.
    const double mx = (2.0 * x - w) * SCREEN_BASE / h;
    const double my = (h - 2.0 * y) * SCREEN_BASE / h;
    return C2DPoint(static_cast<float>((mx - m.ox) / m.zoom), static_cast<float>((my - m.oy) / m.zoom));
}

void CStrategyPreview::ZoomAt(int x, int y, int w, int h, double factor)
{
    CMapping before;
    // The test !(factor > 0) also rejects a NaN factor.
    if (!Mapping(w, h, before) || !(factor > 0.0))
        return;
    const C2DPoint p = ModelAt(before, x, y, w, h);
    // The scale is clamped to 1/8 to 4096 times the fitted zoom.
    m_scale = std::clamp(m_scale * factor, 1.0 / 8.0, 4096.0);
    // The point stays under the pixel: move the centre by how far it went.
    CMapping after;
    if (!Mapping(w, h, after))
        return;
    const C2DPoint q = ModelAt(after, x, y, w, h);
    const C2DBox box = ViewBox();
    const float cx = m_centred ? m_centre.m_x : 0.5f * (box.m_ptMin.m_x + box.m_ptMax.m_x);
    const float cy = m_centred ? m_centre.m_y : 0.5f * (box.m_ptMin.m_y + box.m_ptMax.m_y);
    // p is the part point under the pixel before the zoom and q is the point there after it.
    // Adding p - q to the centre brings p back under the pixel.
    m_centre = C2DPoint(cx + p.m_x - q.m_x, cy + p.m_y - q.m_y);
    m_centred = true;
    update();
}

void CStrategyPreview::ResetView()
{
    m_scale = 1.0;
    m_centred = false;
    update();
}

void CStrategyPreview::Draw(IDrawSurface& surface, int w, int h) const
{
    CMapping m;
    // Nothing is drawn without a read layer or a finite mapping, so a failed read leaves only the
    // white canvas and the note.
    if (m_part.Empty() || !m_layerRead || !Mapping(w, h, m))
        return;
    for (const CSlice* slice : m_reader->Slices())
        slice->DrawContours(surface, w, h, kContourColour, m.zoom, m.ox, m.oy);
    if (m_strategyShown) {
        m_strategy.Draw(surface, w, h, kHatchColour, kScanColour, 0, m.zoom, m.ox, m.oy);
    } else {
        for (const CScanPlane& plane : m_classic)
            plane.DrawPaths(0, surface, w, h, kHatchColour, 0, m.zoom, m.ox, m.oy);
    }
}

QRect CStrategyPreview::Canvas() const
{
    const int top = m_layerBox->geometry().bottom() + 6;
    // The canvas sits 6 pixels below the layer chooser and 6 pixels above the note. Its height is
    // clamped at 0 when the widget is too short.
    const int bottom = m_noteLabel->isVisible() ? m_noteLabel->geometry().top() - 6 : height();
    return QRect(0, top, width(), std::max(0, bottom - top));
}

void CStrategyPreview::paintEvent(QPaintEvent*)
{
    const QRect canvas = Canvas();
    // Canvases smaller than 8 pixels on a side are not painted.
    if (canvas.width() < 8 || canvas.height() < 8)
        return;
    QPainter painter(this);
    painter.fillRect(canvas, Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(canvas.adjusted(0, 0, -1, -1));
    painter.setClipRect(canvas.adjusted(1, 1, -1, -1));
    // After this translation Draw works in canvas pixels, the same coordinates that wheelEvent and
    // mouseMoveEvent pass to ModelAt.
    painter.translate(canvas.topLeft());
    CQtDrawSurface surface(painter);
    Draw(surface, canvas.width(), canvas.height());
}

void CStrategyPreview::wheelEvent(QWheelEvent* event)
{
    const QRect canvas = Canvas();
    const QPoint at = event->position().toPoint() - canvas.topLeft();
    // One wheel notch is 120 units, so one notch forward zooms by 1.25 and one notch back zooms by
    // 0.8.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0.0 && canvas.contains(event->position().toPoint()))
        ZoomAt(at.x(), at.y(), canvas.width(), canvas.height(), std::pow(1.25, steps));
    // The event is accepted even outside the canvas, so the wheel never reaches the parent widget.
    event->accept();
}

void CStrategyPreview::mousePressEvent(QMouseEvent* event)
{
    // The press position is the start of a drag, and mouseMoveEvent updates it after each move.
    m_dragFrom = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void CStrategyPreview::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QRect canvas = Canvas();
    CMapping m;
    if (!Mapping(canvas.width(), canvas.height(), m))
        return;
    const QPoint to = event->position().toPoint();
    const C2DPoint a = ModelAt(m, m_dragFrom.x(), m_dragFrom.y(), canvas.width(), canvas.height());
    const C2DPoint b = ModelAt(m, to.x(), to.y(), canvas.width(), canvas.height());
    const C2DBox box = ViewBox();
    const float cx = m_centred ? m_centre.m_x : 0.5f * (box.m_ptMin.m_x + box.m_ptMax.m_x);
    const float cy = m_centred ? m_centre.m_y : 0.5f * (box.m_ptMin.m_y + box.m_ptMax.m_y);
    // The centre moves against the pointer's motion in part units, so the picture follows the
    // pointer. m_dragFrom is then reset so that each move adds only its own step.
    m_centre = C2DPoint(cx - (b.m_x - a.m_x), cy - (b.m_y - a.m_y));
    m_centred = true;
    m_dragFrom = to;
    update();
}

void CStrategyPreview::mouseDoubleClickEvent(QMouseEvent*) { ResetView(); }
