/*
 * Runs the open, import and close commands against the document. Each open first tries
 * CloseCurrentFile, gets a path from a dialog or from DetectFileKind, and loads it through
 * LoadMain or a loader of its kind. ShowOpened then records the kind, resets that kind's preview
 * and tells the navigator. SSL and CLI loads share LoadSliceFile, driven by a CSliceFileFlow of
 * per-kind texts and callbacks. Closing always goes through CloseMainFile, which asks, runs the
 * kind's close, clears its open flag and the file kind, and tells the navigator.
 */
#include "app/FileFlows.h"

#include "app/AppDialogs.h"
#include "app/MainFrm.h"
#include "app/MemoryGuard.h"
#include "app/PreviewController.h"
#include "app/LayerNavigator.h"
#include "app/VemoDoc.h"
#include "app/WarningsReport.h"
#include "job/FileDetect.h"
#include "platform/Platform.h"
#include "platform/Texts.h"

#include <cctype>
#include <cstdio>

std::string PathTail(const std::string& path, bool foldCase)
{
    // A path shorter than four characters is returned whole, so it can never equal a
    // four-character suffix such as ".ssl".
    if (path.size() < 4)
        return path;
    std::string tail = path.substr(path.size() - 4);
    if (foldCase)
        for (char& ch : tail)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return tail;
}

CFileFlows::CFileFlows(CMainFrame& frame, CVemoDoc& doc, IAppDialogs& dialogs)
    : m_frame(frame), m_doc(doc), m_dialogs(dialogs)
{
}

// ---- the commands ----

void CFileFlows::OpenSsl()
{
    if (!CloseCurrentFile())
        return;   // the user kept the open file
    std::string path;
    // Both steps short-circuit: a refused dialog skips the load, and ShowOpened runs only after a
    // successful load, while the redraw happens in every case.
    if (PromptSslPath(path) && LoadSslFile(path, m_doc.m_ssl, true))
        ShowOpened(FileKind::Ssl);
    m_frame.Redraw();
}

void CFileFlows::OpenCli()
{
    CloseCurrentFile();   // a file the user keeps stays open beside the new one
    std::string path;
    if (PromptCliPath(path) && LoadCliFile(path, m_doc.m_cli, true))
        ShowOpened(FileKind::Cli);
    m_frame.Redraw();
}

void CFileFlows::ImportSpf()
{
    CloseCurrentFile();
    std::string path;
    if (PromptSpfPath(path) && ImportSpfFile(path))
        ShowOpened(FileKind::Spf);
    m_frame.Redraw();
}

bool CFileFlows::LoadMain(FileKind kind, const std::string& path)
{
    switch (kind) {
    // Every kind is loaded as the main file, so the document's centre, path, open flag, kind and
    // title follow it.
    case FileKind::Ssl: return LoadSslFile(path, m_doc.m_ssl, true);
    case FileKind::Cli: return LoadCliFile(path, m_doc.m_cli, true);
    case FileKind::Spf: return ImportSpfFile(path);
    case FileKind::None:
        // A file of no known kind is not left unexplained.
        ShowMessage(Tr(61451) + "\n" + path, Tr(5002), MsgIcon::Information, MsgButtons::Ok);
        break;
    }
    return false;
}

bool CFileFlows::OpenFromCommandLine(const std::string& path)
{
    // The kind comes from the file's content, not its suffix; a None kind reaches LoadMain, which
    // shows the unknown-kind message and returns false.
    const FileKind kind = DetectFileKind(path).kind;
    const bool opened = LoadMain(kind, path);
    if (opened)
        ShowOpened(kind);
    m_frame.Redraw();
    m_frame.UpdateCommandUi();
    return opened;
}

void CFileFlows::OpenAny()
{
    const std::string path = m_dialogs.PromptOpenPath("", Tr("FilterAll"));
    if (!path.empty())
        OpenPath(path);
}

bool CFileFlows::OpenPath(const std::string& path)
{
    const CFileDetection detected = DetectFileKind(path);
    bool opened = false;
    // An unreadable file is reported before anything is closed, so the open file stays as it was.
    if (detected.unreadable) {
        ShowMessage(Tr(5003) + "\n" + path, Tr(5002), MsgIcon::Information, MsgButtons::Ok);
    } else if (detected.kind == FileKind::None) {
        (void)LoadMain(FileKind::None, path);
    } else {
        // As the kind's own open command: an SSL file needs the open file
        // closed, CLI and SPF files open beside one the user keeps.
        const bool closed = CloseCurrentFile();
        // CloseCurrentFile is tried for every known kind, but only an SSL open is abandoned when
        // it returns false. For example, with an SSL file open and the answer No, a dropped CLI
        // file still loads beside it.
        if (closed || detected.kind != FileKind::Ssl) {
            opened = LoadMain(detected.kind, path);
            if (opened)
                ShowOpened(detected.kind);
        }
    }
    m_frame.Redraw();
    m_frame.UpdateCommandUi();
    return opened;
}

void CFileFlows::ShowOpened(FileKind kind)
{
    m_doc.m_nFileKind = kind;
    if (kind == FileKind::Spf)
        m_doc.m_spf.m_data.m_bJumpTrack = false;
    m_frame.ShowPreviewBar(kind);
    m_frame.Preview(kind).ResetCounter();
    m_frame.Navigator().FileOpened(kind);
    // Only the SSL and CLI readers' warnings are reported here; for SPF the pointer stays null and
    // no box is shown.
    const CReadWarnings* warnings = kind == FileKind::Ssl   ? &m_doc.m_ssl.m_data.m_warnings
                                    : kind == FileKind::Cli ? &m_doc.m_cli.m_data.m_warnings
                                                            : nullptr;
    if (warnings && !warnings->Empty()) {
        m_frame.Redraw();   // the part behind the box
        ReportWarnings(*warnings, Tr("WarningsOpened"), "ReadWarnings");
    }
}

bool CFileFlows::CloseSsl()
{
    // Closing the main SSL file also closes its contour files in the same step.
    return CloseMainFile(m_doc.m_ssl.m_bOpen, m_doc.m_ssl.m_data.m_strFileName, [this] {
        m_doc.m_ssl.Close();
        m_doc.CloseSslContours();
    });
}

bool CFileFlows::CloseCli()
{
    return CloseMainFile(m_doc.m_cli.m_bOpen, m_doc.m_cli.m_data.m_strPathName, [this] {
        m_doc.m_cli.Close();
        m_doc.CloseCliContours();
    });
}

bool CFileFlows::CloseSpf()
{
    return CloseMainFile(m_doc.m_spf.m_bOpen, m_doc.m_spf.m_strFileName, [this] { m_doc.m_spf.Close(); });
}

bool CFileFlows::CloseCurrentFile()
{
    bool result = true;
    // Only the first open kind in the order SSL, CLI, SPF is closed. With none open, result stays
    // true and the state below is still reset.
    if (m_doc.m_ssl.m_bOpen)
        result = CloseSsl();
    else if (m_doc.m_cli.m_bOpen)
        result = CloseCli();
    else if (m_doc.m_spf.m_bOpen)
        result = CloseSpf();
    if (result) {
        // Resetting the reply to PROMPT_ASK makes the next reading ask the topology question
        // afresh instead of reusing the last answer.
        m_doc.m_nFileKind = FileKind::None;
        m_frame.m_nTopologyReply = PROMPT_ASK;
    }
    return result;
}

// ---- the steps ----

bool CFileFlows::PromptPath(const char* ext, const char* filterKey, bool foldCase, std::string& path)
{
    const std::string chosen = m_dialogs.PromptOpenPath(ext, Tr(filterKey));
    // The chosen path must end in the kind's suffix. SSL and CLI tails are lower-cased first, so
    // "PART.SSL" passes, while SPF compares as typed, so "part.SPF" is refused without a message.
    if (chosen.empty() || PathTail(chosen, foldCase) != std::string(".") + ext)
        return false;
    path = chosen;
    return true;
}

bool CFileFlows::PromptSslPath(std::string& path) { return PromptPath("ssl", "FilterSsl", true, path); }
bool CFileFlows::PromptCliPath(std::string& path) { return PromptPath("cli", "FilterCli", true, path); }
bool CFileFlows::PromptSpfPath(std::string& path) { return PromptPath("spf", "FilterSpf", false, path); }

// The open flow shared by SSL and CLI files, the main file and contour files alike.
bool CFileFlows::LoadSliceFile(const std::string& path, const CSliceFileFlow& flow, bool asMain)
{
    const std::string loading = Tr(flow.loadingText);
    // Verification runs only when the user asks for it. A failed verify stops the load and clears
    // the status line.
    if (m_dialogs.AskVerify()) {
        m_frame.SetWaitCursor(true);
        m_frame.ShowStatus(loading, "", 0, 0);
        bool verified = false;
        // verified and loaded start false and become true only when the callback returns true
        // inside RunGuarded.
        RunGuarded([&] { verified = flow.verify(); });
        m_frame.SetWaitCursor(false);
        if (!verified) {
            m_frame.ShowStatus("", "", 0, 0);
            return false;
        }
    } else {
        m_frame.ShowStatus(loading, "", 0, 0);
    }
    m_frame.SetWaitCursor(true);
    bool loaded = false;
    RunGuarded([&] { loaded = flow.load(); });
    m_frame.SetWaitCursor(false);
    if (!loaded)
        return false;
    // Only the main file moves the document's centre, path, open flag and kind. A contour file
    // instead appends its border text and path to the current title, once per contour loaded.
    if (asMain) {
        m_doc.m_centre = flow.centre();
        m_doc.SetPathName(path);
        *flow.openFlag = true;
        m_doc.m_nFileKind = flow.fileKind;
        m_frame.SetTitle(Tr("TitleOpened") + path);
    } else {
        m_frame.SetTitle(m_frame.Title() + Tr(flow.borderTitle) + path);
    }
    // m_bDisplay is set for contour files too; the status line with the layer count is shown only
    // for the main file.
    m_doc.m_bDisplay = true;
    if (asMain)
        m_frame.ShowStatus(Tr(flow.openedText), "", flow.layerCount(), 0);
    return true;
}

bool CFileFlows::LoadSslFile(const std::string& path, CSsl& holder, bool asMain)
{
    // The path is stored in the holder before the flow runs and stays there even when verifying or
    // loading fails.
    holder.m_data.m_strFileName = path;
    const CSliceFileFlow flow{"SslLoading", "SslOpened", "TitleSslBorder", FileKind::Ssl, &m_doc.m_ssl.m_bOpen,
                              [&] { return holder.m_data.Verify(path); }, [&] { return holder.Open(path); },
                              [&] { return holder.m_data.m_centre; },
                              [&] { return static_cast<int>(m_doc.m_ssl.m_data.m_nLayerCount); }};
    return LoadSliceFile(path, flow, asMain);
}

bool CFileFlows::LoadCliFile(const std::string& path, CCli& holder, bool asMain)
{
    holder.m_data.m_strPathName = path;
    const CSliceFileFlow flow{"CliLoading", "CliOpened", "TitleCliBorder", FileKind::Cli, &m_doc.m_cli.m_bOpen,
                              [&] { return holder.m_data.VerifyFile(); }, [&] { return holder.Load(path); },
                              [&] { return holder.m_data.m_ptCentre; },
                              [&] { return static_cast<int>(m_doc.m_cli.m_data.m_nLayers); }};
    return LoadSliceFile(path, flow, asMain);
}

bool CFileFlows::ImportSpfFile(const std::string& path)
{
    m_frame.SetWaitCursor(true);
    m_doc.m_spf.m_strFileName = path;
    const bool opened = m_doc.m_spf.Open(path);
    m_frame.SetWaitCursor(false);
    if (!opened) {
        // The reader reports a file it cannot open; one it opens whose header
        // does not read is no machine file, which the user is told too.
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            std::fclose(file);
            ShowMessage({Tr("SpfNotAnSpf") + "\n" + path, Tr(5002), MsgIcon::Information, MsgButtons::Ok, "SpfNotAnSpf"});
        }
        return false;
    }
    // SPF has no verify step; on success it sets centre, path, open flag, kind, title and status
    // much as LoadSliceFile does for a main file.
    m_doc.m_centre = m_doc.m_spf.m_data.m_centre;
    m_doc.SetPathName(path);
    m_doc.m_spf.m_bOpen = true;
    m_doc.m_nFileKind = FileKind::Spf;
    m_frame.SetTitle(Tr("TitleOpened") + path);   // one form of the title for every kind
    m_doc.m_bDisplay = true;
    m_frame.ShowStatus(Tr("SpfImported"), "", m_doc.m_spf.m_data.m_nLayerCount, 0);
    return true;
}

bool CFileFlows::AskClose(const std::string& path)
{
    const std::string question = Tr("CloseQuestion") + path + Tr("CloseQuestionEnd");
    return ShowMessage({question, Tr("CloseCaption"), MsgIcon::Question, MsgButtons::YesNo, "CloseQuestion"}) ==
           MsgAnswer::Yes;
}

// Closes one of the document's main files after asking; the view is redrawn either way.
bool CFileFlows::CloseMainFile(bool& open, const std::string& path, const std::function<void()>& close)
{
    bool closed = false;
    // The question is asked only for an open file; a closed kind returns false without asking but
    // is still redrawn.
    if (open && AskClose(path)) {
        close();
        open = false;
        m_doc.m_nFileKind = FileKind::None;
        m_frame.SetTitle(Tr("TitleImported"));
        closed = true;
        // The navigator is told after the open flag is cleared, so it finds its kind closed and
        // drops what it showed.
        m_frame.Navigator().FilesChanged();
    }
    m_frame.Redraw();
    return closed;
}
