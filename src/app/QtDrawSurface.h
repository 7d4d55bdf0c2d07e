#pragma once
#include "platform/DrawSurface.h"

#include <QPen>
#include <QLineF>
#include <QPoint>
#include <vector>

class QPainter;

// The drawing surface of the desktop view: the core's pen, move and line
// calls on a QPainter. Nothing is kept between repaints but the pens.
//
// Lines are drawn antialiased through the centres of the pixels the core
// names, so lines along the axes stay one pixel wide and crisp while slanted
// hatches and contours lose their steps. The painter's state is restored when
// the surface goes.
class CQtDrawSurface : public IDrawSurface {
public:
    explicit CQtDrawSurface(QPainter& painter);
    ~CQtDrawSurface() override;
    CQtDrawSurface(const CQtDrawSurface&) = delete;
    CQtDrawSurface& operator=(const CQtDrawSurface&) = delete;

    void SelectPen(PenStyle style, int width, Colour colour) override;
    void RestorePen() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, Colour colour) override;
    void Text(int x, int y, const std::string& text, Colour colour) override;

    static QColor ToQColor(Colour colour);

private:
    // Lines in one pen are drawn together, when the pen or the kind of
    // drawing changes and when the surface goes: one call for a layer's scan
    // vectors instead of one per vector.
    void Flush();
    void SetPen(const QPen& pen);

    QPainter& m_painter;
    std::vector<QPen> m_pens;   // pens replaced by SelectPen, newest last
    QPoint m_current;
    std::vector<QLineF> m_lines;   // drawn in the painter's pen at the next Flush
};
