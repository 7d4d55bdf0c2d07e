/*
 * Tests the settings dialogs and the commands that run them. CheckFloatField and CheckUIntField
 * parse the text first and apply the range only after that, so a parse failure and an out-of-range
 * value give different messages. The dialog tests call accept() on CZoomPace, CBedSizeDlg and
 * CSpfSetView with bad text and expect the dialog to stay unaccepted while the scripted platform
 * records one message. The command test runs each settings command through CFrameFixture, whose
 * scripted dialogs return preset answers, and checks where each answer lands in the view, the
 * document or the frame.
 */
#include "GuiSupport.h"

#include "app/BedSizeDlg.h"
#include "app/DialogFields.h"
#include "app/SpfSetView.h"
#include "app/VemoView.h"
#include "app/ZoomPace.h"

#include <QLineEdit>
#include <QValidator>
#include <gtest/gtest.h>

namespace {

TEST(DialogFields, ParseThenRange)
{
    // One row of the table: whole picks the integer checker with range 1 to 100000, otherwise the
    // float checker with range 0.001 to 9999.
    struct Case {
        const char* text;
        bool whole;
        const char* message;   // nullptr: accepted
    };
    // "1e999" overflows a float and so fails the parse, and "-5", "1.5" and the twenty-digit
    // number fail the integer parse before any range applies; "0", "10000" and "100001" parse and
    // then fail the range. " 0.5 " shows that surrounding spaces are accepted.
    const Case cases[] = {
        {"2", false, nullptr},
        {" 0.5 ", false, nullptr},
        {"0", false, "“请填入一个在0.001和9999之间的数字。”"},
        {"10000", false, "“请填入一个在0.001和9999之间的数字。”"},
        {"abc", false, "请键入一个数。"},
        {"", false, "请键入一个数。"},
        {"1e999", false, "请键入一个数。"},
        {"100", true, nullptr},
        {"0", true, "“请填入一个在1和100000之间的整数。”"},
        {"100001", true, "“请填入一个在1和100000之间的整数。”"},
        {"-5", true, "“请填入一个正整数。”"},
        {"1.5", true, "“请填入一个正整数。”"},
        {"99999999999999999999", true, "“请填入一个正整数。”"},
    };
    for (const Case& c : cases) {
        std::optional<std::string> bad;
        if (c.whole) {
            std::uint32_t v = 0;
            bad = CheckUIntField(c.text, 1, 100000, v);
        } else {
            float v = 0.0f;
            bad = CheckFloatField(c.text, 0.001, 9999.0, v);
        }
        // A nullopt result becomes "ok", so accepted rows and refused rows compare in one
        // expectation; the streamed text names the row that failed.
        EXPECT_EQ(bad.value_or("ok"), c.message ? c.message : "ok") << c.text;
    }
}

TEST(SettingsDialogs, BadFieldKeepsTheDialogOpen)
{
    // Every dialog in this test reports to this one recorder, so the checks after the first use
    // back().
    CScriptedPlatform platform;
    CZoomPace zoom;
    EXPECT_EQ(zoom.m_field->text().toStdString(), "2");
    zoom.m_field->setText("0");
    // On bad text, accept() reports and returns without closing, so result() stays Rejected.
    zoom.accept();
    EXPECT_EQ(zoom.result(), QDialog::Rejected);   // still open, not accepted
    ASSERT_EQ(platform.m_messages.size(), 1u);
    EXPECT_EQ(platform.m_messages[0].text, "“请填入一个在0.001和9999之间的数字。”");
    zoom.m_field->setText("3.5");
    zoom.accept();
    EXPECT_EQ(zoom.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(zoom.m_fZoomStep, 3.5f);

    // The blank fields take digits only; the first bad field is the one reported.
    CBedSizeDlg blank;
    // validate() takes the text and the cursor position by non-const reference, which is why they
    // are named locals.
    int pos = 0;
    QString minus = QStringLiteral("-1");
    QString point = QStringLiteral("1.5");
    // The field's validator refuses a minus sign and a decimal point while typing, before accept()
    // ever sees the text.
    EXPECT_EQ(blank.m_fields[2]->validator()->validate(minus, pos), QValidator::Invalid);
    EXPECT_EQ(blank.m_fields[2]->validator()->validate(point, pos), QValidator::Invalid);
    // An empty field fails the parse, so the not-a-number message is shown rather than a range
    // message.
    blank.m_fields[1]->setText("");
    blank.accept();
    EXPECT_EQ(platform.m_messages.back().text, "请键入一个数。");
    EXPECT_NE(blank.result(), QDialog::Accepted);

    // The two constructor arguments become the initial "from" and "to" texts.
    CSpfSetView range(3, 10);
    EXPECT_EQ(range.m_from->text().toStdString(), "3");
    EXPECT_EQ(range.m_to->text().toStdString(), "10");
    range.m_to->setText("0");
    range.accept();
    EXPECT_EQ(platform.m_messages.back().text, "“请填入一个在1和99999之间的整数。”");
}

TEST(SettingsDialogs, CommandsWriteTheirSettings)
{
    CTempDir dir;
    const std::string spf = dir.File("ring.spf");
    // The file gets ten layers, which is the count the range command later cuts to.
    ASSERT_TRUE(WriteSampleSpf(spf, 10));
    CFrameFixture f;
    CMainFrame& frame = *f.m_frame;

    // The scripted zoom dialog answers 2; ZoomIn then scales the zoom by that step, from 1 to 2.
    f.m_dialogs.m_zoomStep = 2.0f;
    ASSERT_TRUE(frame.RunCommand(ID_VIEW_ZOOMSCALE));
    EXPECT_FLOAT_EQ(frame.View().m_fZoomStep, 2.0f);
    ASSERT_TRUE(frame.RunCommand(ID_VIEW_ZOOMIN));
    EXPECT_FLOAT_EQ(frame.View().m_fZoom, 2.0f);

    // The four answers are x, y, length and width, so max = min + size: (10, 20) with 30 by 50
    // gives (40, 70).
    f.m_dialogs.m_blank = std::array<float, 4>{10, 20, 30, 50};
    ASSERT_TRUE(frame.RunCommand(ID_BLANK_SIZE));
    EXPECT_EQ(f.m_doc.m_blank.m_ptMin, C2DPoint(10, 20));
    EXPECT_EQ(f.m_doc.m_blank.m_ptMax, C2DPoint(40, 70));

    f.m_dialogs.m_delay = 250u;
    // The file is opened and the preview started first, so that the new delay finds a running
    // timer to restart.
    ASSERT_TRUE(frame.OpenFromCommandLine(spf));
    ASSERT_TRUE(frame.RunCommand(ID_SPF_START));
    ASSERT_TRUE(frame.RunCommand(ID_DELAY_TIME));
    EXPECT_EQ(frame.m_nDelay, 250);
    EXPECT_TRUE(frame.Preview(FileKind::Spf).Running());   // restarted under the new interval
    // Pausing stops the preview timer that was started above.
    ASSERT_TRUE(frame.RunCommand(ID_SPF_PAUSE));

    // The range shows the file's layer count as "to" and is cut to it.
    f.m_dialogs.m_range = std::make_pair(20u, 50u);
    // The dialog is shown 1 to 10, the file's layer count being "to"; the answer 20 to 50 is then
    // clamped at both ends to 10.
    ASSERT_TRUE(frame.RunCommand(ID_SPF_RANGE));
    EXPECT_EQ(f.m_dialogs.m_rangeShown, std::make_pair(1u, 10u));
    EXPECT_EQ(f.m_doc.m_spf.m_data.m_nFromLayer, 10u);
    EXPECT_EQ(f.m_doc.m_spf.m_data.m_nToLayer, 10u);

    // One colour answer serves both commands. ID_SLICE_COLOUR sets the CLI colour and the SSL
    // slice colour, and m_colourShown records the colour each dialog opened with: white for
    // slices, green for paths.
    f.m_dialogs.m_colour = MakeRgb(1, 2, 3);
    ASSERT_TRUE(frame.RunCommand(ID_SLICE_COLOUR));
    ASSERT_TRUE(frame.RunCommand(ID_PATH_COLOUR));
    EXPECT_EQ(f.m_dialogs.m_colourShown, (std::vector<Colour>{MakeRgb(255, 255, 255), MakeRgb(0, 255, 0)}));
    EXPECT_EQ(f.m_doc.m_cli.m_data.m_crColour, MakeRgb(1, 2, 3));
    EXPECT_EQ(f.m_doc.m_ssl.m_data.m_crSlice, MakeRgb(1, 2, 3));
    EXPECT_EQ(f.m_doc.m_spf.m_data.m_crPaths, MakeRgb(1, 2, 3));

    // Cancel writes nothing.
    f.m_dialogs.m_zoomStep.reset();
    // With no preset answer, the scripted dialog cancels, so the step stays at 2.
    ASSERT_TRUE(frame.RunCommand(ID_VIEW_ZOOMSCALE));
    EXPECT_FLOAT_EQ(frame.View().m_fZoomStep, 2.0f);
}

} // namespace
