/*
 * Builds the main window and routes every command and preview tick through it. The constructor
 * creates the view, the flow helpers, one preview controller per file kind and the layer
 * navigator. Only then does it build the actions from the command table, followed by the menus,
 * bars, status bar and viewer docks; this order matters because later steps use the objects made
 * earlier. Each action runs through RunCommand, which checks the command's enable rule against a
 * snapshot built by Context. A 150 ms timer, each menu's opening and each navigator change
 * re-apply the enable and check states. Preview ticks arrive at OnTimer, which defers a step while
 * the view's simulation is drawing and resumes it when SimulationDrawn arrives.
 */
#include "app/MainFrm.h"

#include "app/CommandTable.h"
#include "app/EditingTools.h"
#include "app/ExportFlow.h"
#include "app/FileFlows.h"
#include "app/LayerInfoDock.h"
#include "app/LayerNavigator.h"
#include "app/LegendDock.h"
#include "app/MemoryGuard.h"
#include "app/NavigatorDock.h"
#include "app/PreviewController.h"
#include "app/PreviewSources.h"
#include "app/QtAppDialogs.h"
#include "app/SettingsFlows.h"
#include "app/VemoDoc.h"
#include "app/VemoView.h"
#include "platform/Language.h"
#include "platform/Texts.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <ranges>

// The button images live in the library's resources, which a static
// library only registers when asked to.
static void InitVemoResources() { Q_INIT_RESOURCE(vemo); }

namespace {

// Converts through QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Button images of the tool bars.
const std::map<int, const char*>& Icons()
{
    // Maps command ids to icon names, loaded as :/icons/<name>.svg. An id missing here gets no
    // icon. The map is built once, on first use.
    static const std::map<int, const char*> icons = {
        {ID_VIEW_UP, "up"},           {ID_VIEW_DOWN, "down"},         {ID_VIEW_LEFT, "left"},
        {ID_VIEW_RIGHT, "right"},     {ID_VIEW_ZOOMIN, "zoomin"},     {ID_VIEW_ZOOMOUT, "zoomout"},
        {ID_CANCEL_VIEW, "refresh"},  {ID_SHOW_AXES, "axes"},         {ID_SHOW_SLICE, "slice"},
        {ID_SHOW_PATHS, "paths"},     {ID_SIMULATION, "simulation"},  {ID_EXPORT_SPF, "export"},
        {ID_CLI_TO_SPF, "clitospf"},  {ID_SSL_START, "start"},        {ID_SSL_PAUSE, "pause"},
        {ID_SSL_STOP, "stop"},        {ID_SSL_NEXT, "next"},          {ID_CLI_START, "start"},
        {ID_CLI_PAUSE, "pause"},      {ID_CLI_STOP, "stop"},          {ID_CLI_NEXT, "next"},
        {ID_SPF_START, "start"},      {ID_SPF_PAUSE, "pause"},        {ID_SPF_STOP, "stop"},
        {ID_SPF_PREVIOUS, "previous"}, {ID_SPF_NEXT, "next"},
        {ID_OPEN_ANY, "open"},        {ID_FIT_WINDOW, "fit"},         {ID_LAYER_PREVIOUS, "layerdown"},
        {ID_LAYER_NEXT, "layerup"},
    };
    return icons;
}

// The slot in m_previews is the kind's value less one. Preview asserts that kind is not None
// before using it.
constexpr std::size_t PreviewIndex(FileKind kind) { return static_cast<std::size_t>(kind) - 1; }

} // namespace

CMainFrame::CMainFrame(CVemoDoc& doc, IAppDialogs* dialogs) : m_doc(doc), m_dialogs(dialogs)
{
    InitVemoResources();
    // With no dialogs passed in, the frame creates a Qt implementation and owns it through
    // m_ownDialogs. A dialogs object passed in is only borrowed, so it must outlive the frame.
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<CQtAppDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    setObjectName(QStringLiteral("MainFrame"));
    // The view must exist before CreatePreviews, which connects to its SimulationDrawn signal.
    m_view = new CVemoView(m_doc, this, this);
    setCentralWidget(m_view);
    m_files = std::make_unique<CFileFlows>(*this, m_doc, *m_dialogs);
    m_export = std::make_unique<CExportFlow>(*this, m_doc, *m_dialogs);
    m_tools = std::make_unique<CEditingTools>(*this, m_doc, *m_dialogs);
    m_settings = std::make_unique<CSettingsFlows>(*this, m_doc, *m_dialogs);
    // Must come before CreateBars, which hands each controller its bar through Preview(kind).
    CreatePreviews();
    // Must come before CreateViewer, whose navigator and information docks are given this object.
    m_navigator = new CLayerNavigator(*this, m_doc, this);

    CreateActions();
    CreateMenus();
    CreateBars();
    CreateStatusBar();
    CreateViewer();
    // Passing None hides all three preview bars, so the window opens with no preview bar shown.
    ShowPreviewBar(FileKind::None);

    setWindowTitle(Q(Tr("MainTitle")));
    resize(1024, 720);
    // Sets the first enable and check states rather than waiting up to 150 ms for the idle timer.
    UpdateCommandUi();

    // Enable and check rules are applied while the application is idle.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
    idle->start(150);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreatePreviews()
{
    // The SSL and CLI sources both receive the frame's m_nTopologyReply field.
    m_previews[PreviewIndex(FileKind::Ssl)] =
        new CPreviewController(FileKind::Ssl, SslPreviewSource(m_doc, m_nTopologyReply), *this, this);
    m_previews[PreviewIndex(FileKind::Cli)] =
        new CPreviewController(FileKind::Cli, CliPreviewSource(m_doc, m_nTopologyReply), *this, this);
    m_previews[PreviewIndex(FileKind::Spf)] = new CPreviewController(FileKind::Spf, SpfPreviewSource(m_doc), *this, this);
    // Every controller's Tick signal arrives at OnTimer, which handles a tick of any kind.
    for (CPreviewController* preview : m_previews)
        connect(preview, &CPreviewController::Tick, this, &CMainFrame::OnTimer);
    // Queued, so RunWaitingStep runs from the event loop after the view's drawing has finished,
    // not from inside it.
    connect(m_view, &CVemoView::SimulationDrawn, this, &CMainFrame::RunWaitingStep, Qt::QueuedConnection);
}

CPreviewController& CMainFrame::Preview(FileKind kind) const
{
    Q_ASSERT(kind != FileKind::None);
    return *m_previews[PreviewIndex(kind)];
}

// ---- building the window ----

void CMainFrame::CreateActions()
{
    // One QAction per command-table entry. Its id is stored as the action's data and object name,
    // and m_actions maps the id to the action.
    for (const CCommand& command : CommandTable()) {
        const int id = command.id;
        const std::string menuKey = "Menu." + std::to_string(id);
        auto* action = new QAction(this);
        action->setData(id);
        action->setObjectName(QString::number(id));
        // Menu text is set only when a "Menu.<id>" text exists; otherwise the action has no text.
        if (HasText(menuKey))
            action->setText(Q(Tr(menuKey)));
        // The prompt text is split at its first newline: the part before it becomes the status
        // tip, the rest the tool tip. For example, "Zoom in\nZoom" gives the status "Zoom in" and
        // the tip "Zoom". A prompt with no newline gives an empty tool tip.
        const std::string prompt = Tr(id);
        const size_t nl = prompt.find('\n');
        const std::string status = prompt.substr(0, nl);
        const std::string tip = nl == std::string::npos ? std::string() : prompt.substr(nl + 1);
        action->setStatusTip(Q(status));
        action->setToolTip(Q(tip));
        // The tip is kept in a separate property because eventFilter must see whether it is empty,
        // whatever Qt's own tool tip would report.
        action->setProperty("vemoTip", Q(tip));
        if (auto it = Icons().find(id); it != Icons().end())
            action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(it->second))));
        // An action is checkable exactly when its command has a checked rule; UpdateCommandUi sets
        // its checked state from that rule.
        action->setCheckable(command.checked != nullptr);
        // RunCommand checks the enable rule again at the moment the action triggers, so a stale
        // enabled state cannot run a disabled command.
        connect(action, &QAction::triggered, this, [this, id] { RunGuarded([this, id] { RunCommand(id); }); });
        addAction(action);
        m_actions[id] = action;
    }
    // Accelerators: the arrow keys pan, keypad plus and minus zoom.
    Action(ID_VIEW_UP)->setShortcut(QKeySequence(Qt::Key_Up));
    Action(ID_VIEW_DOWN)->setShortcut(QKeySequence(Qt::Key_Down));
    Action(ID_VIEW_LEFT)->setShortcut(QKeySequence(Qt::Key_Left));
    Action(ID_VIEW_RIGHT)->setShortcut(QKeySequence(Qt::Key_Right));
    Action(ID_VIEW_ZOOMIN)->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    Action(ID_VIEW_ZOOMOUT)->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    // The viewer's keys, and the letters the pan and zoom tool tips show.
    Action(ID_OPEN_ANY)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Action(ID_FIT_WINDOW)->setShortcut(QKeySequence(Qt::Key_F));
    Action(ID_LAYER_PREVIOUS)->setShortcut(QKeySequence(Qt::Key_PageUp));
    Action(ID_LAYER_NEXT)->setShortcut(QKeySequence(Qt::Key_PageDown));
    // Each letter is added beside the key already set, so a command has two shortcuts; for
    // example, pan up answers to both Up and W.
    for (auto [id, letter] : {std::pair{ID_VIEW_UP, Qt::Key_W}, std::pair{ID_VIEW_DOWN, Qt::Key_S},
                              std::pair{ID_VIEW_LEFT, Qt::Key_A}, std::pair{ID_VIEW_RIGHT, Qt::Key_D},
                              std::pair{ID_VIEW_ZOOMIN, Qt::Key_Z}, std::pair{ID_VIEW_ZOOMOUT, Qt::Key_C}})
        Action(id)->setShortcuts({Action(id)->shortcut(), QKeySequence(letter)});
    // With a window-wide context, the shortcuts fire while focus is anywhere in the window,
    // including the docks.
    for (QAction* action : m_actions | std::views::values)
        action->setShortcutContext(Qt::WindowShortcut);
}

void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    // Every menu entry is the shared action for its id, so a menu item and a tool bar button share
    // one enable and check state.
    auto add = [this](QMenu* menu, int id) { menu->addAction(Action(id)); };

    QMenu* file = bar->addMenu(Q(Tr("Menu.File")));
    add(file, ID_OPEN_ANY);
    QMenu* open = file->addMenu(Q(Tr("Menu.Open")));
    add(open, ID_OPEN_SSL);
    add(open, ID_OPEN_CLI);
    QMenu* close = file->addMenu(Q(Tr("Menu.Close")));
    add(close, ID_CLOSE_SSL);
    add(close, ID_CLOSE_CLI);
    add(close, ID_CLOSE_SPF);
    add(file, ID_LOAD_CONTOUR);
    file->addSeparator();
    add(file, ID_EXPORT_SPF);
    add(file, ID_IMPORT_SPF);
    file->addSeparator();
    add(file, ID_APP_EXIT);

    QMenu* view = bar->addMenu(Q(Tr("Menu.View")));
    add(view, ID_VIEW_TOOLBAR);
    add(view, ID_VIEW_STATUS_BAR);
    view->addSeparator();
    add(view, ID_VIEW_ZOOMIN);
    add(view, ID_VIEW_ZOOMOUT);
    add(view, ID_VIEW_ZOOMSCALE);
    view->addSeparator();
    add(view, ID_FIT_WINDOW);
    add(view, ID_LAYER_PREVIOUS);
    add(view, ID_LAYER_NEXT);
    m_viewMenu = view;   // the docks' switches follow once the docks exist

    QMenu* edit = bar->addMenu(Q(Tr("Menu.Edit")));
    add(edit, ID_REPLACE_LAYER);

    QMenu* preview = bar->addMenu(Q(Tr("Menu.Preview")));
    QMenu* previewView = preview->addMenu(Q(Tr("Menu.PreviewView")));
    add(previewView, ID_SHOW_AXES);
    add(previewView, ID_SHOW_SLICE);
    add(previewView, ID_SHOW_PATHS);
    add(previewView, ID_JUMP_TRACK);
    add(preview, ID_PREVIEW_CLI_BAR);
    add(preview, ID_PREVIEW_SSL_BAR);
    add(preview, ID_PREVIEW_SPF_BAR);
    preview->addSeparator();
    add(preview, ID_SIMULATION);
    preview->addSeparator();
    QMenu* props = preview->addMenu(Q(Tr("Menu.PreviewProps")));
    add(props, ID_SLICE_COLOUR);
    add(props, ID_PATH_COLOUR);

    QMenu* tool = bar->addMenu(Q(Tr("Menu.Tool")));
    add(tool, ID_VERIFY_DATA);
    add(tool, ID_BLANK_SIZE);
    add(tool, ID_DELAY_TIME);
    tool->addSeparator();
    add(tool, ID_SPF_RANGE);
    add(tool, ID_CREATE_SAMPLE);
    tool->addSeparator();
    add(tool, ID_BUILD_ESTIMATE);

    QMenu* help = bar->addMenu(Q(Tr("Menu.Help")));
    add(help, ID_HELP_INDEX);
    help->addSeparator();
    add(help, ID_APP_ABOUT);

    // Menus show the state of the moment they open.
    for (QMenu* menu : findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
}

void CMainFrame::CreateBars()
{
    // In these id lists, 0 stands for a separator.
    m_wndToolBar = CreateBar("Bar140", "Bar140",
                             {ID_VIEW_UP, ID_VIEW_DOWN, ID_VIEW_LEFT, ID_VIEW_RIGHT, 0, ID_VIEW_ZOOMIN,
                              ID_VIEW_ZOOMOUT, 0, ID_CANCEL_VIEW, ID_SHOW_AXES, ID_SHOW_SLICE, ID_SHOW_PATHS,
                              ID_SIMULATION, 0, ID_EXPORT_SPF});
    if (!IsChinese()) {   // the Chinese bar ends at the export button
        m_wndToolBar->addSeparator();
        m_wndToolBar->addAction(Action(ID_CLI_TO_SPF));
    }
    m_wndToolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    m_wndSslBar = CreateBar("Bar180", "Bar180", {ID_SSL_START, ID_SSL_PAUSE, ID_SSL_STOP, ID_SSL_NEXT});
    m_wndCliBar = CreateBar("Bar193", "Bar193", {ID_CLI_START, ID_CLI_PAUSE, ID_CLI_STOP, ID_CLI_NEXT});
    m_wndSpfBar = CreateBar("Bar188", "Bar188",
                            {ID_SPF_START, ID_SPF_PAUSE, ID_SPF_STOP, ID_SPF_PREVIOUS, ID_SPF_NEXT});
    // Each of the SSL and CLI bars is placed on the main bar's row, directly after it.
    for (QToolBar* bar : {m_wndSslBar, m_wndCliBar}) {
        bar->setIconSize(QSize(16, 15));
        DockBarLeftOf(bar, m_wndToolBar);
    }
    m_wndSpfBar->setIconSize(QSize(16, 15));
    // The SPF bar is only added to the top area; ShowPreviewBar docks whichever preview bar it
    // shows next to the main bar.
    addToolBar(Qt::TopToolBarArea, m_wndSpfBar);
    // Each controller is given its bar, which Bar, BarShown and HideBar then work on.
    Preview(FileKind::Ssl).SetBar(m_wndSslBar);
    Preview(FileKind::Cli).SetBar(m_wndCliBar);
    Preview(FileKind::Spf).SetBar(m_wndSpfBar);
}

QToolBar* CMainFrame::CreateBar(const char* titleKey, const char* objectName, std::initializer_list<int> ids)
{
    auto* bar = new QToolBar(Q(Tr(titleKey)), this);
    bar->setObjectName(QLatin1String(objectName));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setFloatable(true);
    bar->setMovable(true);
    for (int id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        bar->addAction(Action(id));
        // Each button gets the frame's event filter, which suppresses a tool tip when the
        // command's tip is empty.
        if (QWidget* button = bar->widgetForAction(Action(id)))
            button->installEventFilter(this);
    }
    return bar;
}

void CMainFrame::CreateViewer()
{
    m_wndViewerBar = CreateBar("BarViewer", "BarViewer", {ID_OPEN_ANY, 0, ID_FIT_WINDOW, ID_LAYER_PREVIOUS, ID_LAYER_NEXT});
    m_wndViewerBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, m_wndViewerBar);

    m_navigatorDock = new CNavigatorDock(*m_navigator, this);
    m_infoDock = new CLayerInfoDock(*m_navigator, this);
    m_legendDock = new CLegendDock(m_doc, this);
    // The dock switches follow a separator at the end of the View menu built by CreateMenus, which
    // is why m_viewMenu must already be set.
    m_viewMenu->addSeparator();
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{m_navigatorDock, m_infoDock, m_legendDock})
        AddViewerDock(dock);
    // Places the navigator and information docks side by side, then the legend below the
    // information dock.
    splitDockWidget(m_navigatorDock, m_infoDock, Qt::Horizontal);
    splitDockWidget(m_infoDock, m_legendDock, Qt::Vertical);

    m_cursorPane = new QLabel(this);
    m_cursorPane->setObjectName(QStringLiteral("CursorPane"));
    m_cursorPane->setMinimumWidth(190);
    m_cursorPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(m_cursorPane);
    connect(m_view, &CVemoView::CursorMoved, this, &CMainFrame::ShowCursorAt);
    connect(m_view, &CVemoView::CursorLeft, m_cursorPane, &QLabel::clear);
    // A first layer that waited for the window is shown once the view has its size.
    connect(m_view, &CVemoView::FirstShown, m_navigator, &CLayerNavigator::ViewShown, Qt::QueuedConnection);
    // A navigator change (a new file, or another layer shown) refreshes the commands that depend
    // on it, such as Page Up and Page Down.
    connect(m_navigator, &CLayerNavigator::Changed, this, &CMainFrame::UpdateCommandUi);
    setAcceptDrops(true);
}

void CMainFrame::AddViewerDock(QDockWidget* dock, Qt::DockWidgetArea area)
{
    // Docks are kept off the top area, which holds the tool bars.
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(area, dock);
    // Each dock's show/hide switch is added to the View menu.
    m_viewMenu->addAction(dock->toggleViewAction());
}

void CMainFrame::ShowCursorAt(float x, float y)
{
    char xs[32], ys[32];
    // Each coordinate is written with three decimals; for example, 12.5 becomes "12.500".
    std::snprintf(xs, sizeof xs, "%.3f", static_cast<double>(x));
    std::snprintf(ys, sizeof ys, "%.3f", static_cast<double>(y));
    std::string text = Tr("CursorAt");
    // The translated "CursorAt" text must contain both %1 and %2. Each placeholder is replaced
    // once, %1 first.
    text.replace(text.find("%1"), 2, xs);
    text.replace(text.find("%2"), 2, ys);
    m_cursorPane->setText(Q(text));
}

std::string CMainFrame::CursorText() const { return m_cursorPane->text().toStdString(); }

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a drag whose first URL is a local file is accepted; any further URLs are ignored.
    if (!urls.isEmpty() && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    // One document: the first file dropped is opened. Opened after the drop
    // ends, so that its dialogs do not run inside the drag.
    const std::string path = urls.front().toLocalFile().toStdString();
    QTimer::singleShot(0, this, [this, path] {
        // Checks again when the timer fires whether opening is allowed, since a preview or an
        // export may have started in the meantime.
        if (CommandState(ID_OPEN_ANY).enabled)
            RunGuarded([this, &path] { m_files->OpenPath(path); });
    });
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* status = statusBar();
    // Pane 0 is the stretching message pane. Panes 1 to 3 (cost time, total layers, current layer)
    // are permanent and start with texts looked up by the ids listed.
    m_panes[0] = new QLabel(this);
    status->addWidget(m_panes[0], 1);
    const int widths[] = {120, 90, 200};
    const int ids[] = {61447, 61448, 61449};
    for (int i = 0; i < 3; ++i) {
        m_panes[i + 1] = new QLabel(Q(Tr(ids[i])), this);
        // At least the classic widths; wider where this platform's font needs it.
        m_panes[i + 1]->setMinimumWidth(widths[i]);
        m_panes[i + 1]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        status->addPermanentWidget(m_panes[i + 1]);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A button whose command has no tool tip shows none (Qt would fall back
    // to the button's text).
    if (event->type() == QEvent::ToolTip) {
        if (auto* button = qobject_cast<QToolButton*>(watched))
            if (QAction* action = button->defaultAction(); action && action->property("vemoTip").toString().isEmpty())
                return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- commands ----

QAction* CMainFrame::Action(int id) const
{
    // Returns nullptr for an id that is not in the command table.
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// A snapshot of document, preview and window state that the command table's enable and check rules
// read. A new one is built for each query, so it always reflects the state of that moment.
CCommandContext CMainFrame::Context() const
{
    CCommandContext c;
    const auto& ssl = m_doc.m_ssl.m_data;
    const auto& cli = m_doc.m_cli.m_data;
    const auto& spf = m_doc.m_spf.m_data;
    const CPreviewController& sslPreview = Preview(FileKind::Ssl);
    const CPreviewController& cliPreview = Preview(FileKind::Cli);
    const CPreviewController& spfPreview = Preview(FileKind::Spf);
    c.sslOpen = m_doc.m_ssl.m_bOpen;
    c.cliOpen = m_doc.m_cli.m_bOpen;
    c.spfOpen = m_doc.m_spf.m_bOpen;
    c.sslLayersInMemory = static_cast<int>(ssl.m_layers.size());
    c.cliLayersInMemory = static_cast<int>(cli.m_layers.size());
    c.spfPlanesInMemory = static_cast<int>(spf.m_planes.size());
    c.sslShowSlice = ssl.m_bShowSlice;
    c.cliLoaded = cli.m_bLoaded;
    c.spfShowPaths = spf.m_bShowPaths;
    c.spfJumpTrack = spf.m_bJumpTrack;
    c.spfSimulation = spf.m_bSimulation;
    c.fileKind = m_doc.m_nFileKind;
    c.display = m_doc.m_bDisplay;
    c.exporting = m_bExporting;
    c.sslRunning = sslPreview.Running();
    c.cliRunning = cliPreview.Running();
    c.spfRunning = spfPreview.Running();
    c.sslBar = sslPreview.BarShown();
    c.cliBar = cliPreview.BarShown();
    c.spfBar = spfPreview.BarShown();
    c.sslLayer = sslPreview.Layer();
    c.cliLayer = cliPreview.Layer();
    c.spfLayer = spfPreview.Layer();
    c.sslLayerCount = static_cast<std::uint32_t>(ssl.m_nLayerCount);
    c.cliLayerCount = static_cast<std::uint32_t>(cli.m_nLayers);
    c.spfLayerCount = spf.m_nLayerCount;
    c.spfFromLayer = spf.m_nFromLayer;
    c.spfToLayer = spf.m_nToLayer;
    c.showAxes = m_view->m_bShowAxes;
    // Checks for null, as it does for the navigator below, so Context can be called before the
    // bars or the navigator exist.
    c.toolBarVisible = m_wndToolBar && !m_wndToolBar->isHidden();
    c.statusBarVisible = !statusBar()->isHidden();
    if (m_navigator) {
        c.navLayer = m_navigator->Current();
        c.navLayerCount = m_navigator->LayerCount();
    }
    return c;
}

CCommandUi CMainFrame::CommandState(int id) const { return CommandUi(id, Context()); }

void CMainFrame::UpdateCommandUi()
{
    // One snapshot serves all actions, rather than one per action.
    const CCommandContext c = Context();
    for (auto& [id, action] : m_actions) {
        const CCommandUi ui = CommandUi(id, c);
        action->setEnabled(ui.enabled);
        // Only a checkable command has its checked state set; the others keep theirs.
        if (ui.checkable)
            action->setChecked(ui.checked);
    }
    if (m_navigatorDock)
        m_navigatorDock->UpdateEnabled();
}

bool CMainFrame::RunCommand(int id)
{
    // A disabled command returns false without running.
    if (!CommandState(id).enabled)
        return false;
    // An enabled command with no run function still returns true and refreshes the enable states.
    if (const CCommand* command = FindCommand(id); command && command->run)
        command->run(*this);
    UpdateCommandUi();
    return true;
}

bool CMainFrame::OpenFromCommandLine(const std::string& path) { return m_files->OpenFromCommandLine(path); }

void CMainFrame::ShowAbout()
{
    // A modal dialog, so this call returns only after the user closes it.
    QDialog dialog(this);
    dialog.setWindowTitle(Q(Tr("AboutCaption")));
    auto* layout = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(&dialog);
    picture->setPixmap(QIcon(QStringLiteral(":/icons/vemo.svg")).pixmap(48, 48));
    row->addWidget(picture);
    row->addWidget(new QLabel(Q(Tr("AppTitle") + " " + Tr("AboutVersion")), &dialog), 1);
    layout->addLayout(row);
    auto* ok = new QPushButton(Q(Tr("OK")), &dialog);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    dialog.exec();
}

// ---- status bar ----

void CMainFrame::ShowStatus(const std::string& message, const std::string& costText, int total, int current)
{
    m_panes[0]->setText(Q(message));
    m_panes[1]->setText(Q(costText));
    // A total or current layer of 0 clears that pane instead of showing "0".
    m_panes[2]->setText(total == 0 ? QString() : Q(Tr("TotalLayer") + std::to_string(total)));
    m_panes[3]->setText(current == 0 ? QString() : Q(Tr("CurrentLayer") + std::to_string(current)));
}

void CMainFrame::PumpOneMessage()
{
    // Pending events are handled first, so a cancel request made during a long task is already
    // seen when the export checks for it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_export->StopIfCancelled();
}

void CMainFrame::SetPane(int pane, const std::string& text) { m_panes[pane]->setText(Q(text)); }

std::string CMainFrame::PaneText(int pane) const
{
    // A pane outside 0..3 gives an empty string rather than an out-of-bounds access.
    return pane >= 0 && pane < 4 ? m_panes[pane]->text().toStdString() : std::string();
}

std::string CMainFrame::FormatCostTime(std::int64_t seconds)
{
    // Splits seconds into h:m:s with no zero padding. For example, 3725 gives hours 1 and a
    // remainder of 125, then minutes 2 and seconds 5, so the text ends in "1:2:5".
    std::int64_t rest = seconds;
    const std::int64_t hours = rest / 3600;
    if (rest >= 3600)
        rest -= hours * 3600;
    std::int64_t minutes = 0;
    if (rest >= 60) {
        minutes = rest / 60;
        rest -= minutes * 60;
    }
    return Tr("CostTime") + std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(rest);
}

std::string CMainFrame::FormatCostTime() const { return FormatCostTime(m_elapsed); }

// ---- preview bars and ticks ----

void CMainFrame::ShowPreviewBar(FileKind kind)
{
    // Marks the controller of this kind as the one whose bar is shown and all others as not shown;
    // None marks none.
    for (CPreviewController* preview : m_previews)
        preview->SetBarShown(preview->Kind() == kind);
    QToolBar* shown = kind == FileKind::None ? nullptr : Preview(kind).Bar();
    for (QToolBar* bar : {m_wndSslBar, m_wndSpfBar, m_wndCliBar})
        if (bar != shown)
            bar->hide();
    if (shown) {
        // Showing the bar does not take the focus from the window that has it.
        shown->setAttribute(Qt::WA_ShowWithoutActivating);
        DockBarLeftOf(shown, m_wndToolBar);
        shown->show();
    }
}

void CMainFrame::TogglePreviewBar(FileKind kind)
{
    CPreviewController& preview = Preview(kind);
    // A bar that is already shown is hidden, and nothing else changes.
    if (preview.BarShown()) {
        preview.HideBar();
        return;
    }
    ShowPreviewBar(kind);
    // Showing a bar also turns the display on, and for the SPF bar it turns path display on too.
    m_doc.m_bDisplay = true;
    if (kind == FileKind::Spf)
        m_doc.m_spf.m_data.m_bShowPaths = true;
}

void CMainFrame::DockBarLeftOf(QToolBar* bar, QToolBar* left)
{
    // Same area and row as left, directly after it: re-insert the bar in
    // front of whatever follows left on that row, or at the row's end.
    const Qt::ToolBarArea area = toolBarArea(left);
    // Visibility is saved first because removeToolBar hides the bar; it is restored at the end.
    const bool wasHidden = bar->isHidden();
    removeToolBar(bar);
    QToolBar* next = nullptr;
    const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    // Among the other visible bars in this area, finds the closest one on left's row that lies
    // after left. Hidden bars are skipped because their geometry is not current.
    for (QToolBar* other : findChildren<QToolBar*>()) {
        if (other == bar || other == left || toolBarArea(other) != area || other->isHidden())
            continue;
        const QRect r = other->geometry();
        const QRect l = left->geometry();
        const bool sameRow = horizontal ? r.top() == l.top() : r.left() == l.left();
        const bool after = horizontal ? r.left() > l.left() : r.top() > l.top();
        if (sameRow && after) {
            const bool closer = !next || (horizontal ? r.left() < next->geometry().left() : r.top() < next->geometry().top());
            if (closer)
                next = other;
        }
    }
    // insertToolBar places the bar in front of next; with no bar after left, the bar goes to the
    // end of the area.
    if (next)
        insertToolBar(next, bar);
    else
        addToolBar(area, bar);
    bar->setVisible(!wasHidden);
}

void CMainFrame::OnTimer(FileKind kind)
{
    // A tick with no file kind is ignored.
    if (kind == FileKind::None)
        return;
    CPreviewController& preview = Preview(kind);
    // While simulation mode draws the layers in memory, a step waits until
    // they are drawn whole; steps of one kind do not pile up meanwhile.
    if (m_view->SimulationRunning()) {
        preview.SetStepWaiting();
        return;
    }
    // A preview that runs out of memory stops rather than failing at every tick.
    if (!RunGuarded([&preview] { preview.Step(); }))
        preview.Stop();
    // The navigator follows even after a stop, so it shows the layer the last step read.
    m_navigator->FollowPreview(kind);
    Redraw();
    UpdateCommandUi();
}

void CMainFrame::RunWaitingStep()
{
    // A simulation still drawing will emit SimulationDrawn again, which brings this call back.
    if (m_view->SimulationRunning())
        return;
    // Runs at most one waiting step per call, checking in the order SPF, SSL, CLI.
    for (FileKind kind : {FileKind::Spf, FileKind::Ssl, FileKind::Cli})   // the SPF preview first
        if (Preview(kind).TakeStepWaiting()) {
            OnTimer(kind);   // redraws: any other waiting step waits for this drawing
            return;
        }
}

// None never has a waiting step.
bool CMainFrame::StepWaiting(FileKind kind) const { return kind != FileKind::None && Preview(kind).StepWaiting(); }

// ---- window ----

void CMainFrame::Redraw()
{
    // The projection is redone before repainting, so a change of layer or extent is drawn with
    // matching scaling.
    m_view->ReProjectClient();
    m_view->Invalidate();
    if (m_legendDock)
        m_legendDock->widget()->update();   // the colours may have changed
    update();
}

void CMainFrame::SetWaitCursor(bool wait)
{
    // The override cursor is a stack, so this flag ensures each set is paired with exactly one
    // restore; a repeated call with the same value does nothing.
    if (wait == m_waitCursor)
        return;
    m_waitCursor = wait;
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

std::string CMainFrame::Title() const { return windowTitle().toStdString(); }

void CMainFrame::SetTitle(const std::string& title) { setWindowTitle(Q(title)); }
