#pragma once

class CMainFrame;
class CVemoDoc;
class IAppDialogs;

// The settings dialogs (zoom step, preview delay, blank rectangle, SPF
// preview range, slice and scan path colours) and the two display switches
// of the Preview menu the view does not handle (jump tracks, simulation mode).
// A dialog changes nothing when cancelled.
class CSettingsFlows {
public:
    CSettingsFlows(CMainFrame& frame, CVemoDoc& doc, IAppDialogs& dialogs);

    // The next zoom step uses the new factor; nothing is redrawn.
    void ZoomScale();
    // Running previews go on under the same timer with the new interval.
    void DelayTime();
    void BlankSize();
    // The range is cut to the file's layer count; the preview counter stays.
    void SpfRange();
    // The main holders only: contour files keep their colours.
    void SliceColour();
    void PathColour();
    void ToggleJumpTrack();
    // Shows at the next redraw.
    void ToggleSimulation();

private:
    CMainFrame& m_frame;
    CVemoDoc& m_doc;
    IAppDialogs& m_dialogs;
};
