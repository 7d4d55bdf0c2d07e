/*
 * Identifies an export's main file and contour files by content, then opens them into holders this
 * object owns. Check must come first, because Load reads the paths and the kind that Check stores
 * to choose CLI or SSL holders. Load gives the sources raw pointers into the unique_ptr vectors,
 * so those pointers stay valid only while this object lives.
 */
#include "job/ExportFiles.h"

#include "cli/Cli.h"
#include "job/FileDetect.h"
#include "platform/Texts.h"
#include "ssl/Ssl.h"

CExportFiles::CExportFiles() = default;
CExportFiles::~CExportFiles() = default;

std::string CExportFiles::Check(const std::string& input, const std::vector<std::string>& borders)
{
    m_input = input;
    m_borders = borders;
    const CFileDetection detected = DetectFileKind(input);
    m_kind = detected.kind;
    // An input that cannot be opened is reported before the kind test, so the user sees the open
    // error rather than an unknown format.
    if (detected.unreadable)
        return Tr(5003) + ": " + input;
    if (m_kind != FileKind::Cli && m_kind != FileKind::Ssl)
        return Tr("ToolUnknownFormat") + ": " + input;
    // The first contour file whose detected kind differs from the main file's ends the check and
    // is named.
    for (const std::string& b : borders) {
        if (DetectFileKind(b).kind != m_kind)
            return Tr("SpfBorderKind") + " " + b;
    }
    return {};
}

bool CExportFiles::Load()
{
    // The sources are reset before loading; if a load fails part way, they hold only the files
    // opened before it.
    m_sources = CExportSources{};
    if (m_kind == FileKind::Cli) {
        auto main = std::make_unique<CCli>();
        if (!main->Load(m_input))
            return false;
        main->m_bOpen = true;
        m_sources.cli = main.get();
        m_cli.push_back(std::move(main));
        for (const std::string& b : m_borders) {
            auto holder = std::make_unique<CCli>();
            if (!holder->Load(b))
                return false;
            m_sources.cliContours.push_back(holder.get());
            m_cli.push_back(std::move(holder));
        }
        return true;
    }
    if (m_kind == FileKind::Ssl) {
        auto main = std::make_unique<CSsl>();
        // The name is set before Open because Run later reads it back to list the files the export
        // reads.
        main->m_data.m_strFileName = m_input;
        if (!main->Open(m_input))
            return false;
        main->m_bOpen = true;
        m_sources.ssl = main.get();
        m_ssl.push_back(std::move(main));
        for (const std::string& b : m_borders) {
            auto holder = std::make_unique<CSsl>();
            holder->m_data.m_strFileName = b;
            if (!holder->Open(b))
                return false;
            m_sources.sslContours.push_back(holder.get());
            m_ssl.push_back(std::move(holder));
        }
        return true;
    }
    return false;
}
