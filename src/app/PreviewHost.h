#pragma once
#include <cstdint>
#include <string>

// What a layer-by-layer preview needs from the window it runs in: the timer
// interval, the reading time all previews add to, one dispatched message, and
// the status panes.
class IPreviewHost {
public:
    virtual ~IPreviewHost() = default;
    // Interval of the preview timers, in milliseconds.
    virtual int PreviewDelay() const = 0;
    // The reading time in whole seconds; every kind adds to and resets the same span.
    virtual std::int64_t& PreviewElapsed() = 0;
    // "Cost Time: h:m:s" of the reading time.
    virtual std::string FormatCostTime() const = 0;
    virtual void PumpOneMessage() = 0;
    // Pane 0 message, 1 elapsed time, 2 total layers, 3 current layer.
    virtual void SetPane(int pane, const std::string& text) = 0;
};
