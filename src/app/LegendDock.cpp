/*
 * Builds the legend dock, a widget that paints seven rows, each a sample stroke followed by its
 * translated name. The outer-contour and hatch colours are read from the document at every paint,
 * so a repaint shows the colours chosen at that moment. The other colours are fixed constants. The
 * dock only wraps this widget.
 */
#include "app/LegendDock.h"

#include "app/QtDrawSurface.h"
#include "app/VemoDoc.h"
#include "platform/Texts.h"

#include <QPainter>

namespace {

// The colours the core draws with beside the ones the user chooses.
const QColor kHoleGrey(165, 165, 165);
const QColor kJumpRed(255, 0, 0);
const QColor kStartYellow(255, 255, 0);
const QColor kCentreRed(255, 0, 0), kCentreGreen(0, 255, 0);
const QColor kOriginRed(176, 0, 0), kOriginGreen(0, 128, 0);

class CLegendWidget : public QWidget {
public:
    CLegendWidget(const CVemoDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc)
    {
        // The minimum height is 7 × 20 + 8 = 148 pixels: room for the seven rows plus a 4-pixel
        // margin above and below.
        setMinimumSize(200, kRows * kRowHeight + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), palette().color(QPalette::Base));
        // The main file's slice colour: the SSL holder's while an SSL file is open.
        const Colour slice = m_doc.m_ssl.m_bOpen ? m_doc.m_ssl.m_data.m_crSlice : m_doc.m_cli.m_data.m_crColour;
        const QColor paths = CQtDrawSurface::ToQColor(m_doc.m_spf.m_data.m_crPaths);
        // A cursor shared by the lambdas below. It starts at the 4-pixel top margin, and each
        // label call moves it down one row height, so the rows must be drawn in this order.
        int y = 4;
        const auto label = [&](const char* key) {
            p.setPen(palette().color(QPalette::Text));
            p.drawText(QRect(44, y, width() - 48, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromStdString(Tr(key)));
            y += kRowHeight;
        };
        const auto line = [&](const QColor& colour, const char* key) {
            p.setPen(QPen(colour, 2));
            p.drawLine(QPointF(8, y + kRowHeight / 2.0), QPointF(36, y + kRowHeight / 2.0));
            label(key);
        };
        line(CQtDrawSurface::ToQColor(slice), "LegendOuter");
        line(kHoleGrey, "LegendHoles");
        line(paths, "LegendHatch");
        line(kJumpRed, "LegendJump");
        {
            // The start mark is a cross 10 pixels wide, centred on x 22, the middle of the 8..36
            // span the line samples use.
            const QPointF c(22, y + kRowHeight / 2.0);
            p.setPen(QPen(kStartYellow.darker(115), 2));
            p.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
            p.drawLine(c + QPointF(0, -5), c + QPointF(0, 5));
            label("LegendStart");
        }
        // Each marker draws two axes from a corner 4 pixels above the row's bottom. The horizontal
        // one is 22 pixels long in the first colour. The vertical one is 13 pixels long (20 − 7)
        // in the second colour, so it ends 3 pixels below the row's top.
        const auto marker = [&](const QColor& x, const QColor& yColour, const char* key) {
            const QPointF c(12, y + kRowHeight - 4.0);
            p.setPen(QPen(x, 1.5));
            p.drawLine(c, c + QPointF(22, 0));
            p.setPen(QPen(yColour, 1.5));
            p.drawLine(c, c + QPointF(0, -(kRowHeight - 7.0)));
            label(key);
        };
        marker(kCentreRed, kCentreGreen, "LegendCentre");
        marker(kOriginRed, kOriginGreen, "LegendOrigin");
    }

private:
    // Must equal the rows paintEvent draws (four lines, the start cross and two markers), because
    // the minimum height is computed from it.
    static constexpr int kRows = 7;
    static constexpr int kRowHeight = 20;
    const CVemoDoc& m_doc;
};

} // namespace

CLegendDock::CLegendDock(const CVemoDoc& doc, QWidget* parent)
    : QDockWidget(QString::fromStdString(Tr("LegendTitle")), parent)
{
    setObjectName(QStringLiteral("LegendDock"));
    setWidget(new CLegendWidget(doc, this));
}
