// Generating the image set into the output folder, and deleting the folder's images.
#include "mainform.h"

#include "boundcheckbox.h"
#include "colorcombobox.h"
#include "deletefiles.h"
#include "dialogs.h"
#include "error.h"
#include "generationrun.h"
#include "icowriter.h"
#include "imagecombobox.h"
#include "imageview.h"
#include "pathtext.h"
#include "progressbar.h"
#include "projectlookup.h"
#include "qimageconversion.h"
#include "ribbon.h"
#include "screencursor.h"
#include "setrenderer.h"
#include "sourcechoice.h"
#include "thumbnailstrip.h"
#include "trackbar.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <future>
#include <memory>
#include <system_error>

namespace {

// How long the window waits for the next file before it lets pending messages through again.
constexpr std::chrono::milliseconds WaitBetweenMessagePasses{10};

// Converts a source image on a helper thread while the window keeps answering: a large image
// takes longer than a pass of the message loop may.
Image toImageAnswering(const QImage &image)
{
    if (image.isNull())
        return {};
    std::future<Image> conversion = std::async(std::launch::async, [image] { return toImage(image); });
    while (conversion.wait_for(WaitBetweenMessagePasses) != std::future_status::ready)
        processMessages();
    return conversion.get();
}

// The inputs of a run as the window holds them now: the editors' current background, format
// and compression, the row's filter, and both source images converted once for all targets
// by `convert`.
void takeInputs(GenerationRun &run, const QString &outputFolder, const ColorComboBox &background,
                const ImageComboBox &format, const TrackBar &compression, int filter, const ImageView &icon,
                const ImageView &launch, Image (*convert)(const QImage &) = toImage)
{
    // The update rule of Generate keeps the background filled; a call that slips past it is
    // refused before anything is written.
    if (!background.value())
        throw Error(QStringLiteral("The background colour has no value"));
    run.outputFolder = outputFolder;
    run.options.background = *background.value();
    run.options.format = format.value();
    run.options.compression = compression.value();
    run.options.filter = filter;
    // Copies of the views' images, shared until the window changes them.
    const QImage iconImage = icon.image();
    const QImage launchImage = launch.hasImage() ? launch.image() : QImage();
    run.icon = convert(iconImage);
    run.launch = convert(launchImage);
}

// Releasing a run takes longer than a pass of the message loop may (a 36 MP source and its
// colour reduction are hundreds of MiB handed back page by page), so a helper thread does it.
std::future<void> releaseAside(std::unique_ptr<GenerationRun> run) noexcept
{
    try {
        return std::async(std::launch::async, [doomed = std::move(run)]() mutable { doomed.reset(); });
    } catch (const std::system_error &) {
        // No thread to be had: the run went with the task that was never started.
        return {};
    }
}

} // namespace

void MainForm::aGenerateExecute()
{
    // A run is never started from inside another one's message processing.
    if (m_run)
        return;
    // Refused whole before the folder is made, so a run never stops half-way on a bad size.
    if (const std::optional<QString> problem = TargetSizeProblem()) {
        m_dialogs.showMessage(*problem, MessageType::Error, MessageButtons::Ok);
        return;
    }

    const QString Folder = tblProjects.asString(Column::OutputFolder);
    if (!QFileInfo(Folder).isDir())
        QDir().mkpath(Folder);
    if (!QFileInfo(Folder).isDir()) {
        m_dialogs.showMessage(QStringLiteral("The Output Folder does not exist!"), MessageType::Error,
                              MessageButtons::Ok);
        return;
    }

    auto run = std::make_unique<GenerationRun>();
    // From the first message pass on, a second Generate finds this run and does nothing.
    m_run = run.get();
    // Also when an error passes through: the window is never left busy.
    const auto restore = qScopeGuard([this, &run] {
        m_run = nullptr;
        m_runRelease = releaseAside(std::move(run));
        cbProjectLU->setEnabled(true);
        ScreenCursor::showDefault();
        ribbon->setEnabled(true);
    });
    ScreenCursor::showBusy();
    ribbon->setEnabled(false);
    // The project stays put for the whole run, so the strip and the list keep to one project.
    cbProjectLU->setEnabled(false);
    thumbnailStrip->clear();
    // From here on the strip shows this folder's new images, also one the run has just made.
    LastOutputFolder = Folder;
    processMessages();
    // The last run's buffers are gone before this one takes its own, so the two never add up.
    while (m_runRelease.valid() && m_runRelease.wait_for(WaitBetweenMessagePasses) != std::future_status::ready)
        processMessages();
    m_runRelease = {};

    BuildGenList();
    run->targets = GenList;
    run->windowsIcon = cbWindows->value();
    takeInputs(*run, Folder, *cbBackground, *cbFormat, *cbCompression, tblProjects.asInteger(Column::ResampleFilter),
               *iconView, *launchView, toImageAnswering);
    // The conversion's last wait and the first file's would otherwise run into one long gap.
    processMessages();

    const int N = int(run->targets.size());
    PB->setPosition(0);
    PB->setMax(N);
    thumbnailStrip->clear();
    // The workers render and stage the files side by side; here, in list order, each file is
    // put in place and shown, and the window keeps answering while the next one is made.
    SetRenderer renderer(run->outputFolder, run->targets, run->windowsIcon, run->icon, run->launch, run->options,
                         run->cache);
    const auto publishInTurn = [&](int job) {
        while (!renderer.waitFor(job, WaitBetweenMessagePasses))
            processMessages();
        return renderer.publish(job);
    };
    for (int i = 0; i < N; ++i) {
        thumbnailStrip->appendImage(publishInTurn(i));
        PB->setPosition(PB->position() + 1);
        PB->repaint();
        processMessages();
    }
    // The list names exactly the files of this run, whatever rebuilt it meanwhile.
    GenList = run->targets;
    if (run->windowsIcon)
        showWindowsIcon(publishInTurn(N));
    if (thumbnailStrip->imageCount() > 0)
        thumbnailStrip->setSelectedIndex(0);
    FilesGenerated = true;
}

// Outside a run (a direct call) both operations take the window's current inputs for the one file.
void MainForm::GenerateImage(int Width, int Height, const QString &ID)
{
    GenerationRun single;
    if (!m_run)
        takeInputs(single, tblProjects.asString(Column::OutputFolder), *cbBackground, *cbFormat, *cbCompression,
                   tblProjects.asInteger(Column::ResampleFilter), *iconView, *launchView);
    GenerationRun &run = m_run ? *m_run : single;

    const QString path = GenFileName(run.outputFolder, ID);
    renderTargetFile(path, sourceFor(ID, run.icon, run.launch), GenRec{Width, Height, ID}, run.options, &run.cache);
    thumbnailStrip->appendImage(path);
}

void MainForm::GenerateWindowsIcon()
{
    // The icon takes neither background, format nor compression, and never the launch image.
    Image single;
    if (!m_run)
        single = toImage(iconView->image());
    const QString folder = m_run ? m_run->outputFolder : tblProjects.asString(Column::OutputFolder);
    const int filter = m_run ? m_run->options.filter : tblProjects.asInteger(Column::ResampleFilter);

    const QString path = GenFileName(folder, MainIconID);
    writeIco(path, m_run ? m_run->icon : single, filter, m_run ? &m_run->cache : nullptr);
    showWindowsIcon(path);
}

void MainForm::showWindowsIcon(const QString &path)
{
    GenList.push_back(GenRec{0, 0, MainIconID});
    const int slot = thumbnailStrip->appendImage(path);
    thumbnailStrip->setImageInfoText(slot, QStringLiteral("Max 512 x 512"));
    thumbnailStrip->setImageBottomText(slot, extractFileName(path));
}

void MainForm::aClearExecute()
{
    const QString Folder = tblProjects.asString(Column::OutputFolder);
    if (!QFileInfo(Folder).isDir())
        return;
    const QString question =
        QStringLiteral("This will delete all images in folder ") + Folder + QStringLiteral(" Do you wish to proceed?");
    if (m_dialogs.showMessage(question, MessageType::Confirmation, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;

    const int Count = DeleteMatchingFiles(Folder, QStringLiteral("*.*"));
    thumbnailStrip->clear();
    m_dialogs.showMessage(QString::number(Count) + QStringLiteral(" Images Deleted"), MessageType::Information,
                          MessageButtons::Ok);
}
