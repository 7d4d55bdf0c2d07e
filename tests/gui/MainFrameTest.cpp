/*
 * Tests the main window as a whole. They cover its start-up title, panes, tool bars, prompts and
 * shortcuts in English and in Chinese, and the cost-time format. They also check that only one
 * preview bar shows, docked on the main bar's row. The FileFlows fixture queues file paths, verify
 * answers and message replies, then runs open, import and close commands. It checks the document
 * flags, file kind, centre, title, panes, preview bar and command states each command leaves. Some
 * tests cover keeping or closing an already open file, suffix rules and command-line opens.
 */
#include "support/Codes.h"
#include "GuiSupport.h"

#include "app/VemoView.h"
#include "platform/Texts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Reads the four status panes in order so that a test compares them as one list.
std::vector<std::string> Panes(const CMainFrame& frame)
{
    return {frame.PaneText(0), frame.PaneText(1), frame.PaneText(2), frame.PaneText(3)};
}

// Uses 0 for a separator and the command id stored in an action's data for any other action, so
// the layout can be compared as plain numbers.
std::vector<int> BarIds(QToolBar* bar)
{
    std::vector<int> ids;
    for (QAction* a : bar->actions())
        ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    return ids;
}

// Checks the start-up window: the title, the placeholder pane texts, the button order of each bar
// with its separators, and that all three preview bars start hidden.
TEST(MainFrame, StartsWithTitleBarsAndPanes)
{
    CFrameFixture f;
    CMainFrame& frame = *f.m_frame;
    EXPECT_EQ(frame.Title(), "Rapid prototyping system");
    EXPECT_EQ(Panes(frame), (std::vector<std::string>{"", "Time", "Total Layer Number", "The current Layer"}));
    EXPECT_EQ(BarIds(frame.m_wndToolBar), (std::vector<int>{32776, 32778, 32780, 32782, 0, 32792, 32793, 0, 32930, 32865,
                                                             32863, 32864, 32926, 0, 32872, 0, 32953}));
    EXPECT_EQ(BarIds(frame.m_wndSslBar), (std::vector<int>{32886, 32888, 32889, 32890}));
    EXPECT_EQ(BarIds(frame.m_wndCliBar), (std::vector<int>{32908, 32909, 32910, 32911}));
    EXPECT_EQ(BarIds(frame.m_wndSpfBar), (std::vector<int>{32903, 32904, 32905, 32949, 32906}));
    EXPECT_TRUE(frame.m_wndSslBar->isHidden() && frame.m_wndCliBar->isHidden() && frame.m_wndSpfBar->isHidden());
    EXPECT_EQ(frame.m_wndToolBar->windowTitle().toStdString(), "Preview Change Bar");
    EXPECT_EQ(frame.m_wndSpfBar->windowTitle().toStdString(), "spf slice preview control");
    // Prompt split: status text before the line break, tool tip after it.
    EXPECT_EQ(frame.Action(32872)->statusTip().toStdString(), "Export SPF file");
    // The tool tip is the text after the line break of the command's prompt.
    EXPECT_EQ(frame.Action(32872)->toolTip().toStdString(), "Export SPF");
    // Keypad plus and the plain Up arrow are separate shortcut forms.
    EXPECT_EQ(frame.Action(32792)->shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    EXPECT_EQ(frame.Action(32776)->shortcut(), QKeySequence(Qt::Key_Up));
    EXPECT_FALSE(frame.Action(57667)->isEnabled());
}

// In the Chinese build the menus and actions use Chinese texts, the main bar ends with 32872, and
// it has no button for 32953.
TEST(MainFrame, ChineseVariantHasChineseMenusAndNoCliToSpfButton)
{
    CFrameFixture f(Language::Chinese);
    CMainFrame& frame = *f.m_frame;
    std::vector<std::string> menus;
    for (QAction* a : frame.menuBar()->actions())
        menus.push_back(a->text().toStdString());
    EXPECT_EQ(menus, (std::vector<std::string>{"文件(&F)", "视图(&V)", "编辑", "显示", "工具(&T)", "帮助(&H)"}));
    EXPECT_EQ(frame.Action(32861)->text().toStdString(), "CLI文件(&C)");
    EXPECT_EQ(frame.Action(32951)->text().toStdString(), "创建螺旋扫描线样件(&S)");
    EXPECT_EQ(frame.Action(57664)->text().toStdString(), "关于Vemo(&A)...");
    const std::vector<int> ids = BarIds(frame.m_wndToolBar);
    EXPECT_EQ(ids.back(), 32872);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 32953), 0);
    // A command without a Chinese prompt shows no prompt and no tool tip.
    for (int id : {32840, 32841, 32880, 32891, 32901, 32912, 32922, 32923, 32924, 32925, 32947}) {
        // The stored tool tip lives in the "vemoTip" property, which is checked next to the status
        // tip.
        EXPECT_TRUE(frame.Action(id)->statusTip().isEmpty()) << id;
        EXPECT_TRUE(frame.Action(id)->property("vemoTip").toString().isEmpty()) << id;
    }
    // Bar buttons of the previews have a prompt but no tool tip.
    EXPECT_EQ(frame.Action(32889)->statusTip().toStdString(), "停止");
    // A preview bar button keeps its prompt but has an empty stored tool tip.
    EXPECT_TRUE(frame.Action(32889)->property("vemoTip").toString().isEmpty());
    EXPECT_EQ(frame.Action(32776)->toolTip().toStdString(), "向上平移(W)");
    EXPECT_EQ(Panes(frame)[1], "耗时统计");
}

// FormatCostTime writes hours:minutes:seconds without zero padding. For example, 3725 s is 1 h, 2
// min and 5 s, so it reads "1:2:5", and 7199 s reads "1:59:59".
TEST(MainFrame, ShowStatusAndCostTime)
{
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    for (const Case& c : {Case{3725, "Cost Time: 1:2:5"}, Case{59, "Cost Time: 0:0:59"}, Case{0, "Cost Time: 0:0:0"},
                          Case{3600, "Cost Time: 1:0:0"}, Case{7199, "Cost Time: 1:59:59"}, Case{60, "Cost Time: 0:1:0"}})
        EXPECT_EQ(CMainFrame::FormatCostTime(c.seconds), c.text) << c.seconds;

    CFrameFixture f;
    // A non-zero total and current get their labels, e.g. "Total Layer:12" and "Current Layer:3".
    f.m_frame->ShowStatus("msg", "cost", 12, 3);
    EXPECT_EQ(Panes(*f.m_frame), (std::vector<std::string>{"msg", "cost", "Total Layer:12", "Current Layer:3"}));
    // A total and current of 0 clear the two panes instead of showing "Total Layer:0".
    f.m_frame->ShowStatus("", "", 0, 0);
    EXPECT_EQ(Panes(*f.m_frame), (std::vector<std::string>{"", "", "", ""}));
}

TEST(MainFrame, PreviewBarIsDockedOnTheMainBarRow)
{
    CFrameFixture f;
    CMainFrame& frame = *f.m_frame;
    // The window must be shown so that visibility and bar geometry mean anything.
    frame.show();
    for (FileKind kind : {FileKind::Ssl, FileKind::Spf, FileKind::Cli}) {
        frame.ShowPreviewBar(kind);
        QToolBar* shown = kind == FileKind::Ssl ? frame.m_wndSslBar : kind == FileKind::Spf ? frame.m_wndSpfBar : frame.m_wndCliBar;
        // Lets the layout settle before the geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(frame.Preview(FileKind::Ssl).BarShown(), kind == FileKind::Ssl);
        EXPECT_EQ(frame.Preview(FileKind::Spf).BarShown(), kind == FileKind::Spf);
        EXPECT_EQ(frame.Preview(FileKind::Cli).BarShown(), kind == FileKind::Cli);
        EXPECT_TRUE(shown->isVisible()) << FileKindName(kind);
        EXPECT_EQ(frame.toolBarArea(shown), Qt::TopToolBarArea);
        // Same top edge and a left edge at or past the main bar's right edge mean the bar sits on
        // the main bar's row, to its right.
        EXPECT_EQ(shown->geometry().top(), frame.m_wndToolBar->geometry().top()) << FileKindName(kind);
        EXPECT_GE(shown->geometry().left(), frame.m_wndToolBar->geometry().right()) << FileKindName(kind);
        // Exactly one of the three bars may be visible after each switch.
        int visible = 0;
        for (QToolBar* bar : {frame.m_wndSslBar, frame.m_wndSpfBar, frame.m_wndCliBar})
            visible += bar->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1);
    }
    // FileKind::None hides every preview bar.
    frame.ShowPreviewBar(FileKind::None);
    EXPECT_FALSE(frame.m_wndSslBar->isVisible() || frame.m_wndSpfBar->isVisible() || frame.m_wndCliBar->isVisible());
    EXPECT_FALSE(frame.Preview(FileKind::Ssl).BarShown() || frame.Preview(FileKind::Spf).BarShown() || frame.Preview(FileKind::Cli).BarShown());
}

// Writes a two-layer square CLI file, a three-layer square SSL file and a four-layer sample SPF
// file, and wraps the scripted open commands.
class FileFlows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_cli = m_dir.File("part.cli");
        WriteSquareCli(m_cli, 2, 10.0f, 10.0f, 30.0f, 30.0f);
        m_ssl = m_dir.File("part.ssl");
        WriteSquareSsl(m_ssl, 3, 1.0f);
        m_spf = m_dir.File("ring.spf");
        ASSERT_TRUE(WriteSampleSpf(m_spf, 4));
    }
    // Queues the path and a verify answer. The answer is used only if the verify question is
    // asked, so `m_verifyAsked` tells whether it was asked.
    void OpenCli(const std::string& path, bool verify = false)
    {
        f.m_dialogs.m_paths.push_back(path);
        f.m_dialogs.m_verify.push_back(verify);
        ASSERT_TRUE(f.m_frame->RunCommand(ID_OPEN_CLI));
    }
    void OpenSsl(const std::string& path, bool verify = false)
    {
        f.m_dialogs.m_paths.push_back(path);
        f.m_dialogs.m_verify.push_back(verify);
        ASSERT_TRUE(f.m_frame->RunCommand(ID_OPEN_SSL));
    }
    // Queues no verify answer because the import is not expected to ask one.
    void ImportSpf(const std::string& path)
    {
        f.m_dialogs.m_paths.push_back(path);
        ASSERT_TRUE(f.m_frame->RunCommand(ID_IMPORT_SPF));
    }

    CTempDir m_dir;
    std::string m_cli, m_ssl, m_spf;
    CFrameFixture f;
};

TEST_F(FileFlows, OpenCliLeavesDocumentTitleStatusAndBar)
{
    OpenCli(m_cli);
    CMainFrame& frame = *f.m_frame;
    const CVemoDoc& doc = f.m_doc;
    EXPECT_TRUE(doc.m_cli.m_bOpen);
    EXPECT_TRUE(doc.m_cli.m_data.m_bLoaded);
    EXPECT_TRUE(doc.m_bDisplay);
    EXPECT_EQ(doc.m_nFileKind, FileKind::Cli);
    // The square runs from 10 to 30 on both axes, so x and y of the centre are 20; z comes from
    // the loaded data.
    EXPECT_EQ(doc.m_centre, C3DPoint(20.0f, 20.0f, doc.m_cli.m_data.m_ptCentre.m_z));
    EXPECT_EQ(frame.Title(), "Rapid prototyping " + m_cli);
    EXPECT_EQ(doc.m_strPathName, m_cli);
    EXPECT_EQ(Panes(frame), (std::vector<std::string>{"Opening CLI file", "", "Total Layer:2", ""}));
    EXPECT_TRUE(frame.Preview(FileKind::Cli).BarShown());
    EXPECT_FALSE(frame.m_wndCliBar->isHidden());
    // The preview starts at layer index 0.
    EXPECT_EQ(frame.Preview(FileKind::Cli).Layer(), 0u);
    EXPECT_EQ(f.m_dialogs.m_asked, (std::vector<std::string>{"cli CLI file(*.cli)|*.cli||"}));
    EXPECT_EQ(f.m_dialogs.m_verifyAsked, 1);
    EXPECT_TRUE(f.m_platform.m_messages.empty());
    // The command table follows the new state.
    EXPECT_TRUE(frame.Action(ID_CLOSE_CLI)->isEnabled());
    EXPECT_FALSE(frame.Action(ID_CLOSE_SSL)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_EXPORT_SPF)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_PREVIEW_CLI_BAR)->isChecked());
    EXPECT_FALSE(frame.Action(ID_SHOW_SLICE)->isEnabled());   // no layer in memory yet
    // RunCommand returns false for a command that is greyed.
    EXPECT_FALSE(frame.RunCommand(ID_SHOW_SLICE));
}

// With verify answered yes, the progress dialog opens at least once and closes as many times as it
// opened.
TEST_F(FileFlows, VerifiedOpenRunsTheProgressDialog)
{
    OpenCli(m_cli, true);
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
    EXPECT_GE(f.m_platform.m_progressOpened, 1);
    EXPECT_EQ(f.m_platform.m_progressOpened, f.m_platform.m_progressClosed);
}

TEST_F(FileFlows, FailedLoadKeepsLoadingTextAndLoadsNothing)
{
    // Abort answers the reader's error box for the missing file.
    f.m_platform.SetDefaultAnswer(MsgAnswer::Abort);
    OpenCli(m_dir.File("missing.cli"));
    EXPECT_FALSE(f.m_doc.m_cli.m_bOpen);
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::None);
    EXPECT_FALSE(f.m_doc.m_bDisplay);
    // The loading text stays in the pane because the load never finished.
    EXPECT_EQ(f.m_frame->PaneText(0), "Loading CLI file, please waiting...");
    EXPECT_EQ(f.m_frame->Title(), "Rapid prototyping system");
    EXPECT_FALSE(f.m_platform.m_messages.empty());   // the reader reported it
    EXPECT_FALSE(f.m_frame->Preview(FileKind::Cli).BarShown());
}

TEST_F(FileFlows, SuffixRulesOfTheFileDialogs)
{
    // Upper-case .CLI is accepted, .SPF is not, and a cancelled dialog loads nothing.
    const std::string upper = m_dir.File("PART.CLI");
    // An upper-case .CLI ending is accepted by the open command.
    WriteSquareCli(upper, 1, 0.0f, 0.0f, 5.0f, 5.0f);
    OpenCli(upper);
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);

    const std::string upperSpf = m_dir.File("RING.SPF");
    ASSERT_TRUE(WriteSampleSpf(upperSpf, 2));
    // Yes closes the CLI file before the import; the import then refuses the upper-case .SPF name
    // without a message.
    f.m_platform.Answer(MsgAnswer::Yes);   // close the CLI file first
    ImportSpf(upperSpf);
    EXPECT_FALSE(f.m_doc.m_spf.m_bOpen);
    EXPECT_FALSE(f.m_doc.m_cli.m_bOpen);
    // The only message is the close question, so the refusal raised no complaint.
    EXPECT_EQ(f.m_platform.m_messages.size(), 1u);   // only the close question, no complaint

    // The path queue is empty, so the dialog returns no path and verify is not asked again (the
    // count stays 1).
    ASSERT_TRUE(f.m_frame->RunCommand(ID_OPEN_CLI));   // dialog cancelled
    EXPECT_FALSE(f.m_doc.m_cli.m_bOpen);
    EXPECT_EQ(f.m_dialogs.m_verifyAsked, 1);
}

// Sets jump track first to show that an import clears it.
TEST_F(FileFlows, ImportSpfLeavesDocumentTitleStatusAndBar)
{
    f.m_doc.m_spf.m_data.m_bJumpTrack = true;
    ImportSpf(m_spf);
    CMainFrame& frame = *f.m_frame;
    const CVemoDoc& doc = f.m_doc;
    EXPECT_TRUE(doc.m_spf.m_bOpen);
    EXPECT_TRUE(doc.m_spf.m_data.m_bShowPaths);
    EXPECT_FALSE(doc.m_spf.m_data.m_bJumpTrack);
    EXPECT_TRUE(doc.m_bDisplay);
    EXPECT_EQ(doc.m_nFileKind, FileKind::Spf);
    EXPECT_EQ(doc.m_centre, doc.m_spf.m_data.m_centre);
    EXPECT_EQ(frame.Title(), "Rapid prototyping " + m_spf);   // the title's one form, as after an SSL or CLI open
    EXPECT_EQ(Panes(frame), (std::vector<std::string>{"Preview SPF file", "", "Total Layer:4", ""}));
    EXPECT_TRUE(frame.Preview(FileKind::Spf).BarShown());
    // The preview layer is zero-based and the file's from-layer is one-based, hence the -1.
    EXPECT_EQ(frame.Preview(FileKind::Spf).Layer(), doc.m_spf.m_data.m_nFromLayer - 1);
    EXPECT_TRUE(frame.Action(ID_CLOSE_SPF)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_SHOW_PATHS)->isChecked());
}

// No to the close question leaves the file open and CloseCli returns false. Yes closes it and
// resets the data, including the colour back to blue.
TEST_F(FileFlows, CloseQuestionAndClosedState)
{
    OpenCli(m_cli);
    f.m_doc.m_cli.m_data.m_crColour = MakeRgb(1, 2, 3);
    f.m_platform.Answer(MsgAnswer::No);
    EXPECT_FALSE(f.m_frame->Files().CloseCli());
    ASSERT_EQ(f.m_platform.m_messages.size(), 1u);
    const auto& question = f.m_platform.m_messages[0];
    // The path follows the question text with no space between them.
    EXPECT_EQ(question.text, "Whether or not to close the file" + m_cli + "?");
    EXPECT_EQ(question.caption, "Close");
    EXPECT_EQ(question.icon, MsgIcon::Question);
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);

    f.m_platform.Answer(MsgAnswer::Yes);
    ASSERT_TRUE(f.m_frame->RunCommand(ID_CLOSE_CLI));
    EXPECT_FALSE(f.m_doc.m_cli.m_bOpen);
    EXPECT_FALSE(f.m_doc.m_cli.m_data.m_bLoaded);
    EXPECT_EQ(f.m_doc.m_cli.m_data.m_nLayers, 0);
    EXPECT_EQ(f.m_doc.m_cli.m_data.m_crColour, MakeRgb(0, 0, 255));
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::None);
    // After a close, the title is "Rapid prototyping" without " system".
    EXPECT_EQ(f.m_frame->Title(), "Rapid prototyping");
    EXPECT_FALSE(f.m_frame->Action(ID_CLOSE_CLI)->isEnabled());
    // Nothing open: nothing is asked, and the command is greyed.
    EXPECT_FALSE(f.m_frame->Files().CloseCli());
    EXPECT_FALSE(f.m_frame->RunCommand(ID_CLOSE_CLI));
    EXPECT_EQ(f.m_platform.m_messages.size(), 2u);
}

TEST_F(FileFlows, OpenSslLeavesDocumentTitleStatusAndBar)
{
    // The second pass answers Yes to close the first SSL file, sets an odd slice colour and
    // reopens with verify, showing that a reopen resets the colour.
    for (bool verify : {false, true}) {
        if (verify) {
            f.m_platform.Answer(MsgAnswer::Yes);   // close the first one
            f.m_doc.m_ssl.m_data.m_crSlice = MakeRgb(9, 9, 9);
        }
        OpenSsl(m_ssl, verify);
        CMainFrame& frame = *f.m_frame;
        const CVemoDoc& doc = f.m_doc;
        EXPECT_TRUE(doc.m_ssl.m_bOpen) << verify;
        EXPECT_TRUE(doc.m_ssl.m_data.m_bShowSlice);
        EXPECT_EQ(doc.m_ssl.m_data.m_crSlice, MakeRgb(0, 0, 255));   // blue again after a reopen
        EXPECT_TRUE(doc.m_bDisplay);
        EXPECT_EQ(doc.m_nFileKind, FileKind::Ssl);
        // The square side is 1.0 inch, which is 25.4 mm, so the centre is at half of that: 12.7.
        EXPECT_FLOAT_EQ(doc.m_centre.m_x, 12.7f);
        EXPECT_FLOAT_EQ(doc.m_centre.m_y, 12.7f);
        EXPECT_EQ(frame.Title(), "Rapid prototyping " + m_ssl);
        EXPECT_EQ(Panes(frame), (std::vector<std::string>{"Opening SSL file", "", "Total Layer:3", ""}));
        EXPECT_TRUE(frame.Preview(FileKind::Ssl).BarShown());
        EXPECT_FALSE(frame.Preview(FileKind::Cli).BarShown());
        EXPECT_EQ(frame.Preview(FileKind::Ssl).Layer(), 0u);
    }
    EXPECT_EQ(f.m_dialogs.m_asked.back(), "ssl Data Files (*.ssl)|*.ssl||");
    EXPECT_GE(f.m_platform.m_progressOpened, 1);   // the verification ran once
}

TEST_F(FileFlows, OpenCliBesideAKeptSslFileAndSliceToggle)
{
    OpenSsl(m_ssl);
    // No keeps the SSL file open while the CLI file opens beside it.
    f.m_platform.Answer(MsgAnswer::No);
    OpenCli(m_cli);
    EXPECT_EQ(f.m_platform.m_messages.at(0).text, "Whether or not to close the file" + m_ssl + "?");
    EXPECT_TRUE(f.m_doc.m_ssl.m_bOpen);
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::Cli);
    EXPECT_TRUE(f.m_frame->Action(ID_CLOSE_SSL)->isEnabled());
    // Slice toggles the SSL holder's flag while an SSL file is open.
    ASSERT_TRUE(f.m_doc.m_ssl.m_data.OpenReading());
    PromptState prompt = PROMPT_ASK;
    ASSERT_EQ(Code(f.m_doc.m_ssl.m_data.ReadNextLayer(prompt)), 1);
    ASSERT_TRUE(f.m_frame->RunCommand(ID_SHOW_SLICE));
    EXPECT_FALSE(f.m_doc.m_ssl.m_data.m_bShowSlice);
    EXPECT_TRUE(f.m_doc.m_cli.m_data.m_bLoaded);
    // The kind recomputed from the open flags: CLI wins over SSL.
    f.m_doc.m_nFileKind = FileKind::None;
    f.m_frame->Doc().UpdateFileKind();
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::Cli);
    // Closing the SSL file leaves the CLI file open.
    f.m_platform.Answer(MsgAnswer::Yes);
    // The answer Yes queued just above lets the SSL file close; the CLI file stays open.
    ASSERT_TRUE(f.m_frame->RunCommand(ID_CLOSE_SSL));
    EXPECT_FALSE(f.m_doc.m_ssl.m_bOpen);
    EXPECT_EQ(f.m_doc.m_ssl.m_data.m_nLayerCount, 0);
    EXPECT_TRUE(f.m_doc.m_ssl.m_data.m_layers.empty());
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
    EXPECT_EQ(f.m_frame->Title(), "Rapid prototyping");
}

// With the topology reply at PROMPT_GO_ON and No to the close question, the SPF file stays open
// and the CLI open still goes ahead.
TEST_F(FileFlows, OpenCliGoesOnWhenTheUserKeepsTheOpenFile)
{
    ImportSpf(m_spf);
    f.m_frame->m_nTopologyReply = PROMPT_GO_ON;
    f.m_platform.Answer(MsgAnswer::No);
    OpenCli(m_cli);
    // Two file dialogs were shown: the SPF import and the CLI open.
    EXPECT_EQ(f.m_dialogs.m_asked.size(), 2u);   // the CLI dialog was still shown
    EXPECT_TRUE(f.m_doc.m_spf.m_bOpen);
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::Cli);
    EXPECT_EQ(f.m_frame->m_nTopologyReply, PROMPT_GO_ON);   // nothing was closed
    EXPECT_TRUE(f.m_frame->Action(ID_CLOSE_SPF)->isEnabled());
    f.m_frame->Doc().UpdateFileKind();
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::Cli);
}

// For an SSL open, answering No to closing the CLI file stops the command before any file dialog.
TEST_F(FileFlows, OpenSslStopsWhenTheUserKeepsTheOpenFile)
{
    OpenCli(m_cli);
    f.m_platform.Answer(MsgAnswer::No);
    f.m_dialogs.m_paths.push_back(m_dir.File("never.ssl"));
    ASSERT_TRUE(f.m_frame->RunCommand(ID_OPEN_SSL));
    EXPECT_EQ(f.m_dialogs.m_asked.size(), 1u);   // no SSL file dialog
    // The queued SSL path is still unused.
    EXPECT_EQ(f.m_dialogs.m_paths.size(), 1u);
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::Cli);
    EXPECT_EQ(f.m_frame->Title(), "Rapid prototyping " + m_cli);
}

// Yes closes the CLI file, the SPF file opens, and the topology reply goes back to PROMPT_ASK.
TEST_F(FileFlows, ImportClosesTheOpenFileWhenAllowed)
{
    OpenCli(m_cli);
    f.m_frame->m_nTopologyReply = PROMPT_STOP;
    f.m_platform.Answer(MsgAnswer::Yes);
    ImportSpf(m_spf);
    EXPECT_FALSE(f.m_doc.m_cli.m_bOpen);
    EXPECT_TRUE(f.m_doc.m_spf.m_bOpen);
    EXPECT_EQ(f.m_frame->m_nTopologyReply, PROMPT_ASK);
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::Spf);
    EXPECT_TRUE(f.m_frame->Preview(FileKind::Spf).BarShown());
    EXPECT_FALSE(f.m_frame->Preview(FileKind::Cli).BarShown());
}

// A command-line path opens by its ending. An unknown ending raises one format error naming the
// path and leaves the open file as it was.
TEST_F(FileFlows, CommandLineOpensByKind)
{
    EXPECT_TRUE(f.m_frame->OpenFromCommandLine(m_cli));
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::Cli);
    EXPECT_TRUE(f.m_frame->Preview(FileKind::Cli).BarShown());
    EXPECT_FALSE(f.m_frame->OpenFromCommandLine(m_dir.File("notes.txt")));
    ASSERT_EQ(f.m_platform.m_messages.size(), 1u);
    EXPECT_EQ(f.m_platform.m_messages[0].text, "The file format error\n" + m_dir.File("notes.txt"));
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);   // the open file stays
}

} // namespace
