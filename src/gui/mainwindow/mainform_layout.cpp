// Composition of the main window: every component with its captions, bindings and settings
// exists before the start-up runs.
#include "mainform.h"

#include "boundcheckbox.h"
#include "colorcombobox.h"
#include "glyph.h"
#include "hintarea.h"
#include "idleupdater.h"
#include "imagecombobox.h"
#include "imageview.h"
#include "layoutgroup.h"
#include "look.h"
#include "progressbar.h"
#include "projectlookup.h"
#include "ribbon.h"
#include "rowbinder.h"
#include "spinedit.h"
#include "thumbnailstrip.h"
#include "trackbar.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// Joined with line breaks into the text of hintLabel, so each entry shows as one line of the help
// area.
const QStringList HelpLines = {
    QStringLiteral("1. Click on the Add Project button."),
    QStringLiteral("2. Add an Icon Image (1024 x 1024) recommended."),
    QStringLiteral("3. Add the launch image if it is to be different to the Icon image."),
    QStringLiteral("4. Tick the platforms you want images to be generated for."),
    QStringLiteral("5. Set the background color. This can be done by using the Piick Color button once an image is "
                   "assigned."),
    QStringLiteral("6. Save any changes."),
    QStringLiteral("7. Click on the generate button."),
    QStringLiteral("8. Click on the Update Project button. A backup of the project file will be automatically made."),
};

// Display order; the values are those the renderer knows the filters by.
const std::vector<std::pair<QString, int>> FilterItems = {
    {QStringLiteral("None"), 0},
    {QStringLiteral("Bell (Quality)"), 3},
    {QStringLiteral("Bicubic (Quality)"), 11},
    {QStringLiteral("Bilinear (Quality)"), 10},
    {QStringLiteral("B-Spline (Quality)"), 4},
    {QStringLiteral("Fast Linear (Speed)"), 9},
    {QStringLiteral("Hermite (Quality)"), 2},
    {QStringLiteral("Lanczos 3 (Quality)"), 5},
    {QStringLiteral("Linear (Speed)"), 8},
    {QStringLiteral("Mitchell (Quality)"), 6},
    {QStringLiteral("Nearest (Quality)"), 7},
    {QStringLiteral("Triangle (Speed)"), 1},
};

// The two output formats, shown in this order; the paired integer is what the combo box stores in
// the PixelFormat column through its binding.
const std::vector<std::pair<QString, int>> FormatItems = {
    {QStringLiteral("256 Colors"), 1},
    {QStringLiteral("True Color"), 2},
};

// The 2x launch width T: at least 1, so that no launch image has a size of zero or less, and at
// most 4096, so the 3x images stay within 8192 pixels across (a square one then takes 256 MiB
// while it is rendered) and 2 x T stays far inside 32 bits.
constexpr int MinTwoxWidth = 1;
constexpr int MaxTwoxWidth = 4096;

// Applied once to the whole form, so every descendant takes these rules. The selectors match by
// class (Ribbon, LayoutGroup, QToolButton inside a Ribbon) and by the object names that
// composeRibbon and composeLayout set (hintArea, hintLabel), so renaming one of those objects
// silently drops its style.
const char *const StyleSheet = R"(
Ribbon { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #EEF2F6);
          border-bottom: 1px solid #C9D1DA; }
#RibbonGroup { border-right: 1px solid #D5DCE4; }
#RibbonGroupCaption { color: #66707C; }
Ribbon QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 2px 4px;
                     font-family: "Segoe UI", Tahoma; font-size: 13px; }
Ribbon QToolButton:hover { background: #FCE7D3; border-color: #F2B27A; }
Ribbon QToolButton:pressed, Ribbon QToolButton:checked { background: #F8D2AE; border-color: #E8740C; }
LayoutGroup { background: #F9FAFB; border: 1px solid #D5DCE4; border-radius: 4px; }
#hintArea, #hintArea > QWidget { background: transparent; }
QLabel#hintLabel { background: #FFFFCE; border: 1px solid #E8E2A8; border-radius: 4px; padding: 3px 6px; }
)";

// Wraps an editor in a zero-margin column under its caption and returns the wrapper, which the
// caller adds to its own layout. Adding the editor to the column reparents it to the wrapper, so
// the wrapper and its parent own both the label and the editor.
QWidget *captionAbove(const QString &caption, QWidget *editor, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new QLabel(caption, item));
    column->addWidget(editor);
    return item;
}

} // namespace

// The order matters: the ribbon buttons take the actions made first, the layout adds the finished
// ribbon, the binder binds the editors the layout has just made, and the handlers and tab order
// need all of these in place.
void MainForm::composeWindow()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("FMX Glimmerix"));
    setWindowIcon(glyph(QStringLiteral("glimmerix")));
    setFont(lookFont(font(), 13));
    setStyleSheet(QString::fromLatin1(StyleSheet));

    composeActions();
    composeRibbon();
    composeLayout();
    bindEditors();
    connectHandlers();
    setTabOrder();
    // The starting size only; the left column keeps its fixed width and the thumbnail column takes
    // whatever width remains.
    resize(1008, 729);
}

void MainForm::composeActions()
{
    // Every action is owned by the form. An empty glyph name leaves the action without an icon, as
    // with F1 help, which never appears on the ribbon.
    auto action = [this](const char *name, const QString &caption, const QString &glyphName) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!glyphName.isEmpty())
            a->setIcon(glyph(glyphName));
        return a;
    };
    aGenerate = action("aGenerate", QStringLiteral("Generate"), QStringLiteral("generate"));
    aF1Help = action("aF1Help", QStringLiteral("Help"), QString());
    aF1Help->setShortcut(QKeySequence(Qt::Key_F1));
    aF1Help->setShortcutContext(Qt::WindowShortcut);
    // The F1 action has no button, and a QAction's shortcut only fires once the action is added to
    // a widget; with the window shortcut context, F1 works wherever the focus is inside this
    // window.
    addAction(aF1Help);
    aProject = action("aProject", QStringLiteral("Update Project"), QStringLiteral("update_project"));
    saveChanges = action("saveChanges", QStringLiteral("Save Changes"), QStringLiteral("save_changes"));
    saveChanges->setToolTip(QStringLiteral("Post"));
    cancelChanges = action("cancelChanges", QStringLiteral("Cancel Changes"), QStringLiteral("cancel_changes"));
    cancelChanges->setToolTip(QStringLiteral("Cancel"));
    aClear = action("aClear", QStringLiteral("Del All Images"), QStringLiteral("del_all_images"));
    aAddProject = action("aAddProject", QStringLiteral("Add Project"), QStringLiteral("add_project"));
    deleteProject = action("deleteProject", QStringLiteral("Delete Project"), QStringLiteral("delete_project"));
    deleteProject->setToolTip(QStringLiteral("Delete"));
}

void MainForm::composeRibbon()
{
    ribbon = new Ribbon(this);
    ribbon->setObjectName(QStringLiteral("ribbon"));

    // Buttons made from an action share that action's caption, icon and trigger; those made from a
    // caption and glyph have no action and get their click handlers in connectHandlers.
    Ribbon::Group *project = ribbon->addGroup(QStringLiteral("Project"));
    btnAddProject = project->addButton(QStringLiteral("btnAddProject"), aAddProject);
    btnSave = project->addButton(QStringLiteral("btnSave"), saveChanges);
    btnCancel = project->addButton(QStringLiteral("btnCancel"), cancelChanges);
    btnDelProject = project->addButton(QStringLiteral("btnDelProject"), deleteProject);

    Ribbon::Group *images = ribbon->addGroup(QStringLiteral("Load Images"));
    btnLoadIcon = images->addButton(QStringLiteral("btnLoadIcon"), QStringLiteral("Icon Image"),
                                    glyph(QStringLiteral("icon_image")));
    btnLoadSplash = images->addButton(QStringLiteral("btnLoadSplash"), QStringLiteral("Launch Image"),
                                      glyph(QStringLiteral("launch_image")));

    Ribbon::Group *general = ribbon->addGroup(QStringLiteral("General"));
    btnHelp = general->addButton(QStringLiteral("btnHelp"), QStringLiteral("Help"), glyph(QStringLiteral("help")));
    btnPickColor = general->addButton(QStringLiteral("btnPickColor"), QStringLiteral("Pick Color"),
                                      glyph(QStringLiteral("pick_color")));
    // Checkable, so the button stays down while colour picking is active; the style sheet shows
    // that state through its :checked rule.
    btnPickColor->setCheckable(true);
    btnClear = general->addButton(QStringLiteral("btnClear"), aClear);
    btnCheckUpdates = general->addButton(QStringLiteral("btnCheckUpdates"), QStringLiteral("Check for Update"),
                                         glyph(QStringLiteral("check_update")));

    Ribbon::Group *output = ribbon->addGroup(QStringLiteral("Output"));
    btnGen = output->addButton(QStringLiteral("btnGen"), aGenerate);
    btnUpdateProject = output->addButton(QStringLiteral("btnUpdateProject"), aProject);
}

void MainForm::composeLayout()
{
    // The ribbon sits on top at its own height; the body below takes all remaining height through
    // stretch factor 1.
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(ribbon);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("layout"));
    window->addWidget(body, 1);
    auto *columns = new QHBoxLayout(body);
    // The groups sit edge to edge: every offset of the layout is zero.
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto *left = new QWidget(body);
    // About 500 wide; a wider font may need a little more for the platform boxes.
    left->setMinimumWidth(500);
    // With a fixed horizontal policy the left column keeps its width (at least 500) when the
    // window grows, and the extra width goes to the thumbnail group, which is added with stretch
    // 1.
    left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    columns->addWidget(left);

    // Creates a captioned LayoutGroup with its object name; callers fill the group through
    // items().
    auto group = [](const char *name, const QString &caption, LayoutGroup::Direction direction, QWidget *parent) {
        auto *g = new LayoutGroup(caption, direction, parent);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };

    // Current project.
    layGroupCurrentProject = group("layGroupCurrentProject", QStringLiteral("Current Project"),
                                   LayoutGroup::Direction::Column, left);
    cbProjectLU = new ProjectLookup(tblProjects, layGroupCurrentProject);
    cbProjectLU->setObjectName(QStringLiteral("cbProjectLU"));
    layGroupCurrentProject->items()->addWidget(cbProjectLU);
    column->addWidget(layGroupCurrentProject);

    // The two source images, each with its clearing button in the caption.
    auto *imageRow = new QHBoxLayout;
    imageRow->setSpacing(0);
    // The view and clear button are passed by reference so the lambda fills the form's own
    // members. Each group is 250 wide and holds a centred 230 by 230 view.
    auto imageGroup = [&](const char *name, const QString &caption, ImageView *&view, const char *viewName,
                          QToolButton *&clearButton) {
        LayoutGroup *g = group(name, caption, LayoutGroup::Direction::Column, left);
        g->setFixedWidth(250);
        clearButton = g->addCaptionButton(glyph(QStringLiteral("clear_image")), tr("Clear the image"));
        view = new ImageView(g);
        view->setObjectName(QString::fromLatin1(viewName));
        view->setFixedSize(230, 230);
        g->items()->addWidget(view, 0, Qt::AlignCenter);
        imageRow->addWidget(g);
        return g;
    };
    iconGroup = imageGroup("iconGroup", QStringLiteral("Icon Image"), iconView, "iconView",
                           clearIconButton);
    launchGroup = imageGroup("launchGroup", QStringLiteral("Launch Image"), launchView,
                             "launchView", clearLaunchButton);
    // With the left column wider than the two 250-wide groups, the stretch takes the spare room so
    // both groups stay on the left.
    imageRow->addStretch(1);
    column->addLayout(imageRow);

    // Platforms and the sampling filter.
    auto *platformRow = new QHBoxLayout;
    platformRow->setSpacing(0);
    layGroupPlatforms = group("layGroupPlatforms", QStringLiteral("Platforms"), LayoutGroup::Direction::Row, left);
    layGroupPlatforms->items()->setSpacing(10);
    // Each platform box is a child of layGroupPlatforms, so enabling or disabling that group in
    // aGenerateUpdate affects all four boxes together.
    auto platform = [this](const char *name, const QString &caption) {
        auto *box = new BoundCheckBox(caption, layGroupPlatforms);
        box->setObjectName(QString::fromLatin1(name));
        layGroupPlatforms->items()->addWidget(box);
        return box;
    };
    cbAndroid = platform("cbAndroid", QStringLiteral("Android"));
    cbIPhone = platform("cbIPhone", QStringLiteral("iPhone"));
    cbIPad = platform("cbIPad", QStringLiteral("iPad"));
    cbWindows = platform("cbWindows", QStringLiteral("Windows"));
    layGroupPlatforms->items()->addStretch(1);
    platformRow->addWidget(layGroupPlatforms, 1);

    // The filter group is fixed at 200 wide with a 182-wide combo box; the platforms group beside
    // it takes the remaining row width (stretch 1).
    layGroupFilter = group("layGroupFilter", QStringLiteral("Sampling Filter"), LayoutGroup::Direction::Row, left);
    layGroupFilter->setFixedWidth(200);
    cbFilter = new ImageComboBox(FilterItems, layGroupFilter);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    cbFilter->setFixedWidth(182);
    layGroupFilter->items()->addWidget(cbFilter);
    platformRow->addWidget(layGroupFilter);
    column->addLayout(platformRow);

    // Image options, each caption above its editor.
    layGroupProjectOptions =
        group("layGroupProjectOptions", QStringLiteral("Image Options"), LayoutGroup::Direction::Row, left);
    QBoxLayout *options = layGroupProjectOptions->items();
    options->setSpacing(5);
    cbBackground = new ColorComboBox(m_dialogs, layGroupProjectOptions);
    cbBackground->setObjectName(QStringLiteral("cbBackground"));
    cbBackground->setFixedWidth(121);
    options->addWidget(captionAbove(QStringLiteral("Background"), cbBackground, layGroupProjectOptions), 0,
                       Qt::AlignLeft);
    cbFormat = new ImageComboBox(FormatItems, layGroupProjectOptions);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    cbFormat->setFixedWidth(121);
    options->addWidget(captionAbove(QStringLiteral("Output Format"), cbFormat, layGroupProjectOptions), 0,
                       Qt::AlignLeft);
    // The track bar ranges from 1 to 10. Its binding posts only when editing finishes (see
    // bindEditors), so the value can still be outside the row until dsProjects->flush() is called.
    cbCompression = new TrackBar(1, 10, layGroupProjectOptions);
    cbCompression->setObjectName(QStringLiteral("cbCompression"));
    options->addWidget(captionAbove(QStringLiteral("Compression"), cbCompression, layGroupProjectOptions), 1);
    // Limited to the MinTwoxWidth to MaxTwoxWidth range, so the width stored through this editor
    // stays inside those bounds.
    cb2xWidth = new SpinEdit(MinTwoxWidth, MaxTwoxWidth, layGroupProjectOptions);
    cb2xWidth->setObjectName(QStringLiteral("cb2xWidth"));
    cb2xWidth->setFixedWidth(80);
    options->addWidget(captionAbove(QStringLiteral("2x Width"), cb2xWidth, layGroupProjectOptions), 0,
                       Qt::AlignRight);
    column->addWidget(layGroupProjectOptions);

    // The help text takes the height that is left, never less than its lines need (where the
    // screen allows); the progress bar stays at the bottom.
    hintLabel = new QLabel(HelpLines.join(u'\n'), left);
    hintLabel->setObjectName(QStringLiteral("hintLabel"));
    hintLabel->setWordWrap(true);
    hintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The hint area takes the height left over in the column (stretch 1), which keeps the progress
    // bar added next at the bottom.
    hintArea = new HintArea(hintLabel, left);
    hintArea->setObjectName(QStringLiteral("hintArea"));
    column->addWidget(hintArea, 1);

    // Its maximum is set per run to the number of targets, and its position goes up by one for
    // each file.
    PB = new ProgressBar(left);
    PB->setObjectName(QStringLiteral("PB"));
    column->addWidget(PB);

    // Right column: the thumbnails of the output folder.
    layGroupThumbnails =
        group("layGroupThumbnails", QStringLiteral("Icon/Launch Images"), LayoutGroup::Direction::Column, body);
    // The strip lists the images of the output folder and fills the whole group (stretch 1).
    thumbnailStrip = new ThumbnailStrip(layGroupThumbnails);
    thumbnailStrip->setObjectName(QStringLiteral("thumbnailStrip"));
    layGroupThumbnails->items()->addWidget(thumbnailStrip, 1);
    columns->addWidget(layGroupThumbnails, 1);
}

void MainForm::bindEditors()
{
    // Links the editors to columns of the current tblProjects row and uses m_dialogs for its
    // messages; each bind pairs one editor with one column.
    dsProjects = new RowBinder(tblProjects, m_dialogs, this);
    dsProjects->setObjectName(QStringLiteral("dsProjects"));
    dsProjects->bind(cbAndroid, Column::IncAndroid);
    dsProjects->bind(cbIPhone, Column::IncIPhone);
    dsProjects->bind(cbIPad, Column::IncIPad);
    dsProjects->bind(cbWindows, Column::IncWindows);
    dsProjects->bind(cbFilter, Column::ResampleFilter);
    dsProjects->bind(cbBackground, Column::PickColor);
    dsProjects->bind(cbFormat, Column::PixelFormat);
    // Unlike the other editors, the compression value reaches the row only when editing finishes.
    // This is why saving and choosing another project call dsProjects->flush() first.
    dsProjects->bind(cbCompression, Column::Compression, RowBinder::Post::OnEditingFinished);
    dsProjects->bind(cb2xWidth, Column::TwoxSize);
}

void MainForm::connectHandlers()
{
    // Each action passes through connectAction: when triggered, its update rule is evaluated again
    // on fresh state, and the execute method runs only if that leaves the action enabled. F1 help
    // has no rule, so it runs whenever the action is enabled.
    connectAction(aGenerate, &MainForm::aGenerateUpdate, &MainForm::aGenerateExecute);
    connectAction(aF1Help, nullptr, &MainForm::aF1HelpExecute);
    connectAction(aProject, &MainForm::aProjectUpdate, &MainForm::aProjectExecute);
    connectAction(saveChanges, &MainForm::saveChangesUpdate, &MainForm::saveChangesExecute);
    connectAction(cancelChanges, &MainForm::cancelChangesUpdate, &MainForm::cancelChangesExecute);
    connectAction(aClear, &MainForm::aClearUpdate, &MainForm::aClearExecute);
    connectAction(aAddProject, &MainForm::aAddProjectUpdate, &MainForm::aAddProjectExecute);
    connectAction(deleteProject, &MainForm::deleteProjectUpdate, &MainForm::deleteProjectExecute);

    // The plain buttons have no update rule; their handlers run through guarded, as the actions
    // do.
    auto click = [this](QToolButton *button, void (MainForm::*handler)()) {
        connect(button, &QToolButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    click(btnLoadIcon, &MainForm::btnLoadIconClick);
    click(btnLoadSplash, &MainForm::btnLoadSplashClick);
    click(btnHelp, &MainForm::btnHelpClick);
    click(btnPickColor, &MainForm::btnPickColorClick);
    click(btnCheckUpdates, &MainForm::btnCheckUpdatesClick);
    click(clearIconButton, &MainForm::clearIconClick);
    click(clearLaunchButton, &MainForm::clearLaunchClick);

    // Both views call the same mouse handlers, which receive only the button and position, not
    // which view was clicked.
    for (ImageView *view : {iconView, launchView}) {
        connect(view, &ImageView::mousePressed, this, [this](Qt::MouseButton button, const QPoint &position) {
            guarded([&] { iconViewMouseDown(button, position); });
        });
        connect(view, &ImageView::mouseMoved, this,
                [this](const QPoint &position) { guarded([&] { iconViewMouseMove(position); }); });
    }

    connect(cbProjectLU, &ProjectLookup::valueChanged, this, [this] {
        guarded([this] {
            // Choosing a project stores the current row's changes first, the track bar's too.
            dsProjects->flush();
            cbProjectLUPropertiesEditValueChanged();
        });
    });

    // The table calls these hooks after a row is inserted, before one is deleted and after the
    // current row changes. Each captures this, so the table must not call them once the form is
    // gone.
    tblProjects.afterInsert = [this](ProjectTable &table) { tblProjectsAfterInsert(table); };
    tblProjects.beforeDelete = [this](ProjectTable &table) { tblProjectsBeforeDelete(table); };
    tblProjects.afterScroll = [this](ProjectTable &table) { tblProjectsAfterScroll(table); };

    // Created last so that every action and widget exists before the first idle pass calls
    // updateActions.
    m_idle = std::make_unique<IdleUpdater>([this] { updateActions(); });
}

void MainForm::setTabOrder()
{
    // Each adjacent pair is chained, so these 14 widgets need 13 setTabOrder calls; the loop stops
    // at the last pair because i + 1 must stay below the array size.
    QWidget *const order[] = {cbProjectLU, iconView, launchView, cbAndroid, cbIPhone, cbIPad, cbWindows, cbFilter,
                              cbBackground, cbFormat, cbCompression, cb2xWidth, PB, thumbnailStrip};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}
