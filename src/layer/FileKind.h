#pragma once
#include <cstdint>

// The kinds of file the system opens. The numbers are the document's stored
// file-kind codes.
enum class FileKind : std::uint16_t { None = 0, Ssl = 1, Cli = 2, Spf = 3 };

// "SSL", "CLI", "SPF", or "" for none.
constexpr const char* FileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Ssl: return "SSL";
    case FileKind::Cli: return "CLI";
    case FileKind::Spf: return "SPF";
    case FileKind::None: break;
    }
    return "";
}
