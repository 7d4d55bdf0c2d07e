/*
 * Shows a message request as a modal Qt message box over the owner and turns the button pressed
 * back into the core's answer. The core's icons and button sets map onto Qt's standard ones. The
 * first button of each set is the default, and every button caption is translated.
 */
#include "app/QtMessageBox.h"

#include "platform/Texts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <utility>

MsgAnswer CQtMessageBox::Show(const MsgRequest& request)
{
    const std::string& caption = request.caption;
    const MsgButtons buttons = request.buttons;
    QMessageBox box(m_owner);
    // An empty caption falls back to the translated application title.
    box.setWindowTitle(QString::fromStdString(caption.empty() ? Tr("AppTitle") : caption));
    box.setText(QString::fromStdString(request.text));
    switch (request.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    // Abort is the default, so Enter stops rather than retries.
    case MsgButtons::AbortRetryIgnore:
        box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
        box.setDefaultButton(QMessageBox::Abort);
        break;
    }
    // The buttons in the interface's language, as every other text.
    const std::pair<QMessageBox::StandardButton, const char*> names[] = {
        {QMessageBox::Ok, "OK"},       {QMessageBox::Cancel, "Cancel"}, {QMessageBox::Yes, "Yes"},
        {QMessageBox::No, "No"},       {QMessageBox::Abort, "Abort"},   {QMessageBox::Retry, "Retry"},
        {QMessageBox::Ignore, "Ignore"},
    };
    // box.button gives null for a button not in the chosen set, so only the buttons shown are
    // retitled.
    for (const auto& [button, key] : names)
        if (QAbstractButton* b = box.button(button))
            b->setText(QString::fromStdString(Tr(key)));
    // Brought to the front, also when the owner is disabled by a progress dialog.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The box is shown, raised and activated before exec, so it is on top and has the focus when
    // its loop starts.
    box.show();
    box.raise();
    box.activateWindow();
    // exec returns the standard button that was clicked.
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    default: break;
    }
    // Closed without a button (Escape on a box without Cancel).
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
}
