#pragma once
#include "layer/FileKind.h"

#include <QObject>
#include <cstdint>
#include <functional>

class IPreviewHost;
class QTimer;
class QToolBar;

// One layer-by-layer preview: its timer, layer counter, running flag and
// control bar. Each tick reads the next layer of the file and reports it in
// the status panes; the kinds (SSL, CLI, SPF) differ only in what their
// source says: how a layer is read, the range of layers, the texts.
//
// States: idle (counter at its rest value, one before the first layer, or past
// the end), running (the timer ticks), paused (timer stopped, counter inside
// the file). Closing the file does not stop a preview: an SSL or CLI preview
// then ends at its next step, an SPF preview reads on by name.
class CPreviewController : public QObject {
    Q_OBJECT
public:
    // What differs between the kinds. Empty hooks do nothing.
    struct CSource {
        const char* readingKey = "";   // text of pane 0 after a layer is read
        const char* totalKey = "";     // text of pane 2, followed by the layer count
        std::function<int()> layerCount;               // shown in pane 2
        std::function<std::uint32_t()> firstLayer;     // the layers shown: first to last
        std::function<std::uint32_t()> lastLayer;
        std::function<void()> openBeforeTimer;         // a start opens the reading before its timer runs
        std::function<void()> openAfterPump;           // or after the one message it dispatches
        std::function<void(std::uint32_t)> rewind;     // a start past the end, given the counter there
        std::function<bool(std::uint32_t)> keepsElapsed;   // a start at this counter keeps the reading time
        std::function<bool(std::uint32_t)> readLayer;  // false: the read failed and the preview ends
        std::function<void()> closeReading;
    };

    CPreviewController(FileKind kind, CSource source, IPreviewHost& host, QObject* parent = nullptr);

    FileKind Kind() const { return m_kind; }
    // The timer id of the kind: 1 SSL, 2 CLI, 3 SPF.
    int TimerId() const { return static_cast<int>(m_kind); }

    // The bar commands.
    void Start();
    void Pause();
    void Stop();
    // One step, handled after the events already queued (the timer need not run).
    void Next();
    // Back one layer: the counter goes back two and one step is posted.
    void Previous();
    // One tick: the next layer, or the end of the preview.
    void Step();
    // Starts a running timer again under the current interval.
    void RestartTimer();
    // The counter at its rest value, as an open file leaves it.
    void ResetCounter() { m_nLayer = RestLayer(); }

    // The control bar: shown flag and widget.
    void SetBar(QToolBar* bar) { m_bar = bar; }
    QToolBar* Bar() const { return m_bar; }
    bool BarShown() const { return m_bBar; }
    void SetBarShown(bool shown) { m_bBar = shown; }
    void HideBar();

    bool Running() const { return m_bRunning; }
    std::uint32_t Layer() const { return m_nLayer; }
    // The layers the preview shows, first to last.
    std::uint32_t FirstLayer() const { return m_source.firstLayer(); }
    std::uint32_t LastLayer() const { return m_source.lastLayer(); }
    // Paused on a layer it has read (not running, the counter on a layer it shows).
    bool StandsOnLayer() const { return !m_bRunning && m_nLayer != 0 && m_nLayer >= FirstLayer() && m_nLayer <= LastLayer(); }
    // A paused preview moved to layer n, whose layer its source now holds
    // (the layer navigator's jump): its next step reads the layer after n.
    void StandAt(std::uint32_t n) { m_nLayer = n; }
    int TimerHandle() const { return m_nTimer; }

    // A tick that came while the view was busy drawing waits for it; a stopped
    // timer drops it.
    void SetStepWaiting() { m_bStepWaiting = true; }
    bool StepWaiting() const { return m_bStepWaiting; }
    bool TakeStepWaiting();

signals:
    // The timer fired or a single step was posted.
    void Tick(FileKind kind);

private:
    std::uint32_t RestLayer() const { return m_source.firstLayer() - 1; }
    void StartTimer();
    void StopTimer();
    // Timer stopped, reading closed, bar hidden.
    void Finish();
    // Finish, with a message in pane 0.
    void End(const std::string& message, bool clearPanes);

    FileKind m_kind;
    CSource m_source;
    IPreviewHost& m_host;
    QTimer* m_timer;
    QToolBar* m_bar = nullptr;
    int m_nTimer = 0;
    bool m_bRunning = false;
    std::uint32_t m_nLayer = 0;
    bool m_bBar = false;
    bool m_bStepWaiting = false;
};
