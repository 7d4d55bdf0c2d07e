/*
 * Serves message boxes and progress on the tool's streams. Show prints every message, then settles
 * a question in this order: a preset answer for its text id, a typed answer when input may be
 * read, otherwise DefaultAnswer plus an optional hint, noting that a default was used. The
 * progress line is redrawn in place and wiped by ClearProgressLine before other text, which Show,
 * CloseProgress and the destructor all do.
 */
#include "tool/ConsolePlatform.h"

#include <cstdio>

namespace {
const char* AnswerName(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok: return "OK";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
    case MsgAnswer::Abort: return "Abort";
    case MsgAnswer::Retry: return "Retry";
    case MsgAnswer::Ignore: return "Ignore";
    }
    return "";
}

// Only these button sets take an answer; any other set is printed and returns DefaultAnswer at
// once.
bool IsQuestion(MsgButtons b)
{
    return b == MsgButtons::YesNo || b == MsgButtons::YesNoCancel || b == MsgButtons::OkCancel;
}
}   // namespace

CConsolePlatform::CConsolePlatform(const CToolIo& io)
    : m_io(io), m_bInteractive(io.ask && io.in), m_bProgressOnTerminal(io.progress),
      m_scope(CPlatform{this, this, nullptr, nullptr})
{
}

CConsolePlatform::~CConsolePlatform() { ClearProgressLine(); }

MsgAnswer CConsolePlatform::Show(const MsgRequest& request)
{
    const MsgButtons buttons = request.buttons;
    ClearProgressLine();
    std::fprintf(m_io.err, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    if (!IsQuestion(buttons))
        return DefaultAnswer(buttons);
    // An empty text id never takes a preset answer, even if one was stored under "".
    if (auto it = m_answers.find(request.textId); !request.textId.empty() && it != m_answers.end()) {
        std::fprintf(m_io.err, "  -> %s\n", AnswerName(it->second));
        return it->second;
    }
    if (m_bInteractive) {
        const bool okCancel = buttons == MsgButtons::OkCancel;
        for (;;) {
            std::fprintf(m_io.err, okCancel ? "  [o]k / [c]ancel? " : "  [y]es / [n]o? ");
            std::fflush(m_io.err);
            std::string line;
            // End of input stops the asking and falls through to the default answer.
            if (!ReadLine(line))
                break;
            // ORing with 0x20 lowercases an ASCII letter, so "Y" and "yes" both count; any other
            // first character asks again.
            const char c = line.empty() ? '\0' : static_cast<char>(line[0] | 0x20);
            if (okCancel && (c == 'o' || c == 'c'))
                return c == 'o' ? MsgAnswer::Ok : MsgAnswer::Cancel;
            if (!okCancel && (c == 'y' || c == 'n'))
                return c == 'y' ? MsgAnswer::Yes : MsgAnswer::No;
        }
    }
    const MsgAnswer answer = DefaultAnswer(buttons);
    m_bAnsweredByDefault = true;
    std::fprintf(m_io.err, "  -> %s\n", AnswerName(answer));
    if (auto it = m_hints.find(request.textId); !request.textId.empty() && it != m_hints.end())
        std::fprintf(m_io.err, "%s\n", it->second.c_str());
    return answer;
}

void CConsolePlatform::OpenProgress()
{
    m_bCancelRequested = false;
    m_nLastPercent = -1;
    m_strProgressText.clear();
}

void CConsolePlatform::SetStatusText(const std::string& text) { m_strProgressText = text; }

void CConsolePlatform::SetPosition(int percent)
{
    if (!m_bProgressOnTerminal || percent == m_nLastPercent)
        return;
    m_nLastPercent = percent;
    const int width = 30;
    // For example, 45% fills 45*30/100 = 13 of the 30 cells; values outside 0..100 are clamped for
    // the bar but printed as given.
    const int filled = percent < 0 ? 0 : percent > 100 ? width : percent * width / 100;
    // The status text is cut to 60 characters; the bar's cells are taken from a 30-character run
    // of # and padded with spaces to the full width.
    std::fprintf(m_io.err, "\r%.60s [%.*s%*s] %3d%%", m_strProgressText.c_str(), filled,
                 "##############################", width - filled, "", percent);
    std::fflush(m_io.err);
    m_bProgressShown = true;
}

void CConsolePlatform::CloseProgress() { ClearProgressLine(); }

void CConsolePlatform::ClearProgressLine()
{
    if (!m_bProgressShown)
        return;
    // A carriage return plus the ANSI erase-to-end-of-line sequence removes the bar before other
    // output.
    std::fprintf(m_io.err, "\r\033[K");
    std::fflush(m_io.err);
    m_bProgressShown = false;
}

bool CConsolePlatform::ReadLine(std::string& line)
{
    line.clear();
    for (int c = std::fgetc(m_io.in); c != EOF; c = std::fgetc(m_io.in)) {
        if (c == '\n')
            return true;
        line += static_cast<char>(c);
    }
    // A last line without a newline still counts; hitting end of file with nothing read says
    // false.
    return !line.empty();
}
