/*
 * These tests check the build-estimate dialog, which reads the scan statistics of a machine file
 * into totals, labels and per-layer chart series that must equal ReadSpfStats from the core. The
 * fixture writes a 12-layer sample before each test. Edited speed fields recompute the times from
 * the figures already read, while refused values blank the time and name the field. Stopping or
 * closing the window during the reading ends in the Stopped state with the layers read so far, and
 * a missing file ends Failed. The dialog can also plan the export of an open part, matching
 * CExportJob::Plan and the written file, and the frame's command is enabled only when a machine
 * file is open.
 */
#include "GuiSupport.h"

#include "app/BuildEstimateDlg.h"
#include "job/ExportFiles.h"
#include "job/ExportJob.h"
#include "platform/Texts.h"
#include "spf/Spf.h"
#include "stats/SpfStats.h"

#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Counts must match exactly. Lengths and seconds use EXPECT_DOUBLE_EQ, which allows only
// rounding-level differences.
void ExpectSameTotals(const ScanStatsTotals& a, const ScanStatsTotals& b)
{
    EXPECT_EQ(a.layers, b.layers);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.vectors, b.vectors);
    EXPECT_DOUBLE_EQ(a.hatchMm, b.hatchMm);
    EXPECT_DOUBLE_EQ(a.contourMm, b.contourMm);
    EXPECT_DOUBLE_EQ(a.jumpMm, b.jumpMm);
    EXPECT_EQ(a.jumps, b.jumps);
    EXPECT_DOUBLE_EQ(a.seconds, b.seconds);
}

std::string Text(const QLabel* label) { return label->text().toStdString(); }

class BuildEstimate : public ::testing::Test {
protected:
    // An ASSERT failure here ends the test before its body runs on a missing file.
    void SetUp() override
    {
        m_spf = m_dir.File("sample.spf");
        ASSERT_TRUE(WriteSampleSpf(m_spf, 12));
    }
    CScriptedPlatform m_platform;
    CTempDir m_dir;
    std::string m_spf;
};

TEST_F(BuildEstimate, TotalsOfAMachineFileAreThoseOfTheCoreReading)
{
    const SpfStatsResult core = ReadSpfStats(m_spf, ScanStatsParams{});
    ASSERT_EQ(core.status, SpfStatsStatus::Ok);
    ASSERT_EQ(core.report.layers.size(), 12u);
    ASSERT_GT(core.report.total.vectors, 0u);

    // Run performs the reading. After it the state must be Done and the report must equal the
    // core's own reading.
    CBuildEstimateDlg dialog(m_spf);
    dialog.Run();
    EXPECT_EQ(dialog.CurrentState(), CBuildEstimateDlg::State::Done);
    ExpectSameTotals(dialog.Report().total, core.report.total);
    const ScanStatsTotals& t = core.report.total;
    EXPECT_EQ(Text(dialog.m_layers), "12");
    EXPECT_EQ(Text(dialog.m_records), std::to_string(t.records));
    EXPECT_EQ(Text(dialog.m_vectors), std::to_string(t.vectors));
    EXPECT_EQ(Text(dialog.m_jumps), std::to_string(t.jumps));
    EXPECT_EQ(Text(dialog.m_buildTime), FormatBuildTime(t.seconds));
    // The hatch length label shows one decimal, as "%.1f" formats it.
    char hatch[32];
    std::snprintf(hatch, sizeof hatch, "%.1f", t.hatchMm);
    EXPECT_EQ(Text(dialog.m_hatchMm), hatch);
    // The chart: one point per layer at its height.
    ASSERT_EQ(dialog.m_timeSeries->count(), 12);
    ASSERT_EQ(dialog.m_jumpSeries->count(), 12);
    for (int k = 0; k < 12; ++k) {
        const LayerScanStats& l = core.report.layers[static_cast<std::size_t>(k)];
        EXPECT_DOUBLE_EQ(dialog.m_timeSeries->at(k).x(), l.z);
        EXPECT_DOUBLE_EQ(dialog.m_timeSeries->at(k).y(), l.seconds);
        EXPECT_DOUBLE_EQ(dialog.m_laserSeries->at(k).y(), l.LaserOnMm());
        EXPECT_DOUBLE_EQ(dialog.m_jumpSeries->at(k).y(), l.jumpMm);
    }
    EXPECT_EQ(dialog.Note(), "12 layers counted.");
}

TEST_F(BuildEstimate, EditedSpeedsRecomputeTheTimesWithoutReadingAgain)
{
    CBuildEstimateDlg dialog(m_spf);
    // These are the starting values. The empty contour speed stands for the scan speed.
    EXPECT_EQ(dialog.m_scanSpeed->text().toStdString(), "1000");
    EXPECT_EQ(dialog.m_contourSpeed->text().toStdString(), "");   // the scan speed
    EXPECT_EQ(dialog.m_jumpSpeed->text().toStdString(), "5000");
    EXPECT_EQ(dialog.m_jumpDelay->text().toStdString(), "0");
    EXPECT_EQ(dialog.m_recoat->text().toStdString(), "10");
    dialog.Run();
    const double before = dialog.Report().total.seconds;

    ScanStatsParams params;
    params.scanSpeed = 400.0;
    params.contourSpeed = 250.0;
    params.jumpSpeed = 2000.0;
    params.jumpDelayUs = 300.0;
    params.recoatSeconds = 6.5;
    const SpfStatsResult expected = ReadSpfStats(m_spf, params);
    ASSERT_EQ(expected.status, SpfStatsStatus::Ok);
    // The file goes: whatever follows comes from the figures already read.
    std::filesystem::remove(m_spf);

    // Each setText recomputes at once; the report is checked with no further Run.
    dialog.m_scanSpeed->setText("400");
    dialog.m_contourSpeed->setText("250");
    dialog.m_jumpSpeed->setText("2000");
    dialog.m_jumpDelay->setText("300");
    dialog.m_recoat->setText("6.5");
    ExpectSameTotals(dialog.Report().total, expected.report.total);
    EXPECT_NE(dialog.Report().total.seconds, before);
    EXPECT_EQ(Text(dialog.m_buildTime), FormatBuildTime(expected.report.total.seconds));
    EXPECT_DOUBLE_EQ(dialog.m_timeSeries->at(3).y(), expected.report.layers[3].seconds);

    // A refused speed is named and no time is shown; the core's checks judge.
    const std::pair<QLineEdit*, std::string> refusals[] = {
        {dialog.m_scanSpeed, Tr("StatsBadScanSpeed")},
        {dialog.m_contourSpeed, Tr("StatsBadContourSpeed")},
        {dialog.m_jumpSpeed, Tr("StatsBadJumpSpeed")},
        {dialog.m_jumpDelay, Tr("StatsBadJumpDelay")},
        {dialog.m_recoat, Tr("StatsBadRecoat")},
    };
    for (const auto& [field, message] : refusals) {
        const QString good = field->text();
        // A jump delay or recoat of 0 is allowed, so -1 is the refused value for those two; for
        // the speeds 0 is refused. While a field is refused, the time shows "--:--:--". Text that
        // is not a number gets its own message. Restoring the good text brings the expected time
        // back.
        field->setText(field == dialog.m_jumpDelay || field == dialog.m_recoat ? "-1" : "0");
        EXPECT_EQ(dialog.Note(), message);
        EXPECT_EQ(Text(dialog.m_buildTime), "--:--:--");
        field->setText("fast");
        EXPECT_EQ(dialog.Note(), Tr("FieldNotNumber"));
        field->setText(good);
        EXPECT_EQ(Text(dialog.m_buildTime), FormatBuildTime(expected.report.total.seconds));
    }
    // An emptied contour speed is the scan speed again.
    dialog.m_contourSpeed->setText("");
    // With contourSpeed empty, ApplyParams on a copy of the expected report gives the totals the
    // dialog must show.
    params.contourSpeed.reset();
    ScanStatsReport same = expected.report;
    ApplyParams(same, params);
    ExpectSameTotals(dialog.Report().total, same.total);
}

TEST_F(BuildEstimate, StopEndsTheReadingWithTheLayersSoFar)
{
    const std::string big = m_dir.File("big.spf");
    // The test needs the stop to land before the last of 60 layers is read.
    ASSERT_TRUE(WriteSampleSpf(big, 60));
    CBuildEstimateDlg dialog(big);
    // Stop is pressed as soon as the reading lets the window handle events.
    QTimer::singleShot(0, &dialog, [&dialog] {
        EXPECT_TRUE(dialog.m_stop->isEnabled());
        dialog.m_stop->click();
    });
    dialog.Run();
    EXPECT_EQ(dialog.CurrentState(), CBuildEstimateDlg::State::Stopped);
    const ScanStatsReport& r = dialog.Report();
    ASSERT_GE(r.layers.size(), 1u);
    EXPECT_LT(r.layers.size(), 60u);
    EXPECT_FALSE(dialog.m_stop->isEnabled());
    EXPECT_EQ(dialog.Note(), Tr("StatsCancelled"));
    // The totals are those of the layers read.
    ScanStatsTotals sum;
    for (const LayerScanStats& l : r.layers)
        AddToTotals(sum, l);
    ExpectSameTotals(r.total, sum);
    EXPECT_EQ(Text(dialog.m_layers), std::to_string(r.layers.size()));

    // Closing the window while it reads stops the reading too.
    CBuildEstimateDlg closing(big);
    // reject() closes the window during the reading, which must also end in Stopped with fewer
    // than 60 layers.
    QTimer::singleShot(0, &closing, [&closing] { closing.reject(); });
    closing.Run();
    EXPECT_EQ(closing.CurrentState(), CBuildEstimateDlg::State::Stopped);
    EXPECT_LT(closing.Report().layers.size(), 60u);
}

TEST_F(BuildEstimate, AFileThatIsNoMachineFileIsNamed)
{
    // The path does not exist. The note starts with the cannot-open text, the report has no
    // layers, and the time reads 0:00:00 rather than the dashes shown for refused values.
    CBuildEstimateDlg missing(m_dir.File("none.spf"));
    missing.Run();
    EXPECT_EQ(missing.CurrentState(), CBuildEstimateDlg::State::Failed);
    EXPECT_EQ(missing.Note().rfind(Tr("StatsCannotOpen"), 0), 0u) << missing.Note();
    EXPECT_TRUE(missing.Report().layers.empty());
    EXPECT_EQ(Text(missing.m_buildTime), "0:00:00");
}

TEST(BuildEstimatePart, PlansTheExportOfTheOpenPartWithTheDialogsOptions)
{
    CTempDir dir;
    const std::string cli = dir.File("part.cli");
    // A 5-layer square part is opened in the frame; the dialog below is given the part and export
    // options, not a machine file.
    WriteSquareCli(cli, 5, 10.0f, 10.0f, 35.0f, 30.0f);
    CFrameFixture f;
    ASSERT_TRUE(f.m_frame->OpenFromCommandLine(cli));
    CExportOptions options;
    options.hatchSpace = 0.25f;
    options.pathStrategy = 1;
    options.strategy.m_hatchAngle = 20.0f;
    options.strategy.m_rotate = 67.0f;
    options.strategy.m_stripeWidth = 4.0f;
    options.strategy.m_contourPasses = 1;

    CBuildEstimateDlg dialog(CExportPart::Of(f.m_doc, PROMPT_ASK), options);
    dialog.Run();
    EXPECT_EQ(dialog.CurrentState(), CBuildEstimateDlg::State::Done);

    // The core's plan of the same files and options.
    CExportFiles files;
    ASSERT_EQ(files.Check(cli, {}), "");
    ASSERT_TRUE(files.Load());
    CSpf spf;
    CExportJob job(spf, files.Sources(), options);
    // The plan's estimate is what the dialog's totals must equal exactly.
    const CExportResult plan = job.Plan();
    ASSERT_TRUE(plan.Written());
    ASSERT_EQ(plan.estimate.layers.size(), 5u);
    ExpectSameTotals(dialog.Report().total, plan.estimate.total);
    // And the export written: the same records and vectors.
    const std::string out = dir.File("part.spf");
    CSpf written;
    // The file actually written must agree in records and vectors. Hatch length may differ by 0.1%
    // of the read value.
    ASSERT_TRUE(CExportJob(written, files.Sources(), options).Run(out).Written());
    const SpfStatsResult read = ReadSpfStats(out, ScanStatsParams{});
    EXPECT_EQ(dialog.Report().total.records, read.report.total.records);
    EXPECT_EQ(dialog.Report().total.vectors, read.report.total.vectors);
    EXPECT_NEAR(dialog.Report().total.hatchMm, read.report.total.hatchMm, 1e-3 * read.report.total.hatchMm);
    // The document's readings stayed where they were.
    EXPECT_FALSE(f.m_doc.m_cli.m_data.m_bFileOpen);
    EXPECT_TRUE(f.m_doc.m_cli.m_data.m_layers.empty());
}

TEST(BuildEstimateCommand, OpensForTheOpenMachineFile)
{
    CTempDir dir;
    const std::string spf = dir.File("sample.spf");
    ASSERT_TRUE(WriteSampleSpf(spf, 3));
    CFrameFixture f;
    // With nothing open the command is disabled and running it fails.
    EXPECT_FALSE(f.m_frame->CommandState(ID_BUILD_ESTIMATE).enabled);
    EXPECT_FALSE(f.m_frame->RunCommand(ID_BUILD_ESTIMATE));
    ASSERT_TRUE(f.m_frame->OpenFromCommandLine(spf));
    EXPECT_TRUE(f.m_frame->CommandState(ID_BUILD_ESTIMATE).enabled);
    ASSERT_TRUE(f.m_frame->RunCommand(ID_BUILD_ESTIMATE));
    // Running the command shows one estimate, recorded by the fixture's dialogs, for the opened
    // machine file's path.
    EXPECT_EQ(f.m_dialogs.m_estimatesShown, (std::vector<std::string>{spf}));
    EXPECT_EQ(f.m_frame->Action(ID_BUILD_ESTIMATE)->text().toStdString(), "Build Estimate...");
}

} // namespace
