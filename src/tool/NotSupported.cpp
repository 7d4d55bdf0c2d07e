#include "platform/Texts.h"
#include "tool/CommandContext.h"
#include "tool/FormatCommands.h"

#include <cstdio>

int NotSupportedYet(const char* command, FileKind format, const CCommandContext& context)
{
    std::string text = Tr("ToolNotSupported");
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, *FileKindName(format) ? FileKindName(format) : "?");
    std::fprintf(context.Err(), "vemo-cli %s: %s\n", command, text.c_str());
    return 1;
}

int UnknownFile(const std::string& path, bool unreadable, const CCommandContext& context)
{
    return context.Fail((unreadable ? Tr(5003) : Tr("ToolUnknownFormat")) + ": " + path);
}
