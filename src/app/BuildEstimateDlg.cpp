/*
 * Builds and drives the Build Estimate window. A constructor stores either a machine-file path or
 * a part with its options, then lays out the widgets through Build. ShowForSpf and ShowForPart
 * queue Run on a zero timer, so Run starts once the modal loop is up. Run hands off to ReadSpf or
 * PlanPart; both report each layer to OnLayer, which moves the bar and pumps events, and both
 * leave m_state and m_outcome set. Recompute then applies the speed fields to the stored report
 * and redraws the totals, chart and note. It also runs on every field edit.
 */
#include "app/BuildEstimateDlg.h"

#include "app/DialogFields.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "platform/Platform.h"
#include "platform/Texts.h"
#include "spf/Spf.h"
#include "stats/SpfStats.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString T(const char* key) { return Q(Tr(key)); }

// Replaces the first "%1", then the first "%2" and so on, in order; a mark that is absent is
// skipped. For example, Fill("%1 of %2", {"3", "9"}) gives "3 of 9".
std::string Fill(std::string text, std::initializer_list<std::string> values)
{
    int n = 1;
    for (const std::string& v : values) {
        const std::string mark = "%" + std::to_string(n++);
        if (const size_t p = text.find(mark); p != std::string::npos)
            text.replace(p, mark.size(), v);
    }
    return text;
}

// Formats with one decimal: 12.345 gives "12.3".
std::string Mm(double v)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Uses up to 10 significant digits without trailing zeros, so 0.5 shows as "0.5".
QString Number(double v) { return QString::number(v, 'g', 10); }

// The status writer of a plan: the export's progress texts are not the main
// window's to show, but the window is kept alive at every layer.
class CPumpingStatus : public IStatusWriter {
public:
    // The export's status texts are discarded, but each pump handles every pending event so the
    // window keeps redrawing and Stop stays clickable.
    void ShowStatus(const std::string&, const std::string&, int, int) override {}
    void PumpOneMessage() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
};

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

CBuildEstimateDlg::CBuildEstimateDlg(const std::string& spfPath, QWidget* parent)
    : QDialog(parent), m_spfPath(spfPath)
{
    Build(FileName(spfPath));
}

CBuildEstimateDlg::CBuildEstimateDlg(const CExportPart& part, const CExportOptions& options, QWidget* parent)
    : QDialog(parent), m_part(part), m_options(options), m_forPart(true)
{
    Build(FileName(part.path));
}

CBuildEstimateDlg::~CBuildEstimateDlg() = default;

void CBuildEstimateDlg::Build(const std::string& subject)
{
    setWindowTitle(Q(subject.empty() ? Tr("EstimateCaption") : Fill(Tr("EstimateCaptionOf"), {subject})));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* totals = new QGroupBox(T("EstimateTotals"), this);
    auto* totalsForm = new QFormLayout(totals);
    // Adds a right-aligned, mouse-selectable label as a form row under the key's text, and returns
    // the label so a member can hold it.
    auto figure = [totals, totalsForm](const char* key) {
        auto* label = new QLabel(totals);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setMinimumWidth(110);
        totalsForm->addRow(T(key), label);
        return label;
    };
    m_layers = figure("EstimateLayers");
    m_records = figure("EstimateRecords");
    m_vectors = figure("EstimateVectors");
    m_hatchMm = figure("EstimateHatch");
    m_contourMm = figure("EstimateContour");
    m_jumpMm = figure("EstimateJump");
    m_jumps = figure("EstimateJumps");
    m_buildTime = figure("EstimateBuildTime");
    QFont bold = m_buildTime->font();
    bold.setBold(true);
    m_buildTime->setFont(bold);
    top->addWidget(totals);

    auto* speeds = new QGroupBox(T("EstimateSpeeds"), this);
    auto* speedsForm = new QFormLayout(speeds);
    const ScanStatsParams defaults;
    // Every edit is wired to Recompute, so typing a speed updates the figures immediately without
    // reading again.
    auto field = [this, speeds, speedsForm](const char* key, const QString& text) {
        QLineEdit* edit = MakeField(text, false);
        edit->setParent(speeds);
        edit->setFixedWidth(90);
        speedsForm->addRow(T(key), edit);
        connect(edit, &QLineEdit::textChanged, this, &CBuildEstimateDlg::Recompute);
        return edit;
    };
    m_scanSpeed = field("EstimateScanSpeed", Number(defaults.scanSpeed));
    // The contour field starts empty and its placeholder explains why. FieldParams leaves
    // contourSpeed unset while the field is blank.
    m_contourSpeed = field("EstimateContourSpeed", {});
    m_contourSpeed->setPlaceholderText(T("EstimateContourSame"));
    m_jumpSpeed = field("EstimateJumpSpeed", Number(defaults.jumpSpeed));
    m_jumpDelay = field("EstimateJumpDelay", Number(defaults.jumpDelayUs));
    m_recoat = field("EstimateRecoat", Number(defaults.recoatSeconds));
    top->addWidget(speeds);
    top->addStretch(1);
    layout->addLayout(top);

    // The chart: the time per layer on the left scale, the laser-on and jump
    // lengths per layer on the right, against the layer height.
    auto* chart = new QChart;
    chart->setTitle(T("StatsPlotTitle"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_timeSeries = new QLineSeries(chart);
    m_timeSeries->setName(T("StatsSeriesTime"));
    m_laserSeries = new QLineSeries(chart);
    m_laserSeries->setName(T("StatsSeriesLaserOn"));
    m_jumpSeries = new QLineSeries(chart);
    m_jumpSeries->setName(T("StatsSeriesJump"));
    m_timeSeries->setColor(QColor(0x1f, 0x4e, 0x9a));
    m_laserSeries->setColor(QColor(0xc0, 0x39, 0x2b));
    m_jumpSeries->setColor(QColor(0x27, 0x8e, 0x4a));
    chart->addSeries(m_timeSeries);
    chart->addSeries(m_laserSeries);
    chart->addSeries(m_jumpSeries);
    m_axisZ = new QValueAxis(chart);
    m_axisZ->setTitleText(T("StatsPlotZAxis"));
    m_axisTime = new QValueAxis(chart);
    m_axisTime->setTitleText(T("StatsPlotTimeAxis"));
    m_axisLength = new QValueAxis(chart);
    m_axisLength->setTitleText(T("StatsPlotLengthAxis"));
    chart->addAxis(m_axisZ, Qt::AlignBottom);
    chart->addAxis(m_axisTime, Qt::AlignLeft);
    chart->addAxis(m_axisLength, Qt::AlignRight);
    // All three series share the bottom Z axis; time is plotted on the left scale and both lengths
    // on the right.
    for (QLineSeries* s : {m_timeSeries, m_laserSeries, m_jumpSeries})
        s->attachAxis(m_axisZ);
    m_timeSeries->attachAxis(m_axisTime);
    m_laserSeries->attachAxis(m_axisLength);
    m_jumpSeries->attachAxis(m_axisLength);
    m_chartView = new QChartView(chart, this);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumSize(640, 320);
    layout->addWidget(m_chartView, 1);

    m_progress = new QProgressBar(this);
    // Until a reading reports layers, the bar sits empty on a 0..1 range.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    layout->addWidget(m_note);

    auto* buttons = new QDialogButtonBox(this);
    m_stop = buttons->addButton(T("EstimateStop"), QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(T("EstimateClose"), QDialogButtonBox::RejectRole);
    // Stop is only enabled while Run is reading.
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &CBuildEstimateDlg::RequestStop);
    connect(m_close, &QPushButton::clicked, this, &CBuildEstimateDlg::reject);
    layout->addWidget(buttons);
    resize(900, 640);
    // With an empty report this shows zeros until Run fills it.
    ShowTotals();
}

void CBuildEstimateDlg::ShowForSpf(const std::string& spfPath, QWidget* parent)
{
    CBuildEstimateDlg dialog(spfPath, parent);
    // A zero-delay timer fires only after exec has started its event loop, so the window is
    // visible before reading begins. The dialog on the stack outlives the call because exec
    // blocks.
    QTimer::singleShot(0, &dialog, &CBuildEstimateDlg::Run);
    dialog.exec();
}

void CBuildEstimateDlg::ShowForPart(const CExportPart& part, const CExportOptions& options, QWidget* parent)
{
    CBuildEstimateDlg dialog(part, options, parent);
    QTimer::singleShot(0, &dialog, &CBuildEstimateDlg::Run);
    dialog.exec();
}

void CBuildEstimateDlg::Run()
{
    // OnLayer pumps events, so a second Run could arrive while one is reading; that second call is
    // ignored.
    if (m_state == State::Reading)
        return;
    m_state = State::Reading;
    m_stopRequested = false;
    m_outcome.clear();
    m_report = ScanStatsReport{};
    m_pumped = false;
    m_pumpClock.start();
    m_stop->setEnabled(true);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    if (m_forPart)
        PlanPart();
    else
        ReadSpf();
    m_stop->setEnabled(false);
    // After reading, the bar spans the layer count (at least 1) and is filled to the end only on
    // Done.
    m_progress->setRange(0, std::max<int>(1, static_cast<int>(m_report.layers.size())));
    if (m_state == State::Done)
        m_progress->setValue(m_progress->maximum());
    // The report was read with default speeds, so the fields' speeds are applied here.
    Recompute();
    // A close that was asked for during reading is carried out now that reading has ended.
    if (m_closeRequested)
        QDialog::reject();
}

void CBuildEstimateDlg::ReadSpf()
{
    // Read with the default speeds; the fields' speeds are applied afterwards.
    SpfStatsResult result = ReadSpfStats(
        m_spfPath, ScanStatsParams{}, [this](std::uint32_t done, std::uint32_t total) { return OnLayer(done, total); });
    m_report = std::move(result.report);
    switch (result.status) {
    // A damaged file still counts as Done, with a note giving the number of damaged layers and the
    // first of them. Any other failure shows its text and the path.
    case SpfStatsStatus::Ok:
        m_state = State::Done;
        break;
    case SpfStatsStatus::Cancelled:
        m_state = State::Stopped;
        m_outcome = Tr("StatsCancelled");
        break;
    case SpfStatsStatus::Damaged:
        m_state = State::Done;
        m_outcome = Fill(Tr("StatsDamaged"),
                         {std::to_string(result.damagedLayers), std::to_string(result.firstDamagedLayer)});
        break;
    default:
        m_state = State::Failed;
        m_outcome = Tr(StatusTextKey(result.status)) + "\n" + m_spfPath;
        break;
    }
}

void CBuildEstimateDlg::PlanPart()
{
    // The files are opened and measured anew: the plan leaves the document's
    // readings where they stand.
    CExportFiles files;
    // Check returns an empty string on success, or else the refusal text shown as the outcome.
    if (const std::string refusal = files.Check(m_part.path, m_part.contourPaths); !refusal.empty()) {
        m_state = State::Failed;
        m_outcome = refusal;
        return;
    }
    if (!files.Load()) {
        m_state = State::Failed;
        m_outcome = Tr("EstimatePartUnreadable");
        return;
    }
    CPumpingStatus status;
    // For this plan the status writer is CPumpingStatus; the message box, progress and clock are
    // the current platform's.
    const CScopedPlatform scope(CPlatform{&MessageBox(), &Progress(), &status, &Clock()});
    CSpf spf;
    CExportJob job(spf, files.Sources(), m_options);
    job.TopologyReply() = m_part.topologyReply;
    // Each planned layer goes through OnLayer, and a false return stops the job.
    job.OnLayer([this, &job](std::uint32_t k, std::uint32_t n) {
        if (!OnLayer(k, n))
            job.Stop();
    });
    const CExportResult result = job.Plan();
    m_report = result.estimate;
    // A plan that did not complete counts as Stopped only if the user pressed Stop; every other
    // end counts as Failed.
    if (result.Written()) {
        m_state = State::Done;
    } else if (m_stopRequested) {
        m_state = State::Stopped;
        m_outcome = Tr("StatsCancelled");
    } else {
        // Refused (the reason has been shown) or stopped at a question.
        m_state = State::Failed;
        m_outcome = Tr("EstimatePlanStopped");
    }
}

bool CBuildEstimateDlg::OnLayer(std::uint32_t done, std::uint32_t total)
{
    // Events are handled at the first layer and every 30 ms after it.
    if (!m_pumped || m_pumpClock.elapsed() >= 30 || done == total) {
        // QProgressBar takes int, so total is clamped into 1..INT32_MAX; a zero total would
        // otherwise give an empty range.
        m_progress->setRange(0, static_cast<int>(std::clamp<std::uint32_t>(total, 1, INT32_MAX)));
        m_progress->setValue(static_cast<int>(std::min(done, total)));
        SetNote(Fill(Tr(m_forPart ? "EstimatePlanning" : "EstimateReading"),
                     {std::to_string(done), std::to_string(total)}));
        m_pumped = true;
        m_pumpClock.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Returns false once Stop has been pressed or a close has been requested, which ends the
    // reading.
    return !m_stopRequested;
}

std::optional<ScanStatsParams> CBuildEstimateDlg::FieldParams(std::string& refusal) const
{
    refusal.clear();
    ScanStatsParams params;
    auto read = [&refusal](const QLineEdit* edit, double& value) {
        float v = 0.0f;
        // Any number; the estimate's own checks judge the range.
        if (auto bad = CheckFloatField(edit->text().toStdString(), -HUGE_VAL, HUGE_VAL, v)) {
            refusal = *bad;
            return false;
        }
        value = static_cast<double>(v);
        return true;
    };
    double contour = 0.0;
    // Fields are read in the order scan, jump, delay, recoat, then contour, and the first that
    // fails supplies the refusal.
    if (!read(m_scanSpeed, params.scanSpeed) || !read(m_jumpSpeed, params.jumpSpeed) ||
        !read(m_jumpDelay, params.jumpDelayUs) || !read(m_recoat, params.recoatSeconds))
        return std::nullopt;
    // A contour field holding only whitespace counts as blank.
    if (!m_contourSpeed->text().trimmed().isEmpty()) {
        if (!read(m_contourSpeed, contour))
            return std::nullopt;
        params.contourSpeed = contour;
    }
    if (const ScanStatsParamError e = ValidateParams(params); e != ScanStatsParamError::None) {
        refusal = Tr(ParamErrorTextKey(e));
        return std::nullopt;
    }
    return params;
}

void CBuildEstimateDlg::Recompute()
{
    std::string refusal;
    const std::optional<ScanStatsParams> params = FieldParams(refusal);
    // When a field is refused, the report keeps the speeds last applied and the build time shows
    // FormatBuildTime(-1).
    if (params)
        ApplyParams(m_report, *params);
    ShowTotals();
    ShowChart();
    if (!params) {
        m_buildTime->setText(Q(FormatBuildTime(-1.0)));
        SetNote(refusal);
    } else if (m_state != State::Reading) {
        SetNote(m_outcome.empty() && m_state == State::Done
                    ? Fill(Tr("EstimateDone"), {std::to_string(m_report.layers.size())})
                    : m_outcome);
    }
}

void CBuildEstimateDlg::ShowTotals()
{
    const ScanStatsTotals& t = m_report.total;
    m_layers->setText(QString::number(m_report.layers.size()));
    m_records->setText(QString::number(t.records));
    m_vectors->setText(QString::number(t.vectors));
    m_hatchMm->setText(Q(Mm(t.hatchMm)));
    m_contourMm->setText(Q(Mm(t.contourMm)));
    m_jumpMm->setText(Q(Mm(t.jumpMm)));
    m_jumps->setText(QString::number(t.jumps));
    m_buildTime->setText(Q(FormatBuildTime(t.seconds)));
}

void CBuildEstimateDlg::ShowChart()
{
    QList<QPointF> time, laser, jump;
    double zMin = 0.0, zMax = 0.0, tMax = 0.0, lMax = 0.0;
    bool first = true;
    // Layers with a non-finite z are left off the chart. A non-finite time is still plotted but
    // does not raise the time scale.
    for (const LayerScanStats& l : m_report.layers) {
        const double z = l.z;
        if (!std::isfinite(z))
            continue;
        time.append(QPointF(z, l.seconds));
        laser.append(QPointF(z, l.LaserOnMm()));
        jump.append(QPointF(z, l.jumpMm));
        zMin = first ? z : std::min(zMin, z);
        zMax = first ? z : std::max(zMax, z);
        first = false;
        if (std::isfinite(l.seconds))
            tMax = std::max(tMax, l.seconds);
        lMax = std::max({lMax, l.LaserOnMm(), l.jumpMm});
    }
    m_timeSeries->replace(time);
    m_laserSeries->replace(laser);
    m_jumpSeries->replace(jump);
    // With a single height or none, the axis is widened by 0.5 each side: all layers at z 5 give
    // 4.5..5.5.
    if (zMax <= zMin) {
        zMin -= 0.5;
        zMax += 0.5;
    }
    m_axisZ->setRange(zMin, zMax);
    // The scales get 5% headroom, or a 0..1 range when every value is zero.
    m_axisTime->setRange(0.0, tMax > 0.0 ? tMax * 1.05 : 1.0);
    m_axisLength->setRange(0.0, lMax > 0.0 ? lMax * 1.05 : 1.0);
    m_axisTime->applyNiceNumbers();
    m_axisLength->applyNiceNumbers();
}

void CBuildEstimateDlg::SetNote(const std::string& text) { m_note->setText(Q(text)); }

std::string CBuildEstimateDlg::Note() const { return m_note->text().toStdString(); }

void CBuildEstimateDlg::reject()
{
    // While reading, closing only asks Run to stop; Run closes the dialog once the reading has
    // ended.
    if (m_state == State::Reading) {
        m_stopRequested = true;
        m_closeRequested = true;
        return;
    }
    QDialog::reject();
}
