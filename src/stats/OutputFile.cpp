/*
 * Puts a whole buffer on disk through CSafeOutput, discarding the partial copy when writing fails.
 */
#include "stats/OutputFile.h"

#include "spf/SafeOutput.h"

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    CSafeOutput output(path);
    if (!output.Open())
        return false;
    if (size > 0 && !output.File().Write(data, size)) {
        output.Discard();
        return false;
    }
    return output.Commit();
}
