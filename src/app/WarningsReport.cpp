/*
 * Builds one warning box from the heading, at most kWarningsInBox kept warnings and a count of the
 * rest, then shows it.
 */
#include "app/WarningsReport.h"

#include "platform/Platform.h"
#include "platform/Texts.h"

void ReportWarnings(const CReadWarnings& warnings, const std::string& heading, const char* textId)
{
    if (warnings.Empty())
        return;
    std::string text = heading + "\n";
    std::size_t listed = 0;
    for (const CReadWarning& warning : warnings.Kept()) {
        if (listed == kWarningsInBox)
            break;
        text += "\n" + warning.Text();
        ++listed;
    }
    // The rest is counted against all warnings, not only the kept ones: with 30 warnings and 12
    // listed, %1 becomes 18.
    if (warnings.Count() > listed) {
        std::string more = Tr("WarnMore");
        more.replace(more.find("%1"), 2, std::to_string(warnings.Count() - listed));
        text += "\n" + more;
    }
    ShowMessage({text, Tr("WarningsCaption"), MsgIcon::Warning, MsgButtons::Ok, textId});
}
