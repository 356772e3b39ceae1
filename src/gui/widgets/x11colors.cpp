#include "x11colors.h"

#include "colorvalue.h"

#include <QColor>
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>

namespace {

std::vector<std::vector<int>> arrange()
{
    // Qt's named colours are the X11 set as the web took it over; the duplicates (grey and
    // gray, aqua and cyan, ...) collapse to one swatch.
    std::set<QRgb> seen;
    std::vector<QColor> colors;
    for (const QString &name : QColor::colorNames()) {
        const QColor color = QColor::fromString(name);
        if (!color.isValid() || color.alpha() != 255 || !seen.insert(color.rgb()).second)
            continue;
        colors.push_back(color);
    }
    // Twelve hue families of 30 degrees, then the greys (almost no saturation).
    constexpr int Greys = 12;
    std::map<int, std::vector<QColor>> families;
    for (const QColor &color : colors) {
        const QColor hsl = color.toHsl();
        const bool grey = hsl.hslSaturation() < 24 || hsl.hue() < 0;
        const int family = grey ? Greys : ((hsl.hue() + 15) % 360) / 30;
        families[family].push_back(color);
    }
    std::vector<std::vector<int>> rows;
    for (auto &[family, members] : families) {
        std::sort(members.begin(), members.end(), [](const QColor &a, const QColor &b) {
            return a.lightnessF() != b.lightnessF() ? a.lightnessF() > b.lightnessF() : a.hueF() < b.hueF();
        });
        std::vector<int> row;
        for (const QColor &color : members)
            row.push_back(valueFromColor(color));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

const std::vector<std::vector<int>> &x11ColorRows()
{
    static const std::vector<std::vector<int>> rows = arrange();
    return rows;
}
