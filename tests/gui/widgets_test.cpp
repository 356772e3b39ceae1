/*
 * Unit tests for the GUI widgets, each building its own widget with no state shared between tests.
 * They check that a cleared ImageView holds one background pixel and how it maps widget points
 * into the fitted image, and that HintArea ignores a shortfall of zero or less. Colour values are
 * converted with red in the low byte, and ThumbnailStrip keeps texts and a single selection and
 * spreads its grid evenly. runGuarded shows only real errors in a dialog, through the
 * ScriptedDialogs recorder.
 */
#include "colorvalue.h"
#include "error.h"
#include "guarded.h"
#include "hintarea.h"
#include "imageview.h"
#include "scripteddialogs.h"
#include "thumbnailstrip.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(ImageView, AClearedViewHoldsOnePixelOfItsBackground)
{
    ImageView view;
    view.setBackground(QColor(243, 245, 247));
    view.clear();
    EXPECT_EQ(view.image().size(), QSize(1, 1));
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(243, 245, 247));
    EXPECT_FALSE(view.hasImage());

    // Per this test, an image one pixel wide does not count as loaded even when it is 40 rows
    // tall, while one two pixels wide counts, even if it has a single row.
    for (const auto &[size, loaded] : {std::pair{QSize(1, 40), false}, {QSize(2, 1), true}, {QSize(64, 64), true}}) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        view.setImage(image);
        EXPECT_EQ(view.hasImage(), loaded) << size.width() << " x " << size.height();
    }
}

TEST(ImageView, MapsWidgetPositionsIntoTheFittedImage)
{
    ImageView view;
    view.resize(230, 230);
    QImage wide(100, 40, QImage::Format_ARGB32); // fitted 230 x 92, rows 69 to 160
    wide.fill(Qt::blue);
    view.setImage(wide);

    struct Case
    {
        QPoint widget;
        QPoint image;
    };
    // The mapping divides by the scale 230 / 100 = 2.3 and rounds down, not toward zero: (115,
    // 115) gives (115 / 2.3, (115 - 69) / 2.3) = (50, 20), (229, 160) gives (99.6, 39.6) = (99,
    // 39), and (115, 68) gives y = -1 / 2.3 = -0.4, which becomes -1.
    const Case cases[] = {
        {{0, 69}, {0, 0}},       // the first pixel
        {{229, 160}, {99, 39}},  // the last pixel
        {{115, 115}, {50, 20}},
        {{115, 68}, {50, -1}},   // the margin above the image maps outside it
        {{115, 161}, {50, 40}},  // and so does the margin below
        {{0, 0}, {0, -30}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(view.scr2Bmp(c.widget), c.image) << c.widget.x() << ", " << c.widget.y();
    }

    // A cleared view's single pixel fills the whole view.
    view.clear();
    EXPECT_EQ(view.scr2Bmp(QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(view.scr2Bmp(QPoint(229, 229)), QPoint(0, 0));
}

namespace {

// A window that counts the requests to lay it out again.
class LayoutCounter : public QWidget
{
public:
    // The test resets this to zero before counting, so that requests from the first show are left
    // out.
    int requests = 0;

protected:
    bool event(QEvent *event) override
    {
        // The comparison adds one for each LayoutRequest and zero for any other event.
        requests += event->type() == QEvent::LayoutRequest;
        // Passing the event on keeps the window's own layout handling.
        return QWidget::event(event);
    }
};

} // namespace

// The window asks for a shortfall of its own size less what it needs, which is negative
// whenever the screen has room: that is no shortfall, and no reason to lay the window out again.
TEST(HintArea, ANegativeShortfallIsNoShortfall)
{
    LayoutCounter window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("A hint of several words, wrapped over a few lines."));
    label->setWordWrap(true);
    auto *area = new HintArea(label);
    layout->addWidget(area);
    // Showing the window and handling its events lets the first layout settle, so minimumSizeHint
    // is read from the finished layout.
    window.show();
    QCoreApplication::processEvents();
    const QSize minimum = area->minimumSizeHint();

    window.requests = 0;
    // Zero and a repeated -40 are included, so neither a zero shortfall nor setting the same value
    // again may cause a layout request or change the hint.
    for (const int pixels : {-1, -40, 0, -40}) {
        SCOPED_TRACE(pixels);
        area->setShortfall(pixels);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.requests, 0);
        EXPECT_EQ(area->minimumSizeHint(), minimum);
    }
}

TEST(ColorValue, ConvertsBetweenWindowsValuesAndColours)
{
    EXPECT_EQ(valueFromColor(Qt::red), 0x0000FF);
    EXPECT_EQ(valueFromColor(Qt::blue), 0xFF0000);
    // 243 is 0xF3, 245 is 0xF5 and 247 is 0xF7, so red lands in the lowest byte: 0xF7F5F3.
    EXPECT_EQ(valueFromColor(QColor(243, 245, 247)), 0xF7F5F3);
    EXPECT_EQ(colorFromValue(0xF7F5F3), QColor(243, 245, 247));
    // -1 stands for no colour in both directions: it gives an invalid QColor, and an invalid
    // QColor gives -1.
    EXPECT_FALSE(colorFromValue(-1).isValid());
    EXPECT_EQ(valueFromColor(QColor()), -1);
}

namespace {

// QImage::save picks the format from the file suffix. A failed save is only recorded, and the path
// is still returned.
QString writeImage(const QTemporaryDir &dir, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::green);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace

TEST(ThumbnailStrip, ShowsFileNamesAndDimensionsAndOneSelection)
{
    QTemporaryDir dir;
    ThumbnailStrip strip;
    strip.resize(700, 400);
    EXPECT_EQ(strip.selectedIndex(), -1);

    EXPECT_EQ(strip.appendImage(writeImage(dir, "iPhone_AppIcon120.png", QSize(120, 120))), 0);
    EXPECT_EQ(strip.appendImage(writeImage(dir, "Android_SplashImage426.png", QSize(426, 320))), 1);
    // A file that cannot be read still takes a place and an index.
    EXPECT_EQ(strip.appendImage(dir.filePath("missing.png")), 2);
    EXPECT_EQ(strip.imageCount(), 3);
    EXPECT_EQ(strip.imageBottomText(1), "Android_SplashImage426.png");
    EXPECT_EQ(strip.imageInfoText(1), "426 x 320");
    EXPECT_EQ(strip.imageInfoText(2), "") << "a file that cannot be read has no dimensions";

    strip.setImageInfoText(0, "Max 512 x 512");
    strip.setImageBottomText(0, "Icon_MainIcon.ico");
    EXPECT_EQ(strip.imageInfoText(0), "Max 512 x 512");
    EXPECT_EQ(strip.imageBottomText(0), "Icon_MainIcon.ico");

    strip.setSelectedIndex(1);
    EXPECT_EQ(strip.selectedIndex(), 1);
    // An index past the end leaves nothing selected, not the previous selection.
    strip.setSelectedIndex(7);
    EXPECT_EQ(strip.selectedIndex(), -1);
    strip.setSelectedIndex(0);
    strip.grab(); // paints, reading the visible thumbnails
    strip.clear();
    EXPECT_EQ(strip.imageCount(), 0);
    EXPECT_EQ(strip.selectedIndex(), -1);
}

TEST(ThumbnailStrip, SpreadsTheColumnsOverTheWholeWidth)
{
    ThumbnailStrip strip;
    strip.resize(700, 400);
    // Showing the strip gives its viewport a real width, which the column count below depends on.
    strip.show();
    for (int i = 0; i < 9; ++i)
        strip.appendImage(QStringLiteral("/nowhere/%1.png").arg(i));

    const int width = strip.viewport()->width();
    // As many 160-pixel columns as fit, the same gap before, between and after them.
    const int columns = (width - 8) / (ThumbnailStrip::ThumbnailSize + 8);
    ASSERT_GE(columns, 2);
    // QRect::right() is left + width - 1, so subtracting one more gives the number of empty pixels
    // between the first two items.
    const int gap = strip.itemRect(1).left() - strip.itemRect(0).right() - 1;
    EXPECT_EQ(strip.itemRect(0).left(), gap);
    // The space left after the last column may exceed the gap only by the remainder of spreading,
    // at most one pixel per column.
    EXPECT_LE(width - strip.itemRect(columns - 1).right() - 1 - gap, columns);
    EXPECT_EQ(strip.itemRect(columns).left(), gap) << "the next row starts at the left again";
    EXPECT_GT(strip.itemRect(columns).top(), strip.itemRect(0).bottom());
    EXPECT_EQ(strip.indexAt(strip.itemRect(4).center()), 4);
}

TEST(Guarded, ErrorsReachTheDefaultErrorDialogAndAbortsStaySilent)
{
    ScriptedDialogs dialogs;
    // A message without a closing full stop gets one, while one ending in a bracket is shown as it
    // stands.
    runGuarded(dialogs, [] { throw Error("The file is locked"); });
    runGuarded(dialogs, [] { throw Error("Ends in a bracket)"); });
    runGuarded(dialogs, [] { throw SilentAbort(); });
    // For a nested exception, the innermost message is shown ("disk full."), not the outer one.
    runGuarded(dialogs, [] {
        try {
            throw std::runtime_error("disk full");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("cannot save"));
        }
    });
    runGuarded(dialogs, [] {});

    // SilentAbort and the block that throws nothing produce no dialog, so three messages remain.
    // The ASSERT stops the test before the loop if the count is wrong.
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.texts(), QStringList({"The file is locked.", "Ends in a bracket)", "disk full."}));
    for (const auto &message : dialogs.messages()) {
        EXPECT_EQ(message.type, MessageType::Error);
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
        EXPECT_EQ(message.caption, MessageCaption::ApplicationTitle);
    }
}
