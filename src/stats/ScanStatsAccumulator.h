#pragma once
#include "scan/ScanRecordSink.h"
#include "stats/ScanStats.h"

#include <functional>

// Measures the records it is fed, layer by layer: lengths and counts as
// LayerScanStats describes them, and the estimate under the parameters. The
// machine file reader and the planned paths of an export both feed it, so the
// two are measured by the same code.
//
// Lengths are taken between the single-precision points in double and summed
// in double.
class CScanStatsAccumulator final : public IScanRecordSink {
public:
    // Called with each layer's row as the layer ends; without it the rows are
    // collected in Report().layers.
    using RowCallback = std::function<void(const LayerScanStats&)>;

    explicit CScanStatsAccumulator(const ScanStatsParams& params = {}, RowCallback onRow = {});

    void BeginLayer(std::uint32_t layer, float z) override;
    void BeginRecord(ScanRecordKind kind) override;
    void AddPoints(const C2DPoint* points, std::size_t count) override;
    void EndRecord() override;
    void EndLayer() override;
    void LayerDamaged() override { m_row.damaged = true; }

    const ScanStatsReport& Report() const { return m_report; }
    ScanStatsReport TakeReport() { return std::move(m_report); }
    // The row of the layer being fed, or of the last one ended.
    const LayerScanStats& CurrentRow() const { return m_row; }

private:
    ScanStatsReport m_report;
    RowCallback m_onRow;
    LayerScanStats m_row;
    bool m_inLayer = false;
    bool m_contour = false;        // kind of the open record
    bool m_recordHasPoint = false;
    bool m_layerHasRecord = false; // a record with points has ended in this layer
    C2DPoint m_last;               // last point of the open record, or of the last record
};
