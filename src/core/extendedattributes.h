#pragma once

#include <QByteArray>

// Copies a file's extended attributes to the open file that replaces it: a user's tags, a
// security label and the like. Those the file system does not let this user set stay behind
// without a word, as with any copy. The access control lists are not copied, being set apart,
// nor what stands for the old content alone: an integrity measure or signature
// ("security.ima", "security.evm"), which would mark the new content as tampered with, and a
// program's capabilities ("security.capability"), which a change of content drops.
void copyExtendedAttributes(const QByteArray &from, int to);
