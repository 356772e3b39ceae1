// Takes the pictures of the help pages from the real windows, drawn offscreen: a demo project
// with an icon and a launch image, generated, in the main window; the "Add Project" and
// "Select Image" dialogs; and the update wizard offering a new version.
#include "addprojform.h"
#include "database.h"
#include "dialogs.h"
#include "folderlistview.h"
#include "imagedlgform.h"
#include "mainform.h"
#include "projecttable.h"
#include "schema.h"
#include "updatesession.h"
#include "updatewizard.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Answers every question without a window: the pictures need no dialog boxes.
class SilentDialogs : public Dialogs
{
public:
    // Prints the message to stderr and answers No to a yes/no question and Ok to any other, so
    // each question a window asks during the capture takes its declining branch.
    MessageAnswer showMessage(const QString &text, MessageType, MessageButtons buttons) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    // Every modal dialog counts as cancelled, no colour is ever chosen and the beep is silent, so
    // nothing waits for a user.
    int runModal(QDialog &) override { return QDialog::Rejected; }
    std::optional<QColor> chooseColor(const QColor &) override { return std::nullopt; }
    void beep() override {}
};

// Pumps events for the given time, at most 20 ms per call, so paints, layouts and timers started
// by show() or an action have run before the window is grabbed; 300 ms by default.
void settle(int milliseconds = 300)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A sparkle on a rounded square with a transparent corner area: an icon like a real app's.
QImage demoIcon()
{
    // Premultiplied ARGB filled transparent, so everything outside the rounded square stays clear
    // in the saved PNG.
    QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 1024, 1024);
    tile.setColorAt(0, QColor(0x2b, 0x5c, 0x8a));
    tile.setColorAt(1, QColor(0x5f, 0x9e, 0xd6));
    painter.setBrush(tile);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(64, 64, 896, 896), 200, 200);
    QPainterPath star;
    const QPointF centre(512, 512);
    // Eight points 45 degrees apart, starting at the top (angle minus pi/2) and alternating radius
    // 360 and 90: i = 0 gives (512, 152), i = 1 a short point near (576, 448), which makes four
    // long and four short points.
    for (int i = 0; i < 8; ++i) {
        const double radius = (i % 2 == 0) ? 360 : 90;
        const double angle = i * std::numbers::pi / 4 - std::numbers::pi / 2;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    painter.setBrush(QColor(0xff, 0xa5, 0x2e));
    painter.drawPath(star);
    return image;
}

QImage demoLaunch()
{
    // RGB32 has no alpha channel, and the gradient covers every pixel; the 500-pixel icon starts
    // at x 290, so its centre is at 540, the middle of 1080.
    QImage image(1080, 1920, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 1920);
    sky.setColorAt(0, QColor(0xf7, 0xf5, 0xf3));
    sky.setColorAt(1, QColor(0xc9, 0xdc, 0xee));
    painter.fillRect(image.rect(), sky);
    painter.drawImage(QRectF(290, 610, 500, 500), demoIcon());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(96);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x24, 0x52, 0x7a));
    // The name sits in a band from y 1180, below the icon, which ends at y 1110.
    painter.drawText(QRect(0, 1180, 1080, 140), Qt::AlignCenter, QStringLiteral("Glimmer"));
    return image;
}

// When the file cannot be opened, nothing is written and nothing is reported.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// grab() renders the widget with its children into a pixmap; the result is reported on stderr and
// returned so main can set its exit code.
bool save(QWidget &window, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    const bool saved = window.grab().save(path, "PNG");
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FMX Glimmerix"));
    // Exit code 2 for a wrong call, 1 when any picture could not be written, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder for the pictures>\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);

    // A fixed, readable place: the window shows the project's path.
    QDir root(QDir(QDir::tempPath()).filePath(QStringLiteral("Glimmerix Demo")));
    // Clears what an earlier run left, so the catalogue holds just the one demo project.
    root.removeRecursively();
    root.mkpath(QStringLiteral("Program"));
    root.mkpath(QStringLiteral("Glimmer/Art"));
    const QString appFolder = root.filePath(QStringLiteral("Program"));
    const QString art = root.filePath(QStringLiteral("Glimmer/Art"));
    const QString projectFile = root.filePath(QStringLiteral("Glimmer/Glimmer.dproj"));
    demoIcon().save(QDir(art).filePath(QStringLiteral("AppIcon.png")));
    demoLaunch().save(QDir(art).filePath(QStringLiteral("Launch.png")));
    // A minimal project file, so the path stored in the row exists on disk.
    writeText(projectFile, "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"></Project>\n");

    {
        // The connection closes at the end of this block, before any window is created.
        Database database;
        database.connect(QDir(appFolder).filePath(QStringLiteral("Glimmerix.db")));
        PrepareSchema(database);
        ProjectTable table(database);
        table.open();
        // append() puts the table in insert state, which setValue() needs; post() refuses a row
        // without ProjectFile, which is set first.
        table.append();
        table.setValue(Column::ProjectFile, projectFile);
        table.setValue(Column::IconImageName, QDir(art).filePath(QStringLiteral("AppIcon.png")));
        table.setValue(Column::SplashImageName, QDir(art).filePath(QStringLiteral("Launch.png")));
        table.setValue(Column::OutputFolder, root.filePath(QStringLiteral("Glimmer/Glimmer/Glimmerix")));
        table.setValue(Column::IncAndroid, true);
        table.setValue(Column::IncIPhone, true);
        table.setValue(Column::IncIPad, false);
        table.setValue(Column::IncWindows, true);
        table.setValue(Column::TwoxSize, 400);
        table.setValue(Column::PickColor, 0xF3F5F7);
        table.setValue(Column::PixelFormat, 2);
        table.setValue(Column::Compression, 6);
        table.setValue(Column::ResampleFilter, 6);
        table.post();
    }
    // The settings file goes into the same folder that MainForm is given below.
    writeText(QDir(appFolder).filePath(QStringLiteral("GlimmerixBase.ini")),
              "[Glimmerix]\nProjectFile=" + projectFile.toUtf8() + "\nWindowsState=0\nScreenWidth=1040\nScreenHeight=800\n");

    SilentDialogs dialogs;
    bool ok = true;
    {
        MainForm form(appFolder, dialogs);
        form.show();
        settle();
        // When no action with that object name exists, the window is captured without a generate
        // run.
        if (auto *generate = form.findChild<QAction *>(QStringLiteral("aGenerate"))) {
            form.updateActions();
            generate->trigger();
        }
        // A longer wait than the default, so the generate run can finish before the grab.
        settle(1000);
        form.updateActions();
        // save() stands first in the expression, so every picture is still attempted after a
        // failure; with ok first, the && would skip the remaining saves.
        ok = save(form, output, QStringLiteral("mainwindow.png")) && ok;

        AddProjForm addProject(&form);
        addProject.show();
        settle();
        ok = save(addProject, output, QStringLiteral("addproject.png")) && ok;
        addProject.hide();

        ImageDlgForm imageDialog(&form, dialogs, art);
        // A fixed size gives the picture the same dimensions on every run.
        imageDialog.resize(830, 519);
        imageDialog.show();
        settle();
        // Selects the icon in the folder list when both the list and the item are found; otherwise
        // the dialog is captured with nothing selected.
        if (auto *list = imageDialog.findChild<FolderListView *>()) {
            if (const QModelIndex item = list->indexOf(QDir(art).filePath(QStringLiteral("AppIcon.png"))); item.isValid())
                list->setCurrentIndex(item);
        }
        settle();
        ok = save(imageDialog, output, QStringLiteral("imagedialog.png")) && ok;
        imageDialog.hide();
        form.FormDestroy();
    }

    // The wizard as it offers a release, read from a control file on disk; nothing is downloaded.
    writeText(root.filePath(QStringLiteral("update.inf")),
              "[Update]\nVersion=1.1.0.0\nArchive=Glimmerix-1.1.0.0.cab\nSize=18345210\nSHA256="
                  + QCryptographicHash::hash("stand-in", QCryptographicHash::Sha256).toHex()
                  + "\n[Notes]\nSharper launch images on tall phones.\nClearer messages when a project file is missing.\n");
    // Rewrites the settings file with only the update location, which points at the control file
    // just written.
    writeText(QDir(appFolder).filePath(QStringLiteral("GlimmerixBase.ini")),
              "[Glimmerix]\nUpdateURL=" + root.filePath(QStringLiteral("update.inf")).toUtf8() + "\n");
    UpdateWizard wizard(appFolder, QStringLiteral("1.0.0.0"));
    wizard.show();
    settle(800);
    ok = save(wizard, output, QStringLiteral("updatewizard.png")) && ok;
    wizard.hide();
    // Removes the whole demo folder, including the catalogue and both settings files.
    root.removeRecursively();
    return ok ? 0 : 1;
}
