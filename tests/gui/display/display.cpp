#include "display.h"

#include "waitfor.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

QImage grabScreen(const QRect &area)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // The root window holds what every window shows, frames and popups included.
    const qreal ratio = screen->devicePixelRatio();
    QImage image = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    // Back to the widgets' coordinates under a display scale.
    if (ratio != 1.0)
        image = image.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGB32);
}

int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    }
    return dark;
}

int darkPixels(const QImage &image)
{
    return darkPixels(image, image.rect());
}

void saveShot(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("GLIMMERIX_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QStringList windowProperty(const QWidget &window, const char *property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QString::fromLatin1(property)});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0) {
        ADD_FAILURE() << "xprop failed: " << xprop.readAllStandardError().toStdString();
        return {};
    }
    const QString text = QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
    // "NAME(TYPE) = a, b" or "NAME(TYPE): window id # 0x..."; "NAME:  not found." when unset.
    static const QRegularExpression line(QStringLiteral("^[^(]+\\([^)]*\\)\\s*[=:]\\s*(.*)$"));
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch())
        return {};
    QStringList values = match.captured(1).split(u',', Qt::SkipEmptyParts);
    for (QString &value : values)
        value = value.trimmed();
    return values;
}

namespace {

void xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // The program handles each key and click as it arrives, as it does for a user's.
    if (!tool.waitForStarted(10000) || !waitFor([&] { return tool.state() == QProcess::NotRunning; })
        || tool.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString() << " failed: "
                      << tool.readAllStandardError().toStdString();
}

} // namespace

void clickAt(const QPoint &global)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    xdotool({QStringLiteral("mousemove"), QString::number(qRound(global.x() * ratio)),
             QString::number(qRound(global.y() * ratio))});
    // Let the program see the pointer arrive before the button goes down, as with a hand.
    QTest::qWait(50);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void pressKeys(const QString &keys)
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys.split(u' '));
}

namespace {

// The frame's extents the window manager announced on the window, in the widgets' coordinates;
// none while it has not framed the window (or never frames it, as a popup).
std::optional<QMargins> frameExtents(const QWidget &window)
{
    // Left, right, top, bottom, in the screen's pixels.
    const QStringList extents = windowProperty(window, "_NET_FRAME_EXTENTS");
    if (extents.size() != 4)
        return std::nullopt;
    const qreal ratio = window.devicePixelRatioF();
    const auto side = [&](int i) { return qRound(extents[i].toInt() / ratio); };
    return QMargins(side(0), side(2), side(1), side(3));
}

} // namespace

QRect frameOnScreen(const QWidget &window)
{
    const std::optional<QMargins> extents = frameExtents(window);
    return extents ? window.geometry().marginsAdded(*extents) : window.frameGeometry();
}

bool waitForFramed(QWidget &window)
{
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // The window manager frames the window before mapping it and announces the frame's extents.
    // Qt's frameGeometry() is no sign: it keeps the margins it read before the frame existed
    // until the window is next moved or resized, which on a busy machine left it unframed.
    const bool framed = waitFor([&] { return frameExtents(window).has_value(); }, 5000);
    QTest::qWait(200);
    return framed;
}

namespace {

// Counts the paints the event loop delivers to the widgets of one window.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &window) : m_window(window) { qApp->installEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && static_cast<QWidget *>(object)->window() == &m_window)
            ++m_count;
        return false;
    }

private:
    QWidget &m_window;
    int m_count = 0;
};

} // namespace

bool waitForRepaint(QWidget &window)
{
    const PaintCounter paints(window);
    // Laid out first, then painted whole, so that the paint covers whatever changed before this
    // call. A paint is flushed to the X server as it is made, on the connection every grab uses.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window.update();
    return waitFor([&] { return paints.count() > 0; }, 5000);
}

void typeText(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}
