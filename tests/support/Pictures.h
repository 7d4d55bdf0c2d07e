#pragma once
#include "platform/DrawSurface.h"

#include <cstddef>
#include <string>
#include <vector>

// Reading back the pictures vemo-cli draws, for the tests: PNG pixels
// (decoded with Cairo) and the stroked paths of an SVG picture.

struct CRgbPicture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;   // rows top to bottom
    Colour At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // Pixels of another colour than background.
    std::size_t Ink(Colour background) const;
};

// False when the bytes are no PNG picture.
bool DecodePng(const std::string& bytes, CRgbPicture& picture);

// Pixels whose colours differ by more than tolerance in a channel (all of
// them when the sizes differ).
std::size_t DifferingPixels(const CRgbPicture& a, const CRgbPicture& b, int tolerance);

// One stroked path of an SVG picture, whatever notation its attributes use
// (style="stroke:rgb(0%,0%,100%)" or stroke="#0000ff").
struct CSvgPath {
    Colour stroke = 0;
    double width = 1.0;
    bool dashed = false;
    std::vector<double> numbers;   // the coordinates of its path data, in order
};

// The stroked paths in document order; glyphs and fills are left out.
std::vector<CSvgPath> SvgPaths(const std::string& svg);
