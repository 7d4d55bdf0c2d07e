/*
 * Tests the scan strategy section of the SPF export dialog and its live preview. Field maps names
 * to line edits so that tables of cases can type into them; the refusal test builds a fresh
 * platform and dialog for each case, so each case expects exactly one message. The preview tests
 * open a CLI or SSL part through CFrameFixture, make a CExportPart from the document, and read the
 * drawing back from a CRecordingSurface, judging line direction by summed |dx| and |dy|. The
 * export test fills options through the dialog, runs both the frame's export command and a core
 * CExportJob on the same file and options, and compares the bytes, with SOURCE_DATE_EPOCH held
 * fixed for both runs.
 */
#include "GuiSupport.h"

#include "app/ScanStrategyPanel.h"
#include "app/SpfOutPutFormat.h"
#include "app/StrategyPreview.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "platform/Texts.h"
#include "spf/Spf.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

namespace {

// The fields of the strategy section by name, for tables of cases.
QLineEdit* Field(CScanStrategyPanel& p, const std::string& name)
{
    // Linear table from name to edit. An unknown name records a non-fatal failure and returns the
    // angle field, so the caller still gets a usable pointer.
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"angle", p.m_angle},           {"rotate", p.m_rotate},           {"stripes", p.m_stripeWidth},
        {"stripeOverlap", p.m_stripeOverlap}, {"islands", p.m_islandSize}, {"islandOverlap", p.m_islandOverlap},
        {"islandShift", p.m_islandShift}, {"passes", p.m_passes},        {"offset", p.m_offset},
        {"spacing", p.m_spacing},       {"inset", p.m_inset},
    };
    for (const auto& [n, f] : fields)
        if (name == n)
            return f;
    ADD_FAILURE() << "no field " << name;
    return p.m_angle;
}

TEST(StrategySection, StartsAtTheClassicDefaults)
{
    CScriptedPlatform platform;
    CSpfOutPutFormat dialog(false);
    CScanStrategyPanel& p = *dialog.m_strategyPanel;
    // The expected initial texts: every field reads 0 except spacing, which reads 0.1.
    const std::pair<const char*, const char*> shown[] = {
        {"angle", "0"},  {"rotate", "0"}, {"stripes", "0"}, {"stripeOverlap", "0"}, {"islands", "0"}, {"islandOverlap", "0"},
        {"islandShift", "0"}, {"passes", "0"}, {"offset", "0"}, {"spacing", "0.1"}, {"inset", "0"},
    };
    for (const auto& [name, text] : shown)
        EXPECT_EQ(Field(p, name)->text().toStdString(), text) << name;
    // The contour order starts at "after".
    EXPECT_TRUE(p.m_after->isChecked());
    EXPECT_FALSE(p.m_before->isChecked());

    // Accepted untouched, the options are the export's defaults: classic.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(platform.m_messages.empty());
    const CExportOptions options = dialog.Options();
    // Untouched fields give a classic strategy with no problem text, and the same hatch space and
    // orientation as a default CExportOptions.
    EXPECT_TRUE(options.strategy.IsClassic());
    EXPECT_EQ(options.Problem(), "");
    EXPECT_FLOAT_EQ(options.hatchSpace, CExportOptions{}.hatchSpace);
    EXPECT_EQ(options.orientation, CExportOptions{}.orientation);
}

TEST(StrategySection, RefusesWhatTheCoreRefusesAndFocusesTheField)
{
    // set lists the fields typed, in order; every other field keeps its default.
    struct Case {
        std::vector<std::pair<const char*, const char*>> set;   // fields typed
        const char* refusedField;                                // the field the refusal names
        std::string message;
    };
    // Tr looks messages up by key, so the expectations follow the message table rather than
    // literal text.
    const std::string notNumber = Tr("FieldNotNumber");
    // Paired rows show rules across fields. A stripe overlap of 5 is refused against a stripe
    // width of 5, stripes and islands cannot both be set, and an island overlap of 4 is refused
    // against an island size of 4. In each pair, the refusal names the later field. "1e39" is
    // reported as out of range, not as unparsable.
    const std::vector<Case> cases = {
        {{{"angle", "180.5"}}, "angle", Tr("StrategyAngleRange")},
        {{{"angle", "abc"}}, "angle", notNumber},
        {{{"angle", "1e39"}}, "angle", Tr("StrategyAngleRange")},   // beyond a float
        {{{"rotate", "-1"}}, "rotate", Tr("StrategyRotateRange")},
        {{{"stripes", "0.4"}}, "stripes", Tr("StrategyStripeRange")},
        {{{"stripes", "5"}, {"stripeOverlap", "5"}}, "stripeOverlap", Tr("StrategyStripeOverlapRange")},
        {{{"stripeOverlap", "10.5"}}, "stripeOverlap", Tr("StrategyStripeOverlapRange")},
        {{{"islands", "2001"}}, "islands", Tr("StrategyIslandRange")},
        {{{"stripes", "5"}, {"islands", "5"}}, "islands", Tr("StrategyStripesAndIslands")},
        {{{"islands", "4"}, {"islandOverlap", "4"}}, "islandOverlap", Tr("StrategyIslandOverlapRange")},
        {{{"islandShift", "2000.5"}}, "islandShift", Tr("StrategyIslandShiftRange")},
        {{{"passes", "21"}}, "passes", Tr("StrategyPassesRange")},
        {{{"passes", "1.5"}}, "passes", Tr("FieldNotWhole")},
        {{{"offset", "5.01"}}, "offset", Tr("StrategyOffsetRange")},
        {{{"spacing", "0"}}, "spacing", Tr("StrategySpacingRange")},
        {{{"inset", "-0.1"}}, "inset", Tr("StrategyInsetRange")},
        {{{"inset", ""}}, "inset", notNumber},
    };
    for (const Case& c : cases) {
        // The rows have no other name, so the expected message labels any failure.
        SCOPED_TRACE(c.message);
        // Created fresh for each case, so the count of messages starts at zero.
        CScriptedPlatform platform;
        CSpfOutPutFormat dialog(false);
        CScanStrategyPanel& p = *dialog.m_strategyPanel;
        for (const auto& [name, text] : c.set)
            Field(p, name)->setText(QString::fromUtf8(text));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(platform.m_messages.size(), 1u);
        EXPECT_EQ(platform.m_messages[0].text, c.message);
        // Besides the message, the refused field gets the focus.
        EXPECT_EQ(dialog.focusWidget(), Field(p, c.refusedField));
        // The preview names the refusal too.
        EXPECT_EQ(dialog.m_preview->HatchVectors(), 0u);
    }

    // The limits themselves are accepted, and reach the options as typed.
    CScriptedPlatform platform;
    CSpfOutPutFormat dialog(false);
    CScanStrategyPanel& p = *dialog.m_strategyPanel;
    // Values at the ends of their ranges; the island overlap of 0.25 stays below the island size
    // of 0.5, as the pair rule needs.
    const std::pair<const char*, const char*> limits[] = {
        {"angle", "180"}, {"rotate", "67"}, {"islands", "0.5"}, {"islandOverlap", "0.25"}, {"islandShift", "2000"},
        {"passes", "20"}, {"offset", "5"}, {"spacing", "0.001"}, {"inset", "5"},
    };
    for (const auto& [name, text] : limits)
        Field(p, name)->setText(text);
    p.m_before->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(platform.m_messages.empty());
    const CScanStrategy s = dialog.Options().strategy;
    EXPECT_EQ(s.m_hatchAngle, 180.0f);
    EXPECT_EQ(s.m_rotate, 67.0f);
    EXPECT_EQ(s.m_islandSize, 0.5f);
    EXPECT_EQ(s.m_islandOverlap, 0.25f);
    EXPECT_EQ(s.m_islandShift, 2000.0f);
    EXPECT_EQ(s.m_contourPasses, 20);
    EXPECT_EQ(s.m_contourOffset, 5.0f);
    EXPECT_EQ(s.m_contourSpacing, 0.001f);
    EXPECT_EQ(s.m_hatchInset, 5.0f);
    EXPECT_EQ(s.m_contourOrder, ContourOrder::Before);
    // The stripe width was not typed, so it keeps 0.
    EXPECT_EQ(s.m_stripeWidth, 0.0f);
}

// Which way the drawn hatch vectors run: the summed |dx| and |dy| of the
// lines drawn in the hatch colour.
struct Spread {
    // dx and dy sum the hatch-colour lines; lines counts those lines, and scanLines counts the
    // lines in the contour-scan colour.
    double dx = 0, dy = 0;
    int lines = 0, scanLines = 0;
};
Spread DrawnSpread(const CStrategyPreview& preview)
{
    // The drawing is recorded, not painted; the pen position is tracked here so that each line is
    // measured from the point before it.
    CRecordingSurface surface;
    preview.Draw(surface, 600, 600);
    Spread s;
    int x = 0, y = 0;
    for (const CRecordingSurface::Op& op : surface.m_ops) {
        if (op.kind == CRecordingSurface::Op::Move)
            x = op.a, y = op.b;
        if (op.kind == CRecordingSurface::Op::Line) {
            // Only hatch lines count toward dx and dy, and scan lines are only counted; lines of
            // any other colour still move the pen below.
            if (op.colour == CStrategyPreview::kHatchColour) {
                s.dx += std::abs(op.a - x);
                s.dy += std::abs(op.b - y);
                ++s.lines;
            } else if (op.colour == CStrategyPreview::kScanColour) {
                ++s.scanLines;
            }
            // Each line ends at its target, which is where the next line starts.
            x = op.a, y = op.b;
        }
    }
    return s;
}

// SetUp writes a three-layer square CLI from (10, 10) to (40, 40), opens it through the frame, and
// takes m_part from the document. m_dir is declared before f, so it is built first and destroyed
// last, and its files outlive the frame.
class StrategyPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_cli = m_dir.File("part.cli");
        WriteSquareCli(m_cli, 3, 10.0f, 10.0f, 40.0f, 40.0f);
        ASSERT_TRUE(f.m_frame->OpenFromCommandLine(m_cli));
        m_part = CExportPart::Of(f.m_doc, PROMPT_GO_ON);
    }
    CTempDir m_dir;
    std::string m_cli;
    CFrameFixture f;
    CExportPart m_part;
};

TEST_F(StrategyPreview, FollowsTheFieldsAndTheChosenLayer)
{
    ASSERT_EQ(m_part.kind, FileKind::Cli);
    ASSERT_EQ(m_part.layers, 3u);
    CSpfOutPutFormat dialog(false, m_part);
    CStrategyPreview& preview = *dialog.m_preview;
    CScanStrategyPanel& p = *dialog.m_strategyPanel;
    // The preview starts at layer 1, and the layer box can go up to the part's layer count.
    EXPECT_EQ(preview.Layer(), 1u);
    EXPECT_EQ(preview.m_layerBox->maximum(), 3);

    // Classic, alternating from X at layer 1: lines along x.
    Spread s = DrawnSpread(preview);
    ASSERT_GT(s.lines, 50);
    // A ratio above 20 means the lines run almost parallel to x.
    EXPECT_GT(s.dx, 20 * s.dy);
    // Kept to compare against once the hatch space is widened below.
    const std::size_t classicVectors = preview.HatchVectors();

    // A hatch angle of 90 degrees turns them along y, as soon as it is typed.
    p.m_angle->setText("90");
    s = DrawnSpread(preview);
    ASSERT_GT(s.lines, 50);
    EXPECT_GT(s.dy, 20 * s.dx);
    // The preview's note reports the typed angle.
    EXPECT_NE(preview.Note().find("90"), std::string::npos) << preview.Note();

    // 45 degrees: both ways alike.
    p.m_angle->setText("45");
    s = DrawnSpread(preview);
    // At 45 degrees each line's |dx| equals its |dy|, so the ratio stays within 0.1 of 1.
    EXPECT_NEAR(s.dx / s.dy, 1.0, 0.1);

    // Rotation per layer: layer 2 at 0 + 90.
    p.m_angle->setText("0");
    p.m_rotate->setText("90");
    // Layer 1 takes the angle 0 and layer 2 takes 0 + 90, so the direction changes only once the
    // layer box moves.
    s = DrawnSpread(preview);
    EXPECT_GT(s.dx, 20 * s.dy);
    preview.m_layerBox->setValue(2);
    EXPECT_EQ(preview.Layer(), 2u);
    s = DrawnSpread(preview);
    EXPECT_GT(s.dy, 20 * s.dx);

    // Contour scans are drawn in their own colour; the hatch space follows its field.
    p.m_rotate->setText("0");
    p.m_passes->setText("2");
    // The contour scan count follows the passes field.
    EXPECT_EQ(preview.ContourScans(), 2u);
    EXPECT_GT(DrawnSpread(preview).scanLines, 0);
    // The hatch space field belongs to the dialog, not to the panel; setting it to 1 must at least
    // halve the hatch vectors.
    dialog.m_space->setText("1");
    EXPECT_LT(preview.HatchVectors(), classicVectors / 2);

    // A refused field leaves the contours without hatches, and says why.
    p.m_passes->setText("x");
    // "x" in the whole-number passes field is reported as not whole, and the hatches are dropped
    // while the contours stay.
    EXPECT_EQ(preview.HatchVectors(), 0u);
    EXPECT_EQ(DrawnSpread(preview).lines, 0);
    EXPECT_EQ(preview.Note(), Tr("FieldNotWhole"));
    // The document's own holder was not touched by the preview's reads.
    EXPECT_FALSE(f.m_doc.m_cli.m_data.m_bFileOpen);
}

TEST(StrategyPreviewSsl, ReadsLayersForwardAndBack)
{
    CTempDir dir;
    const std::string ssl = dir.File("part.ssl");
    WriteSquareSsl(ssl, 4, 1.0f);
    CFrameFixture f;
    ASSERT_TRUE(f.m_frame->OpenFromCommandLine(ssl));
    const CExportPart part = CExportPart::Of(f.m_doc, PROMPT_GO_ON);
    ASSERT_EQ(part.kind, FileKind::Ssl);
    // Built straight from the part, without a dialog, and given default options.
    CStrategyPreview preview(part);
    preview.SetOptions(CExportOptions{}, {});
    // The order 3, 4, 1, 2 makes the preview read both forward and back across the layers.
    for (std::uint32_t k : {3u, 4u, 1u, 2u}) {
        preview.SetLayer(k);
        EXPECT_EQ(preview.Layer(), k);
        // A square of 25.4 mm at 0.2 mm: about 127 lines in X (odd layers) or Y.
        EXPECT_GT(preview.HatchVectors(), 100u) << k;
        const Spread s = DrawnSpread(preview);
        // Classic hatching alternates: odd layers run along x, even layers along y.
        if (k % 2 == 1)
            EXPECT_GT(s.dx, 20 * s.dy) << k;
        else
            EXPECT_GT(s.dy, 20 * s.dx) << k;
    }
    // No part open: nothing to read, and it says so.
    CStrategyPreview none{CExportPart{}};
    // A default CExportPart has no part, so the note says so and the layer box is off.
    EXPECT_EQ(none.Note(), Tr("PreviewNoPart"));
    EXPECT_FALSE(none.m_layerBox->isEnabled());
}

// SOURCE_DATE_EPOCH fixed for a scope, so two exports write the same date.
class ScopedEpoch {
public:
    // Saves any previous value, then sets a fixed one. An unset variable leaves m_old empty, so
    // the destructor unsets it again instead of writing an empty value; setenv and unsetenv are
    // POSIX.
    ScopedEpoch()
    {
        if (const char* old = std::getenv("SOURCE_DATE_EPOCH"))
            m_old = old;
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    }
    ~ScopedEpoch()
    {
        if (m_old)
            setenv("SOURCE_DATE_EPOCH", m_old->c_str(), 1);
        else
            unsetenv("SOURCE_DATE_EPOCH");
    }

private:
    std::optional<std::string> m_old;
};

// Reads the whole file as binary; a file that cannot be opened yields an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(StrategyPreview, ExportWithAStrategyWritesWhatTheCoreExportWrites)
{
    // Declared first, so the fixed value holds through both exports of this test.
    const ScopedEpoch epoch;
    // The options as the dialog fills them from typed fields.
    CScriptedPlatform platform;
    CSpfOutPutFormat dialog(false, m_part);
    CScanStrategyPanel& p = *dialog.m_strategyPanel;
    dialog.m_space->setText("0.3");
    p.m_angle->setText("30");
    p.m_rotate->setText("67");
    p.m_islandSize->setText("6");
    p.m_islandShift->setText("1.5");
    p.m_passes->setText("2");
    p.m_offset->setText("0.05");
    p.m_inset->setText("0.1");
    p.m_before->setChecked(true);
    dialog.m_strategy[0]->click();
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const CExportOptions chosen = dialog.Options();
    // Active means the typed fields moved the strategy away from classic.
    ASSERT_TRUE(chosen.strategy.Active());

    // The export command with those options ...
    f.m_dialogs.m_options = chosen;
    // The options from the dialog are given to the scripted export dialog, and the save path is
    // queued for the command.
    const std::string desktop = m_dir.File("desktop.spf");
    f.m_dialogs.m_savePaths.push_back(desktop);
    ASSERT_TRUE(f.m_frame->RunCommand(ID_EXPORT_SPF));
    // The export dialog was shown one part, the open CLI, with its three layers.
    ASSERT_EQ(f.m_dialogs.m_partsShown.size(), 1u);
    EXPECT_EQ(f.m_dialogs.m_partsShown[0].path, m_cli);
    EXPECT_EQ(f.m_dialogs.m_partsShown[0].layers, 3u);

    // ... and the core's export job of the same file and options.
    CExportFiles files;
    // An empty result from Check means the file was accepted; Load then reads the sources for the
    // job.
    ASSERT_EQ(files.Check(m_cli, {}), "");
    ASSERT_TRUE(files.Load());
    CSpf spf;
    CExportOptions options = chosen;
    const std::string core = m_dir.File("core.spf");
    ASSERT_TRUE(CExportJob(spf, files.Sources(), options).Run(core).Written());
    const std::string written = Bytes(desktop);
    // Guards the comparison, since two empty files would also compare equal.
    ASSERT_GT(written.size(), 100u);
    EXPECT_EQ(written, Bytes(core));

    // The strategy did reach the file: the classic export differs.
    const std::string classic = m_dir.File("classic.spf");
    // plain differs from chosen only in the strategy, so any byte difference comes from the
    // strategy.
    CExportOptions plain = chosen;
    plain.strategy = CScanStrategy{};
    CSpf spf2;
    ASSERT_TRUE(CExportJob(spf2, files.Sources(), plain).Run(classic).Written());
    EXPECT_NE(written, Bytes(classic));
}

} // namespace

// The drawn contour vertex nearest to the picture's bottom-left corner.
std::pair<int, int> LowerLeftContourVertex(const CStrategyPreview& preview)
{
    // Takes contour-colour Move and Line points and keeps the one with the smallest x - y. Screen
    // y grows downward, so that is the bottom-left: (100, 500) scores -400 and beats (500, 500) at
    // 0. With no such point, the (-1, -1) fallback fails the callers' checks that x and y are
    // above 0.
    CRecordingSurface surface;
    preview.Draw(surface, 600, 600);
    std::optional<std::pair<int, int>> best;
    for (const CRecordingSurface::Op& op : surface.m_ops)
        if ((op.kind == CRecordingSurface::Op::Line || op.kind == CRecordingSurface::Op::Move) &&
            op.colour == CStrategyPreview::kContourColour && (!best || op.a - op.b < best->first - best->second))
            best = std::make_pair(op.a, op.b);
    EXPECT_TRUE(best.has_value());
    return best.value_or(std::make_pair(-1, -1));
}

TEST_F(StrategyPreview, WheelZoomKeepsThePointUnderThePointerAndDoubleClickFitsAgain)
{
    CSpfOutPutFormat dialog(false, m_part);
    CStrategyPreview& preview = *dialog.m_preview;
    const auto [x, y] = LowerLeftContourVertex(preview);
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);

    // Zooms by 2 with the pointer on the vertex; the vertex must stay within one pixel of where it
    // was.
    preview.ZoomAt(x, y, 600, 600, 2.0);
    EXPECT_EQ(preview.ViewScale(), 2.0);
    const auto [zx, zy] = LowerLeftContourVertex(preview);
    EXPECT_NEAR(zx, x, 1);
    EXPECT_NEAR(zy, y, 1);
    // Zoomed about the corner, the square grows away from it.
    CRecordingSurface zoomed;
    preview.Draw(zoomed, 600, 600);
    int right = 0;
    for (const CRecordingSurface::Op& op : zoomed.m_ops)
        if (op.kind == CRecordingSurface::Op::Line && op.colour == CStrategyPreview::kContourColour)
            right = std::max(right, op.a);
    // About the fixed corner, the square's right edge now lies more than 500 pixels from it.
    EXPECT_GT(right - x, 500);

    // ResetView brings back scale 1 and the exact fitted position.
    preview.ResetView();
    EXPECT_EQ(preview.ViewScale(), 1.0);
    EXPECT_EQ(LowerLeftContourVertex(preview), std::make_pair(x, y));
}
