#pragma once
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Progress.h"
#include "tool/ToolIo.h"

#include <map>
#include <string>

// The platform services of the command-line tool. Message boxes are printed
// on the tool's error stream in the chosen language; a question is answered
// from a preset answer (set from the command line), else asked when the tool
// may ask (a terminal), else given its safe default (DefaultAnswer) together
// with a hint that names the flag that answers it. The progress bar is drawn
// only where the tool draws progress (a terminal). Installs itself for its
// lifetime.
class CConsolePlatform : public IMessageBox, public IProgress {
public:
    explicit CConsolePlatform(const CToolIo& io);
    ~CConsolePlatform() override;
    CConsolePlatform(const CConsolePlatform&) = delete;
    CConsolePlatform& operator=(const CConsolePlatform&) = delete;

    // Answers the question with this text id ("TopologyQuestion") without asking.
    void SetAnswer(const std::string& textId, MsgAnswer answer) { m_answers[textId] = answer; }
    // Printed when the question gets its default because nobody can be asked.
    void SetHint(const std::string& textId, const std::string& hint) { m_hints[textId] = hint; }
    // True once a question got its default answer because nobody could be asked.
    bool AnsweredByDefault() const { return m_bAnsweredByDefault; }

    MsgAnswer Show(const MsgRequest& request) override;

    void OpenProgress() override;
    void SetStatusText(const std::string& text) override;
    void SetPosition(int percent) override;
    void CloseProgress() override;

private:
    void ClearProgressLine();
    bool ReadLine(std::string& line);

    CToolIo m_io;
    std::map<std::string, MsgAnswer> m_answers;
    std::map<std::string, std::string> m_hints;
    bool m_bInteractive = false;
    bool m_bProgressOnTerminal = false;
    bool m_bProgressShown = false;
    bool m_bAnsweredByDefault = false;
    int m_nLastPercent = -1;
    std::string m_strProgressText;
    CScopedPlatform m_scope;
};
