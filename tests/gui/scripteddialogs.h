#pragma once

#include "dialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The dialog layer of the tests: answers come from queues filled by the test, and every
// message shown is recorded. A question or a modal dialog that arrives with nothing queued
// fails the test (and is answered No or rejected), so a test never blocks on a window.
class ScriptedDialogs : public Dialogs
{
public:
    struct Message
    {
        QString text;
        MessageType type;
        MessageButtons buttons;
        MessageCaption caption;
        const QWidget *parent;  // the window the box is shown over
        bool parentVisible;     // whether that window was on screen then
    };

    // The answer to the next Yes/No question.
    void queueAnswer(MessageAnswer answer);
    // What the next modal dialog does: the script may fill it in; its result is the dialog's.
    void queueModal(std::function<int(QDialog &)> script);
    // The next colour dialog's choice; nothing stands for Cancel.
    void queueColor(std::optional<QColor> color);

    const std::vector<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    int beeps() const { return m_beeps; }
    void forget();

    MessageAnswer showMessageBox(const QString &text, MessageType type, MessageButtons buttons,
                                 MessageCaption caption) override;
    int runModal(QDialog &dialog) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    void beep() override;

private:
    std::deque<MessageAnswer> m_answers;
    std::deque<std::function<int(QDialog &)>> m_modals;
    std::deque<std::optional<QColor>> m_colors;
    std::vector<Message> m_messages;
    int m_beeps = 0;
};
