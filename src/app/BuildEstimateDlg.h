#pragma once
#include "app/ExportPart.h"
#include "job/ExportOptions.h"
#include "stats/ScanStats.h"

#include <QDialog>
#include <QElapsedTimer>
#include <cstdint>
#include <optional>
#include <string>

class QChartView;
class QLabel;
class QLineEdit;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QValueAxis;

// The Build Estimate window: the scan statistics and the estimated build time
// of a machine file, or of the export of the open part with chosen options
// (planned without a file). It reads the file (or plans the export) layer by
// layer with a progress bar and a Stop button, holding one layer at a time
// and one row of figures per layer. The totals, the speeds as fields and a
// chart per layer follow; editing a speed recomputes the times from the
// figures already read.
class CBuildEstimateDlg : public QDialog {
    Q_OBJECT
public:
    // The estimate of the machine file at spfPath.
    explicit CBuildEstimateDlg(const std::string& spfPath, QWidget* parent = nullptr);
    // The estimate of the export of part with options.
    CBuildEstimateDlg(const CExportPart& part, const CExportOptions& options, QWidget* parent = nullptr);
    ~CBuildEstimateDlg() override;

    // Shows the window modally and reads (or plans) once it is up.
    static void ShowForSpf(const std::string& spfPath, QWidget* parent);
    static void ShowForPart(const CExportPart& part, const CExportOptions& options, QWidget* parent);

    enum class State { Waiting, Reading, Done, Stopped, Failed };
    // Reads the file or plans the export, keeping the window alive; Stop
    // ends it after the layer at hand with the layers so far counted.
    void Run();
    // The speeds of the fields applied to the figures read: totals, times
    // and chart. A field that is refused is named in the note instead.
    void Recompute();
    void RequestStop() { m_stopRequested = true; }
    // Closing while reading stops the reading first.
    void reject() override;

    State CurrentState() const { return m_state; }
    // The figures with the speeds last applied.
    const ScanStatsReport& Report() const { return m_report; }
    // The line under the totals: progress, a refusal, or what went wrong.
    std::string Note() const;
    // The speeds the fields give, or the refusal of the first bad one.
    std::optional<ScanStatsParams> FieldParams(std::string& refusal) const;

    QLineEdit* m_scanSpeed;
    QLineEdit* m_contourSpeed;   // empty: the scan speed
    QLineEdit* m_jumpSpeed;
    QLineEdit* m_jumpDelay;
    QLineEdit* m_recoat;
    QLabel* m_layers;
    QLabel* m_records;
    QLabel* m_vectors;
    QLabel* m_hatchMm;
    QLabel* m_contourMm;
    QLabel* m_jumpMm;
    QLabel* m_jumps;
    QLabel* m_buildTime;
    QLabel* m_note;
    QProgressBar* m_progress;
    QPushButton* m_stop;
    QPushButton* m_close;
    QChartView* m_chartView;
    QLineSeries* m_timeSeries;
    QLineSeries* m_laserSeries;
    QLineSeries* m_jumpSeries;

private:
    void Build(const std::string& subject);
    void ReadSpf();
    void PlanPart();
    // After every layer: the bar and the note, and the events of the moment
    // (every 30 ms); false once Stop has been pressed.
    bool OnLayer(std::uint32_t done, std::uint32_t total);
    void ShowTotals();
    void ShowChart();
    void SetNote(const std::string& text);

    std::string m_spfPath;
    CExportPart m_part;
    CExportOptions m_options;
    bool m_forPart = false;
    ScanStatsReport m_report;
    State m_state = State::Waiting;
    bool m_stopRequested = false;
    bool m_closeRequested = false;
    std::string m_outcome;   // what the reading ended with, when not a plain success
    QElapsedTimer m_pumpClock;
    bool m_pumped = false;
    QValueAxis* m_axisZ;
    QValueAxis* m_axisTime;
    QValueAxis* m_axisLength;
};
