/*
 * End-to-end tests of the main window's Generate action, built on MainFormFixture. Each test seeds
 * project rows, starts the window, loads an icon and runs aGenerate, then checks the files on
 * disk, the thumbnail strip, GenList, PB's max and position, FilesGenerated and the messages that
 * ScriptedDialogs recorded. Several tests hook QAbstractEventDispatcher::awake to inspect or
 * disturb the window while a run pumps messages. expectRestored is the closing check shared by
 * successful and failed runs alike.
 */
#include "mainformfixture.h"

#include "boundcheckbox.h"
#include "colorcombobox.h"
#include "imagecombobox.h"
#include "imageview.h"
#include "pathtext.h"
#include "progressbar.h"
#include "projectlookup.h"
#include "ribbon.h"
#include "screencursor.h"
#include "spinedit.h"
#include "thumbnailstrip.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// Returns a width x height image of one colour, RGB32 by default, so that probes read back opaque
// colours.
QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// A missing or half-written file decodes to a null image, which the strip test counts as
// incomplete.
QImage readPng(const QString &path)
{
    QImageReader reader(path);
    return reader.read();
}

// Only the fourth flag is set; the tests use it as the target that writes two PNG tiles and one
// icon.
const Platforms WindowsOnly{false, false, false, true};

// A project that writes True Color images into the folder, so that a run keeps exact colours.
ProjectRow trueColour(const QString &outputFolder, Platforms platforms)
{
    return {.outputFolder = outputFolder, .platforms = platforms, .pixelFormat = 2};
}

} // namespace

class GenerateTest : public MainFormFixture
{
protected:
    // Starts the window on the projects with a red icon image loaded.
    void startWithIcon(const std::vector<ProjectRow> &projects)
    {
        // The ids are kept so that a test can switch the project lookup between rows by their
        // position.
        m_ids = seed(projects);
        start();
        form().iconView()->setImage(filled(64, 64, Qt::red));
        // Clears the messages raised during start-up, so that each test sees only the dialogs of
        // its own run.
        m_dialogs.forget();
    }

    // Every run must give these back, whether it succeeded or failed: the busy cursor, the ribbon
    // and the project lookup.
    void expectRestored()
    {
        EXPECT_FALSE(ScreenCursor::isBusy());
        EXPECT_TRUE(form().ribbon()->isEnabled());
        EXPECT_TRUE(form().cbProjectLU()->isEnabled());
    }

    std::vector<qint64> m_ids;
};

TEST_F(GenerateTest, OnlyWindowsWritesTheTwoTilesAndTheIconIntoAFolderCreatedWithItsParents)
{
    // Two levels of this path do not exist, so the run has to create the folder together with its
    // parents.
    const QString out = path("missing/parents/out");
    // A second, empty row lets the test switch away from the generating project later on.
    startWithIcon({trueColour(out, WindowsOnly), {}});
    MainFormTestAccess f = form();

    run(f.aGenerate());

    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(entries(out), (QStringList{"Icon_MainIcon.ico", "UWP_DelphiLogo150.png", "UWP_DelphiLogo44.png"}));
    EXPECT_EQ(readPng(out + "/UWP_DelphiLogo44.png").size(), QSize(44, 44));
    EXPECT_EQ(readPng(out + "/UWP_DelphiLogo150.png").size(), QSize(150, 150));
    const QByteArray ico = readFile(out + "/Icon_MainIcon.ico");
    ASSERT_GE(ico.size(), 6);
    // An ICO header stores its image count as a little-endian value in bytes 4 and 5.
    EXPECT_EQ(quint8(ico[4]) | quint8(ico[5]) << 8, 10) << "ten frames";

    // PB counts only the two PNG tiles; the icon is added to the strip beyond that count.
    EXPECT_EQ(f.PB()->max(), 2);
    EXPECT_EQ(f.PB()->position(), 2.0);
    ASSERT_EQ(f.thumbnailStrip()->imageCount(), 3);
    EXPECT_EQ(f.thumbnailStrip()->imageFileName(0), out + "/UWP_DelphiLogo44.png");
    EXPECT_EQ(f.thumbnailStrip()->imageFileName(1), out + "/UWP_DelphiLogo150.png");
    EXPECT_EQ(f.thumbnailStrip()->imageFileName(2), out + "/Icon_MainIcon.ico");
    // The icon's thumbnail reports its largest frame instead of a single size.
    EXPECT_EQ(f.thumbnailStrip()->imageInfoText(2), "Max 512 x 512");
    EXPECT_EQ(f.thumbnailStrip()->imageBottomText(2), "Icon_MainIcon.ico");
    EXPECT_EQ(f.thumbnailStrip()->selectedIndex(), 0);
    // The icon's entry carries 0 x 0, since each of its frames has its own size.
    EXPECT_EQ(f.GenList(), (GenRecList{{44, 44, "UWP_DelphiLogo44"}, {150, 150, "UWP_DelphiLogo150"},
                                       {0, 0, "Icon_MainIcon"}}));
    EXPECT_TRUE(f.FilesGenerated());
    expectRestored();

    // A second run starts afresh: neither thumbnails nor icon entries pile up.
    run(f.aGenerate());
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 3);
    EXPECT_EQ(f.GenList().size(), 3u);

    // The folder the run made is the one the strip shows: a project without a folder shows
    // none of it, and the project's own images come back with it.
    f.cbProjectLU()->setValue(m_ids[1]);
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
    EXPECT_FALSE(f.FilesGenerated());
    f.cbProjectLU()->setValue(m_ids[0]);
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 3);
    EXPECT_TRUE(f.FilesGenerated());
}

TEST_F(GenerateTest, NoPlatformTickedWritesNothingAndStillCompletes)
{
    const QString out = path("out");
    startWithIcon({trueColour(out, {})});
    MainFormTestAccess f = form();
    // The stale thumbnail and the cleared flag show that even an empty run resets the strip and
    // sets FilesGenerated.
    f.thumbnailStrip()->clear();
    f.thumbnailStrip()->appendImage(path("earlier.png"));
    f.FilesGenerated() = false;

    run(f.aGenerate());

    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(entries(out).isEmpty());
    EXPECT_EQ(f.PB()->max(), 0);
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 0);
    // -1 means that nothing is selected once the strip is empty.
    EXPECT_EQ(f.thumbnailStrip()->selectedIndex(), -1);
    EXPECT_TRUE(f.GenList().empty());
    EXPECT_TRUE(f.FilesGenerated());
    expectRestored();
}

TEST_F(GenerateTest, AnOutputFolderThatIsAFileShowsTheErrorAndChangesNothing)
{
    const QString file = path("taken");
    // A plain file sits at the output path, so no folder can be created there.
    QFile(file).open(QIODevice::WriteOnly);
    startWithIcon({trueColour(file, WindowsOnly)});
    MainFormTestAccess f = form();
    f.thumbnailStrip()->clear();
    f.thumbnailStrip()->appendImage(path("earlier.png"));
    // These values are set before the run, so the test can show that a refused run leaves PB, the
    // strip and GenList untouched.
    f.PB()->setMax(7);
    f.PB()->setPosition(3);
    const GenRecList earlier{{1, 1, "Earlier"}};
    f.GenList() = earlier;
    f.FilesGenerated() = false;

    run(f.aGenerate());

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].text, "The Output Folder does not exist!");
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Error);
    EXPECT_EQ(m_dialogs.messages()[0].buttons, MessageButtons::Ok);
    // The run neither deleted nor replaced the file.
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 1);
    EXPECT_EQ(f.PB()->max(), 7);
    EXPECT_EQ(f.PB()->position(), 3.0);
    EXPECT_EQ(f.GenList(), earlier);
    EXPECT_FALSE(f.FilesGenerated());
    expectRestored();
}

TEST_F(GenerateTest, SizesThatCannotBeRenderedRefuseTheRunBeforeAnythingIsWritten)
{
    // What an emptied 2x Width editor gives, with a portrait launch image: H2 is 0.
    const QString out = path("out");
    // The second flag ticks the target that writes the iPhone launch images; a twoxSize of 1 is
    // the width under test.
    startWithIcon({{.outputFolder = out, .platforms = {false, true, false, false}, .twoxSize = 1}});
    MainFormTestAccess f = form();
    // With this portrait image the derived launch size is 1 x 0, as the expected message spells
    // out.
    f.launchView()->setImage(filled(1080, 1920, Qt::blue));
    f.thumbnailStrip()->clear();
    f.thumbnailStrip()->appendImage(path("earlier.png"));
    const GenRecList earlier{{1, 1, "Earlier"}};
    f.GenList() = earlier;
    f.FilesGenerated() = false;

    run(f.aGenerate());

    ASSERT_EQ(m_dialogs.messages().size(), 1u) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(m_dialogs.messages()[0].text,
              "The 2x Width of 1 with a launch image of 1080 x 1920 gives the launch images a size of 1 x 0."
              " Choose a 2x Width of at least 2.");
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Error);
    // The size check runs before the output folder is created.
    EXPECT_FALSE(QFileInfo::exists(out)) << "nothing written, not even the folder";
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 1);
    EXPECT_EQ(f.GenList(), earlier);
    EXPECT_FALSE(f.FilesGenerated());
    expectRestored();

    // A width that fits lets the same project generate.
    f.cb2xWidth()->setValue(2);
    // The editor's value only counts once saveChanges stores it in the row; forget then clears the
    // earlier refusal before the retry.
    run(f.saveChanges());
    m_dialogs.forget();
    run(f.aGenerate());
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(out + "/iPhone_Launch2x.png"));
    EXPECT_TRUE(f.FilesGenerated());
}

TEST_F(GenerateTest, AFailedImageKeepsWhatWasWrittenAndRestoresTheWindow)
{
    const QString out = path("out");
    // The second tile's name is taken by a folder, which even root cannot write a file over.
    QDir().mkpath(out + "/UWP_DelphiLogo150.png");
    startWithIcon({trueColour(out, WindowsOnly)});
    MainFormTestAccess f = form();
    f.FilesGenerated() = false;

    run(f.aGenerate());

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Error);
    // Only the start of the message is fixed, because the reason given by the file system may
    // follow it.
    EXPECT_TRUE(m_dialogs.messages()[0].text.startsWith("Cannot create file \"" + out + "/UWP_DelphiLogo150.png\""))
        << m_dialogs.messages()[0].text.toStdString();
    // The first tile stays on disk; the icon, which comes after the tiles, is never written.
    EXPECT_EQ(entries(out), (QStringList{"UWP_DelphiLogo150.png", "UWP_DelphiLogo44.png"}));
    EXPECT_TRUE(QFileInfo(out + "/UWP_DelphiLogo150.png").isDir());
    // The strip holds only the tile written before the failure, and nothing in it is selected.
    EXPECT_EQ(f.thumbnailStrip()->imageCount(), 1);
    EXPECT_EQ(f.thumbnailStrip()->selectedIndex(), -1);
    EXPECT_EQ(f.PB()->max(), 2);
    // Position 1 of 2: PB stopped at the tile that failed.
    EXPECT_EQ(f.PB()->position(), 1.0);
    EXPECT_EQ(f.GenList().size(), 2u) << "as built, without the icon entry";
    EXPECT_FALSE(f.FilesGenerated());
    expectRestored();
}

TEST_F(GenerateTest, TheRunKeepsToItsProjectWhateverHappensWhileItPumpsMessages)
{
    const QString outA = path("a");
    const QString outB = path("b");
    QDir().mkpath(outB);
    startWithIcon({trueColour(outA, WindowsOnly), trueColour(outB, {})});
    MainFormTestAccess f = form();

    // From the message pass after the first image: the lookup must be closed to the user; then
    // the row moves to project B anyway, its (missing) images are shown and the list is rebuilt
    // for B, which has no targets at all.
    bool probed = false;
    // These defaults fail the later checks if the probe never runs.
    bool lookupEnabled = true;
    size_t listDuringRun = 99;
    const QMetaObject::Connection pump =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
            // awake fires on every pass of the loop, so the probe waits for the first thumbnail
            // and then acts only once.
            if (probed || f.thumbnailStrip()->imageCount() < 1)
                return;
            probed = true;
            lookupEnabled = f.cbProjectLU()->isEnabled();
            // Moves the table row to project B without going through the lookup, clears the icon,
            // and rebuilds the list for B.
            f.tblProjects().locate(m_ids[1]);
            f.iconView()->clear();
            f.BuildGenList();
            listDuringRun = f.GenList().size();
        });
    run(f.aGenerate());
    QObject::disconnect(pump);

    ASSERT_TRUE(probed);
    EXPECT_FALSE(lookupEnabled);
    // B has no platform ticked, so its list is empty.
    EXPECT_EQ(listDuringRun, 0u);
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(entries(outA), (QStringList{"Icon_MainIcon.ico", "UWP_DelphiLogo150.png", "UWP_DelphiLogo44.png"}));
    // Nothing reaches B's folder, even though that folder exists.
    EXPECT_TRUE(entries(outB).isEmpty());
    const QImage late = readPng(outA + "/UWP_DelphiLogo150.png");
    ASSERT_EQ(late.size(), QSize(150, 150)) << "drawn from the run's icon, not the cleared view";
    // The red comes from the icon loaded at start, so the run drew on its own copy of the source
    // after the view was cleared.
    EXPECT_EQ(late.pixelColor(75, 75), QColor(Qt::red));
    EXPECT_EQ(f.PB()->position(), 2.0);
    // After the run the list holds A's targets again, not the empty list built for B during the
    // run.
    EXPECT_EQ(f.GenList(), (GenRecList{{44, 44, "UWP_DelphiLogo44"}, {150, 150, "UWP_DelphiLogo150"},
                                       {0, 0, "Icon_MainIcon"}}));
    expectRestored();
}

TEST_F(GenerateTest, ATargetTakesTheEditorsOptionsAndItsSourceByTheLaunchRule)
{
    const QString out = path("out");
    QDir().mkpath(out);
    // The trailing separator checks that file names join without a doubled slash; no platform is
    // ticked because GenerateImage is called directly.
    startWithIcon({trueColour(out + '/', {})});
    MainFormTestAccess f = form();
    // A 2:1 launch image: fitted into 40 x 40 it gives 40 x 20, and fitted into 40 x 30 it scales
    // by 2 to 40 x 20, leaving 5-pixel margins above and below.
    f.launchView()->setImage(filled(20, 10, Qt::blue));
    // Changed in the editors only: the row still holds white and "True Color".
    f.cbBackground()->setValue(0x00FF00); // green as 0x00BBGGRR
    // Format 1 asks for 256 colours, which the loop checks as an indexed PNG.
    f.cbFormat()->setValue(1);

    const struct
    {
        GenRec target;
        QSize size;
        QPoint probe;
        QColor colour;
    } cases[] = {
        {{40, 40, "iPad_SpotLight80"}, {40, 40}, {20, 20}, Qt::red}, // no launch literal: the icon
        {{40, 40, "iPad_Launch2x"}, {40, 20}, {20, 10}, Qt::blue},   // square: fitted, not padded
        {{40, 30, "Android_SplashImage426"}, {40, 30}, {20, 15}, Qt::blue},
        {{40, 30, "Android_SplashImage426"}, {40, 30}, {20, 2}, Qt::green}, // the margin
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.ID.toStdString());
        f.GenerateImage(c.target.Width, c.target.Height, c.target.ID);
        const QString file = out + '/' + c.target.ID + ".png";
        const QImage image = readPng(file);
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.pixelColor(c.probe), c.colour);
        // Byte 25 of a PNG is the colour type in the IHDR chunk, and 3 there means a palette.
        EXPECT_EQ(readFile(file).at(25), 3) << "256 colours: an indexed PNG";
        // Each generated image is appended to the end of the strip.
        EXPECT_EQ(f.thumbnailStrip()->imageFileName(f.thumbnailStrip()->imageCount() - 1), file);
    }
}

TEST_F(GenerateTest, TheStripAndTheProgressBarFollowTheListInOrderWhileTheWorkersRender)
{
    const QString out = path("out");
    // Every flag but the first is ticked; the size asserted below sums the targets of these
    // platforms.
    startWithIcon({trueColour(out, {false, true, true, true})});
    MainFormTestAccess f = form();

    // At every pass of the message loop: the strip shows a prefix of the list, the bar counts
    // exactly the images shown, and each shown file is complete on disk.
    std::vector<std::pair<int, double>> seen;
    // checked moves forward with the strip, so that each shown file is read back only once.
    QStringList incomplete;
    int checked = 0;
    const QMetaObject::Connection pump =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
            const int shown = f.thumbnailStrip()->imageCount();
            seen.emplace_back(shown, f.PB()->position());
            for (; checked < shown; ++checked) {
                if (readPng(f.thumbnailStrip()->imageFileName(checked)).isNull())
                    incomplete << f.thumbnailStrip()->imageFileName(checked);
            }
        });
    run(f.aGenerate());
    QObject::disconnect(pump);

    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(incomplete.isEmpty()) << incomplete.join('\n').toStdString();
    const GenRecList &list = f.GenList();
    ASSERT_EQ(list.size(), 8u + 5u + 2u + 7u + 1u);
    ASSERT_EQ(f.thumbnailStrip()->imageCount(), int(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(f.thumbnailStrip()->imageFileName(int(i)), GenFileName(out, list[i].ID)) << i;
    ASSERT_FALSE(seen.empty());
    for (std::size_t k = 0; k < seen.size(); ++k) {
        // Passes where the strip shows more entries than PB's max came after the icon was added.
        if (seen[k].first > f.PB()->max())
            continue; // the icon, shown after the bar is full
        // PB's position must equal the number of thumbnails shown at every pass, and that number
        // must never go down.
        EXPECT_EQ(seen[k].second, double(seen[k].first)) << "pass " << k;
        if (k > 0) {
            EXPECT_GE(seen[k].first, seen[k - 1].first) << "pass " << k;
        }
    }
    // Only the listed files remain, so the workers leave no temporary file behind.
    EXPECT_EQ(entries(out).size(), list.size()) << "no temporary file is left";
}

TEST_F(GenerateTest, RunsBackToBackWriteTheSameSetAndTheWindowClosesRightAfter)
{
    // Large enough that a run's sources and colour reduction are still being released when
    // the next run starts and when the window closes.
    const QString out = path("out");
    // pixelFormat 1 forces a colour reduction, whose clean-up may still be running when the next
    // run starts.
    m_ids = seed({{.outputFolder = out, .platforms = WindowsOnly, .pixelFormat = 1}});
    start();
    QImage icon = filled(1024, 1024, Qt::red, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y)
        icon.setPixelColor(y, y, QColor::fromHsv(y % 360, 255, 255));
    form().iconView()->setImage(icon);
    m_dialogs.forget();

    std::vector<QByteArray> first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        run(form().aGenerate());
        EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
        const QStringList files = entries(out);
        ASSERT_EQ(files, (QStringList{"Icon_MainIcon.ico", "UWP_DelphiLogo150.png", "UWP_DelphiLogo44.png"}));
        ASSERT_EQ(form().thumbnailStrip()->imageCount(), 3);
        std::vector<QByteArray> bytes;
        for (const QString &file : files)
            bytes.push_back(readFile(out + '/' + file));
        // Round 0 supplies the reference bytes; round 1 must write byte-identical files, so the
        // reduction must give the same result each time.
        if (round == 0)
            first = bytes;
        else
            EXPECT_EQ(bytes, first);
        expectRestored();
    }
    // Starting again closes the window right after the second run; the three files must still be
    // there.
    start();
    EXPECT_EQ(entries(out).size(), 3u);
}
