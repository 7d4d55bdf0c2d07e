#pragma once
#include <cstdio>

// Where a vemo-cli command writes and whether it may ask: the process's
// streams for the program, memory streams for tests that run commands in
// process.
struct CToolIo {
    std::FILE* out = stdout;   // listings and summaries
    std::FILE* err = stderr;   // messages, questions, progress lines, usage errors
    std::FILE* in = stdin;     // answers typed to a question
    bool ask = false;          // a question may be asked (on err, answered on in)
    bool progress = false;     // progress lines may be drawn on err

    // The process's streams: questions asked when standard input and standard
    // error are terminals, progress drawn when standard error is one.
    static CToolIo Console();
};
