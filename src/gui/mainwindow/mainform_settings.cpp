// The settings files and the window placement: the settings step of the start-up, the base
// settings written at shut-down, and the placement on the first showing.
#include "mainform.h"

#include "error.h"
#include "framemargins.h"
#include "hintarea.h"
#include "inifile.h"
#include "settings.h"
#include "windowfit.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>

void MainForm::importLegacyProject(const LegacyProject &project)
{
    tblProjects.append();
    tblProjects.setValue(Column::ProjectFile, project.projectFile);
    tblProjects.setValue(Column::IconImageName, project.iconImageName);
    tblProjects.setValue(Column::SplashImageName, project.splashImageName);
    tblProjects.setValue(Column::OutputFolder, project.outputFolder);
    tblProjects.setValue(Column::IncAndroid, project.incAndroid);
    tblProjects.setValue(Column::IncIPhone, project.incIPhone);
    tblProjects.setValue(Column::IncIPad, project.incIPad);
    tblProjects.setValue(Column::IncWindows, project.incWindows);
    tblProjects.setValue(Column::TwoxSize, project.twoxSize);
    tblProjects.setValue(Column::PickColor, project.pickColor);
    tblProjects.setValue(Column::PixelFormat, project.pixelFormat);
    tblProjects.setValue(Column::Compression, project.compression);
}

QString MainForm::runSettingsStep()
{
    QString lastProject;
    MyIniFileName = appFile(QStringLiteral("Glimmerix.ini"));
    if (QFileInfo(MyIniFileName).isFile()) {
        // An older version kept one project's options with the placement: import them once.
        {
            const IniFile older(MyIniFileName);
            if (older.sectionExists(SettingsSection)) {
                const LegacyProject project = readLegacyProject(older);
                lastProject = project.projectFile;
                applyWindowPlacement(readWindowPlacement(older));
                // A project catalogued already (imported once by a start that could not delete
                // the file, or added since by hand) is chosen, not added a second time: the
                // unique index would refuse the row at every start and the file would never go.
                // A section naming no project file has no project to add, as a row is stored
                // only with its project file.
                if (!project.projectFile.isEmpty()) {
                    if (const std::optional<qint64> catalogued = tblProjects.lookupId(project.projectFile)) {
                        tblProjects.locate(*catalogued);
                    } else {
                        importLegacyProject(project);
                        // A row that cannot be stored ends the start-up here, and the older
                        // file stays the settings file in use for this run.
                        tblProjects.post();
                    }
                }
            }
        }
        QFile::remove(MyIniFileName);
        MyIniFileName = appFile(QStringLiteral("GlimmerixBase.ini"));
        SaveBaseSettings();
        return lastProject;
    }

    MyIniFileName = appFile(QStringLiteral("GlimmerixBase.ini"));
    if (QFileInfo(MyIniFileName).isFile()) {
        const IniFile base(MyIniFileName);
        if (base.sectionExists(SettingsSection)) {
            lastProject = readLastProject(base);
            applyWindowPlacement(readWindowPlacement(base));
        }
    }
    return lastProject;
}

void MainForm::SaveBaseSettings()
{
    if (!tblProjects.isOpen())
        throw Error(QStringLiteral("The settings were not saved: the project catalogue is not open"));
    IniFile file(MyIniFileName);
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    QRect client = geometry();
    // A maximised or minimised window keeps the bounds it comes back to.
    if (state != 0 && normalGeometry().isValid())
        client = normalGeometry();
    const QRect outer = client.marginsAdded(frameMargins(*this));
    writeBaseSettings(file, tblProjects.asString(Column::ProjectFile), state, outer.left(), outer.top(),
                      outer.width(), outer.height());
}

void MainForm::applyWindowPlacement(const WindowPlacement &placement)
{
    if (placement.maximised) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    // The left and top are taken, but the first showing centres the window all the same.
    move(placement.left, placement.top);
    m_outerSize = QSize(placement.width, placement.height);
    resize(m_outerSize->shrunkBy(frameMargins(*this)));
}

void MainForm::fitHintToScreen()
{
    const QScreen *monitor = screen();
    if (!monitor)
        return;
    // The layouts between the help text and the window are laid out from the bottom up at once,
    // so the window's minimum counts the text's new one before the window is placed.
    const auto layOut = [this] {
        for (QWidget *widget = hintArea->parentWidget(); widget; widget = widget->parentWidget()) {
            if (widget->layout())
                widget->layout()->activate();
            if (widget == this)
                break;
        }
    };
    hintArea->setShortfall(0);
    layOut();
    const QMargins margins = frameMargins(*this);
    const int outerMinimum = minimumSizeHint().height() + margins.top() + margins.bottom();
    hintArea->setShortfall(outerMinimum - monitor->availableGeometry().height());
    layOut();
}

void MainForm::placeWindow()
{
    fitHintToScreen();
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QScreen *monitor = screen();
    if (!monitor)
        return;
    const QMargins margins = frameMargins(*this);
    m_marginsUsed = margins;
    const QRect area = monitor->availableGeometry();
    // A size saved on a larger screen, or under a smaller display scale, is cut down to the
    // work area, so no part of the window opens beyond the screen's edge.
    const QSize wanted = m_outerSize ? *m_outerSize : size().grownBy(margins);
    const QSize layoutMinimum = minimumSizeHint().expandedTo(minimumSize()).grownBy(margins);
    resize(fitWindowSize(wanted, area.size(), layoutMinimum).shrunkBy(margins));
    const QSize outer = size().grownBy(margins);
    // Centred on the work area; a window larger than the work area keeps its title bar on it.
    const int left = std::max(area.left(), area.left() + (area.width() - outer.width()) / 2);
    const int top = std::max(area.top(), area.top() + (area.height() - outer.height()) / 2);
    move(left, top);
}

void MainForm::showEvent(QShowEvent *event)
{
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        placeWindow();
        // Queued, so the box comes once the window is up, over it.
        QMetaObject::invokeMethod(this, [this] { guarded([this] { showHeldImageReports(); }); }, Qt::QueuedConnection);
    }
    QWidget::showEvent(event);
}

void MainForm::changeEvent(QEvent *event)
{
    // Some window managers frame the window only once it is up; the first activation places it
    // again with the frame's real size, so the saved outer size does not grow from run to run.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shown && !m_placementSettled) {
        m_placementSettled = true;
        if (frameMargins(*this) != m_marginsUsed)
            placeWindow();
    }
    QWidget::changeEvent(event);
}
