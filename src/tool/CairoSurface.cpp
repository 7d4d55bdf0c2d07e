/*
 * Draws the view's lines, shapes and text onto an in-memory Cairo surface and hands back the
 * encoded PNG, SVG or PDF bytes. The constructor makes the surface for the format, paints the
 * background and applies the base pen. Segments from MoveTo and LineTo are gathered into one Cairo
 * path. That path is stroked only when the pen changes, when another shape, text or pixel read
 * needs the canvas, or when Finish runs. m_pens is a stack of selected pens whose top is compared
 * with m_inUse, the pen Cairo holds. SVG and PDF bytes stream into m_bytes as Cairo writes them,
 * PNG bytes only at Finish, and after Finish nothing draws.
 */
#include "tool/CairoSurface.h"

#include "tool/ToolSupport.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxPenWidth = 64;
constexpr double kFontSize = 12.0;

// The closure is always the surface's m_bytes string; appending cannot report failure, so success
// is always returned.
cairo_status_t WriteBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, Colour c)
{
    // Cairo takes channels in 0 to 1, so each 0 to 255 byte is divided by 255.
    cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}
}   // namespace

// On false the format argument is left as it was.
bool PictureFormatOf(const std::string& path, PictureFormat& format)
{
    if (HasExtension(path, ".png"))
        format = PictureFormat::Png;
    else if (HasExtension(path, ".svg"))
        format = PictureFormat::Svg;
    else if (HasExtension(path, ".pdf"))
        format = PictureFormat::Pdf;
    else
        return false;
    return true;
}

void CCairoSurface::SurfaceDeleter::operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
void CCairoSurface::ContextDeleter::operator()(cairo_t* c) const { cairo_destroy(c); }

CCairoSurface::CCairoSurface(PictureFormat format, int width, int height, Colour background)
    : m_format(format), m_width(std::max(width, 1)), m_height(std::max(height, 1))
{
    switch (format) {
    case PictureFormat::Png: m_surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height)); break;
    case PictureFormat::Svg:
        m_surface.reset(cairo_svg_surface_create_for_stream(WriteBytes, &m_bytes, m_width, m_height));
        cairo_svg_surface_set_document_unit(m_surface.get(), CAIRO_SVG_UNIT_PX);
        break;
    case PictureFormat::Pdf:
        m_surface.reset(cairo_pdf_surface_create_for_stream(WriteBytes, &m_bytes, m_width, m_height));
        break;
    }
    // Ok checks both the surface and the context, so a failed surface leaves the whole object
    // unusable and the setup below is skipped.
    m_cr.reset(cairo_create(m_surface.get()));
    if (!Ok())
        return;
    SetColour(m_cr.get(), background);
    cairo_paint(m_cr.get());
    cairo_select_font_face(m_cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(m_cr.get(), kFontSize);
    // m_inUse already equals the base pen, so this call is what gives Cairo its colour, width,
    // join, dash and cap.
    UsePen(m_pens.back());
}

CCairoSurface::~CCairoSurface() = default;

bool CCairoSurface::Ok() const
{
    return !m_finished && cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS &&
           cairo_status(m_cr.get()) == CAIRO_STATUS_SUCCESS;
}

void CCairoSurface::UsePen(const Pen& pen)
{
    m_inUse = pen;
    cairo_t* cr = m_cr.get();
    SetColour(cr, pen.colour);
    const double w = pen.width;
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // The view's patterns, in units of the pen width; dashes end flat so that
    // they keep their length, solid lines reach their end pixel.
    static const double dash[] = {4, 2}, dot[] = {1, 2}, dashDot[] = {4, 2, 1, 2};
    const double* pattern = nullptr;
    int count = 0;
    switch (pen.style) {
    case PenStyle::Dash: pattern = dash, count = 2; break;
    case PenStyle::Dot: pattern = dot, count = 2; break;
    case PenStyle::DashDot: pattern = dashDot, count = 4; break;
    case PenStyle::Solid:
    case PenStyle::Null: break;
    }
    // The pattern is scaled to the pen width: a dash pen 3 wide gives dashes of 12 and gaps of 6.
    // Solid and null pens keep a count of 0, which turns dashing off.
    double scaled[4] = {};
    for (int i = 0; i < count; ++i)
        scaled[i] = pattern[i] * w;
    cairo_set_dash(cr, scaled, count, 0.0);
    cairo_set_line_cap(cr, count ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_SQUARE);
}

void CCairoSurface::Stroke()
{
    if (!m_pathOpen || m_finished)
        return;
    // A null pen gathers lines but draws none; the path is dropped instead of stroked.
    if (m_inUse.style == PenStyle::Null)
        cairo_new_path(m_cr.get());
    else
        cairo_stroke(m_cr.get());
    m_pathOpen = false;
    m_atCurrent = false;
}

void CCairoSurface::SelectPen(PenStyle style, int width, Colour colour)
{
    // The width is clamped to 1 to 64. The pen is pushed even when it equals the current one, so
    // every SelectPen is balanced by one RestorePen.
    m_pens.push_back(Pen{style, std::clamp(width, 1, kMaxPenWidth), colour});
    // Scan vectors select the same pen line after line: their lines stay one path.
    if (!(m_pens.back() == m_inUse) && Ok()) {
        Stroke();
        UsePen(m_pens.back());
    }
}

void CCairoSurface::RestorePen()
{
    // The base pen stays at the bottom of the stack, so extra restores do nothing.
    if (m_pens.size() < 2)
        return;
    m_pens.pop_back();
    if (!(m_pens.back() == m_inUse) && Ok()) {
        Stroke();
        UsePen(m_pens.back());
    }
}

void CCairoSurface::MoveTo(int x, int y)
{
    m_x = x;
    m_y = y;
    m_atCurrent = false;
}

// A one-pixel line at an integer coordinate would straddle two pixel rows; shifting odd widths by
// half a pixel centres it on one row. Even widths already cover whole pixels.
double CCairoSurface::Centre() const { return m_inUse.width % 2 ? 0.5 : 0.0; }

bool CCairoSurface::Clip(double& x0, double& y0, double& x1, double& y1) const
{
    // Cairo keeps coordinates in 24.8 fixed point: ends millions of pixels
    // away are cut back to a frame around the picture first (Liang-Barsky),
    // which leaves every pixel inside the picture as it was.
    const double limit = 4.0 * (m_width + m_height) + 64.0;
    auto inside = [limit](double v) { return v >= -limit && v <= limit; };
    if (inside(x0) && inside(y0) && inside(x1) && inside(y1))
        return true;
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + limit, limit - x0, y0 + limit, limit - y0};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge and wholly outside it has no part to keep.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        // t is where the line crosses this edge: entering edges (p < 0) raise t0 and leaving edges
        // lower t1.
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    // x1 and y1 are set first because they still need the unclipped x0 and y0.
    x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
    x0 = x0 + t0 * dx, y0 = y0 + t0 * dy;
    return true;
}

void CCairoSurface::LineTo(int x, int y)
{
    double x0 = m_x, y0 = m_y, x1 = x, y1 = y;
    const bool whole = Clip(x0, y0, x1, y1);
    // A clipped start lies off the previous end, so the path must jump there with a move instead
    // of continuing.
    const bool startMoved = x0 != m_x || y0 != m_y;
    const bool endMoved = x1 != x || y1 != y;
    // The current point stays the requested integer end, not the clipped one, so the next segment
    // starts where the caller expects.
    m_x = x;
    m_y = y;
    // A segment wholly outside the frame draws nothing and breaks the chain, so the next visible
    // segment starts with a move.
    if (!Ok() || !whole) {
        m_atCurrent = false;
        return;
    }
    const double c = Centre();
    cairo_t* cr = m_cr.get();
    if (!m_atCurrent || startMoved)
        cairo_move_to(cr, x0 + c, y0 + c);
    cairo_line_to(cr, x1 + c, y1 + c);
    m_pathOpen = true;
    // When the end was clipped, the path stops short of the current point and the next LineTo must
    // move first.
    m_atCurrent = !endMoved;
}

void CCairoSurface::Ellipse(int left, int top, int right, int bottom)
{
    // Gathered lines are stroked first so they keep the pen they were drawn with.
    Stroke();
    if (!Ok() || m_inUse.style == PenStyle::Null || right - left < 1 || bottom - top < 1)
        return;
    // Inside the box, as the view draws it: the outline passes through the
    // centres of the box's edge pixels.
    cairo_t* cr = m_cr.get();
    // For a box from 0 to 10, rx is 4.5 and the centre is 5.0, so the outline runs from pixel
    // centre 0.5 to 9.5.
    const double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
    cairo_save(cr);
    cairo_translate(cr, left + 0.5 + rx, top + 0.5 + ry);
    // A box one pixel wide gives a radius of 0; the floor of 0.5 keeps the scale from collapsing
    // to nothing.
    cairo_scale(cr, std::max(rx, 0.5), std::max(ry, 0.5));
    cairo_new_path(cr);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2 * M_PI);
    // The transform is restored before stroking, so the line width is not stretched by the
    // ellipse's scale.
    cairo_restore(cr);
    cairo_stroke(cr);
}

void CCairoSurface::Rectangle(int left, int top, int right, int bottom)
{
    Stroke();
    if (!Ok() || m_inUse.style == PenStyle::Null)
        return;
    const double c = Centre();
    // The outline passes through the edge pixels' centres, so a box 10 pixels wide gets a path 9
    // pixels wide.
    cairo_rectangle(m_cr.get(), left + c, top + c, right - left - 1, bottom - top - 1);
    cairo_stroke(m_cr.get());
}

void CCairoSurface::FillRect(int left, int top, int right, int bottom, Colour colour)
{
    Stroke();
    if (!Ok() || right <= left || bottom <= top)
        return;
    cairo_t* cr = m_cr.get();
    // Save and restore keep the pen's colour as the source after the fill.
    cairo_save(cr);
    SetColour(cr, colour);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CCairoSurface::Text(int x, int y, const std::string& text, Colour colour)
{
    Stroke();
    if (!Ok() || text.empty())
        return;
    // (x, y) is the top left corner of the text, as in the view.
    cairo_t* cr = m_cr.get();
    cairo_font_extents_t font{};
    cairo_font_extents(cr, &font);
    cairo_save(cr);
    SetColour(cr, colour);
    // Cairo places text on its baseline, so the font ascent is added to put the top of the text at
    // y.
    cairo_move_to(cr, x, y + font.ascent);
    cairo_show_text(cr, text.c_str());
    // Showing text leaves a current point, which is cleared so it cannot join the next gathered
    // line.
    cairo_new_path(cr);
    cairo_restore(cr);
}

Colour CCairoSurface::PixelAt(int x, int y)
{
    if (m_format != PictureFormat::Png || !Ok() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    // Pending lines are stroked and the surface flushed so the pixel data includes everything
    // drawn so far.
    Stroke();
    cairo_surface_flush(m_surface.get());
    const unsigned char* data = cairo_image_surface_get_data(m_surface.get());
    const int stride = cairo_image_surface_get_stride(m_surface.get());
    std::uint32_t pixel = 0;
    // RGB24 keeps each pixel as a native-endian 32-bit word with red in bits 16 to 23, green in 8
    // to 15 and blue in 0 to 7.
    std::copy_n(data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4, reinterpret_cast<unsigned char*>(&pixel));
    return MakeRgb((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

bool CCairoSurface::Finish(std::string& bytes)
{
    Stroke();
    if (!Ok())
        return false;
    // The context is released before the surface is finished; from here on m_finished makes Ok
    // false.
    m_cr.reset();
    bool ok = true;
    if (m_format == PictureFormat::Png)
        ok = cairo_surface_write_to_png_stream(m_surface.get(), WriteBytes, &m_bytes) == CAIRO_STATUS_SUCCESS;
    cairo_surface_finish(m_surface.get());
    ok = ok && cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS;
    m_finished = true;
    // The bytes are handed over only on success; the buffer is emptied either way.
    if (ok)
        bytes = std::move(m_bytes);
    m_bytes.clear();
    return ok;
}
