#pragma once
#include "job/FileDetect.h"

#include <cstdint>
#include <string>

class CCommandContext;

// The format-specific halves of the tool's commands. The command files read
// the command line, detect the file's format and call one of these; each
// writes through the context and returns the tool's exit code (0 success, 1
// a failure already reported).

// The kind by content (DetectFileKind); unreadable is set when the file cannot be opened.
inline FileKind DetectFormat(const std::string& path, bool& unreadable)
{
    const CFileDetection detected = DetectFileKind(path);
    unreadable = detected.unreadable;
    return detected.kind;
}

struct CInfoOptions {
    std::string path;
    bool layers = false;   // read and list every layer
    bool json = false;
};

int InfoCli(const CInfoOptions& options, const CCommandContext& context);
int InfoSsl(const CInfoOptions& options, const CCommandContext& context);
int InfoSpf(const CInfoOptions& options, const CCommandContext& context);

// Structural check; 0 when the format is right, 1 when it is not (3: an SSL
// part usable but with empty contours).
int VerifyCli(const std::string& path, const CCommandContext& context);
int VerifySsl(const std::string& path, const CCommandContext& context);
int VerifySpf(const std::string& path, const CCommandContext& context);

// The first pass over a CLI or SSL file, for what it met that the readers
// pass over: each warning printed as a "warning: " line on the error stream;
// damaged tells whether there was any. WarnCli is false when the file is
// refused at opening (a UNITS value that is no positive number), its
// message shown.
bool WarnCli(const std::string& path, const CCommandContext& context, bool& damaged);
void WarnSsl(const std::string& path, const CCommandContext& context, bool& damaged);

// First-quadrant check; a part that is not in it is saved moved to the origin as out.
int MoveCli(const std::string& path, const std::string& out, const CCommandContext& context);
int MoveSsl(const std::string& path, const std::string& out, const CCommandContext& context);

// Rewrites the file with layer n (1-based) replaced by its neighbour.
int ReplaceLayerCli(const std::string& path, int layer, const CCommandContext& context);

// Lists the records of every layer (or only layer onlyLayer when it is not
// 0): tag, point count and the points in mm. 1 when a block is damaged.
int DumpSpf(const std::string& path, std::uint32_t onlyLayer, bool json, const CCommandContext& context);

// Reports that a command does not handle a format yet; returns 1.
int NotSupportedYet(const char* command, FileKind format, const CCommandContext& context);
// Reports a file that cannot be opened or whose format is not known; returns 1.
int UnknownFile(const std::string& path, bool unreadable, const CCommandContext& context);
