/*
 * Drives the main window through its fixture to check how adding, choosing, cancelling and
 * deleting projects move the current row, the stored catalogue, the icon and launch views, the
 * thumbnail strip of an output folder and the target list. ProjectsTest writes image files and
 * generated folders under the test folder, seeds rows and calls start(), then acts through form()
 * and the scripted dialogs. The dialogs' queued scripts answer the Add Project dialog, and their
 * record of messages is what each test checks at the end. Tests that reseed inside a loop delete
 * the database file and reset the form between passes, so every pass starts from an empty
 * catalogue.
 */
#include "addprojform.h"
#include "boundcheckbox.h"
#include "imageview.h"
#include "mainformfixture.h"
#include "pathcombobox.h"
#include "projectlookup.h"
#include "spinedit.h"
#include "thumbnailstrip.h"
#include "waitfor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QToolButton>

namespace {

// Flattens the recorded dialog texts with '|' into a std::string, so a failed expectation prints
// every message that was shown.
std::string joined(const QStringList &texts)
{
    return texts.join(u'|').toStdString();
}

// Adds file builders, an Add Project driver and read-outs of the strip and the target list to the
// main-window fixture; names given to the builders are relative to the test folder.
class ProjectsTest : public MainFormFixture
{
protected:
    // Makes the parent folders first, since QImage::save does not create them, then writes a solid
    // image; a failed save is reported with the name but the test goes on.
    QString writeImage(const QString &name, QSize size, const char *format = "PNG")
    {
        QDir().mkpath(QFileInfo(m_dir.filePath(name)).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(30, 90, 160));
        EXPECT_TRUE(image.save(m_dir.filePath(name), format)) << name.toStdString();
        return path(name);
    }

    // An output folder as a generation run leaves it, with a hidden file and a sub-folder
    // beside the images.
    QString generatedFolder(const QString &name)
    {
        // The three images at the top level are what the strip should list; the hidden PNG, the
        // PNG in old/ and the text file check what it passes over.
        writeImage(name + "/iPhone_AppIcon120.png", {120, 120});
        writeImage(name + "/UWP_DelphiLogo44.png", {44, 44});
        writeImage(name + "/Icon_MainIcon.ico", {48, 48}, "ICO");
        writeImage(name + "/.hidden.png", {10, 10});
        writeImage(name + "/old/Android_LauncherIcon36.png", {36, 36});
        writeFile(path(name + "/notes.txt"), "notes");
        return path(name);
    }

    // The user's choice in the project lookup.
    void choose(qint64 id) { form().cbProjectLU()->setValue(id); }

    // "Add Project" with the text typed into the dialog; Cancel when text is empty.
    void addProject(const QString &text)
    {
        // The script runs when the window shows the dialog modally: it types the text into the
        // combo, clicks one button and hands back the dialog's result, which
        // ScriptedDialogs::runModal then sets on the dialog.
        m_dialogs.queueModal([text](QDialog &dialog) {
            // A reference dynamic_cast throws std::bad_cast if some other dialog arrives in place
            // of the Add Project form.
            auto &addForm = dynamic_cast<AddProjForm &>(dialog);
            addForm.cbWizProjectFile->setEditText(text);
            (text.isEmpty() ? addForm.btnCancel : addForm.btnAdd)->click();
            return addForm.result();
        });
        // The script has to be queued before the action runs, because runModal fails the test when
        // it finds the queue empty.
        run(form().aAddProject());
    }

    // Reads the bottom caption of each thumbnail in strip order.
    QStringList stripNames()
    {
        QStringList names;
        for (int i = 0; i < form().thumbnailStrip()->imageCount(); ++i)
            names << form().thumbnailStrip()->imageBottomText(i);
        return names;
    }

    // Collects the ID of every record in the current target list, in list order.
    QStringList genIds()
    {
        QStringList ids;
        for (const GenRec &rec : form().GenList())
            ids << rec.ID;
        return ids;
    }
};

// A one-entry target list whose ID matches none of the targets the tests expect; tests assign it
// and then check whether a project change rebuilt the list or kept it.
const GenRecList Sentinel = {{1, 1, QStringLiteral("kept from before")}};

} // namespace

TEST_F(ProjectsTest, AddProjectStoresANewCurrentProjectWithItsOutputFolder)
{
    const QString sep = QDir::separator();
    // The extension is dropped whatever its case and the fixed sub-folder is joined with the
    // native separator, so "C:\Dev\Proj.DPROJ" becomes "C:\Dev\Proj" plus separator plus that
    // name, while ".dproj" alone leaves only the separator and the name; a leading blank survives
    // in both columns.
    const struct
    {
        QString text;
        QString outputFolder;
    } cases[] = {
        {path("Dev/Proj.dproj"), path("Dev/Proj") + sep + "Glimmerix"},
        {"C:\\Dev\\Proj.DPROJ", "C:\\Dev\\Proj" + sep + "Glimmerix"},
        {path("Dev/.dproj"), path("Dev") + sep + "Glimmerix"},
        {".dproj", sep + "Glimmerix"},
        {" " + path("Dev/Spaced.dproj"), " " + path("Dev/Spaced") + sep + "Glimmerix"},
    };
    // The first project fills the strip and its views at start-up; adding clears them.
    seed({{path("First.dproj"), generatedFolder("First"), writeImage("icon.png", {64, 64}), {}}});
    start();
    MainFormTestAccess f = form();
    ASSERT_EQ(f.thumbnailStrip()->imageCount(), 3);
    ASSERT_TRUE(f.iconView()->hasImage());

    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        addProject(c.text);
        ProjectTable &table = f.tblProjects();
        // A failed save would show a message here and leave the row in Insert.
        ASSERT_TRUE(m_dialogs.texts().isEmpty()) << joined(m_dialogs.texts());
        EXPECT_EQ(table.state(), RowState::Browse) << "saved";
        // The current row is the new one, so its ID selects the stored columns of the project just
        // added.
        const qint64 id = table.value(Column::ID).toLongLong();
        EXPECT_EQ(storedValue(id, Column::ProjectFile).toString(), c.text) << "unchanged, blanks included";
        EXPECT_EQ(storedValue(id, Column::OutputFolder).toString(), c.outputFolder);
        EXPECT_EQ(storedValue(id, Column::TwoxSize).toInt(), 400) << "the defaults of a new project";
        EXPECT_EQ(storedValue(id, Column::ResampleFilter).toInt(), 6);
        EXPECT_TRUE(storedValue(id, Column::IconImageName).isNull());
        EXPECT_EQ(f.cbProjectLU()->value(), id);
        EXPECT_EQ(f.cbProjectLU()->currentText(), c.text);
        EXPECT_FALSE(f.iconView()->hasImage());
        EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
        EXPECT_FALSE(f.FilesGenerated());
        EXPECT_FALSE(QFileInfo::exists(c.outputFolder)) << "the folder is made by the first run";
    }
    // One stored row per case plus the seeded one, which shows that no case collided with another
    // case or with First.dproj.
    EXPECT_EQ(storedProjects().size(), std::size(cases) + 1);

    // A project added again finds the images of its earlier runs in its folder.
    generatedFolder("Again/Glimmerix");
    addProject(path("Again.dproj"));
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 3);
    EXPECT_TRUE(f.FilesGenerated());
}

TEST_F(ProjectsTest, APathAlreadyCataloguedFailsAtTheSaveUntilCancelChangesDropsIt)
{
    const std::vector<qint64> ids = seed({{path("Proj.dproj"), {}, {}, {}}});
    start();
    MainFormTestAccess f = form();
    // Making the seeded row current through the lookup lets the test check that the lookup's value
    // stays put after the failed insert.
    choose(ids[0]);

    addProject(path("Proj.dproj"));
    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].text, "UNIQUE constraint failed: Projects.ProjectFile.");
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Error);
    EXPECT_EQ(f.tblProjects().state(), RowState::Insert) << "the new row stays pending";
    EXPECT_EQ(f.cbProjectLU()->value(), ids[0]);
    // Enabled states are read only after an explicit updateActions().
    m_form->updateActions();
    EXPECT_FALSE(f.aAddProject()->isEnabled());

    // Cancelling drops the pending insert, and the seeded row becomes current again.
    run(f.cancelChanges());
    EXPECT_EQ(f.tblProjects().state(), RowState::Browse);
    EXPECT_EQ(f.tblProjects().value(Column::ID).toLongLong(), ids[0]);
    EXPECT_EQ(storedProjects(), (std::map<qint64, QString>{{ids[0], path("Proj.dproj")}}));

    // Paths compare exactly: another letter case is another project.
    m_dialogs.forget();
    addProject(path("proj.dproj"));
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << joined(m_dialogs.texts());
    EXPECT_EQ(storedProjects().size(), 2u);
}

TEST_F(ProjectsTest, CancellingTheDialogChangesNothingAndEveryRunStartsEmpty)
{
    const std::vector<qint64> ids =
        seed({{path("Proj.dproj"), generatedFolder("Out"), writeImage("icon.png", {64, 64}), {}}});
    start();
    MainFormTestAccess f = form();
    choose(ids[0]);

    addProject(QString());
    EXPECT_EQ(storedProjects().size(), 1u);
    EXPECT_EQ(f.tblProjects().state(), RowState::Browse);
    EXPECT_EQ(f.cbProjectLU()->value(), ids[0]);
    EXPECT_TRUE(f.iconView()->hasImage());
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 3);
    EXPECT_TRUE(f.FilesGenerated());

    // A typed text is gone at the next run; the dialog belongs to the window while it runs.
    m_dialogs.queueModal([](QDialog &dialog) {
        static_cast<AddProjForm &>(dialog).cbWizProjectFile->setEditText("typed.dproj");
        return int(QDialog::Rejected);
    });
    f.aAddProject()->trigger();
    m_dialogs.queueModal([this](QDialog &dialog) {
        EXPECT_EQ(static_cast<AddProjForm &>(dialog).projectFileText(), "");
        EXPECT_EQ(dialog.parentWidget(), m_form.get());
        return int(QDialog::Rejected);
    });
    f.aAddProject()->trigger();
    EXPECT_TRUE(m_form->findChildren<AddProjForm *>().isEmpty()) << "released when the command ends";
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << joined(m_dialogs.texts());
}

TEST_F(ProjectsTest, ChoosingAProjectLoadsItsImagesAndFillsTheStripFromItsFolder)
{
    // The second row carries its own platform flags, and the 300 at its end shows up below as the
    // width of iPhone_Launch2x.
    const std::vector<qint64> ids = seed({
        {path("Start.dproj"), {}, {}, {}},
        {path("A.dproj"), generatedFolder("X"), writeImage("icon.png", {1200, 800}), {}, {false, true, false, false},
         1, 300},
    });
    start();
    MainFormTestAccess f = form();
    // Start.dproj has no folder, so the strip is empty before the choice.
    EXPECT_FALSE(f.cbProjectLU()->value().has_value());
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);

    choose(ids[1]);
    EXPECT_EQ(f.tblProjects().value(Column::ID).toLongLong(), ids[1]);
    // The view holds the image at its own size, not scaled to the view.
    EXPECT_EQ(f.iconView()->image().size(), QSize(1200, 800));
    EXPECT_FALSE(f.launchView()->hasImage());
    // The order ignores case: a case-sensitive order would put UWP before iPhone.
    EXPECT_EQ(joined(stripNames()), "Icon_MainIcon.ico|iPhone_AppIcon120.png|UWP_DelphiLogo44.png")
        << "no hidden file, no sub-folder, no text file";
    EXPECT_EQ(f.thumbnailStrip()->selectedIndex(), 0);
    // The second entry is iPhone_AppIcon120.png, written at 120 x 120.
    EXPECT_EQ(f.thumbnailStrip()->imageInfoText(1), "120 x 120");
    EXPECT_TRUE(f.FilesGenerated());
    EXPECT_EQ(f.LastOutputFolder(), path("X"));
    // Built from the project's own check boxes (iPhone only), 2x width and icon proportions.
    ASSERT_EQ(f.GenList().size(), 13u);
    // With no launch image the icon sets the proportions: 300 × 1200 / 800 = 450, and entry 12 is
    // twice entry 9 in each dimension.
    EXPECT_EQ(f.GenList()[9], (GenRec{300, 450, "iPhone_Launch2x"}));
    EXPECT_EQ(f.GenList()[12], (GenRec{600, 900, "iPhone_LaunchDark3x"}));
    EXPECT_EQ(f.tblProjects().state(), RowState::Browse) << "loading never edits the row";
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << joined(m_dialogs.texts());
}

// The strip always shows the chosen project's output folder, empty when it has none or the
// folder is missing; the target list and "Update Project" follow from what it shows.
TEST_F(ProjectsTest, TheStripAndTheTargetListFollowTheChosenProject)
{
    const QString X = generatedFolder("X");
    const std::vector<qint64> ids = seed({
        {path("Start.dproj"), {}, {}, {}},
        {path("A.dproj"), X, writeImage("a.png", {100, 100}), {}, {false, false, false, true}},
        {path("B.dproj"), {}, {}, {}},
        {path("C.dproj"), X, writeImage("c.png", {300, 100}), {}, {false, true, false, false}},
        {path("D.dproj"), path("missing"), {}, writeImage("d.png", {90, 160}), {true, true, true, true}},
    });
    start();
    MainFormTestAccess f = form();
    // Refreshes the actions before reading Update Project's state, so each check reflects the
    // project chosen last.
    const auto updateProjectEnabled = [&] {
        m_form->updateActions();
        return f.aProject()->isEnabled();
    };
    // A's only platform flag is Windows, so the list holds exactly these two tiles.
    const QStringList windowsTargets{"UWP_DelphiLogo44", "UWP_DelphiLogo150"};

    choose(ids[1]);
    ASSERT_EQ(f.thumbnailStrip()->imageCount(), 3);
    ASSERT_EQ(genIds(), windowsTargets);
    ASSERT_TRUE(updateProjectEnabled());
    // A moved selection marks the strip: a refill shows up as the selection going back to 0.
    f.thumbnailStrip()->setSelectedIndex(2);

    // C shares the folder: the strip is not filled again, but the list is C's own.
    choose(ids[3]);
    // C's own 300 x 100 icon replaces A's even though the two projects share a folder.
    EXPECT_EQ(f.iconView()->image().size(), QSize(300, 100));
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 3);
    EXPECT_EQ(f.thumbnailStrip()->selectedIndex(), 2) << "not filled again";
    EXPECT_TRUE(genIds().contains("iPhone_AppIcon120"));
    EXPECT_FALSE(genIds().contains("UWP_DelphiLogo44"));
    EXPECT_TRUE(f.FilesGenerated());
    EXPECT_TRUE(updateProjectEnabled());

    // D's folder is missing: nothing of X is shown under D, and there is nothing to update.
    choose(ids[4]);
    EXPECT_FALSE(f.iconView()->hasImage());
    EXPECT_EQ(f.launchView()->image().size(), QSize(90, 160));
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
    EXPECT_FALSE(f.FilesGenerated());
    EXPECT_FALSE(updateProjectEnabled());

    // Back to A: its images are shown and can be written into the project again.
    choose(ids[1]);
    EXPECT_EQ(joined(stripNames()), "Icon_MainIcon.ico|iPhone_AppIcon120.png|UWP_DelphiLogo44.png");
    EXPECT_EQ(genIds(), windowsTargets);
    EXPECT_TRUE(f.FilesGenerated());
    EXPECT_TRUE(updateProjectEnabled());

    // B has no folder: the strip is cleared.
    choose(ids[2]);
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
    EXPECT_FALSE(f.FilesGenerated());
    EXPECT_FALSE(updateProjectEnabled());

    // And A once more, after a project without a folder.
    choose(ids[1]);
    // B cleared the strip, so choosing A fills it again and the selection starts over at 0.
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 3);
    EXPECT_EQ(f.thumbnailStrip()->selectedIndex(), 0);
    EXPECT_EQ(genIds(), windowsTargets);
    EXPECT_TRUE(f.FilesGenerated());
    EXPECT_TRUE(updateProjectEnabled());
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << joined(m_dialogs.texts());
}

TEST_F(ProjectsTest, FolderTextsCompareExactly)
{
    const QString sep = QDir::separator();
    generatedFolder("Out");
    generatedFolder("out"); // a second folder where names keep their case, the same one elsewhere
    const struct
    {
        QString first;
        QString second;
    } cases[] = {
        {path("Out"), path("out")},
        {path("Out"), path("Out") + sep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        // Removing the database file makes each pass seed a fresh catalogue; the form from the
        // pass before is released at the end of the loop.
        QFile::remove(m_dir.filePath("Glimmerix.db"));
        const std::vector<qint64> ids = seed({
            {path("Start.dproj"), {}, {}, {}},
            {path("A.dproj"), c.first, {}, {}},
            {path("B.dproj"), c.second, {}, {}, {false, false, false, true}},
        });
        start();
        MainFormTestAccess f = form();
        // Choosing A first makes c.first the folder last shown.
        choose(ids[1]);
        ASSERT_EQ(f.LastOutputFolder(), c.first);
        // Both texts name a folder holding the same three images, so only a comparison of the
        // texts tells them apart; the Sentinel and the moved selection show whether choosing B
        // rebuilt the list and refilled the strip.
        f.GenList() = Sentinel;
        f.thumbnailStrip()->setSelectedIndex(2);

        choose(ids[2]);
        EXPECT_EQ(f.LastOutputFolder(), c.second);
        EXPECT_EQ(genIds(), (QStringList{"UWP_DelphiLogo44", "UWP_DelphiLogo150"})) << "rebuilt";
        EXPECT_EQ(f.thumbnailStrip()->imageCount(), 3);
        EXPECT_EQ(f.thumbnailStrip()->selectedIndex(), 0) << "refilled";
        m_form.reset();
    }
}

TEST_F(ProjectsTest, AFolderWithoutImagesEmptiesTheStripAndKeepsTheTargetList)
{
    // Plain holds a text file and an image only in a sub-folder, so it has no image at its top
    // level.
    writeFile(path("Plain/readme.txt"), "text");
    writeImage("Plain/sub/inner.png", {16, 16});
    const std::vector<qint64> ids = seed({
        {path("Start.dproj"), generatedFolder("X"), {}, {}},
        {path("A.dproj"), path("Plain"), {}, {}},
    });
    start();
    MainFormTestAccess f = form();
    ASSERT_TRUE(f.FilesGenerated()) << "the first row loads at start-up";
    // Had choosing a folder without images rebuilt the target list, this Sentinel would be gone.
    f.GenList() = Sentinel;

    choose(ids[1]);
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
    EXPECT_FALSE(f.FilesGenerated());
    EXPECT_EQ(f.GenList(), Sentinel);
    // The folder is recorded as last shown even though it added nothing to the strip.
    EXPECT_EQ(f.LastOutputFolder(), path("Plain"));
}

TEST_F(ProjectsTest, ChoosingTheCurrentProjectReloadsNothing)
{
    const QString icon = writeImage("icon.png", {64, 64});
    const std::vector<qint64> ids = seed({{path("A.dproj"), {}, icon, {}}});
    start();
    MainFormTestAccess f = form();
    ASSERT_EQ(f.iconView()->image().size(), QSize(64, 64));

    // A reload would now show 32 x 32, so an unchanged 64 x 64 proves nothing was loaded again.
    writeImage("icon.png", {32, 32});
    choose(ids[0]); // A is current since start-up, though the lookup held nothing
    EXPECT_EQ(f.cbProjectLU()->value(), ids[0]);
    EXPECT_EQ(f.iconView()->image().size(), QSize(64, 64)) << "not loaded again";
}

// A missing file or a folder is passed over in silence; a file that is there but does not
// decode is told, once a session, naming the file and why.
TEST_F(ProjectsTest, MissingImagesLeaveTheViewsEmptyAndUnreadableOnesAreToldOnce)
{
    // notimage.png holds text and folder.png is a directory; in the second case a blank in front
    // of the real image's path makes the stored text name no existing file, so that case is silent
    // too.
    writeFile(path("notimage.png"), "plain text");
    QDir().mkpath(m_dir.filePath("folder.png"));
    const struct
    {
        QString icon;
        QString splash;
    } cases[] = {
        {path("missing.png"), path("notimage.png")},
        {path("folder.png"), " " + writeImage("real.png", {8, 8})},
    };
    // The start row has both images, so each later choice must clear the views rather than leave
    // them filled.
    std::vector<ProjectRow> seeds{{path("Start.dproj"), {}, writeImage("start.png", {50, 50}), writeImage("s.png", {40, 80})}};
    for (const auto &c : cases)
        seeds.push_back({path(QStringLiteral("P%1.dproj").arg(seeds.size())), {}, c.icon, c.splash});
    const std::vector<qint64> ids = seed(seeds);
    start();
    MainFormTestAccess f = form();
    ASSERT_TRUE(f.iconView()->hasImage());

    // Starts at 1 to skip the start row.
    for (size_t i = 1; i < ids.size(); ++i) {
        choose(ids[i]);
        EXPECT_FALSE(f.iconView()->hasImage()) << i;
        EXPECT_FALSE(f.launchView()->hasImage()) << i;
    }
    const QString told = QStringLiteral("The image \"%1\" cannot be loaded. The file is not an image of a type this "
                                        "program reads.")
                             .arg(path("notimage.png"));
    EXPECT_EQ(m_dialogs.texts(), QStringList{told});

    // Coming back to the project reports nothing again.
    choose(ids[0]);
    choose(ids[1]);
    EXPECT_EQ(m_dialogs.texts(), QStringList{told});
}

// The project loaded at start-up is told about once the window is on screen, over the
// window, not in a box of its own before the window appears.
TEST_F(ProjectsTest, AStoredImageThatDoesNotLoadAtStartIsToldOverTheShownWindow)
{
    writeFile(path("notimage.png"), "plain text");
    seed({{path("A.dproj"), {}, path("notimage.png"), {}}});
    start();
    // Nothing is told yet, because the window is not on screen.
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << joined(m_dialogs.texts());

    m_form->show();
    // waitFor keeps polling until the message arrives after the window is shown.
    ASSERT_TRUE(waitFor([&] { return !m_dialogs.messages().empty(); }));
    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    const ScriptedDialogs::Message &told = m_dialogs.messages().front();
    EXPECT_EQ(told.text.toStdString(), QStringLiteral("The image \"%1\" cannot be loaded. The file is not an image "
                                                      "of a type this program reads.")
                                           .arg(path("notimage.png"))
                                           .toStdString());
    EXPECT_EQ(told.parent, m_form.get());
    EXPECT_TRUE(told.parentVisible);
}

TEST_F(ProjectsTest, APendingChangeIsStoredBeforeAnotherProjectBecomesCurrent)
{
    const std::vector<qint64> ids = seed({{path("A.dproj"), {}, {}, {}}, {path("B.dproj"), {}, {}, {}}});
    start();
    MainFormTestAccess f = form();

    // An image loaded but not saved.
    const QString icon = writeImage("icon.png", {20, 20});
    // Editing the row directly, not through a view, leaves the icon path pending.
    f.tblProjects().edit();
    f.tblProjects().setValue(Column::IconImageName, icon);
    choose(ids[1]);
    EXPECT_EQ(f.tblProjects().value(Column::ID).toLongLong(), ids[1]);
    EXPECT_EQ(f.tblProjects().state(), RowState::Browse);
    EXPECT_EQ(storedValue(ids[0], Column::IconImageName).toString(), icon);

    // A new row that cannot be stored stays current, and the lookup shows the choice.
    addProject(path("B.dproj"));
    // The add itself fails with the uniqueness error, as in the test above, so forgetting it
    // leaves only what the choice reports.
    m_dialogs.forget();
    choose(ids[0]);
    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].text, "UNIQUE constraint failed: Projects.ProjectFile.");
    EXPECT_EQ(f.tblProjects().state(), RowState::Insert);
    EXPECT_EQ(f.tblProjects().asString(Column::ProjectFile), path("B.dproj"));
    EXPECT_EQ(f.cbProjectLU()->value(), ids[0]);
    EXPECT_EQ(f.cbProjectLU()->currentText(), path("A.dproj"));
}

TEST_F(ProjectsTest, DeletingTheLastRowClearsTheViewsAndTheStrip)
{
    const std::vector<qint64> ids =
        seed({{path("A.dproj"), generatedFolder("X"), writeImage("icon.png", {64, 64}), {}}});
    start();
    MainFormTestAccess f = form();
    ASSERT_EQ(f.thumbnailStrip()->imageCount(), 3);
    ASSERT_TRUE(f.FilesGenerated());

    // Delete asks a Yes/No question; without the queued Yes, showMessageBox would fail the test
    // and answer No.
    m_dialogs.queueAnswer(MessageAnswer::Yes);
    run(f.deleteProject());
    ASSERT_TRUE(f.tblProjects().isEmpty());
    EXPECT_FALSE(f.iconView()->hasImage());
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
    EXPECT_FALSE(f.FilesGenerated());
}

TEST_F(ProjectsTest, DisabledControlsLoadNothing)
{
    seed({{path("A.dproj"), {}, writeImage("icon.png", {64, 64}), {}}});
    start();
    MainFormTestAccess f = form();
    // A has no launch image, so any reload would clear this hand-set picture.
    f.launchView()->setImage(QImage(30, 30, QImage::Format_RGB32));

    // With controls disabled, the after-scroll handler is called directly and must return without
    // loading anything.
    f.tblProjects().disableControls();
    f.tblProjectsAfterScroll();
    f.tblProjects().enableControls();
    EXPECT_TRUE(f.launchView()->hasImage()) << "not cleared";
}

TEST_F(ProjectsTest, TheTargetListReadsTheEditorsAndTheLaunchProportions)
{
    seed({{path("A.dproj"), {}, {}, {}, {false, true, true, false}}});
    start();
    MainFormTestAccess f = form();
    const struct
    {
        QSize icon; // empty: cleared
        QSize splash;
        int twoxWidth;
        GenRec launch2x;
        GenRec iPadLaunch;
    } cases[] = {
        {{}, {}, 400, {400, 400, "iPhone_Launch2x"}, {800, 800, "iPad_Launch2x"}},
        {{1200, 800}, {}, 400, {400, 600, "iPhone_Launch2x"}, {800, 1200, "iPad_Launch2x"}},
        {{1200, 800}, {1080, 1920}, 400, {400, 225, "iPhone_Launch2x"}, {800, 450, "iPad_Launch2x"}},
        {{}, {640, 960}, 400, {400, 266, "iPhone_Launch2x"}, {800, 532, "iPad_Launch2x"}},
        {{}, {15, 22}, 22, {22, 14, "iPhone_Launch2x"}, {44, 28, "iPad_Launch2x"}},
    };
    // With no image the launch rows are square; otherwise the launch image, or failing that the
    // icon, sets the proportions: an 1200 x 800 icon at width 400 gives 400 × 1200 / 800 = 600, a
    // 1080 x 1920 launch image gives 400 × 1080 / 1920 = 225, 640 x 960 gives 266 with the
    // fraction dropped, and the iPad row is twice the iPhone row.
    for (const auto &c : cases) {
        // The expected heights differ from case to case, so the trace names the case that failed.
        SCOPED_TRACE(c.launch2x.Height);
        // Both views are cleared so that an image from the last case cannot carry over into the
        // next one.
        f.iconView()->clear();
        f.launchView()->clear();
        if (!c.icon.isEmpty())
            f.iconView()->setImage(QImage(c.icon, QImage::Format_RGB32));
        if (!c.splash.isEmpty())
            f.launchView()->setImage(QImage(c.splash, QImage::Format_RGB32));
        f.cb2xWidth()->setValue(c.twoxWidth);
        f.BuildGenList();
        ASSERT_EQ(f.GenList().size(), 20u) << "iPhone 8 + iPad 5 + App Store + 6 launch rows";
        EXPECT_EQ(f.GenList()[14], c.launch2x);
        EXPECT_EQ(f.GenList()[18], c.iPadLaunch);
    }

    // An editor's value counts before the row is saved.
    f.cbIPad()->setValue(false);
    f.cbWindows()->setValue(true);
    ASSERT_EQ(f.tblProjects().state(), RowState::Edit);
    f.BuildGenList();
    // Dropping iPad removes its 7 rows (20 here against 13 for iPhone alone) and Windows adds 2
    // tiles: 20 − 7 + 2 = 15, with the first tile right after the 8 iPhone rows.
    EXPECT_EQ(f.GenList().size(), 15u);
    EXPECT_EQ(f.GenList()[8].ID, "UWP_DelphiLogo44");
    f.BuildGenList();
    EXPECT_EQ(f.GenList().size(), 15u) << "a rebuild replaces the list";
}
