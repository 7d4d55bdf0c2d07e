/*
 * Drives one layer-by-layer preview through the hooks of its CSource. Both the timer and Next emit
 * Tick; Step then advances m_nLayer, reads that layer and fills the four status panes through the
 * host. Start opens the reading through the hooks, starts the timer, lets one message through,
 * then rewinds a preview that had reached its end. Stop, and every end of a preview inside Step,
 * stop the timer, close the reading and hide the bar.
 */
#include "app/PreviewController.h"

#include "app/PreviewHost.h"
#include "platform/Platform.h"
#include "platform/Texts.h"

#include <QTimer>
#include <QToolBar>

CPreviewController::CPreviewController(FileKind kind, CSource source, IPreviewHost& host, QObject* parent)
    : QObject(parent), m_kind(kind), m_source(std::move(source)), m_host(host), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, [this] { emit Tick(m_kind); });
}

void CPreviewController::StartTimer()
{
    // The interval is read only here, so a new delay takes effect through RestartTimer.
    m_timer->start(m_host.PreviewDelay());
    m_nTimer = TimerId();
    m_bRunning = true;
}

void CPreviewController::StopTimer()
{
    m_timer->stop();
    m_bStepWaiting = false;   // a tick not yet handled goes with its timer
    m_bRunning = false;
}

void CPreviewController::RestartTimer()
{
    // A paused or idle preview stays stopped.
    if (m_bRunning) {
        StopTimer();
        StartTimer();
    }
}

bool CPreviewController::TakeStepWaiting()
{
    // Reads and clears the flag at once, so a waiting step is taken only once.
    const bool waiting = m_bStepWaiting;
    m_bStepWaiting = false;
    return waiting;
}

void CPreviewController::HideBar()
{
    m_bBar = false;
    if (m_bar)
        m_bar->hide();
}

void CPreviewController::Start()
{
    if (m_source.openBeforeTimer)
        m_source.openBeforeTimer();
    StartTimer();
    m_host.PumpOneMessage();
    if (m_source.openAfterPump)
        m_source.openAfterPump();
    // Example: with 120 layers the last step leaves the counter at 121, and a pause on the last
    // layer leaves it at 120; either way the reading is rewound and the counter returns to 0.
    if (m_nLayer >= m_source.lastLayer()) {   // the preview had reached the end
        if (m_source.rewind)
            m_source.rewind(m_nLayer);
        m_nLayer = RestLayer();
        m_host.PreviewElapsed() = 0;
    }
    // SSL and CLI keep the time when they resume from a pause; a counter of 0 starts it again.
    if (!m_source.keepsElapsed(m_nLayer))
        m_host.PreviewElapsed() = 0;
}

void CPreviewController::Pause() { StopTimer(); }

void CPreviewController::Stop()
{
    m_nLayer = RestLayer();
    Finish();
}

void CPreviewController::Finish()
{
    StopTimer();
    if (m_source.closeReading)
        m_source.closeReading();
    HideBar();
}

void CPreviewController::Next()
{
    // A zero-delay single shot runs after the events already queued, even with the timer stopped.
    QTimer::singleShot(0, this, [this] { emit Tick(m_kind); });
}

void CPreviewController::Previous()
{
    if (m_nLayer != 1) {
        // Example: on layer 5 the counter becomes 3, and the posted step reads layer 4.
        m_nLayer -= 2;   // the step adds one again: the previous layer is read
        Next();
    }
}

void CPreviewController::End(const std::string& message, bool clearPanes)
{
    Finish();
    m_host.SetPane(0, message);
    if (clearPanes)
        for (int pane = 1; pane < 4; ++pane)
            m_host.SetPane(pane, "");
}

void CPreviewController::Step()
{
    // At the end the counter stays one past the last layer, which Start's check then catches.
    ++m_nLayer;
    if (m_nLayer > m_source.lastLayer()) {
        End(Tr("ReadFinish"), false);
        return;
    }
    // Only the read itself is timed, in whole seconds.
    const std::int64_t t0 = Clock().NowSeconds();
    if (!m_source.readLayer(m_nLayer)) {
        End(Tr("FileError"), true);
        return;
    }
    m_host.SetPane(0, Tr(m_source.readingKey));
    m_host.PreviewElapsed() += Clock().NowSeconds() - t0;
    m_host.SetPane(1, m_host.FormatCostTime());
    m_host.SetPane(2, Tr(m_source.totalKey) + std::to_string(m_source.layerCount()));
    m_host.SetPane(3, Tr("CurrentLayer") + std::to_string(m_nLayer));
}
