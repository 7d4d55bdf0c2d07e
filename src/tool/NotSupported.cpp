#include "platform/Texts.h"
#include "tool/FormatCommands.h"

#include <cstdio>

int NotSupportedYet(const char* command, FileKind format)
{
    std::string text = Tr("ToolNotSupported");
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, *FileKindName(format) ? FileKindName(format) : "?");
    std::fprintf(stderr, "vemo-cli %s: %s\n", command, text.c_str());
    return 1;
}
