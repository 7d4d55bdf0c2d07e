#pragma once
#include "layer/FileKind.h"

#include <functional>
#include <string>

class C3DBox;
class CMainFrame;
class CVemoDoc;
class IAppDialogs;

// The side tools of the Edit, File and Tool menus: the first-quadrant check
// with its moved copy, contour (border) files, replacing a CLI layer by its
// neighbour, and the test sample.
class CEditingTools {
public:
    CEditingTools(CMainFrame& frame, CVemoDoc& doc, IAppDialogs& dialogs);

    // Checks that the open SSL or CLI part lies in the first quadrant and
    // offers to save a copy moved to the origin, which then becomes the open file.
    void VerifyValidity();
    // Loads a contour file of the open file's kind beside it.
    void LoadContourFile();
    // Replaces the CLI layer the preview stands on by the next one, in the file.
    void ReplaceLayer();
    // The test sample dialog; the document and the view stay as they are.
    void CreateSample();

private:
    void CheckQuadrant(const C3DBox& box, const std::function<void()>& moveCopy);
    void MoveSslCopy();
    void MoveCliCopy();
    // The save dialog for a copy: true with the path, ".ext" added when the
    // path does not end so (compared in lower case when foldCase).
    bool ChooseSavePath(const char* ext, const char* filterKey, bool foldCase, std::string& path);
    bool ChooseContourFile(std::string& path, FileKind& kind);

    CMainFrame& m_frame;
    CVemoDoc& m_doc;
    IAppDialogs& m_dialogs;
};
