// vemo-cli render against reference pictures (tests/tool/golden): PNG
// pictures compared pixel by pixel with a tolerance, SVG pictures path by
// path. After a deliberate change of the drawing, write them again with
//   VEMO_UPDATE_GOLDEN=1 build/tests/test_tool --gtest_filter='RenderGolden.*'
#include "cli/CliDataDoc.h"
#include "cli/CliLayerIo.h"
#include "io/FileStream.h"
#include "support/Pictures.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace {

constexpr Colour kWhite = MakeRgb(255, 255, 255);

// VEMO_SOURCE_DIR is fixed at build time, so updated pictures land in the source tree.
std::string GoldenDir() { return std::string(VEMO_SOURCE_DIR) + "/tests/tool/golden/"; }

// A plate with a square hole and a round one, three layers.
void WritePlate(const std::string& path)
{
    // The header is written before the three layers, with m_nLayers matching the loop below.
    CCliDataDoc doc;
    doc.m_fUnits = 1.0f;
    doc.m_nLayers = 3;
    CFileStream out;
    ASSERT_TRUE(out.Open(path, CFileStream::Mode::Write));
    ASSERT_TRUE(doc.WriteHeader(out));
    for (int i = 0; i < 3; ++i) {
        CSlice layer;
        // The layers sit at heights 0.1, 0.2 and 0.3.
        layer.m_fHeight = 0.1f * static_cast<float>(i + 1);
        CSliceLoop& outer = layer.AddLoop();
        outer.m_points = {{10, 10}, {50, 10}, {50, 40}, {10, 40}};
        outer.m_nType = LOOP_OUTER;
        CSliceLoop& square = layer.AddLoop();
        // Listed opposite to the outer loop's order, so the hole winds clockwise where the outer
        // loop winds counterclockwise, with y upward.
        square.m_points = {{15, 15}, {15, 25}, {25, 25}, {25, 15}};
        square.m_nType = LOOP_INNER;
        CSliceLoop& round = layer.AddLoop();
        for (int k = 0; k < 24; ++k) {
            // The angle falls in steps of 15 degrees, so the 24 points of the radius-6 circle
            // around (38, 26) also run clockwise.
            const double a = -2 * M_PI * k / 24;
            round.m_points.emplace_back(static_cast<float>(38 + 6 * std::cos(a)),
                                        static_cast<float>(26 + 6 * std::sin(a)));
        }
        round.m_nType = LOOP_INNER;
        for (CSliceLoop* loop : {&outer, &square, &round})
            loop->m_nPointCount = static_cast<int>(loop->m_points.size());
        ASSERT_TRUE(WriteCliLayer(layer, out, CLI_KIND_LONG, 1.0f));
    }
    // Close is checked because buffered bytes may only fail when they are flushed.
    ASSERT_TRUE(out.Close());
}

class RenderGolden : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder holding plate.cli, plate.spf exported from it, and
    // ring.spf made by the sample command.
    void SetUp() override
    {
        WritePlate(m_dir.File("plate.cli"));
        ASSERT_EQ(RunTool(m_dir, "export plate.cli -o plate.spf --hatch-space 1 --strategy nearest --quiet").code, 0);
        ASSERT_EQ(RunTool(m_dir, "sample -o ring.spf --layers 3 --blank 1 --outer 10 --inner 6 --hatch-space 0.5 "
                                 "--offset 0.2 --quiet")
                      .code,
                  0);
    }

    // Renders with args into name; true when the golden picture was written instead.
    std::string Render(const std::string& args, const std::string& name, bool& updated)
    {
        // The output takes the golden picture's name, so an update copies it across unchanged.
        const CToolRun run = RunTool(m_dir, "render " + args + " -o " + name);
        EXPECT_EQ(run.code, 0) << args << "\n" << run.err;
        const std::string bytes = ReadFile(m_dir.File(name));
        // Any value of VEMO_UPDATE_GOLDEN, even an empty one, means update.
        updated = std::getenv("VEMO_UPDATE_GOLDEN") != nullptr;
        if (updated)
            std::ofstream(GoldenDir() + name, std::ios::binary) << bytes;
        return bytes;
    }

    CTempDir m_dir;
};

}   // namespace

TEST_F(RenderGolden, PngPicturesMatchTheirReferences)
{
    const struct {
        const char* args;
        const char* golden;
    } cases[] = {
        {"ring.spf --layer 3 --jumps --width 320 --height 200", "ring-layer3.png"},   // scan paths and jumps
        {"plate.cli --layer 2 --width 240 --height 180", "plate-layer2.png"},         // contours
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        bool updated = false;
        const std::string bytes = Render(c.args, c.golden, updated);
        // While updating, the new picture is its own reference, so nothing is compared.
        if (updated)
            continue;
        CRgbPicture picture, golden;
        ASSERT_TRUE(DecodePng(bytes, picture));
        ASSERT_TRUE(DecodePng(ReadFile(GoldenDir() + c.golden), golden)) << "no reference picture";
        ASSERT_EQ(picture.width, golden.width);
        ASSERT_EQ(picture.height, golden.height);
        // Antialiasing may differ a little between Cairo versions; a line
        // missing, moved or in another colour does not pass.
        const std::size_t ink = golden.Ink(kWhite);
        // Keeps a blank reference from passing. The tolerance is then 1%: with 5000 inked pixels,
        // at most 50 may differ by more than 48 in a channel.
        ASSERT_GT(ink, 400u);
        EXPECT_LE(DifferingPixels(picture, golden, 48), ink / 100);
    }
    if (std::getenv("VEMO_UPDATE_GOLDEN"))
        GTEST_SKIP() << "reference pictures written to " << GoldenDir();
}

TEST_F(RenderGolden, SvgPicturesMatchTheirReferences)
{
    const struct {
        const char* args;
        const char* golden;
    } cases[] = {
        {"plate.cli --layer 2 --width 240 --height 180", "plate-layer2.svg"},
        {"plate.spf --layer 1 --jumps --width 240 --height 180", "plate-spf-layer1.svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        bool updated = false;
        // Paths are compared index by index in document order, so a reordered drawing fails.
        const std::vector<CSvgPath> paths = SvgPaths(Render(c.args, c.golden, updated));
        if (updated)
            continue;
        const std::vector<CSvgPath> golden = SvgPaths(ReadFile(GoldenDir() + c.golden));
        // An empty or missing reference file gives no paths.
        ASSERT_GE(golden.size(), 3u) << "no reference picture";
        ASSERT_EQ(paths.size(), golden.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(paths[i].stroke, golden[i].stroke) << "path " << i;
            EXPECT_EQ(paths[i].width, golden[i].width) << "path " << i;
            EXPECT_EQ(paths[i].dashed, golden[i].dashed) << "path " << i;
            ASSERT_EQ(paths[i].numbers.size(), golden[i].numbers.size()) << "path " << i;
            for (std::size_t k = 0; k < paths[i].numbers.size(); ++k)
                EXPECT_NEAR(paths[i].numbers[k], golden[i].numbers[k], 0.01) << "path " << i;
        }
    }
    if (std::getenv("VEMO_UPDATE_GOLDEN"))
        GTEST_SKIP() << "reference pictures written to " << GoldenDir();
}

TEST_F(RenderGolden, PdfByItsExtensionAndNoPictureLeftHalfWritten)
{
    // The upper-case extension still selects PDF.
    const CToolRun pdf = RunTool(m_dir, "render plate.cli --layer 2 -o plate.PDF");
    ASSERT_EQ(pdf.code, 0) << pdf.err;
    const std::string bytes = ReadFile(m_dir.File("plate.PDF"));
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);

    // A render that fails leaves the picture that was there as it was, and
    // no temporary file beside it.
    std::ofstream(m_dir.File("keep.png")) << "the picture from before";
    // The plate has only three layers, so layer 9 fails.
    EXPECT_EQ(RunTool(m_dir, "render plate.cli --layer 9 -o keep.png").code, 1);
    EXPECT_EQ(RunTool(m_dir, "render plate.cli --layer 2 -o missing-folder/keep.png").code, 1);
    EXPECT_EQ(ReadFile(m_dir.File("keep.png")), "the picture from before");
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        const std::string name = entry.path().filename().string();
        // Any other name containing "keep.png", such as a temporary sibling, fails here.
        EXPECT_TRUE(name == "keep.png" || name.find("keep.png") == std::string::npos) << name;
    }
}

TEST_F(RenderGolden, StandardOutputTakesThePictureTheFileWouldHold)
{
    // "-o -" writes the bytes the file would hold; --format chooses the
    // format whatever the output's name, PNG being the default for "-".
    const struct {
        const char* toFile;
        const char* toOutput;
        const char* file;
    } cases[] = {
        {"-o out.png", "-o -", "out.png"},
        {"-o out.svg", "-o - --format svg", "out.svg"},
        {"--format pdf -o out.pdf", "--format pdf -o -", "out.pdf"},
        {"--format svg -o picture", "-o - --format svg", "picture"},
    };
    for (const auto& c : cases) {
        // Each case renders the same layer once into a file and once to standard output.
        const CToolRun file = RunTool(m_dir, std::string("render plate.spf --layer 2 --jumps ") + c.toFile);
        ASSERT_EQ(file.code, 0) << c.toFile << "\n" << file.err;
        // A picture written to a file puts nothing on standard output.
        EXPECT_TRUE(file.out.empty()) << c.toFile;
        const CToolRun out = RunTool(m_dir, std::string("render plate.spf --layer 2 --jumps ") + c.toOutput);
        ASSERT_EQ(out.code, 0) << c.toOutput << "\n" << out.err;
        EXPECT_TRUE(out.err.empty()) << c.toOutput << "\n" << out.err;
        // Cairo numbers its SVG surfaces through the process: ids aside.
        const std::regex id(R"(id="surface\d+")");
        const std::string bytes = std::regex_replace(ReadFile(m_dir.File(c.file)), id, "");
        EXPECT_FALSE(bytes.empty()) << c.toFile;
        EXPECT_TRUE(std::regex_replace(out.out, id, "") == bytes)
            << c.toOutput << ": " << out.out.size() << " bytes, the file " << bytes.size();
    }
    // "picture" has no extension; --format svg made it an SVG, which starts with the XML prologue.
    EXPECT_EQ(ReadFile(m_dir.File("picture")).rfind("<?xml", 0), 0u);
    // "-" names standard output, never a file.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("-")));

    // A standard output that takes nothing more is named with its cause.
    ASSERT_TRUE(ToolBuilt()) << ToolPath();
    const std::string err = m_dir.File("full.txt");
    // Writes to /dev/full fail with ENOSPC, so the tool must exit with 1 and name standard output
    // with that cause.
    const int status = std::system(("cd '" + m_dir.Path().string() + "' && VEMO_LANG=en '" + ToolPath() +
                                    "' render plate.spf --layer 2 -o - > /dev/full 2> '" + err + "'")
                                       .c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_NE(ReadFile(err).find("standard output: No space left on device"), std::string::npos) << ReadFile(err);
}
