#include "addprojform.h"
#include "display.h"
#include "imagedlgform.h"
#include "qtdialogs.h"
#include "scripteddialogs.h"
#include "waitfor.h"

#include <QDialog>
#include <QMessageBox>
#include <QProcess>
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

// The Motif hints' bits (functions: all, minimise, maximise, close; flag: functions given).
constexpr unsigned MotifFunctionsGiven = 1u << 0;
constexpr unsigned MotifAll = 1u << 0;
constexpr unsigned MotifMinimise = 1u << 3;
constexpr unsigned MotifMaximise = 1u << 4;
constexpr unsigned MotifClose = 1u << 5;

// Waits until the window manager has taken the dialog in hand: it lists the actions it allows
// once it manages a window, and lists them again whenever the window's hints change. A fixed
// size must have reached it by then; the wait is for the window manager, not for the dialog.
QStringList settledAllowedActions(const QWidget &dialog, bool fixedSize)
{
    QStringList actions;
    waitFor(
        [&] {
            actions = windowProperty(dialog, "_NET_WM_ALLOWED_ACTIONS");
            return !actions.isEmpty()
                   && !(fixedSize
                        && (actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ")
                            || actions.contains("_NET_WM_ACTION_MAXIMIZE_VERT")));
        },
        5000);
    return actions;
}

// Everything the window manager and the program said about the window, for a failure's message.
std::string allProperties(const QWidget &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId())});
    xprop.waitForFinished(10000);
    return QStringLiteral("xprop -id 0x%1:\n%2")
        .arg(window.winId(), 0, 16)
        .arg(QString::fromLocal8Bit(xprop.readAllStandardOutput()))
        .toStdString();
}

// The centres of the buttons at the right end of the title bar, rightmost first. Each is a box
// with a dark outline; across the middle of the title bar its two sides are the only dark
// pixels between the frame's right border and the title's text.
QList<QPoint> titleBarButtons(const QImage &titleBar)
{
    const int middle = titleBar.height() / 2;
    QList<int> edges;
    // Skip the frame's own border column at the right edge.
    for (int x = titleBar.width() - 2; x > titleBar.width() / 2; --x) {
        if (qGray(titleBar.pixel(x, middle)) < 128)
            edges.append(x);
    }
    QList<QPoint> centres;
    for (qsizetype i = 0; i + 1 < edges.size(); i += 2) {
        const int right = edges[i];
        const int left = edges[i + 1];
        // Two sides of one box, not a letter of the title.
        if (right - left < 6 || right - left > 40)
            break;
        centres.append(QPoint((left + right) / 2, middle));
    }
    return centres;
}

} // namespace

// A dialog asks for its title bar in every way a window manager honours: a dialog, transient
// for the main window it belongs to, whose Motif hints offer neither minimise nor maximise.
// Openbox takes the window type and the fixed size (no maximise) but by design never lets Motif
// hints remove its minimise button; there minimising a dialog minimises the main window with it.
// Nor does it leave out the maximise button's place between minimise and close: on a fixed-size
// dialog it draws it disabled, which its stock theme paints as the enabled one. A click on it
// must then do nothing, while on the resizable Select Image it maximises.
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
    const bool fixedSize = dialog->minimumSize() == dialog->maximumSize();
    const QStringList actions = settledAllowedActions(*dialog, fixedSize);
    SCOPED_TRACE(allProperties(*dialog) + "owner: 0x" + QString::number(owner.winId(), 16).toStdString());

    const QRect frame = frameOnScreen(*dialog);
    const QImage titleBar =
        grabScreen(QRect(frame.topLeft(), QSize(frame.width(), dialog->geometry().top() - frame.top())));
    saveShot(titleBar, QStringLiteral("titlebar-%1").arg(QString::fromLatin1(GetParam().name)));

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

    ASSERT_FALSE(actions.isEmpty()) << "the window manager lists what it allows";
    if (fixedSize) {
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ")) << actions.join(", ").toStdString();
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE_VERT")) << actions.join(", ").toStdString();
    }

    // What a user meets: the second button from the right is where openbox puts maximise.
    const QList<QPoint> buttons = titleBarButtons(titleBar);
    ASSERT_GE(buttons.size(), 2) << "minimise, maximise and close in the title bar";
    const QSize before = dialog->size();
    clickAt(frame.topLeft() + buttons[1]);
    if (fixedSize) {
        QTest::qWait(500);
        EXPECT_EQ(dialog->size(), before) << "a click on the drawn maximise button keeps the size";
        EXPECT_FALSE(windowProperty(*dialog, "_NET_WM_STATE").contains("_NET_WM_STATE_MAXIMIZED_HORZ"));
    } else {
        EXPECT_TRUE(waitFor([&] { return dialog->size().width() > before.width(); }, 5000))
            << "the resizable dialog maximises: the click found the button";
        // Laid out and painted at its new size before the picture.
        EXPECT_TRUE(waitForRepaint(*dialog));
    }
    saveShot(grabScreen(frameOnScreen(*dialog)),
             QStringLiteral("titlebar-%1-after-maximise-click").arg(QString::fromLatin1(GetParam().name)));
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
