#pragma once
#include "app/CommandRules.h"
#include "app/PreviewHost.h"
#include "layer/FileKind.h"
#include "layer/Slice.h"
#include "platform/StatusWriter.h"

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

class CEditingTools;
class CExportFlow;
class CFileFlows;
class CLayerInfoDock;
class CLayerNavigator;
class CLegendDock;
class CNavigatorDock;
class CPreviewController;
class CSettingsFlows;
class CVemoDoc;
class CVemoView;
class IAppDialogs;
class QAction;
class QDockWidget;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QToolBar;

// The main window: the menus, the main tool bar, the three preview bars and
// the status bar. It runs the command table (each command's handler, enable
// and check rule) and holds the document, the view, one preview controller
// per file kind and the flows the commands start: files (FileFlows), export
// (ExportFlow), editing tools (EditingTools), settings (SettingsFlows).
class CMainFrame : public QMainWindow, public IStatusWriter, public IPreviewHost {
    Q_OBJECT
public:
    // The dialogs are the real ones unless a test hands in its own.
    explicit CMainFrame(CVemoDoc& doc, IAppDialogs* dialogs = nullptr);
    ~CMainFrame() override;

    CVemoView& View() { return *m_view; }
    CVemoDoc& Doc() { return m_doc; }
    IAppDialogs& Dialogs() { return *m_dialogs; }
    CFileFlows& Files() { return *m_files; }
    CExportFlow& Exporter() { return *m_export; }
    CEditingTools& Tools() { return *m_tools; }
    CSettingsFlows& Settings() { return *m_settings; }
    // The preview of an SSL, CLI or SPF file.
    CPreviewController& Preview(FileKind kind) const;
    // The viewer: the layer navigator and the docks beside the view.
    CLayerNavigator& Navigator() const { return *m_navigator; }
    CNavigatorDock& NavigatorDock() const { return *m_navigatorDock; }
    CLayerInfoDock& InfoDock() const { return *m_infoDock; }
    CLegendDock& LegendDock() const { return *m_legendDock; }
    QToolBar* ViewerBar() const { return m_wndViewerBar; }
    // The cursor position pane: "X .. Y .. mm" while the pointer is over the view.
    std::string CursorText() const;
    // Puts a dock beside the view, closable, with its switch in the View menu
    // (the viewer's docks; further windows of the same kind go the same way).
    void AddViewerDock(QDockWidget* dock, Qt::DockWidgetArea area = Qt::RightDockWidgetArea);

    // ---- commands ----
    // Runs a command as the menus, tool bars and accelerators do; false when
    // the command's enable rule greys it.
    bool RunCommand(int id);
    // The state the command's rule gives now, and the action that carries it.
    CCommandUi CommandState(int id) const;
    CCommandContext Context() const;
    QAction* Action(int id) const;
    // Applies every enable and check rule to the actions.
    void UpdateCommandUi();
    // Opens a file named on the command line (see CFileFlows).
    bool OpenFromCommandLine(const std::string& path);
    void ShowAbout();

    // ---- status bar ----
    // Message, elapsed time, "Total Layer:" n, "Current Layer:" n; a count of
    // 0 leaves its pane empty.
    void ShowStatus(const std::string& message, const std::string& costText, int total, int current) override;
    void PumpOneMessage() override;
    void SetPane(int pane, const std::string& text) override;
    std::string PaneText(int pane) const;
    // "Cost Time: h:m:s" of m_elapsed.
    std::string FormatCostTime() const override;
    static std::string FormatCostTime(std::int64_t seconds);

    // ---- preview bars and ticks ----
    // Shows the bar of kind (SSL, CLI or SPF) right of the main tool bar and
    // hides the others; FileKind::None hides all three.
    void ShowPreviewBar(FileKind kind);
    // The Preview menu's bar toggles: hide a shown bar, or show it (and what
    // it previews). The running previews go on either way.
    void TogglePreviewBar(FileKind kind);
    // Docks bar on the row of left, directly right of it.
    void DockBarLeftOf(QToolBar* bar, QToolBar* left);
    // A timer tick of one kind (timer ids 1 SSL, 2 CLI, 3 SPF): its step, then
    // re-project and redraw. While the view draws in simulation mode the step
    // waits for the drawing.
    void OnTimer(FileKind kind);
    void RunWaitingStep();
    bool StepWaiting(FileKind kind) const;
    int PreviewDelay() const override { return m_nDelay; }
    std::int64_t& PreviewElapsed() override { return m_elapsed; }

    // ---- window ----
    // Re-projects the view for its client size and redraws.
    void Redraw();
    void SetWaitCursor(bool wait);
    std::string Title() const;
    void SetTitle(const std::string& title);

    // State the flows, the view and the command rules share.
    std::int64_t m_elapsed = 0;   // reading time of the previews, seconds
    int m_nDelay = 100;           // preview timer interval, ms
    bool m_bExporting = false;    // cleared by Escape in the view, which stops the export
    PromptState m_nTopologyReply = PROMPT_ASK;

    QToolBar* m_wndToolBar = nullptr;
    QToolBar* m_wndSslBar = nullptr;
    QToolBar* m_wndCliBar = nullptr;
    QToolBar* m_wndSpfBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dropped on the window open as Open... opens them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateBars();
    void CreateViewer();
    void ShowCursorAt(float x, float y);
    QToolBar* CreateBar(const char* titleKey, const char* objectName, std::initializer_list<int> ids);
    void CreateStatusBar();
    void CreatePreviews();

    CVemoDoc& m_doc;
    std::unique_ptr<IAppDialogs> m_ownDialogs;
    IAppDialogs* m_dialogs;
    CVemoView* m_view;
    std::map<int, QAction*> m_actions;
    QLabel* m_panes[4] = {};
    bool m_waitCursor = false;
    std::array<CPreviewController*, 3> m_previews = {};   // SSL, CLI, SPF: the file kind's number - 1
    std::unique_ptr<CFileFlows> m_files;
    std::unique_ptr<CExportFlow> m_export;
    std::unique_ptr<CEditingTools> m_tools;
    std::unique_ptr<CSettingsFlows> m_settings;
    CLayerNavigator* m_navigator = nullptr;
    CNavigatorDock* m_navigatorDock = nullptr;
    CLayerInfoDock* m_infoDock = nullptr;
    CLegendDock* m_legendDock = nullptr;
    QToolBar* m_wndViewerBar = nullptr;
    QLabel* m_cursorPane = nullptr;
    QMenu* m_viewMenu = nullptr;
};
