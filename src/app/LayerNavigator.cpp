/*
 * Tracks which open file kind and which layer number the window shows. It reads that layer either
 * through the preview controller's stepwise readers or into the document's separate shown-layer
 * holder. JumpTo and Step pass through CanJump and ShowLayer, while FileOpened, FilesChanged,
 * ViewShown, Reload and FollowPreview react to the file flows, the view and the previews. Every
 * change ends in Changed, from which the info dock rebuilds its rows via Figures. m_current 0
 * means no layer is shown, and m_waiting marks a first layer still to show once the view is on
 * screen.
 */
#include "app/LayerNavigator.h"

#include "app/MainFrm.h"
#include "app/PreviewController.h"
#include "app/VemoDoc.h"
#include "app/VemoView.h"
#include "platform/Texts.h"

#include <algorithm>

CLayerNavigator::CLayerNavigator(CMainFrame& frame, CVemoDoc& doc, QObject* parent)
    : QObject(parent), m_frame(frame), m_doc(doc)
{
}

std::uint32_t CLayerNavigator::LayerCount() const
{
    switch (m_kind) {
    // SSL and CLI counts are signed and clamped at 0, so a negative stored count gives no layers.
    case FileKind::Ssl: return static_cast<std::uint32_t>(std::max(0, m_doc.m_ssl.m_data.m_nLayerCount));
    case FileKind::Cli: return static_cast<std::uint32_t>(std::max(0, m_doc.m_cli.m_data.m_nLayers));
    case FileKind::Spf: return m_doc.m_spf.m_data.m_nLayerCount;
    case FileKind::None: break;
    }
    return 0;
}

bool CLayerNavigator::AnyPreviewRunning() const
{
    for (FileKind kind : {FileKind::Ssl, FileKind::Cli, FileKind::Spf})
        if (m_frame.Preview(kind).Running())
            return true;
    return false;
}

bool CLayerNavigator::CanJump() const
{
    // Jumping is refused with no file or no layers, while any kind's preview runs, or during an
    // export.
    return m_kind != FileKind::None && LayerCount() > 0 && !AnyPreviewRunning() && !m_frame.m_bExporting;
}

bool CLayerNavigator::JumpTo(std::uint32_t n)
{
    if (!CanJump())
        return false;
    m_waiting = false;
    // The target is clamped to 1..LayerCount. For example, JumpTo(0) shows layer 1, and
    // JumpTo(500) on a 120-layer file shows layer 120.
    ShowLayer(std::clamp<std::uint32_t>(n, 1, LayerCount()));
    // A layer that lies wholly outside the window (a part whose layers wander)
    // is brought into it rather than shown nowhere.
    C2DBox box;
    if (m_doc.DrawnBox(m_kind, box) && !m_frame.View().InView(box))
        m_frame.View().FitToWindow();
    return true;
}

bool CLayerNavigator::Step(int delta)
{
    if (m_current == 0)
        return false;
    // n is computed in 64 bits, so a negative delta cannot wrap the unsigned layer. Past either
    // end Step returns false instead of clamping: delta -1 at layer 1 gives n = 0 and does
    // nothing.
    const std::int64_t n = static_cast<std::int64_t>(m_current) + delta;
    if (n < 1 || n > static_cast<std::int64_t>(LayerCount()))
        return false;
    return JumpTo(static_cast<std::uint32_t>(n));
}

void CLayerNavigator::ShowLayer(std::uint32_t n)
{
    // When the preview stands on a layer in its range, the layer is read through the preview's
    // readers; otherwise it goes into the shown-layer holder.
    if (!MovePreview(n))
        ReadShown(n);
    m_current = n;
    m_frame.Redraw();
    emit Changed();
}

bool CLayerNavigator::MovePreview(std::uint32_t n)
{
    CPreviewController& preview = m_frame.Preview(m_kind);
    if (!preview.StandsOnLayer() || n < preview.FirstLayer() || n > preview.LastLayer())
        return false;
    PromptState& reply = m_frame.m_nTopologyReply;
    const auto layer = static_cast<std::int32_t>(n);
    if (m_kind == FileKind::Cli) {
        CCliDataDoc& cli = m_doc.m_cli.m_data;
        if (!cli.m_bFileOpen || !cli.SeekLayer(layer))
            return false;
        // The layers in memory are cleared before the one at the seek position is read, so the
        // preview's memory holds just layer n.
        cli.ClearLayers();
        (void)cli.ReadNextLayer(reply);
        // Contour files read on in step with the main file; one with fewer
        // layers has none to give.
        for (auto& holder : m_doc.m_cliContours) {
            if (!holder)
                continue;
            CCliDataDoc& contour = holder->m_data;
            contour.ClearLayers();
            // A contour file with fewer layers than n, or one that cannot seek, has its layer file
            // closed instead of keeping an old layer.
            if (layer <= contour.m_nLayers && contour.SeekLayer(layer))
                (void)contour.ReadNextLayer(reply);
            else
                contour.CloseLayerFile();
        }
    } else if (m_kind == FileKind::Ssl) {
        CSslDataDoc& ssl = m_doc.m_ssl.m_data;
        if (!ssl.m_bReading || !ssl.SeekLayer(layer))
            return false;
        ssl.ClearLayers();
        (void)ssl.ReadNextLayer(reply);
        for (auto& holder : m_doc.m_sslContours) {
            if (!holder)
                continue;
            CSslDataDoc& contour = holder->m_data;
            contour.ClearLayers();
            // An SSL contour whose reading was closed earlier is reopened here before seeking.
            if (layer <= contour.m_nLayerCount && (contour.m_bReading || contour.OpenReading()) && contour.SeekLayer(layer))
                (void)contour.ReadNextLayer(reply);
            else
                contour.CloseReading();
        }
    } else {
        CSpfDataDoc& spf = m_doc.m_spf.m_data;
        // The SPF move counts as done whatever LoadLayer returns.
        spf.ClearPlanes();
        (void)spf.LoadLayer(m_doc.m_spf.m_strFileName, n);
    }
    preview.StandAt(n);
    m_doc.m_shown.Clear();
    m_frame.SetPane(3, Tr("CurrentLayer") + std::to_string(n));
    return true;
}

namespace {
template <typename Read>
std::unique_ptr<CSlice> ReadKept(Read read)
{
    auto layer = std::make_unique<CSlice>();
    // The slice is kept only when the read succeeds; a failed read yields nullptr.
    return read(*layer) ? std::move(layer) : nullptr;
}
} // namespace

void CLayerNavigator::ReadShown(std::uint32_t n)
{
    CShownLayer& shown = m_doc.m_shown;
    shown.Begin(m_kind, n);
    PromptState& reply = m_frame.m_nTopologyReply;
    const auto layer = static_cast<std::int32_t>(n);
    if (m_kind == FileKind::Ssl) {
        shown.m_main = std::make_unique<CSlice>();
        // Only SslRead::Read counts as drawn for SSL, while a CLI layer read after an error is
        // kept as well.
        shown.m_mainDrawn = m_doc.m_ssl.m_data.ReadIndexedLayer(layer, *shown.m_main, reply) == SslRead::Read;
        for (const auto& holder : m_doc.m_sslContours)
            shown.m_contours.push_back(!holder || layer > holder->m_data.m_nLayerCount ? nullptr : ReadKept([&](CSlice& s) {
                return holder->m_data.ReadIndexedLayer(layer, s, reply) == SslRead::Read;
            }));
    } else if (m_kind == FileKind::Cli) {
        const auto kept = [](LayerRead r) { return r == LayerRead::Read || r == LayerRead::ReadAfterError; };
        shown.m_main = std::make_unique<CSlice>();
        shown.m_mainDrawn = kept(m_doc.m_cli.m_data.ReadIndexedLayer(layer, *shown.m_main, reply));
        for (const auto& holder : m_doc.m_cliContours)
            shown.m_contours.push_back(!holder || layer > holder->m_data.m_nLayers ? nullptr : ReadKept([&](CSlice& s) {
                return kept(holder->m_data.ReadIndexedLayer(layer, s, reply));
            }));
    } else if (m_kind == FileKind::Spf) {
        // The machine file's reader appends the layer to the holder's planes;
        // it is taken from there, so the planes in memory stay as they were.
        CSpfDataDoc& spf = m_doc.m_spf.m_data;
        const std::size_t before = spf.m_planes.size();
        // The size check also covers a reader that reports success without appending a plane.
        if (spf.LoadLayer(m_doc.m_spf.m_strFileName, n) && spf.m_planes.size() > before) {
            shown.m_planes.push_back(std::move(spf.m_planes.back()));
            spf.m_planes.pop_back();
        }
    }
}

bool CLayerNavigator::KindOpen(FileKind kind) const
{
    return (kind == FileKind::Ssl && m_doc.m_ssl.m_bOpen) || (kind == FileKind::Cli && m_doc.m_cli.m_bOpen) ||
           (kind == FileKind::Spf && m_doc.m_spf.m_bOpen);
}

void CLayerNavigator::FileOpened(FileKind kind)
{
    if (!KindOpen(kind))
        return;   // nothing was opened (an export that wrote nothing): what is shown stays
    m_kind = kind;
    m_current = 0;
    m_waiting = false;
    m_extraWarnings.Clear();
    m_doc.m_shown.Clear();
    // A file with no layers is marked as opened, but it shows nothing and nothing waits.
    if (LayerCount() > 0) {
        if (m_frame.View().isVisible())
            ShowFirstLayer();
        else
            m_waiting = true;   // a window not on screen has no size to fit into
    }
    emit Changed();
}

void CLayerNavigator::ShowFirstLayer()
{
    m_waiting = false;
    if (m_kind == FileKind::None || LayerCount() == 0)
        return;
    ShowLayer(1);
    m_frame.View().FitToWindow();
}

void CLayerNavigator::ViewShown()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    // Layers read into memory since the opening are newer than its first layer.
    const bool inMemory = (m_kind == FileKind::Ssl && !m_doc.m_ssl.m_data.m_layers.empty()) ||
                          (m_kind == FileKind::Cli && !m_doc.m_cli.m_data.m_layers.empty()) ||
                          (m_kind == FileKind::Spf && !m_doc.m_spf.m_data.m_planes.empty());
    // With layers already in memory only the view is fitted; otherwise the deferred first layer is
    // read and shown.
    if (inMemory)
        m_frame.View().FitToWindow();
    else
        ShowFirstLayer();
}

void CLayerNavigator::FilesChanged()
{
    // The display is reset only when the shown kind's file is no longer open; closing another kind
    // leaves it as it was.
    if (m_kind == FileKind::None || KindOpen(m_kind))
        return;
    m_kind = FileKind::None;
    m_current = 0;
    m_waiting = false;
    m_extraWarnings.Clear();
    m_doc.m_shown.Clear();
    emit Changed();
}

void CLayerNavigator::Reload()
{
    // Nothing happens while a preview runs or no layer is shown. A shorter file lowers the number,
    // so layer 90 of a file now holding 60 layers shows layer 60.
    if (m_kind == FileKind::None || m_current == 0 || AnyPreviewRunning())
        return;
    const std::uint32_t count = LayerCount();
    if (count == 0) {
        m_current = 0;
        m_doc.m_shown.Clear();
        emit Changed();
        return;
    }
    ShowLayer(std::min(m_current, count));
}

void CLayerNavigator::FollowPreview(FileKind kind)
{
    if (kind != m_kind || kind == FileKind::None)
        return;
    const CPreviewController& preview = m_frame.Preview(kind);
    const std::uint32_t n = preview.Layer();
    if (n == 0 || n < preview.FirstLayer() || n > preview.LastLayer())
        return;   // the preview ended: the last layer it read stays shown
    // Only the number is taken over and the shown holder is cleared, so Figures reads the
    // preview's memory.
    m_current = n;
    m_waiting = false;
    m_doc.m_shown.Clear();
    emit Changed();
}

CLayerFigures CLayerNavigator::Figures() const
{
    CLayerFigures f;
    f.kind = m_kind;
    f.layers = LayerCount();
    f.layer = m_current;
    const CSlice* slice = nullptr;
    const std::vector<CScanPlane>* planes = nullptr;
    // m_shown is used only when it holds this kind and number; otherwise the last layer in the
    // reader's memory gives the figures.
    const bool shown = m_doc.m_shown.Kind() == m_kind && m_doc.m_shown.Number() == m_current;
    const auto lastOf = [](const auto& layers) { return layers.empty() ? nullptr : layers.back().get(); };
    switch (m_kind) {
    case FileKind::Ssl: {
        const CSslDataDoc& d = m_doc.m_ssl.m_data;
        f.path = d.m_strFileName;
        f.box = d.m_box;
        f.thickness = d.m_fThickness;
        f.warnings = d.m_warnings.Lines();
        f.warningCount = d.m_warnings.Count();
        slice = shown ? m_doc.m_shown.m_main.get() : lastOf(d.m_layers);
        break;
    }
    case FileKind::Cli: {
        const CCliDataDoc& d = m_doc.m_cli.m_data;
        f.path = d.m_strPathName;
        f.box = d.m_box;
        f.thickness = d.m_fLayerThickness;
        f.warnings = d.m_warnings.Lines();
        f.warningCount = d.m_warnings.Count();
        slice = shown ? m_doc.m_shown.m_main.get() : lastOf(d.m_layers);
        break;
    }
    case FileKind::Spf: {
        const CSpfDataDoc& d = m_doc.m_spf.m_data;
        f.path = m_doc.m_spf.m_strFileName;
        f.box = d.m_box;
        f.thickness = d.m_thickness;
        planes = shown ? &m_doc.m_shown.m_planes : &d.m_planes;
        break;
    }
    case FileKind::None: return f;
    }
    // The navigator's own warnings follow the reader's lines and are added to the count.
    for (const std::string& line : m_extraWarnings.Lines())
        f.warnings.push_back(line);
    f.warningCount += m_extraWarnings.Count();
    if (m_current == 0)
        return f;
    if (slice) {
        f.layerRead = true;
        f.height = slice->m_fHeight;
        CountContours(*slice, f.outer, f.holes);
    } else if (planes && !planes->empty()) {
        f.layerRead = true;
        f.height = planes->front().m_z;
        MeasurePlanes(*planes, f.vectors, f.laserOn, f.jump);
    }
    return f;
}
