#include "breadcrumb.h"
#include "colorcombobox.h"
#include "folderlistview.h"
#include "imagedlgformtestaccess.h"
#include "imageview.h"
#include "look.h"
#include "mainformfixture.h"
#include "projectlookup.h"
#include "scopedenvironment.h"
#include "waitfor.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

void writeImage(const QString &path, const QList<QColor> &row)
{
    QImage image(int(row.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < row.size(); ++x)
        image.setPixelColor(x, 0, row[x]);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// A modal script that picks the file in the image dialog as a user does: moves to its folder,
// selects it and runs "Add Image". openedAt receives the folder the dialog opened at.
std::function<int(QDialog &)> choose(const QString &file, QString *openedAt = nullptr)
{
    return [file, openedAt](QDialog &dialog) {
        auto *crumb = dialog.findChild<Breadcrumb *>(QStringLiteral("ShellBreadCrumb"));
        auto *list = dialog.findChild<FolderListView *>(QStringLiteral("fileList"));
        auto *add = dialog.findChild<QAction *>(QStringLiteral("aAddImage"));
        EXPECT_TRUE(crumb && list && add);
        if (openedAt)
            *openedAt = crumb->selectedPath();
        crumb->setSelectedPath(QFileInfo(file).path());
        list->setCurrentIndex(list->indexOf(file));
        ImageDlgFormTestAccess{static_cast<ImageDlgForm &>(dialog)}.updateActions(); // the idle pass
        add->trigger();
        return dialog.result();
    };
}

// The close box, after noting where the dialog opened.
std::function<int(QDialog &)> closeBox(QString *openedAt)
{
    return [openedAt](QDialog &dialog) {
        *openedAt = dialog.findChild<Breadcrumb *>(QStringLiteral("ShellBreadCrumb"))->selectedPath();
        return int(QDialog::Rejected);
    };
}

void mouse(QWidget *view, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, type == QEvent::MouseMove ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

QColor colourOf(const ImageView *view)
{
    return view->image().pixelColor(0, 0);
}

} // namespace

// One project whose stored image paths point into images/, which holds a red, a blue and a
// green image, a three-pixel strip red | blue | white and a file that does not decode.
class SourcesTest : public MainFormFixture
{
protected:
    void SetUp() override
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("images/other"));
        writeImage(image("red.png"), {Qt::red, Qt::red});
        writeImage(image("green.png"), {Qt::green, Qt::green});
        writeImage(image("other/blue.png"), {Qt::blue, Qt::blue});
        writeImage(image("strip.png"), {Qt::red, Qt::blue, Qt::white});
        writeFile(image("broken.png"), "not an image");
        // The image dialog falls back to the home folder; the test keeps it to itself.
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        m_home.emplace("HOME", QFile::encodeName(home()));
    }

    QString home() const { return QDir::cleanPath(m_dir.filePath(QStringLiteral("home"))); }

    QString image(const QString &name) const { return path(QStringLiteral("images/") + name); }

    // The window on one stored project with these image paths.
    void startOn(const QString &icon, const QString &splash = QString())
    {
        m_id = seed({{.icon = icon, .splash = splash}}).front();
        start();
    }

    QVariant stored(const QString &column) { return storedValue(m_id, column); }

    ProjectTable &table() { return form().tblProjects(); }
    ImageView *icon() { return form().iconView(); }
    ImageView *splash() { return form().launchView(); }

    // The centre of pixel (x, 0) of the icon view's strip image in widget coordinates, as the
    // view fits the image: the same position serves either view.
    QPointF onStrip(int x)
    {
        const double scale = std::min(icon()->width() / 3.0, double(icon()->height()));
        const double left = (icon()->width() - 3 * scale) / 2;
        return {left + (x + 0.5) * scale, icon()->height() / 2.0};
    }

    qint64 m_id = 0;
    std::optional<ScopedEnvironment> m_home;
};

TEST_F(SourcesTest, LoadingShowsTheImageAndLeavesItsPathPendingInTheRow)
{
    startOn(image("red.png"));
    ASSERT_EQ(colourOf(icon()), QColor(Qt::red));

    QString openedAt;
    m_dialogs.queueModal(choose(image("other/blue.png"), &openedAt));
    form().btnLoadIcon()->click();
    EXPECT_EQ(openedAt, path("images")) << "the folder of the stored path";
    EXPECT_EQ(colourOf(icon()), QColor(Qt::blue));
    EXPECT_EQ(table().asString(Column::IconImageName), image("other/blue.png"));
    EXPECT_EQ(table().state(), RowState::Edit);
    m_form->updateActions();
    EXPECT_TRUE(form().saveChanges()->isEnabled());
    EXPECT_TRUE(form().cancelChanges()->isEnabled());
    EXPECT_FALSE(form().aGenerate()->isEnabled());
    EXPECT_EQ(stored(Column::IconImageName).toString(), image("red.png"));

    // Loading the other image while editing: both paths wait for one "Save Changes".
    m_dialogs.queueModal(choose(image("green.png"), &openedAt));
    form().btnLoadSplash()->click();
    EXPECT_EQ(openedAt, home()) << "no launch image yet";
    EXPECT_EQ(colourOf(splash()), QColor(Qt::green));
    EXPECT_EQ(colourOf(icon()), QColor(Qt::blue));
    EXPECT_EQ(table().state(), RowState::Edit);
    run(form().saveChanges());
    EXPECT_EQ(stored(Column::IconImageName).toString(), image("other/blue.png"));
    EXPECT_EQ(stored(Column::SplashImageName).toString(), image("green.png"));
    EXPECT_EQ(m_dialogs.texts(), QStringList());
}

// "Cancel Changes" puts back the stored images with their paths, so what is shown is what a
// run renders.
TEST_F(SourcesTest, CancellingTheRowAfterALoadOrAClearRestoresThePathsAndTheViews)
{
    const QString out = path("out");
    m_id = seed({{.outputFolder = out, .icon = image("red.png"), .splash = image("green.png"),
                  .platforms = {false, false, false, true}}})
               .front();
    start();
    m_dialogs.queueModal(choose(image("other/blue.png")));
    form().btnLoadIcon()->click();
    form().clearLaunchButton()->click();

    // The dialog follows the pending path; closing it changes nothing.
    QString openedAt;
    m_dialogs.queueModal(closeBox(&openedAt));
    form().btnLoadIcon()->click();
    EXPECT_EQ(openedAt, path("images/other"));
    EXPECT_EQ(table().asString(Column::IconImageName), image("other/blue.png"));
    ASSERT_EQ(colourOf(icon()), QColor(Qt::blue));
    ASSERT_FALSE(splash()->hasImage());

    run(form().cancelChanges());
    EXPECT_EQ(table().state(), RowState::Browse);
    EXPECT_EQ(table().asString(Column::IconImageName), image("red.png"));
    EXPECT_EQ(table().asString(Column::SplashImageName), image("green.png"));
    EXPECT_EQ(colourOf(icon()), QColor(Qt::red));
    EXPECT_EQ(colourOf(splash()), QColor(Qt::green));

    // The Windows tiles are drawn from the icon image: the stored red one.
    run(form().aGenerate());
    const QImage tile(out + "/UWP_DelphiLogo44.png");
    ASSERT_FALSE(tile.isNull());
    EXPECT_EQ(tile.pixelColor(tile.width() / 2, tile.height() / 2), QColor(Qt::red));
    EXPECT_EQ(m_dialogs.texts(), QStringList());
}

TEST_F(SourcesTest, TheDialogOpensAtTheHomeFolderWhenTheHeldFolderIsGone)
{
    startOn(path("gone/old.png"));
    QString openedAt;
    m_dialogs.queueModal(closeBox(&openedAt));
    form().btnLoadIcon()->click();
    EXPECT_EQ(openedAt, home());
    EXPECT_EQ(table().state(), RowState::Browse);
}

// The dialog as the user meets it: shown and active, its list holding the focus. The first item
// carries the keyboard's focus then, though nobody selected it. The keys go to the window, which
// hands them to its focused control; the close box ends the dialog if they did not.
std::function<int(QDialog &)> pressInList(QList<Qt::Key> keys)
{
    return [keys](QDialog &dialog) {
        auto *list = dialog.findChild<FolderListView *>(QStringLiteral("fileList"));
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_TRUE(list->currentIndex().isValid()) << "the keyboard's focus is on an item";
        EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
        for (const Qt::Key key : keys) {
            if (dialog.isVisible())
                QTest::keyClick(dialog.windowHandle(), key);
        }
        return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
    };
}

TEST_F(SourcesTest, EnterInTheImageListChoosesOnlyTheSelectedFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("images/flat")));
    writeImage(image("flat/a.png"), {Qt::green});
    writeImage(image("flat/b.png"), {Qt::blue});
    writeImage(image("flat/icon.png"), {Qt::red});
    startOn(image("flat/icon.png"));

    m_dialogs.queueModal(pressInList({Qt::Key_Return}));
    form().btnLoadIcon()->click();
    EXPECT_EQ(colourOf(icon()), QColor(Qt::red)) << "one Enter with nothing selected replaced the icon";
    EXPECT_EQ(table().asString(Column::IconImageName), image("flat/icon.png"));
    EXPECT_EQ(table().state(), RowState::Browse);

    // Once the keyboard has selected a file, Enter takes it.
    const struct
    {
        const char *what;
        QList<Qt::Key> keys;
        QString chosen;
        QColor colour;
    } cases[] = {
        {"Down selects the next file", {Qt::Key_Down, Qt::Key_Return}, image("flat/b.png"), Qt::blue},
        {"Space selects the focused file", {Qt::Key_Space, Qt::Key_Return}, image("flat/a.png"), Qt::green},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_dialogs.queueModal(pressInList(c.keys));
        form().btnLoadIcon()->click();
        EXPECT_EQ(colourOf(icon()), c.colour);
        EXPECT_EQ(table().asString(Column::IconImageName), c.chosen);
    }
    EXPECT_EQ(m_dialogs.beeps(), 0);
}

// A path is never stored without its picture: the view and the row stay as they were.
TEST_F(SourcesTest, AFileThatDoesNotDecodeIsRefusedNamingTheFile)
{
    startOn(image("red.png"));
    m_dialogs.queueModal(choose(image("broken.png")));
    form().btnLoadIcon()->click();
    EXPECT_EQ(colourOf(icon()), QColor(Qt::red));
    EXPECT_EQ(table().asString(Column::IconImageName), image("red.png"));
    EXPECT_EQ(table().state(), RowState::Browse);
    EXPECT_EQ(m_dialogs.texts(),
              QStringList{QStringLiteral("The image \"%1\" cannot be loaded. The file is not an image of a type this "
                                         "program reads.")
                              .arg(image("broken.png"))});
}

TEST_F(SourcesTest, ClearingEmptiesOneViewAndItsColumnWithoutTouchingTheFile)
{
    startOn(image("red.png"), image("green.png"));
    ASSERT_TRUE(splash()->hasImage());

    form().clearLaunchButton()->click();
    EXPECT_FALSE(splash()->hasImage());
    EXPECT_EQ(table().asString(Column::SplashImageName), QString());
    EXPECT_EQ(colourOf(icon()), QColor(Qt::red));
    EXPECT_EQ(table().asString(Column::IconImageName), image("red.png"));
    EXPECT_EQ(table().state(), RowState::Edit);

    form().clearIconButton()->click();
    EXPECT_FALSE(icon()->hasImage());
    EXPECT_EQ(table().asString(Column::IconImageName), QString());
    EXPECT_TRUE(QFileInfo::exists(image("red.png")));
    EXPECT_TRUE(QFileInfo::exists(image("green.png")));
    EXPECT_EQ(stored(Column::IconImageName).toString(), image("red.png"));

    // An empty view cleared again from a stored row still starts an edit.
    run(form().saveChanges());
    ASSERT_FALSE(icon()->hasImage());
    form().clearIconButton()->click();
    EXPECT_EQ(table().state(), RowState::Edit);
    EXPECT_EQ(table().asString(Column::IconImageName), QString());
}

TEST_F(SourcesTest, LoadingIntoAnEmptyCatalogueBeginsANewRowWithBothViewsEmpty)
{
    start();
    ASSERT_TRUE(table().isEmpty());
    m_dialogs.queueModal(choose(image("red.png")));
    form().btnLoadIcon()->click();
    EXPECT_EQ(table().state(), RowState::Insert);
    EXPECT_EQ(table().asString(Column::IconImageName), image("red.png"));
    EXPECT_EQ(table().asInteger(Column::PickColor), 0xFFFFFF) << "a new project's defaults";
    // The new row's row change cleared the view that the load had filled.
    EXPECT_FALSE(icon()->hasImage());
    EXPECT_FALSE(splash()->hasImage());

    // A project is stored only with its project file: "Save Changes" says so and keeps the row
    // pending, and "Cancel Changes" drops it.
    run(form().saveChanges());
    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].text.toStdString(),
              "The project has no project file, so it cannot be saved. Projects are added with \"Add Project\"; "
              "\"Cancel Changes\" drops this one.");
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Error);
    EXPECT_EQ(table().state(), RowState::Insert);
    EXPECT_TRUE(storedProjects().empty());
    run(form().cancelChanges());
    EXPECT_TRUE(table().isEmpty());
    EXPECT_TRUE(storedProjects().empty());
}

TEST_F(SourcesTest, AClickWhileSamplingStoresTheIconPixelAndEndsSampling)
{
    startOn(image("strip.png"));
    m_form->show();
    const struct
    {
        const char *what;
        QPointF at;
        Qt::MouseButton button;
        int colour;
    } cases[] = {
        {"red", onStrip(0), Qt::LeftButton, 255},
        {"blue", onStrip(1), Qt::RightButton, 16711680},
        {"white", onStrip(2), Qt::MiddleButton, 16777215},
        {"margin", QPointF(icon()->width() / 2.0, 1), Qt::LeftButton, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form().btnPickColor()->click();
        ASSERT_TRUE(form().btnPickColor()->isChecked());
        EXPECT_EQ(icon()->cursor().shape(), Qt::PointingHandCursor);

        mouse(icon(), QEvent::MouseButtonPress, c.at, c.button);
        EXPECT_EQ(table().asInteger(Column::PickColor), c.colour);
        EXPECT_EQ(form().cbBackground()->value(), c.colour);
        EXPECT_EQ(table().state(), RowState::Edit);
        EXPECT_FALSE(form().btnPickColor()->isChecked());
        EXPECT_EQ(icon()->cursor().shape(), Qt::ArrowCursor);
    }

    // Sampling has ended: a further click does nothing.
    mouse(icon(), QEvent::MouseButtonPress, onStrip(0), Qt::LeftButton);
    EXPECT_EQ(table().asInteger(Column::PickColor), -1);
    EXPECT_EQ(stored(Column::PickColor).toInt(), 0xFFFFFF);
}

TEST_F(SourcesTest, SamplingReadsTheColourChannelsWhateverTheirAlpha)
{
    QImage translucent(3, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(255, 0, 0, 128));
    translucent.setPixel(1, 0, qRgba(0, 0, 255, 0));
    translucent.setPixel(2, 0, qRgba(0, 255, 0, 1));
    ASSERT_TRUE(translucent.save(image("translucent.png")));
    startOn(image("translucent.png"));
    m_form->show();
    form().btnPickColor()->click();
    for (const auto &[x, colour] : {std::pair{0, 0x0000FF}, {1, 0xFF0000}, {2, 0x00FF00}}) {
        mouse(icon(), QEvent::MouseMove, onStrip(x));
        EXPECT_EQ(form().cbBackground()->value(), colour) << "pixel " << x;
    }
}

TEST_F(SourcesTest, TheLaunchViewSamplesTheIconImage)
{
    startOn(image("strip.png"), image("green.png"));
    m_form->show();
    form().btnPickColor()->click();

    mouse(splash(), QEvent::MouseMove, onStrip(0));
    EXPECT_EQ(form().cbBackground()->value(), 255);
    EXPECT_EQ(table().state(), RowState::Edit);
    EXPECT_EQ(table().asInteger(Column::PickColor), 255) << "pending in the row";

    mouse(splash(), QEvent::MouseButtonPress, onStrip(1), Qt::LeftButton);
    EXPECT_EQ(table().asInteger(Column::PickColor), 16711680);
    EXPECT_FALSE(form().btnPickColor()->isChecked());
}

TEST_F(SourcesTest, WithSamplingOffTheViewsChangeNothing)
{
    startOn(image("strip.png"), image("green.png"));
    m_form->show();
    for (ImageView *view : {icon(), splash()}) {
        mouse(view, QEvent::MouseMove, onStrip(0));
        mouse(view, QEvent::MouseButtonPress, onStrip(1), Qt::LeftButton);
    }
    EXPECT_EQ(table().state(), RowState::Browse);
    EXPECT_EQ(form().cbBackground()->value(), 0xFFFFFF);
    EXPECT_EQ(icon()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SourcesTest, SwitchingSamplingOffLeavesTheLastShownColourPending)
{
    startOn(image("strip.png"));
    m_form->show();
    form().btnPickColor()->click();
    mouse(icon(), QEvent::MouseMove, onStrip(1));
    form().btnPickColor()->click();
    EXPECT_FALSE(form().btnPickColor()->isChecked());
    EXPECT_EQ(icon()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(form().cbBackground()->value(), 16711680);
    EXPECT_EQ(table().state(), RowState::Edit);

    run(form().cancelChanges());
    EXPECT_EQ(form().cbBackground()->value(), 0xFFFFFF);
}

TEST_F(SourcesTest, SamplingOnAnEmptyCatalogueBeginsANewRowFromTheClearedView)
{
    start();
    m_form->show();
    form().btnPickColor()->click();
    mouse(icon(), QEvent::MouseMove, QPointF(icon()->width() / 2.0, icon()->height() / 2.0));
    EXPECT_EQ(table().state(), RowState::Insert);
    EXPECT_EQ(form().cbBackground()->value(), ContentColorValue);
    EXPECT_EQ(table().asInteger(Column::PickColor), ContentColorValue);
}

// Pictures of the sizes users pick: a 7360 x 4912 camera photo (36 MP) and a 6000 x 6000 PNG,
// each above Qt's default decoding limit. They take a moment to write, and ctest runs every
// test in a process of its own, so they are written once into a folder that outlives the run,
// each whole under a temporary name and then renamed, and reused after.
class LargeSourcesTest : public SourcesTest
{
protected:
    static void SetUpTestSuite()
    {
        const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("glimmerix-test-large-sources-1"));
        QDir().mkpath(folder);
        s_folder = new QString(folder);
        writeOnce(QStringLiteral("photo.jpg"), [] {
            // Bands of colour, so a decode that went wrong shows in the pixels.
            QImage photo(7360, 4912, QImage::Format_RGB32);
            photo.fill(qRgb(30, 90, 200));
            for (int y = 0; y < 1000; ++y)
                std::fill_n(reinterpret_cast<QRgb *>(photo.scanLine(y)), photo.width(), qRgb(240, 200, 20));
            return std::pair{photo, 85};
        });
        writeOnce(QStringLiteral("square.png"), [] {
            QImage square(6000, 6000, QImage::Format_RGB32);
            square.fill(qRgb(20, 160, 60));
            for (int y = 5000; y < 6000; ++y)
                std::fill_n(reinterpret_cast<QRgb *>(square.scanLine(y)), square.width(), qRgb(200, 30, 30));
            // Little compression, quick to write: the test is about the pixel size.
            return std::pair{square, 80}; // zlib level 1
        });
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    template <typename Make>
    static void writeOnce(const QString &name, Make make)
    {
        const QString target = QDir(*s_folder).filePath(name);
        if (QFileInfo::exists(target))
            return;
        const auto [picture, quality] = make();
        const QString partial = target + QStringLiteral(".%1.partial").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(picture.save(partial, QFileInfo(name).suffix().toUpper().toLatin1().constData(), quality));
        // Another test process may have finished the same file meanwhile; either copy is whole.
        QFile::remove(target);
        ASSERT_TRUE(QFile::rename(partial, target) || QFileInfo::exists(target));
        QFile::remove(partial);
    }

    // A copy in the test's own folder, so a test may change it.
    QString large(const QString &name)
    {
        const QString copy = image(name);
        EXPECT_TRUE(QFile::copy(QDir(*s_folder).filePath(name), copy)) << name.toStdString();
        return copy;
    }

    static QString *s_folder;
};

QString *LargeSourcesTest::s_folder = nullptr;

TEST_F(LargeSourcesTest, LargePicturesLoadIntoTheViewsAndAgainAfterARestart)
{
    const QString photo = large(QStringLiteral("photo.jpg"));
    const QString square = large(QStringLiteral("square.png"));
    startOn(QString());

    m_dialogs.queueModal(choose(photo));
    form().btnLoadIcon()->click();
    m_dialogs.queueModal(choose(square));
    form().btnLoadSplash()->click();
    ASSERT_EQ(m_dialogs.texts(), QStringList());
    run(form().saveChanges());
    EXPECT_EQ(stored(Column::IconImageName).toString(), photo);
    EXPECT_EQ(stored(Column::SplashImageName).toString(), square);

    start();
    EXPECT_EQ(icon()->image().size(), QSize(7360, 4912));
    EXPECT_NEAR(qBlue(icon()->image().pixel(100, 4000)), 200, 8);
    EXPECT_NEAR(qRed(icon()->image().pixel(100, 10)), 240, 8);
    EXPECT_EQ(splash()->image().size(), QSize(6000, 6000));
    EXPECT_EQ(splash()->image().pixelColor(10, 10), QColor(20, 160, 60));
    EXPECT_EQ(splash()->image().pixelColor(10, 5999), QColor(200, 30, 30));
    EXPECT_EQ(m_dialogs.texts(), QStringList());
}

// Each refusal names the file and its cause; the row and the view keep what they held.
TEST_F(LargeSourcesTest, APictureThatCannotBeLoadedIsRefusedSayingWhy)
{
    // A GIF header asking for 20000 x 20000 pixels, the large PNG cut far too short to fill its
    // pixels, and the photo cut short.
    QByteArray huge("GIF89a\x20\x4E\x20\x4E\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\x20\x4E\x20\x4E\0\x02\x02\x44\x01\0;", 35);
    writeFile(image("huge.gif"), huge);
    writeFile(image("cut.png"), readFile(large(QStringLiteral("square.png"))).left(4000));
    const QByteArray photo = readFile(large(QStringLiteral("photo.jpg")));
    writeFile(image("cut.jpg"), photo.left(photo.size() / 2));
    const struct
    {
        QString file;
        QString reason;
    } cases[] = {
        {image("huge.gif"), "The image is too large: 20000 x 20000 pixels take 1526 MiB decoded, more than the 1024 MiB "
                            "this program decodes."},
        {image("cut.png"), "The file is damaged or incomplete (too little image data for 6000 x 6000 pixels)."},
        {image("cut.jpg"), "The file is damaged or incomplete (part of the image data is missing)."},
        {image("broken.png"), "The file is not an image of a type this program reads."},
    };
    startOn(image("red.png"));
    for (const auto &c : cases) {
        m_dialogs.forget();
        m_dialogs.queueModal(choose(c.file));
        form().btnLoadIcon()->click();
        EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("The image \"%1\" cannot be loaded. %2").arg(c.file, c.reason)});
        EXPECT_EQ(colourOf(icon()), QColor(Qt::red)) << c.file.toStdString();
        EXPECT_EQ(table().asString(Column::IconImageName), image("red.png"));
        EXPECT_EQ(table().state(), RowState::Browse);
    }
}

// A stored picture that no longer loads is told at the start, naming the file, not left as an
// empty view; and once, not at every return to its project.
TEST_F(LargeSourcesTest, AStoredPictureThatNoLongerLoadsIsToldOnce)
{
    const QString photo = large(QStringLiteral("photo.jpg"));
    const QString square = large(QStringLiteral("square.png"));
    writeFile(square, readFile(square).left(4000));
    const std::vector<qint64> ids = seed({{.icon = photo, .splash = square}, {}});
    start();
    EXPECT_EQ(icon()->image().size(), QSize(7360, 4912));
    EXPECT_FALSE(splash()->hasImage());
    const QStringList told{QStringLiteral("The image \"%1\" cannot be loaded. The file is damaged or incomplete "
                                          "(too little image data for 6000 x 6000 pixels).")
                               .arg(square)};
    m_form->show();
    EXPECT_TRUE(waitFor([&] { return !m_dialogs.texts().isEmpty(); }));
    EXPECT_EQ(m_dialogs.texts(), told);

    form().cbProjectLU()->setValue(ids[1]);
    form().cbProjectLU()->setValue(ids[0]);
    EXPECT_EQ(m_dialogs.texts(), told);
}
