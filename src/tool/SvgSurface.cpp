/*
 * Collects drawing calls as SVG element text in m_body, in the order they are made, so later
 * elements paint over earlier ones. Consecutive segments drawn with the same stroke attributes are
 * merged into one open path, held in m_pathStroke and m_pathData. Every other element, a change of
 * stroke, and Document first call ClosePath, so the path text lands in the body before whatever
 * follows it. The constructor paints the background as the first element. Document wraps the body
 * in the svg root, and WriteSvg hands that text to CAtomicOutput::WriteWhole.
 */
#include "tool/SvgSurface.h"

#include "io/AtomicOutput.h"

#include <algorithm>
#include <cstdio>

namespace {
// Writes the colour as "#" and two lowercase hex digits per channel, so red 255, green 0, blue 16
// gives "#ff0010".
std::string Hex(Colour c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
    return text;
}

// Replaces the four characters that would end text content or a double-quoted attribute, so "a<b"
// becomes "a&lt;b".
std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}
} // namespace

// Width and height are kept at 1 or more, so the viewBox is never empty: a width of 0 becomes 1.
// The background rect is the first element, so it lies beneath everything drawn later.
CSvgSurface::CSvgSurface(int width, int height, Colour background)
    : CPenSurface(1 << 16), m_width(std::max(width, 1)), m_height(std::max(height, 1))
{
    FillRect(0, 0, m_width, m_height, background);
}

// The returned text also serves as the key DrawSegment compares to decide whether a segment can
// join the open path. A dotted pen's dashes and gaps both equal its width, so width 2 gives "2,2".
std::string CSvgSurface::Stroke(const Pen& pen) const
{
    std::string s = "stroke=\"" + Hex(pen.colour) + "\" stroke-width=\"" + std::to_string(pen.width) + "\"";
    if (pen.style == PenStyle::Dot)
        s += " stroke-dasharray=\"" + std::to_string(pen.width) + "," + std::to_string(pen.width) + "\"";
    else if (pen.style == PenStyle::Dash)
        s += " stroke-dasharray=\"12,6\"";
    else if (pen.style == PenStyle::DashDot)
        s += " stroke-dasharray=\"8,3,2,3\"";
    return s;
}

// Writes nothing when no stroke is open. Clearing both strings makes the next segment start with a
// move command.
void CSvgSurface::ClosePath()
{
    if (!m_pathStroke.empty())
        m_body += "<path fill=\"none\" stroke-linecap=\"square\" " + m_pathStroke + " d=\"" + m_pathData + "\"/>\n";
    m_pathStroke.clear();
    m_pathData.clear();
}

void CSvgSurface::DrawSegment(int x0, int y0, int x1, int y1)
{
    const Pen& pen = CurrentPen();
    // A null pen draws nothing and leaves the open path as it is.
    if (pen.style == PenStyle::Null)
        return;
    const std::string stroke = Stroke(pen);
    // Any difference in colour, width or style ends the current path, since a path has only one
    // stroke.
    if (stroke != m_pathStroke) {
        ClosePath();
        m_pathStroke = stroke;
    }
    // Pixel centres, as the raster picture draws them.
    char text[96];
    // A move is written only when the segment does not start where the open path stands. After a
    // segment ending at (5,3), one from (5,3) to (9,3) appends only "L9.5 3.5".
    if (m_pathData.empty() || m_pathX != x0 || m_pathY != y0)
        std::snprintf(text, sizeof text, "M%d.5 %d.5L%d.5 %d.5", x0, y0, x1, y1);
    else
        std::snprintf(text, sizeof text, "L%d.5 %d.5", x1, y1);
    m_pathData += text;
    // Remembers the end point so that a connected next segment can continue the same path.
    m_pathX = x1;
    m_pathY = y1;
}

// Centre and radii come from the bounding box: left 0 and right 10 give cx 5 and rx 5.
void CSvgSurface::Ellipse(int left, int top, int right, int bottom)
{
    ClosePath();
    const Pen& pen = CurrentPen();
    char text[160];
    std::snprintf(text, sizeof text, "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\" fill=\"none\" ", (left + right) / 2.0,
                  (top + bottom) / 2.0, (right - left) / 2.0, (bottom - top) / 2.0);
    m_body += text + Stroke(pen) + "/>\n";
}

// The four sides each start where the previous one ended. With one pen they become a single move
// followed by lines back to the starting corner.
void CSvgSurface::Rectangle(int left, int top, int right, int bottom)
{
    DrawSegment(left, top, right, top);
    DrawSegment(right, top, right, bottom);
    DrawSegment(right, bottom, left, bottom);
    DrawSegment(left, bottom, left, top);
}

// A negative extent is written as 0. The rect carries only a fill and no stroke.
void CSvgSurface::FillRect(int left, int top, int right, int bottom, Colour colour)
{
    ClosePath();
    m_body += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
              std::to_string(std::max(right - left, 0)) + "\" height=\"" + std::to_string(std::max(bottom - top, 0)) +
              "\" fill=\"" + Hex(colour) + "\"/>\n";
}

// In SVG, y is the baseline of the text. The text content is escaped before it is written.
void CSvgSurface::Text(int x, int y, const std::string& text, Colour colour)
{
    ClosePath();
    m_body += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" fill=\"" + Hex(colour) +
              "\" font-family=\"sans-serif\" font-size=\"12\">" + Escape(text) + "</text>\n";
}

// Because the open path is flushed into the body, calling Document again gives the same text.
std::string CSvgSurface::Document()
{
    ClosePath();   // the open path is part of the picture too
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           std::to_string(m_width) + "\" height=\"" + std::to_string(m_height) + "\" viewBox=\"0 0 " +
           std::to_string(m_width) + " " + std::to_string(m_height) + "\">\n" + m_body + "</svg>\n";
}

bool CSvgSurface::WriteSvg(const std::string& path, std::string* problem)
{
    const std::string doc = Document();
    return CAtomicOutput::WriteWhole(path, doc.data(), doc.size(), problem);
}
