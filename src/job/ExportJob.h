#pragma once
#include "job/ExportOptions.h"
#include "layer/ReadWarnings.h"
#include "layer/Slice.h"
#include "spf/SpfExport.h"
#include "stats/ScanStats.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCli;
class CSpf;
class CSsl;

// The files an export reads, held open by the caller: the main file (SSL or
// CLI) and the contour files of the same kind, in load order.
struct CExportSources {
    CCli* cli = nullptr;
    CSsl* ssl = nullptr;
    std::vector<CCli*> cliContours;
    std::vector<CSsl*> sslContours;
};

enum class ExportOutcome {
    Written,       // the whole part was written
    StoppedKept,   // stopped; the user kept the layers written so far
    NotWritten,    // stopped, refused or failed (the reason has been shown); no file
};

struct CExportResult {
    ExportOutcome outcome = ExportOutcome::NotWritten;
    std::uint32_t layers = 0;    // layers in the file written
    std::int64_t vectors = 0;    // vectors written
    double seconds = 0.0;        // wall time of the whole export
    // What the readers of the main file and the contour files skipped or
    // could not read: a file written from them is written from damaged input.
    CReadWarnings warnings;
    // The scan statistics and build-time estimate of the layers written (or,
    // for a plan, of the layers that would be written), measured on the
    // records as they go into the file.
    ScanStatsReport estimate;
    [[nodiscard]] bool Written() const { return outcome == ExportOutcome::Written; }
};

// One export as both front ends run it: the options go into the machine
// file's data, the layer loop writes the file, the result says how it ended.
// Progress goes to the platform's status writer, questions to its message box.
class CExportJob {
public:
    CExportJob(CSpf& spf, const CExportSources& sources, const CExportOptions& options);

    [[nodiscard]] CExportResult Run(const std::string& path);
    // The same export without a file: what it would write, for its estimate.
    // Written when every layer was planned; nothing is asked on a stop.
    [[nodiscard]] CExportResult Plan();
    // The speeds and times of the estimate (the defaults unless set).
    void SetEstimateParams(const ScanStatsParams& params) { m_estimateParams = params; }
    // Stops the export before its next layer; safe from a signal handler.
    void Stop() { m_export.m_bExporting = false; }

    // The answer to the topology question, carried in and out of the pass.
    PromptState& TopologyReply() { return m_export.m_nTopologyReply; }
    // Called after every layer written with (k, n).
    void OnLayer(std::function<void(std::uint32_t, std::uint32_t)> onLayer) { m_export.m_onLayer = std::move(onLayer); }

private:
    // Runs the export (into path, or planned without a file when path is
    // empty) and gathers what the result reports.
    CExportResult Execute(const std::string* path);

    CSpf& m_spf;
    CExportOptions m_options;
    CSpfExport m_export;
    ScanStatsParams m_estimateParams;
};
