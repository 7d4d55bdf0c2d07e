// What the desktop application tells the user about damaged input, and the
// defects found while trying the viewer as a new user would.
#include "ViewerSupport.h"

#include "app/LayerInfoDock.h"
#include "app/ProgDlg.h"
#include "app/QtAppDialogs.h"
#include "app/QtMessageBox.h"
#include "platform/Texts.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Collects pointers to every message the scripted platform recorded with the given text id, in the
// order they were shown. The pointers refer into m_messages itself, so callers read them before
// anything else is shown.
std::vector<const CScriptedPlatform::Message*> MessagesOf(const CScriptedPlatform& platform, const std::string& id)
{
    std::vector<const CScriptedPlatform::Message*> found;
    for (const auto& m : platform.m_messages)
        if (m.textId == id)
            found.push_back(&m);
    return found;
}

// A CLI file whose header states 10 layers and which holds 5: opened, the
// warning is shown once, in the box and the layer information; exported, once
// more, from the export's result.
TEST(ViewerWarnings, ShownOnceAfterOpeningAndOnceAfterAnExport)
{
    for (Language language : {Language::English, Language::Chinese}) {
        CTempDir dir;
        CShownFrame f(language);
        // Five layers written at (10, 10) with no holes (holesAt 0), while the header states 10:
        // the mismatch is the only defect in the file.
        const std::string damaged = WriteStepCli(dir, "damaged.cli", 5, 10.0f, 10.0f, 0, 10);
        const std::string warning = language == Language::English ? "the file holds 5 layers, its header states 10"
                                                                   : "文件含5层, 文件头声明10层";
        f.Open(ID_OPEN_CLI, damaged);
        ASSERT_TRUE(f.m_doc.m_cli.m_bOpen);
        // One ReadWarnings box, whose text is the heading, a blank line, then the warning.
        auto opened = MessagesOf(f.m_platform, "ReadWarnings");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0]->text, Tr("WarningsOpened") + "\n\n" + warning);
        EXPECT_EQ(opened[0]->caption, Tr("WarningsCaption"));
        EXPECT_EQ(opened[0]->icon, MsgIcon::Warning);
        // The dock both counts the warning and lists it as its last row, with an empty label and
        // the warning as the value.
        const CLayerInfoDock& info = f.Frame().InfoDock();
        EXPECT_EQ(info.Value("InfoWarnings"), "1");
        const auto rows = info.Rows();
        EXPECT_EQ(rows.back(), std::make_pair(std::string(), warning));

        // Reading on says nothing more.
        ASSERT_TRUE(f.Navigator().JumpTo(5));
        // After the jump to layer 5, the preview is started and ticked six times, one more than
        // the five layers held; the message count staying at 1 shows that reading on repeats no
        // warning.
        ASSERT_TRUE(f.Frame().RunCommand(ID_CLI_START));
        for (int i = 0; i < 6; ++i)
            f.Frame().OnTimer(FileKind::Cli);
        EXPECT_EQ(f.m_platform.m_messages.size(), 1u);

        CExportOptions options;
        options.hatchSpace = 1.0f;
        f.Export(dir.File("out.spf"), options);
        ASSERT_TRUE(f.m_doc.m_spf.m_bOpen);
        // Exporting does not show the opening warning again; it adds one ExportWarnings box with
        // the same warning, so two boxes are recorded in all.
        EXPECT_EQ(MessagesOf(f.m_platform, "ReadWarnings").size(), 1u);
        const auto exported = MessagesOf(f.m_platform, "ExportWarnings");
        ASSERT_EQ(exported.size(), 1u);
        EXPECT_EQ(exported[0]->text, Tr("WarningsExported") + "\n\n" + warning);
        EXPECT_EQ(f.m_platform.m_messages.size(), 2u);
        // The written file keeps the warning in its layer information.
        EXPECT_EQ(info.Value("InfoKind"), "SPF");
        EXPECT_EQ(info.Value("InfoWarnings"), "1");
        EXPECT_EQ(info.Rows().back().second, warning);
    }
}

TEST(ViewerWarnings, TheBoxListsTheFirstOnesAndCountsTheRest)
{
    CTempDir dir;
    CShownFrame f;
    // Twenty records whose points are no number, in layer 1.
    CCliBytes b = CCliBytes::Binary("1.0", 2);
    // The header states 2 layers. Layer 1 holds a square and then 20 polylines, each with a NaN x
    // in its first point; layer 2 is clean.
    b.LayerLong(0.1f).Square(1, 0, 0, 10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 20; ++i)
        b.PolyLong(1, {{nan, 1.0f}, {2.0f, 2.0f}, {3.0f, 1.0f}});
    b.LayerLong(0.2f).Square(1, 0, 0, 10);
    f.Open(ID_OPEN_CLI, b.Save(dir));
    const auto shown = MessagesOf(f.m_platform, "ReadWarnings");
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0]->text;
    // Lines are newlines plus one: the heading, a blank line, the first 12 warnings and one
    // summary line, so 20 warnings give 15 lines.
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    EXPECT_EQ(lines, 1 + 1 + 12 + 1);   // the heading, a blank line, 12 warnings, how many more
    EXPECT_NE(text.find("Layer 1, record 2: a point is not a finite number"), std::string::npos);
    // The last line counts the warnings left out of the box: 20 - 12 = 8.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "... and 8 more");
    // The dock counts all 20 warnings, not only the 12 the box lists.
    EXPECT_EQ(f.Frame().InfoDock().Value("InfoWarnings"), "20");
}

// After an SSL file is verified the verdict box stands alone: the progress
// dialog is gone and the main window is enabled again.
TEST(ViewerDefects, TheVerdictOfAnSslVerificationComesAfterTheProgressDialog)
{
    CTempDir dir;
    CShownFrame f;
    CProgDlg progress(&f.Frame());
    // Stands in as the message box: at each box it records whether the progress dialog was visible
    // and the frame enabled, then hands the request to the scripted platform, which records the
    // message and gives the answer.
    struct CWatch : IMessageBox {
        CScriptedPlatform& scripted;
        CProgDlg& progress;
        QWidget& frame;
        std::vector<std::pair<bool, bool>> atBox;   // progress visible, frame enabled
        CWatch(CScriptedPlatform& s, CProgDlg& p, QWidget& w) : scripted(s), progress(p), frame(w) {}
        MsgAnswer Show(const MsgRequest& request) override
        {
            atBox.emplace_back(progress.isVisible(), frame.isEnabled());
            return scripted.Show(request);
        }
    } watch(f.m_platform, progress, f.Frame());
    // Makes a platform current whose message box is watch and whose progress dialog is the one
    // watched, so the verdict box passes through watch.
    const CScopedPlatform scope(CPlatform{&watch, &progress, &f.Frame(), &f.m_platform});
    // The last argument queues a yes to the verify question, so the open goes on to verify the
    // file.
    f.Open(ID_OPEN_SSL, WriteStepSsl(dir, "part.ssl", 3), true);
    ASSERT_TRUE(f.m_doc.m_ssl.m_bOpen);
    ASSERT_EQ(f.m_platform.m_messages.size(), 1u);
    // The verdict text is compared exactly, trailing space included.
    EXPECT_EQ(f.m_platform.m_messages[0].text, "The right file format ");
    // Exactly one box, shown with the progress dialog hidden and the frame enabled.
    EXPECT_EQ(watch.atBox, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_FALSE(progress.isVisible());
    EXPECT_TRUE(f.Frame().isEnabled());
}

TEST(ViewerDefects, ImportingAFileThatIsNoSpfFileSaysSo)
{
    CTempDir dir;
    CShownFrame f;
    const std::string notSpf = dir.File("notes.spf");
    // Plain text under an .spf name, so only the content can reject it.
    std::ofstream(notSpf) << "these are notes, not a machine file\n";
    f.Open(ID_IMPORT_SPF, notSpf);
    EXPECT_FALSE(f.m_doc.m_spf.m_bOpen);
    ASSERT_EQ(f.m_platform.m_messages.size(), 1u);
    // The error box names the file on its second line; the title keeps its no-file form and the
    // navigator has no kind.
    EXPECT_EQ(f.m_platform.m_messages[0].text, "Not an SPF file\n" + notSpf);
    EXPECT_EQ(f.m_platform.m_messages[0].caption, "Error");
    EXPECT_EQ(f.Frame().Title(), "Rapid prototyping system");
    EXPECT_EQ(f.Navigator().Kind(), FileKind::None);

    // A real one opens, its title in the form of every kind.
    const std::string ring = dir.File("ring.spf");
    ASSERT_TRUE(WriteSampleSpf(ring, 2));
    f.Open(ID_IMPORT_SPF, ring);
    EXPECT_TRUE(f.m_doc.m_spf.m_bOpen);
    EXPECT_EQ(f.Frame().Title(), "Rapid prototyping " + ring);
    // The count staying at 1 shows that the successful import adds no box.
    EXPECT_EQ(f.m_platform.m_messages.size(), 1u);
}

// Where a text exists in both languages, the interface's is shown: the
// buttons of the message boxes and the labels of the file dialogs, which
// start in the folder a file was last chosen in.
TEST(ViewerDefects, DialogsSpeakTheInterfaceLanguage)
{
    for (Language language : {Language::Chinese, Language::English}) {
        CShownFrame f(language);
        CQtMessageBox box(&f.Frame());
        struct Case {
            MsgButtons buttons;
            std::vector<std::string> texts;
        };
        const bool zh = language == Language::Chinese;
        for (const Case& c : {Case{MsgButtons::YesNo, {zh ? "是" : "Yes", zh ? "否" : "No"}},
                              Case{MsgButtons::OkCancel, {zh ? "确定" : "OK", zh ? "取消" : "Cancel"}},
                              Case{MsgButtons::AbortRetryIgnore,
                                   {zh ? "中止" : "Abort", zh ? "重试" : "Retry", zh ? "忽略" : "Ignore"}}}) {
            std::vector<std::string> texts;
            // OnNextModal polls for the modal widget, so it must be armed before Show, which
            // blocks in the box's own event loop. The callback reads the button labels, then
            // clicks the first button to close the box.
            OnNextModal([&texts](QWidget* modal) {
                auto* shown = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(shown, nullptr);
                for (QAbstractButton* b : shown->buttons())
                    texts.push_back(b->text().toStdString());
                shown->buttons().front()->click();
            });
            (void)box.Show({"?", "", MsgIcon::Question, c.buttons, ""});
            // Both sides are sorted, so the labels are compared whatever order the box lays them
            // out in.
            std::sort(texts.begin(), texts.end());
            std::vector<std::string> expected = c.texts;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(texts, expected);
        }

        CTempDir dir;
        const std::string chosen = WriteStepCli(dir, "part.cli", 1);
        CQtAppDialogs dialogs(&f.Frame());
        std::string accept, lookIn, startedIn;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            accept = dialog->labelText(QFileDialog::Accept).toStdString();
            lookIn = dialog->labelText(QFileDialog::LookIn).toStdString();
            // Selecting the written file and accepting makes PromptOpenPath return that path.
            dialog->selectFile(QString::fromStdString(chosen));
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_EQ(dialogs.PromptOpenPath("cli", Tr("FilterCli")), chosen);
        EXPECT_EQ(accept, zh ? "打开" : "Open");
        EXPECT_EQ(lookIn, zh ? "查找范围:" : "Look in:");
        // The save dialog is cancelled after it has recorded the folder it started in.
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            startedIn = dialog->directory().absolutePath().toStdString();
            accept = dialog->labelText(QFileDialog::Accept).toStdString();
            dialog->reject();
        });
        EXPECT_EQ(dialogs.PromptSavePath("spf", Tr("FilterSpf"), "", true), "");
        // The save dialog starts in the folder of the file just chosen in the open dialog; a
        // rejected dialog returns an empty path.
        EXPECT_EQ(startedIn, QFileInfo(QString::fromStdString(chosen)).absolutePath().toStdString());
        EXPECT_EQ(accept, zh ? "保存" : "Save");
    }
}

} // namespace
