/*
 * Implements the dialog layer over Qt. A message becomes a QMessageBox with the icon of its type
 * and either OK or Yes/No, titled with the application's display name. Dialogs and the colour
 * picker run modally over the active window, and beep goes to the platform.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon iconOf(MessageType type)
{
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
    // Reached only for a value outside the listed enumerators, which then shows no icon.
    return QMessageBox::NoIcon;
}

} // namespace

MessageAnswer QtDialogs::showMessage(const QString &text, MessageType type, MessageButtons buttons)
{
    // The texts break their lines with CR LF, as the Windows program did; a label wants LF.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(iconOf(type), QGuiApplication::applicationDisplayName(), shown, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Yes answers Return and No takes Escape, so dismissing the box counts as No, never as a
    // confirmation.
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

int QtDialogs::runModal(QDialog &dialog)
{
    return dialog.exec();
}

std::optional<QColor> QtDialogs::chooseColor(const QColor &initial)
{
    // A cancelled picker yields an invalid colour, which is returned as nullopt.
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void QtDialogs::beep()
{
    QApplication::beep();
}
