/*
 * Runs one export of the machine file from sources opened elsewhere and reports how it ended. Run
 * refuses an output that is one of the inputs, then calls Execute. Execute applies the options,
 * feeds each layer's records to a scan-statistics accumulator and drives the write pass. Plan
 * drives the same pass without a file. The exporting flag is raised for the pass, and Stop lowers
 * it to end the pass early.
 */
#include "job/ExportJob.h"

#include "cli/Cli.h"
#include "io/SameFile.h"
#include "platform/Platform.h"
#include "platform/Texts.h"
#include "spf/Spf.h"
#include "stats/ScanStatsAccumulator.h"
#include "stats/SpfRecordReader.h"
#include "ssl/Ssl.h"

#include <chrono>

CExportJob::CExportJob(CSpf& spf, const CExportSources& sources, const CExportOptions& options)
    : m_spf(spf), m_options(options), m_export(spf)
{
    m_export.m_cli = sources.cli;
    m_export.m_ssl = sources.ssl;
    m_export.m_cliContours = sources.cliContours;
    m_export.m_sslContours = sources.sslContours;
}

CExportResult CExportJob::Run(const std::string& path)
{
    // The machine file never takes the place of a file the export reads.
    std::vector<std::string> inputs;
    if (m_export.m_cli)
        inputs.push_back(m_export.m_cli->m_data.m_strPathName);
    if (m_export.m_ssl)
        inputs.push_back(m_export.m_ssl->m_data.m_strFileName);
    for (const CCli* c : m_export.m_cliContours)
        inputs.push_back(c->m_data.m_strPathName);
    for (const CSsl* s : m_export.m_sslContours)
        inputs.push_back(s->m_data.m_strFileName);
    // Holders without a recorded name contribute empty strings, which are dropped before the
    // comparison.
    std::erase(inputs, std::string());
    if (const std::string refusal = OutputIsInputRefusal(path, inputs); !refusal.empty()) {
        ShowMessage(refusal, Tr(5002), MsgIcon::Information, MsgButtons::Ok);
        return {};
    }
    return Execute(&path);
}

CExportResult CExportJob::Plan() { return Execute(nullptr); }

CExportResult CExportJob::Execute(const std::string* path)
{
    m_options.ApplyTo(m_spf.m_data);
    // In CLI-hatch mode the file's own hatches are written, so a default strategy replaces the
    // configured one.
    m_export.m_strategy = m_options.cliHatches ? CScanStrategy{} : m_options.strategy;
    CScanStatsAccumulator estimate(m_estimateParams);
    // The callback refers to this local accumulator. It is cleared right after the pass so the
    // export keeps no reference beyond this call.
    m_export.m_onLayerRecords = [&estimate](std::uint32_t k, float z, CMemoryStream& records) {
        FeedLayerRecords(records, k, z, estimate);
    };
    m_export.m_bExporting = true;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = path ? m_export.WriteSpfFile(*path, m_options.cliHatches) : m_export.PlanSpfFile(m_options.cliHatches);
    m_export.m_onLayerRecords = nullptr;
    CExportResult result;
    result.estimate = estimate.TakeReport();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.layers = m_export.m_nLayersWritten;
    result.vectors = m_export.m_nVectors;
    // The export read the files of the kind it chose.
    const FileKind kind = m_spf.m_data.m_nFileKind;
    if (kind == FileKind::Cli && m_export.m_cli) {
        result.warnings.Append(m_export.m_cli->m_data.m_warnings);
        for (const CCli* c : m_export.m_cliContours)
            result.warnings.Append(c->m_data.m_warnings);
    } else if (kind == FileKind::Ssl && m_export.m_ssl) {
        result.warnings.Append(m_export.m_ssl->m_data.m_warnings);
        for (const CSsl* s : m_export.m_sslContours)
            result.warnings.Append(s->m_data.m_warnings);
    }
    // A failed pass counts as StoppedKept only when the export recorded that the user kept the
    // written layers; otherwise no file is left.
    result.outcome = ok                          ? ExportOutcome::Written
                     : m_export.m_bKeptStopped ? ExportOutcome::StoppedKept
                                               : ExportOutcome::NotWritten;
    m_export.m_bExporting = false;
    return result;
}
