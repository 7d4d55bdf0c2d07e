/*
 * Puts the application's dialog requests onto Qt dialogs owned by one widget. The two file prompts
 * build a QFileDialog, turn the bar-separated filter into Qt's form with QtFilter, label it
 * through Prepare and start in the folder that Chosen remembered from the last accepted file. Each
 * Ask method runs its modal dialog and writes its out-parameters only on acceptance; otherwise it
 * returns false and the caller's values stay as they were.
 */
#include "app/QtAppDialogs.h"

#include "app/BedSizeDlg.h"
#include "app/BuildEstimateDlg.h"
#include "app/CheckFileFormatDlg.h"
#include "app/SpfOutPutFormat.h"
#include "app/SpfSetView.h"
#include "app/ViewDelayTime.h"
#include "app/ZoomPace.h"

#include "platform/Texts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

// Example: "Text|*.txt|Data Files (*.ssl)|*.ssl||" gives "Text (*.txt);;Data Files (*.ssl)". A
// name without a parenthesis gets its pattern appended in parentheses, where Qt looks for it, and
// entries are joined by ";;".
std::string CQtAppDialogs::QtFilter(const std::string& filter)
{
    // Name and pattern alternate between bars; an empty name ends the list.
    std::string result;
    size_t pos = 0;
    while (pos < filter.size()) {
        const size_t bar = filter.find('|', pos);
        const std::string name = filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        // A name with no bar after it has no pattern and is dropped.
        if (name.empty() || bar == std::string::npos)
            break;
        const size_t next = filter.find('|', bar + 1);
        const std::string pattern = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
        if (!result.empty())
            result += ";;";
        result += name.find('(') != std::string::npos ? name : name + " (" + pattern + ")";
        // A last pattern with no closing bar is kept, and the list ends there.
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    return result;
}

void CQtAppDialogs::Prepare(QFileDialog& dialog, bool save) const
{
    const auto label = [&](QFileDialog::DialogLabel which, const char* key) {
        dialog.setLabelText(which, QString::fromStdString(Tr(key)));
    };
    label(QFileDialog::LookIn, "DlgLookIn");
    label(QFileDialog::FileName, "DlgFileName");
    label(QFileDialog::FileType, "DlgFileType");
    label(QFileDialog::Accept, save ? "DlgSave" : "DlgOpen");
    label(QFileDialog::Reject, "Cancel");
    // Until a folder has been chosen, Qt's own starting folder is kept.
    if (!m_lastFolder.isEmpty())
        dialog.setDirectory(m_lastFolder);
}

std::string CQtAppDialogs::Chosen(const QFileDialog& dialog)
{
    const QStringList files = dialog.selectedFiles();
    // Cancelled or empty gives an empty path, and the remembered folder stays.
    if (files.isEmpty())
        return {};
    // The next open or save prompt starts in this file's folder.
    m_lastFolder = QFileInfo(files.front()).absolutePath();
    return files.front().toStdString();
}

std::string CQtAppDialogs::PromptOpenPath(const std::string& defaultExt, const std::string& filter)
{
    QFileDialog dialog(m_owner);
    // Only a file that exists can be accepted.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QString::fromStdString(defaultExt));
    dialog.setNameFilter(QString::fromStdString(QtFilter(filter)));
    dialog.setSizeGripEnabled(true);
    Prepare(dialog, false);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return Chosen(dialog);
}

bool CQtAppDialogs::AskVerify()
{
    CCheckFileFormatDlg dialog(m_owner);
    return dialog.exec() == QDialog::Accepted;
}

bool CQtAppDialogs::AskZoomStep(float& step)
{
    CZoomPace dialog(m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    step = dialog.m_fZoomStep;
    return true;
}

bool CQtAppDialogs::AskDelay(std::uint32_t& ms)
{
    CViewDelayTime dialog(m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ms = dialog.m_nDelay;
    return true;
}

bool CQtAppDialogs::AskBlank(float& x, float& y, float& length, float& width)
{
    CBedSizeDlg dialog(m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    x = dialog.m_fX;
    y = dialog.m_fY;
    length = dialog.m_fLength;
    width = dialog.m_fWidth;
    return true;
}

bool CQtAppDialogs::AskSpfRange(std::uint32_t& from, std::uint32_t& to)
{
    // The dialog starts from the caller's current values, which are replaced only on acceptance.
    CSpfSetView dialog(from, to, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    from = dialog.m_nFrom;
    to = dialog.m_nTo;
    return true;
}

bool CQtAppDialogs::AskColour(Colour initial, Colour& chosen)
{
    const QColor colour = QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), m_owner);
    // Qt returns an invalid colour when the dialog is cancelled.
    if (!colour.isValid())
        return false;
    chosen = MakeRgb(colour.red(), colour.green(), colour.blue());
    return true;
}

std::string CQtAppDialogs::PromptSavePath(const std::string& defaultExt, const std::string& filter,
                                          const std::string& initialName, bool confirmOverwrite)
{
    QFileDialog dialog(m_owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's option is the negation of the flag, so true asks before overwriting an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(defaultExt));
    dialog.setNameFilter(QString::fromStdString(QtFilter(filter)));
    dialog.setSizeGripEnabled(true);
    Prepare(dialog, true);
    if (!initialName.empty())   // a name with its folder (the part's) starts there
        dialog.selectFile(QString::fromStdString(initialName));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return Chosen(dialog);
}

bool CQtAppDialogs::AskExportOptions(CExportOptions& options, const CExportPart& part)
{
    CSpfOutPutFormat dialog(options.hasContourFiles, part, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The whole options struct is replaced by the dialog's result.
    options = dialog.Options();
    return true;
}

void CQtAppDialogs::ShowBuildEstimate(const std::string& spfPath) { CBuildEstimateDlg::ShowForSpf(spfPath, m_owner); }
