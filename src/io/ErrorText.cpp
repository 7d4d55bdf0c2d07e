/*
 * Turns an error number into a line for the user. ErrorText looks the number up in a short table
 * of translation keys and falls back to strerror. FileErrorText fills the "OutputCause" text with
 * the path and that cause through FillText.
 */
#include "io/ErrorText.h"

#include "platform/Texts.h"

#include <cerrno>
#include <cstring>

namespace {

struct CErrorKey {
    int error;
    const char* key;
};

// The errors an output meets in practice; the English texts are the C library's.
constexpr CErrorKey kKeys[] = {
    {ENOSPC, "ErrnoENOSPC"},   {EDQUOT, "ErrnoEDQUOT"}, {EACCES, "ErrnoEACCES"},
    {EPERM, "ErrnoEPERM"},     {ENOENT, "ErrnoENOENT"}, {ENOTDIR, "ErrnoENOTDIR"},
    {EISDIR, "ErrnoEISDIR"},   {EROFS, "ErrnoEROFS"},   {EIO, "ErrnoEIO"},
    {EFBIG, "ErrnoEFBIG"},     {ENAMETOOLONG, "ErrnoENAMETOOLONG"},
    {EXDEV, "ErrnoEXDEV"},     {ENOMEM, "ErrnoENOMEM"},
};

} // namespace

std::string ErrorText(int error)
{
    // The table is searched in order and the first matching number wins.
    for (const CErrorKey& k : kKeys) {
        if (k.error == error)
            return Tr(k.key);
    }
    return std::strerror(error);
}

std::string FileErrorText(const std::string& path, int error)
{
    return FillText(Tr("OutputCause"), path, ErrorText(error));
}

std::string FillText(const std::string& text, const std::string& first, const std::string& second)
{
    // One pass, so a "%2" inside a path is left as it is.
    std::string out;
    out.reserve(text.size() + first.size() + second.size());
    bool firstDone = false, secondDone = false;
    // Each placeholder is filled once. A second "%1", a '%' at the very end and a '%' before any
    // other character are copied as they are. For example, "%1: %2" with "a" and "b" gives "a: b".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == '1' && !firstDone) {
                out += first;
                firstDone = true;
                ++i;
                continue;
            }
            if (text[i + 1] == '2' && !secondDone) {
                out += second;
                secondDone = true;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
