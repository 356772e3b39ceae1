#pragma once

#include "error.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The text one project-file entry is to receive.
struct EntryText
{
    QString id;
    QString text;
};

struct EntryRewrite
{
    QByteArray document;
    int updatedCount = 0;
    std::vector<QString> missingIds; // in the order of the entries asked for
};

// Sets every entry of the project file document named exactly like one of the IDs: the
// entries are the children of the property groups, which are the children of the document
// element named exactly "PropertyGroup". Every match is set and counted; an ID without any
// match is listed as missing. An entry that is empty gets the text; one holding a single
// text or CDATA section has it replaced; any other content is refused.
//
// Only the content of the set entries changes: every other byte of the document (comments,
// declaration, byte-order mark, line breaks, entity references) stays as its owner wrote it.
//
// Throws Error, naming fileName, when the document is not well-formed or an entry is
// refused.
EntryRewrite rewriteEntries(const QByteArray &document, const std::vector<EntryText> &entries,
                            const QString &fileName);

// Whether an error of rewriteEntries() says that the document did not load, as opposed to an
// entry that could not be set.
bool isLoadFailure(const Error &error);
