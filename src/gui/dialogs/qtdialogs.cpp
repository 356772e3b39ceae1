/*
 * Implements the dialog layer on Qt. buildMessageBox turns a message into a QMessageBox.
 * showMessageBox runs that box modally and maps the clicked button back to a MessageAnswer.
 * Colours go through QColorDialog, and beeps go to the application.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon iconOf(MessageType type)
{
    // A type outside the four cases falls through to a box with no icon.
    switch (type) {
    case MessageType::Error:
        return QMessageBox::Critical;
    case MessageType::Warning:
        return QMessageBox::Warning;
    case MessageType::Information:
        return QMessageBox::Information;
    case MessageType::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

std::unique_ptr<QMessageBox> buildMessageBox(const QString &text, MessageType type, MessageButtons buttons,
                                             MessageCaption caption, QWidget *parent)
{
    // The texts break their lines with CR LF, as the Windows program did; a label wants LF.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto box = std::make_unique<QMessageBox>(iconOf(type), messageCaption(type, caption), shown,
                                             QMessageBox::NoButton, parent);
    // A Yes/No box takes Enter as Yes, and Escape or the close box as No; any other button set
    // shows a single OK.
    if (buttons == MessageButtons::YesNo) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    return box;
}

MessageAnswer QtDialogs::showMessageBox(const QString &text, MessageType type, MessageButtons buttons,
                                        MessageCaption caption)
{
    const auto box = buildMessageBox(text, type, buttons, caption, boxParent());
    const int answer = box->exec();
    // exec returns the standard button that closed the box, and anything but Yes counts as No, so
    // Escape answers No.
    if (buttons == MessageButtons::YesNo)
        return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    return MessageAnswer::Ok;
}

int QtDialogs::runModal(QDialog &dialog)
{
    return dialog.exec();
}

std::optional<QColor> QtDialogs::chooseColor(const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, boxParent());
    // getColor returns an invalid colour when the user cancels, and that becomes an empty
    // optional.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void QtDialogs::beep()
{
    QApplication::beep();
}
