/*
 * Shared error reports for commands, one for a format not handled yet and one for a file unknown
 * or unreadable; both return 1.
 */
#include "io/ErrorText.h"
#include "platform/Texts.h"
#include "tool/CommandContext.h"
#include "tool/FormatCommands.h"

#include <cstdio>

int NotSupportedYet(const char* command, FileKind format, const CCommandContext& context)
{
    // A kind with an empty name is shown as "?".
    const std::string text = FillText(Tr("ToolNotSupported"), *FileKindName(format) ? FileKindName(format) : "?");
    std::fprintf(context.Err(), "vemo-cli %s: %s\n", command, text.c_str());
    return 1;
}

int UnknownFile(const std::string& path, bool unreadable, const CCommandContext& context)
{
    return context.Fail((unreadable ? Tr(5003) : Tr("ToolUnknownFormat")) + ": " + path);
}
