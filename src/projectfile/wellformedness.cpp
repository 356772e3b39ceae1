#include "wellformedness.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace {

QString withoutFullStop(QString text)
{
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// The non-ASCII name characters of XML 1.0 Fifth Edition.
bool isNameStartChar(char32_t c)
{
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isOtherNameChar(char32_t c)
{
    return c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool qtTakesName(const QString &name)
{
    QXmlStreamReader reader(QStringLiteral("<%1/>").arg(name));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// The document as Qt's reader is to see it, and each stand-in with the text it stands for.
struct NamesQtKnows
{
    QString document;
    QHash<QString, QString> originals;
};

// Qt's reader knows the names of the Fourth Edition only, which lack whole blocks of later
// letters. Each character the Fifth Edition takes in names but Qt's reader does not take as
// such gets a stand-in of its own that the reader takes alike: a CJK ideograph for one that
// may begin a name, a combining mark for one that may only continue it, none of them found
// elsewhere in the document. So names stay as distinct as they were (a start tag is closed
// only by its own name), everywhere else the stand-in is just a character as the original
// is, and the verdict is the Fifth Edition's. A character beyond U+FFFF gets two stand-ins,
// so the UTF-16 length stays and offsets still point into the document.
NamesQtKnows withNamesQtKnows(const QString &document)
{
    constexpr char16_t startFirst = 0x4E00, startLast = 0x9FA5, otherFirst = 0x0300, otherLast = 0x0345;
    QSet<char16_t> present;
    for (const QChar unit : document) {
        const char16_t u = unit.unicode();
        if ((u >= startFirst && u <= startLast) || (u >= otherFirst && u <= otherLast))
            present.insert(u);
    }
    char16_t nextStart = startFirst, nextOther = otherFirst;
    const auto fresh = [&](char16_t &next, char16_t last) {
        while (next <= last && present.contains(next))
            ++next;
        return next <= last ? QChar(next++) : QChar();
    };

    NamesQtKnows result{document, {}};
    QHash<char32_t, QString> standIns; // empty for a character Qt's reader takes as it is
    for (qsizetype i = 0; i < document.size(); ++i) {
        const QChar unit = document.at(i);
        if (unit.unicode() < 0x80)
            continue;
        const bool pair = unit.isHighSurrogate() && i + 1 < document.size() && document.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(unit, document.at(i + 1)) : unit.unicode();
        auto standIn = standIns.constFind(c);
        if (standIn == standIns.constEnd()) {
            QString chosen;
            const bool start = isNameStartChar(c);
            if (start || isOtherNameChar(c)) {
                const QString original = document.mid(i, pair ? 2 : 1);
                if (qtTakesName(original) != start || !qtTakesName(QStringLiteral("a") + original)) {
                    for (qsizetype k = 0; k < original.size(); ++k)
                        chosen += start ? fresh(nextStart, startLast) : fresh(nextOther, otherLast);
                    // With the stand-ins used up, the character stays as it is.
                    if (chosen.contains(QChar()))
                        chosen.clear();
                    else
                        result.originals.insert(chosen, original);
                }
            }
            standIn = standIns.insert(c, chosen);
        }
        if (!standIn->isEmpty())
            result.document.replace(i, standIn->size(), *standIn);
        if (pair)
            ++i;
    }
    return result;
}

QString codeOf(QChar c)
{
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

// A control character is shown as its code: raw, it shows as nothing or moves the text about.
QString withControlsAsCodes(const QString &text)
{
    QString shown;
    for (const QChar c : text)
        shown += c.category() == QChar::Other_Control ? codeOf(c) : QString(c);
    return shown;
}

} // namespace

std::optional<XmlFault> firstWellFormednessFault(const QString &document)
{
    const NamesQtKnows names = withNamesQtKnows(document);
    QXmlStreamReader reader(names.document);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return XmlFault{QStringLiteral("A document type declaration is not allowed in a project file"),
                            document.indexOf(QStringLiteral("<!DOCTYPE"))};
        case QXmlStreamReader::StartElement: {
            // Attribute values hold no "<", so the last one before the reader's position opens the tag.
            const qsizetype tagStart = document.lastIndexOf(u'<', reader.characterOffset() - 1);
            // The reader takes a namespace declared twice on one element, which XML does not.
            QSet<QStringView> prefixes;
            for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations()) {
                if (prefixes.contains(declaration.prefix())) {
                    const QString name = declaration.prefix().isEmpty()
                        ? QStringLiteral("xmlns")
                        : QStringLiteral("xmlns:") + declaration.prefix().toString();
                    return XmlFault{QStringLiteral("Attribute '%1' redefined").arg(name), tagStart};
                }
                prefixes.insert(declaration.prefix());
            }
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) {
        QString reason = withoutFullStop(reader.errorString());
        // The reader quotes what it stopped at; the user's own characters are the ones to show.
        for (auto original = names.originals.constBegin(); original != names.originals.constEnd(); ++original)
            reason.replace(original.key(), original.value());
        const qsizetype at = reader.characterOffset() - 1;
        // A control character it quotes as nothing at all; its code says which it was.
        if (at >= 0 && at < document.size() && document.at(at).category() == QChar::Other_Control) {
            reason.replace(QStringLiteral("''"), codeOf(document.at(at)));
            reason.replace(QStringLiteral("'") + document.at(at) + QStringLiteral("'"), codeOf(document.at(at)));
        }
        return XmlFault{withControlsAsCodes(reason), reader.characterOffset()};
    }
    return std::nullopt;
}
