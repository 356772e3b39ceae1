// The window's start-up and shut-down: the catalogue, the leftovers of earlier runs, the
// settings files and the window placement.
#include "boundcheckbox.h"
#include "imageview.h"
#include "layoutgroup.h"
#include "mainformfixture.h"
#include "progressbar.h"
#include "projectlookup.h"
#include "thumbnailstrip.h"
#include "version.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Encodes the text as UTF-8 before handing it to the fixture's writeFile, so readText gets back
// the same text.
void writeText(const QString &path, const QString &text)
{
    writeFile(path, text.toUtf8());
}

// Decodes the bytes as UTF-8, the same encoding writeText uses, so a written text reads back
// unchanged.
QString readText(const QString &path)
{
    return QString::fromUtf8(readFile(path));
}

// Adds nothing to MainFormFixture; it only groups these tests under one name.
class StartUpShutDownTest : public MainFormFixture
{
};

} // namespace

TEST_F(StartUpShutDownTest, FirstStartCreatesAnEmptyCatalogueAndTheBackupFolder)
{
    start();
    MainFormTestAccess f = form();

    // No message at all is expected on a first start; on failure the recorded texts are joined
    // into the output.
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(path("Glimmerix.db")).isFile());
    EXPECT_TRUE(f.tblProjects().isOpen());
    EXPECT_TRUE(f.tblProjects().isEmpty());
    EXPECT_FALSE(f.iconView()->hasImage());
    EXPECT_FALSE(f.launchView()->hasImage());
    // With no image loaded, the icon view still shows a cleared picture, so its corner pixel has
    // the content colour.
    EXPECT_EQ(f.iconView()->image().pixelColor(0, 0), QColor(243, 245, 247)) << "cleared to the content colour";
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
    EXPECT_FALSE(f.FilesGenerated());
    EXPECT_FALSE(f.cbProjectLU()->value().has_value());

    // The caption is the name followed by exactly three dotted numbers in brackets.
    EXPECT_TRUE(QRegularExpression(R"(^FMX Glimmerix \(\d+\.\d+\.\d+\)$)").match(m_form->windowTitle()).hasMatch())
        << m_form->windowTitle().toStdString();
    EXPECT_TRUE(m_form->windowTitle().contains(fileVersion().chopped(2)));

    EXPECT_TRUE(QFileInfo(path("Project Backups")).isDir());
    // The backup folder path ends with the native separator, so file names can be appended
    // directly.
    EXPECT_EQ(f.BackupFolder(), path("Project Backups") + QDir::separator());
    EXPECT_EQ(f.MyIniFileName(), path("GlimmerixBase.ini"));
    EXPECT_FALSE(QFile::exists(path("GlimmerixBase.ini"))) << "written at the first shut-down only";
    // With no settings file, the window keeps its design size.
    EXPECT_EQ(m_form->size(), QSize(1008, 729));
    EXPECT_EQ(m_form->focusWidget(), static_cast<QWidget *>(f.PB())) << "the progress bar takes the focus when the window is activated";
}

// Another program's file under the catalogue's name: the user is told which file and why.
TEST_F(StartUpShutDownTest, AForeignCatalogueIsNamedInTheStartUpMessage)
{
    // 4096 characters of text are not a database header, so opening fails with the driver's "file
    // is not a database" reason.
    writeText(path("Glimmerix.db"), QString(4096, u'x'));

    start();

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    // The path is quoted with native separators, so the message names the file as the platform
    // shows it.
    EXPECT_EQ(m_dialogs.messages()[0].text, QStringLiteral("The catalogue \"%1\" cannot be opened: file is not a database.")
                                                .arg(QDir::toNativeSeparators(path("Glimmerix.db"))));
}

TEST_F(StartUpShutDownTest, ADatabaseThatCannotBeOpenedEndsTheStartUpAndTheWindowStaysUsable)
{
    // A folder under the catalogue's name cannot be opened as a database, so start-up stops at
    // that step.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Glimmerix.db"));
    // Start-up deletes a leftover archive file (see the archive test below), so this file
    // surviving shows the later steps did not run.
    writeText(path("Glimmerix.CAB"), "archive");

    start();
    MainFormTestAccess f = form();

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Error);
    // Only the sentence form of the error is fixed here, not its wording.
    EXPECT_TRUE(m_dialogs.messages()[0].text.endsWith('.'));
    // The steps after the database did not run.
    EXPECT_TRUE(QFile::exists(path("Glimmerix.CAB")));
    EXPECT_FALSE(QFileInfo::exists(path("Project Backups")));
    // The settings file name is set only after the database step, so it stays empty.
    EXPECT_TRUE(f.MyIniFileName().isEmpty());
    EXPECT_FALSE(f.tblProjects().isOpen());
    // The caption and the views were set up before it.
    EXPECT_NE(m_form->windowTitle(), QStringLiteral("FMX Glimmerix"));

    // With the table closed, updateActions still enables adding a project and loading an icon.
    // Deleting a project and the platform group stay disabled.
    m_form->updateActions();
    EXPECT_TRUE(f.aAddProject()->isEnabled());
    EXPECT_FALSE(f.deleteProject()->isEnabled());
    EXPECT_FALSE(f.layGroupPlatforms()->isEnabled());
    EXPECT_TRUE(f.btnLoadIcon()->isEnabled());

    // The shut-down cannot read the current project: it says so and writes no settings.
    m_dialogs.forget();
    m_form->FormDestroy();
    // Exactly one message comes from the shut-down, and no settings file is written.
    EXPECT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_FALSE(QFile::exists(path("GlimmerixBase.ini")));
}

TEST_F(StartUpShutDownTest, StartUpDeletesALeftoverArchiveFileButNoFolderOfThatName)
{
    // Runs once with a plain file and once with a folder under the archive's name.
    for (const bool asFolder : {false, true}) {
        SCOPED_TRACE(asFolder ? "folder" : "file");
        // Each pass gets its own temporary folder, so the two passes see none of each other's
        // files.
        QTemporaryDir dir;
        if (asFolder)
            ASSERT_TRUE(QDir(dir.path()).mkdir("Glimmerix.CAB"));
        else
            writeText(dir.filePath("Glimmerix.CAB"), "archive");
        // A backup folder holding a project copy, which start-up must leave untouched.
        ASSERT_TRUE(QDir(dir.path()).mkdir("Project Backups"));
        writeText(dir.filePath("Project Backups/Proj.20240101120000.dproj"), "<Project/>");

        { MainForm form(dir.path(), m_dialogs); }

        // The file is gone after the start, but a folder of the same name stays.
        EXPECT_EQ(QFileInfo::exists(dir.filePath("Glimmerix.CAB")), asFolder);
        EXPECT_EQ(readText(dir.filePath("Project Backups/Proj.20240101120000.dproj")), "<Project/>");
        // m_dialogs is not cleared between passes, so the second pass also rechecks the first.
        EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    }
}

TEST_F(StartUpShutDownTest, AnOlderSettingsFileIsImportedOnceIntoANewRow)
{
    const QString project = path("Proj.dproj");
    writeText(project, "<Project/>");
    // CRLF line endings and padded values. The project name has leading spaces and a trailing
    // space and tab. The image name has a leading space, and the output folder has spaces on both
    // sides.
    writeText(path("Glimmerix.ini"), "[Glimmerix]\r\n"
                                     "ProjectFile=  " + project + " \t\r\n"
                                     "BaseImage= icon.png\r\n"
                                     "OutputFolder= out \r\n"
                                     "IncIPad=0\r\n"
                                     "2xSize=500\r\n"
                                     "PixelFormat=2\r\n"
                                     "Compression=9\r\n"
                                     "WindowsState=0\r\n"
                                     "ScreenWidth=900\r\n"
                                     "ScreenHeight=700\r\n");

    start();
    MainFormTestAccess f = form();
    ProjectTable &table = f.tblProjects();

    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    ASSERT_EQ(table.rowCount(), 1);
    // Browse rather than Insert means the imported row was posted to the database.
    EXPECT_EQ(table.state(), RowState::Browse) << "the imported row is stored";
    EXPECT_EQ(table.asString(Column::ProjectFile), project);
    // The image name keeps its leading space, while the project file and output folder come back
    // trimmed.
    EXPECT_EQ(table.asString(Column::IconImageName), " icon.png");
    // No splash key in the older file gives an empty name.
    EXPECT_EQ(table.asString(Column::SplashImageName), "");
    EXPECT_EQ(table.asString(Column::OutputFolder), "out");
    // Keys the older file lacks take defaults: Android on, a pick colour of -1 and a resample
    // filter of 6.
    EXPECT_TRUE(table.asBoolean(Column::IncAndroid));
    EXPECT_FALSE(table.asBoolean(Column::IncIPad));
    EXPECT_EQ(table.asInteger(Column::TwoxSize), 500);
    EXPECT_EQ(table.asInteger(Column::PickColor), -1) << "the older file's default, not white";
    EXPECT_EQ(table.asInteger(Column::PixelFormat), 2);
    EXPECT_EQ(table.asInteger(Column::Compression), 9);
    EXPECT_EQ(table.asInteger(Column::ResampleFilter), 6);
    // Reads the column back from the database by the row's id, proving the value was stored and
    // not only buffered.
    EXPECT_EQ(storedValue(table.value(Column::ID).toLongLong(), Column::Compression).toInt(), 9);

    // The older file is deleted once imported, so the import happens once.
    EXPECT_FALSE(QFile::exists(path("Glimmerix.ini")));
    EXPECT_EQ(f.MyIniFileName(), path("GlimmerixBase.ini"));
    const QString base = readText(path("GlimmerixBase.ini"));
    // The base file is written during start-up, with plain LF endings, and carries the trimmed
    // project name and the older placement.
    EXPECT_TRUE(base.contains("ProjectFile=" + project + "\n")) << base.toStdString();
    EXPECT_TRUE(base.contains("ScreenWidth=900\n")) << base.toStdString();
    // WindowsState=0 means a normal window, sized from the older width and height.
    EXPECT_FALSE(m_form->isMaximized());
    EXPECT_EQ(m_form->size(), QSize(900, 700));
    // The last project is the imported one, and its file exists: the lookup shows it.
    EXPECT_EQ(f.cbProjectLU()->value(), table.value(Column::ID).toLongLong());
    EXPECT_EQ(f.cbProjectLU()->currentText(), project);
}

TEST_F(StartUpShutDownTest, AnOlderSettingsFileWithoutItsSectionAddsNoRowAndIsDeleted)
{
    // The section header has no keys of its own; the ProjectFile under the other section is not
    // read.
    writeText(path("Glimmerix.ini"), "[Glimmerix]\n[Other]\nProjectFile=x.dproj\n");

    start();
    MainFormTestAccess f = form();

    EXPECT_TRUE(f.tblProjects().isEmpty());
    EXPECT_FALSE(QFile::exists(path("Glimmerix.ini")));
    // With nothing imported, the base file records an empty project file.
    EXPECT_TRUE(readText(path("GlimmerixBase.ini")).contains("ProjectFile=\n"));
    EXPECT_EQ(f.MyIniFileName(), path("GlimmerixBase.ini"));

    // A section naming no project file has no project to add: a row without one is never
    // stored. Its placement is still taken.
    m_form.reset();
    QFile::remove(path("GlimmerixBase.ini"));
    // A project file of one space trims to empty, so no row is added, but the size keys are still
    // applied.
    writeText(path("Glimmerix.ini"), "[Glimmerix]\nProjectFile= \nOutputFolder=out\nWindowsState=0\n"
                                     "ScreenWidth=900\nScreenHeight=700\n");
    start();
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(form().tblProjects().isEmpty());
    EXPECT_FALSE(QFile::exists(path("Glimmerix.ini")));
    EXPECT_EQ(form().MyIniFileName(), path("GlimmerixBase.ini"));
    EXPECT_EQ(m_form->size(), QSize(900, 700));

    // With a catalogued project the base file names the current row, the first one, and the
    // window's design placement; nothing is chosen in the lookup.
    m_form.reset();
    QFile::remove(path("GlimmerixBase.ini"));
    const QString first = path("First.dproj");
    writeText(first, "<Project/>");
    // Two catalogued rows; only the first has a file on disk.
    seed({{first}, {path("Second.dproj")}});
    // A comment-only file has no section, so nothing is imported, but the file is still deleted.
    writeText(path("Glimmerix.ini"), "; no section\n");

    start();
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(form().tblProjects().rowCount(), 2);
    EXPECT_FALSE(QFile::exists(path("Glimmerix.ini")));
    const QString base = readText(path("GlimmerixBase.ini"));
    // The current row is the first one, and its name is followed directly by the normal state.
    EXPECT_TRUE(base.contains("ProjectFile=" + first + "\nWindowsState=0\n")) << base.toStdString();
    // The stored size is the frame geometry, the outer size with the window frame.
    EXPECT_TRUE(base.contains(QStringLiteral("ScreenWidth=%1\nScreenHeight=%2\n")
                                  .arg(m_form->frameGeometry().width())
                                  .arg(m_form->frameGeometry().height())))
        << base.toStdString();
    // A start without a settings section chooses nothing in the lookup, even though a row is
    // current.
    EXPECT_FALSE(form().cbProjectLU()->value().has_value());
}

TEST_F(StartUpShutDownTest, AnImportedRowShowsItsImagesOnlyOnceChosenAgain)
{
    const QString icon = path("icon.png");
    // The test-data folder macro is a string literal, so it joins with the relative image path at
    // compile time.
    ASSERT_TRUE(QFile::copy(GLIMMERIX_TEST_DATA "/images/icon256.png", icon));
    const QString other = path("Other.dproj");
    const QString imported = path("Imported.dproj");
    writeText(imported, "<Project/>");
    // seed returns the new ids in the order given; the only one here is the Other row.
    const qint64 otherId = seed({{other}})[0];
    writeText(path("Glimmerix.ini"), "[Glimmerix]\nProjectFile=" + imported + "\nBaseImage=" + icon + "\n");

    start();
    MainFormTestAccess f = form();

    // The row-change handling ran while the new row was still empty, and choosing the row that
    // is already current does not run it again.
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    ASSERT_EQ(f.tblProjects().asString(Column::ProjectFile), imported);
    const qint64 importedId = f.tblProjects().value(Column::ID).toLongLong();
    EXPECT_EQ(f.cbProjectLU()->value(), importedId);
    // BaseImage names an existing image, yet nothing is shown, because the row change ran before
    // the new row's fields were set.
    EXPECT_FALSE(f.iconView()->hasImage());
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);

    // Choosing another row and then the imported one again runs the row change with the filled
    // row, which loads its icon.
    f.cbProjectLU()->setValue(otherId);
    f.cbProjectLU()->setValue(importedId);
    EXPECT_TRUE(f.iconView()->hasImage());
}

TEST_F(StartUpShutDownTest, AnOlderFileNamingACataloguedProjectSelectsItInsteadOfAddingIt)
{
    const QString icon = path("icon.png");
    ASSERT_TRUE(QFile::copy(GLIMMERIX_TEST_DATA "/images/icon256.png", icon));
    const QString first = path("First.dproj");
    const QString project = path("Proj.dproj");
    writeText(project, "<Project/>");
    // The second row is catalogued with its own icon and a 2x size of 300, which the older file
    // must not override.
    const std::vector<qint64> ids = seed({{first}, {.projectFile = project, .icon = icon, .twoxSize = 300}});
    // Spaces around the name, as an older version may have written it; the older options are
    // not taken over the catalogued ones.
    writeText(path("Glimmerix.ini"), "[Glimmerix]\nProjectFile=  " + project + " \n2xSize=999\nWindowsState=2\n");

    // The first run reads the older file; the second reads the base file the first run's shut-down
    // wrote. Both must end in the same state.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the start that finds the older file" : "the next start");
        start();
        MainFormTestAccess f = form();

        EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
        // The catalogue still holds exactly the two seeded rows, so no row was added for the older
        // file.
        EXPECT_EQ(storedProjects(), (std::map<qint64, QString>{{ids[0], first}, {ids[1], project}}));
        EXPECT_EQ(f.tblProjects().state(), RowState::Browse);
        EXPECT_EQ(f.tblProjects().value(Column::ID).toLongLong(), ids[1]);
        // The catalogued 300 wins over the older file's 999.
        EXPECT_EQ(f.tblProjects().asInteger(Column::TwoxSize), 300);
        EXPECT_EQ(f.cbProjectLU()->value(), ids[1]);
        EXPECT_TRUE(f.iconView()->hasImage()) << "the catalogued row was chosen with its images";
        // WindowsState=2 in the older file starts the window maximised.
        EXPECT_TRUE(m_form->windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(QFile::exists(path("Glimmerix.ini")));
        EXPECT_EQ(f.MyIniFileName(), path("GlimmerixBase.ini"));
        EXPECT_TRUE(readText(path("GlimmerixBase.ini")).contains("ProjectFile=" + project + "\n"));
        // Clears the messages and destroys the window, whose shut-down rewrites the base file
        // before the next run.
        m_dialogs.forget();
        m_form.reset();
    }
}

TEST_F(StartUpShutDownTest, RestoresThePlacementAndTheLastProjectFromTheBaseFile)
{
    const QString first = path("First.dproj");
    const QString second = path("Second.dproj");
    writeText(second, "<Project/>");
    const std::vector<qint64> ids = seed({{first}, {second}});

    // maximised and size give the expected placement. chosen is the id the lookup should hold, or
    // none.
    struct Case
    {
        const char *name;
        QString settings;
        bool maximised;
        QSize size;
        std::optional<qint64> chosen;
    };
    // The cases are: state 1 maximises; no state key also maximises; a normal state uses the saved
    // size but not the saved left and top; a project whose file is missing is not chosen, and the
    // size falls back to 1024×768; an existing file that is not catalogued is not chosen either.
    const Case cases[] = {
        {"maximised", "WindowsState=1\nProjectFile=" + second + "\n", true, QSize(), ids[1]},
        {"no state key", "ScreenWidth=640\n", true, QSize(), std::nullopt},
        {"normal", "WindowsState=0\nScreenLeft=-3000\nScreenTop=5\nScreenWidth=1100\nScreenHeight=800\n", false,
         QSize(1100, 800), std::nullopt},
        {"missing project file", "WindowsState=0\nProjectFile=" + first + "\n", false, QSize(1024, 768),
         std::nullopt},
        {"project not catalogued", "ProjectFile=" + path("GlimmerixBase.ini") + "\n", true, QSize(),
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the base file that the previous case's shut-down wrote.
        writeText(path("GlimmerixBase.ini"), "[Glimmerix]\n" + c.settings);
        start();
        MainFormTestAccess f = form();
        EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
        EXPECT_EQ(m_form->isMaximized(), c.maximised);
        EXPECT_EQ(f.cbProjectLU()->value(), c.chosen);
        // When no project is chosen, the first seeded row stays current.
        EXPECT_EQ(f.tblProjects().value(Column::ID).toLongLong(), c.chosen.value_or(ids[0]))
            << "the chosen project is current; otherwise the first row stays";
        if (!c.maximised) {
            // The window must be shown before its frame geometry includes the frame and its screen
            // is final.
            m_form->show();
            const QRect area = m_form->screen()->availableGeometry();
            EXPECT_EQ(m_form->frameGeometry().size(), c.size);
            // Centred on the work area, whatever left and top were saved; never above or left of it.
            const QSize outer = m_form->frameGeometry().size();
            // The window is centred and clamped. Example: an area at 0,0 of 1920×1040 with a
            // 1100×800 window gives 410,120. A window wider than the area gets the area's left
            // edge.
            EXPECT_EQ(m_form->frameGeometry().topLeft(),
                      QPoint(std::max(area.left(), area.left() + (area.width() - outer.width()) / 2),
                             std::max(area.top(), area.top() + (area.height() - outer.height()) / 2)));
        }
        m_form.reset();
        m_dialogs.forget();
    }
}

TEST_F(StartUpShutDownTest, AWindowBiggerThanItsScreenOpensWithinTheWorkArea)
{
    // The catalogue holds one row, so start-up has a project table to restore against.
    seed({{path("Proj.dproj")}});
    struct Case
    {
        const char *screen;
        int left;
        QSize saved;
    };
    // A placement saved on a larger screen, and one saved at 100 % that comes back at 150 %.
    const Case cases[] = {
        {"small", 2000, QSize(1900, 1150)},
        {"scaled", 3600, QSize(1100, 800)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        // Each case relies on the saved left edge to put the window on the named screen; the
        // screen-name assertion stops the case if it does not.
        writeText(path("GlimmerixBase.ini"), QStringLiteral("[Glimmerix]\nWindowsState=0\nScreenLeft=%1\nScreenTop=20\n"
                                                            "ScreenWidth=%2\nScreenHeight=%3\n")
                                                 .arg(c.left)
                                                 .arg(c.saved.width())
                                                 .arg(c.saved.height()));
        start();
        MainFormTestAccess f = form();
        m_form->show();
        // Lets the pending show and move events run before the screen and geometry are read.
        QCoreApplication::processEvents();

        ASSERT_EQ(m_form->screen()->name(), c.screen);
        const QRect area = m_form->screen()->availableGeometry();
        // The smallest size the layout allows is the larger of its hint and its set minimum. If
        // that is taller than the work area, the height checks cannot hold.
        const QSize smallest = m_form->minimumSizeHint().expandedTo(m_form->minimumSize());
        ASSERT_LE(smallest.height(), area.height()) << "the layout fits the work area";
        EXPECT_FALSE(m_form->isMaximized());
        EXPECT_TRUE(area.contains(m_form->frameGeometry())) << "the whole window, frame included";
        // The window is made exactly as tall as the work area.
        EXPECT_EQ(m_form->frameGeometry().height(), area.height());
        // The width is the saved width capped to the area's width. For example, 1900 on a narrower
        // area becomes the area's width.
        EXPECT_EQ(m_form->frameGeometry().width(), std::min(c.saved.width(), area.width()));
        // The progress bar and the help area must each lie wholly inside the work area.
        for (QWidget *part : {static_cast<QWidget *>(f.PB()), static_cast<QWidget *>(f.hintArea())}) {
            // Maps the widget's origin to screen coordinates, so its rectangle compares with the
            // work area.
            const QRect shown(part->mapToGlobal(QPoint()), part->size());
            EXPECT_TRUE(area.contains(shown)) << part->objectName().toStdString();
        }
        // What of the help text does not fit is reached by scrolling it.
        const QScrollBar *scroll = f.hintArea()->verticalScrollBar();
        // The scroll range plus the visible height must cover the label, so all of the help text
        // can be reached.
        EXPECT_GE(scroll->maximum() + f.hintArea()->viewport()->height(), f.hintLabel()->height());
        m_form.reset();
    }
}

TEST_F(StartUpShutDownTest, ShutDownWritesTheBaseSettingsInOrderAndDropsAPendingEdit)
{
    const QString project = path("Proj.dproj");
    const qint64 id = seed({{project}})[0];
    // A leading comment and an extra key that the shut-down must keep ahead of the keys it writes.
    writeText(path("GlimmerixBase.ini"), "; kept\n[Glimmerix]\nUpdateURL=file:///updates.ini\n");

    start();
    MainFormTestAccess f = form();
    // Changing the checkbox puts the current row in Edit. The shut-down must discard this edit,
    // not post it.
    f.cbIPad()->setValue(false);
    ASSERT_EQ(f.tblProjects().state(), RowState::Edit);
    m_form->resize(1100, 800);
    // Measured before the shut-down, since the saved size is the outer frame size.
    const QSize outer = m_form->frameGeometry().size();
    m_form->FormDestroy();

    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(storedValue(id, Column::IncIPad).toBool()) << "the pending edit was not stored";
    const QString text = readText(path("GlimmerixBase.ini"));
    // Fixes the exact order: the kept lines first, then project, state, left, top, width and
    // height. Left and top may be negative.
    const QRegularExpression order(
        "; kept\\n\\[Glimmerix\\]\\nUpdateURL=file:///updates.ini\\nProjectFile=(.*)\\nWindowsState=0\\n"
        "ScreenLeft=-?\\d+\\nScreenTop=-?\\d+\\nScreenWidth=(\\d+)\\nScreenHeight=(\\d+)\\n");
    const QRegularExpressionMatch match = order.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_EQ(match.captured(1), project);
    // The saved width and height are the frame size measured before the shut-down.
    EXPECT_EQ(QSize(match.captured(2).toInt(), match.captured(3).toInt()), outer) << "the outer size";
    // After the shut-down, the table is closed and the database disconnected.
    EXPECT_FALSE(f.tblProjects().isOpen());
    EXPECT_FALSE(f.database().isConnected());
}

TEST_F(StartUpShutDownTest, AMaximisedWindowSavesItsStateAndItsNormalBounds)
{
    start();
    m_form->resize(1100, 800);
    m_form->show();
    // The normal outer size, taken before maximising, is what the shut-down must save.
    const QSize normal = m_form->frameGeometry().size();
    m_form->showMaximized();
    QCoreApplication::processEvents();
    // Maximising has to change the size; otherwise the check of the saved size could not tell the
    // two apart.
    ASSERT_NE(m_form->frameGeometry().size(), normal);
    m_form->FormDestroy();
    const QString text = readText(path("GlimmerixBase.ini"));
    // A maximised window is written as state 2, which the next start reads back as maximised.
    EXPECT_TRUE(text.contains("WindowsState=2\n")) << text.toStdString();
    // The saved size is the normal bounds, not the maximised size.
    EXPECT_TRUE(text.contains(QStringLiteral("ScreenWidth=%1\nScreenHeight=%2\n").arg(normal.width()).arg(normal.height())))
        << text.toStdString();
}
