// Rewrites arbitrary bytes as a project file, in memory: decoding, the well-formedness checks,
// the entry search and the splice all see hostile input. A result is checked the way the
// program relies on it: it parses again, and rewriting it with the same texts changes nothing.
#include "error.h"
#include "rewriteentries.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::vector<EntryText> entries{
        {QStringLiteral("Android_LauncherIcon36"), QStringLiteral("Proj\\Glimmerix\\Android_LauncherIcon36.png")},
        {QStringLiteral("Icon_MainIcon"), QStringLiteral(u"R&D <é>\\Icon_MainIcon.ico")},
        {QStringLiteral("A"), QStringLiteral("A.png")},
    };
    EntryRewrite first;
    try {
        first = rewriteEntries(document, entries, QStringLiteral("fuzz.dproj"));
    } catch (const Error &) {
        return 0; // refused with a message: what the user sees for a bad file
    }
    try {
        const EntryRewrite second = rewriteEntries(first.document, entries, QStringLiteral("fuzz.dproj"));
        if (second.document != first.document || second.updatedCount != first.updatedCount)
            std::abort();
    } catch (const Error &) {
        std::abort(); // the rewrite made a file that is accepted no longer
    }
    return 0;
}
