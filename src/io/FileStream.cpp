/*
 * Wraps a stdio FILE with one buffer. The buffer holds either read-ahead (m_readLen) or one
 * contiguous run of pending writes (m_writeLen), both starting at file offset m_bufStart, while
 * m_pos and m_size track the logical position and size. A read flushes pending writes first, and a
 * write drops the read-ahead. Data reaches the file only in FlushWrites, which Flush, Close, Read
 * or a write outside the run calls; Seek only moves m_pos.
 */
#include "io/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

bool CFileStream::Open(const std::string& path, Mode mode)
{
    Close();
    const char* how = mode == Mode::Read ? "rb" : mode == Mode::Write ? "w+b" : "r+b";
    m_file = std::fopen(path.c_str(), how);
    if (!m_file)
        return false;
    Reset();
    // Only an existing file is measured by seeking to its end. If that fails the size stays 0, and
    // Seek then refuses any position above 0.
    if (mode != Mode::Write) {
        if (std::fseek(m_file, 0, SEEK_END) == 0) {
            long end = std::ftell(m_file);
            m_size = end > 0 ? end : 0;
        }
        std::fseek(m_file, 0, SEEK_SET);
    }
    return true;
}

bool CFileStream::OpenDescriptor(int fd)
{
    Close();
    m_file = ::fdopen(fd, "w+b");
    // When fdopen fails the descriptor is still ours, so it is closed here as OpenDescriptor
    // promises.
    if (!m_file) {
        ::close(fd);
        return false;
    }
    Reset();
    return true;
}

int CFileStream::Descriptor() const { return m_file ? ::fileno(m_file) : -1; }

void CFileStream::Reset()
{
    m_buf.resize(kBufferSize);
    m_pos = m_bufStart = 0;
    m_readLen = m_writeLen = 0;
    m_failed = false;
    m_error = 0;
    m_size = 0;
}

void CFileStream::NoteError(int error)
{
    m_failed = true;
    // Only the first error number is kept, so Error still names the first cause after later calls
    // fail. A failure without errno counts as EIO.
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
}

bool CFileStream::FlushWrites()
{
    if (m_writeLen == 0)
        return true;
    errno = 0;
    bool ok = std::fseek(m_file, static_cast<long>(m_bufStart), SEEK_SET) == 0 &&
              std::fwrite(m_buf.data(), 1, m_writeLen, m_file) == m_writeLen;
    // The run is dropped even when writing it failed. The failure stays in m_failed, so Flush and
    // Close still report it.
    m_writeLen = 0;
    if (!ok)
        NoteError(errno);
    return ok;
}

bool CFileStream::Flush()
{
    if (!m_file)
        return false;
    bool ok = FlushWrites();
    errno = 0;
    if (std::fflush(m_file) != 0) {
        NoteError(errno);
        ok = false;
    }
    // False also when an earlier write failed, even though this flush succeeded.
    return ok && !m_failed;
}

bool CFileStream::Close()
{
    if (!m_file)
        return true;
    bool ok = FlushWrites();
    errno = 0;
    if (std::fclose(m_file) != 0) {
        NoteError(errno);
        ok = false;
    }
    ok = ok && !m_failed;
    m_file = nullptr;
    m_readLen = m_writeLen = 0;
    return ok;
}

bool CFileStream::Refill()
{
    m_bufStart = m_pos;
    m_readLen = 0;
    if (std::fseek(m_file, static_cast<long>(m_pos), SEEK_SET) != 0)
        return false;
    // Reads up to the buffer's 64 KiB from m_pos. At the end of the file this gives 0 bytes, and
    // Read stops.
    m_readLen = std::fread(m_buf.data(), 1, m_buf.size(), m_file);
    return m_readLen > 0;
}

std::size_t CFileStream::Read(void* dst, std::size_t n)
{
    if (!m_file || n == 0)
        return 0;
    if (m_writeLen && !FlushWrites())
        return 0;
    auto* out = static_cast<unsigned char*>(dst);
    std::size_t done = 0;
    while (done < n) {
        if (m_pos < m_bufStart || m_pos >= m_bufStart + static_cast<std::int64_t>(m_readLen)) {
            // A request with at least a buffer's worth still to read goes straight into dst in one
            // fread, and a short result ends the read.
            if (n - done >= m_buf.size()) {
                // Large reads bypass the buffer.
                m_readLen = 0;
                if (std::fseek(m_file, static_cast<long>(m_pos), SEEK_SET) != 0)
                    break;
                std::size_t got = std::fread(out + done, 1, n - done, m_file);
                done += got;
                m_pos += static_cast<std::int64_t>(got);
                break;
            }
            if (!Refill())
                break;
        }
        const std::size_t offset = static_cast<std::size_t>(m_pos - m_bufStart);
        const std::size_t count = std::min(n - done, m_readLen - offset);
        std::memcpy(out + done, m_buf.data() + offset, count);
        done += count;
        m_pos += static_cast<std::int64_t>(count);
    }
    return done;
}

bool CFileStream::Write(const void* src, std::size_t n)
{
    if (!m_file)
        return false;
    m_readLen = 0;   // read-ahead is stale once we write
    const auto* in = static_cast<const unsigned char*>(src);
    while (n > 0) {
        // Pending writes are one contiguous run from m_bufStart. A write inside
        // or right after that run (patching a count written a moment ago, or
        // appending) stays in the buffer; anything else flushes it first.
        const std::int64_t runEnd = m_bufStart + static_cast<std::int64_t>(m_writeLen);
        // Example: with a pending run of 8 bytes from offset 100, a write at 104 patches inside it
        // and a write at 108 appends. A write at 50 or 200 flushes first. A full buffer also
        // counts as outside the run, so it is flushed before more bytes go in.
        const bool inRun = m_writeLen && m_pos >= m_bufStart && m_pos <= runEnd &&
                           m_pos < m_bufStart + static_cast<std::int64_t>(m_buf.size());
        if (m_writeLen && !inRun && !FlushWrites())
            return false;
        if (m_writeLen == 0)
            m_bufStart = m_pos;
        const std::size_t offset = static_cast<std::size_t>(m_pos - m_bufStart);
        const std::size_t count = std::min(n, m_buf.size() - offset);
        std::memcpy(m_buf.data() + offset, in, count);
        m_writeLen = std::max(m_writeLen, offset + count);
        m_pos += static_cast<std::int64_t>(count);
        m_size = std::max(m_size, m_pos);
        in += count;
        n -= count;
    }
    return true;
}

bool CFileStream::Seek(std::int64_t pos)
{
    // Positions past the logical size are refused, so writes never leave gaps in the file.
    if (!m_file || pos < 0 || pos > m_size)
        return false;
    m_pos = pos;
    return true;
}
