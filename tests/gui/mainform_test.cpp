// The window's commands and their update rules, the editors bound to the current project,
// the project lookup and the captions.
#include "boundcheckbox.h"
#include "colorcombobox.h"
#include "imagecombobox.h"
#include "imageview.h"
#include "layoutgroup.h"
#include "mainformfixture.h"
#include "progressbar.h"
#include "projectlookup.h"
#include "ribbon.h"
#include "spinedit.h"
#include "trackbar.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// An empty subclass of MainFormFixture, so these tests share its temporary catalogue, scripted
// dialogs and window under a suite name of their own.
class MainFormTest : public MainFormFixture
{
};

} // namespace

// Enabled states are recomputed by the idle pass, not by the edit itself: a change shows in the
// commands only after the event loop has run.
TEST_F(MainFormTest, UpdateRulesRunWhenTheApplicationIsIdle)
{
    seed({{path("Proj.dproj")}});
    start();
    MainFormTestAccess f = form();
    m_form->updateActions();
    ASSERT_FALSE(f.saveChanges()->isEnabled());

    // Unticking iPad puts the stored row into Edit state, yet Save keeps its old state until an
    // idle pass runs.
    f.cbIPad()->setValue(false);
    EXPECT_FALSE(f.saveChanges()->isEnabled()) << "not before the application is idle";
    // Runs a nested event loop for 20 milliseconds, ended by a single-shot timer, which gives the
    // application the idle moment in which the update rules run.
    const auto idle = [] {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle();
    EXPECT_TRUE(f.saveChanges()->isEnabled());
    EXPECT_FALSE(f.aAddProject()->isEnabled());

    // And again after the next change: every wake-up of the loop earns a pass.
    f.tblProjects().cancel();
    // The cancel returns the row to Browse; only the next idle pass turns Save off and Add Project
    // back on.
    idle();
    EXPECT_FALSE(f.saveChanges()->isEnabled());
    EXPECT_TRUE(f.aAddProject()->isEnabled());
}

namespace {

// Expected enabled states of the five command buttons and, in groups, of the four project layout
// groups, in the order expectEnabled checks them.
struct Enabled
{
    bool addProject, save, cancel, remove, generate, groups;
};

// Checks every command and project group against the expected states, naming the failing one, and
// checks that the load, help, colour and update buttons and the image and thumbnail groups stay
// enabled in any row state.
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
    EXPECT_TRUE(f.iconGroup()->isEnabled());
    EXPECT_TRUE(f.launchGroup()->isEnabled());
    EXPECT_TRUE(f.layGroupThumbnails()->isEnabled());
}

} // namespace

// Walks one row through Insert, Browse and Edit and checks the commands after each idle pass;
// Generate stays off throughout because no icon image is loaded.
TEST_F(MainFormTest, CommandsFollowTheRowState)
{
    start();
    MainFormTestAccess f = form();

    m_form->updateActions();
    expectEnabled(f, {true, false, false, false, false, false});

    // Appending on an empty catalogue starts a new row in Insert state, which enables Save, Cancel
    // and Delete and turns Add Project off.
    f.tblProjects().append();
    f.tblProjects().setValue(Column::ProjectFile, path("Proj.dproj"));
    m_form->updateActions();
    expectEnabled(f, {false, true, true, true, false, true});

    // run() does its own idle pass and asserts the action is enabled before triggering it, so a
    // disabled Save fails here rather than doing nothing.
    run(f.saveChanges());
    m_form->updateActions();
    expectEnabled(f, {true, false, false, true, false, true});

    f.cbAndroid()->setValue(false);
    m_form->updateActions();
    expectEnabled(f, {false, true, true, true, false, true});

    run(f.cancelChanges());
    m_form->updateActions();
    expectEnabled(f, {true, false, false, true, false, true});
    EXPECT_TRUE(f.cbAndroid()->value()) << "the cancel shows the stored value again";

    // Disabling the ribbon disables even the buttons that have no update rule of their own.
    f.ribbon()->setEnabled(false);
    EXPECT_FALSE(f.btnLoadIcon()->isEnabled());
    EXPECT_FALSE(f.btnHelp()->isEnabled());
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
}

// Generate needs the stored row (seeded with an output folder), an icon image and a background
// colour; Update Project also needs FilesGenerated.
TEST_F(MainFormTest, GenerateNeedsAnIconABackgroundAnOutputFolderAndAStoredRow)
{
    seed({{path("Proj.dproj"), path("out")}});
    start();
    MainFormTestAccess f = form();
    // A 4 by 4 red image is enough: Generate turns on once any icon image is set.
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::red);

    m_form->updateActions();
    EXPECT_FALSE(f.aGenerate()->isEnabled()) << "no icon image";
    f.iconView()->setImage(icon);
    m_form->updateActions();
    EXPECT_TRUE(f.aGenerate()->isEnabled());
    EXPECT_TRUE(f.aClear()->isEnabled());
    EXPECT_FALSE(f.aProject()->isEnabled()) << "nothing generated yet";
    // Setting the flag directly is what turns Update Project on at the next idle pass.
    f.FilesGenerated() = true;
    m_form->updateActions();
    EXPECT_TRUE(f.aProject()->isEnabled());

    // Clearing the background leaves it Null and also puts the row into Edit state, so all three
    // rules are off.
    f.cbBackground()->setValue(std::nullopt);
    m_form->updateActions();
    EXPECT_FALSE(f.aGenerate()->isEnabled()) << "background Null, and the row is edited";
    EXPECT_FALSE(f.aProject()->isEnabled());
    EXPECT_FALSE(f.aClear()->isEnabled());
}

// Triggering an action directly, without the idle pass run() does first, must still evaluate its
// update rule, so an action left enabled by an earlier pass cannot act on a row that is gone.
TEST_F(MainFormTest, AnActionRunsItsUpdateRuleOnceMoreBeforeItRuns)
{
    seed({{path("Proj.dproj")}});
    start();
    MainFormTestAccess f = form();
    m_form->updateActions();
    ASSERT_TRUE(f.deleteProject()->isEnabled());

    // The catalogue empties behind the last idle pass: the stale action must not run.
    m_dialogs.queueAnswer(MessageAnswer::Yes);
    f.tblProjects().remove();
    ASSERT_TRUE(f.tblProjects().isEmpty());
    // trigger() bypasses run(), so no idle pass precedes it and the action is still enabled when
    // it fires.
    f.deleteProject()->trigger();

    EXPECT_EQ(m_dialogs.messages().size(), 1u) << "one question, no error";
    EXPECT_FALSE(f.deleteProject()->isEnabled());
}

// Delete Project asks a Yes/No confirmation: No leaves the row and its unsaved edit alone, Yes
// removes the row from the catalogue file.
TEST_F(MainFormTest, DeleteProjectAsksFirst)
{
    const std::vector<qint64> ids = seed({{path("Proj.dproj")}});
    start();
    MainFormTestAccess f = form();
    m_form->updateActions();

    // No, while the row is being edited: the row keeps its state and its changes.
    f.cbIPhone()->setValue(false);
    m_form->updateActions();
    // queueAnswer scripts the reply to the next question the window asks.
    m_dialogs.queueAnswer(MessageAnswer::No);
    run(f.deleteProject());
    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].text, "Delete Project?");
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Confirmation);
    EXPECT_EQ(m_dialogs.messages()[0].buttons, MessageButtons::YesNo);
    // Declining neither posts nor cancels the edit: the row is still in Edit and holds the
    // unticked iPhone value.
    EXPECT_EQ(f.tblProjects().state(), RowState::Edit);
    EXPECT_FALSE(f.tblProjects().asBoolean(Column::IncIPhone));
    EXPECT_EQ(f.tblProjects().rowCount(), 1);

    m_dialogs.queueAnswer(MessageAnswer::Yes);
    run(f.deleteProject());
    EXPECT_TRUE(f.tblProjects().isEmpty());
    // storedValue reads the file through a separate connection and returns the "<no row>" marker
    // when the ID is not found, so this checks the catalogue, not the window's table.
    EXPECT_EQ(storedValue(ids[0], Column::ID).toString(), "<no row>");
    m_form->updateActions();
    expectEnabled(f, {true, false, false, false, false, false});
    // The two messages are the two confirmations; an error dialog would make three.
    EXPECT_EQ(m_dialogs.messages().size(), 2u) << "and no error";
}

// Each editor writes its column into the current row as soon as its value changes, putting the row
// into Edit; saving then stores the value.
TEST_F(MainFormTest, EditorsWriteTheirColumnsAtOnce)
{
    const qint64 id = seed({{path("Proj.dproj")}})[0];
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
        {"2x width above its bound", [&] { f.cb2xWidth()->setValue(100000); }, Column::TwoxSize, 4096},
        {"2x width below its bound", [&] { f.cb2xWidth()->setValue(0); }, Column::TwoxSize, 1},
        {"background", [&] { f.cbBackground()->setValue(0x0000FF); }, Column::PickColor, 0x0000FF},
        {"no colour", [&] { f.cbBackground()->setValue(-1); }, Column::PickColor, -1},
        {"colour dialog",
         [&] {
             // The dialog's pure blue, QColor(0, 0, 255), is expected as 0xFF0000, so the stored
             // integer keeps blue in its high byte.
             m_dialogs.queueColor(QColor(0, 0, 255));
             f.cbBackground()->dialogButton()->click();
         },
         Column::PickColor, 0xFF0000},
    };
    // Cases run in order on one row, each after the previous save, and each changes the value: the
    // filter goes 6 to 1 (Triangle), 1 to 6 (Mitchell), 6 to 0 (None); the width goes 400 to 640,
    // then 100000 is clamped to 4096 and 0 to 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Holds only if the previous case's save posted the row.
        ASSERT_EQ(table.state(), RowState::Browse);
        c.change();
        EXPECT_EQ(table.state(), RowState::Edit);
        // Compared as integers, so the iPad case's expected false matches a stored 0.
        EXPECT_EQ(table.value(c.column).toInt(), c.stored.toInt());
        run(f.saveChanges());
        EXPECT_EQ(table.state(), RowState::Browse);
        EXPECT_EQ(storedValue(id, c.column).toInt(), c.stored.toInt());
    }
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(f.cbFilter()->itemText(0), "None");
    EXPECT_EQ(f.cbFilter()->count(), 12);

    // Cancelling the colour dialog changes nothing.
    m_dialogs.queueColor(std::nullopt);
    // queueColor(std::nullopt) scripts a cancelled dialog; the editor keeps 0xFF0000 from the last
    // case.
    f.cbBackground()->dialogButton()->click();
    EXPECT_EQ(table.state(), RowState::Browse);
    EXPECT_EQ(f.cbBackground()->value(), 0xFF0000);
}

// The track bar holds its value while it moves; the row receives it only on focus loss or when
// Save posts it, and a cancel discards it.
TEST_F(MainFormTest, TheCompressionTrackBarWritesOnlyWhenItLosesTheFocusOrTheRowIsSaved)
{
    const qint64 id = seed({{path("Proj.dproj")}})[0];
    start();
    MainFormTestAccess f = form();
    ProjectTable &table = f.tblProjects();

    // The seeded compression is 6: moving to 9 puts the row into Edit at once, yet the column
    // still holds 6.
    f.cbCompression()->setValue(9);
    EXPECT_EQ(table.state(), RowState::Edit);
    EXPECT_EQ(table.asInteger(Column::Compression), 6);
    // A focus-out event sent straight to the track bar, with no real focus change, is enough to
    // make it write.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(f.cbCompression(), &focusOut);
    EXPECT_EQ(table.asInteger(Column::Compression), 9);

    // Without a focus loss the 3 stays out of the row, which still holds 9; the save writes the
    // pending 3 before posting.
    f.cbCompression()->setValue(3);
    EXPECT_EQ(table.asInteger(Column::Compression), 9);
    run(f.saveChanges());
    EXPECT_EQ(storedValue(id, Column::Compression).toInt(), 3) << "saving writes it first";

    // A cancel drops a value that has not reached the row, and a later focus loss writes nothing.
    f.cbCompression()->setValue(1);
    // Cancel shows the stored 3 again, and the later focus-out must not write the discarded 1 back
    // and reopen the edit.
    run(f.cancelChanges());
    EXPECT_EQ(f.cbCompression()->value(), 3);
    QApplication::sendEvent(f.cbCompression(), &focusOut);
    EXPECT_EQ(table.state(), RowState::Browse);

    f.cbCompression()->setValue(42);
    EXPECT_EQ(f.cbCompression()->value(), 10) << "the track bar stays within 1 to 10";
}

TEST_F(MainFormTest, ShowingARowNeverPutsItIntoEditState)
{
    seed({{path("A.dproj")}, {path("B.dproj")}});
    start();
    MainFormTestAccess f = form();
    ProjectTable &table = f.tblProjects();

    // Edits the first row through the table rather than the editors; the editors follow the row's
    // values.
    table.edit();
    table.setValue(Column::IncWindows, false);
    table.setValue(Column::TwoxSize, 1200);
    table.setValue(Column::PickColor, QVariant());
    EXPECT_FALSE(f.cbWindows()->value());
    EXPECT_EQ(f.cb2xWidth()->value(), 1200);
    EXPECT_FALSE(f.cbBackground()->value().has_value()) << "an empty field is Null in the editor";
    // Posting here stores the first row before the move, so locate() starts from Browse.
    table.post();

    // Row index 1 is B.dproj, which still holds the seeded defaults: Windows ticked, width 400,
    // background 0xFFFFFF.
    const qint64 second = table.valueAt(1, Column::ID).toLongLong();
    ASSERT_TRUE(table.locate(second));
    EXPECT_TRUE(f.cbWindows()->value());
    EXPECT_EQ(f.cb2xWidth()->value(), 400);
    EXPECT_EQ(f.cbBackground()->value(), 0xFFFFFF);
    EXPECT_EQ(table.state(), RowState::Browse);
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
}

// On an empty catalogue an editor change appends a row with a new row's defaults and then applies
// itself on top.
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

// The lookup lists stored rows' project files and holds its value, an ID, apart from the current
// row.
TEST_F(MainFormTest, TheProjectLookupListsStoredRowsAndHoldsItsOwnValue)
{
    const std::vector<qint64> ids = seed({{path("A.dproj")}, {path("B.dproj")}});
    start();
    MainFormTestAccess f = form();
    ProjectLookup *lookup = f.cbProjectLU();

    ASSERT_EQ(lookup->count(), 2);
    EXPECT_EQ(lookup->itemText(1), path("B.dproj"));
    EXPECT_EQ(lookup->currentIndex(), -1) << "nothing chosen yet";

    int changes = 0;
    // Counts valueChanged emissions to show that assigning the ID already held emits nothing.
    QObject::connect(lookup, &ProjectLookup::valueChanged, [&] { ++changes; });
    lookup->setValue(ids[1]);
    lookup->setValue(ids[1]);
    EXPECT_EQ(changes, 1) << "assigning the value it holds changes nothing";
    EXPECT_EQ(lookup->currentText(), path("B.dproj"));

    // A new row is not listed until it is stored; a deleted row is shown as nothing.
    f.tblProjects().append();
    EXPECT_EQ(lookup->count(), 2);
    f.tblProjects().cancel();
    // cancel() drops the unposted row; locate moves to B before it is deleted.
    ASSERT_TRUE(f.tblProjects().locate(ids[1]));
    m_dialogs.queueAnswer(MessageAnswer::Yes);
    run(f.deleteProject());
    EXPECT_EQ(lookup->count(), 1);
    // After the deletion the lookup keeps B's ID as its value but finds no item for it, so its
    // text is empty.
    EXPECT_EQ(lookup->value(), ids[1]);
    EXPECT_EQ(lookup->currentText(), "");
}

TEST_F(MainFormTest, TheWindowCarriesItsCaptionsInOrder)
{
    start();
    MainFormTestAccess f = form();

    QStringList groups;
    QStringList buttons;
    // Only direct children are groups; buttons are collected per group, so their order follows the
    // groups.
    for (auto *group : f.ribbon()->findChildren<Ribbon::Group *>(Qt::FindDirectChildrenOnly)) {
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

    const QStringList help = f.hintLabel()->text().split('\n');
    ASSERT_EQ(help.size(), 8);
    EXPECT_EQ(help[4], "5. Set the background color. This can be done by using the Piick Color button once an image "
                       "is assigned.");
    // Index 0 is 256 Colors, which the editor case stores as 1, and index 1 is True Color, stored
    // as 2.
    EXPECT_EQ(f.cbFormat()->itemText(0), "256 Colors");
    EXPECT_EQ(f.cbFormat()->itemText(1), "True Color");
}

// At each width from the window's minimum upward, every ribbon caption line must fit its button
// unelided, in at most two lines.
TEST_F(MainFormTest, RibbonCaptionsStayWholeAtEveryWidthTheWindowAllows)
{
    start();
    MainFormTestAccess f = form();
    m_form->show();
    QCoreApplication::processEvents();
    // The smallest width is the larger of the layout's minimum size hint and any explicit minimum
    // size.
    const QSize smallest = m_form->minimumSizeHint().expandedTo(m_form->minimumSize());
    EXPECT_LE(smallest.width(), 880) << "the window keeps a narrow minimum";

    // The minimum and one pixel above it catch an off-by-one in the ribbon layout; the other
    // widths cover wider windows.
    for (const int width : {smallest.width(), smallest.width() + 1, 900, 960, 1008, 1400}) {
        SCOPED_TRACE(width);
        m_form->resize(width, smallest.height());
        QCoreApplication::processEvents();
        ASSERT_EQ(m_form->width(), width);
        for (QToolButton *button : f.ribbon()->findChildren<QToolButton *>()) {
            SCOPED_TRACE(button->objectName().toStdString());
            // The ribbon's style sheet puts a 1 pixel border and 4 pixels of padding on either
            // side of the text; the style elides a line that does not fit in what is left.
            const QFontMetrics metrics(button->font());
            for (const QString &line : button->text().split(u'\n')) {
                // Both checks use the button width minus 10, that is 2 × (1 + 4); a line equal to
                // its elided form is shown whole.
                EXPECT_EQ(metrics.elidedText(line, Qt::ElideMiddle, button->width() - 10), line);
                EXPECT_LE(metrics.horizontalAdvance(line), button->width() - 10) << line.toStdString();
            }
            EXPECT_LE(button->text().count(u'\n'), 1) << "at most two lines";
            EXPECT_TRUE(button->isVisible());
        }
    }
}

TEST_F(MainFormTest, TheWindowKeepsItsDesignFontsAndLaysItsGroupsWithoutOffsets)
{
    start();
    MainFormTestAccess f = form();
    m_form->show();
    QCoreApplication::processEvents();

    struct Case
    {
        const char *name;
        QWidget *widget;
        QString family;
    };
    const Case fonts[] = {
        {"window", m_form.get(), "Tahoma"},
        {"help text", f.hintLabel(), "Tahoma"},
        {"ribbon", f.btnGen(), "Segoe UI"},
    };
    for (const Case &c : fonts) {
        SCOPED_TRACE(c.name);
        // families().value(0) gives an empty string when no family is set, so a missing family
        // fails the comparison instead of indexing past the list.
        EXPECT_EQ(c.widget->font().families().value(0), c.family);
        EXPECT_EQ(c.widget->font().pixelSize(), 13);
    }

    // The groups sit edge to edge, against the ribbon and the window's edges.
    const auto frame = [&](QWidget *widget) { return QRect(widget->mapTo(m_form.get(), QPoint()), widget->size()); };
    // Gives a widget's rectangle in window coordinates by mapping its origin through its parents.
    const QRect ribbon = frame(f.ribbon());
    const QRect current = frame(f.layGroupCurrentProject());
    const QRect icon = frame(f.iconGroup());
    const QRect thumbnails = frame(f.layGroupThumbnails());
    // QRect::bottom() is top + height − 1, so bottom() + 1 is the first pixel row below; equality
    // means no gap and no overlap.
    EXPECT_EQ(current.topLeft(), QPoint(0, ribbon.bottom() + 1));
    EXPECT_EQ(icon.top(), current.bottom() + 1);
    EXPECT_EQ(frame(f.launchGroup()).left(), icon.right() + 1);
    EXPECT_EQ(frame(f.layGroupFilter()).left(), frame(f.layGroupPlatforms()).right() + 1);
    EXPECT_EQ(frame(f.PB()).bottom(), m_form->height() - 1);
    EXPECT_EQ(thumbnails.top(), ribbon.bottom() + 1);
    EXPECT_EQ(thumbnails.right(), m_form->width() - 1);
    EXPECT_EQ(thumbnails.bottom(), m_form->height() - 1);
}
