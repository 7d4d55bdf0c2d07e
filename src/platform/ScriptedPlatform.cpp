/*
 * A test platform that is all four services in one object and installs itself through m_scope for
 * its lifetime, putting the previous platform back when destroyed. Message boxes take queued
 * answers first; every box with its answer, every progress call and every status line is recorded
 * for a test to inspect. CRecordingSurface likewise records drawing calls as Op entries, shapes
 * taking the colour of the pen in effect.
 */
#include "platform/ScriptedPlatform.h"

#include <algorithm>

// this converts to each of the four interface pointers.
CScriptedPlatform::CScriptedPlatform() : m_scope(CPlatform{this, this, this, this}) {}
CScriptedPlatform::~CScriptedPlatform() = default;

MsgAnswer CScriptedPlatform::Show(const MsgRequest& request)
{
    MsgAnswer answer;
    // Queued answers are used in order, one per box; after them comes m_defaultAnswer if one was
    // set, otherwise the same DefaultAnswer as the quiet default box.
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    } else {
        answer = m_hasDefault ? m_defaultAnswer : DefaultAnswer(request.buttons);
    }
    m_messages.push_back({request.text, request.caption, request.icon, request.buttons, answer, request.textId});
    return answer;
}

void CScriptedPlatform::OpenProgress()
{
    ++m_progressOpened;
    // Opening counts the call and clears any earlier cancel request.
    m_bCancelRequested = false;
}
void CScriptedPlatform::SetStatusText(const std::string& text) { m_progressTexts.push_back(text); }
void CScriptedPlatform::SetPosition(int percent)
{
    m_positions.push_back(percent);
    // A negative m_cancelAfter never cancels; with 3, the third position sets the cancel request,
    // and it stays set until the next OpenProgress.
    if (m_cancelAfter >= 0 && static_cast<int>(m_positions.size()) >= m_cancelAfter)
        m_bCancelRequested = true;
}
void CScriptedPlatform::CloseProgress() { ++m_progressClosed; }

void CScriptedPlatform::ShowStatus(const std::string& message, const std::string& costText, int total, int current)
{
    m_status.push_back({message, costText, total, current});
}

void CRecordingSurface::SelectPen(PenStyle style, int width, Colour colour)
{
    Op op{Op::Pen, width, 0, 0, 0, colour, style, {}};
    m_ops.push_back(op);
    // The pen's colour goes on the stack that the shape calls take their colour from.
    m_penStack.push_back(colour);
}
void CRecordingSurface::RestorePen()
{
    // The Restore op is recorded even when no pen is on the stack; only the pop is guarded.
    m_ops.push_back({Op::Restore});
    if (!m_penStack.empty())
        m_penStack.pop_back();
}
// Shapes record CurrentColour() at the time of the call; FillRect and Text record the colour
// given.
void CRecordingSurface::MoveTo(int x, int y) { m_ops.push_back({Op::Move, x, y, 0, 0, CurrentColour()}); }
void CRecordingSurface::LineTo(int x, int y) { m_ops.push_back({Op::Line, x, y, 0, 0, CurrentColour()}); }
void CRecordingSurface::Ellipse(int l, int t, int r, int b) { m_ops.push_back({Op::Ellipse, l, t, r, b, CurrentColour()}); }
void CRecordingSurface::Rectangle(int l, int t, int r, int b) { m_ops.push_back({Op::Rectangle, l, t, r, b, CurrentColour()}); }
void CRecordingSurface::FillRect(int l, int t, int r, int b, Colour colour) { m_ops.push_back({Op::Fill, l, t, r, b, colour}); }
void CRecordingSurface::Text(int x, int y, const std::string& text, Colour colour)
{
    Op op{Op::Text, x, y, 0, 0, colour};
    op.text = text;
    m_ops.push_back(op);
}
int CRecordingSurface::CountOf(Op::Kind kind) const
{
    return static_cast<int>(std::count_if(m_ops.begin(), m_ops.end(), [kind](const Op& o) { return o.kind == kind; }));
}
