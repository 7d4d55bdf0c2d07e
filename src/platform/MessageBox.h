#pragma once
#include <string>

// The modal message box the core asks through. Front ends (console, Qt,
// scripted tests) implement it; the core never talks to a window system.
enum class MsgIcon { Information, Warning, Question, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// One box as it is shown: the text in the chosen language, the caption, the
// icon and the buttons, and the key of the text in the text table when it has
// one. A front end that answers questions without a person (the console)
// recognises a question by that key, never by its wording.
struct MsgRequest {
    std::string text;
    std::string caption;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    std::string textId;   // empty for a text built on the spot
};

// The answer a box gives when nobody chooses: the safe button (Ok, Cancel,
// No, Abort). Every front end falls back on this one table.
[[nodiscard]] MsgAnswer DefaultAnswer(MsgButtons buttons);

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // A box without a caption of its own shows the application title "Vemo".
    virtual MsgAnswer Show(const MsgRequest& request) = 0;
};
