#pragma once

#include <QString>

#include <optional>

struct XmlFault
{
    QString reason;   // without a closing full stop
    qsizetype offset; // in characters of the document
};

// The first thing a conforming, namespace-aware XML parser refuses in the document, if any:
// stray "&", undeclared entities, duplicate attributes and namespace declarations, invalid
// characters and references, and the rest of what XML calls not well-formed. A document type
// declaration is refused too: project files have none, and entities declared in one could
// hold elements that only the IDE would see.
std::optional<XmlFault> firstWellFormednessFault(const QString &document);
