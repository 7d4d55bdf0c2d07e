#pragma once
#include "io/FileStream.h"

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// What kept an output from being written.
enum class OutputProblem {
    None,
    NoName,        // the target names a folder ("out/"), not a file
    NotRegular,    // the target is a device, a FIFO, a folder or a link to one: never replaced
    BrokenLink,    // the target is a symbolic link to nothing
    SameAsInput,   // the target is one of the files named with RefuseInput
    Create,        // the temporary file could not be created
    Write,         // writing, flushing or closing it failed
    Replace,       // it could not be moved over the target
};

// An output file written beside its target under a temporary name and moved
// over the target only by Commit: a failed, stopped or refused write never
// destroys an existing file, and a reader of the target sees either the old
// file or the whole new one.
//
// - The temporary file is created exclusively under a fresh random name in
//   the target's folder ("." + name + "." + 8 letters + ".tmp", the name
//   shortened to fit the file system's limit), so a file or a symbolic link
//   already standing there is never followed nor overwritten, and two
//   writers of one target never share a file: the last Commit wins, whole.
// - The temporary file is removed by Discard, by destruction without Commit,
//   and when the process ends on SIGINT, SIGTERM or SIGHUP while it is being
//   written (a handler is installed for each of those signals that still has
//   its default action; a front end with a handler of its own calls
//   RemoveTemporaryFilesNow from it).
// - A target that exists and is no regular file (a device such as /dev/null,
//   a FIFO, a folder, or a symbolic link to one of them) is refused before
//   anything is written. A symbolic link to a regular file is written
//   through: the file it leads to is replaced, the link stays as it is.
// - Replacing a file keeps its permission bits (and its owner and group
//   where the system allows); a new file gets 0666 less the umask.
class CAtomicOutput {
public:
    // Gives the random part of each temporary name tried; tests hand their own.
    using SuffixSource = std::function<std::string()>;

    explicit CAtomicOutput(std::string target, SuffixSource suffixes = {});
    ~CAtomicOutput();
    CAtomicOutput(const CAtomicOutput&) = delete;
    CAtomicOutput& operator=(const CAtomicOutput&) = delete;

    // Open refuses a target that is this file, however the path is spelt.
    void RefuseInput(std::string input);

    // Checks the target and creates the temporary file (readable and writable).
    [[nodiscard]] bool Open();
    CFileStream& File() { return m_file; }
    // Appends bytes, for writers that hand over their output in pieces (a
    // drawing library's stream callback).
    [[nodiscard]] bool Write(const void* data, std::size_t size);
    // Writes the data to disk and renames the temporary file over the target;
    // false when the data could not be written or the rename failed (the
    // target is then untouched and the temporary file removed).
    [[nodiscard]] bool Commit();
    // Closes and removes the temporary file.
    void Discard();

    // A whole output in one call (Open, Write, Commit); on failure problem,
    // when given, receives Describe().
    [[nodiscard]] static bool WriteWhole(const std::string& target, const void* data, std::size_t size,
                                         std::string* problem = nullptr);

    const std::string& Target() const { return m_target; }
    const std::string& TempPath() const { return m_temp; }
    bool IsOpen() const { return m_open; }
    OutputProblem Problem() const;
    // The system's error number behind Create, Write and Replace.
    int ErrorNumber() const;
    // What went wrong, as a line naming the target in the user's language
    // ("out.spf: No space left on device"); empty while nothing did.
    std::string Describe() const;
    // text, followed on a line of its own by Describe() when something went wrong.
    std::string WithCause(const std::string& text) const;

private:
    bool ResolveTarget();
    bool Fail(OutputProblem problem, int error);

    std::string m_target;
    SuffixSource m_suffixes;
    std::vector<std::string> m_inputs;
    std::string m_final;    // the file replaced: the target, or the file a symbolic link leads to
    std::string m_temp;
    std::string m_sameInput;
    CFileStream m_file;
    bool m_open = false;
    bool m_replacing = false;
    mode_t m_mode = 0;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    int m_slot = -1;
    OutputProblem m_problem = OutputProblem::None;
    int m_error = 0;
};

// Async-signal-safe: removes every temporary file that is still being
// written. For a front end's own signal handler, before the process ends.
void RemoveTemporaryFilesNow() noexcept;
