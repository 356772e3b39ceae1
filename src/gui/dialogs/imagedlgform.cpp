#include "imagedlgform.h"

#include "breadcrumb.h"
#include "dialogs.h"
#include "folderlistview.h"
#include "glyph.h"
#include "guarded.h"
#include "idleupdater.h"
#include "imageloader.h"
#include "imageview.h"
#include "look.h"
#include "qimageconversion.h"
#include "readableimage.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

const char *const HelpContextProperty = "helpContext";

const QString FileMask = QStringLiteral("*.jpg;*.png;*.bmp;*.gif");

constexpr int PreviewWidth = 300;

} // namespace

ImageDlgForm::ImageDlgForm(QWidget *AOwner, Dialogs &dialogs, const QString &Path)
    : QDialog(AOwner), m_dialogs(dialogs)
{
    compose();
    connectHandlers();

    // Without a usable Path the dialog opens where a user keeps files on this platform, the
    // home folder; only when even that is gone does it stay at the root.
    if (!ShellBreadCrumb->setSelectedPath(Path))
        ShellBreadCrumb->setSelectedPath(QDir::homePath());
    fileList->setFolder(ShellBreadCrumb->selectedPath());
    updateActions();
}

ImageDlgForm::~ImageDlgForm() = default;

void ImageDlgForm::setHelpHandler(std::function<void(int)> showHelp)
{
    m_showHelp = std::move(showHelp);
}

void ImageDlgForm::compose()
{
    setObjectName(QStringLiteral("ImageDlgForm"));
    setWindowTitle(QStringLiteral("Select Image"));
    // Resizable, with the system menu and the close box but no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // A dialog takes no font from its owner.
    const QFont dialogFont = lookFont(font(), 14);
    setFont(dialogFont);
    QFont barFont = dialogFont;
    barFont.setPixelSize(13);
    setProperty(HelpContextProperty, HelpDialog);

    aAddImage = new QAction(QStringLiteral("Add Image"), this);
    aAddImage->setObjectName(QStringLiteral("aAddImage"));
    aAddImage->setIcon(glyph(QStringLiteral("add_image")));
    aUpLevel = new QAction(QStringLiteral("Up"), this);
    aUpLevel->setObjectName(QStringLiteral("aUpLevel"));
    aUpLevel->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setFixedHeight(27);
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar->setFont(barFont);
    auto *spacer = new QWidget(toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(spacer);
    // The button keeps its own caption and shows no hint; the action gives it its glyph,
    // enabled state and what it runs.
    btnAddImage = new QToolButton(toolBar);
    btnAddImage->setObjectName(QStringLiteral("btnAddImage"));
    btnAddImage->setText(QStringLiteral("Add Selected Image"));
    btnAddImage->setIcon(aAddImage->icon());
    btnAddImage->setIconSize(QSize(16, 16));
    btnAddImage->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnAddImage->setAutoRaise(true);
    btnAddImage->setFocusPolicy(Qt::TabFocus);
    btnAddImage->setProperty(HelpContextProperty, HelpAddImage);
    toolBar->addWidget(btnAddImage);
    outer->addWidget(toolBar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    outer->addLayout(body, 1);

    browserPanel = new QWidget(this);
    browserPanel->setObjectName(QStringLiteral("browserPanel"));
    auto *panel = new QVBoxLayout(browserPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    ShellBreadCrumb = new Breadcrumb(browserPanel);
    ShellBreadCrumb->setObjectName(QStringLiteral("ShellBreadCrumb"));
    ShellBreadCrumb->setFont(barFont);
    ShellBreadCrumb->addButton(aUpLevel);
    panel->addWidget(ShellBreadCrumb);
    fileList = new FolderListView(browserPanel);
    fileList->setObjectName(QStringLiteral("fileList"));
    fileList->setFileMask(FileMask);
    fileList->setProperty(HelpContextProperty, HelpList);
    panel->addWidget(fileList, 1);
    body->addWidget(browserPanel, 1);

    preview = new ImageView(this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedWidth(PreviewWidth);
    preview->setMinimumHeight(PreviewWidth);
    preview->setProperty(HelpContextProperty, HelpPreview);
    body->addWidget(preview);

    QWidget::setTabOrder(fileList, btnAddImage);
    QWidget::setTabOrder(btnAddImage, preview);
    fileList->setFocus();
    resize(830, 519);
}

void ImageDlgForm::connectHandlers()
{
    connectAction(aAddImage, &ImageDlgForm::aAddImageUpdate, &ImageDlgForm::aAddImageExecute);
    connectAction(aUpLevel, &ImageDlgForm::aUpLevelUpdate, &ImageDlgForm::aUpLevelExecute);
    connect(btnAddImage, &QToolButton::clicked, aAddImage, &QAction::trigger);
    connect(aAddImage, &QAction::changed, btnAddImage, [this] { btnAddImage->setEnabled(aAddImage->isEnabled()); });

    connect(fileList, &FolderListView::itemSelected, this, [this](const QModelIndex &item, bool selected) {
        guarded([&] { fileListSelectItem(item, selected); });
    });
    connect(fileList, &FolderListView::itemExecuted, this, [this](const QString &path, bool &handled) {
        guarded([&] { fileListExecuteItem(path, handled); });
    });

    // Breadcrumb and list always show the same folder, whichever of them moved.
    connect(ShellBreadCrumb, &Breadcrumb::pathChanged, fileList, [this](const QString &path) {
        fileList->setFolder(path);
        updateActions();
    });
    connect(fileList, &FolderListView::folderEntered, ShellBreadCrumb,
            [this](const QString &path) { ShellBreadCrumb->setSelectedPath(path); });
    connect(fileList, &FolderListView::upRequested, aUpLevel, &QAction::trigger);
    connect(ShellBreadCrumb, &Breadcrumb::pathRefused, this, [this] { m_dialogs.beep(); });

    // The keys of a file manager's address bar.
    auto *editPath = new QAction(this);
    editPath->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_L),
                            QKeySequence(Qt::Key_F4)});
    editPath->setShortcutContext(Qt::WindowShortcut);
    addAction(editPath);
    connect(editPath, &QAction::triggered, ShellBreadCrumb, &Breadcrumb::editPath);

    auto *help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this, [this] {
        if (m_showHelp)
            guarded([this] { m_showHelp(helpContextOfFocus()); });
    });

    m_idle = std::make_unique<IdleUpdater>([this] { updateActions(); });
}

void ImageDlgForm::guarded(const std::function<void()> &handler)
{
    runGuarded(m_dialogs, handler);
}

void ImageDlgForm::connectAction(QAction *action, void (ImageDlgForm::*updateRule)(), void (ImageDlgForm::*execute)())
{
    connect(action, &QAction::triggered, this, [this, action, updateRule, execute] {
        guarded([this, action, updateRule, execute] {
            (this->*updateRule)();
            if (action->isEnabled())
                (this->*execute)();
        });
    });
}

void ImageDlgForm::updateActions()
{
    guarded([this] {
        aAddImageUpdate();
        aUpLevelUpdate();
    });
}

void ImageDlgForm::fileListSelectItem(const QModelIndex &Item, bool)
{
    // Losing the selection records the item as well: clicking beside the items keeps the
    // last file chosen.
    if (!Item.isValid())
        return;
    SelectedFile = QDir::toNativeSeparators(fileList->pathOf(Item));
    if (IsReadableImage(SelectedFile))
        showPreview(SelectedFile);
    // The buttons follow the choice at once, not only at the next idle pass.
    updateActions();
}

void ImageDlgForm::fileListExecuteItem(const QString &APath, bool &AHandled)
{
    // Handled whatever follows: a file is never opened with another program.
    AHandled = true;
    SelectedFile = QDir::toNativeSeparators(APath);
    acceptSelectedFile();
}

void ImageDlgForm::aAddImageExecute()
{
    acceptSelectedFile();
}

void ImageDlgForm::aAddImageUpdate()
{
    aAddImage->setEnabled(IsReadableImage(SelectedFile));
}

void ImageDlgForm::aUpLevelExecute()
{
    ShellBreadCrumb->browseParent();
}

void ImageDlgForm::aUpLevelUpdate()
{
    aUpLevel->setEnabled(ShellBreadCrumb->hasParent());
}

void ImageDlgForm::acceptSelectedFile()
{
    if (IsReadableImage(SelectedFile))
        done(QDialog::Accepted);
    else
        m_dialogs.beep();
}

void ImageDlgForm::showPreview(const QString &path)
{
    // Deselecting the file shown, or selecting it again, needs no second decode.
    if (path == m_previewPath)
        return;
    m_previewPath = path;
    // Decoded no larger than the preview can show: the preview keeps its width, and grows at
    // most to the screen's height. A large photo then decodes at a fraction of its size.
    const qreal ratio = devicePixelRatioF();
    const int tallest = screen() ? screen()->availableGeometry().height() : 2 * PreviewWidth;
    const ImageSize box{int(preview->width() * ratio), int(std::max(tallest, preview->height()) * ratio)};
    const LoadResult loaded = loadImageScaled(path, box);
    if (loaded)
        preview->setImage(toQImage(*loaded.image));
    else
        preview->clear();
}

int ImageDlgForm::helpContextOfFocus() const
{
    for (const QWidget *widget = focusWidget(); widget; widget = widget->parentWidget()) {
        const QVariant context = widget->property(HelpContextProperty);
        if (context.isValid())
            return context.toInt();
        if (widget == this)
            break;
    }
    return HelpDialog;
}
