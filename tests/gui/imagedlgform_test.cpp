/*
 * Checks the Select Image dialog, ImageDlgForm, through ImageDlgFormTestAccess, together with its
 * Breadcrumb and FolderListView. The tests cover the starting folder, fonts, listing order and
 * mask, the preview and the recorded choice, and how files are accepted or refused. They also
 * cover moving between folders, the path editor and its completions, breadcrumb folding, following
 * changes on disk, and the help topic of each focused control. SetUp builds a fresh photos folder
 * for every test, and ScriptedDialogs counts the beeps instead of sounding them.
 */
#include "breadcrumb.h"
#include "folderlistview.h"
#include "imagedlgformtestaccess.h"
#include "imageview.h"
#include "scopedenvironment.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "waitfor.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A failed save fails the calling test; an ASSERT inside a void helper only returns from the
// helper.
void writeImage(const QString &path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

void press(QWidget *widget, int key)
{
    // Sent directly, so the key reaches the widget whether or not it has focus or its window is
    // shown.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A JPEG's blue comes back within a step or two of pure blue.
bool isBlue(const QColor &colour)
{
    return colour.blue() > 240 && colour.red() < 16 && colour.green() < 16;
}

// photos/ holds image files in mixed letter case, files the mask leaves out, a hidden image,
// a folder named like an image and a sub-folder.
class ImageDlgFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder named folder.png checks that a directory matching the mask is still listed as a
        // folder.
        QDir(m_dir.path()).mkpath(QStringLiteral("photos/sub"));
        QDir(m_dir.path()).mkpath(QStringLiteral("photos/folder.png"));
        writeImage(photo("red.png"), {4, 4}, Qt::red);
        writeImage(photo("Cat.JPG"), {6, 4}, Qt::blue);
        writeImage(photo("img10.bmp"), {2, 2}, Qt::green);
        // img2.gif, notes.txt and clip.avi are created by touch instead of writeImage, so they
        // hold no image data.
        touch(photo("img2.gif"));
        // The leading dot makes this image hidden on Unix, so the list must leave it out.
        writeImage(photo(".hidden.png"), {2, 2}, Qt::green);
        touch(photo("notes.txt"));
        touch(photo("clip.avi"));
    }

    QString photo(const QString &name) const { return m_dir.filePath(QStringLiteral("photos/") + name); }
    QString photos() const { return m_dir.filePath(QStringLiteral("photos")); }

    std::unique_ptr<ImageDlgForm> open(const QString &start)
    {
        // The dialog has no parent; the unique_ptr owns it and destroys it at the end of the
        // scope.
        auto dialog = std::make_unique<ImageDlgForm>(nullptr, m_dialogs, start);
        return dialog;
    }

    void select(ImageDlgFormTestAccess access, const QString &path)
    {
        // An ASSERT in this void helper only leaves the helper, so the caller carries on with the
        // old selection.
        const QModelIndex item = access.fileList()->indexOf(path);
        ASSERT_TRUE(item.isValid()) << path.toStdString();
        access.fileList()->setCurrentIndex(item);
    }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
};

TEST_F(ImageDlgFormTest, StartsInAnExistingFolderAndOtherwiseAtTheHomeFolder)
{
    // The link checks that the dialog shows the path as given instead of resolving it.
    ASSERT_TRUE(QFile::link(photos(), m_dir.filePath("linked")));
    const QString home = m_dir.filePath("home");
    ASSERT_TRUE(QDir().mkpath(home));
    // HOME points to a folder under the test's control and is restored when homeHere goes out of
    // scope.
    const ScopedEnvironment homeHere("HOME", QFile::encodeName(home));
    const struct
    {
        QString start;
        QString shown;
    } cases[] = {
        {photos(), photos()},
        {photos() + QDir::separator(), photos()},
        {m_dir.filePath("linked"), m_dir.filePath("linked")},
        {m_dir.filePath("gone/"), home},
        {photo("red.png"), home},
        {QString(), home},
    };
    // A trailing separator is dropped, while a missing folder, a file or an empty string falls
    // back to the home folder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        auto dialog = open(c.start);
        ImageDlgFormTestAccess access{*dialog};
        EXPECT_EQ(access.ShellBreadCrumb()->selectedPath(), c.shown);
        EXPECT_EQ(access.fileList()->folder(), c.shown);
        EXPECT_TRUE(dialog->SelectedFile.isEmpty());
        EXPECT_EQ(dialog->windowTitle(), "Select Image");
    }

    // Up leads on from the home folder to the root.
    auto dialog = open(QString());
    ImageDlgFormTestAccess access{*dialog};
    // Bounded at 100 steps, so an Up that never turns off ends the loop instead of hanging it.
    for (int step = 0; step < 100 && access.aUpLevel()->isEnabled(); ++step)
        access.aUpLevel()->trigger();
    EXPECT_EQ(access.fileList()->folder(), QDir::cleanPath(QDir::rootPath()));
}

TEST_F(ImageDlgFormTest, WithoutAHomeFolderItStartsAtTheRoot)
{
    // HOME names a folder that does not exist.
    const ScopedEnvironment homeGone("HOME", QFile::encodeName(m_dir.filePath("no-home")));
    auto dialog = open(QString());
    ImageDlgFormTestAccess access{*dialog};
    EXPECT_EQ(access.fileList()->folder(), QDir::cleanPath(QDir::rootPath()));
}

TEST_F(ImageDlgFormTest, SpeaksInTahoma)
{
    auto dialog = open(photos());
    ImageDlgFormTestAccess access{*dialog};
    const struct
    {
        const char *what;
        QFont font;
        int pixels;
    } cases[] = {
        {"dialog", dialog->font(), 14},
        {"bar", access.btnAddImage()->font(), 13},
        {"breadcrumb", access.ShellBreadCrumb()->font(), 13},
        {"list", access.fileList()->font(), 14},
    };
    // Checks the first font family and the pixel size of the dialog and of three of its controls.
    for (const auto &c : cases) {
        EXPECT_EQ(c.font.families().value(0), "Tahoma") << c.what;
        EXPECT_EQ(c.font.pixelSize(), c.pixels) << c.what;
    }
}

TEST_F(ImageDlgFormTest, ListsFoldersThenMatchingFilesInNaturalOrderWithoutHiddenOnes)
{
    auto dialog = open(photos());
    ImageDlgFormTestAccess access{*dialog};
    // Folders come first, then the matching files in natural order, with img2 before img10; the
    // hidden image and the unmasked txt and avi files are absent.
    EXPECT_EQ(access.fileList()->names(),
              QStringList({"folder.png", "sub", "Cat.JPG", "img2.gif", "img10.bmp", "red.png"}));
}

TEST_F(ImageDlgFormTest, TheColumnsFitTheLongestNameAlsoAfterTheFontChanges)
{
    FolderListView list;
    // The mask is a semicolon-separated list of patterns.
    list.setFileMask(QStringLiteral("*.jpg;*.png;*.bmp;*.gif"));
    ASSERT_TRUE(list.setFolder(photos()));
    QFont larger = list.font();
    larger.setPixelSize(30);
    // The font grows after the folder was listed, which is when a stale column width would cut
    // names short.
    list.setFont(larger);

    const int icon = list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
    // A grid cell must fit the small icon plus folder.png, the widest name, at the new font.
    EXPECT_GE(list.gridSize().width(), icon + QFontMetrics(larger).horizontalAdvance(QStringLiteral("folder.png")))
        << "a name must not be cut short when the font grows after the folder was listed";
}

TEST_F(ImageDlgFormTest, TheButtonsFollowTheChoiceWithoutWaitingForAnIdlePass)
{
    auto dialog = open(photos());
    ImageDlgFormTestAccess access{*dialog};
    // No updateActions call here, because selecting must update the action at once.
    select(access, photo("red.png"));
    EXPECT_TRUE(access.aAddImage()->isEnabled());
    select(access, photo("sub"));
    EXPECT_FALSE(access.aAddImage()->isEnabled());

    // Moving to the root must disable Up immediately.
    access.ShellBreadCrumb()->setSelectedPath(QDir::rootPath());
    EXPECT_FALSE(access.aUpLevel()->isEnabled()) << "Up follows the folder at once";
}

TEST_F(ImageDlgFormTest, RecordsEverySelectionChangeAndPreviewsOnlyReadableFiles)
{
    auto dialog = open(photos());
    ImageDlgFormTestAccess access{*dialog};
    ImageView *preview = access.preview();
    // Nothing is previewed before a selection is made.
    EXPECT_FALSE(preview->hasImage());

    select(access, photo("red.png"));
    // updateActions stands in for the idle pass that refreshes the actions.
    access.updateActions();
    EXPECT_EQ(dialog->SelectedFile, photo("red.png"));
    ASSERT_TRUE(preview->hasImage());
    EXPECT_EQ(preview->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(access.aAddImage()->isEnabled());
    EXPECT_TRUE(access.btnAddImage()->isEnabled());

    // A folder is recorded but not previewed, and cannot be added.
    select(access, photo("sub"));
    access.updateActions();
    EXPECT_EQ(dialog->SelectedFile, photo("sub"));
    // The red preview stays, because selecting a folder leaves the last image shown.
    EXPECT_EQ(preview->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(access.aAddImage()->isEnabled());
    EXPECT_FALSE(access.btnAddImage()->isEnabled());

    // A click beside the items deselects the file but keeps it chosen.
    select(access, photo("Cat.JPG"));
    access.fileList()->clearSelection();
    access.updateActions();
    EXPECT_EQ(dialog->SelectedFile, photo("Cat.JPG"));
    // After the selection is cleared, the choice and the preview both stay on Cat.JPG.
    EXPECT_TRUE(isBlue(preview->image().pixelColor(0, 0)));
    EXPECT_TRUE(access.aAddImage()->isEnabled());

    // A folder named like an image passes by its name.
    select(access, photo("folder.png"));
    access.updateActions();
    // Add Image judges by name only, so a folder named folder.png passes.
    EXPECT_TRUE(access.aAddImage()->isEnabled());
}

TEST_F(ImageDlgFormTest, ThePreviewOfALargePhotoIsDecodedAtThePreviewsSize)
{
    // A 3000 x 2000 photo, in a 3:2 shape and far larger than the preview.
    writeImage(photo("large.jpg"), {3000, 2000}, Qt::darkCyan);
    auto dialog = open(photos());
    ImageDlgFormTestAccess access{*dialog};
    select(access, photo("large.jpg"));
    const QImage &shown = access.preview()->image();
    // At most 300 pixels times the device pixel ratio; the next check keeps the 3:2 shape by
    // testing width * 2 == height * 3.
    EXPECT_LE(shown.width(), int(300 * dialog->devicePixelRatioF()));
    EXPECT_EQ(shown.width() * 2, shown.height() * 3) << "proportions kept";
}

TEST_F(ImageDlgFormTest, OpeningAReadableFileOrAddingItClosesWithOk)
{
    {
        auto dialog = open(photos());
        ImageDlgFormTestAccess access{*dialog};
        dialog->show();
        select(access, photo("Cat.JPG"));
        // Return on a readable file accepts the dialog.
        press(access.fileList(), Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->SelectedFile, photo("Cat.JPG"));
    }
    {
        auto dialog = open(photos());
        ImageDlgFormTestAccess access{*dialog};
        dialog->show();
        select(access, photo("red.png"));
        access.updateActions();
        // Add Image is enabled once updateActions has run, and clicking it accepts the dialog.
        access.btnAddImage()->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->SelectedFile, photo("red.png"));
    }
    // Neither way of accepting beeps.
    EXPECT_EQ(m_dialogs.beeps(), 0);
}

TEST_F(ImageDlgFormTest, AnUnreadableFileIsRefusedWithABeepAndTheDialogStaysOpen)
{
    auto dialog = open(photos());
    ImageDlgFormTestAccess access{*dialog};
    dialog->show();
    bool handled = false;
    // Opens clip.avi through the list's execute handler; handled reports whether the dialog dealt
    // with the item itself.
    access.fileListExecuteItem(photo("clip.avi"), handled);
    EXPECT_TRUE(handled) << "never handed to another program";
    EXPECT_EQ(m_dialogs.beeps(), 1);
    EXPECT_TRUE(dialog->isVisible());
    // The refused file is still recorded as the choice.
    EXPECT_EQ(dialog->SelectedFile, photo("clip.avi"));

    // Add Image is disabled for it and so does not run.
    access.aAddImage()->trigger();
    EXPECT_TRUE(dialog->isVisible());

    dialog->close();
    // Closing without accepting leaves the result at Rejected.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(ImageDlgFormTest, OpeningAFolderMovesIntoItAndNoMoveBetweenFoldersChangesTheChoice)
{
    auto dialog = open(photos());
    ImageDlgFormTestAccess access{*dialog};
    FolderListView *list = access.fileList();
    dialog->show(); // the breadcrumb's segments need room to be shown
    select(access, photo("red.png"));
    // The cache key identifies the preview image, so any replacement of it would show up as a
    // different key.
    const qint64 previewKey = access.preview()->image().cacheKey();

    select(access, photo("sub"));
    press(list, Qt::Key_Return);
    EXPECT_EQ(list->folder(), photo("sub"));
    EXPECT_EQ(access.ShellBreadCrumb()->selectedPath(), photo("sub"));
    // The result is still 0, as it is before any accept.
    EXPECT_EQ(dialog->result(), 0) << "a folder does not close the dialog";

    // Up, Backspace and the breadcrumb's segments move both controls and leave the choice.
    access.updateActions();
    ASSERT_TRUE(access.aUpLevel()->isEnabled());
    access.aUpLevel()->trigger();
    EXPECT_EQ(list->folder(), photos());
    // Backspace in the list goes up one level, just as Up does.
    press(list, Qt::Key_Backspace);
    EXPECT_EQ(access.ShellBreadCrumb()->selectedPath(), m_dir.path());
    EXPECT_EQ(list->folder(), m_dir.path());
    const QString segment = QFileInfo(photos()).fileName();
    // Selecting sub first makes photos a middle segment of the breadcrumb, which the loop below
    // then clicks.
    ASSERT_TRUE(access.ShellBreadCrumb()->setSelectedPath(photo("sub")));
    for (QToolButton *button : access.ShellBreadCrumb()->findChildren<QToolButton *>()) {
        // Only a visible segment button is clicked; folded segments are skipped.
        if (button->text() == segment && button->isVisibleTo(access.ShellBreadCrumb()))
            button->click();
    }
    EXPECT_EQ(list->folder(), photos());

    // After all these moves, the choice is still sub and the preview still holds red.png's image.
    EXPECT_EQ(dialog->SelectedFile, photo("sub"));
    EXPECT_EQ(access.preview()->image().cacheKey(), previewKey);
}

TEST_F(ImageDlgFormTest, UpIsDisabledOnlyAtTheRoot)
{
    auto atRoot = open(QDir::rootPath());
    ImageDlgFormTestAccess root{*atRoot};
    root.updateActions();
    EXPECT_FALSE(root.aUpLevel()->isEnabled());
    // Triggering a disabled Up does nothing, so the list stays at the root.
    root.aUpLevel()->trigger();
    EXPECT_EQ(root.fileList()->folder(), QDir::cleanPath(QDir::rootPath()));

    auto below = open(photos());
    ImageDlgFormTestAccess inFolder{*below};
    inFolder.updateActions();
    EXPECT_TRUE(inFolder.aUpLevel()->isEnabled());
}

TEST_F(ImageDlgFormTest, TheBreadcrumbTakesATypedFolderAndRefusesAnythingElse)
{
    auto dialog = open(m_dir.path());
    ImageDlgFormTestAccess access{*dialog};
    Breadcrumb *crumb = access.ShellBreadCrumb();
    // The editor is found by its object name, which the breadcrumb must therefore keep.
    auto *editor = crumb->findChild<QLineEdit *>(QStringLiteral("pathEditor"));
    ASSERT_NE(editor, nullptr);

    crumb->editPath();
    ASSERT_TRUE(crumb->isEditing());
    editor->setText(photo("red.png"));
    // A file is not a folder, so the editor beeps and stays open on the old path.
    press(editor, Qt::Key_Return);
    EXPECT_EQ(m_dialogs.beeps(), 1);
    EXPECT_TRUE(crumb->isEditing());
    EXPECT_EQ(crumb->selectedPath(), m_dir.path());

    // Relative to the folder shown, as in a shell.
    editor->setText(QStringLiteral("photos/sub"));
    press(editor, Qt::Key_Return);
    EXPECT_FALSE(crumb->isEditing());
    EXPECT_EQ(access.fileList()->folder(), photo("sub"));

    // Escape leaves the editor without going anywhere, and without closing the dialog.
    dialog->show();
    crumb->editPath();
    editor->setText(QDir::rootPath());
    press(editor, Qt::Key_Escape);
    EXPECT_FALSE(crumb->isEditing());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(crumb->selectedPath(), photo("sub"));
}

TEST_F(ImageDlgFormTest, OneReturnInThePathEditorGoesToTheFolderWhileTheCompletionsShow)
{
    const struct
    {
        const char *what;
        QString typed;
        QList<Qt::Key> keys; // pressed once the completions show
    } cases[] = {
        {"the folder typed", photo("sub"), {Qt::Key_Return}},
        {"the completion highlighted", photo("s"), {Qt::Key_Down, Qt::Key_Return}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = open(m_dir.path());
        ImageDlgFormTestAccess access{*dialog};
        Breadcrumb *crumb = access.ShellBreadCrumb();
        auto *editor = crumb->findChild<QLineEdit *>(QStringLiteral("pathEditor"));
        ASSERT_NE(editor, nullptr);
        dialog->show();
        // Real key clicks need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

        // Ctrl+L opens the path editor.
        QTest::keyClick(dialog->windowHandle(), Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(crumb->isEditing());
        // Typed as a user types: the last letter once the folder's entries are known, as
        // they are when the letters come at a human pace.
        QTest::keyClicks(editor, c.typed.chopped(1));
        ASSERT_NE(editor->completer(), nullptr);
        auto *folders = qobject_cast<QFileSystemModel *>(editor->completer()->model());
        ASSERT_NE(folders, nullptr);
        const QModelIndex parent = folders->index(photos());
        // Loading the parent's entries before the last key keeps the popup predictable; photos
        // holds the two folders folder.png and sub.
        folders->fetchMore(parent);
        ASSERT_TRUE(waitFor([&] { return folders->rowCount(parent) == 2; })) << "folder.png and sub";
        // The last key triggers completion against the entries that are now loaded.
        QTest::keyClicks(editor, c.typed.right(1));
        QAbstractItemView *completions = editor->completer()->popup();
        ASSERT_TRUE(completions->isVisible()) << "the completions show";

        // The keys reach the window, which hands them to the open completion list first.
        for (const Qt::Key key : c.keys)
            QTest::keyClick(dialog->windowHandle(), key);
        EXPECT_FALSE(completions->isVisible());
        EXPECT_FALSE(crumb->isEditing()) << "one Return leaves the editor";
        EXPECT_EQ(crumb->selectedPath(), photo("sub"));
        EXPECT_EQ(access.fileList()->folder(), photo("sub"));
        EXPECT_TRUE(dialog->isVisible());
    }
    // Neither case beeps.
    EXPECT_EQ(m_dialogs.beeps(), 0);
}

TEST_F(ImageDlgFormTest, ABreadcrumbTooNarrowFoldsTheOuterFoldersIntoAMenu)
{
    const QString deep = m_dir.filePath("a-rather-long-folder-name/another-long-folder-name/the-deepest-folder");
    ASSERT_TRUE(QDir().mkpath(deep));
    Breadcrumb crumb;
    // 260 pixels is too narrow for the whole path, so the outer segments have to fold.
    crumb.resize(260, 24);
    crumb.show();
    ASSERT_TRUE(crumb.setSelectedPath(deep));

    // The overflow button is found by its object name.
    auto *overflow = crumb.findChild<QToolButton *>(QStringLiteral("overflow"));
    ASSERT_NE(overflow, nullptr);
    EXPECT_TRUE(overflow->isVisibleTo(&crumb));
    QStringList shown;
    for (QToolButton *button : crumb.findChildren<QToolButton *>()) {
        if (button != overflow && button->isVisibleTo(&crumb))
            shown << button->text();
    }
    EXPECT_TRUE(shown.contains("the-deepest-folder"));
    EXPECT_FALSE(shown.contains("a-rather-long-folder-name"));

    // The menu leads to a folded-away ancestor.
    QAction *outer = nullptr;
    for (QAction *action : overflow->menu()->actions()) {
        if (action->text() == "a-rather-long-folder-name")
            outer = action;
    }
    ASSERT_NE(outer, nullptr);
    // Triggering the menu entry selects that ancestor's full path.
    outer->trigger();
    EXPECT_EQ(crumb.selectedPath(), m_dir.filePath("a-rather-long-folder-name"));
}

TEST_F(ImageDlgFormTest, TheListFollowsChangesOnDiskAndKeepsTheSelection)
{
    auto dialog = open(photos());
    ImageDlgFormTestAccess access{*dialog};
    FolderListView *list = access.fileList();
    select(access, photo("red.png"));

    writeImage(photo("new.png"), {2, 2}, Qt::yellow);
    // waitFor polls until the file watcher has added the new file.
    ASSERT_TRUE(waitFor([&] { return list->indexOf(photo("new.png")).isValid(); }));
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    // The selection survives the model update and still points at red.png.
    EXPECT_EQ(list->pathOf(selected.constFirst()), photo("red.png"));
    EXPECT_EQ(dialog->SelectedFile, photo("red.png"));

    // The folder shown goes away: its parent takes its place in both controls.
    ASSERT_TRUE(QDir(photos()).removeRecursively());
    // Removing the folder that is shown moves both controls to its parent.
    ASSERT_TRUE(waitFor([&] { return list->folder() == m_dir.path(); }));
    EXPECT_EQ(access.ShellBreadCrumb()->selectedPath(), m_dir.path());
}

TEST_F(ImageDlgFormTest, HelpShowsTheTopicOfTheFocusedControl)
{
    auto dialog = open(photos());
    ImageDlgFormTestAccess access{*dialog};
    const struct
    {
        QWidget *focus;
        int topic;
    } cases[] = {
        {access.fileList(), 2010},
        {access.preview(), 2011},
        {access.btnAddImage(), 2008},
    };
    // A hidden or disabled button cannot take the focus.
    dialog->show();
    select(access, photo("red.png"));
    access.updateActions();
    // Each control that has a topic of its own reports it while it has the focus.
    for (const auto &c : cases) {
        c.focus->setFocus();
        EXPECT_EQ(access.helpContextOfFocus(), c.topic) << c.focus->metaObject()->className();
    }
    // A control without a topic of its own: the dialog's.
    access.ShellBreadCrumb()->editPath();
    EXPECT_EQ(access.helpContextOfFocus(), 2007);
}

} // namespace
