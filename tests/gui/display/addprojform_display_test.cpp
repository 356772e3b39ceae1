#include "addprojform.h"
#include "display.h"
#include "pathcombobox.h"
#include "testfiles.h"
#include "waitfor.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

struct FolderCase
{
    const char *name;
    int projectFiles;
};

void PrintTo(const FolderCase &folder, std::ostream *out)
{
    *out << folder.name;
}

class AddProjDropDown : public ::testing::TestWithParam<FolderCase>
{
};

// Whether the colour is the row highlight, which the style shades a little.
bool isHighlight(QRgb pixel, const QColor &highlight)
{
    const QColor painted(pixel);
    return std::abs(painted.red() - highlight.red()) + std::abs(painted.green() - highlight.green())
               + std::abs(painted.blue() - highlight.blue())
           <= 30;
}

// The pixel rows of the image that show a highlighted item: 40 pixels or more of its colour.
int highlightedRows(const QImage &image, const QColor &highlight)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += isHighlight(image.pixel(x, y), highlight);
        rows += count >= 40;
    }
    return rows;
}

// The path's completion list of the dialog.
QAbstractItemView *completionList(AddProjForm &form)
{
    return form.cbWizProjectFile->lineEdit()->completer()->popup();
}

// Shows Add Project, active, and types the project's path as a hand types it: the folder is
// read while the name is still being typed. The completion list is open then.
void showAndTypePath(AddProjForm &form, const QString &project, int filesInFolder)
{
    form.show();
    ASSERT_TRUE(waitForFramed(form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    PathComboBox *box = form.cbWizProjectFile;
    typeText(project.chopped(4));
    const QModelIndex folder = box->model()->index(QFileInfo(project).absolutePath());
    ASSERT_TRUE(waitFor([&] { return box->model()->rowCount(folder) == filesInFolder; }));
    typeText(project.right(4));
    ASSERT_TRUE(waitFor([&] { return box->currentText() == project; }));
    ASSERT_TRUE(waitFor([&] { return completionList(form)->isVisible(); }, 5000)) << "the completion list opens";
}

} // namespace

// The first drop-down of a fresh process, opened from the keyboard after the completion list of
// a typed path was closed with Escape: it must show the typed file's folder with the file
// highlighted, on the screen.
TEST_P(AddProjDropDown, ShowsTheTypedFileOnItsFirstOpening)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (int i = 1; i < GetParam().projectFiles; ++i)
        touch(root.filePath(QStringLiteral("projects/Other%1.dproj").arg(i)));
    const QString project = QDir::toNativeSeparators(root.filePath("projects/Proj.dproj"));
    touch(project);

    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    AddProjForm form(&owner);
    PathComboBox *box = form.cbWizProjectFile;
    QStringList loaded;
    QObject::connect(box->model(), &QFileSystemModel::directoryLoaded,
                     [&](const QString &folder) { loaded.append(folder); });
    ASSERT_NO_FATAL_FAILURE(showAndTypePath(form, project, GetParam().projectFiles));
    QAbstractItemView *completions = completionList(form);
    // The user reads the list before closing it: every folder on the way has been read by then.
    QStringList onTheWay;
    for (QDir folder = QFileInfo(project).absoluteDir();; folder.cdUp()) {
        onTheWay.append(folder.absolutePath());
        if (folder.isRoot())
            break;
    }
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(onTheWay.begin(), onTheWay.end(), [&](const QString &f) { return loaded.contains(f); });
    })) << "read: " << loaded.join(u' ').toStdString() << "; on the way: " << onTheWay.join(u' ').toStdString();
    pressKeys(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return !completions->isVisible(); }, 5000));
    ASSERT_TRUE(form.isVisible()) << "Escape closed the completion list only";

    // Opened from the keyboard, twice: each opening must show the typed file.
    for (const char *opening : {"first", "second"}) {
        SCOPED_TRACE(opening);
        pressKeys(QStringLiteral("alt+Down"));
        ASSERT_TRUE(waitFor([&] { return box->isPopupVisible(); }, 5000));
        QTreeView *tree = box->treeView();
        const QColor highlight = tree->palette().color(QPalette::Active, QPalette::Highlight);
        const QRect viewport(tree->viewport()->mapToGlobal(QPoint(0, 0)), tree->viewport()->size());

        // Reading a folder of a thousand files takes a moment; then the screen must show rows
        // and the typed file's row highlighted.
        QImage shown;
        const bool painted = waitFor(
            [&] {
                shown = grabScreen(viewport);
                return darkPixels(shown) > 300 && highlightedRows(shown, highlight) >= 8;
            },
            5000);
        const QRect row = tree->visualRect(tree->currentIndex());
        saveShot(grabScreen(tree->window()->frameGeometry().adjusted(-2, -2, 2, 2)),
                 QStringLiteral("addproj-dropdown-%1-%2").arg(QString::fromLatin1(GetParam().name),
                                                              QString::fromLatin1(opening)));
        EXPECT_TRUE(painted) << "the drop-down shows " << darkPixels(shown) << " dark pixels and "
                             << highlightedRows(shown, highlight) << " highlighted pixel rows";
        EXPECT_EQ(box->pathOf(tree->currentIndex()), project);
        ASSERT_TRUE(row.top() >= 0 && row.bottom() < tree->viewport()->height())
            << "the typed file's row is in view, not at " << row.y() << " of " << tree->viewport()->height();
        const QRect rowOnScreen(0, row.top(), shown.width(), row.height());
        EXPECT_GE(highlightedRows(shown.copy(rowOnScreen), highlight), row.height() / 2)
            << "the typed file's row is painted highlighted";
        EXPECT_GT(darkPixels(shown, QRect(0, 0, shown.width(), row.top())), 100) << "rows above it are painted";

        pressKeys(QStringLiteral("Escape"));
        ASSERT_TRUE(waitFor([&] { return !box->isPopupVisible(); }, 5000));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, AddProjDropDown,
                         ::testing::Values(FolderCase{"two", 2}, FolderCase{"thousand", 1000}),
                         [](const auto &test) { return std::string(test.param.name); });

namespace {

struct ClickCase
{
    const char *name;
    // Where the click lands, in the dialog's coordinates.
    std::function<QPoint(AddProjForm &)> target;
    // What one click must have done.
    std::function<bool(AddProjForm &)> done;
};

void PrintTo(const ClickCase &click, std::ostream *out)
{
    *out << click.name;
}

QPoint centreOf(const QWidget *widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

class AddProjCompletionList : public ::testing::TestWithParam<ClickCase>
{
};

} // namespace

// While the completion list of the path is open, one click on a button of the dialog closes
// the list and does what the button does.
TEST_P(AddProjCompletionList, OneClickClosesTheListAndActs)
{
    QTemporaryDir dir;
    const QString project = QDir::toNativeSeparators(QDir(dir.path()).filePath("Proj.dproj"));
    touch(project);
    touch(QDir(dir.path()).filePath("Proj2.dproj"));

    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    AddProjForm form(&owner);
    ASSERT_NO_FATAL_FAILURE(showAndTypePath(form, project, 2));
    PathComboBox *box = form.cbWizProjectFile;
    QAbstractItemView *completions = completionList(form);
    // The user sees the list before clicking beside it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(completions));
    ASSERT_TRUE(waitForRepaint(*completions));

    clickAt(form.mapToGlobal(GetParam().target(form)));
    const bool done = waitFor([&] { return GetParam().done(form); }, 3000);
    saveShot(grabScreen(frameOnScreen(form).adjusted(-2, -2, 2, 340)),
             QStringLiteral("addproj-click-%1").arg(QString::fromLatin1(GetParam().name)));
    EXPECT_FALSE(completions->isVisible()) << "the list closed";
    EXPECT_TRUE(done) << "one click did not act";
    box->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, AddProjCompletionList,
    ::testing::Values(
        ClickCase{"add", [](AddProjForm &form) { return centreOf(form.btnAdd); },
                  [](AddProjForm &form) { return !form.isVisible() && form.result() == QDialog::Accepted; }},
        ClickCase{"cancel", [](AddProjForm &form) { return centreOf(form.btnCancel); },
                  [](AddProjForm &form) { return !form.isVisible() && form.result() == QDialog::Rejected; }},
        ClickCase{"arrow",
                  [](AddProjForm &form) {
                      const QWidget *box = form.cbWizProjectFile;
                      return box->mapTo(&form, QPoint(box->width() - 8, box->height() / 2));
                  },
                  [](AddProjForm &form) { return form.cbWizProjectFile->isPopupVisible(); }}),
    [](const auto &test) { return std::string(test.param.name); });
