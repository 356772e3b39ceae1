#include "wellformedness.h"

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

// Qt's reader knows the names of the Fourth Edition only, which lack whole blocks of later
// letters. Each non-ASCII character that may begin a name becomes U+00C0, each that may only
// continue one U+00B7: both are name characters of the same kind to every edition. Everywhere
// else a name character is just a character, as these two are, so the verdict is the Fifth
// Edition's. The UTF-16 length stays, so offsets still point into the document.
QString withNamesQtKnows(const QString &document)
{
    QString mapped = document;
    for (qsizetype i = 0; i < mapped.size(); ++i) {
        const QChar unit = mapped.at(i);
        if (unit.unicode() < 0x80)
            continue;
        const bool pair = unit.isHighSurrogate() && i + 1 < mapped.size() && mapped.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(unit, mapped.at(i + 1)) : unit.unicode();
        const QChar stand = isNameStartChar(c) ? QChar(0xC0) : isOtherNameChar(c) ? QChar(0xB7) : QChar();
        if (!stand.isNull()) {
            mapped[i] = stand;
            if (pair)
                mapped[i + 1] = stand;
        }
        if (pair)
            ++i;
    }
    return mapped;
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
    const QString mapped = withNamesQtKnows(document);
    QXmlStreamReader reader(mapped);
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
        // The reader quotes the character it stopped at; the user's is the one to show.
        const qsizetype at = reader.characterOffset() - 1;
        if (at >= 0 && at < document.size() && mapped.at(at) != document.at(at)) {
            const bool pair = document.at(at).isLowSurrogate() && at > 0;
            const QString original = pair ? document.mid(at - 1, 2) : document.mid(at, 1);
            reason.replace(QStringLiteral("'") + mapped.at(at) + QStringLiteral("'"), QStringLiteral("'%1'").arg(original));
        }
        // A control character it quotes as nothing at all; its code says which it was.
        if (at >= 0 && at < document.size() && document.at(at).category() == QChar::Other_Control) {
            reason.replace(QStringLiteral("''"), codeOf(document.at(at)));
            reason.replace(QStringLiteral("'") + document.at(at) + QStringLiteral("'"), codeOf(document.at(at)));
        }
        return XmlFault{withControlsAsCodes(reason), reader.characterOffset()};
    }
    return std::nullopt;
}
