/*
 * Draws the document's slice files, their contour holders and scan paths, and finds the box of
 * what is drawn, limiting each kind to the shown layer when that layer is of the kind. It also
 * toggles slice and path display, picks the file kind from the open holders, closes contour
 * holders and records the path in the recent file list.
 */
#include "app/VemoDoc.h"

#include "app/SimulationSurface.h"

#include <QSettings>
#include <QStringList>

CVemoDoc::CVemoDoc()
{
    // m_blank starts as a zero-size box at the origin.
    m_blank.m_ptMin.SetPoint(0.0f, 0.0f);
    m_blank.m_ptMax.SetPoint(0.0f, 0.0f);
}

namespace {

// The contours of one slice kind: the shown layer when it is of that kind,
// else the layers in memory of the main holder and its contour holders.
template <typename Holder, typename Draw>
void DrawSliceKind(const CShownLayer& shown, FileKind kind, const Holder& main,
                   const std::vector<std::unique_ptr<Holder>>& contours, Colour (*colourOf)(const Holder&),
                   Draw drawHolder, IDrawSurface& surface, int w, int h, float zoom, float ox, float oy)
{
    // When the shown layer belongs to another kind, every main and contour holder is drawn in
    // full.
    if (shown.Kind() != kind) {
        drawHolder(main);
        for (const auto& holder : contours)
            if (holder)
                drawHolder(*holder);
        return;
    }
    if (shown.m_main && shown.m_mainDrawn)
        shown.m_main->DrawContours(surface, w, h, colourOf(main), zoom, ox, oy);
    // Shown contour layers and contour holders are paired by index, up to the shorter list, so
    // that each layer gets its holder's colour.
    for (std::size_t i = 0; i < shown.m_contours.size() && i < contours.size(); ++i)
        if (shown.m_contours[i] && contours[i])
            shown.m_contours[i]->DrawContours(surface, w, h, colourOf(*contours[i]), zoom, ox, oy);
}

Colour SslColour(const CSsl& ssl) { return ssl.m_data.m_crSlice; }
Colour CliColour(const CCli& cli) { return cli.m_data.m_crColour; }

} // namespace

void CVemoDoc::DrawHolders(IDrawSurface& surface, int w, int h, float zoom, float ox, float oy,
                           CSimulationSurface* simulation) const
{
    // When display is off, nothing is drawn at all, including scan paths.
    if (!m_bDisplay)
        return;
    // Contour files are drawn with their main holder, each in its own colour.
    if (m_ssl.m_data.m_bShowSlice)
        DrawSliceKind(m_shown, FileKind::Ssl, m_ssl, m_sslContours, &SslColour,
                      [&](const CSsl& holder) { holder.Draw(surface, w, h, zoom, ox, oy); }, surface, w, h, zoom,
                      ox, oy);
    if (m_cli.m_data.m_bLoaded)
        DrawSliceKind(m_shown, FileKind::Cli, m_cli, m_cliContours, &CliColour,
                      [&](const CCli& holder) { holder.m_data.DrawLayers(surface, w, h, zoom, ox, oy); }, surface, w,
                      h, zoom, ox, oy);
    if (!m_spf.m_data.m_bShowPaths)
        return;
    const auto& data = m_spf.m_data;
    const std::vector<CScanPlane>& planes = m_shown.Kind() == FileKind::Spf ? m_shown.m_planes : data.m_planes;
    // The jump-track flag is passed on as 1 or 0.
    const int jump = data.m_bJumpTrack ? 1 : 0;
    if (!simulation) {
        for (const CScanPlane& plane : planes)
            plane.DrawPaths(0, surface, w, h, data.m_crPaths, jump, zoom, ox, oy);
        return;
    }
    for (const CScanPlane& plane : planes)
        for (const CPlanePath& path : plane.m_paths) {
            // BeginPath marks where each path starts, so the simulation surface receives the paths
            // one at a time.
            simulation->BeginPath();
            path.DrawPaths(0, *simulation, w, h, data.m_crPaths, jump, zoom, ox, oy);
        }
}

bool CVemoDoc::DrawnBox(FileKind kind, C2DBox& box) const
{
    // any starts false and is passed by reference to ExtendBox. The return value tells the caller
    // whether anything was added to box.
    bool any = false;
    if (!m_bDisplay)
        return false;
    const auto slices = [&](const auto& main, const auto& contours, bool shownFlag) {
        if (!shownFlag)
            return;
        if (m_shown.Kind() == kind) {
            if (m_shown.m_main && m_shown.m_mainDrawn)
                ExtendBox(box, any, *m_shown.m_main);
            for (const auto& layer : m_shown.m_contours)
                if (layer)
                    ExtendBox(box, any, *layer);
            return;
        }
        for (const auto& layer : main.m_data.m_layers)
            ExtendBox(box, any, *layer);
        for (const auto& holder : contours)
            if (holder)
                for (const auto& layer : holder->m_data.m_layers)
                    ExtendBox(box, any, *layer);
    };
    if (kind == FileKind::Ssl)
        slices(m_ssl, m_sslContours, m_ssl.m_data.m_bShowSlice);
    else if (kind == FileKind::Cli)
        slices(m_cli, m_cliContours, m_cli.m_data.m_bLoaded);
    else if (kind == FileKind::Spf && m_spf.m_data.m_bShowPaths)
        ExtendBox(box, any, m_shown.Kind() == FileKind::Spf ? m_shown.m_planes : m_spf.m_data.m_planes);
    return any;
}

void CVemoDoc::ToggleSlice()
{
    // When both Ssl and Cli files are open, only the Ssl display is toggled.
    if (m_ssl.m_bOpen)
        m_ssl.m_data.m_bShowSlice = !m_ssl.m_data.m_bShowSlice;
    else if (m_cli.m_bOpen)
        m_cli.m_data.m_bLoaded = !m_cli.m_data.m_bLoaded;
}

void CVemoDoc::TogglePaths()
{
    m_spf.m_data.m_bShowPaths = !m_spf.m_data.m_bShowPaths;
    // Hiding the paths also stops the simulation; showing them again does not restart it.
    if (!m_spf.m_data.m_bShowPaths)
        m_spf.m_data.m_bSimulation = false;
}

void CVemoDoc::UpdateFileKind()
{
    // The last check that matches wins, so Cli beats Ssl and Ssl beats Spf. If nothing is open,
    // the kind stays unchanged.
    if (m_spf.m_bOpen)
        m_nFileKind = FileKind::Spf;
    if (m_ssl.m_bOpen)
        m_nFileKind = FileKind::Ssl;
    if (m_cli.m_bOpen)
        m_nFileKind = FileKind::Cli;
}

void CVemoDoc::CloseSslContours()
{
    // Each holder is closed before the list is cleared.
    for (auto& holder : m_sslContours)
        if (holder)
            holder->Close();
    m_sslContours.clear();
}

void CVemoDoc::CloseCliContours()
{
    for (auto& holder : m_cliContours)
        if (holder)
            holder->Close();
    m_cliContours.clear();
}

void CVemoDoc::SetPathName(const std::string& path)
{
    m_strPathName = path;
    if (!m_bKeepRecentFiles)
        return;
    QSettings settings;
    QStringList files = settings.value(QStringLiteral("Recent File List")).toStringList();
    const QString entry = QString::fromStdString(path);
    // Removing the entry and putting it first moves a reopened file to the top. The list is then
    // cut to four entries: [a, b, c, d] with e opened becomes [e, a, b, c].
    files.removeAll(entry);
    files.prepend(entry);
    while (files.size() > 4)
        files.removeLast();
    settings.setValue(QStringLiteral("Recent File List"), files);
}
