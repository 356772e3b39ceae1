/*
 * Implements the scripted dialog layer: each queue is consumed front first, in the order the test
 * filled it, and every message box is appended to a record that forget() empties.
 */
#include "scripteddialogs.h"

#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

void ScriptedDialogs::queueAnswer(MessageAnswer answer)
{
    m_answers.push_back(answer);
}

void ScriptedDialogs::queueModal(std::function<int(QDialog &)> script)
{
    m_modals.push_back(std::move(script));
}

void ScriptedDialogs::queueColor(std::optional<QColor> color)
{
    m_colors.push_back(color);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Message &message : m_messages)
        result << message.text;
    return result;
}

void ScriptedDialogs::forget()
{
    m_messages.clear();
    // Queued answers, scripts and colours are kept; only the record and the beep count start over.
    m_beeps = 0;
}

MessageAnswer ScriptedDialogs::showMessageBox(const QString &text, MessageType type, MessageButtons buttons,
                                              MessageCaption caption)
{
    const QWidget *parent = boxParent();
    // The parent and its visibility are captured at the call, because the window may be hidden or
    // gone by the time the test reads the record.
    m_messages.push_back({text, type, buttons, caption, parent, parent && parent->isVisible()});
    // An Ok-only box takes nothing from the queue, so queued answers are left for the questions.
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return MessageAnswer::No;
    }
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

int ScriptedDialogs::runModal(QDialog &dialog)
{
    if (m_modals.empty()) {
        ADD_FAILURE() << "unexpected modal dialog: " << dialog.windowTitle().toStdString();
        return QDialog::Rejected;
    }
    // The script leaves the queue before it runs, so a script that opens another modal dialog gets
    // the next entry.
    const auto script = std::move(m_modals.front());
    m_modals.pop_front();
    const int result = script(dialog);
    dialog.setResult(result);
    return result;
}

std::optional<QColor> ScriptedDialogs::chooseColor(const QColor &)
{
    if (m_colors.empty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return std::nullopt;
    }
    const std::optional<QColor> color = m_colors.front();
    m_colors.pop_front();
    return color;
}

void ScriptedDialogs::beep()
{
    ++m_beeps;
}
