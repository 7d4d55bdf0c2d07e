/*
 * Reads back drawn pictures for comparison. DecodePng feeds a byte string to Cairo through the
 * Read callback and unpacks the image surface into one Colour per pixel; Ink and DifferingPixels
 * count over that form. SvgPaths scans SVG text with regular expressions and keeps each stroked
 * path element. Property and ParseColour supply a path's colour, its width and dash flag, and the
 * numbers of its d attribute.
 */
#include "support/Pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <regex>

std::size_t CRgbPicture::Ink(Colour background) const
{
    return static_cast<std::size_t>(
        std::count_if(pixels.begin(), pixels.end(), [&](Colour c) { return c != background; }));
}

namespace {
// A read cursor over bytes, which must outlive the decode.
struct CReader {
    const std::string& bytes;
    std::size_t at = 0;
};

cairo_status_t Read(void* closure, unsigned char* data, unsigned int length)
{
    auto* r = static_cast<CReader*>(closure);
    // A request beyond the bytes left fails the read, so a truncated PNG gives an error surface.
    // at never exceeds the size, so the subtraction cannot wrap.
    if (r->bytes.size() - r->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes.data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

int Channel(Colour c, int i) { return i == 0 ? RedOf(c) : i == 1 ? GreenOf(c) : BlueOf(c); }

// "#0000ff", "rgb(0%,0%,100%)", "rgb(0,0,255)".
bool ParseColour(const std::string& text, Colour& colour)
{
    std::smatch m;
    if (std::regex_match(text, m, std::regex(R"(\s*#([0-9a-fA-F]{6})\s*)"))) {
        const long v = std::strtol(m[1].str().c_str(), nullptr, 16);
        colour = MakeRgb(static_cast<int>(v >> 16), static_cast<int>(v >> 8), static_cast<int>(v));
        return true;
    }
    if (std::regex_match(text, m,
                         std::regex(R"(\s*rgb\(\s*([0-9.]+)(%?)\s*,\s*([0-9.]+)(%?)\s*,\s*([0-9.]+)(%?)\s*\)\s*)"))) {
        int c[3];
        for (int i = 0; i < 3; ++i) {
            const double v = std::atof(m[1 + 2 * i].str().c_str());
            // A percentage is scaled and rounded: "50%" gives 127.5 + 0.5 = 128, and "100%" gives
            // 255. A plain value is truncated.
            c[i] = static_cast<int>(m[2 + 2 * i].length() ? v * 255.0 / 100.0 + 0.5 : v);
        }
        colour = MakeRgb(c[0], c[1], c[2]);
        return true;
    }
    return false;
}

// The value of a property, from style="name:value;..." or from name="value".
std::string Property(const std::string& element, const std::string& name)
{
    std::smatch m;
    // The quote, semicolon or blank before the name keeps a longer name that ends in name from
    // matching. The style form is tried first and wins over an attribute.
    if (std::regex_search(element, m, std::regex("[\"; ]" + name + R"(\s*:\s*([^;"]*))")))
        return m[1];
    if (std::regex_search(element, m, std::regex("\\s" + name + R"(\s*=\s*"([^"]*)\")")))
        return m[1];
    return {};
}
}   // namespace

bool DecodePng(const std::string& bytes, CRgbPicture& picture)
{
    CReader reader{bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(Read, &reader);
    // On failure Cairo returns an error surface, not null, so the status decides and the surface
    // is destroyed either way.
    const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        // Flushed before its pixel data is read directly.
        cairo_surface_flush(s);
        picture.width = cairo_image_surface_get_width(s);
        picture.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        picture.pixels.clear();
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                std::uint32_t p = 0;
                // Each pixel is a native 32-bit word with red in bits 16 to 23 and alpha ignored.
                // Rows are addressed by stride, which may exceed 4 * width.
                std::memcpy(&p, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
                picture.pixels.push_back(MakeRgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                                 static_cast<int>(p & 0xFF)));
            }
        }
    }
    cairo_surface_destroy(s);
    return ok;
}

std::size_t DifferingPixels(const CRgbPicture& a, const CRgbPicture& b, int tolerance)
{
    if (a.width != b.width || a.height != b.height)
        return std::max(a.pixels.size(), b.pixels.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(Channel(a.pixels[i], c) - Channel(b.pixels[i], c)) > tolerance) {
                ++n;
                // A pixel counts once, however many channels differ.
                break;
            }
    return n;
}

std::vector<CSvgPath> SvgPaths(const std::string& svg)
{
    std::vector<CSvgPath> paths;
    // Glyph outlines live in <defs>: not part of the drawing itself.
    std::string body = svg;
    // Only the first defs block is dropped, from its opening tag up to its closing tag.
    if (const auto defs = body.find("<defs>"), end = body.find("</defs>");
        defs != std::string::npos && end != std::string::npos)
        body.erase(defs, end - defs);
    const std::regex element(R"(<path\b[^>]*>)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string e = it->str();
        CSvgPath p;
        const std::string stroke = Property(e, "stroke");
        // Unstroked, "none" and unreadable colours are skipped, which leaves fills out.
        if (stroke.empty() || stroke == "none" || !ParseColour(stroke, p.stroke))
            continue;
        if (const std::string w = Property(e, "stroke-width"); !w.empty())
            p.width = std::atof(w.c_str());
        const std::string dash = Property(e, "stroke-dasharray");
        p.dashed = !dash.empty() && dash != "none";
        std::smatch d;
        if (std::regex_search(e, d, std::regex(R"(\sd\s*=\s*"([^"]*)\")"))) {
            const std::string data = d[1];
            // Command letters are ignored and signs and exponents kept: "M10.5 10.5 L190.5 90.5"
            // gives 10.5, 10.5, 190.5 and 90.5.
            const std::regex number(R"([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)");
            for (auto n = std::sregex_iterator(data.begin(), data.end(), number); n != std::sregex_iterator(); ++n)
                p.numbers.push_back(std::atof(n->str().c_str()));
        }
        paths.push_back(std::move(p));
    }
    return paths;
}
