/*
 * Sets the application-wide widget style and palette in one call, and builds fonts from a
 * preferred list of families. The palette fills the normal roles first and then overrides a few
 * roles for disabled widgets only.
 */
#include "look.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void applyLook(QApplication &application)
{
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QPalette palette;
    const QColor face(0xEC, 0xEF, 0xF3);
    const QColor text(0x23, 0x2B, 0x36);
    const QColor accent(0xE8, 0x74, 0x0C);
    // A setColor call without a colour group writes the colour into every group, disabled
    // included.
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xF3, 0xF5, 0xF7));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0xF7, 0xF8, 0xFA));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xCE));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(0xE2, 0xE6, 0xEB));
    palette.setColor(QPalette::Mid, QColor(0xB9, 0xC1, 0xCB));
    palette.setColor(QPalette::Dark, QColor(0x8C, 0x96, 0xA3));
    palette.setColor(QPalette::Link, QColor(0xC2, 0x5E, 0x05));
    // These disabled-only entries must come after the all-group calls above, or those calls would
    // overwrite them.
    const QColor disabledText(0x9A, 0xA3, 0xAE);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xC9, 0xCF, 0xD6));
    application.setPalette(palette);
}

QFont lookFont(const QFont &base, int pixelSize)
{
    QFont font = base;
    // Families are tried in order; the base font's own family comes last, so the font still
    // resolves when neither named family is installed.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Segoe UI"), base.family()});
    // setPixelSize replaces any point size the base font carried.
    font.setPixelSize(pixelSize);
    return font;
}
