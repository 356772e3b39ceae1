#include "addprojform.h"
#include "display.h"
#include "imagedlgform.h"
#include "qtdialogs.h"
#include "scripteddialogs.h"

#include <QDialog>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

struct DialogCase
{
    const char *name;
    std::function<std::unique_ptr<QDialog>(QWidget &owner, Dialogs &dialogs)> make;
    // Whether its title bar carries a close box; Add Project's carries no button at all.
    bool closeBox;
};

void PrintTo(const DialogCase &dialog, std::ostream *out)
{
    *out << dialog.name;
}

class DialogTitleBar : public ::testing::TestWithParam<DialogCase>
{
};

} // namespace

// The Motif hints' bits (functions: all, minimise, maximise, close; flag: functions given).
constexpr unsigned MotifFunctionsGiven = 1u << 0;
constexpr unsigned MotifAll = 1u << 0;
constexpr unsigned MotifMinimise = 1u << 3;
constexpr unsigned MotifMaximise = 1u << 4;
constexpr unsigned MotifClose = 1u << 5;

// A dialog asks for its title bar in every way a window manager honours: a dialog, transient
// for the main window it belongs to, whose Motif hints offer neither minimise nor maximise.
// Openbox takes the window type and the fixed size (no maximise) but by design never lets Motif
// hints remove its minimise button; there minimising a dialog minimises the main window with it.
TEST_P(DialogTitleBar, AsksForADialogTitleBarWithoutMinimiseOrMaximise)
{
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("FMX Glimmerix"));
    owner.resize(1000, 700);
    owner.show();
    ASSERT_TRUE(waitForFramed(owner));
    ScriptedDialogs dialogs;
    const std::unique_ptr<QDialog> dialog = GetParam().make(owner, dialogs);
    dialog->show();
    ASSERT_TRUE(waitForFramed(*dialog));

    const QRect frame = dialog->frameGeometry();
    saveShot(grabScreen(QRect(frame.topLeft(), QSize(frame.width(), dialog->geometry().top() - frame.top() + 4))),
             QStringLiteral("titlebar-%1").arg(QString::fromLatin1(GetParam().name)));

    EXPECT_EQ(windowProperty(*dialog, "_NET_WM_WINDOW_TYPE").value(0), "_NET_WM_WINDOW_TYPE_DIALOG");
    const QStringList transientFor = windowProperty(*dialog, "WM_TRANSIENT_FOR");
    ASSERT_FALSE(transientFor.isEmpty()) << "transient for the main window";
    EXPECT_EQ(transientFor.first().section(u' ', -1).toULongLong(nullptr, 16), owner.winId());

    const QStringList motif = windowProperty(*dialog, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 2) << "Motif hints";
    const unsigned flags = motif[0].toUInt(nullptr, 16);
    const unsigned functions = motif[1].toUInt(nullptr, 16);
    EXPECT_TRUE(flags & MotifFunctionsGiven) << "the functions are given, not left to the default of all";
    EXPECT_FALSE(functions & (MotifAll | MotifMinimise | MotifMaximise)) << motif.join(", ").toStdString();
    EXPECT_EQ(bool(functions & MotifClose), GetParam().closeBox) << motif.join(", ").toStdString();

    const QStringList actions = windowProperty(*dialog, "_NET_WM_ALLOWED_ACTIONS");
    ASSERT_FALSE(actions.isEmpty()) << "the window manager lists what it allows";
    if (dialog->minimumSize() == dialog->maximumSize()) {
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ")) << actions.join(", ").toStdString();
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE_VERT")) << actions.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogTitleBar,
    ::testing::Values(
        DialogCase{"addproject",
                   [](QWidget &owner, Dialogs &) { return std::make_unique<AddProjForm>(&owner); }, false},
        DialogCase{"selectimage",
                   [](QWidget &owner, Dialogs &dialogs) {
                       return std::make_unique<ImageDlgForm>(&owner, dialogs, QString());
                   },
                   true},
        DialogCase{"message",
                   [](QWidget &owner, Dialogs &) -> std::unique_ptr<QDialog> {
                       return buildMessageBox(QStringLiteral("The Project does not exist!"), MessageType::Error,
                                              MessageButtons::Ok, MessageCaption::OfType, &owner);
                   },
                   true},
        DialogCase{"question",
                   [](QWidget &owner, Dialogs &) -> std::unique_ptr<QDialog> {
                       return buildMessageBox(QStringLiteral("Delete all images?"), MessageType::Confirmation,
                                              MessageButtons::YesNo, MessageCaption::OfType, &owner);
                   },
                   true}),
    [](const auto &test) { return std::string(test.param.name); });
