// A user's whole journey through the main window, as one story with real files: the first start,
// adding a project file as the IDE wrote it, picking both images and the background colour,
// generating, registering the images in the project file, and coming back after a restart.
#include "addprojform.h"
#include "boundcheckbox.h"
#include "breadcrumb.h"
#include "colorcombobox.h"
#include "folderlistview.h"
#include "mainformfixture.h"
#include "imagecombobox.h"
#include "imagedlgformtestaccess.h"
#include "imageview.h"
#include "layoutgroup.h"
#include "pathcombobox.h"
#include "progressbar.h"
#include "projectlookup.h"
#include "ribbon.h"
#include "screencursor.h"
#include "spinedit.h"
#include "thumbnailstrip.h"
#include "trackbar.h"
#include "waitfor.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

namespace {

struct Target
{
    const char *id;
    int width;
    int height;
};

// Android, iPhone and Windows ticked, iPad not; a 2x width of 320 and a 108 x 192 launch image
// give launch images of 320 x 180 and 640 x 360. The icon is square, so every square target
// measures its own size.
const Target Targets[] = {
    {"Android_LauncherIcon36", 36, 36},     {"Android_LauncherIcon48", 48, 48},
    {"Android_LauncherIcon72", 72, 72},     {"Android_LauncherIcon96", 96, 96},
    {"Android_LauncherIcon144", 144, 144},  {"Android_LauncherIcon192", 192, 192},
    {"Android_SplashImage426", 426, 320},   {"Android_SplashImage470", 470, 320},
    {"Android_SplashImage640", 640, 480},   {"Android_SplashImage960", 960, 720},
    {"Android_NotificationIcon24", 24, 24}, {"Android_NotificationIcon36", 36, 36},
    {"Android_NotificationIcon48", 48, 48}, {"Android_NotificationIcon72", 72, 72},
    {"Android_NotificationIcon96", 96, 96}, {"iPhone_AppIcon120", 120, 120},
    {"iPhone_AppIcon180", 180, 180},        {"iPhone_Spotlight80", 80, 80},
    {"iPhone_Spotlight120", 120, 120},      {"iPhone_Setting58", 58, 58},
    {"iPhone_Setting87", 87, 87},           {"iPhone_Notification40", 40, 40},
    {"iPhone_Notification60", 60, 60},      {"UWP_DelphiLogo44", 44, 44},
    {"UWP_DelphiLogo150", 150, 150},        {"iOS_AppStore1024", 1024, 1024},
    {"iPhone_Launch2x", 320, 180},          {"iPhone_LaunchDark2x", 320, 180},
    {"iPhone_Launch3x", 640, 360},          {"iPhone_LaunchDark3x", 640, 360},
};
constexpr int TargetCount = int(std::size(Targets));

// The project file names each image entry in two property groups (Icon_MainIcon in one), and
// the Windows tiles only in its deployment sections.
const char *const SummaryAfterRun =
    "57 Entries updated, the following entries were not found and need to be set manually:\r\n"
    "UWP_DelphiLogo44\r\nUWP_DelphiLogo150\r\n\r\nA backup of the project file was made first.";
// After a restart the target list comes from the folder's images and holds no icon entry.
const char *const SummaryAfterRestart =
    "56 Entries updated, the following entries were not found and need to be set manually:\r\n"
    "UWP_DelphiLogo44\r\nUWP_DelphiLogo150\r\n\r\nA backup of the project file was made first.";

// Texts compare as std::string, so that a failure prints them readably.
std::string str(const QString &text)
{
    return text.toStdString();
}

GenRecList targetList()
{
    GenRecList list;
    for (const Target &target : Targets)
        list.push_back({target.width, target.height, QString::fromLatin1(target.id)});
    return list;
}

QString fileNameOf(const Target &target)
{
    return QString::fromLatin1(target.id) + ".png";
}

// The output folder after a run: every target's PNG and the icon, sorted.
std::string outputFileNames()
{
    QStringList names{QStringLiteral("Icon_MainIcon.ico")};
    for (const Target &target : Targets)
        names << fileNameOf(target);
    names.sort();
    return str(names.join(", "));
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Windows colour value (0x00BBGGRR) of a pixel of an image file, decoded by Qt.
int colourValueAt(const QString &file, QPoint at)
{
    const QRgb pixel = QImage(file).pixel(at);
    return qRed(pixel) | qGreen(pixel) << 8 | qBlue(pixel) << 16;
}

void mouse(QWidget *view, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

void typeText(QWidget *editor, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &event);
}

void pressKey(QWidget *widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The program's folder starts empty; the project files (copies of a real one) and the two source
// images lie elsewhere on the disk, as a user's would.
class EndToEndTest : public MainFormFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(appFolder()));
        ASSERT_TRUE(QDir().mkpath(path("Développement/Mes projets")));
        ASSERT_TRUE(QDir().mkpath(path("Bilder & Grafik")));
        for (const QString &project : {projectFile(), otherProjectFile()}) {
            ASSERT_TRUE(QFile::copy(GLIMMERIX_TEST_DATA "/dproj/FmxFPS.dproj", project));
            // A copy of a read-only file is read-only too; the program rewrites project files.
            QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
        }
        ASSERT_TRUE(QFile::copy(GLIMMERIX_TEST_DATA "/images/icon256.png", iconFile()));
        ASSERT_TRUE(QFile::copy(GLIMMERIX_TEST_DATA "/images/launch108x192.jpg", launchFile()));
        m_original = readBytes(projectFile());
    }

    QString appFolder() const { return path("Programme/Glimmerix Ü"); }
    QString projectFile() const { return path("Développement/Mes projets/FmxFPS.dproj"); }
    QString otherProjectFile() const { return path("Développement/Mes projets/Other.dproj"); }
    QString outputFolder() const { return path("Développement/Mes projets/FmxFPS/Glimmerix"); }
    QString iconFile() const { return path("Bilder & Grafik/icon256.png"); }
    QString launchFile() const { return path("Bilder & Grafik/launch108x192.jpg"); }

    void startProgram()
    {
        m_form = std::make_unique<MainForm>(appFolder(), m_dialogs);
        m_form->show();
        QApplication::processEvents();
    }

    // As the program ends: the window closes and goes, which runs the shut-down.
    void endProgram()
    {
        m_form->close();
        m_form.reset();
    }

    // The captions of the commands with an update rule that are enabled after an idle pass.
    std::string enabledCommands()
    {
        m_form->updateActions();
        MainFormTestAccess f = form();
        QStringList captions;
        for (QAction *action : {f.aAddProject(), f.saveChanges(), f.cancelChanges(), f.deleteProject(),
                                f.aClear(), f.aGenerate(), f.aProject()}) {
            if (action->isEnabled())
                captions << action->text();
        }
        return str(captions.join(", "));
    }

    bool projectGroupsEnabled()
    {
        MainFormTestAccess f = form();
        const bool enabled = f.layGroupPlatforms()->isEnabled();
        EXPECT_EQ(f.layGroupCurrentProject()->isEnabled(), enabled);
        EXPECT_EQ(f.layGroupFilter()->isEnabled(), enabled);
        EXPECT_EQ(f.layGroupProjectOptions()->isEnabled(), enabled);
        return enabled;
    }

    // A ribbon button as the user sees it after the idle pass: enabled, then clicked.
    void click(QToolButton *button)
    {
        m_form->updateActions();
        ASSERT_TRUE(button->isEnabled()) << str(button->text());
        button->click();
    }

    // "Add Project": the path typed into the dialog, then its "Add Project" button or Enter.
    enum class Confirm { AddButton, EnterKey };
    void addProject(const QString &typed, Confirm confirm = Confirm::AddButton)
    {
        m_dialogs.queueModal([typed, confirm](QDialog &dialog) {
            auto &addForm = dynamic_cast<AddProjForm &>(dialog);
            EXPECT_EQ(str(addForm.projectFileText()), "") << "nothing from an earlier run";
            EXPECT_FALSE(addForm.btnAdd->isEnabled());
            // Keys go to the box, which has the focus and hands them to its editor.
            PathComboBox *editor = addForm.cbWizProjectFile;
            typeText(editor, typed);
            EXPECT_EQ(str(addForm.projectFileText()), str(typed));
            EXPECT_TRUE(addForm.btnAdd->isEnabled()) << "follows the typed text";
            if (confirm == Confirm::EnterKey)
                pressKey(editor, Qt::Key_Return);
            else
                addForm.btnAdd->click();
            return addForm.result();
        });
        click(form().btnAddProject());
    }

    // A ribbon button that opens the image dialog, where the user goes to the file's folder,
    // selects the file and then either presses "Add Selected Image" or, having typed the folder
    // into the breadcrumb, opens the file with Enter.
    enum class Accept { AddImageButton, EnterOnFile };
    void pickImage(QToolButton *button, const QString &file, Accept accept)
    {
        m_dialogs.queueModal([file, accept](QDialog &dialog) {
            auto *crumb = dialog.findChild<Breadcrumb *>(QStringLiteral("ShellBreadCrumb"));
            auto *list = dialog.findChild<FolderListView *>(QStringLiteral("fileList"));
            auto *add = dialog.findChild<QToolButton *>(QStringLiteral("btnAddImage"));
            if (!crumb || !list || !add) {
                ADD_FAILURE() << "not the image dialog";
                return int(QDialog::Rejected);
            }
            const QString folder = QFileInfo(file).path();
            if (accept == Accept::EnterOnFile) {
                crumb->editPath();
                auto *editor = crumb->findChild<QLineEdit *>();
                EXPECT_TRUE(editor && editor->isVisibleTo(crumb));
                typeText(editor, folder);
                pressKey(editor, Qt::Key_Return);
            } else {
                EXPECT_TRUE(crumb->setSelectedPath(folder));
            }
            EXPECT_EQ(str(crumb->selectedPath()), str(folder));
            EXPECT_EQ(str(list->folder()), str(folder)) << "the list follows the breadcrumb";
            list->setCurrentIndex(list->indexOf(file));
            if (accept == Accept::EnterOnFile) {
                pressKey(list, Qt::Key_Return);
            } else {
                ImageDlgFormTestAccess{static_cast<ImageDlgForm &>(dialog)}.updateActions(); // the idle pass
                EXPECT_TRUE(add->isEnabled());
                add->click();
            }
            return dialog.result();
        });
        click(button);
    }

    // "Pick Color", a move over the icon view and a click there. The centre of the view shows
    // pixel (128, 128) of the fitted 256 x 256 icon.
    static constexpr QPoint ViewCentre{115, 115};
    int sampledColour() const { return colourValueAt(iconFile(), {128, 128}); }
    void pickColour()
    {
        click(form().btnPickColor());
        mouse(form().iconView(), QEvent::MouseMove, ViewCentre);
        mouse(form().iconView(), QEvent::MouseButtonPress, ViewCentre, Qt::LeftButton);
    }

    // iPad unticked, "320" typed over the 2x width, the compression track bar moved to its end
    // with the keyboard.
    void setOptions()
    {
        MainFormTestAccess f = form();
        f.cbIPad()->click();
        f.cb2xWidth()->selectAll();
        for (const QString digit : {"3", "2", "0"})
            typeText(f.cb2xWidth(), digit);
        pressKey(f.cbCompression(), Qt::Key_End);
    }

    // The steps that the later tests begin after, in a running program: FmxFPS added, both
    // images and the colour picked, the options set, saved and generated.
    void generateProject(Confirm confirm)
    {
        addProject(projectFile(), confirm);
        pickImage(form().btnLoadIcon(), iconFile(), Accept::AddImageButton);
        pickImage(form().btnLoadSplash(), launchFile(), Accept::EnterOnFile);
        pickColour();
        setOptions();
        click(form().btnSave());
        click(form().btnGen());
        ASSERT_EQ(shown(), "");
        ASSERT_EQ(str(entries(outputFolder()).join(", ")), outputFileNames());
    }

    // Every message shown so far, one after the other.
    std::string shown() const { return str(m_dialogs.texts().join("\n--\n")); }

    QStringList backups() const { return entries(appFolder() + "/Project Backups"); }

    int storedRows()
    {
        Database database;
        database.connect(appFolder() + "/Glimmerix.db");
        ProjectTable table(database);
        table.open();
        return table.rowCount();
    }

    QStringList stripFiles()
    {
        QStringList names;
        for (int i = 0; i < form().thumbnailStrip()->imageCount(); ++i)
            names << QFileInfo(form().thumbnailStrip()->imageFileName(i)).fileName();
        return names;
    }

    QByteArray m_original;
};

TEST_F(EndToEndTest, FromTheFirstStartToAGeneratedImageSet)
{
    // 1. The first start in an empty folder: an empty catalogue, and nothing to do but add.
    startProgram();
    MainFormTestAccess f = form();
    ProjectTable &table = f.tblProjects();
    EXPECT_EQ(str(entries(appFolder()).join(", ")), "Glimmerix.db, Project Backups");
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(enabledCommands(), "Add Project");
    EXPECT_FALSE(projectGroupsEnabled());

    addProject(projectFile());
    ASSERT_EQ(shown(), "");
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(table.state(), RowState::Browse) << "stored";
    EXPECT_EQ(str(table.asString(Column::ProjectFile)), str(projectFile()));
    EXPECT_EQ(str(table.asString(Column::OutputFolder)), str(outputFolder()));
    EXPECT_FALSE(QFileInfo::exists(outputFolder())) << "made by the first run";
    const qint64 id = table.value(Column::ID).toLongLong();
    EXPECT_EQ(f.cbProjectLU()->value(), id);
    EXPECT_EQ(f.cbProjectLU()->count(), 1);
    EXPECT_EQ(str(f.cbProjectLU()->currentText()), str(projectFile())) << "the lookup lists and shows it";
    // The editors show the defaults of a new project.
    EXPECT_TRUE(f.cbAndroid()->value() && f.cbIPhone()->value() && f.cbIPad()->value() && f.cbWindows()->value());
    EXPECT_EQ(str(f.cbFilter()->currentText()), "Mitchell (Quality)");
    EXPECT_EQ(str(f.cbFormat()->currentText()), "256 Colors");
    EXPECT_EQ(f.cbBackground()->value(), 0xFFFFFF);
    EXPECT_EQ(f.cbCompression()->value(), 6);
    EXPECT_EQ(f.cb2xWidth()->value(), 400);
    EXPECT_EQ(enabledCommands(), "Add Project, Delete Project, Del All Images");
    EXPECT_TRUE(projectGroupsEnabled());
    // Nothing to delete yet: the folder does not exist, and the command says nothing.
    click(f.btnClear());
    EXPECT_EQ(shown(), "");

    // 2. The icon through "Add Selected Image", the launch image by opening it with Enter.
    pickImage(f.btnLoadIcon(), iconFile(), Accept::AddImageButton);
    EXPECT_EQ(f.iconView()->image().size(), QSize(256, 256));
    EXPECT_EQ(str(table.asString(Column::IconImageName)), str(iconFile()));
    EXPECT_EQ(table.state(), RowState::Edit);
    EXPECT_EQ(enabledCommands(), "Save Changes, Cancel Changes, Delete Project");

    pickImage(f.btnLoadSplash(), launchFile(), Accept::EnterOnFile);
    EXPECT_EQ(f.launchView()->image().size(), QSize(108, 192));
    EXPECT_EQ(str(table.asString(Column::SplashImageName)), str(launchFile()));
    EXPECT_EQ(f.iconView()->image().size(), QSize(256, 256));

    const int sampled = sampledColour();
    ASSERT_NE(sampled, 0xFFFFFF);
    click(f.btnPickColor());
    EXPECT_EQ(f.iconView()->cursor().shape(), Qt::PointingHandCursor);
    mouse(f.iconView(), QEvent::MouseMove, ViewCentre);
    EXPECT_EQ(f.cbBackground()->value(), sampled) << "previewed while moving";
    mouse(f.iconView(), QEvent::MouseButtonPress, ViewCentre, Qt::LeftButton);
    EXPECT_FALSE(f.btnPickColor()->isChecked());
    EXPECT_EQ(f.iconView()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(table.asInteger(Column::PickColor), sampled);

    setOptions();
    EXPECT_FALSE(table.asBoolean(Column::IncIPad));
    EXPECT_EQ(table.asInteger(Column::TwoxSize), 320);
    EXPECT_EQ(f.cbCompression()->value(), 10);
    EXPECT_EQ(table.asInteger(Column::Compression), 6) << "the track bar writes when it is left or saved";
    EXPECT_EQ(table.state(), RowState::Edit);

    click(f.btnSave());
    ASSERT_EQ(shown(), "");
    EXPECT_EQ(table.state(), RowState::Browse);
    EXPECT_EQ(table.asInteger(Column::Compression), 10);
    EXPECT_EQ(enabledCommands(), "Add Project, Delete Project, Del All Images, Generate");

    // 3. Generate: every file at its size, 256 colours as indexed PNGs, one thumbnail each.
    click(f.btnGen());
    ASSERT_EQ(shown(), "");
    EXPECT_EQ(str(entries(outputFolder()).join(", ")), outputFileNames());
    for (const Target &target : Targets) {
        SCOPED_TRACE(target.id);
        QImageReader reader(outputFolder() + '/' + fileNameOf(target));
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(target.width, target.height)) << str(reader.errorString());
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    }
    // The sampled colour fills the launch image's margins and the App Store image's transparent
    // corners; the other square images keep the icon's transparency.
    const QColor background(sampled & 0xFF, sampled >> 8 & 0xFF, sampled >> 16 & 0xFF);
    const QImage splash(outputFolder() + "/Android_SplashImage426.png");
    EXPECT_EQ(str(splash.pixelColor(10, 160).name()), str(background.name()));
    EXPECT_EQ(str(splash.pixelColor(415, 160).name()), str(background.name()));
    const QImage appStore(outputFolder() + "/iOS_AppStore1024.png");
    EXPECT_EQ(str(appStore.pixelColor(2, 2).name()), str(background.name()));
    EXPECT_EQ(appStore.pixelColor(2, 2).alpha(), 255);
    EXPECT_EQ(QImage(outputFolder() + "/iPhone_AppIcon120.png").pixelColor(0, 0).alpha(), 0);
    QImageReader icon(outputFolder() + "/Icon_MainIcon.ico");
    EXPECT_TRUE(icon.canRead()) << str(icon.errorString());
    QStringList frames;
    for (int i = 0; i < icon.imageCount() && icon.jumpToImage(i); ++i)
        frames << QString::number(icon.read().width());
    EXPECT_EQ(str(frames.join(' ')), "16 24 32 48 64 72 96 128 256 512");

    ASSERT_EQ(f.thumbnailStrip()->imageCount(), TargetCount + 1);
    for (int i = 0; i < TargetCount; ++i) {
        SCOPED_TRACE(Targets[i].id);
        EXPECT_EQ(str(f.thumbnailStrip()->imageFileName(i)), str(outputFolder() + '/' + fileNameOf(Targets[i])));
        EXPECT_EQ(str(f.thumbnailStrip()->imageBottomText(i)), str(fileNameOf(Targets[i])));
        EXPECT_EQ(str(f.thumbnailStrip()->imageInfoText(i)),
                  str(QStringLiteral("%1 x %2").arg(Targets[i].width).arg(Targets[i].height)));
    }
    EXPECT_EQ(str(f.thumbnailStrip()->imageBottomText(TargetCount)), "Icon_MainIcon.ico");
    EXPECT_EQ(str(f.thumbnailStrip()->imageInfoText(TargetCount)), "Max 512 x 512");
    EXPECT_EQ(f.thumbnailStrip()->selectedIndex(), 0);
    EXPECT_TRUE(waitFor([&] { return !f.thumbnailStrip()->decoding(); }));
    EXPECT_FALSE(f.thumbnailStrip()->thumbnail(0).isNull()) << "the first thumbnail is shown";

    GenRecList list = targetList();
    list.push_back({0, 0, "Icon_MainIcon"});
    EXPECT_EQ(f.GenList(), list);
    EXPECT_EQ(f.PB()->max(), TargetCount);
    EXPECT_EQ(f.PB()->position(), double(TargetCount));
    EXPECT_EQ(f.PB()->value(), f.PB()->maximum()) << "the bar is full";
    EXPECT_TRUE(f.FilesGenerated());
    EXPECT_FALSE(ScreenCursor::isBusy());
    EXPECT_TRUE(f.ribbon()->isEnabled());
    for (QToolButton *button : {f.btnLoadIcon(), f.btnLoadSplash(), f.btnHelp(), f.btnPickColor(), f.btnCheckUpdates()})
        EXPECT_TRUE(button->isEnabled()) << str(button->text());
    EXPECT_TRUE(f.cbProjectLU()->isEnabled());
    EXPECT_EQ(enabledCommands(), "Add Project, Delete Project, Del All Images, Generate, Update Project");
}

TEST_F(EndToEndTest, UpdateProjectBacksUpTheFileAndChangesOnlyTheEntryLines)
{
    startProgram();
    generateProject(Confirm::EnterKey);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    click(form().btnUpdateProject());

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Information);
    EXPECT_EQ(m_dialogs.messages()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(str(m_dialogs.messages()[0].text), SummaryAfterRun);
    EXPECT_FALSE(ScreenCursor::isBusy());

    // The backup beside the program; beside the project file nothing but the output folder.
    ASSERT_EQ(backups().size(), 1);
    const QRegularExpressionMatch name = QRegularExpression("^FmxFPS\\.(\\d{14})\\.dproj$").match(backups()[0]);
    ASSERT_TRUE(name.hasMatch()) << str(backups()[0]);
    const QDateTime taken = QDateTime::fromString(name.captured(1), "yyyyMMddHHmmss");
    EXPECT_TRUE(taken >= before && taken <= QDateTime::currentDateTime()) << str(name.captured(1));
    EXPECT_EQ(readBytes(appFolder() + "/Project Backups/" + backups()[0]), m_original);
    EXPECT_EQ(str(entries(path("Développement/Mes projets")).join(", ")), "FmxFPS, FmxFPS.dproj, Other.dproj");

    // Line by line, only entries of generated images differ, each now naming its file relative
    // to the project file's folder, with backslashes.
    const QList<QByteArray> was = m_original.split('\n');
    const QList<QByteArray> now = readBytes(projectFile()).split('\n');
    ASSERT_EQ(now.size(), was.size());
    const QRegularExpression entry("^(\\s*)<(\\w+)>[^<]*</\\2>\\r$");
    QSet<QString> generated{"Icon_MainIcon"};
    for (const Target &target : Targets)
        generated << QString::fromLatin1(target.id);
    int changed = 0;
    for (qsizetype i = 0; i < was.size(); ++i) {
        if (now[i] == was[i])
            continue;
        ++changed;
        const QString old = QString::fromUtf8(was[i]);
        const QRegularExpressionMatch match = entry.match(old);
        ASSERT_TRUE(match.hasMatch() && generated.contains(match.captured(2))) << "line " << i + 1 << ": "
                                                                                 << str(old);
        const QString id = match.captured(2);
        const QString file = id + (id == "Icon_MainIcon" ? ".ico" : ".png");
        EXPECT_EQ(str(QString::fromUtf8(now[i])),
                  str(match.captured(1) + '<' + id + ">FmxFPS\\Glimmerix\\" + file + "</" + id + ">\r"));
    }
    EXPECT_EQ(changed, 57);
}

TEST_F(EndToEndTest, AfterARestartTheProjectComesBackReadyAndCanBeClearedAndDeleted)
{
    // A catalogue of two projects, the generated one last and current when the program ends.
    startProgram();
    addProject(otherProjectFile());
    generateProject(Confirm::AddButton);
    const qint64 id = form().tblProjects().value(Column::ID).toLongLong();
    const QSize windowSize = m_form->size();
    endProgram();
    const QString settings = QString::fromUtf8(readBytes(appFolder() + "/GlimmerixBase.ini"));
    EXPECT_TRUE(settings.contains("ProjectFile=" + projectFile())) << str(settings);
    EXPECT_EQ(str(entries(appFolder()).join(", ")), "Glimmerix.db, GlimmerixBase.ini, Project Backups");

    // 5. The same folder again: the project is current, shown and ready for "Update Project".
    startProgram();
    MainFormTestAccess f = form();
    ASSERT_EQ(shown(), "");
    EXPECT_EQ(f.tblProjects().value(Column::ID).toLongLong(), id);
    EXPECT_EQ(f.cbProjectLU()->value(), id);
    EXPECT_EQ(f.cbProjectLU()->count(), 2);
    EXPECT_EQ(str(f.cbProjectLU()->currentText()), str(projectFile()));
    EXPECT_EQ(f.iconView()->image().size(), QSize(256, 256));
    EXPECT_EQ(f.launchView()->image().size(), QSize(108, 192));
    EXPECT_EQ(f.cbBackground()->value(), sampledColour());
    EXPECT_FALSE(f.cbIPad()->value());
    EXPECT_EQ(f.cb2xWidth()->value(), 320);
    EXPECT_EQ(f.cbCompression()->value(), 10);
    EXPECT_EQ(m_form->size(), windowSize);
    QStringList listed = stripFiles();
    listed.sort();
    EXPECT_EQ(str(listed.join(", ")), outputFileNames()) << "refilled from the output folder";
    EXPECT_EQ(f.thumbnailStrip()->selectedIndex(), 0);
    EXPECT_EQ(f.GenList(), targetList()) << "rebuilt, without the icon entry";
    EXPECT_TRUE(f.FilesGenerated());
    EXPECT_EQ(enabledCommands(), "Add Project, Delete Project, Del All Images, Generate, Update Project");

    click(f.btnUpdateProject());
    EXPECT_EQ(shown(), SummaryAfterRestart);
    m_dialogs.forget();

    // "Del All Images", answered Yes: the folder is emptied and the count reported. "Update
    // Project" stays enabled; it would pass the deleted images over.
    m_dialogs.queueAnswer(MessageAnswer::Yes);
    click(f.btnClear());
    ASSERT_EQ(m_dialogs.messages().size(), 2u);
    EXPECT_EQ(str(m_dialogs.messages()[0].text),
              str("This will delete all images in folder " + outputFolder() + " Do you wish to proceed?"));
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Confirmation);
    EXPECT_EQ(m_dialogs.messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(str(m_dialogs.messages()[1].text), str(QString::number(TargetCount + 1) + " Images Deleted"));
    EXPECT_EQ(m_dialogs.messages()[1].type, MessageType::Information);
    EXPECT_EQ(m_dialogs.messages()[1].buttons, MessageButtons::Ok);
    EXPECT_EQ(str(entries(outputFolder()).join(", ")), "");
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
    EXPECT_EQ(enabledCommands(), "Add Project, Delete Project, Del All Images, Generate, Update Project");
    m_dialogs.forget();

    // "Delete Project", answered Yes for each: the catalogue ends empty, and the window with it.
    m_dialogs.queueAnswer(MessageAnswer::Yes);
    click(f.btnDelProject());
    EXPECT_EQ(shown(), "Delete Project?");
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Confirmation);
    EXPECT_EQ(m_dialogs.messages()[0].buttons, MessageButtons::YesNo);
    // The other project is current, its row shown; the lookup still names the deleted one and so
    // shows nothing. Its output folder does not exist, so the strip is empty and there is nothing
    // for "Update Project" to write.
    EXPECT_EQ(str(f.tblProjects().asString(Column::ProjectFile)), str(otherProjectFile()));
    EXPECT_EQ(f.cbProjectLU()->count(), 1);
    EXPECT_EQ(str(f.cbProjectLU()->currentText()), "");
    EXPECT_TRUE(f.cbIPad()->value());
    EXPECT_EQ(f.cbBackground()->value(), 0xFFFFFF);
    EXPECT_EQ(f.cb2xWidth()->value(), 400);
    EXPECT_FALSE(f.iconView()->hasImage());
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
    EXPECT_EQ(enabledCommands(), "Add Project, Delete Project, Del All Images");
    m_dialogs.queueAnswer(MessageAnswer::Yes);
    click(f.btnDelProject());
    EXPECT_TRUE(f.tblProjects().isEmpty());
    EXPECT_EQ(storedRows(), 0);
    EXPECT_FALSE(f.iconView()->hasImage());
    EXPECT_FALSE(f.launchView()->hasImage());
    EXPECT_FALSE(f.FilesGenerated());
    EXPECT_EQ(f.cbProjectLU()->count(), 0);
    EXPECT_EQ(str(f.cbProjectLU()->currentText()), "");
    EXPECT_EQ(enabledCommands(), "Add Project");
    EXPECT_FALSE(projectGroupsEnabled());
    EXPECT_TRUE(QFileInfo(projectFile()).isFile()) << "the project file itself stays";
    m_dialogs.forget();

    // The next start remembers no project.
    endProgram();
    EXPECT_TRUE(QRegularExpression("^ProjectFile=\r?$", QRegularExpression::MultilineOption)
                    .match(QString::fromUtf8(readBytes(appFolder() + "/GlimmerixBase.ini")))
                    .hasMatch());
    startProgram();
    EXPECT_TRUE(form().tblProjects().isEmpty());
    EXPECT_EQ(enabledCommands(), "Add Project");
    EXPECT_EQ(shown(), "");
}
