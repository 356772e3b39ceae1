#include "display.h"
#include "helprouter.h"
#include "helpwindow.h"
#include "scripteddialogs.h"
#include "waitfor.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The help window opens over the main window, as the dialogs do, wherever the main window is;
// not at the screen's corner, where the ribbon's clicks would land in it.
TEST(HelpWindowPlace, OpensOverTheMainWindow)
{
    QTemporaryDir dir;
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("FMX Glimmerix"));
    owner.resize(1008, 729);
    // Off the screen's centre, so that centring on the screen does not pass for it.
    owner.move(520, 180);
    owner.show();
    ASSERT_TRUE(waitForFramed(owner));

    ScriptedDialogs dialogs;
    HelpRouter help(&owner, dialogs, QStringLiteral(GLIMMERIX_HELP_FILE), dir.filePath(QStringLiteral("help.qhc")));
    help.showContents();
    ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    ASSERT_NE(help.window(), nullptr);
    ASSERT_TRUE(waitForFramed(*help.window()));

    const QRect main = frameOnScreen(owner);
    const QRect shown = frameOnScreen(*help.window());
    saveShot(grabScreen(QRect(0, 0, 1600, 1000)), QStringLiteral("help-over-main-window"));
    EXPECT_TRUE(main.contains(shown)) << "the help window at " << shown.x() << ", " << shown.y() << " ("
                                      << shown.width() << " x " << shown.height() << ") over the main window at "
                                      << main.x() << ", " << main.y() << " (" << main.width() << " x "
                                      << main.height() << ")";
    EXPECT_LE((shown.center() - main.center()).manhattanLength(), 4) << "centred on it";
}
