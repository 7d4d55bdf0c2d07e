#pragma once
#include "platform/DrawSurface.h"

#include <memory>
#include <string>
#include <vector>

struct _cairo;
struct _cairo_surface;

// The picture formats vemo-cli render writes.
enum class PictureFormat { Png, Svg, Pdf };

// The format named by the output's extension (.png, .svg, .pdf in any case);
// false for any other name.
[[nodiscard]] bool PictureFormatOf(const std::string& path, PictureFormat& format);

// A drawing surface that draws through Cairo into a PNG, SVG or PDF picture
// held in memory: the same draw operations the desktop view makes, with
// antialiased lines, the view's pen styles (dashes in units of the pen
// width) and text. Lines are drawn through pixel centres so that a one-pixel
// line along a row stays one pixel wide; ends far outside the picture are
// clipped before Cairo sees them.
class CCairoSurface : public IDrawSurface {
public:
    CCairoSurface(PictureFormat format, int width, int height, Colour background);
    ~CCairoSurface() override;
    CCairoSurface(const CCairoSurface&) = delete;
    CCairoSurface& operator=(const CCairoSurface&) = delete;

    // False when Cairo could not make the surface (then nothing is drawn).
    [[nodiscard]] bool Ok() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void SelectPen(PenStyle style, int width, Colour colour) override;
    void RestorePen() override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, Colour colour) override;
    void Text(int x, int y, const std::string& text, Colour colour) override;

    // The colour at a pixel of a PNG picture drawn so far (0 outside it, or for
    // another format).
    Colour PixelAt(int x, int y);
    // Ends the picture and gives the file's bytes; false when Cairo failed.
    // Nothing can be drawn afterwards.
    [[nodiscard]] bool Finish(std::string& bytes);

private:
    struct Pen {
        PenStyle style = PenStyle::Solid;
        int width = 1;
        Colour colour = 0;
        bool operator==(const Pen&) const = default;
    };
    struct SurfaceDeleter {
        void operator()(_cairo_surface* s) const;
    };
    struct ContextDeleter {
        void operator()(_cairo* c) const;
    };

    void Stroke();   // strokes the lines gathered with the pen in use
    void UsePen(const Pen& pen);
    double Centre() const;   // 0.5 for odd pen widths: lines through pixel centres
    bool Clip(double& x0, double& y0, double& x1, double& y1) const;

    PictureFormat m_format;
    int m_width;
    int m_height;
    std::string m_bytes;   // what an SVG or PDF surface has written so far
    std::unique_ptr<_cairo_surface, SurfaceDeleter> m_surface;
    std::unique_ptr<_cairo, ContextDeleter> m_cr;
    std::vector<Pen> m_pens{Pen{}};   // the first pen is never removed
    Pen m_inUse;                      // the pen Cairo strokes with
    int m_x = 0, m_y = 0;             // the current point
    bool m_pathOpen = false;          // lines gathered and not yet stroked
    bool m_atCurrent = false;         // the gathered path ends at the current point
    bool m_finished = false;
};
