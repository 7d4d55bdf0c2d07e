#pragma once
#include <string>

class CExportJob;
class CMainFrame;
class CVemoDoc;
class IAppDialogs;

// The export commands: the save dialog, the options (not in CLI-hatch mode),
// the core's export job over the open file and its contour files, then the
// chosen file read back as the open SPF file for preview.
class CExportFlow {
public:
    CExportFlow(CMainFrame& frame, CVemoDoc& doc, IAppDialogs& dialogs);

    // Export SPF File: hatch and order the open SSL or CLI part.
    void ExportSpf();
    // CLI_SPF: the open CLI file's own hatches, when the file kind recomputed
    // from the open files is CLI.
    void ExportCliHatches();
    // Called at every dispatched message: Escape in the view cleared the
    // window's export flag, so the running export stops before its next layer.
    void StopIfCancelled();

    // The save dialog: true with the path, ".spf" added when it does not end so.
    bool ChooseSpfPath(std::string& path);
    // The open SSL or CLI file's path without its ending.
    std::string DefaultOutputName() const;

private:
    void Run(bool cliHatchMode);

    CMainFrame& m_frame;
    CVemoDoc& m_doc;
    IAppDialogs& m_dialogs;
    CExportJob* m_activeExport = nullptr;   // the export running now, if any
};
