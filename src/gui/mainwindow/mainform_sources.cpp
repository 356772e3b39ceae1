// The source images: loading and clearing them, and sampling the background colour from the
// icon image.
#include "mainform.h"

#include "colorcombobox.h"
#include "colorvalue.h"
#include "dialogs.h"
#include "helprouter.h"
#include "imagedlgform.h"
#include "imageview.h"
#include "pathtext.h"

#include <QToolButton>

namespace {

// The colour of the icon image under a position of either view, as a Windows colour value
// (0x00BBGGRR) of the colour channels as stored, alpha left out; -1 outside the image. Both
// views have the same size, so the icon view's mapping serves the launch view's positions too.
int sampleIconColor(const ImageView &icon, const QPoint &position)
{
    const QPoint at = icon.scr2Bmp(position);
    const QImage &bitmap = icon.image();
    if (!bitmap.rect().contains(at))
        return NoColorValue;
    return valueFromColor(QColor(bitmap.pixel(at)));
}

} // namespace

void MainForm::btnLoadIconClick()
{
    loadSourceImage(*iconView, Column::IconImageName);
}

void MainForm::btnLoadSplashClick()
{
    loadSourceImage(*launchView, Column::SplashImageName);
}

void MainForm::clearIconClick()
{
    clearSourceImage(*iconView, Column::IconImageName);
}

void MainForm::clearLaunchClick()
{
    clearSourceImage(*launchView, Column::SplashImageName);
}

void MainForm::loadSourceImage(ImageView &view, const QString &column)
{
    // The dialog opens where the current path, pending or stored, points.
    const QString P = tblProjects.asString(column);
    ImageDlgForm dialog(this, m_dialogs, extractFilePath(P));
    dialog.setHelpHandler([this](int context) { ensureHelpRouter().showContext(context); });
    if (m_dialogs.runModal(dialog) != QDialog::Accepted)
        return;

    // Loaded before the row enters edit state, so an error here leaves the row as it was. A
    // file that does not decode is refused: a path stored without its picture would have the
    // run draw every launch image from the icon image without a word.
    if (const std::optional<LoadResult> failed = view.loadFromFile(dialog.SelectedFile)) {
        m_dialogs.showMessage(imageLoadMessage(dialog.SelectedFile, failed->reason), MessageType::Error,
                              MessageButtons::Ok);
        return;
    }
    // On an empty catalogue this begins a new row, whose row change clears both views again.
    if (!IsProjectEditing())
        tblProjects.edit();
    tblProjects.setValue(column, dialog.SelectedFile);
}

void MainForm::clearSourceImage(ImageView &view, const QString &column)
{
    if (!IsProjectEditing())
        tblProjects.edit();
    tblProjects.setValue(column, QString());
    view.clear();
}

void MainForm::btnPickColorClick()
{
    // The views neither zoom, scroll nor select, so the hand cursor is all that changes.
    iconView->setCursor(btnPickColor->isChecked() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MainForm::iconViewMouseMove(const QPoint &position)
{
    if (!btnPickColor->isChecked())
        return;
    // Through the editor, as a choice in it would: the row enters edit state (beginning a new
    // row on an empty catalogue) with the colour pending.
    cbBackground->setValue(sampleIconColor(*iconView, position));
}

void MainForm::iconViewMouseDown(Qt::MouseButton, const QPoint &position)
{
    if (!btnPickColor->isChecked())
        return;
    // Released from code, so the button's click handler does not run.
    btnPickColor->setChecked(false);
    if (!IsProjectEditing())
        tblProjects.edit();
    // Sampled only now: a new row begun just above has cleared the icon view.
    tblProjects.setValue(Column::PickColor, sampleIconColor(*iconView, position));
    iconView->setCursor(Qt::ArrowCursor);
}
