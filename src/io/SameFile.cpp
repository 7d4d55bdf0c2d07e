/*
 * Compares paths by device and inode and builds the refusal for an output path that resolves to
 * any input, naming the first input that matches.
 */
#include "io/SameFile.h"

#include "io/ErrorText.h"
#include "platform/Texts.h"

#include <sys/stat.h>

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    // An empty path or a failed stat gives false, so a nonexistent output is never refused.
    if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string OutputIsInputRefusal(const std::string& output, const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs) {
        if (IsSameFile(output, input))
            return FillText(Tr("OutputSameAsInput"), output, input);
    }
    return {};
}
