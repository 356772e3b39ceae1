/*
 * Builds the "Add Project" dialog: a path box at the top, a coloured hint label in the middle, and
 * a button bar with Cancel and Add. Add is driven by the aAdd action, whose rule enables it from
 * the path text through isProjectFilePath. The rule is checked again on every edit, on every idle
 * pass, and once more just before the action runs. Add ends the dialog with Accepted, and Cancel
 * ends it with Rejected.
 */
#include "addprojform.h"

#include "colorvalue.h"
#include "glyph.h"
#include "idleupdater.h"
#include "look.h"
#include "pathcombobox.h"
#include "pathtext.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The label's text in its own mark-up: "[B]" and "[/B]" enclose bold words, CR LF breaks a line.
const QString LabelText = QStringLiteral(
    "Please select the [B].dproj[/B] file you wish to use in the drop-down above (a sub-folder called Glimmerix "
    "will be automatically created to hold the icons/launch images)\r\n\r\nClick on the [B]Add Project[/B] button "
    "when done");

// The mark-up as Qt rich text; everything else is shown as written, never as HTML.
QString markupToHtml(const QString &text)
{
    // Escaping comes first, so that only the three mark-up tokens become tags: "[B]Add
    // Project[/B]" gives "<b>Add Project</b>", while a "<" in the text stays "&lt;". Replacing
    // first would escape the new tags as well.
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("[B]"), QStringLiteral("<b>"), Qt::CaseInsensitive);
    html.replace(QStringLiteral("[/B]"), QStringLiteral("</b>"), Qt::CaseInsensitive);
    // Each CR LF pair becomes one break, so the double pair in LabelText leaves an empty line
    // between the paragraphs.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return html;
}

QFont tahoma(int pixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    // The closest sans serif where Tahoma is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

// The selectors match the object names "toolBar" and "hintLabel" set below, so renaming either
// object drops its styling.
const char *const StyleSheet = R"(
QFrame#toolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #EEF2F6);
                 border-top: 1px solid #C9D1DA; }
QFrame#toolBar QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 2px 6px; }
QFrame#toolBar QToolButton:hover { background: #FCE7D3; border-color: #F2B27A; }
QFrame#toolBar QToolButton:pressed { background: #F8D2AE; border-color: #E8740C; }
QLabel#hintLabel { border: 1px solid #E8E2A8; border-radius: 4px; padding: 8px; }
)";

constexpr int ClientWidth = 459;
constexpr int ClientHeight = 303;
constexpr int BarHeight = 58;
constexpr int Margin = 10;

} // namespace

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the usual system
// buttons.
AddProjForm::AddProjForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AddProjForm"));
    setWindowTitle(QStringLiteral("Add Project"));
    setFont(tahoma(15));
    // Fixed at 459 by 303, so the user cannot resize the dialog.
    setFixedSize(ClientWidth, ClientHeight);
    setStyleSheet(QString::fromLatin1(StyleSheet));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    cbWizProjectFile = new PathComboBox(this);
    cbWizProjectFile->setObjectName(QStringLiteral("cbWizProjectFile"));
    cbWizProjectFile->setNameFilters({QStringLiteral("*.dproj")});
    cbWizProjectFile->setPopupWidth(371);
    auto *top = new QVBoxLayout;
    top->setContentsMargins(Margin, Margin, Margin, Margin);
    top->addWidget(cbWizProjectFile);
    root->addLayout(top);

    hintLabel = new QLabel(markupToHtml(LabelText), this);
    hintLabel->setObjectName(QStringLiteral("hintLabel"));
    hintLabel->setTextFormat(Qt::RichText);
    hintLabel->setAlignment(Qt::AlignCenter);
    hintLabel->setWordWrap(true);
    hintLabel->setFont(tahoma(16));
    hintLabel->setAutoFillBackground(true);
    // The background is set both in the palette and in a style sheet, so that it shows whether the
    // palette or the style sheet paints the label.
    QPalette labelPalette = hintLabel->palette();
    labelPalette.setColor(QPalette::Window, colorFromValue(HelpTextColorValue));
    hintLabel->setPalette(labelPalette);
    hintLabel->setStyleSheet(QStringLiteral("background-color: %1;")
                                 .arg(colorFromValue(HelpTextColorValue).name()));
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(Margin, 0, Margin, Margin);
    middle->addWidget(hintLabel);
    root->addLayout(middle, 1);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setFixedHeight(BarHeight);
    // The bar uses the application's font rather than the dialog's Tahoma at 15 pixels.
    bar->setFont(QApplication::font());
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(4, 1, 4, 1);
    auto largeButton = [bar](const char *name) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        // TabFocus means a click does not take focus away from the path box.
        button->setFocusPolicy(Qt::TabFocus);
        return button;
    };
    btnCancel = largeButton("btnCancel");
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->setIcon(glyph(QStringLiteral("del_all_images")));
    // btnAdd gets no text or icon here; it takes them from aAdd below.
    btnAdd = largeButton("btnAdd");
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnAdd);
    root->addWidget(bar);

    aAdd = new QAction(glyph(QStringLiteral("add_project")), QStringLiteral("Add Project"), this);
    aAdd->setObjectName(QStringLiteral("aAdd"));
    // The default action gives the button the action's text, glyph and enabled state, and a click
    // triggers the action.
    btnAdd->setDefaultAction(aAdd);

    // The rule runs once more just before the action, so a stale enabled state never adds.
    connect(aAdd, &QAction::triggered, this, [this] {
        aAddUpdate();
        if (aAdd->isEnabled())
            aAddExecute();
    });
    connect(btnCancel, &QToolButton::clicked, this, &AddProjForm::btnCancelClick);
    // Enter in the path box adds, as a default button would.
    connect(cbWizProjectFile->lineEdit(), &QLineEdit::returnPressed, aAdd, &QAction::trigger);
    // The button follows the text as the user types or chooses, and whenever the application
    // is idle.
    connect(cbWizProjectFile, &QComboBox::editTextChanged, this, &AddProjForm::aAddUpdate);
    new IdleUpdater([this] { aAddUpdate(); }, this);
    // Sets the first state before any edit or idle pass, so Add starts disabled when the path box
    // starts out without a project path.
    aAddUpdate();

    // Focus starts in the path box, so typing and Enter work at once.
    cbWizProjectFile->setFocus();
}

AddProjForm::~AddProjForm() = default;

QString AddProjForm::projectFileText() const
{
    // For an editable combo box this is the edit text, so a half-typed path is what the rule
    // checks.
    return cbWizProjectFile->currentText();
}

void AddProjForm::aAddUpdate()
{
    // Enabled only when the text ends in ".dproj" in any letter case: "C:\p\App.DPROJ" enables
    // Add, and "App.dproj.bak" does not.
    aAdd->setEnabled(isProjectFilePath(projectFileText()));
}

void AddProjForm::aAddExecute()
{
    // done() closes the dialog and sets its result, which the modal run returns.
    done(QDialog::Accepted);
}

void AddProjForm::btnCancelClick()
{
    // Ends the dialog with the same result as closing it any other way.
    done(QDialog::Rejected);
}
