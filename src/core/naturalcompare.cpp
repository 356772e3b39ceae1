#include "naturalcompare.h"

#include <algorithm>

namespace {

qsizetype endOfDigits(const QString &text, qsizetype from)
{
    while (from < text.size() && text.at(from).isDigit())
        ++from;
    return from;
}

// The run of digits as its value's digits: leading zeros dropped.
QStringView digitValue(const QString &text, qsizetype from, qsizetype end)
{
    while (from < end - 1 && text.at(from) == u'0')
        ++from;
    return QStringView(text).mid(from, end - from);
}

} // namespace

int compareNaturally(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const qsizetype endA = endOfDigits(a, i);
            const qsizetype endB = endOfDigits(b, j);
            const QStringView valueA = digitValue(a, i, endA);
            const QStringView valueB = digitValue(b, j, endB);
            // Without leading zeros, the longer run is the larger number.
            if (valueA.size() != valueB.size())
                return valueA.size() < valueB.size() ? -1 : 1;
            if (const int byDigits = valueA.compare(valueB); byDigits != 0)
                return byDigits;
            i = endA;
            j = endB;
            continue;
        }
        const int byLetter = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), Qt::CaseInsensitive);
        if (byLetter != 0)
            return byLetter;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Equal but for letter case or leading zeros: a fixed order all the same.
    return a.compare(b);
}

void sortNaturally(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return compareNaturally(a, b) < 0; });
}
