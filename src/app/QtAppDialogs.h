#pragma once
#include "app/AppDialogs.h"

#include <QString>

class QFileDialog;
class QWidget;

// The real dialogs, owned by the main window.
class CQtAppDialogs : public IAppDialogs {
public:
    explicit CQtAppDialogs(QWidget* owner) : m_owner(owner) {}
    std::string PromptOpenPath(const std::string& defaultExt, const std::string& filter) override;
    bool AskVerify() override;
    std::string PromptSavePath(const std::string& defaultExt, const std::string& filter,
                               const std::string& initialName, bool confirmOverwrite) override;
    bool AskExportOptions(CExportOptions& options, const CExportPart& part) override;
    void ShowBuildEstimate(const std::string& spfPath) override;
    bool AskZoomStep(float& step) override;
    bool AskDelay(std::uint32_t& ms) override;
    bool AskBlank(float& x, float& y, float& length, float& width) override;
    bool AskSpfRange(std::uint32_t& from, std::uint32_t& to) override;
    bool AskColour(Colour initial, Colour& chosen) override;

    // "Data Files (*.ssl)|*.ssl||" -> "Data Files (*.ssl)".
    static std::string QtFilter(const std::string& filter);

    // The folder the file dialogs start in: the one a file was last chosen in.
    const QString& LastFolder() const { return m_lastFolder; }

private:
    // Labels and buttons in the interface's language; the folder used last.
    void Prepare(QFileDialog& dialog, bool save) const;
    std::string Chosen(const QFileDialog& dialog);

    QWidget* m_owner;
    QString m_lastFolder;
};
