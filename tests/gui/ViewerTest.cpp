// The viewer a build engineer expects: the part shown fitted on opening,
// zoom about the cursor, drag, fit, the layer navigator, the cursor readout,
// the layer information, the keys the menus and tool tips name.
#include "ViewerSupport.h"

#include "app/LayerInfoDock.h"
#include "app/NavigatorDock.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QRgb kBlue = qRgb(0, 0, 255);

// The box of the layer the view shows of kind maps into the window with the
// margin, and fills its width or its height.
void ExpectFitted(CShownFrame& f, FileKind kind)
{
    C2DBox box;
    ASSERT_TRUE(f.m_doc.DrawnBox(kind, box)) << FileKindName(kind);
    CVemoView& view = f.View();
    const QPointF lo = view.ModelToPixel(box.m_ptMin), hi = view.ModelToPixel(box.m_ptMax);
    const double w = view.width(), h = view.height(), m = CVemoView::kFitMargin;
    EXPECT_GE(lo.x(), w * m - 2) << FileKindName(kind);
    EXPECT_LE(hi.x(), w * (1 - m) + 2) << FileKindName(kind);
    EXPECT_GE(hi.y(), h * m - 2) << FileKindName(kind);   // model y grows upward
    EXPECT_LE(lo.y(), h * (1 - m) + 2) << FileKindName(kind);
    const bool fillsWidth = hi.x() - lo.x() >= w * (1 - 2 * m) - 3;
    const bool fillsHeight = lo.y() - hi.y() >= h * (1 - 2 * m) - 3;
    EXPECT_TRUE(fillsWidth || fillsHeight) << FileKindName(kind) << " " << lo.x() << "," << lo.y() << " " << hi.x()
                                           << "," << hi.y() << " in " << w << "x" << h;
}

class Viewer : public ::testing::Test {
protected:
    CTempDir m_dir;
    CShownFrame f;
};

TEST_F(Viewer, EveryOpeningShowsTheFirstLayerFitted)
{
    const std::string cli = WriteStepCli(m_dir, "part.cli", 6);
    const std::string ssl = WriteStepSsl(m_dir, "part.ssl", 4);
    const std::string spf = m_dir.File("ring.spf");
    ASSERT_TRUE(WriteSampleSpf(spf, 3));
    const std::string unnamed = WriteStepCli(m_dir, "part.data", 3, -40.0f, -20.0f);   // told by its content
    struct Case {
        int command;
        std::string path;
        FileKind kind;
        std::uint32_t first;   // the first layer with something to draw
    };
    for (const Case& c : {Case{ID_OPEN_CLI, cli, FileKind::Cli, 1}, Case{ID_OPEN_SSL, ssl, FileKind::Ssl, 1},
                          Case{ID_IMPORT_SPF, spf, FileKind::Spf, 1}, Case{ID_OPEN_ANY, unnamed, FileKind::Cli, 1}}) {
        f.m_platform.SetDefaultAnswer(MsgAnswer::Yes);   // close the file open before
        f.View().m_fZoom = 1.0f;
        f.View().m_fPanX = f.View().m_fPanY = 0.0f;
        f.Open(c.command, c.path);
        ASSERT_EQ(f.m_doc.m_nFileKind, c.kind) << c.path;
        EXPECT_EQ(f.Navigator().Kind(), c.kind);
        EXPECT_EQ(f.Navigator().Current(), c.first);
        // The first layer is shown in place of the layers in memory, which the
        // enable rules look at: they stay as an opening leaves them.
        EXPECT_TRUE(f.m_doc.m_shown.Active());
        EXPECT_TRUE(f.m_doc.m_cli.m_data.m_layers.empty() && f.m_doc.m_ssl.m_data.m_layers.empty() &&
                    f.m_doc.m_spf.m_data.m_planes.empty());
        EXPECT_FALSE(f.Frame().CommandState(ID_SHOW_SLICE).enabled);
        EXPECT_EQ(f.Frame().Preview(c.kind).Layer(), f.Frame().Preview(c.kind).FirstLayer() - 1);
        if (c.kind == FileKind::Spf) {
            // The ring sample's first layer is blank: nothing to fit, the view shows what there is.
            EXPECT_EQ(f.Navigator().Figures().vectors, 0);
            ASSERT_TRUE(f.Navigator().JumpTo(2));
            f.View().FitToWindow();
        }
        ExpectFitted(f, c.kind);
        EXPECT_GT(CountColour(f.Picture(), kBlue), 100) << c.path;
    }
    // The title has one form for every kind.
    EXPECT_EQ(f.Frame().Title(), "Rapid prototyping " + unnamed);
}

TEST_F(Viewer, WheelZoomKeepsThePointUnderTheCursorAndDraggingPans)
{
    f.Open(ID_OPEN_CLI, WriteStepCli(m_dir, "part.cli", 3));
    CVemoView& view = f.View();
    for (const QPoint at : {QPoint(123, 234), QPoint(view.width() - 40, 30)}) {
        for (int notches : {1, 3, -2, -1}) {
            const C2DPoint p = view.PixelToModel(at);
            const float zoom = view.m_fZoom;
            QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &wheel);
            EXPECT_NEAR(view.m_fZoom / zoom, std::pow(CVemoView::kWheelStep, notches), 1e-4);
            const QPointF after = view.ModelToPixel(p);
            EXPECT_NEAR(after.x(), at.x(), 1.0) << notches;
            EXPECT_NEAR(after.y(), at.y(), 1.0) << notches;
        }
    }
    // Dragging with the left or the middle button moves the picture with the pointer.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        const QPoint from(200, 220), to(263, 187);
        const C2DPoint p = view.PixelToModel(from);
        QTest::mousePress(&view, button, Qt::NoModifier, from);
        for (const QPoint at : {QPoint(230, 200), to}) {
            QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, button, Qt::NoModifier);
            QApplication::sendEvent(&view, &move);
        }
        QTest::mouseRelease(&view, button, Qt::NoModifier, to);
        const QPointF after = view.ModelToPixel(p);
        EXPECT_NEAR(after.x(), to.x(), 1.0);
        EXPECT_NEAR(after.y(), to.y(), 1.0);
    }
    // Moving without a button pressed pans nothing.
    const float panX = view.m_fPanX;
    QMouseEvent hover(QEvent::MouseMove, QPointF(50, 60), view.mapToGlobal(QPointF(50, 60)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &hover);
    EXPECT_EQ(view.m_fPanX, panX);
}

TEST_F(Viewer, FitAndTheKeysTheMenusAndToolTipsName)
{
    f.Open(ID_OPEN_CLI, WriteStepCli(m_dir, "part.cli", 12));
    CMainFrame& frame = f.Frame();
    CVemoView& view = f.View();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    const float fittedZoom = view.m_fZoom, fittedPanX = view.m_fPanX, fittedPanY = view.m_fPanY;

    // The letters of the pan and zoom tool tips, as the arrow and keypad keys.
    struct Key {
        Qt::Key key;
        float dZoom, dPanX, dPanY;   // zoom factor, pan change in units of one step
    };
    for (const Key& k : {Key{Qt::Key_W, 1, 0, -1}, Key{Qt::Key_S, 1, 0, 1}, Key{Qt::Key_A, 1, 1, 0},
                         Key{Qt::Key_D, 1, -1, 0}, Key{Qt::Key_Z, 1.5f, 0, 0}, Key{Qt::Key_C, 1 / 1.5f, 0, 0},
                         Key{Qt::Key_Up, 1, 0, -1}}) {
        const float zoom = view.m_fZoom, panX = view.m_fPanX, panY = view.m_fPanY;
        QTest::keyClick(&frame, k.key);
        EXPECT_FLOAT_EQ(view.m_fZoom, zoom * k.dZoom) << k.key;
        EXPECT_FLOAT_EQ(view.m_fPanX, panX + k.dPanX * view.m_fPanStep) << k.key;
        EXPECT_FLOAT_EQ(view.m_fPanY, panY + k.dPanY * view.m_fPanStep) << k.key;
    }
    // The tool tips that name a key name one that works.
    EXPECT_EQ(frame.Action(ID_FIT_WINDOW)->toolTip().toStdString(), "Fit to Window (F)");
    EXPECT_EQ(frame.Action(ID_FIT_WINDOW)->shortcut(), QKeySequence(Qt::Key_F));

    // F fits again, whatever zoom and pan came before; so does the command.
    QTest::keyClick(&frame, Qt::Key_F);
    EXPECT_FLOAT_EQ(view.m_fZoom, fittedZoom);
    EXPECT_NEAR(view.m_fPanX, fittedPanX, 1e-3);
    EXPECT_NEAR(view.m_fPanY, fittedPanY, 1e-3);
    ExpectFitted(f, FileKind::Cli);
    view.ZoomIn();
    view.PanLeft();
    ASSERT_TRUE(frame.RunCommand(ID_FIT_WINDOW));
    EXPECT_FLOAT_EQ(view.m_fZoom, fittedZoom);

    // Home still puts the part centre in the middle, keeping the zoom.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.m_fPanX, 0.0f);
    EXPECT_FLOAT_EQ(view.m_fZoom, fittedZoom);

    // Page Down and Page Up step through the layers.
    QTest::keyClick(&frame, Qt::Key_PageDown);
    QTest::keyClick(&frame, Qt::Key_PageDown);
    EXPECT_EQ(f.Navigator().Current(), 3u);
    QTest::keyClick(&frame, Qt::Key_PageUp);
    EXPECT_EQ(f.Navigator().Current(), 2u);

    // Ctrl+O is the Open... command with its one dialog for every kind.
    const size_t asked = f.m_dialogs.m_asked.size();
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(f.m_dialogs.m_asked.size(), asked + 1);
    EXPECT_EQ(f.m_dialogs.m_asked.back(),
              " Slice and machine files (*.cli *.ssl *.spf)|*.cli *.ssl *.spf|All files (*)|*||");
}

// The layer the navigator jumps to is the layer the preview shows when it
// gets there, for every kind of file; while the preview runs nothing jumps.
TEST_F(Viewer, NavigatorJumpsToTheLastLayerAsThePreviewShowsIt)
{
    // An SPF file whose layers differ: the step part exported.
    const std::string source = WriteStepCli(m_dir, "source.cli", 5, 10.0f, 10.0f);
    f.Open(ID_OPEN_CLI, source);
    CExportOptions options;
    options.hatchSpace = 1.0f;
    f.Export(m_dir.File("source.spf"), options);
    const std::string spf = m_dir.File("source.spf");

    struct Case {
        std::string path;
        int command;
        FileKind kind;
        int start, pause;
        std::uint32_t layers;
    };
    const std::vector<Case> cases = {
        {WriteStepCli(m_dir, "part.cli", 9), ID_OPEN_CLI, FileKind::Cli, ID_CLI_START, ID_CLI_PAUSE, 9},
        {WriteStepSsl(m_dir, "part.ssl", 7), ID_OPEN_SSL, FileKind::Ssl, ID_SSL_START, ID_SSL_PAUSE, 7},
        {spf, ID_IMPORT_SPF, FileKind::Spf, ID_SPF_START, ID_SPF_PAUSE, 5},
    };
    for (const Case& c : cases) {
        f.m_platform.SetDefaultAnswer(MsgAnswer::Yes);
        f.Open(c.command, c.path);
        ASSERT_EQ(f.Navigator().Kind(), c.kind);
        ASSERT_EQ(f.Navigator().LayerCount(), c.layers);
        CNavigatorDock& dock = f.Frame().NavigatorDock();
        EXPECT_EQ(dock.Slider()->maximum(), static_cast<int>(c.layers));
        const QImage first = f.Picture();

        dock.SpinBox()->setValue(static_cast<int>(c.layers));   // as the user types or steps it
        EXPECT_EQ(f.Navigator().Current(), c.layers);
        EXPECT_EQ(dock.Slider()->value(), static_cast<int>(c.layers));
        const QImage jumped = f.Picture();
        EXPECT_FALSE(jumped == first) << c.path;
        const CLayerFigures atJump = f.Navigator().Figures();
        ASSERT_TRUE(atJump.layerRead);

        // The preview from its first layer: the navigator follows, and is greyed.
        ASSERT_TRUE(f.Frame().RunCommand(c.start));
        CPreviewController& preview = f.Frame().Preview(c.kind);
        while (preview.Layer() < c.layers) {
            f.Frame().OnTimer(c.kind);
            EXPECT_EQ(f.Navigator().Current(), preview.Layer());
            EXPECT_FALSE(dock.Slider()->isEnabled());
            EXPECT_FALSE(f.Navigator().JumpTo(1));
            EXPECT_FALSE(f.Frame().CommandState(ID_LAYER_PREVIOUS).enabled);
        }
        ASSERT_TRUE(f.Frame().RunCommand(c.pause));
        EXPECT_FALSE(f.m_doc.m_shown.Active());   // the preview's own layer is shown now
        EXPECT_TRUE(f.Picture() == jumped) << c.path;
        const CLayerFigures atPreview = f.Navigator().Figures();
        EXPECT_EQ(atPreview.height, atJump.height);
        EXPECT_EQ(atPreview.vectors, atJump.vectors);
        f.Frame().UpdateCommandUi();
        EXPECT_TRUE(dock.Slider()->isEnabled());
    }
}

// A paused preview moves with a jump: its next step reads the layer after.
TEST_F(Viewer, AJumpMovesAPausedPreview)
{
    const std::string border = WriteStepCli(m_dir, "border.cli", 4, 5.0f, 5.0f);
    f.Open(ID_OPEN_CLI, WriteStepCli(m_dir, "part.cli", 8));
    f.m_dialogs.m_paths.push_back(border);
    f.m_dialogs.m_verify.push_back(false);
    ASSERT_TRUE(f.Frame().RunCommand(ID_LOAD_CONTOUR));
    ASSERT_TRUE(f.Frame().RunCommand(ID_CLI_START));
    f.Frame().OnTimer(FileKind::Cli);
    f.Frame().OnTimer(FileKind::Cli);
    ASSERT_TRUE(f.Frame().RunCommand(ID_CLI_PAUSE));
    ASSERT_EQ(f.Frame().Preview(FileKind::Cli).Layer(), 2u);

    const auto heights = [&] {
        std::vector<float> z;
        for (const auto* holder : {&f.m_doc.m_cli, f.m_doc.m_cliContours[0].get()})
            z.push_back(holder->m_data.m_layers.empty() ? -1.0f : holder->m_data.m_layers.back()->m_fHeight);
        return z;
    };
    ASSERT_TRUE(f.Navigator().JumpTo(3));
    EXPECT_EQ(f.Frame().Preview(FileKind::Cli).Layer(), 3u);
    EXPECT_EQ(heights(), (std::vector<float>{0.3f, 0.3f}));
    EXPECT_EQ(f.Frame().PaneText(3), "Current Layer:3");
    ASSERT_TRUE(f.Frame().RunCommand(ID_CLI_NEXT));   // the preview's Next reads on from there
    QApplication::processEvents();
    EXPECT_EQ(f.Frame().Preview(FileKind::Cli).Layer(), 4u);
    EXPECT_EQ(heights(), (std::vector<float>{0.4f, 0.4f}));
    EXPECT_EQ(f.Navigator().Current(), 4u);
    // Past the contour file's last layer it has nothing to show.
    ASSERT_TRUE(f.Navigator().JumpTo(6));
    EXPECT_EQ(heights(), (std::vector<float>{0.6f, -1.0f}));
    ASSERT_TRUE(f.Frame().RunCommand(ID_CLI_NEXT));
    QApplication::processEvents();
    EXPECT_EQ(heights(), (std::vector<float>{0.7f, -1.0f}));
    EXPECT_TRUE(f.Frame().CommandState(ID_REPLACE_LAYER).enabled);   // the current layer is the one shown
}

// A part whose layers lie far apart: a jumped-to layer outside the window is brought into it.
TEST_F(Viewer, AJumpToALayerOutsideTheWindowFitsIt)
{
    CCliBytes b = CCliBytes::Binary("1.0", 3);
    b.LayerLong(0.1f).Square(1, 0, 0, 10);
    b.LayerLong(0.2f).Square(1, 2, 2, 6);
    b.LayerLong(0.3f).Square(1, 500, 400, 10);
    f.Open(ID_OPEN_CLI, b.Save(m_dir));
    const float zoom = f.View().m_fZoom;
    ASSERT_TRUE(f.Navigator().JumpTo(2));   // in the window: zoom and pan stay
    EXPECT_EQ(f.View().m_fZoom, zoom);
    ASSERT_TRUE(f.Navigator().JumpTo(3));
    C2DBox box;
    ASSERT_TRUE(f.m_doc.DrawnBox(FileKind::Cli, box));
    EXPECT_TRUE(f.View().InView(box));
    ExpectFitted(f, FileKind::Cli);
}

TEST_F(Viewer, CursorReadoutAndOriginMarker)
{
    f.Open(ID_OPEN_CLI, WriteStepCli(m_dir, "part.cli", 2, -10.0f, -5.0f));
    CVemoView& view = f.View();
    const double mmPerPixel = 640.0 / (view.height() * view.m_fZoom);
    for (const C2DPoint p : {C2DPoint(-8.5f, -3.25f), C2DPoint(0.0f, 0.0f), C2DPoint(1.75f, 4.0f)}) {
        const QPointF at = view.ModelToPixel(p);
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        float x = 0, y = 0;
        ASSERT_EQ(std::sscanf(f.Frame().CursorText().c_str(), "X %f Y %f mm", &x, &y), 2) << f.Frame().CursorText();
        // The point read out is drawn under the pointer, and lies within the
        // pixel's reach of the point placed there (the window mapping's cells
        // round towards the middle of the window).
        EXPECT_EQ(view.ModelToPixel(C2DPoint(x, y)), at) << x << " " << y;
        EXPECT_NEAR(x, p.m_x, 1.5 * mmPerPixel);
        EXPECT_NEAR(y, p.m_y, 1.5 * mmPerPixel);
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(f.Frame().CursorText(), "");

    // The machine origin lies in this part: its marker is drawn there, with the coordinate marker.
    const QPoint origin = view.ModelToPixel(C2DPoint(0, 0)).toPoint();
    const QImage withAxes = f.Picture();
    EXPECT_EQ(withAxes.pixel(origin + QPoint(8, 0)), qRgb(176, 0, 0));
    EXPECT_EQ(withAxes.pixel(origin + QPoint(0, -8)), qRgb(0, 128, 0));
    ASSERT_TRUE(f.Frame().RunCommand(ID_SHOW_AXES));
    EXPECT_NE(f.Picture().pixel(origin + QPoint(8, 0)), qRgb(176, 0, 0));
}

TEST_F(Viewer, DrawingIsAntialiased)
{
    // A slanted edge blends into the background; lines along the axes stay crisp.
    const std::string path = m_dir.File("wedge.ssl");
    std::ofstream(path) << "Slice\tV0\nSLICES()\nFILE(part)\nZ 0.004 0.004\n0 0\n1 0\n0 1\nC\nEND\n";
    f.Open(ID_OPEN_SSL, path);
    const QImage picture = f.Picture();
    int blended = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            blended += c.blue() > 200 && c.red() > 20 && c.red() < 235 && c.red() == c.green() ? 1 : 0;
        }
    EXPECT_GT(blended, 50);
    EXPECT_GT(CountColour(picture, kBlue), 300);
}

TEST_F(Viewer, LayerInformationOfAKnownLayer)
{
    f.Open(ID_OPEN_CLI, WriteStepCli(m_dir, "part.cli", 6, 10.0f, 20.0f, 4));
    ASSERT_TRUE(f.Navigator().JumpTo(4));
    const CLayerInfoDock& info = f.Frame().InfoDock();
    EXPECT_EQ(info.Value("InfoFile"), "part.cli");
    EXPECT_EQ(info.Value("InfoKind"), "CLI");
    EXPECT_EQ(info.Value("InfoLayers"), "6");
    EXPECT_EQ(info.Value("InfoBoxX"), "10.000 .. 32.000");   // the widest layer, 6: 10 + 12 mm
    EXPECT_EQ(info.Value("InfoBoxY"), "20.000 .. 36.000");
    EXPECT_EQ(info.Value("InfoThickness"), "0.1000");
    EXPECT_EQ(info.Value("InfoLayer"), "4 / 6");
    EXPECT_EQ(info.Value("InfoHeight"), "0.400");
    EXPECT_EQ(info.Value("InfoContours"), "1 / 2");
    EXPECT_EQ(info.Value("InfoWarnings"), "none");
    EXPECT_EQ(f.Frame().NavigatorDock().HeightText().toStdString(), "Z 0.400 mm");
    ASSERT_TRUE(f.Navigator().JumpTo(5));
    EXPECT_EQ(info.Value("InfoContours"), "1 / 0");

    // An SPF layer: a 20 mm square hatched in X every millimetre, the nearest
    // vector next. Each vector spans the square; the laser jumps one line
    // spacing from one to the next, the vectors alternating in direction.
    const std::string square = m_dir.File("square.cli");
    WriteSquareCli(square, 2, 10.0f, 10.0f, 30.0f, 30.0f);
    f.m_platform.SetDefaultAnswer(MsgAnswer::Yes);
    f.Open(ID_OPEN_CLI, square);
    CExportOptions options;
    options.hatchSpace = 1.0f;
    options.orientation = ORIENT_X;
    options.pathStrategy = PATH_NEAREST;
    f.Export(m_dir.File("square.spf"), options);
    ASSERT_EQ(f.Navigator().Kind(), FileKind::Spf);
    ASSERT_TRUE(f.Navigator().JumpTo(2));
    const CLayerFigures figures = f.Navigator().Figures();
    ASSERT_TRUE(figures.layerRead);
    EXPECT_GE(figures.vectors, 18);
    EXPECT_LE(figures.vectors, 21);
    const double n = static_cast<double>(figures.vectors);
    EXPECT_NEAR(figures.laserOn, 20.0 * n, 0.1 * n);
    EXPECT_NEAR(figures.jump, 1.0 * (n - 1), 0.1 * n);
    EXPECT_EQ(info.Value("InfoVectors"), std::to_string(figures.vectors));
    char laserOn[32];
    std::snprintf(laserOn, sizeof laserOn, "%.3f", figures.laserOn);
    EXPECT_EQ(info.Value("InfoLaserOn"), laserOn);
    EXPECT_EQ(info.Value("InfoKind"), "SPF");
    EXPECT_EQ(info.Value("InfoLayers"), "2");
}

TEST_F(Viewer, OpenByContentAndDroppedFiles)
{
    const std::string cli = WriteStepCli(m_dir, "a.cli", 3);
    const std::string ssl = WriteStepSsl(m_dir, "b.ssl", 2);
    // Open... of an SSL file while a CLI file is open: kept (No), the SSL file
    // is not opened, as Open SSL does; Yes opens it.
    f.Open(ID_OPEN_ANY, cli);
    f.m_platform.Answer(MsgAnswer::No);
    f.Open(ID_OPEN_ANY, ssl);
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
    EXPECT_FALSE(f.m_doc.m_ssl.m_bOpen);
    f.m_platform.Answer(MsgAnswer::Yes);
    f.Open(ID_OPEN_ANY, ssl);
    EXPECT_TRUE(f.m_doc.m_ssl.m_bOpen);
    EXPECT_EQ(f.Navigator().Kind(), FileKind::Ssl);

    // A file dropped on the window opens the same way.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(cli))});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    f.m_platform.Answer(MsgAnswer::Yes);
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.Frame(), &drop);
    QApplication::processEvents();
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
    EXPECT_FALSE(f.m_doc.m_ssl.m_bOpen);
    EXPECT_EQ(f.Navigator().Kind(), FileKind::Cli);
    EXPECT_EQ(f.Navigator().Current(), 1u);

    // A file of no known kind is said to be one.
    const std::string notes = m_dir.File("notes.txt");
    std::ofstream(notes) << "nothing to see";
    const size_t shown = f.m_platform.m_messages.size();
    f.Open(ID_OPEN_ANY, notes);
    ASSERT_EQ(f.m_platform.m_messages.size(), shown + 1);
    EXPECT_EQ(f.m_platform.m_messages.back().text, "The file format error\n" + notes);
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
}

} // namespace
