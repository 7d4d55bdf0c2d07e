/*
 * Tells a file's kind from its first bytes, with a binary header check as the fallback.
 * DetectFileKind reads at most 4096 bytes and passes them to DetectSliceKind. That function skips
 * a byte order mark, blanks and "//" lines, then looks for the CLI or SSL opening. Only when
 * neither matches is the file reopened to test the SPF magic and header.
 */
#include "job/FileDetect.h"

#include "io/FileStream.h"
#include "spf/SpfDataDoc.h"
#include "spf/SpfFormat.h"

namespace {
bool IsBlank(char c) { return c == ' ' || (c >= 7 && c <= 13); }
} // namespace

std::size_t SkipLeadingComments(std::string_view head)
{
    std::size_t at = head.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    for (;;) {
        while (at < head.size() && IsBlank(head[at]))
            ++at;
        if (head.substr(at, 2) != "//")
            return at;
        // This skips to the line break; the outer loop then treats the break as blank and tests
        // for another comment.
        while (at < head.size() && head[at] != '\n' && head[at] != '\r')
            ++at;
    }
}

FileKind DetectSliceKind(std::string_view head)
{
    const std::size_t start = SkipLeadingComments(head);
    if (head.substr(start, 13) == "$$HEADERSTART")
        return FileKind::Cli;
    std::size_t end = start;
    // The token ends at a blank or a zero byte, so "Slice " matches but "Slices" does not.
    while (end < head.size() && !IsBlank(head[end]) && head[end] != 0)
        ++end;
    if (head.substr(start, end - start) == "Slice")
        return FileKind::Ssl;
    return FileKind::None;
}

bool LooksLikeSpf(const std::string& path)
{
    CFileStream file;
    std::uint16_t magic = 0;
    if (!file.Open(path, CFileStream::Mode::Read) || !file.ReadU16(magic) || magic != SPF_MAGIC)
        return false;
    CSpfDataDoc doc;
    return doc.ReadHeader(file);
}

CFileDetection DetectFileKind(const std::string& path)
{
    CFileDetection result;
    CFileStream file;
    if (!file.Open(path, CFileStream::Mode::Read)) {
        result.unreadable = true;
        return result;
    }
    // Enough for a long comment line or two before the header.
    char head[4096];
    const std::size_t got = file.Read(head, sizeof head);
    file.Close();
    result.kind = DetectSliceKind(std::string_view(head, got));
    // A file with a CLI or SSL opening is never checked for the SPF header.
    if (result.kind == FileKind::None && LooksLikeSpf(path))
        result.kind = FileKind::Spf;
    return result;
}
