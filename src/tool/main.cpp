// vemo-cli: every command lives in the tool's library (ToolMain.h).
#include "tool/ToolMain.h"

#include <cstdio>
#include <new>

int main(int argc, char** argv)
{
    try {
        return RunToolCommand(std::vector<std::string>(argv + 1, argv + argc), CToolIo::Console());
    } catch (const std::bad_alloc&) {
        // Out of memory before or after a command ran (a command's own ends
        // with a message in the user's language).
        std::fputs("Error: out of memory\n", stderr);
        return 1;
    }
}
