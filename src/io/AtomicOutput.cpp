#include "io/AtomicOutput.h"

#include "io/ErrorText.h"
#include "io/SameFile.h"
#include "platform/Texts.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary files being written, for the signal handlers: a slot is free
// (0), being filled (1) or names a live file (2). Only lock-free atomics and
// unlink are touched from a handler.
constexpr int kSlots = 32;
constexpr std::size_t kSlotPath = PATH_MAX;
struct CLiveFile {
    std::atomic<int> state{0};
    char path[kSlotPath];
};
CLiveFile g_live[kSlots];

int Register(const std::string& path)
{
    if (path.size() >= kSlotPath)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (g_live[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(g_live[i].path, path.c_str(), path.size() + 1);
            g_live[i].state.store(2, std::memory_order_release);
            return i;
        }
    }
    return -1;   // more live outputs than slots: the rest are removed only by their owners
}

void Unregister(int& slot)
{
    if (slot >= 0)
        g_live[slot].state.store(0, std::memory_order_release);
    slot = -1;
}

constexpr int kCleanSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveAndEnd(int sig)
{
    RemoveTemporaryFilesNow();
    // The handler was installed to reset itself: the signal, raised again,
    // ends the process as it would have without us once the handler returns.
    ::raise(sig);
}

// Installs the removing handler for each signal that still has its default action.
void InstallHandlers()
{
    for (int sig : kCleanSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &action, nullptr);
    }
}

// Holds the cleaning signals back while a temporary file is created or goes
// away, so the registry and the file system never disagree when one comes.
class CSignalHold {
public:
    CSignalHold()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kCleanSignals)
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~CSignalHold() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    CSignalHold(const CSignalHold&) = delete;
    CSignalHold& operator=(const CSignalHold&) = delete;

private:
    sigset_t m_old;
};

std::string RandomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet: time, process and a counter still make names that differ.
        static std::atomic<std::uint64_t> counter{0};
        std::uint64_t x = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter.fetch_add(0x9E3779B97F4A7C15ull);
        for (unsigned char& b : bytes) {
            x ^= x >> 31;
            x *= 0xBF58476D1CE4E5B9ull;
            x ^= x >> 27;
            b = static_cast<unsigned char>(x);
        }
    }
    std::string s;
    for (unsigned char b : bytes)
        s += kLetters[b % (sizeof kLetters - 1)];
    return s;
}

// Drops the end of a UTF-8 text that a cut left incomplete.
void TrimBrokenCharacter(std::string& s)
{
    std::size_t lead = s.size();
    while (lead > 0 && (static_cast<unsigned char>(s[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return;
    const auto c = static_cast<unsigned char>(s[lead - 1]);
    const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (s.size() - (lead - 1) < need)
        s.resize(lead - 1);
}

// "." + name + "." + suffix + ".tmp", the name shortened so the whole fits in nameMax bytes.
std::string TempName(const std::string& name, const std::string& suffix, std::size_t nameMax)
{
    const std::string tail = "." + suffix + ".tmp";
    const std::size_t room = nameMax > tail.size() + 1 ? nameMax - tail.size() - 1 : 0;
    std::string stem = name;
    if (stem.size() > room) {
        stem.resize(room);
        TrimBrokenCharacter(stem);
    }
    return "." + stem + tail;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        folder = path.substr(0, slash + 1);   // keeps the slash: "/" stays the root
        name = path.substr(slash + 1);
    }
}

} // namespace

void RemoveTemporaryFilesNow() noexcept
{
    for (CLiveFile& f : g_live) {
        if (f.state.load(std::memory_order_acquire) == 2)
            ::unlink(f.path);
    }
}

CAtomicOutput::CAtomicOutput(std::string target, SuffixSource suffixes)
    : m_target(std::move(target)), m_suffixes(std::move(suffixes))
{
}

CAtomicOutput::~CAtomicOutput() { Discard(); }

void CAtomicOutput::RefuseInput(std::string input) { m_inputs.push_back(std::move(input)); }

OutputProblem CAtomicOutput::Problem() const
{
    if (m_problem == OutputProblem::None && m_file.Error() != 0)
        return OutputProblem::Write;
    return m_problem;
}

int CAtomicOutput::ErrorNumber() const { return m_problem == OutputProblem::None ? m_file.Error() : m_error; }

bool CAtomicOutput::Fail(OutputProblem problem, int error)
{
    m_problem = problem;
    m_error = error;
    if (m_open) {
        m_file.Close();
        CSignalHold hold;
        ::unlink(m_temp.c_str());
        Unregister(m_slot);
        m_open = false;
    }
    return false;
}

bool CAtomicOutput::ResolveTarget()
{
    m_final = m_target;
    m_replacing = false;
    if (m_target.empty() || m_target.back() == '/')
        return Fail(OutputProblem::NoName, 0);
    struct stat st {};
    if (::lstat(m_target.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;   // a new file (a missing folder shows when it is created)
        return Fail(OutputProblem::Create, errno);
    }
    if (S_ISLNK(st.st_mode)) {
        if (::stat(m_target.c_str(), &st) != 0)
            return errno == ENOENT || errno == ELOOP ? Fail(OutputProblem::BrokenLink, errno)
                                                      : Fail(OutputProblem::Create, errno);
        if (!S_ISREG(st.st_mode))
            return Fail(OutputProblem::NotRegular, 0);
        // Written through: the file the link leads to is replaced in its own folder.
        char* real = ::realpath(m_target.c_str(), nullptr);
        if (!real)
            return Fail(OutputProblem::Create, errno);
        m_final = real;
        std::free(real);
    } else if (!S_ISREG(st.st_mode)) {
        return Fail(OutputProblem::NotRegular, 0);
    }
    m_replacing = true;
    m_mode = st.st_mode;
    m_uid = st.st_uid;
    m_gid = st.st_gid;
    return true;
}

bool CAtomicOutput::Open()
{
    Discard();
    m_problem = OutputProblem::None;
    m_error = 0;
    m_sameInput.clear();
    if (!ResolveTarget())
        return false;
    for (const std::string& input : m_inputs) {
        if (IsSameFile(m_target, input)) {
            m_sameInput = input;
            return Fail(OutputProblem::SameAsInput, 0);
        }
    }
    std::string folder, name;
    SplitPath(m_final, folder, name);
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    InstallHandlers();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = folder + TempName(name, m_suffixes ? m_suffixes() : RandomSuffix(), nameMax);
        CSignalHold hold;
        // Exclusive: whatever stands under this name (a file, a planted link) is left alone.
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              m_replacing ? S_IRUSR | S_IWUSR : 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Fail(OutputProblem::Create, errno);
        }
        m_temp = temp;
        m_slot = Register(temp);
        m_open = true;
        if (m_replacing) {
            // The replaced file's owner and permissions; a user who may not
            // give a file away keeps their own, and the bits still apply.
            if ((m_uid != ::geteuid() || m_gid != ::getegid()) && ::fchown(fd, m_uid, m_gid) != 0) {
                // Not allowed to give the file away: it stays the writer's own.
            }
            ::fchmod(fd, m_mode & 0777);
        }
        if (!m_file.OpenDescriptor(fd))
            return Fail(OutputProblem::Create, errno ? errno : ENOMEM);
        return true;
    }
    return Fail(OutputProblem::Create, EEXIST);
}

bool CAtomicOutput::Write(const void* data, std::size_t size) { return m_open && m_file.Write(data, size); }

bool CAtomicOutput::Commit()
{
    if (!m_open)
        return false;
    if (!m_file.Flush())
        return Fail(OutputProblem::Write, m_file.Error() ? m_file.Error() : EIO);
    if (::fdatasync(m_file.Descriptor()) != 0)
        return Fail(OutputProblem::Write, errno);
    if (!m_file.Close())
        return Fail(OutputProblem::Write, m_file.Error() ? m_file.Error() : EIO);
    // The target may have changed while the file was written.
    struct stat st {};
    if (::lstat(m_final.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Fail(OutputProblem::NotRegular, 0);
    CSignalHold hold;
    if (::rename(m_temp.c_str(), m_final.c_str()) != 0)
        return Fail(OutputProblem::Replace, errno);
    Unregister(m_slot);
    m_open = false;
    return true;
}

void CAtomicOutput::Discard()
{
    if (!m_open)
        return;
    m_file.Close();
    CSignalHold hold;
    ::unlink(m_temp.c_str());
    Unregister(m_slot);
    m_open = false;
}

bool CAtomicOutput::WriteWhole(const std::string& target, const void* data, std::size_t size, std::string* problem)
{
    CAtomicOutput out(target);
    const bool ok = out.Open() && out.Write(data, size) && out.Commit();
    if (!ok && problem)
        *problem = out.Describe();
    return ok;
}

std::string CAtomicOutput::Describe() const
{
    switch (Problem()) {
    case OutputProblem::None: return {};
    case OutputProblem::NoName: return FillText(Tr("OutputNoName"), m_target);
    case OutputProblem::NotRegular: return FillText(Tr("OutputNotRegular"), m_target);
    case OutputProblem::BrokenLink: return FillText(Tr("OutputBrokenLink"), m_target);
    case OutputProblem::SameAsInput: return FillText(Tr("OutputSameAsInput"), m_target, m_sameInput);
    case OutputProblem::Create:
    case OutputProblem::Write:
    case OutputProblem::Replace: return FileErrorText(m_target, ErrorNumber() ? ErrorNumber() : EIO);
    }
    return {};
}

std::string CAtomicOutput::WithCause(const std::string& text) const
{
    const std::string cause = Describe();
    return cause.empty() ? text : text + "\n" + cause;
}
