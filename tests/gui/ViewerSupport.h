#pragma once
// Files and helpers of the viewer's tests: parts whose layers differ from one
// another, a window on screen, the picture the view shows.
#include "GuiSupport.h"

#include "app/LayerNavigator.h"
#include "app/VemoView.h"
#include "cli/CliBytes.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// A binary CLI file (units 1 mm) whose layer k of n is a rectangle from
// (x0, y0) of (10 + 2k) by (10 + k) mm at height 0.1 k mm; layer holesAt also
// has two square holes of 2 mm at (x0 + 2, y0 + 2) and (x0 + 6, y0 + 2). The
// header states `stated` layers (n when negative).
inline std::string WriteStepCli(const CTempDir& dir, const std::string& name, int layers, float x0 = 10.0f,
                                float y0 = 10.0f, int holesAt = 0, int stated = -1)
{
    CCliBytes b = CCliBytes::Binary("1.0", stated < 0 ? layers : stated);
    for (int k = 1; k <= layers; ++k) {
        const float w = 10.0f + 2.0f * static_cast<float>(k), h = 10.0f + static_cast<float>(k);
        b.LayerLong(0.1f * static_cast<float>(k));
        b.PolyLong(1, {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}});
        if (k == holesAt) {
            b.Square(0, x0 + 2, y0 + 2, 2);
            b.Square(0, x0 + 6, y0 + 2, 2);
        }
    }
    return b.Save(dir, name);
}

// An SSL file whose layer k of n is a square of (0.5 + 0.05 k) inches at
// (0.1, 0.1) inch, height 0.004 k inch.
inline std::string WriteStepSsl(const CTempDir& dir, const std::string& name, int layers)
{
    std::ostringstream out;
    out << "Slice\tV0\nSLICES()\nFILE(part)\n";
    for (int k = 1; k <= layers; ++k) {
        const double a = 0.1, b = 0.1 + 0.5 + 0.05 * k;
        out << "Z " << 0.004 * k << " 0.004\n"
            << a << " " << a << "\n" << b << " " << a << "\n" << b << " " << b << "\n" << a << " " << b << "\nC\n";
    }
    out << "END\n";
    const std::string path = dir.File(name);
    std::ofstream(path) << out.str();
    return path;
}

// A main window on screen, as the user has it, with its document on scripted
// dialogs and a scripted platform.
class CShownFrame : public CFrameFixture {
public:
    explicit CShownFrame(Language language = Language::English) : CFrameFixture(language)
    {
        m_frame->resize(1100, 760);
        m_frame->show();
        QApplication::processEvents();
    }
    CMainFrame& Frame() { return *m_frame; }
    CVemoView& View() { return m_frame->View(); }
    CLayerNavigator& Navigator() { return m_frame->Navigator(); }

    // The open commands, answered from the script.
    void Open(int command, const std::string& path, bool verify = false)
    {
        m_dialogs.m_paths.push_back(path);
        m_dialogs.m_verify.push_back(verify);
        ASSERT_TRUE(m_frame->RunCommand(command));
        QApplication::processEvents();
    }
    // Exports the open slice file to out with the options; the written file
    // is then the open SPF file.
    void Export(const std::string& out, const CExportOptions& options)
    {
        m_dialogs.m_options = options;
        m_dialogs.m_savePaths.push_back(out);
        ASSERT_TRUE(m_frame->RunCommand(ID_EXPORT_SPF));
        QApplication::processEvents();
    }
    // What the view shows on screen now.
    QImage Picture()
    {
        QApplication::processEvents();
        return View().grab().toImage();
    }
};

inline int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

// Runs `answer` on the next modal dialog once it is up (message boxes and
// file dialogs run their own event loop).
inline void OnNextModal(std::function<void(QWidget*)> answer)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(modal);
        }
    });
    poll->start();
}
