/*
 * Maps every command id to an enable rule, a check rule and an action on the main window. The
 * rules are plain functions of one CCommandContext snapshot, so the same snapshot gives the same
 * state. CommandUi and the main window reach the table only through CommandTable and FindCommand.
 * Each action takes the CMainFrame and calls one of its helpers: files, view, settings, tools,
 * exporter, previews or navigator.
 */
#include "app/CommandTable.h"

#include "app/AppDialogs.h"
#include "app/EditingTools.h"
#include "app/ExportFlow.h"
#include "app/FileFlows.h"
#include "app/LayerNavigator.h"
#include "app/MainFrm.h"
#include "app/PreviewController.h"
#include "app/SettingsFlows.h"
#include "app/VemoDoc.h"
#include "app/VemoView.h"

#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

namespace {

using C = CCommandContext;

// ---- enable rules ----

bool Always(const C&) { return true; }
// Keeps the help index greyed; its entry has no action.
bool Never(const C&) { return false; }
// The shared rule of the commands that wait while a simulated SPF preview or an export runs.
bool Busy(const C& c) { return BusyLock(c); }
bool SslOpen(const C& c) { return c.sslOpen; }
bool CliOpen(const C& c) { return c.cliOpen; }
bool SpfOpen(const C& c) { return c.spfOpen; }
// Either slice file must be open, and the busy rule must also let it through.
bool SliceFileOpen(const C& c) { return (c.sslOpen || c.cliOpen) && BusyLock(c); }
bool SpfOpenNotBusy(const C& c) { return c.spfOpen && BusyLock(c); }
bool MainKindIsSlice(const C& c) { return c.fileKind == FileKind::Ssl || c.fileKind == FileKind::Cli; }
// An open SPF alone does not enable export, because the export reads an SSL or CLI source. Nothing
// is enabled while an export is already on.
bool CanExport(const C& c) { return !c.exporting && (c.sslOpen || c.cliOpen); }
bool CanExportCliHatches(const C& c) { return !c.exporting && c.cliOpen; }
// A CLI main file with a previewed layer inside it.
bool CanReplace(const C& c)
{
    // A cliLayer of 0 means no layer has been read. The count test keeps the layer inside the
    // file: layer 3 of 3 is enabled, and layer 4 of 3 is not.
    return c.cliOpen && c.fileKind == FileKind::Cli && c.cliLayer != 0 && c.cliLayerCount >= c.cliLayer;
}
// Either kind of slice layer counts; one layer in memory is enough.
bool SliceInMemory(const C& c) { return c.sslLayersInMemory + c.cliLayersInMemory >= 1; }
bool PathsAvailable(const C& c) { return c.spfPlanesInMemory >= 1 || c.spfOpen; }
// The simulation toggle needs the display on and the paths shown together.
bool PathsDisplayed(const C& c) { return c.display && c.spfShowPaths; }
// A preview-bar toggle is greyed and unmarked unless its file is open.
bool SslBarAllowed(const C& c) { return c.sslOpen && BusyLock(c); }
bool CliBarAllowed(const C& c) { return c.cliOpen && BusyLock(c); }
bool SpfBarAllowed(const C& c) { return c.spfOpen && BusyLock(c); }

// The preview bars. Stepping a paused SSL or CLI preview needs a layer read
// and one still to come; the SPF preview moves inside its range only.
bool CanStep(bool open, bool running, std::uint32_t layer, std::uint32_t count)
{
    // Layer 0 means nothing has been read yet, and layer < count means one is still to come. Layer
    // 5 of 5 cannot step, and neither can a running preview.
    return open && layer < count && layer != 0 && !running;
}
bool SpfInside(const C& c)
{
    // Both ends are strict, and the range's top is capped by the file's plane count. With from 1,
    // to 99999 and count 10, layers 2 to 9 are inside, while 1 and 10 are not.
    return c.spfFromLayer < c.spfLayer && c.spfLayer < std::min(c.spfLayerCount, c.spfToLayer);
}
bool SslStart(const C& c) { return !c.sslRunning && c.sslOpen; }
bool SslRunning(const C& c) { return c.sslRunning; }
// Stop is offered while running, or while paused part way: with 8 layers, any layer from 1 to 7.
bool SslStop(const C& c) { return c.sslRunning || (0 < c.sslLayer && c.sslLayer < c.sslLayerCount); }
bool SslNext(const C& c) { return CanStep(c.sslOpen, c.sslRunning, c.sslLayer, c.sslLayerCount); }
bool CliStart(const C& c) { return !c.cliRunning && c.cliOpen; }
bool CliRunning(const C& c) { return c.cliRunning; }
bool CliStop(const C& c) { return c.cliRunning || (0 < c.cliLayer && c.cliLayer < c.cliLayerCount); }
bool CliNext(const C& c) { return CanStep(c.cliOpen, c.cliRunning, c.cliLayer, c.cliLayerCount); }
bool SpfStart(const C& c) { return !c.spfRunning && c.spfOpen; }
bool SpfRunning(const C& c) { return c.spfRunning; }
// The SPF preview can be stopped while running, or while paused strictly inside its range.
bool SpfStop(const C& c) { return c.spfRunning || SpfInside(c); }
// Previous and Next share this rule, so both grey out together at either end of the range.
bool SpfStep(const C& c) { return c.spfOpen && !c.spfRunning && SpfInside(c); }

// The layer navigator steps while nothing runs that reads layers itself.
bool NavigatorFree(const C& c)
{
    // The navigator needs a file with layers and a shown layer. It also waits while any preview or
    // an export reads layers itself.
    return c.navLayerCount > 0 && c.navLayer != 0 && !c.sslRunning && !c.cliRunning && !c.spfRunning && !c.exporting;
}
// Layer 1 has no layer before it.
bool LayerBefore(const C& c) { return NavigatorFree(c) && c.navLayer > 1; }
// The last layer, where navLayer equals navLayerCount, has no layer after it.
bool LayerAfter(const C& c) { return NavigatorFree(c) && c.navLayer < c.navLayerCount; }

// ---- check rules ----

bool ToolBarShown(const C& c) { return c.toolBarVisible; }
bool StatusBarShown(const C& c) { return c.statusBarVisible; }
bool AxesShown(const C& c) { return c.showAxes; }
// The SSL holder's flag while an SSL file is open, else the CLI holder's.
bool SliceShown(const C& c) { return c.sslOpen ? c.sslShowSlice : (c.cliOpen && c.cliLoaded); }
bool PathsShown(const C& c) { return c.spfShowPaths; }
bool JumpTrackShown(const C& c) { return c.spfJumpTrack; }
// Tying the mark to an open file keeps a bar unmarked after its file is closed, whatever the bar
// flag holds.
bool SslBarShown(const C& c) { return c.sslOpen && c.sslBar; }
bool CliBarShown(const C& c) { return c.cliOpen && c.cliBar; }
bool SpfBarShown(const C& c) { return c.spfOpen && c.spfBar; }
// Mirrors the SPF holder's simulation flag; PathsDisplayed decides whether it can be toggled.
bool SimulationOn(const C& c) { return c.spfSimulation; }

// ---- the table ----

using F = CMainFrame;
// Short names for the preview kinds handed to TogglePreviewBar and Preview.
constexpr FileKind kSsl = FileKind::Ssl;
constexpr FileKind kCli = FileKind::Cli;
constexpr FileKind kSpf = FileKind::Spf;

// A null check rule makes the command uncheckable, and a null action does nothing. FindCommand
// returns the first entry with a given id, so a repeated id would hide later entries. CommandTable
// hands out this array in this order.
const CCommand kCommands[] = {
    // File
    {ID_OPEN_SSL, Busy, nullptr, [](F& f) { f.Files().OpenSsl(); }},
    {ID_OPEN_CLI, Busy, nullptr, [](F& f) { f.Files().OpenCli(); }},
    {ID_CLOSE_SSL, SslOpen, nullptr, [](F& f) { f.Files().CloseSsl(); }},
    {ID_CLOSE_CLI, CliOpen, nullptr, [](F& f) { f.Files().CloseCli(); }},
    {ID_CLOSE_SPF, SpfOpen, nullptr, [](F& f) { f.Files().CloseSpf(); }},
    {ID_LOAD_CONTOUR, MainKindIsSlice, nullptr, [](F& f) { f.Tools().LoadContourFile(); }},
    {ID_EXPORT_SPF, CanExport, nullptr, [](F& f) { f.Exporter().ExportSpf(); }},
    {ID_IMPORT_SPF, Busy, nullptr, [](F& f) { f.Files().ImportSpf(); }},
    {ID_APP_EXIT, Always, nullptr, [](F& f) { f.close(); }},
    // View
    {ID_VIEW_TOOLBAR, Always, ToolBarShown, [](F& f) { f.m_wndToolBar->setVisible(f.m_wndToolBar->isHidden()); }},
    {ID_VIEW_STATUS_BAR, Always, StatusBarShown, [](F& f) { f.statusBar()->setVisible(f.statusBar()->isHidden()); }},
    {ID_VIEW_ZOOMIN, Always, nullptr, [](F& f) { f.View().ZoomIn(); }},
    {ID_VIEW_ZOOMOUT, Always, nullptr, [](F& f) { f.View().ZoomOut(); }},
    {ID_VIEW_ZOOMSCALE, Busy, nullptr, [](F& f) { f.Settings().ZoomScale(); }},
    // Edit
    {ID_REPLACE_LAYER, CanReplace, nullptr, [](F& f) { f.Tools().ReplaceLayer(); }},
    // Preview
    {ID_SHOW_AXES, Always, AxesShown, [](F& f) { f.View().ToggleAxes(); }},
    {ID_SHOW_SLICE, SliceInMemory, SliceShown, [](F& f) { f.View().ToggleSlice(); }},
    {ID_SHOW_PATHS, PathsAvailable, PathsShown, [](F& f) { f.View().TogglePaths(); }},
    {ID_JUMP_TRACK, Busy, JumpTrackShown, [](F& f) { f.Settings().ToggleJumpTrack(); }},
    {ID_PREVIEW_CLI_BAR, CliBarAllowed, CliBarShown, [](F& f) { f.TogglePreviewBar(kCli); }},
    {ID_PREVIEW_SSL_BAR, SslBarAllowed, SslBarShown, [](F& f) { f.TogglePreviewBar(kSsl); }},
    {ID_PREVIEW_SPF_BAR, SpfBarAllowed, SpfBarShown, [](F& f) { f.TogglePreviewBar(kSpf); }},
    {ID_SIMULATION, PathsDisplayed, SimulationOn, [](F& f) { f.Settings().ToggleSimulation(); }},
    {ID_SLICE_COLOUR, Busy, nullptr, [](F& f) { f.Settings().SliceColour(); }},
    {ID_PATH_COLOUR, Busy, nullptr, [](F& f) { f.Settings().PathColour(); }},
    // Tool
    {ID_VERIFY_DATA, SliceFileOpen, nullptr, [](F& f) { f.Tools().VerifyValidity(); }},
    {ID_BLANK_SIZE, Busy, nullptr, [](F& f) { f.Settings().BlankSize(); }},
    {ID_DELAY_TIME, Busy, nullptr, [](F& f) { f.Settings().DelayTime(); }},
    {ID_SPF_RANGE, SpfOpenNotBusy, nullptr, [](F& f) { f.Settings().SpfRange(); }},
    {ID_CREATE_SAMPLE, Always, nullptr, [](F& f) { f.Tools().CreateSample(); }},
    {ID_BUILD_ESTIMATE, SpfOpenNotBusy, nullptr, [](F& f) { f.Dialogs().ShowBuildEstimate(f.Doc().m_spf.m_strFileName); }},
    // Help
    {ID_HELP_INDEX, Never, nullptr, nullptr},
    {ID_APP_ABOUT, Always, nullptr, [](F& f) { f.ShowAbout(); }},
    // Main tool bar
    {ID_VIEW_UP, Always, nullptr, [](F& f) { f.View().PanUp(); }},
    {ID_VIEW_DOWN, Always, nullptr, [](F& f) { f.View().PanDown(); }},
    {ID_VIEW_LEFT, Always, nullptr, [](F& f) { f.View().PanLeft(); }},
    {ID_VIEW_RIGHT, Always, nullptr, [](F& f) { f.View().PanRight(); }},
    {ID_CANCEL_VIEW, Busy, nullptr, [](F& f) { f.Redraw(); }},
    {ID_CLI_TO_SPF, CanExportCliHatches, nullptr, [](F& f) { f.Exporter().ExportCliHatches(); }},
    // Preview bars
    {ID_SSL_START, SslStart, nullptr, [](F& f) { f.Preview(kSsl).Start(); }},
    {ID_SSL_PAUSE, SslRunning, nullptr, [](F& f) { f.Preview(kSsl).Pause(); }},
    {ID_SSL_STOP, SslStop, nullptr, [](F& f) { f.Preview(kSsl).Stop(); }},
    {ID_SSL_NEXT, SslNext, nullptr, [](F& f) { f.Preview(kSsl).Next(); }},
    {ID_CLI_START, CliStart, nullptr, [](F& f) { f.Preview(kCli).Start(); }},
    {ID_CLI_PAUSE, CliRunning, nullptr, [](F& f) { f.Preview(kCli).Pause(); }},
    {ID_CLI_STOP, CliStop, nullptr, [](F& f) { f.Preview(kCli).Stop(); }},
    {ID_CLI_NEXT, CliNext, nullptr, [](F& f) { f.Preview(kCli).Next(); }},
    {ID_SPF_START, SpfStart, nullptr, [](F& f) { f.Preview(kSpf).Start(); }},
    {ID_SPF_PAUSE, SpfRunning, nullptr, [](F& f) { f.Preview(kSpf).Pause(); }},
    {ID_SPF_STOP, SpfStop, nullptr, [](F& f) { f.Preview(kSpf).Stop(); }},
    {ID_SPF_PREVIOUS, SpfStep, nullptr, [](F& f) { f.Preview(kSpf).Previous(); }},
    {ID_SPF_NEXT, SpfStep, nullptr, [](F& f) { f.Preview(kSpf).Next(); }},
    // The viewer
    {ID_OPEN_ANY, Busy, nullptr, [](F& f) { f.Files().OpenAny(); }},
    {ID_FIT_WINDOW, Always, nullptr, [](F& f) { f.View().FitToWindow(); }},
    {ID_LAYER_PREVIOUS, LayerBefore, nullptr, [](F& f) { f.Navigator().Step(-1); }},
    {ID_LAYER_NEXT, LayerAfter, nullptr, [](F& f) { f.Navigator().Step(1); }},
};

} // namespace

// A view of the static array, valid for the program's lifetime and in table order.
std::span<const CCommand> CommandTable() { return kCommands; }

const CCommand* FindCommand(int id)
{
    // A linear search that compares each entry's id member through the projection.
    const auto it = std::ranges::find(kCommands, id, &CCommand::id);
    // No entry gives nullptr, and CommandUi then returns the default: enabled and not checkable.
    return it == std::end(kCommands) ? nullptr : &*it;
}
