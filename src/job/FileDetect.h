#pragma once
#include "layer/FileKind.h"

#include <string>
#include <string_view>

// Tells a file's kind by its content, the one rule both front ends use:
// - CLI: "$$HEADERSTART" is the first text, after an optional UTF-8 byte order
//   mark, blank lines and "//" comment lines (several writers begin with a line
//   such as "// <writer> <version> CLI export //");
// - SSL: the first token is "Slice", with the same leniency before it;
// - SPF: the file starts with a machine-file header that reads.
// Anything else is FileKind::None.
struct CFileDetection {
    FileKind kind = FileKind::None;
    bool unreadable = false;   // the file could not be opened
};

[[nodiscard]] CFileDetection DetectFileKind(const std::string& path);
// The same rule for the first bytes of a text (no SPF check).
[[nodiscard]] FileKind DetectSliceKind(std::string_view head);
// The offset of the first byte after a byte order mark, blank space and "//"
// comment lines at the start of head.
[[nodiscard]] std::size_t SkipLeadingComments(std::string_view head);
// True when the file starts with a machine scan-path header that reads.
[[nodiscard]] bool LooksLikeSpf(const std::string& path);
