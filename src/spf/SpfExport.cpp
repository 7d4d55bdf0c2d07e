/*
 * Turns the open SSL or CLI source into a machine file. StartExport resets the result counters,
 * settles the file kind and refuses a missing source, too many layers or a box outside the field.
 * ExportFromCli and ExportFromSsl then fill the header and wrap the main file and its contour
 * files as Source objects for RunLayers. RunLayers writes the header and index, then reads,
 * hatches and writes one block per layer. The flags it leaves (m_bOutsideField, m_bWriteFailed)
 * and its result decide whether WriteSpfFile commits the output, discards it or asks the user.
 */
#include "spf/SpfExport.h"

#include "cli/Cli.h"
#include "io/AtomicOutput.h"
#include "io/ByteStream.h"
#include "io/MemoryStream.h"
#include "io/NullStream.h"
#include "platform/Platform.h"
#include "platform/Texts.h"
#include "scan/Scan.h"
#include "spf/CostTime.h"
#include "spf/Spf.h"
#include "spf/SpfFormat.h"
#include "spf/SpfWriter.h"
#include "spf/SpfExportSource.h"
#include "strategy/StrategyHatcher.h"
#include "strategy/StrategyLayer.h"

#include <algorithm>
#include <cstdio>

namespace {

// The hatch-only read flag is set only when asked for; ExportFromCli builds contour-file sources
// with false, so only the main file can read in hatch-only mode.
struct CliSource : CSpfExport::Source {
    CliSource(CCli& cli, bool keepHatchOnly) : m_cli(cli), m_flags(keepHatchOnly ? CLI_READ_KEEP_HATCH_ONLY : 0u) {}
    bool Open() override { return m_cli.m_data.OpenLayerFile(); }
    void Clear() override { m_cli.m_data.ClearLayers(); }
    bool ReadNextStops(PromptState& prompt) override
    {
        // Only a Stopped result ends the pass; any other result lets the layer be written.
        return m_cli.m_data.ReadNextLayer(prompt, nullptr, m_flags) == LayerRead::Stopped;
    }
    void Close() override { m_cli.m_data.CloseLayerFile(); }
    std::vector<CSlice*> Layers() override { return SlicePointers(m_cli.m_data.m_layers); }

    CCli& m_cli;
    unsigned m_flags;
};

// A box counts as empty when its minimum is above its maximum on X or on Y. A NaN bound also makes
// it empty, since comparisons with NaN are false. Z is not looked at.
bool BoxIsEmpty(const C3DBox& box)
{
    return !(box.m_ptMin.m_x <= box.m_ptMax.m_x && box.m_ptMin.m_y <= box.m_ptMax.m_y);
}

// The extent of what a layer writes, as a box of the part.
C3DBox FieldBox(const C2DBox& extent)
{
    // Only X and Y are copied; Z keeps whatever ResetBox set, and OutsideField never reads it.
    C3DBox box;
    box.ResetBox();
    box.m_ptMin.m_x = extent.m_ptMin.m_x;
    box.m_ptMin.m_y = extent.m_ptMin.m_y;
    box.m_ptMax.m_x = extent.m_ptMax.m_x;
    box.m_ptMax.m_y = extent.m_ptMax.m_y;
    return box;
}

// An empty box is never outside. Any negative minimum is refused even if it would round to zero: a
// minimum X of -0.001 fails.
bool OutsideField(const C3DBox& box)
{
    if (BoxIsEmpty(box))
        return false;
    // Bounds go to the header rounded to whole millimetres, so 2000.4 still fits.
    return box.m_ptMin.m_x < 0.0f || box.m_ptMin.m_y < 0.0f || box.m_ptMax.m_x >= SPF_FIELD_MM + 0.5f ||
           box.m_ptMax.m_y >= SPF_FIELD_MM + 0.5f;
}

// Three decimals for the message, e.g. 12.5 gives "12.500".
std::string Mm(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    return text;
}

// Each value replaces the first "%s" still present, in order. Extra values are dropped, and extra
// placeholders stay as literal text.
std::string FormatWithValues(std::string text, const std::vector<std::string>& values)
{
    for (const std::string& v : values) {
        const auto at = text.find("%s");
        if (at == std::string::npos)
            break;
        text.replace(at, 2, v);
    }
    return text;
}

} // namespace

CSpfExport::CSpfExport(CSpf& spf) : m_spf(spf) {}

CSpfExport::~CSpfExport() = default;

void CSpfExport::UpdateFileKind()
{
    auto& kind = m_spf.m_data.m_nFileKind;
    if (m_spf.m_bOpen)
        kind = FileKind::Spf;
    if (SslOpen())
        kind = FileKind::Ssl;
    // m_cli is null-checked here; the SSL null check is inside SslOpen.
    if (m_cli && m_cli->m_bOpen)
        kind = FileKind::Cli;
}

// Both header units take the hatch space. Bounds are rounded to the nearest whole millimetre by
// adding 0.5 before truncating: 12.6 becomes 13.1, then 13. An empty box stores zero for all four
// bounds.
void CSpfExport::FillHeader(const C3DBox& box, std::int64_t layers, float thickness)
{
    CSpfDataDoc& d = m_spf.m_data;
    d.m_unitX = d.m_unitY = d.m_hatchSpace;
    // A count outside 1 to 65535 is stored as 0, e.g. 70000 gives 0. StartExport refuses counts
    // above 65535 before this runs.
    d.m_nLayerCount = static_cast<std::uint16_t>(layers > 0 && layers <= 0xFFFF ? layers : 0);
    d.m_thickness = thickness;
    if (BoxIsEmpty(box)) {
        d.m_maxX = d.m_minX = d.m_maxY = d.m_minY = 0;
        return;
    }
    d.m_maxX = TruncToU16(box.m_ptMax.m_x + 0.5);
    d.m_minX = TruncToU16(box.m_ptMin.m_x + 0.5);
    d.m_maxY = TruncToU16(box.m_ptMax.m_y + 0.5);
    d.m_minY = TruncToU16(box.m_ptMin.m_y + 0.5);
}

void CSpfExport::FillHeaderFromCli()
{
    FillHeader(m_cli->m_data.m_box, m_cli->m_data.m_nLayers, m_cli->m_data.m_fLayerThickness);
}

namespace {
void ReportOutsideField(float minX, float maxX, float minY, float maxY)
{
    // The placeholders take minX, maxX, minY, maxY in that order.
    const std::string text = FormatWithValues(Tr("SpfOutsideField"), {Mm(minX), Mm(maxX), Mm(minY), Mm(maxY)});
    ShowMessage(text, Tr(5002), MsgIcon::Information, MsgButtons::Ok);
}

// The extent of what a CLI-hatch layer writes: its contours and its file hatches.
C3DBox WrittenExtent(const CSlice& layer)
{
    C3DBox box;
    box.ResetBox();
    // Folds one point into the running box. std::min and std::max keep the current bound when the
    // point's coordinate is NaN.
    auto fold = [&box](const C2DPoint& p) {
        box.m_ptMin.m_x = std::min(box.m_ptMin.m_x, p.m_x);
        box.m_ptMin.m_y = std::min(box.m_ptMin.m_y, p.m_y);
        box.m_ptMax.m_x = std::max(box.m_ptMax.m_x, p.m_x);
        box.m_ptMax.m_y = std::max(box.m_ptMax.m_y, p.m_y);
        // A coordinate that is no number can never be stored.
        if (p.m_x != p.m_x || p.m_y != p.m_y)
            box.m_ptMin.m_x = -1.0f;
    };
    for (const auto& loop : layer.m_loops)
        for (const C2DPoint& p : loop->m_points)
            fold(p);
    // Each hatch vector contributes both its start point and its end point.
    for (const CHatch& h : layer.m_hatches)
        for (const C2DLine& v : h.m_vectors)
            fold(v.m_ptStart), fold(v.m_ptEnd);
    return box;
}
} // namespace

// The kind decides which boxes are checked: the main file first, then its contour files. The first
// box found outside shows the message and ends the check. The CLI branch dereferences m_cli, which
// StartExport has confirmed before calling this.
bool CSpfExport::CheckMachineField()
{
    std::vector<const C3DBox*> boxes;
    if (m_spf.m_data.m_nFileKind == FileKind::Cli) {
        boxes.push_back(&m_cli->m_data.m_box);
        for (CCli* c : m_cliContours)
            boxes.push_back(&c->m_data.m_box);
    } else {
        SslBoxes(boxes);
    }
    for (const C3DBox* box : boxes) {
        if (!OutsideField(*box))
            continue;
        ReportOutsideField(box->m_ptMin.m_x, box->m_ptMax.m_x, box->m_ptMin.m_y, box->m_ptMax.m_y);
        return false;
    }
    return true;
}

bool CSpfExport::StartExport(bool& fromCli)
{
    m_nLayersWritten = 0;
    m_nVectors = 0;
    m_bWriteFailed = false;
    m_bOutsideField = false;
    m_bKeptStopped = false;
    UpdateFileKind();
    const FileKind kind = m_spf.m_data.m_nFileKind;
    // The source must be both of the matching kind and non-null; an SSL kind with no m_ssl is
    // refused like no source at all.
    fromCli = kind == FileKind::Cli && m_cli;
    const bool ssl = kind == FileKind::Ssl && m_ssl;
    if (!fromCli && !ssl) {
        ShowTextMessage("SpfNoSource", Tr(5002), MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    const std::int64_t layers = fromCli ? m_cli->m_data.m_nLayers : SslLayerCount();
    // 65535 is the largest count the 16-bit header field holds.
    if (layers > 0xFFFF) {
        ShowTextMessage("SpfTooManyLayers", Tr(5002), MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    return CheckMachineField();
}

bool CSpfExport::WriteSpfFile(const std::string& path, bool cliHatchMode)
{
    bool cli = false;
    if (!StartExport(cli))
        return false;

    CAtomicOutput output(path);
    if (!output.Open()) {
        ShowMessage(
            {output.WithCause(Tr("SpfFileNotOpened")), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "SpfFileNotOpened"});
        return false;
    }
    // ok is false after a stop, a refusal or a write failure; the flags checked below tell these
    // apart.
    const bool ok = cli ? ExportFromCli(output.File(), cliHatchMode) : ExportFromSsl(output.File());
    // This is checked before the write failure so that only one message is shown for one refusal.
    if (m_bOutsideField) {
        output.Discard();   // the message has been shown
        return false;
    }
    if (m_bWriteFailed) {
        output.Discard();
        ShowMessage(
            {output.WithCause(Tr("SpfWriteFailed")), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "SpfWriteFailed"});
        return false;
    }
    if (ok) {
        if (output.Commit())
            return true;
        ShowMessage(
            {output.WithCause(Tr("SpfWriteFailed")), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "SpfWriteFailed"});
        return false;
    }
    // Reaching here with both flags clear means the pass was stopped, by m_bExporting being
    // cleared or by a source stop. The file written so far is offered to the user.
    const MsgAnswer keep =
        ShowTextMessage("SpfKeepQuestion", Tr("SpfKeepCaption"), MsgIcon::Warning, MsgButtons::YesNo);
    if (keep == MsgAnswer::Yes) {
        m_bKeptStopped = output.Commit();
        if (!m_bKeptStopped)
            ShowMessage(
                {output.WithCause(Tr("SpfWriteFailed")), Tr(5002), MsgIcon::Information, MsgButtons::Ok, "SpfWriteFailed"});
    } else {
        output.Discard();
    }
    // The result is false even for a kept file; callers tell the cases apart through
    // m_bKeptStopped.
    return false;
}

bool CSpfExport::PlanSpfFile(bool cliHatchMode)
{
    bool cli = false;
    if (!StartExport(cli))
        return false;
    CNullStream nowhere;
    // It uses the same header, layer loop and callbacks as WriteSpfFile, but nothing is committed
    // or discarded.
    return cli ? ExportFromCli(nowhere, cliHatchMode) : ExportFromSsl(nowhere);
}

bool CSpfExport::ExportFromCli(CByteStream& file, bool cliHatchMode)
{
    // The header comes from the CLI file's measured box, layer count and thickness before
    // RunLayers writes it. In CLI-hatch mode, RunLayers may rewrite the bounds at the end.
    FillHeaderFromCli();
    CliSource source(*m_cli, cliHatchMode);
    std::vector<std::unique_ptr<Source>> contours;
    for (CCli* c : m_cliContours)
        contours.push_back(std::make_unique<CliSource>(*c, false));
    return RunLayers(file, source, contours, cliHatchMode);
}

// The order is: header, index, then for each layer clear, read, hatch, gather records, callback
// and write. All sources are then closed and cleared, the writer is finished and the bounds are
// rewritten in CLI-hatch mode. It returns true only when every layer was written and no write
// failed.
bool CSpfExport::RunLayers(CByteStream& file, Source& source, std::vector<std::unique_ptr<Source>>& contours,
                           bool cliHatchMode)
{
    CSpfDataDoc& d = m_spf.m_data;
    // The layout is set to tagged here, so mode is 1 and the writer is tagged for every export run
    // through this.
    d.m_taggedLayout = 1;
    const int tagged = d.m_taggedLayout;
    const int mode = tagged == 1 ? 1 : 0;
    if (!d.WriteHeader(file)) {
        m_bWriteFailed = true;
        return false;
    }
    // The loop count is taken from the header, so a count stored as 0 writes no layers.
    const std::uint32_t n = d.m_nLayerCount;
    CSpfWriter writer(file, tagged == 1, d.m_countOffset);
    if (!writer.BeginIndex(n)) {
        m_bWriteFailed = true;
        return false;
    }

    const std::string text = Tr("SpfOutputing");
    m_elapsedMs = 0;
    Status().ShowStatus(text, FormatCostTime(0), static_cast<int>(n), 1);

    source.Open();
    for (auto& c : contours)
        c->Open();

    // A layer's records are gathered in memory and written in one piece:
    // the hatch records patch their point counts as they go, which on the
    // file itself would cost a seek and a flush per record.
    CMemoryStream body;
    C3DBox written;
    written.ResetBox();
    // The strategy hatcher, when the strategy asks for one, keeps its working
    // memory from layer to layer.
    std::unique_ptr<CStrategyHatcher> strategy;
    CStrategyLayer strategyLayer;
    if (!cliHatchMode && m_strategy.Active())
        strategy = std::make_unique<CStrategyHatcher>(m_strategy, d.m_hatchSpace, d.m_pathStrategy, d.m_connectHatches);
    // Only the first layer read from each contour source is written. It goes before the main
    // records when the contour option is 1, and after them when it is 2.
    auto writeContourFiles = [&] {
        for (auto& c : contours)
            if (CSlice* layer = c->FirstLayer())
                m_nVectors += layer->WriteContours(body, d.m_hatchSpace, mode);
    };

    bool ok = true;
    for (std::uint32_t k = 1; k <= n; ++k) {
        // Pumping messages lets a cleared m_bExporting be seen between layers.
        Status().PumpOneMessage();
        if (!m_bExporting) {
            ok = false;
            break;
        }
        const std::int64_t t0 = Clock().NowMilliseconds();

        // Each source drops its previous layer, and the planes are cleared, before the next read.
        source.Clear();
        for (auto& c : contours)
            c->Clear();
        d.ClearPlanes();

        // A stop answered at the topology question ends the loop before the
        // layer's block is begun, so the index never names a missing block.
        bool stop = source.ReadNextStops(m_nTopologyReply);
        // Once stop is true, the || skips reading the remaining contour sources for this layer.
        for (auto& c : contours)
            stop = stop || c->ReadNextStops(m_nTopologyReply);
        if (stop) {
            ok = false;
            break;
        }

        if (strategy) {
            // A slice whose material cannot be offset gets nothing; the rest of
            // the layer is written.
            (void)strategy->HatchLayer(source.Layers(), k - 1, strategyLayer);
            if (OutsideField(FieldBox(strategyLayer.m_box))) {
                const C2DBox& b = strategyLayer.m_box;
                ReportOutsideField(b.m_ptMin.m_x, b.m_ptMax.m_x, b.m_ptMin.m_y, b.m_ptMax.m_y);
                m_bOutsideField = true;
                ok = false;
                break;
            }
        } else if (!cliHatchMode) {
            // d.m_slices points into the source's layers only while they are hatched and ordered.
            // It is cleared before the next Clear frees them.
            d.m_slices = source.Layers();
            CScan::HatchLayer(d);
            CScan::OrderLayer(d, d.m_pathStrategy);
            d.m_slices.clear();
        }

        // A fresh stream for every layer, so no records carry over from the previous one.
        body = CMemoryStream();
        if (d.m_contourOption == 1)
            writeContourFiles();
        if (strategy) {
            m_nVectors += strategyLayer.Write(body, d.m_hatchSpace, tagged);
        } else if (!cliHatchMode) {
            // Only the first plane's paths are written.
            if (!d.m_planes.empty())
                m_nVectors += d.m_planes.front().WritePaths(body, d.m_connectHatches, d.m_hatchSpace, tagged);
        } else if (CSlice* layer = source.FirstLayer()) {
            // The file's hatches are not part of its measured box: check what
            // is written, and let the header bounds follow it.
            const C3DBox extent = WrittenExtent(*layer);
            if (OutsideField(extent)) {
                ReportOutsideField(extent.m_ptMin.m_x, extent.m_ptMax.m_x, extent.m_ptMin.m_y, extent.m_ptMax.m_y);
                m_bOutsideField = true;
                ok = false;
                break;
            }
            // Only non-empty extents widen the running box, so a layer with no points leaves it as
            // it was.
            if (!BoxIsEmpty(extent)) {
                written.m_ptMin.m_x = std::min(written.m_ptMin.m_x, extent.m_ptMin.m_x);
                written.m_ptMin.m_y = std::min(written.m_ptMin.m_y, extent.m_ptMin.m_y);
                written.m_ptMax.m_x = std::max(written.m_ptMax.m_x, extent.m_ptMax.m_x);
                written.m_ptMax.m_y = std::max(written.m_ptMax.m_y, extent.m_ptMax.m_y);
            }
            m_nVectors += layer->WriteContours(body, d.m_hatchSpace, mode);
            m_nVectors += layer->WriteHatches(body, d.m_hatchSpace, mode);
        }
        if (d.m_contourOption == 2)
            writeContourFiles();
        if (m_onLayerRecords)
            m_onLayerRecords(k, static_cast<float>(k - 1) * d.m_thickness, body);
        const auto& bytes = body.Bytes();
        // The block is the start word with the thickness, then the records, then the end word. An
        // empty body skips the middle write.
        if (!writer.BeginLayer(d.m_thickness) || (!bytes.empty() && !file.Write(bytes.data(), bytes.size())) ||
            !writer.EndLayer()) {
            m_bWriteFailed = true;
            break;
        }
        // Updated after each block, so a stopped or failed pass still reports how many layers are
        // in the file.
        m_nLayersWritten = writer.LayersWritten();

        if (m_onLayer)
            m_onLayer(k, n);
        m_elapsedMs += Clock().NowMilliseconds() - t0;
        // Elapsed time counts only layer work. It is shown in whole seconds (2500 ms shows 2),
        // with the position moved to the next layer.
        Status().ShowStatus(text, FormatCostTime(m_elapsedMs / 1000), static_cast<int>(n), static_cast<int>(k + 1));
    }

    // This runs after every exit from the loop, breaks included, so no source stays open.
    source.Close();
    source.Clear();
    for (auto& c : contours) {
        c->Close();
        c->Clear();
    }
    writer.Finish();
    // The header bounds cover both the written extent and the measured box. For example, a
    // measured X of 10 to 190 with hatches reaching 195.3 gives a maximum of 195.3, written as
    // 195.
    if (cliHatchMode && !BoxIsEmpty(written)) {
        // The bounds of what was written, when the measured box does not hold them.
        C3DBox box = written;
        const C3DBox& measured = m_cli->m_data.m_box;
        if (!BoxIsEmpty(measured)) {
            box.m_ptMin.m_x = std::min(box.m_ptMin.m_x, measured.m_ptMin.m_x);
            box.m_ptMin.m_y = std::min(box.m_ptMin.m_y, measured.m_ptMin.m_y);
            box.m_ptMax.m_x = std::max(box.m_ptMax.m_x, measured.m_ptMax.m_x);
            box.m_ptMax.m_y = std::max(box.m_ptMax.m_y, measured.m_ptMax.m_y);
        }
        d.m_maxX = TruncToU16(box.m_ptMax.m_x + 0.5);
        d.m_minX = TruncToU16(box.m_ptMin.m_x + 0.5);
        d.m_maxY = TruncToU16(box.m_ptMax.m_y + 0.5);
        d.m_minY = TruncToU16(box.m_ptMin.m_y + 0.5);
        // A failed rewrite counts as a write failure, so WriteSpfFile discards the output.
        if (!d.RewriteBounds(file))
            m_bWriteFailed = true;
    }
    if (writer.Failed())
        m_bWriteFailed = true;
    d.ClearPlanes();
    m_nLayersWritten = writer.LayersWritten();
    // Position 0 marks the pass as ended in the status line.
    Status().ShowStatus(ok ? Tr("SpfOutputDone") : Tr("SpfOutputStopped"), FormatCostTime(m_elapsedMs / 1000),
                        static_cast<int>(n), 0);
    return ok && !m_bWriteFailed;
}
