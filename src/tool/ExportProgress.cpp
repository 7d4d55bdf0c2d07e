/*
 * Draws a one-line progress bar on the error stream for each status report and rewrites it in
 * place with a carriage return. It erases the bar on a report with no current layer, and again on
 * destruction. m_shown records whether a line is on screen, so Clear erases only what was drawn.
 */
#include "tool/ExportProgress.h"

CExportProgress::CExportProgress(std::FILE* err, bool show)
    : m_err(err), m_show(show), m_start(std::chrono::steady_clock::now())
{
}

CExportProgress::~CExportProgress() { Clear(); }

void CExportProgress::ShowStatus(const std::string&, const std::string&, int total, int current)
{
    if (!m_show)
        return;
    if (current <= 0) {
        Clear();
        return;
    }
    // The label clamps current to total, so a report past the end still reads "layer n of n".
    const int k = current > total ? total : current;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const int width = 30;
    // Layers done so far: the status names the layer about to be written.
    const int done = current - 1 > total ? total : current - 1;
    // Example: total 10, current 4 gives done 3 and filled 3*30/10 = 9 hashes plus 21 spaces; a
    // total of 0 gives a full bar.
    const int filled = total > 0 ? done * width / total : width;
    // %.*s takes filled characters from the 30-character run, and %*s pads the rest with blanks.
    std::fprintf(m_err, "\rlayer %d of %d [%.*s%*s] %.1f s", k, total, filled, "##############################",
                 width - filled, "", seconds);
    std::fflush(m_err);
    m_shown = true;
}

void CExportProgress::Clear()
{
    if (!m_shown)
        return;
    // Returns to the line start and erases to its end (ANSI erase-in-line).
    std::fprintf(m_err, "\r\033[K");
    std::fflush(m_err);
    m_shown = false;
}
