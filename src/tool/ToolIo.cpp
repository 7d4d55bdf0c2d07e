/*
 * Decides from the terminals whether the console may ask questions and draw progress.
 */
#include "tool/ToolIo.h"

#include <unistd.h>

CToolIo CToolIo::Console()
{
    CToolIo io;
    io.progress = isatty(STDERR_FILENO) != 0;
    // Asking needs both standard error and standard input to be terminals.
    io.ask = io.progress && isatty(STDIN_FILENO) != 0;
    return io;
}
