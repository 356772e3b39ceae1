/*
 * Tests the Add Project dialog: its fixed frame, texts and layout, when its Add action is enabled,
 * which ways of closing count as accepted, and the path drop-down built on a file-system model.
 * For the drop-down the tests look both at widget state and at the pixels the platform holds for
 * the window, because a model that fills in batches can leave the view empty or scrolled away even
 * when its indexes are right. The helpers parse rich text through QTextDocument and count dark
 * pixels in screen grabs.
 */
#include "addprojform.h"
#include "pathcombobox.h"
#include "testfiles.h"
#include "waitfor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The bold runs of a rich text, in order.
QStringList boldRuns(const QString &html)
{
    // Parsing the label's HTML lets formatting be checked run by run, rather than by matching
    // markup text.
    QTextDocument document;
    document.setHtml(html);
    QStringList runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Weights above Bold count too, so a heavier font in the hint still passes.
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                runs << it.fragment().text();
        }
    }
    return runs;
}

// What the window holds for the screen: its backing store as the platform shows it, not a
// fresh rendering of the widgets.
QImage onScreen(QWidget *widget)
{
    QWidget *window = widget->window();
    // grabWindow on the native window id returns what the window system holds for it, so a view
    // whose painting has not reached the screen shows as unpainted.
    return window->screen()->grabWindow(window->winId()).toImage();
}

int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    // The loop bounds are clipped to the image, so an area reaching past the grab is counted only
    // where pixels exist; an area wholly outside counts 0.
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y) {
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    }
    return dark;
}

QString plainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

TEST(AddProjForm, IsTheSmallFixedDialogOfTheCommand)
{
    QWidget owner;
    AddProjForm form(&owner);

    EXPECT_EQ(form.windowTitle(), "Add Project");
    EXPECT_EQ(form.parentWidget(), &owner);
    EXPECT_EQ(form.size(), QSize(459, 303));
    // Equal minimum and maximum sizes mean the frame cannot be resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a fixed frame";
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    // CustomizeWindowHint with none of these hints leaves a title bar without a system menu,
    // close, minimise or maximise buttons.
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(form.font().pixelSize(), 15);

    EXPECT_TRUE(form.cbWizProjectFile->currentText().isEmpty());
    // plainText drops the markup, so the label's two paragraphs appear separated by a blank line.
    EXPECT_EQ(plainText(form.hintLabel->text()),
              "Please select the .dproj file you wish to use in the drop-down above (a sub-folder called Glimmerix "
              "will be automatically created to hold the icons/launch images)\n\nClick on the Add Project button "
              "when done");
    EXPECT_EQ(boldRuns(form.hintLabel->text()), (QStringList{".dproj", "Add Project"}));
    EXPECT_EQ(form.hintLabel->font().pixelSize(), 16);

    EXPECT_EQ(form.btnCancel->text(), "Cancel");
    EXPECT_EQ(form.btnAdd->defaultAction(), form.aAdd);
    EXPECT_EQ(form.aAdd->text(), "Add Project");
    form.show();
    // Geometry is laid out only once the dialog is shown, which is why these checks follow show().
    EXPECT_LT(form.btnCancel->geometry().right(), form.btnAdd->geometry().left());
    EXPECT_EQ(form.btnAdd->parentWidget()->height(), 58);
    // The Add button's right edge, mapped into dialog coordinates, lies 4 pixels inside the
    // dialog's right edge.
    EXPECT_EQ(form.btnAdd->mapTo(&form, QPoint(form.btnAdd->width(), 0)).x() + 4, form.width())
        << "Add Project sits at the right end of the bar";
}

TEST(AddProjForm, AddIsEnabledExactlyForTheProjectExtension)
{
    const QString sep = QDir::separator();
    // The extension check ignores case and accepts a name that is only the extension. It refuses a
    // trailing space, a further suffix such as .bak, and a file under a folder named like a
    // project.
    const struct
    {
        QString text;
        bool enabled;
    } cases[] = {
        {"C:\\Dev\\Proj.dproj", true},
        {"C:\\Dev\\Proj.DPROJ", true},
        {"C:\\Dev\\Proj.dPrOj", true},
        {sep + "home" + sep + "me" + sep + "Proj.dproj", true},
        {"C:\\Dev\\.dproj", true},
        {".dproj", true},
        {"C:\\Dev\\Proj.dproj.bak", false},
        {"C:\\Dev\\Proj", false},
        {"C:\\Dev\\Proj.dpr", false},
        {"C:\\Dev\\Proj.dproj ", false},
        {sep + "x.dproj" + sep + "Proj", false},
        {"", false},
    };
    AddProjForm form(nullptr);
    // One form serves all cases, and each setEditText must update both the action and the button
    // that shows it.
    for (const auto &c : cases) {
        form.cbWizProjectFile->setEditText(c.text);
        EXPECT_EQ(form.aAdd->isEnabled(), c.enabled) << c.text.toStdString();
        EXPECT_EQ(form.btnAdd->isEnabled(), c.enabled) << c.text.toStdString();
    }
}

TEST(AddProjForm, OnlyAddClosesWithOk)
{
    const QString project = QDir::toNativeSeparators(QDir::homePath() + "/Proj.dproj");
    {
        AddProjForm form(nullptr);
        form.show();
        form.cbWizProjectFile->setEditText(project);
        // Clicking Add accepts and hides the dialog, and projectFileText returns the path as
        // typed.
        form.btnAdd->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.projectFileText(), project);
    }
    {
        AddProjForm form(nullptr);
        form.show();
        form.cbWizProjectFile->setEditText(project);
        // Emitting the line edit's returnPressed has the same effect as pressing Enter in it,
        // without needing keyboard focus.
        emit form.cbWizProjectFile->lineEdit()->returnPressed();
        EXPECT_EQ(form.result(), QDialog::Accepted) << "Enter in the path box adds";
    }
    {
        AddProjForm form(nullptr);
        form.show();
        form.cbWizProjectFile->setEditText(project);
        form.btnCancel->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_FALSE(form.isVisible());
    }
    {
        AddProjForm form(nullptr);
        form.show();
        form.cbWizProjectFile->setEditText(project);
        // reject() ends the dialog the way Escape does.
        form.reject(); // Escape, or any other way out
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    {
        // An enabled state left over from an earlier text does not let a wrong path through.
        AddProjForm form(nullptr);
        form.show();
        form.cbWizProjectFile->setEditText(project);
        {
            // With the combo box's signals blocked, the text changes without the check that would
            // disable Add, so the action stays enabled for a .bak path.
            const QSignalBlocker quiet(form.cbWizProjectFile);
            form.cbWizProjectFile->setEditText(project + ".bak");
        }
        ASSERT_TRUE(form.aAdd->isEnabled());
        // Triggering must re-check the current text: the dialog stays open and the action becomes
        // disabled.
        form.aAdd->trigger();
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.aAdd->isEnabled());
    }
}

TEST(AddProjForm, TheDropDownShowsFoldersAndProjectFilesAndChoosesFullPaths)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    // The files cover each filter rule: a matching name, an upper-case extension, another
    // extension, .dproj followed by another suffix, and a hidden project file.
    for (const char *name : {"Proj.dproj", "Upper.DPROJ", "notes.txt", "Proj.dproj.bak", ".hidden.dproj"}) {
        QFile file(root.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(root.mkdir("sub"));
    ASSERT_TRUE(root.mkdir(".hiddenfolder"));

    AddProjForm form(nullptr);
    form.show();
    PathComboBox *box = form.cbWizProjectFile;
    box->setEditText(QDir::toNativeSeparators(root.filePath("Proj.dproj")));
    box->showPopup();
    ASSERT_TRUE(box->isPopupVisible());
    QTreeView *tree = box->treeView();
    EXPECT_EQ(box->pathOf(tree->currentIndex()), QDir::toNativeSeparators(root.filePath("Proj.dproj")))
        << "the drop-down opens at the typed file";
    EXPECT_EQ(tree->window()->width(), 371) << "the drop-down's width";

    const QModelIndex folder = box->model()->index(dir.path());
    // The file-system model reads folders in the background, so the test waits for rows before
    // listing them; three is the number the filter should let through.
    ASSERT_TRUE(waitFor([&] { return box->model()->rowCount(folder) >= 3; }));
    QStringList shown;
    for (int row = 0; row < box->model()->rowCount(folder); ++row)
        shown << box->model()->index(row, 0, folder).data().toString();
    // Sorting makes the check about which names are shown, not their order. Hidden entries,
    // notes.txt and the .bak file must be absent.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Proj.dproj", "Upper.DPROJ", "sub"}));

    // Clearing the text first ensures the text checked below comes from choose.
    box->setEditText(QString());
    box->choose(box->model()->index(root.filePath("sub")));
    EXPECT_FALSE(box->isPopupVisible());
    EXPECT_EQ(box->currentText(), QDir::toNativeSeparators(root.filePath("sub")));
    // A folder's path does not end in .dproj, so choosing it leaves Add disabled.
    EXPECT_FALSE(form.aAdd->isEnabled());

    box->showPopup();
    box->choose(box->model()->index(root.filePath("Upper.DPROJ")));
    EXPECT_EQ(box->currentText(), QDir::toNativeSeparators(root.filePath("Upper.DPROJ")));
    EXPECT_TRUE(form.aAdd->isEnabled());
}

TEST(AddProjForm, TheDropDownShowsTheTypedFileWhileItsFoldersAreStillBeingRead)
{
    // Folders of many project files on the way down, read in several batches while the
    // drop-down is open; the first drop-down of the process, as each test runs in its own.
    QTemporaryDir dir;
    const QDir root(dir.path());
    // many holds f0 to f999 plus the deep folder, and deep holds g0 to g999 plus Proj.dproj, so
    // each ends with 1001 entries.
    for (int i = 0; i < 1000; ++i) {
        touch(root.filePath(QStringLiteral("many/f%1.dproj").arg(i)));
        touch(root.filePath(QStringLiteral("many/deep/g%1.dproj").arg(i)));
    }
    const QString project = root.filePath("many/deep/Proj.dproj");
    touch(project);

    AddProjForm form(nullptr);
    form.show();
    // Key clicks go to the active window, so the test waits for the dialog to become active before
    // typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    PathComboBox *box = form.cbWizProjectFile;
    QTest::keyClicks(box->lineEdit(), QDir::toNativeSeparators(project));
    box->showPopup();
    QTreeView *tree = box->treeView();
    ASSERT_EQ(box->pathOf(tree->currentIndex()), QDir::toNativeSeparators(project));

    // At every turn of the event loop after the first, the screen shows rows; once the view has
    // laid out the typed file's row, that row is inside the view: the rows shown are the ones
    // around it.
    QFileSystemModel *model = box->model();
    const QModelIndex many = model->index(root.filePath("many"));
    const QModelIndex deep = model->index(root.filePath("many/deep"));
    // The viewport's rectangle in window coordinates, since onScreen grabs the whole window.
    const QRect viewOnScreen(tree->viewport()->mapTo(tree->window(), QPoint(0, 0)), tree->viewport()->size());
    int turn = 0;
    ASSERT_TRUE(waitFor([&] {
        // The first turn is skipped, as nothing can have been painted before the event loop has
        // run once.
        if (turn > 0) {
            // More than 100 dark pixels inside the view mean some row text was drawn.
            EXPECT_GT(darkPixels(onScreen(tree), viewOnScreen), 100) << "turn " << turn << ": an empty box";
        }
        const QRect row = tree->visualRect(tree->currentIndex());
        if (row.isValid()) {
            EXPECT_TRUE(row.top() >= 0 && row.bottom() < tree->viewport()->height())
                << "turn " << turn << ": the typed file's row is at " << row.y() << " in a view "
                << tree->viewport()->height() << " high";
        }
        ++turn;
        // Each call of this predicate counts as one turn. Waiting ends only when both folders
        // report all 1001 entries, the last batches included.
        return model->rowCount(many) == 1001 && model->rowCount(deep) == 1001;
    }));

    // What the screen shows once the last sort has been painted, however busy the machine: the
    // typed file's row highlighted, and painted rows above it.
    const QPoint offset = tree->viewport()->mapTo(tree->window(), QPoint(0, 0));
    const QColor highlight = tree->palette().color(QPalette::Active, QPalette::Highlight);
    QRect row;
    QImage shown;
    QColor painted;
    // The lambda refreshes row, shown and painted on every call, so the failure message and the
    // checks after waitFor use the last grab. A summed channel difference of up to 24 still counts
    // as the highlight colour.
    const auto highlighted = [&] {
        row = tree->visualRect(tree->currentIndex());
        shown = onScreen(tree);
        // The row runs on under the scroll bar; its visible end holds no text.
        const QRect rowOnScreen = row.intersected(tree->viewport()->rect()).translated(offset);
        if (rowOnScreen.isEmpty())
            return false;
        // Sampling 2 pixels inside the row's visible right end reads the row's background rather
        // than glyphs.
        painted = QColor(shown.pixel(rowOnScreen.right() - 2, rowOnScreen.center().y()));
        // The style shades the highlight a little.
        return std::abs(painted.red() - highlight.red()) + std::abs(painted.green() - highlight.green())
                   + std::abs(painted.blue() - highlight.blue())
               <= 24;
    };
    EXPECT_TRUE(waitFor(highlighted, 3000)) << "the current row is painted highlighted, not "
                                            << painted.name().toStdString();
    // The final row must lie wholly inside the viewport, so the rows painted are the ones around
    // the typed file.
    ASSERT_TRUE(row.top() >= 0 && row.bottom() < tree->viewport()->height())
        << row.y() << " of " << tree->viewport()->height();
    // This band runs from the viewport's top down to the row's top, in window coordinates; dark
    // pixels there mean the rows above the current one were painted.
    const QRect above(offset, QSize(tree->viewport()->width(), row.top()));
    EXPECT_GT(darkPixels(shown, above), 100) << "the rows above it are painted";
}
