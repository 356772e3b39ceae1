// Times a full generation run through the window's own code: an offscreen main window over a
// temporary catalogue with one project (the options of a new project: all four platforms,
// "256 Colors", compression 6, Mitchell), the icon image loaded into its view, and "Generate"
// triggered as a click does; a third argument sets the pixel format (0 "True Color",
// 1 "256 Colors"). Prints the wall time of each run and the gaps between two passes
// of the message pump, which bound how long the window goes without repainting. A measuring
// tool, not a program feature.
//
//   generate_run [icon image] [runs] [pixel format]

#include "database.h"
#include "dialogs.h"
#include "imageview.h"
#include "mainform.h"
#include "mainformtestaccess.h"
#include "newprojectdefaults.h"
#include "progressbar.h"
#include "projecttable.h"
#include "schema.h"
#include "thumbnailstrip.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Answers every message with OK or No and prints it, so the run never waits on a window.
class PrintingDialogs : public Dialogs
{
public:
    MessageAnswer showMessageBox(const QString &text, MessageType, MessageButtons buttons, MessageCaption) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }
    int runModal(QDialog &) override { return 0; }
    std::optional<QColor> chooseColor(const QColor &) override { return std::nullopt; }
    void beep() override {}
};

void seedProject(const QString &folder, const QString &outputFolder, int pixelFormat)
{
    Database database;
    database.connect(QDir(folder).filePath(QStringLiteral("Glimmerix.db")));
    PrepareSchema(database);
    ProjectTable table(database);
    table.open();
    table.append();
    applyNewProjectDefaults(table);
    table.setValue(Column::PixelFormat, pixelFormat);
    table.setValue(Column::ProjectFile, QDir(folder).filePath(QStringLiteral("Bench.dproj")));
    table.setValue(Column::OutputFolder, outputFolder);
    table.post();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString iconPath = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                      : QStringLiteral("/work/shared/fixtures/images/icon1024.png");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int pixelFormat = argc > 3 ? std::clamp(atoi(argv[3]), 0, 1) : 1;

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    seedProject(dir.path(), out, pixelFormat);
    PrintingDialogs dialogs;
    MainForm window(dir.path(), dialogs);
    MainFormTestAccess form{window};

    // Loaded as the window loads it, so the run's memory includes the view's copy.
    if (const std::optional<LoadResult> failed = form.iconView()->loadFromFile(iconPath)) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(iconPath), qPrintable(failed->reason));
        return 1;
    }
    const QImage &icon = form.iconView()->image();
    window.show();
    // The window is laid out and painted before the first click, as a user sees it.
    QApplication::processEvents();

    // Every pass of the pump wakes the event dispatcher once.
    QElapsedTimer clock;
    // With each pass, the number of thumbnails shown by then: a gap ends while the next one is
    // awaited.
    std::vector<qint64> passes;
    std::vector<int> shown;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
        passes.push_back(clock.nsecsElapsed());
        shown.push_back(form.thumbnailStrip()->imageCount());
    });

    std::printf("icon %s (%d x %d), %s, %d runs\n", qPrintable(iconPath), icon.width(), icon.height(),
                pixelFormat == 1 ? "256 Colors" : "True Color", runs);
    for (int run = 1; run <= runs; ++run) {
        window.updateActions();
        if (!form.aGenerate()->isEnabled()) {
            std::fprintf(stderr, "Generate is disabled\n");
            return 1;
        }
        passes.clear();
        shown.clear();
        clock.start();
        passes.push_back(0);
        shown.push_back(0);
        form.aGenerate()->trigger();
        const qint64 wall = clock.nsecsElapsed();
        passes.push_back(wall);
        shown.push_back(form.thumbnailStrip()->imageCount());

        // The last gap ends with the run, after the icon.
        qint64 longest = 0;
        size_t longestEnd = 0;
        for (size_t i = 1; i < passes.size(); ++i) {
            if (passes[i] - passes[i - 1] > longest) {
                longest = passes[i] - passes[i - 1];
                longestEnd = i;
            }
        }
        const int awaited = shown[longestEnd - 1];
        const QString slowest = awaited < form.thumbnailStrip()->imageCount()
            ? QStringLiteral("awaiting ") + QFileInfo(form.thumbnailStrip()->imageFileName(awaited)).fileName()
            : QStringLiteral("after the last image");
        std::printf("run %d: %d images + icon, %.0f ms wall, %zu pump passes, longest gap %.1f ms (%s), "
                    "progress %.0f of %d, %s\n",
                    run, form.PB()->max(), wall / 1e6, passes.size() - 2, longest / 1e6, qPrintable(slowest),
                    form.PB()->position(), form.PB()->max(), form.FilesGenerated() ? "completed" : "not completed");
    }
    return 0;
}
