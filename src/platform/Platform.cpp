/*
 * Keeps the installed services in a file-local CPlatform and hands each out through an accessor
 * that falls back, member by member, on a quiet default when the installed pointer is null. The
 * default message box answers with DefaultAnswer, default progress only resets its cancel request
 * on open, default status ignores everything, and the clock defaults to a CSystemClock. The
 * message helpers put Tr("AppTitle") in an empty caption and send the box to whichever message box
 * is current.
 */
#include "platform/Platform.h"

#include "platform/SystemClock.h"
#include "platform/Texts.h"

namespace {

class CDefaultMessageBox : public IMessageBox {
public:
    MsgAnswer Show(const MsgRequest& request) override { return DefaultAnswer(request.buttons); }
};

class CDefaultProgress : public IProgress {
public:
    // Opening clears the cancel request, so each run starts uncancelled.
    void OpenProgress() override { m_bCancelRequested = false; }
    void SetStatusText(const std::string&) override {}
    void SetPosition(int) override {}
    void CloseProgress() override {}
};

class CDefaultStatus : public IStatusWriter {
public:
    void ShowStatus(const std::string&, const std::string&, int, int) override {}
};

CDefaultMessageBox g_defaultMessageBox;
CDefaultProgress g_defaultProgress;
CDefaultStatus g_defaultStatus;
CSystemClock g_defaultClock;
// Starts with all members null, so until SetPlatform every accessor returns a default.
CPlatform g_platform;

} // namespace

CPlatform SetPlatform(const CPlatform& platform)
{
    // The old set is returned by value so that CScopedPlatform can put it back.
    CPlatform previous = g_platform;
    g_platform = platform;
    return previous;
}

IMessageBox& MessageBox() { return g_platform.messageBox ? *g_platform.messageBox : g_defaultMessageBox; }
IProgress& Progress() { return g_platform.progress ? *g_platform.progress : g_defaultProgress; }
IStatusWriter& Status() { return g_platform.status ? *g_platform.status : g_defaultStatus; }
IClock& Clock() { return g_platform.clock ? *g_platform.clock : g_defaultClock; }

MsgAnswer DefaultAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::OkCancel: return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    }
    // Reached only for a value outside the named buttons.
    return MsgAnswer::Ok;
}

MsgAnswer ShowMessage(const std::string& text, const std::string& caption, MsgIcon icon, MsgButtons buttons)
{
    // A text built on the spot carries no key, so textId is empty.
    return MessageBox().Show({text, caption.empty() ? Tr("AppTitle") : caption, icon, buttons, {}});
}

MsgAnswer ShowMessage(MsgRequest request)
{
    if (request.caption.empty())
        request.caption = Tr("AppTitle");
    return MessageBox().Show(request);
}

MsgAnswer ShowTextMessage(std::string_view textId, const std::string& caption, MsgIcon icon, MsgButtons buttons)
{
    // The key is stored untranslated in textId, so a front end can recognise the box by it.
    return MessageBox().Show({Tr(textId), caption.empty() ? Tr("AppTitle") : caption, icon, buttons, std::string(textId)});
}

MsgAnswer ShowTextMessage(int textId, const std::string& caption, MsgIcon icon, MsgButtons buttons)
{
    // A numeric key goes through as its decimal string, e.g. 5002 as "5002".
    return ShowTextMessage(std::to_string(textId), caption, icon, buttons);
}
