#pragma once
#include "platform/StatusWriter.h"

#include <chrono>
#include <cstdio>
#include <string>

// The status writer of the console while an export runs or is planned: a
// progress line on the error stream when the tool draws progress (layer k of
// n, elapsed time), cleared when the export ends.
class CExportProgress : public IStatusWriter {
public:
    CExportProgress(std::FILE* err, bool show);
    ~CExportProgress() override;
    CExportProgress(const CExportProgress&) = delete;
    CExportProgress& operator=(const CExportProgress&) = delete;

    void ShowStatus(const std::string& text, const std::string& detail, int total, int current) override;

private:
    void Clear();

    std::FILE* m_err;
    bool m_show;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start;
};
