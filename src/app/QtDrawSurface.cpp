#include "app/QtDrawSurface.h"

#include <QPainter>
#include <QString>
#include <algorithm>

CQtDrawSurface::CQtDrawSurface(QPainter& painter) : m_painter(painter)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.translate(0.5, 0.5);   // pixel (x, y) is the square around (x + 0.5, y + 0.5)
    QPen pen(Qt::black);
    pen.setWidth(0);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
}

CQtDrawSurface::~CQtDrawSurface()
{
    if (!m_painter.isActive())
        return;
    Flush();
    m_painter.restore();
}

void CQtDrawSurface::Flush()
{
    if (m_lines.empty())
        return;
    // Lines along an axis through pixel centres cover whole pixels: they are
    // drawn without the cost of antialiasing, which only slanted lines need.
    // Hatch vectors mostly run along an axis.
    const auto slanted = std::stable_partition(m_lines.begin(), m_lines.end(), [](const QLineF& l) {
        return l.x1() == l.x2() || l.y1() == l.y2();
    });
    const auto aligned = static_cast<int>(slanted - m_lines.begin());
    if (aligned > 0) {
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.drawLines(m_lines.data(), aligned);
        m_painter.setRenderHint(QPainter::Antialiasing, true);
    }
    if (aligned < static_cast<int>(m_lines.size()))
        m_painter.drawLines(m_lines.data() + aligned, static_cast<int>(m_lines.size()) - aligned);
    m_lines.clear();
}

void CQtDrawSurface::SetPen(const QPen& pen)
{
    // Scan vectors select the same pen line after line: no state change then.
    if (pen == m_painter.pen())
        return;
    Flush();
    m_painter.setPen(pen);
}

QColor CQtDrawSurface::ToQColor(Colour colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

void CQtDrawSurface::SelectPen(PenStyle style, int width, Colour colour)
{
    m_pens.push_back(m_painter.pen());
    Qt::PenStyle qtStyle = Qt::SolidLine;
    switch (style) {
    case PenStyle::Solid: qtStyle = Qt::SolidLine; break;
    case PenStyle::Dash: qtStyle = Qt::DashLine; break;
    case PenStyle::Dot: qtStyle = Qt::DotLine; break;
    case PenStyle::DashDot: qtStyle = Qt::DashDotLine; break;
    case PenStyle::Null: qtStyle = Qt::NoPen; break;
    }
    // Width 1 becomes Qt's cosmetic 0-width pen, the fast path of the raster engine.
    SetPen(QPen(ToQColor(colour), width <= 1 ? 0 : width, qtStyle));
}

void CQtDrawSurface::RestorePen()
{
    if (m_pens.empty())
        return;
    SetPen(m_pens.back());
    m_pens.pop_back();
}

void CQtDrawSurface::MoveTo(int x, int y) { m_current = QPoint(x, y); }

void CQtDrawSurface::LineTo(int x, int y)
{
    const QPoint to(x, y);
    m_lines.emplace_back(m_current, to);
    m_current = to;
}

void CQtDrawSurface::Ellipse(int left, int top, int right, int bottom)
{
    Flush();
    m_painter.drawEllipse(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void CQtDrawSurface::Rectangle(int left, int top, int right, int bottom)
{
    Flush();
    m_painter.drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void CQtDrawSurface::FillRect(int left, int top, int right, int bottom, Colour colour)
{
    Flush();
    // Whole pixels, as named: the half-pixel shift of the lines is taken back.
    m_painter.fillRect(QRectF(left - 0.5, top - 0.5, right - left, bottom - top), ToQColor(colour));
}

void CQtDrawSurface::Text(int x, int y, const std::string& text, Colour colour)
{
    Flush();
    const QPen previous = m_painter.pen();
    m_painter.setPen(ToQColor(colour));
    m_painter.drawText(QPoint(x, y + m_painter.fontMetrics().ascent()), QString::fromStdString(text));
    m_painter.setPen(previous);
}
