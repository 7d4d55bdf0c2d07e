#pragma once
#include "job/ExportJob.h"
#include "layer/FileKind.h"

#include <memory>
#include <string>
#include <vector>

// The files of an export named by path, as vemo-cli takes them: the main
// file's kind told by content, contour files of the same kind, each measured
// as the desktop measures an opened file. Owns the holders it opens.
class CExportFiles {
public:
    CExportFiles();
    ~CExportFiles();
    CExportFiles(const CExportFiles&) = delete;
    CExportFiles& operator=(const CExportFiles&) = delete;

    // Tells the kinds. The refusal, in the chosen language and naming the
    // file, when the input cannot be opened or is no SSL or CLI file, or a
    // contour file is of another kind; empty when the files can be loaded.
    [[nodiscard]] std::string Check(const std::string& input, const std::vector<std::string>& borders);
    FileKind Kind() const { return m_kind; }
    // Measures every file; false when one could not be loaded (its holder has
    // told the user why).
    [[nodiscard]] bool Load();
    const CExportSources& Sources() const { return m_sources; }

private:
    std::string m_input;
    std::vector<std::string> m_borders;
    FileKind m_kind = FileKind::None;
    std::vector<std::unique_ptr<CCli>> m_cli;   // the main file first, then the contour files
    std::vector<std::unique_ptr<CSsl>> m_ssl;
    CExportSources m_sources;
};
