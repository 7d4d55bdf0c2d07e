#pragma once
#include "geometry/3DPoint.h"
#include "layer/FileKind.h"

#include <functional>
#include <string>

class CCli;
class CMainFrame;
class CSsl;
class CVemoDoc;
class IAppDialogs;

// The file commands: open an SSL or a CLI file, import an SPF file, close
// each of them, and the close-before-open step every open runs first. Each
// flow leaves the document, the title, the status bar and the preview bar of
// its kind as the user expects after it, and redraws.
class CFileFlows {
public:
    CFileFlows(CMainFrame& frame, CVemoDoc& doc, IAppDialogs& dialogs);

    // Open SSL stops when the user keeps the open file; Open CLI and Import
    // SPF go on beside it.
    void OpenSsl();
    void OpenCli();
    void ImportSpf();
    // Each closes its own kind after asking; true when it closed the file.
    bool CloseSsl();
    bool CloseCli();
    bool CloseSpf();
    // Closes the first open main file (SSL, then CLI, then SPF) after asking;
    // false when the user kept it. Accepted, the file kind is none and the
    // topology question is asked again.
    bool CloseCurrentFile();
    // Opens a file named on the command line with the flow of its kind, told
    // by its content, without the file dialog; false when the kind is unknown
    // or the load fails.
    bool OpenFromCommandLine(const std::string& path);
    // Open...: one file dialog for every kind, the kind told by the content.
    void OpenAny();
    // Opens path with the flow of its kind, told by its content, each kind
    // with its own close-before-open rule (an SSL file is not opened when the
    // user keeps the open file); a file of no known kind or one that cannot
    // be read is reported. Open... and files dropped on the window.
    bool OpenPath(const std::string& path);

    // The open dialogs: true with a path of the kind's suffix (SSL and CLI
    // in any case, SPF in lower case only).
    bool PromptSslPath(std::string& path);
    bool PromptCliPath(std::string& path);
    bool PromptSpfPath(std::string& path);
    // Verify (when the user wants), then load into holder: as the main file,
    // or as a contour file beside it.
    bool LoadSslFile(const std::string& path, CSsl& holder, bool asMain);
    bool LoadCliFile(const std::string& path, CCli& holder, bool asMain);
    // Reads the SPF header into the document's SPF holder as the main file.
    bool ImportSpfFile(const std::string& path);
    // After a main file of kind was opened: the kind, its preview bar and its
    // preview counter at rest (an SPF file shows no jump tracks at first), its
    // first layer fitted to the window, and what its reading could not read.
    void ShowOpened(FileKind kind);

private:
    // What differs between loading an SSL and a CLI file.
    struct CSliceFileFlow {
        const char* loadingText;
        const char* openedText;
        const char* borderTitle;
        FileKind fileKind;
        bool* openFlag;
        std::function<bool()> verify;
        std::function<bool()> load;
        std::function<C3DPoint()> centre;
        std::function<int()> layerCount;
    };
    bool LoadSliceFile(const std::string& path, const CSliceFileFlow& flow, bool asMain);
    // Loads path as the main file of kind (the open flows after their dialog).
    bool LoadMain(FileKind kind, const std::string& path);
    bool PromptPath(const char* ext, const char* filterKey, bool foldCase, std::string& path);
    bool AskClose(const std::string& path);
    bool CloseMainFile(bool& open, const std::string& path, const std::function<void()>& close);

    CMainFrame& m_frame;
    CVemoDoc& m_doc;
    IAppDialogs& m_dialogs;
};

// The last four characters of path, lower-cased when foldCase; the whole path
// when it is shorter.
std::string PathTail(const std::string& path, bool foldCase);
