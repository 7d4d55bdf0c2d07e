#pragma once
#include "app/LayerFigures.h"
#include "layer/FileKind.h"
#include "layer/ReadWarnings.h"

#include <QObject>
#include <cstdint>

class CMainFrame;
class CVemoDoc;

// Shows any layer of the open main file, by number: the layer navigator's
// logic, which the navigator dock, the Page Up / Page Down commands and the
// layer information use.
//
// A jump reads that one layer and nothing else: a CLI or SSL layer through
// the index their measuring pass recorded, an SPF layer through the file's own
// index. Where the file's preview is paused on a layer, the jump moves the
// preview there (its next step reads the layer after); otherwise the layer is
// shown in place of the layers in memory, which stay as they are. While any
// preview or an export runs, nothing jumps; the navigator follows the
// preview's steps.
class CLayerNavigator : public QObject {
    Q_OBJECT
public:
    CLayerNavigator(CMainFrame& frame, CVemoDoc& doc, QObject* parent = nullptr);

    // The kind of file navigated (the main file opened last), none when closed.
    FileKind Kind() const { return m_kind; }
    std::uint32_t LayerCount() const;
    // The layer shown, 0 for none.
    std::uint32_t Current() const { return m_current; }
    // A file with layers is open and no preview or export runs.
    bool CanJump() const;
    // Shows layer n (kept to 1..count), fitting the view when the layer lies
    // wholly outside it; false when nothing may jump now.
    bool JumpTo(std::uint32_t n);
    // The layer delta layers from the one shown.
    bool Step(int delta);

    // A main file of kind was opened: its first layer is shown, fitted to the
    // window; when the window is not on screen yet, that waits until it is.
    // Nothing changes when no file of kind is open after all.
    void FileOpened(FileKind kind);
    // The main files changed (one was closed): a navigated file that is no
    // longer open is dropped.
    void FilesChanged();
    // The navigated file or its contour files changed on disk or in number:
    // the layer shown is read again.
    void Reload();
    // After a preview step of kind: the layer the preview read is the one shown.
    void FollowPreview(FileKind kind);
    // The view is on screen: a first layer waiting for it is shown now.
    void ViewShown();
    bool FirstLayerWaiting() const { return m_waiting; }

    // Warnings that belong to the navigated file beyond its own reading's (an
    // export's, for the SPF file it wrote); cleared by the next opening.
    void SetExtraWarnings(const CReadWarnings& warnings) { m_extraWarnings = warnings; emit Changed(); }

    // The figures of the file and of the layer shown.
    CLayerFigures Figures() const;

signals:
    // The navigated file, the layer shown or its figures changed.
    void Changed();

private:
    bool AnyPreviewRunning() const;
    bool KindOpen(FileKind kind) const;
    void ShowLayer(std::uint32_t n);
    // The file's paused preview moves to layer n; false when it is not paused
    // on a layer of the file or n lies outside its layers.
    bool MovePreview(std::uint32_t n);
    void ReadShown(std::uint32_t n);
    void ShowFirstLayer();

    CMainFrame& m_frame;
    CVemoDoc& m_doc;
    FileKind m_kind = FileKind::None;
    std::uint32_t m_current = 0;
    bool m_waiting = false;
    CReadWarnings m_extraWarnings;
};
