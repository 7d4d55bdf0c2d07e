/*
 * Runs the side tools on the document, using the main frame for messages, previews and redraws and
 * the dialogs for paths. The quadrant check reads the main file's box, and on a Yes it saves a
 * moved copy and turns the holder over to that copy. Every step that changes the layers in memory
 * resets the preview counter and reloads the navigator before the redraw.
 */
#include "app/EditingTools.h"

#include "app/AppDialogs.h"
#include "app/CreateSampleDlg.h"
#include "app/FileFlows.h"
#include "app/LayerNavigator.h"
#include "app/MainFrm.h"
#include "app/PreviewController.h"
#include "app/VemoDoc.h"
#include "app/WarningsReport.h"
#include "platform/Platform.h"
#include "platform/Texts.h"

CEditingTools::CEditingTools(CMainFrame& frame, CVemoDoc& doc, IAppDialogs& dialogs)
    : m_frame(frame), m_doc(doc), m_dialogs(dialogs)
{
}

// ---- first quadrant ----

void CEditingTools::VerifyValidity()
{
    // Only an SSL or CLI main file is checked; any other kind does nothing, not even a redraw.
    if (m_doc.m_nFileKind == FileKind::Ssl)
        CheckQuadrant(m_doc.m_ssl.m_data.m_box, [this] { MoveSslCopy(); });
    else if (m_doc.m_nFileKind == FileKind::Cli)
        CheckQuadrant(m_doc.m_cli.m_data.m_box, [this] { MoveCliCopy(); });
}

void CEditingTools::CheckQuadrant(const C3DBox& box, const std::function<void()>& moveCopy)
{
    // Only the box's minimum corner is tested; any negative coordinate counts as outside.
    const bool inside = box.m_ptMin.m_x >= 0.0f && box.m_ptMin.m_y >= 0.0f && box.m_ptMin.m_z >= 0.0f;
    if (inside)
        ShowTextMessage("QuadrantOk", Tr("VerifyCaption"), MsgIcon::Information, MsgButtons::Ok);
    else if (ShowTextMessage("QuadrantMove", Tr("VerifyCaption"), MsgIcon::Question, MsgButtons::YesNoCancel) ==
             MsgAnswer::Yes)
        moveCopy();
    // Redraws after every answer, including the success message.
    m_frame.Redraw();
}

// The holder moves to the copy only when it was written, and measures it, so
// that its box and centre describe the file it now names; the preview starts
// again on the copy.
void CEditingTools::MoveSslCopy()
{
    CSsl& ssl = m_doc.m_ssl;
    std::string path;
    // The save runs only after a path was chosen. A cancel or a failed save leaves the holder on
    // the old file.
    if (!ChooseSavePath("ssl", "FilterSsl", false, path) || !ssl.SaveMoved(path))
        return;
    // Reading is closed and cached layers are dropped before the rename, so no layer of the old
    // file is kept under the new name.
    ssl.m_data.CloseReading();
    ssl.m_data.ClearLayers();
    ssl.m_data.m_strFileName = path;
    m_doc.SetPathName(path);
    // The centre is taken only when the copy could be measured; otherwise the old centre stays.
    if (ssl.m_data.Measure(path))
        m_doc.m_centre = ssl.m_data.m_centre;
    m_frame.SetTitle(Tr("TitleOpened") + path);
    m_frame.Preview(FileKind::Ssl).ResetCounter();
    m_frame.Navigator().Reload();
}

void CEditingTools::MoveCliCopy()
{
    CCli& cli = m_doc.m_cli;
    std::string path;
    // CLI endings are compared ignoring case, unlike SSL.
    if (!ChooseSavePath("cli", "FilterCli", true, path) || !cli.SaveAtOrigin(path))
        return;
    cli.m_data.CloseLayerFile();
    cli.m_data.ClearLayers();
    cli.m_data.m_strPathName = path;
    m_doc.SetPathName(path);
    // Reloading the copy refreshes the box and centre, and the centre is taken only if the load
    // succeeds.
    if (cli.Load(path))
        m_doc.m_centre = cli.m_data.m_ptCentre;
    m_frame.SetTitle(Tr("TitleOpened") + path);
    m_frame.Preview(FileKind::Cli).ResetCounter();
    m_frame.Navigator().Reload();
}

bool CEditingTools::ChooseSavePath(const char* ext, const char* filterKey, bool foldCase, std::string& path)
{
    std::string chosen = m_dialogs.PromptSavePath(ext, Tr(filterKey), "", false);
    if (chosen.empty())
        return false;
    // Built from ext, so "ssl" gives ".ssl".
    const std::string ending = std::string(".") + ext;
    if (PathTail(chosen, foldCase) != ending || chosen.size() < 4)
        chosen += ending;
    path = chosen;
    return true;
}

// ---- contour files ----

bool CEditingTools::ChooseContourFile(std::string& path, FileKind& kind)
{
    // The main file decides the kind: a CLI main file takes CLI contours, and every other kind
    // takes SSL contours.
    const bool cliKind = m_doc.m_nFileKind == FileKind::Cli;
    const std::string chosen = m_dialogs.PromptOpenPath("", cliKind ? Tr("FilterCli") : Tr("FilterContourSsl"));
    if (chosen.empty())
        return false;
    // A wrong ending gives the same false as a cancel, so both show the contour error.
    if (PathTail(chosen, true) != (cliKind ? ".cli" : ".ssl"))
        return false;
    path = chosen;
    kind = cliKind ? FileKind::Cli : FileKind::Ssl;
    return true;
}

void CEditingTools::LoadContourFile()
{
    std::string path;
    FileKind kind = FileKind::None;
    if (!ChooseContourFile(path, kind)) {
        ShowTextMessage("ContourFileError", Tr("PromptCaption"), MsgIcon::Information, MsgButtons::Ok);
    } else if (kind == FileKind::Cli) {
        m_doc.m_cliContours.push_back(std::make_unique<CCli>());
        // Warnings are reported only when the contour loads; the false given to LoadCliFile also
        // goes to LoadSslFile below.
        if (m_frame.Files().LoadCliFile(path, *m_doc.m_cliContours.back(), false))
            ReportWarnings(m_doc.m_cliContours.back()->m_data.m_warnings, Tr("WarningsOpened"), "ReadWarnings");
    } else {
        m_doc.m_sslContours.push_back(std::make_unique<CSsl>());
        if (m_frame.Files().LoadSslFile(path, *m_doc.m_sslContours.back(), false))
            ReportWarnings(m_doc.m_sslContours.back()->m_data.m_warnings, Tr("WarningsOpened"), "ReadWarnings");
    }
    // Runs on every branch, including the error branch.
    m_frame.Preview(FileKind::Cli).ResetCounter();
    m_frame.Navigator().Reload();   // the layer shown with the new contour file
    m_frame.Redraw();
}

// ---- the current CLI layer ----

void CEditingTools::ReplaceLayer()
{
    // Preview's layer; CanReplace only enables this when the layer is between 1 and the layer
    // count.
    const int k = static_cast<int>(m_frame.Preview(FileKind::Cli).Layer());
    if (ShowTextMessage("ReplaceQuestion", Tr("DeleteCaption"), MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes) {
        m_frame.SetWaitCursor(true);
        m_frame.SetPane(0, Tr("SavingFile"));
        auto& cli = m_doc.m_cli.m_data;
        // After the file changes, the cached layers are dropped and layer k is read again, so
        // memory shows the layer that now sits at k.
        cli.ReplaceLayer(k);
        cli.ClearLayers();
        int layerKind = 0;
        cli.ReadLayerAt(k, layerKind);
        m_frame.SetPane(0, Tr("Finish"));
        m_frame.SetWaitCursor(false);
        m_frame.Navigator().Reload();
    }
    m_frame.Redraw();
}

// ---- the test sample ----

void CEditingTools::CreateSample()
{
    // A modal dialog on the stack; every sample value is lost when it closes.
    CCreateSampleDlg dialog(m_dialogs, &m_frame);
    dialog.exec();
}
