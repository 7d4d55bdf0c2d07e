#pragma once
#include "geometry/2DBox.h"
#include "layer/FileKind.h"
#include "layer/Slice.h"

#include <cstdint>
#include <string>
#include <vector>

class CVemoDoc;

// The open part as the export options dialog sees it: the file the export
// would read (SSL or CLI) and its contour files, named by path, so that the
// dialog's layer preview and build estimate open readings of their own and
// leave the document's holders (and any preview running on them) alone.
struct CExportPart {
    FileKind kind = FileKind::None;        // Cli or Ssl; None: no part is open
    std::string path;
    std::vector<std::string> contourPaths;   // contour files of the same kind, in load order
    std::uint32_t layers = 0;              // as measured when the file was opened
    C2DBox box;                            // the part's extent in x and y, mm
    PromptState topologyReply = PROMPT_ASK;   // the answer to the topology question so far

    bool Empty() const { return kind == FileKind::None || path.empty(); }

    // The part the export of the document would read: the CLI file when one
    // is open (the export prefers it), else the SSL file.
    static CExportPart Of(const CVemoDoc& doc, PromptState topologyReply);
};
