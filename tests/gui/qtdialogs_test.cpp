/*
 * Builds message boxes with buildMessageBox without showing them and checks that each message type
 * picks its title and icon, that the application-title caption replaces the type's title, and that
 * CR LF breaks become LF. A Yes/No confirmation must default to Yes and escape to No.
 */
#include "qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(QtDialogs, MessageDialogsTakeTheirTypesCaptionAndOnlyTheDefaultErrorDialogTheApplications)
{
    struct Case
    {
        MessageType type;
        MessageCaption caption;
        QString title;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {MessageType::Error, MessageCaption::OfType, "Error", QMessageBox::Critical},
        {MessageType::Warning, MessageCaption::OfType, "Warning", QMessageBox::Warning},
        {MessageType::Information, MessageCaption::OfType, "Information", QMessageBox::Information},
        {MessageType::Confirmation, MessageCaption::OfType, "Confirm", QMessageBox::Question},
        {MessageType::Error, MessageCaption::ApplicationTitle, "FMX Glimmerix", QMessageBox::Critical},
    };
    for (const Case &c : cases) {
        // A null parent is enough here, since the box is only inspected and never shown.
        const auto box = buildMessageBox("First line\r\nsecond line", c.type, MessageButtons::Ok, c.caption, nullptr);
        EXPECT_EQ(box->windowTitle(), c.title) << c.title.toStdString();
        EXPECT_EQ(box->icon(), c.icon) << c.title.toStdString();
        EXPECT_EQ(box->text(), "First line\nsecond line");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    }

    const auto question = buildMessageBox("Delete Project?", MessageType::Confirmation, MessageButtons::YesNo,
                                          MessageCaption::OfType, nullptr);
    EXPECT_EQ(question->windowTitle(), "Confirm");
    EXPECT_EQ(question->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // defaultButton() returns a QPushButton, so it is cast to compare with button()'s
    // QAbstractButton.
    EXPECT_EQ(static_cast<QAbstractButton *>(question->defaultButton()), question->button(QMessageBox::Yes));
    EXPECT_EQ(question->escapeButton(), question->button(QMessageBox::No));
}
