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

} // namespace

std::optional<XmlFault> firstWellFormednessFault(const QString &document)
{
    QXmlStreamReader reader(document);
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
    if (reader.hasError())
        return XmlFault{withoutFullStop(reader.errorString()), reader.characterOffset()};
    return std::nullopt;
}
