#include "glyph.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Resources of a static library are registered only when something refers to them.
static void registerGlyphs()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(glyphs);
        return true;
    }();
    Q_UNUSED(registered);
}

QIcon glyph(const QString &name)
{
    registerGlyphs();
    QSvgRenderer renderer(QStringLiteral(":/glyphs/") + name + QStringLiteral(".svg"));
    Q_ASSERT(renderer.isValid());
    // Drawn here rather than by an icon plugin, at the design size and at twice it for dense
    // screens; the style derives the disabled look from these.
    QIcon icon;
    const QSize design = renderer.defaultSize();
    for (int scale : {1, 2}) {
        QPixmap pixmap(design * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
