/*
 * Makes writes fail as they would on a full disk. CFullDisk mounts a 256 KiB tmpfs inside its
 * temporary folder and fills it when Fill is called. Where the mount fails, Fill installs a
 * CFileSizeLimit of zero bytes instead, and Error reports which error number applies. FolderNames
 * lists a folder's entries in sorted order.
 */
#include "support/FullDisk.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

CFileSizeLimit::CFileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // SIGXFSZ is ignored first, so a write past the cap fails with EFBIG instead of ending the
    // process. Only the soft limit is changed.
    sigaction(SIGXFSZ, &ignore, &m_oldAction);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit capped = m_old;
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
}

CFileSizeLimit::~CFileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    sigaction(SIGXFSZ, &m_oldAction, nullptr);
}

CFullDisk::CFullDisk() : m_path(m_dir.File("disk"))
{
    std::filesystem::create_directory(m_path);
    m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
}

CFullDisk::~CFullDisk()
{
    // m_dir is declared first, so it is destroyed after this body runs; the tmpfs is detached
    // before its folder is removed.
    m_limit.reset();
    if (m_mounted)
        ::umount2(m_path.c_str(), MNT_DETACH);
}

std::string CFullDisk::File(const std::string& name) const { return m_path + "/" + name; }

void CFullDisk::Fill()
{
    if (!m_mounted) {
        // A second Fill keeps the first limit.
        if (!m_limit)
            m_limit = std::make_unique<CFileSizeLimit>(0);
        return;
    }
    const int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    std::vector<char> block(4096, 0);
    // Blocks of 4096 bytes are written until a write returns 0 or fails.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last page may still take a few bytes.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

int CFullDisk::Error() const { return m_mounted ? ENOSPC : EFBIG; }

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    // With ec, a missing or unreadable folder gives an empty list instead of an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
