/*
 * Runs an SPF export from the open slice file and its contour files, then opens the result. Run
 * asks for a path and the export options, sets the frame and SPF holder to the exporting state,
 * and runs a CExportJob under RunGuarded. The flags are then restored and the file is imported
 * back. While the job runs, m_activeExport points at it, so StopIfCancelled can stop it once the
 * frame's exporting flag is cleared.
 */
#include "app/ExportFlow.h"

#include "app/AppDialogs.h"
#include "app/FileFlows.h"
#include "app/LayerNavigator.h"
#include "app/MainFrm.h"
#include "app/MemoryGuard.h"
#include "app/VemoDoc.h"
#include "app/WarningsReport.h"
#include "job/ExportJob.h"
#include "platform/Texts.h"

CExportFlow::CExportFlow(CMainFrame& frame, CVemoDoc& doc, IAppDialogs& dialogs)
    : m_frame(frame), m_doc(doc), m_dialogs(dialogs)
{
}

void CExportFlow::ExportSpf() { Run(false); }

void CExportFlow::ExportCliHatches()
{
    // The kind is refreshed first; anything other than a CLI main file does nothing.
    m_doc.UpdateFileKind();
    if (m_doc.m_nFileKind == FileKind::Cli)
        Run(true);
}

void CExportFlow::StopIfCancelled()
{
    // m_activeExport is set only while Run's job exists, and a cleared frame flag means a cancel
    // was asked.
    if (m_activeExport && !m_frame.m_bExporting)
        m_activeExport->Stop();
}

std::string CExportFlow::DefaultOutputName() const
{
    // Drops a four-character ending only when it matches exactly, so "part.ssl" becomes "part" and
    // "part.SSL" stays whole.
    auto strip = [](const std::string& path, const char* ending) {
        return path.size() >= 4 && path.compare(path.size() - 4, 4, ending) == 0 ? path.substr(0, path.size() - 4) : path;
    };
    if (m_doc.m_nFileKind == FileKind::Ssl)
        return strip(m_doc.m_ssl.m_data.m_strFileName, ".ssl");
    if (m_doc.m_nFileKind == FileKind::Cli)
        return strip(m_doc.m_cli.m_data.m_strPathName, ".cli");
    // With no slice main file there is no suggested name.
    return {};
}

bool CExportFlow::ChooseSpfPath(std::string& path)
{
    std::string chosen = m_dialogs.PromptSavePath("spf", Tr("FilterSpf"), DefaultOutputName(), true);
    if (chosen.empty())
        return false;
    if (chosen.size() < 4 || chosen.compare(chosen.size() - 4, 4, ".spf") != 0)
        chosen += ".spf";
    path = chosen;
    return true;
}

void CExportFlow::Run(bool cliHatchMode)
{
    auto& data = m_doc.m_spf.m_data;
    std::string path;
    // A cancel returns before any state is touched.
    if (!ChooseSpfPath(path))
        return;
    CReadWarnings warnings;   // what the export's readers could not read
    CExportOptions options;
    options.hasContourFiles = !m_doc.m_sslContours.empty() || !m_doc.m_cliContours.empty();
    options.cliHatches = cliHatchMode;
    // CLI-hatch mode asks nothing: the file's own hatches are written.
    if (cliHatchMode || m_dialogs.AskExportOptions(options, CExportPart::Of(m_doc, m_frame.m_nTopologyReply))) {
        options.cliHatches = cliHatchMode;
        m_doc.m_spf.m_strFileName = path;
        // Display, paths and simulation are turned off and the exporting flag set before
        // UpdateCommandUi, so the rules see the export state.
        m_doc.m_bDisplay = false;
        data.m_bShowPaths = false;
        data.m_bSimulation = false;
        m_frame.m_bExporting = true;
        data.m_bJumpTrack = true;
        m_frame.ShowPreviewBar(FileKind::None);
        m_frame.UpdateCommandUi();

        CExportSources sources;
        sources.cli = &m_doc.m_cli;
        sources.ssl = &m_doc.m_ssl;
        for (auto& holder : m_doc.m_cliContours)
            sources.cliContours.push_back(holder.get());
        for (auto& holder : m_doc.m_sslContours)
            sources.sslContours.push_back(holder.get());
        CExportJob job(m_doc.m_spf, sources, options);
        job.TopologyReply() = m_frame.m_nTopologyReply;
        // Points at a local job and is cleared again before the job leaves scope.
        m_activeExport = &job;
        m_frame.SetWaitCursor(true);
        bool written = false;
        RunGuarded([&] {
            CExportResult result = job.Run(path);
            written = result.Written();
            warnings = std::move(result.warnings);
        });
        // The SPF counts as open only when the job reports a written file.
        if (written)
            m_doc.m_spf.m_bOpen = true;
        m_frame.SetWaitCursor(false);
        m_activeExport = nullptr;
        // The topology reply comes back to the frame, so the next export starts from it.
        m_frame.m_nTopologyReply = job.TopologyReply();
        m_frame.m_bExporting = false;
    }
    // Whatever was written is read back as the open machine file.
    m_frame.Files().ImportSpfFile(path);
    m_frame.Files().ShowOpened(FileKind::Spf);
    m_frame.Redraw();
    // Written from damaged input: said once, and kept with the file written.
    if (!warnings.Empty()) {
        m_frame.Navigator().SetExtraWarnings(warnings);
        ReportWarnings(warnings, Tr("WarningsExported"), "ExportWarnings");
    }
}
