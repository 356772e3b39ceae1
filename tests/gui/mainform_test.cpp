#include "boundcheckbox.h"
#include "colorcombobox.h"
#include "imagecombobox.h"
#include "imageview.h"
#include "layoutgroup.h"
#include "mainformtestaccess.h"
#include "progressbar.h"
#include "projectlookup.h"
#include "ribbon.h"
#include "schema.h"
#include "scripteddialogs.h"
#include "spinedit.h"
#include "thumbnailstrip.h"
#include "trackbar.h"
#include "version.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ProjectRow
{
    QString projectFile;
    QString outputFolder;
};

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

class MainFormTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }

    // A catalogue with these rows, written before the window starts; returns their IDs.
    std::vector<qint64> seedCatalogue(const std::vector<ProjectRow> &rows)
    {
        Database database;
        database.connect(path("Glimmerix.db"));
        PrepareSchema(database);
        ProjectTable table(database);
        table.open();
        std::vector<qint64> ids;
        for (const ProjectRow &row : rows) {
            table.append();
            table.setValue(Column::Compression, 6);
            table.setValue(Column::PixelFormat, 1);
            table.setValue(Column::PickColor, 0xFFFFFF);
            table.setValue(Column::TwoxSize, 400);
            for (const QString &flag : {Column::IncAndroid, Column::IncIPhone, Column::IncIPad, Column::IncWindows})
                table.setValue(flag, true);
            table.setValue(Column::ResampleFilter, 6);
            table.setValue(Column::ProjectFile, row.projectFile);
            table.setValue(Column::OutputFolder, row.outputFolder);
            table.post();
            ids.push_back(table.value(Column::ID).toLongLong());
        }
        return ids;
    }

    // Reads a column of the stored row from the file, as another program would see it.
    QVariant storedValue(qint64 id, const QString &column)
    {
        Database database;
        database.connect(path("Glimmerix.db"));
        ProjectTable table(database);
        table.open();
        if (!table.locate(id))
            return QStringLiteral("<no row>");
        return table.value(column);
    }

    int storedRowCount()
    {
        Database database;
        database.connect(path("Glimmerix.db"));
        ProjectTable table(database);
        table.open();
        return table.rowCount();
    }

    // As a click does: the idle pass has run before it.
    void run(QAction *action)
    {
        m_form->updateActions();
        action->trigger();
    }

    void start() { m_form = std::make_unique<MainForm>(m_dir.path(), m_dialogs); }
    MainFormTestAccess form() { return MainFormTestAccess{*m_form}; }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<MainForm> m_form;
};

} // namespace

TEST_F(MainFormTest, FirstStartCreatesAnEmptyCatalogueAndTheBackupFolder)
{
    start();
    MainFormTestAccess f = form();

    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(path("Glimmerix.db")).isFile());
    EXPECT_TRUE(f.tblProjects().isOpen());
    EXPECT_TRUE(f.tblProjects().isEmpty());
    EXPECT_FALSE(f.ImageEnViewIcon()->hasImage());
    EXPECT_FALSE(f.ImageEnViewSplash()->hasImage());
    EXPECT_EQ(f.ImageEnViewIcon()->image().pixelColor(0, 0), QColor(243, 245, 247)) << "cleared to the content colour";
    EXPECT_EQ(f.MView()->imageCount(), 0);
    EXPECT_FALSE(f.FilesGenerated());
    EXPECT_FALSE(f.cbProjectLU()->value().has_value());

    EXPECT_TRUE(QRegularExpression(R"(^FMX Glimmerix \(\d+\.\d+\.\d+\)$)").match(m_form->windowTitle()).hasMatch())
        << m_form->windowTitle().toStdString();
    EXPECT_TRUE(m_form->windowTitle().contains(fileVersion().chopped(2)));

    EXPECT_TRUE(QFileInfo(path("Project Backups")).isDir());
    EXPECT_EQ(f.BackupFolder(), path("Project Backups") + QDir::separator());
    EXPECT_EQ(f.MyIniFileName(), path("GlimmerixBase.ini"));
    EXPECT_FALSE(QFile::exists(path("GlimmerixBase.ini"))) << "written at the first shut-down only";
    EXPECT_EQ(m_form->size(), QSize(1008, 729));
    EXPECT_EQ(m_form->focusWidget(), static_cast<QWidget *>(f.PB())) << "the progress bar takes the focus when the window is activated";
}

TEST_F(MainFormTest, UpdateRulesRunWhenTheApplicationIsIdle)
{
    seedCatalogue({{path("Proj.dproj"), QString()}});
    start();
    MainFormTestAccess f = form();
    m_form->updateActions();
    ASSERT_FALSE(f.DatasetPost1()->isEnabled());

    f.cbIPad()->setValue(false);
    EXPECT_FALSE(f.DatasetPost1()->isEnabled()) << "not before the application is idle";
    const auto idle = [] {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle();
    EXPECT_TRUE(f.DatasetPost1()->isEnabled());
    EXPECT_FALSE(f.aAddProject()->isEnabled());

    // And again after the next change: every wake-up of the loop earns a pass.
    f.tblProjects().cancel();
    idle();
    EXPECT_FALSE(f.DatasetPost1()->isEnabled());
    EXPECT_TRUE(f.aAddProject()->isEnabled());
}

TEST_F(MainFormTest, ADatabaseThatCannotBeOpenedEndsTheStartUpAndTheWindowStaysUsable)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Glimmerix.db"));
    writeText(path("Glimmerix.CAB"), "archive");

    start();
    MainFormTestAccess f = form();

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Error);
    EXPECT_TRUE(m_dialogs.messages()[0].text.endsWith('.'));
    // The steps after the database did not run.
    EXPECT_TRUE(QFile::exists(path("Glimmerix.CAB")));
    EXPECT_FALSE(QFileInfo::exists(path("Project Backups")));
    EXPECT_TRUE(f.MyIniFileName().isEmpty());
    EXPECT_FALSE(f.tblProjects().isOpen());
    // The caption and the views were set up before it.
    EXPECT_NE(m_form->windowTitle(), QStringLiteral("FMX Glimmerix"));

    m_form->updateActions();
    EXPECT_TRUE(f.aAddProject()->isEnabled());
    EXPECT_FALSE(f.DatasetDelete1()->isEnabled());
    EXPECT_FALSE(f.layGroupPlatforms()->isEnabled());
    EXPECT_TRUE(f.btnLoadIcon()->isEnabled());

    // The shut-down cannot read the current project: it says so and writes no settings.
    m_dialogs.forget();
    m_form->FormDestroy();
    EXPECT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_FALSE(QFile::exists(path("GlimmerixBase.ini")));
}

TEST_F(MainFormTest, StartUpDeletesALeftoverArchiveFileButNoFolderOfThatName)
{
    for (const bool asFolder : {false, true}) {
        SCOPED_TRACE(asFolder ? "folder" : "file");
        QTemporaryDir dir;
        if (asFolder)
            ASSERT_TRUE(QDir(dir.path()).mkdir("Glimmerix.CAB"));
        else
            writeText(dir.filePath("Glimmerix.CAB"), "archive");
        ASSERT_TRUE(QDir(dir.path()).mkdir("Project Backups"));
        writeText(dir.filePath("Project Backups/Proj.20240101120000.dproj"), "<Project/>");

        { MainForm form(dir.path(), m_dialogs); }

        EXPECT_EQ(QFileInfo::exists(dir.filePath("Glimmerix.CAB")), asFolder);
        EXPECT_EQ(readText(dir.filePath("Project Backups/Proj.20240101120000.dproj")), "<Project/>");
        EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    }
}

TEST_F(MainFormTest, AnOlderSettingsFileIsImportedOnceIntoANewRow)
{
    const QString project = path("Proj.dproj");
    writeText(project, "<Project/>");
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
    EXPECT_EQ(table.state(), RowState::Browse) << "the imported row is stored";
    EXPECT_EQ(table.asString(Column::ProjectFile), project);
    EXPECT_EQ(table.asString(Column::IconImageName), " icon.png");
    EXPECT_EQ(table.asString(Column::SplashImageName), "");
    EXPECT_EQ(table.asString(Column::OutputFolder), "out");
    EXPECT_TRUE(table.asBoolean(Column::IncAndroid));
    EXPECT_FALSE(table.asBoolean(Column::IncIPad));
    EXPECT_EQ(table.asInteger(Column::TwoxSize), 500);
    EXPECT_EQ(table.asInteger(Column::PickColor), -1) << "the older file's default, not white";
    EXPECT_EQ(table.asInteger(Column::PixelFormat), 2);
    EXPECT_EQ(table.asInteger(Column::Compression), 9);
    EXPECT_EQ(table.asInteger(Column::ResampleFilter), 6);
    EXPECT_EQ(storedValue(table.value(Column::ID).toLongLong(), Column::Compression).toInt(), 9);

    EXPECT_FALSE(QFile::exists(path("Glimmerix.ini")));
    EXPECT_EQ(f.MyIniFileName(), path("GlimmerixBase.ini"));
    const QString base = readText(path("GlimmerixBase.ini"));
    EXPECT_TRUE(base.contains("ProjectFile=" + project + "\n")) << base.toStdString();
    EXPECT_TRUE(base.contains("ScreenWidth=900\n")) << base.toStdString();
    EXPECT_FALSE(m_form->isMaximized());
    EXPECT_EQ(m_form->size(), QSize(900, 700));
    // The last project is the imported one, and its file exists: the lookup shows it.
    EXPECT_EQ(f.cbProjectLU()->value(), table.value(Column::ID).toLongLong());
    EXPECT_EQ(f.cbProjectLU()->currentText(), project);
}

TEST_F(MainFormTest, AnOlderSettingsFileWithoutItsSectionAddsNoRowAndIsDeleted)
{
    writeText(path("Glimmerix.ini"), "[Glimmerix]\n[Other]\nProjectFile=x.dproj\n");

    start();
    MainFormTestAccess f = form();

    EXPECT_TRUE(f.tblProjects().isEmpty());
    EXPECT_FALSE(QFile::exists(path("Glimmerix.ini")));
    EXPECT_TRUE(readText(path("GlimmerixBase.ini")).contains("ProjectFile=\n"));
    EXPECT_EQ(f.MyIniFileName(), path("GlimmerixBase.ini"));
}

TEST_F(MainFormTest, AnImportedRowThatCannotBeStoredKeepsTheOlderFileInUse)
{
    const QString project = path("Proj.dproj");
    seedCatalogue({{project, QString()}});
    writeText(path("Glimmerix.ini"), "[Glimmerix]\nProjectFile=" + project + "\nWindowsState=2\n");

    start();
    MainFormTestAccess f = form();

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_TRUE(m_dialogs.messages()[0].text.contains("UNIQUE", Qt::CaseInsensitive))
        << m_dialogs.messages()[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(path("Glimmerix.ini")));
    EXPECT_FALSE(QFile::exists(path("GlimmerixBase.ini")));
    EXPECT_EQ(f.MyIniFileName(), path("Glimmerix.ini"));
    EXPECT_EQ(f.tblProjects().state(), RowState::Insert);

    // The shut-down writes into the older file and drops the pending row.
    m_dialogs.forget();
    m_form.reset();
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(readText(path("Glimmerix.ini")).contains("WindowsState=2"));
    EXPECT_EQ(storedRowCount(), 1);
}

TEST_F(MainFormTest, RestoresThePlacementAndTheLastProjectFromTheBaseFile)
{
    const QString first = path("First.dproj");
    const QString second = path("Second.dproj");
    writeText(second, "<Project/>");
    const std::vector<qint64> ids = seedCatalogue({{first, QString()}, {second, QString()}});

    struct Case
    {
        const char *name;
        QString settings;
        bool maximised;
        QSize size;
        std::optional<qint64> chosen;
    };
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
        writeText(path("GlimmerixBase.ini"), "[Glimmerix]\n" + c.settings);
        start();
        MainFormTestAccess f = form();
        EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
        EXPECT_EQ(m_form->isMaximized(), c.maximised);
        EXPECT_EQ(f.cbProjectLU()->value(), c.chosen);
        EXPECT_EQ(f.tblProjects().value(Column::ID).toLongLong(), c.chosen.value_or(ids[0]))
            << "the chosen project is current; otherwise the first row stays";
        if (!c.maximised) {
            m_form->show();
            const QRect area = m_form->screen()->availableGeometry();
            EXPECT_EQ(m_form->frameGeometry().size(), c.size);
            // Centred on the work area, whatever left and top were saved; never above or left of it.
            const QSize outer = m_form->frameGeometry().size();
            EXPECT_EQ(m_form->frameGeometry().topLeft(),
                      QPoint(std::max(area.left(), area.left() + (area.width() - outer.width()) / 2),
                             std::max(area.top(), area.top() + (area.height() - outer.height()) / 2)));
        }
        m_form.reset();
        m_dialogs.forget();
    }
}

TEST_F(MainFormTest, ShutDownWritesTheBaseSettingsInOrderAndDropsAPendingEdit)
{
    const QString project = path("Proj.dproj");
    const qint64 id = seedCatalogue({{project, QString()}})[0];
    writeText(path("GlimmerixBase.ini"), "; kept\n[Glimmerix]\nUpdateURL=file:///updates.ini\n");

    start();
    MainFormTestAccess f = form();
    f.cbIPad()->setValue(false);
    ASSERT_EQ(f.tblProjects().state(), RowState::Edit);
    m_form->resize(1100, 800);
    const QSize outer = m_form->frameGeometry().size();
    m_form->FormDestroy();

    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(storedValue(id, Column::IncIPad).toBool()) << "the pending edit was not stored";
    const QString text = readText(path("GlimmerixBase.ini"));
    const QRegularExpression order(
        "; kept\\n\\[Glimmerix\\]\\nUpdateURL=file:///updates.ini\\nProjectFile=(.*)\\nWindowsState=0\\n"
        "ScreenLeft=-?\\d+\\nScreenTop=-?\\d+\\nScreenWidth=(\\d+)\\nScreenHeight=(\\d+)\\n");
    const QRegularExpressionMatch match = order.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_EQ(match.captured(1), project);
    EXPECT_EQ(QSize(match.captured(2).toInt(), match.captured(3).toInt()), outer) << "the outer size";
    EXPECT_FALSE(f.tblProjects().isOpen());
    EXPECT_FALSE(f.UniLocal().isConnected());
}

TEST_F(MainFormTest, AMaximisedWindowSavesItsStateAndItsNormalBounds)
{
    start();
    m_form->resize(1100, 800);
    m_form->show();
    const QSize normal = m_form->frameGeometry().size();
    m_form->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_NE(m_form->frameGeometry().size(), normal);
    m_form->FormDestroy();
    const QString text = readText(path("GlimmerixBase.ini"));
    EXPECT_TRUE(text.contains("WindowsState=2\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ScreenWidth=%1\nScreenHeight=%2\n").arg(normal.width()).arg(normal.height())))
        << text.toStdString();
}

namespace {

struct Enabled
{
    bool addProject, save, cancel, remove, generate, groups;
};

void expectEnabled(MainFormTestAccess f, const Enabled &e)
{
    EXPECT_EQ(f.btnAddProject()->isEnabled(), e.addProject) << "Add Project";
    EXPECT_EQ(f.btnSave()->isEnabled(), e.save) << "Save Changes";
    EXPECT_EQ(f.btnCancel()->isEnabled(), e.cancel) << "Cancel Changes";
    EXPECT_EQ(f.btnDelProject()->isEnabled(), e.remove) << "Delete Project";
    EXPECT_EQ(f.btnGen()->isEnabled(), e.generate) << "Generate";
    for (LayoutGroup *group : {f.layGroupCurrentProject(), f.layGroupPlatforms(), f.layGroupFilter(),
                               f.layGroupProjectOptions()})
        EXPECT_EQ(group->isEnabled(), e.groups) << group->objectName().toStdString();
    // No rule of their own: only a disabled ribbon disables them.
    for (QToolButton *button : {f.btnLoadIcon(), f.btnLoadSplash(), f.btnHelp(), f.btnPickColor(),
                                f.btnCheckUpdates()})
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_TRUE(f.dxLayoutGroup2()->isEnabled());
    EXPECT_TRUE(f.dxLayoutGroup3()->isEnabled());
    EXPECT_TRUE(f.layGroupThumbnails()->isEnabled());
}

} // namespace

TEST_F(MainFormTest, CommandsFollowTheRowState)
{
    start();
    MainFormTestAccess f = form();

    m_form->updateActions();
    expectEnabled(f, {true, false, false, false, false, false});

    f.tblProjects().append();
    f.tblProjects().setValue(Column::ProjectFile, path("Proj.dproj"));
    m_form->updateActions();
    expectEnabled(f, {false, true, true, true, false, true});

    run(f.DatasetPost1());
    m_form->updateActions();
    expectEnabled(f, {true, false, false, true, false, true});

    f.cbAndroid()->setValue(false);
    m_form->updateActions();
    expectEnabled(f, {false, true, true, true, false, true});

    run(f.DatasetCancel1());
    m_form->updateActions();
    expectEnabled(f, {true, false, false, true, false, true});
    EXPECT_TRUE(f.cbAndroid()->value()) << "the cancel shows the stored value again";

    f.dxRibbon1()->setEnabled(false);
    EXPECT_FALSE(f.btnLoadIcon()->isEnabled());
    EXPECT_FALSE(f.btnHelp()->isEnabled());
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
}

TEST_F(MainFormTest, GenerateNeedsAnIconABackgroundAnOutputFolderAndAStoredRow)
{
    seedCatalogue({{path("Proj.dproj"), path("out")}});
    start();
    MainFormTestAccess f = form();
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::red);

    m_form->updateActions();
    EXPECT_FALSE(f.aGenerate()->isEnabled()) << "no icon image";
    f.ImageEnViewIcon()->setImage(icon);
    m_form->updateActions();
    EXPECT_TRUE(f.aGenerate()->isEnabled());
    EXPECT_TRUE(f.aClear()->isEnabled());
    EXPECT_FALSE(f.aProject()->isEnabled()) << "nothing generated yet";
    f.FilesGenerated() = true;
    m_form->updateActions();
    EXPECT_TRUE(f.aProject()->isEnabled());

    f.cbBackground()->setValue(std::nullopt);
    m_form->updateActions();
    EXPECT_FALSE(f.aGenerate()->isEnabled()) << "background Null, and the row is edited";
    EXPECT_FALSE(f.aProject()->isEnabled());
    EXPECT_FALSE(f.aClear()->isEnabled());
}

TEST_F(MainFormTest, AnActionRunsItsUpdateRuleOnceMoreBeforeItRuns)
{
    seedCatalogue({{path("Proj.dproj"), QString()}});
    start();
    MainFormTestAccess f = form();
    m_form->updateActions();
    ASSERT_TRUE(f.DatasetDelete1()->isEnabled());

    // The catalogue empties behind the last idle pass: the stale action must not run.
    m_dialogs.queueAnswer(MessageAnswer::Yes);
    f.tblProjects().remove();
    ASSERT_TRUE(f.tblProjects().isEmpty());
    f.DatasetDelete1()->trigger();

    EXPECT_EQ(m_dialogs.messages().size(), 1u) << "one question, no error";
    EXPECT_FALSE(f.DatasetDelete1()->isEnabled());
}

TEST_F(MainFormTest, DeleteProjectAsksFirst)
{
    const std::vector<qint64> ids = seedCatalogue({{path("Proj.dproj"), QString()}});
    start();
    MainFormTestAccess f = form();
    m_form->updateActions();

    // No, while the row is being edited: the row keeps its state and its changes.
    f.cbIPhone()->setValue(false);
    m_form->updateActions();
    m_dialogs.queueAnswer(MessageAnswer::No);
    run(f.DatasetDelete1());
    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].text, "Delete Project?");
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Confirmation);
    EXPECT_EQ(m_dialogs.messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.tblProjects().state(), RowState::Edit);
    EXPECT_FALSE(f.tblProjects().asBoolean(Column::IncIPhone));
    EXPECT_EQ(f.tblProjects().rowCount(), 1);

    m_dialogs.queueAnswer(MessageAnswer::Yes);
    run(f.DatasetDelete1());
    EXPECT_TRUE(f.tblProjects().isEmpty());
    EXPECT_EQ(storedValue(ids[0], Column::ID).toString(), "<no row>");
    m_form->updateActions();
    expectEnabled(f, {true, false, false, false, false, false});
    EXPECT_EQ(m_dialogs.messages().size(), 2u) << "and no error";
}

TEST_F(MainFormTest, EditorsWriteTheirColumnsAtOnce)
{
    const qint64 id = seedCatalogue({{path("Proj.dproj"), QString()}})[0];
    start();
    MainFormTestAccess f = form();
    ProjectTable &table = f.tblProjects();
    m_form->updateActions();

    struct Case
    {
        const char *name;
        std::function<void()> change;
        QString column;
        QVariant stored;
    };
    // Each case changes the value the row holds before it (a new row has filter 6 and format 1).
    const Case cases[] = {
        {"iPad unticked", [&] { f.cbIPad()->click(); }, Column::IncIPad, false},
        {"Triangle", [&] { f.cbFilter()->setCurrentIndex(f.cbFilter()->findText("Triangle (Speed)")); },
         Column::ResampleFilter, 1},
        {"Mitchell", [&] { f.cbFilter()->setCurrentIndex(f.cbFilter()->findText("Mitchell (Quality)")); },
         Column::ResampleFilter, 6},
        {"None", [&] { f.cbFilter()->setCurrentIndex(0); }, Column::ResampleFilter, 0},
        {"True Color", [&] { f.cbFormat()->setCurrentIndex(f.cbFormat()->findText("True Color")); },
         Column::PixelFormat, 2},
        {"256 Colors", [&] { f.cbFormat()->setCurrentIndex(f.cbFormat()->findText("256 Colors")); },
         Column::PixelFormat, 1},
        {"2x width", [&] { f.cb2xWidth()->setValue(640); }, Column::TwoxSize, 640},
        {"2x width above its bound", [&] { f.cb2xWidth()->setValue(100000); }, Column::TwoxSize, 16384},
        {"2x width below its bound", [&] { f.cb2xWidth()->setValue(0); }, Column::TwoxSize, 1},
        {"background", [&] { f.cbBackground()->setValue(0x0000FF); }, Column::PickColor, 0x0000FF},
        {"no colour", [&] { f.cbBackground()->setValue(-1); }, Column::PickColor, -1},
        {"colour dialog",
         [&] {
             m_dialogs.queueColor(QColor(0, 0, 255));
             f.cbBackground()->dialogButton()->click();
         },
         Column::PickColor, 0xFF0000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(table.state(), RowState::Browse);
        c.change();
        EXPECT_EQ(table.state(), RowState::Edit);
        EXPECT_EQ(table.value(c.column).toInt(), c.stored.toInt());
        run(f.DatasetPost1());
        EXPECT_EQ(table.state(), RowState::Browse);
        EXPECT_EQ(storedValue(id, c.column).toInt(), c.stored.toInt());
    }
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(f.cbFilter()->itemText(0), "None");
    EXPECT_EQ(f.cbFilter()->count(), 12);

    // Cancelling the colour dialog changes nothing.
    m_dialogs.queueColor(std::nullopt);
    f.cbBackground()->dialogButton()->click();
    EXPECT_EQ(table.state(), RowState::Browse);
    EXPECT_EQ(f.cbBackground()->value(), 0xFF0000);
}

TEST_F(MainFormTest, TheCompressionTrackBarWritesOnlyWhenItLosesTheFocusOrTheRowIsSaved)
{
    const qint64 id = seedCatalogue({{path("Proj.dproj"), QString()}})[0];
    start();
    MainFormTestAccess f = form();
    ProjectTable &table = f.tblProjects();

    f.cbCompression()->setValue(9);
    EXPECT_EQ(table.state(), RowState::Edit);
    EXPECT_EQ(table.asInteger(Column::Compression), 6);
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(f.cbCompression(), &focusOut);
    EXPECT_EQ(table.asInteger(Column::Compression), 9);

    f.cbCompression()->setValue(3);
    EXPECT_EQ(table.asInteger(Column::Compression), 9);
    run(f.DatasetPost1());
    EXPECT_EQ(storedValue(id, Column::Compression).toInt(), 3) << "saving writes it first";

    // A cancel drops a value that has not reached the row, and a later focus loss writes nothing.
    f.cbCompression()->setValue(1);
    run(f.DatasetCancel1());
    EXPECT_EQ(f.cbCompression()->value(), 3);
    QApplication::sendEvent(f.cbCompression(), &focusOut);
    EXPECT_EQ(table.state(), RowState::Browse);

    f.cbCompression()->setValue(42);
    EXPECT_EQ(f.cbCompression()->value(), 10) << "the track bar stays within 1 to 10";
}

TEST_F(MainFormTest, ShowingARowNeverPutsItIntoEditState)
{
    seedCatalogue({{path("A.dproj"), QString()}, {path("B.dproj"), QString()}});
    start();
    MainFormTestAccess f = form();
    ProjectTable &table = f.tblProjects();

    table.edit();
    table.setValue(Column::IncWindows, false);
    table.setValue(Column::TwoxSize, 1200);
    table.setValue(Column::PickColor, QVariant());
    EXPECT_FALSE(f.cbWindows()->value());
    EXPECT_EQ(f.cb2xWidth()->value(), 1200);
    EXPECT_FALSE(f.cbBackground()->value().has_value()) << "an empty field is Null in the editor";
    table.post();

    const qint64 second = table.valueAt(1, Column::ID).toLongLong();
    ASSERT_TRUE(table.locate(second));
    EXPECT_TRUE(f.cbWindows()->value());
    EXPECT_EQ(f.cb2xWidth()->value(), 400);
    EXPECT_EQ(f.cbBackground()->value(), 0xFFFFFF);
    EXPECT_EQ(table.state(), RowState::Browse);
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
}

TEST_F(MainFormTest, AnEditOnAnEmptyCatalogueBeginsANewRowHoldingTheEdit)
{
    start();
    MainFormTestAccess f = form();

    f.cbBackground()->setValue(0x00FF00);

    ProjectTable &table = f.tblProjects();
    EXPECT_EQ(table.state(), RowState::Insert);
    EXPECT_EQ(table.asInteger(Column::PickColor), 0x00FF00) << "the edit, not the new row's white";
    EXPECT_EQ(table.asInteger(Column::TwoxSize), 400) << "the other defaults of a new row";
    EXPECT_EQ(f.cbBackground()->value(), 0x00FF00);
    EXPECT_EQ(f.cb2xWidth()->value(), 400);
}

TEST_F(MainFormTest, TheProjectLookupListsStoredRowsAndHoldsItsOwnValue)
{
    const std::vector<qint64> ids = seedCatalogue({{path("A.dproj"), QString()}, {path("B.dproj"), QString()}});
    start();
    MainFormTestAccess f = form();
    ProjectLookup *lookup = f.cbProjectLU();

    ASSERT_EQ(lookup->count(), 2);
    EXPECT_EQ(lookup->itemText(1), path("B.dproj"));
    EXPECT_EQ(lookup->currentIndex(), -1) << "nothing chosen yet";

    int changes = 0;
    QObject::connect(lookup, &ProjectLookup::valueChanged, [&] { ++changes; });
    lookup->setValue(ids[1]);
    lookup->setValue(ids[1]);
    EXPECT_EQ(changes, 1) << "assigning the value it holds changes nothing";
    EXPECT_EQ(lookup->currentText(), path("B.dproj"));

    // A new row is not listed until it is stored; a deleted row is shown as nothing.
    f.tblProjects().append();
    EXPECT_EQ(lookup->count(), 2);
    f.tblProjects().cancel();
    ASSERT_TRUE(f.tblProjects().locate(ids[1]));
    m_dialogs.queueAnswer(MessageAnswer::Yes);
    run(f.DatasetDelete1());
    EXPECT_EQ(lookup->count(), 1);
    EXPECT_EQ(lookup->value(), ids[1]);
    EXPECT_EQ(lookup->currentText(), "");
}

TEST_F(MainFormTest, TheWindowCarriesItsCaptionsInOrder)
{
    start();
    MainFormTestAccess f = form();

    QStringList groups;
    QStringList buttons;
    for (auto *group : f.dxRibbon1()->findChildren<Ribbon::Group *>(Qt::FindDirectChildrenOnly)) {
        groups << group->caption();
        for (auto *button : group->findChildren<QToolButton *>())
            buttons << QString(button->text()).replace(u'\n', u' ');
    }
    EXPECT_EQ(groups, QStringList({"Project", "Load Images", "General", "Output"}));
    EXPECT_EQ(buttons, QStringList({"Add Project", "Save Changes", "Cancel Changes", "Delete Project", "Icon Image",
                                    "Launch Image", "Help", "Pick Color", "Del All Images", "Check for Update",
                                    "Generate", "Update Project"}));
    EXPECT_TRUE(f.btnPickColor()->isCheckable());
    EXPECT_EQ(f.aF1Help()->shortcut(), QKeySequence(Qt::Key_F1));

    QStringList platforms;
    for (auto *box : f.layGroupPlatforms()->findChildren<BoundCheckBox *>())
        platforms << box->text();
    EXPECT_EQ(platforms, QStringList({"Android", "iPhone", "iPad", "Windows"}));

    const QStringList help = f.dxFormattedLabel1()->text().split('\n');
    ASSERT_EQ(help.size(), 8);
    EXPECT_EQ(help[4], "5. Set the background color. This can be done by using the Piick Color button once an image "
                       "is assigned.");
    EXPECT_EQ(f.cbFormat()->itemText(0), "256 Colors");
    EXPECT_EQ(f.cbFormat()->itemText(1), "True Color");
}
