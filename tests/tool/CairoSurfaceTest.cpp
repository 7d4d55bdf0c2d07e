// The picture surface of vemo-cli render: the draw operations of the view
// drawn through Cairo into PNG, SVG and PDF pictures.
#include "tool/CairoSurface.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>

#include <set>

// Fontconfig, which Cairo asks for the font of drawn text, keeps a cache of
// matched patterns for the life of the process; the leak checker of the
// sanitizer builds is told to leave it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {
constexpr Colour kWhite = MakeRgb(255, 255, 255);
constexpr Colour kBlack = MakeRgb(0, 0, 0);
constexpr Colour kRed = MakeRgb(255, 0, 0);
constexpr Colour kBlue = MakeRgb(0, 0, 255);

bool Grey(Colour c) { return c != kWhite && c != kBlack && RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c); }

CRgbPicture Finished(CCairoSurface& surface)
{
    std::string bytes;
    CRgbPicture picture;
    EXPECT_TRUE(surface.Finish(bytes));
    EXPECT_TRUE(DecodePng(bytes, picture));
    return picture;
}
}   // namespace

TEST(CairoSurface, LinesThroughPixelCentresAndAntialiasedSlopes)
{
    CCairoSurface s(PictureFormat::Png, 100, 60, kWhite);
    ASSERT_TRUE(s.Ok());
    s.SelectPen(PenStyle::Solid, 1, kBlack);
    s.MoveTo(10, 10);
    s.LineTo(90, 10);   // along a row: exactly one row of pixels
    s.MoveTo(10, 20);
    s.LineTo(90, 50);   // a slope: edge pixels in between the two colours
    s.RestorePen();
    const CRgbPicture p = Finished(s);
    ASSERT_EQ(p.width, 100);
    for (int x = 10; x <= 90; ++x) {
        EXPECT_EQ(p.At(x, 10), kBlack) << x;
        EXPECT_EQ(p.At(x, 9), kWhite) << x;
        EXPECT_EQ(p.At(x, 11), kWhite) << x;
    }
    int greys = 0;
    for (int y = 18; y <= 52; ++y)
        for (int x = 8; x <= 92; ++x)
            greys += Grey(p.At(x, y)) ? 1 : 0;
    EXPECT_GT(greys, 80);   // antialiased: not a staircase of black and white
}

TEST(CairoSurface, PensStackAndDashesLeaveGaps)
{
    CCairoSurface s(PictureFormat::Png, 120, 40, kWhite);
    s.SelectPen(PenStyle::Solid, 1, kRed);
    s.SelectPen(PenStyle::Dash, 1, kBlue);
    s.MoveTo(0, 10);
    s.LineTo(119, 10);
    s.RestorePen();   // red again
    s.MoveTo(0, 20);
    s.LineTo(119, 20);
    s.SelectPen(PenStyle::Null, 1, kBlack);   // draws nothing
    s.MoveTo(0, 30);
    s.LineTo(119, 30);
    s.RestorePen();
    s.RestorePen();
    const CRgbPicture p = Finished(s);
    int blue = 0, gaps = 0;
    for (int x = 0; x < 120; ++x) {
        EXPECT_EQ(p.At(x, 20), kRed) << x;
        EXPECT_EQ(p.At(x, 30), kWhite) << x;
        blue += RedOf(p.At(x, 10)) < 64 ? 1 : 0;
        gaps += RedOf(p.At(x, 10)) > 192 ? 1 : 0;
    }
    // Dashes of four pen widths and gaps of two, every six pixels (the ends
    // of each antialiased: half in, half out).
    EXPECT_GE(blue, 55);
    EXPECT_GE(gaps, 18);
}

TEST(CairoSurface, ShapesFillsAndText)
{
    CCairoSurface s(PictureFormat::Png, 120, 80, kWhite);
    s.FillRect(10, 10, 20, 15, kRed);   // [10, 20) x [10, 15)
    s.SelectPen(PenStyle::Solid, 1, kBlue);
    s.Rectangle(30, 10, 41, 21);   // outline through pixels 30..40
    s.Ellipse(50, 10, 71, 31);     // inside the same kind of box
    s.RestorePen();
    s.Text(10, 50, "Vemo 7", kBlack);
    const CRgbPicture p = Finished(s);
    EXPECT_EQ(p.At(10, 10), kRed);
    EXPECT_EQ(p.At(19, 14), kRed);
    EXPECT_EQ(p.At(20, 14), kWhite);
    EXPECT_EQ(p.At(19, 15), kWhite);
    EXPECT_EQ(p.At(30, 15), kBlue);
    EXPECT_EQ(p.At(40, 15), kBlue);
    EXPECT_EQ(p.At(35, 10), kBlue);
    EXPECT_EQ(p.At(35, 15), kWhite);   // an outline, not a fill
    EXPECT_NE(p.At(50, 20), kWhite);   // the ellipse touches its box's sides
    EXPECT_NE(p.At(70, 20), kWhite);
    EXPECT_EQ(p.At(60, 20), kWhite);
    // The text hangs below its point: ink under y = 50, none above it.
    int below = 0, above = 0;
    for (int x = 5; x < 115; ++x) {
        for (int y = 40; y < 50; ++y)
            above += p.At(x, y) != kWhite ? 1 : 0;
        for (int y = 50; y < 66; ++y)
            below += p.At(x, y) != kWhite ? 1 : 0;
    }
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 40);
}

TEST(CairoSurface, EndsFarOutsideThePictureAreClipped)
{
    // Lines that leave the picture by billions of pixels still cross it where
    // they should; lines wholly outside draw nothing.
    CCairoSurface s(PictureFormat::Png, 64, 48, kWhite);
    s.SelectPen(PenStyle::Solid, 1, kBlack);
    s.MoveTo(-2000000000, 20);
    s.LineTo(2000000000, 20);
    s.MoveTo(30, -2000000000);
    s.LineTo(30, 2000000000);
    s.MoveTo(-2000000000, -2000000000);
    s.LineTo(-1000000000, 2000000000);
    s.RestorePen();
    const CRgbPicture p = Finished(s);
    std::size_t ink = 0;
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(p.At(x, 20), kBlack) << x;
    for (int y = 0; y < 48; ++y)
        EXPECT_EQ(p.At(30, y), kBlack) << y;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ink += p.At(x, y) != kWhite ? 1 : 0;
    EXPECT_EQ(ink, 64u + 48u - 1u);
}

TEST(CairoSurface, OneSurfaceThreeFormats)
{
    for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
        CCairoSurface s(format, 200, 100, kWhite);
        ASSERT_TRUE(s.Ok());
        s.SelectPen(PenStyle::Solid, 1, kBlue);
        s.MoveTo(10, 10);
        s.LineTo(190, 90);
        s.LineTo(10, 90);
        s.RestorePen();
        s.SelectPen(PenStyle::Dot, 4, kRed);
        s.MoveTo(10, 50);
        s.LineTo(190, 50);
        s.RestorePen();
        std::string bytes;
        ASSERT_TRUE(s.Finish(bytes));
        EXPECT_FALSE(s.Ok());   // finished: nothing more is drawn
        switch (format) {
        case PictureFormat::Png: {
            CRgbPicture p;
            ASSERT_TRUE(DecodePng(bytes, p));
            EXPECT_EQ(p.width, 200);
            EXPECT_EQ(p.height, 100);
            break;
        }
        case PictureFormat::Svg: {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
            EXPECT_NE(bytes.find("width=\"200"), std::string::npos);
            const std::vector<CSvgPath> paths = SvgPaths(bytes);
            ASSERT_EQ(paths.size(), 2u);   // lines of one pen are one path
            EXPECT_EQ(paths[0].stroke, kBlue);
            EXPECT_EQ(paths[0].numbers, (std::vector<double>{10.5, 10.5, 190.5, 90.5, 10.5, 90.5}));
            EXPECT_EQ(paths[1].stroke, kRed);
            EXPECT_EQ(paths[1].width, 4.0);
            EXPECT_TRUE(paths[1].dashed);
            break;
        }
        case PictureFormat::Pdf:
            EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
            EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
            break;
        }
    }
}

TEST(CairoSurface, PictureFormatFromTheExtension)
{
    struct Case {
        const char* path;
        bool known;
        PictureFormat format;
    } cases[] = {
        {"a.png", true, PictureFormat::Png}, {"dir.x/A.SVG", true, PictureFormat::Svg},
        {"b.Pdf", true, PictureFormat::Pdf}, {"c.bmp", false, PictureFormat::Png},
        {"png", false, PictureFormat::Png},  {"d.png.txt", false, PictureFormat::Png},
    };
    for (const Case& c : cases) {
        PictureFormat f = PictureFormat::Png;
        EXPECT_EQ(PictureFormatOf(c.path, f), c.known) << c.path;
        if (c.known) {
            EXPECT_EQ(f, c.format) << c.path;
        }
    }
}
