#pragma once
#include "support/TempDir.h"

#include <csignal>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

// Caps the size of every file this process writes, so the next write fails
// with EFBIG ("File too large") as a full disk would fail it; SIGXFSZ is
// ignored meanwhile. Restores both when it goes.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes);
    ~CFileSizeLimit();
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    struct sigaction m_oldAction {};
};

// A folder whose file system is full: a small tmpfs mounted inside a
// temporary folder where this process may mount one (as root), then filled
// to the last byte once Fill is called, so writes fail with ENOSPC ("No space
// left on device"). Where no file system can be mounted, Fill caps the file
// size instead (EFBIG). Files made before Fill stay as they are.
class CFullDisk {
public:
    CFullDisk();
    ~CFullDisk();
    CFullDisk(const CFullDisk&) = delete;
    CFullDisk& operator=(const CFullDisk&) = delete;

    std::string File(const std::string& name) const;
    const std::string& Path() const { return m_path; }
    void Fill();
    // The error number a write into the folder now fails with.
    int Error() const;
    bool Mounted() const { return m_mounted; }

private:
    CTempDir m_dir;
    std::string m_path;
    bool m_mounted = false;
    std::unique_ptr<CFileSizeLimit> m_limit;
};

// The names in a folder, sorted (".", ".." left out).
std::vector<std::string> FolderNames(const std::string& folder);
