// Reads arbitrary bytes as the update control file a server sends, and takes every step the
// update check takes with what it read: the archive's address resolved against an https and
// a local control file, the version compared, and the addresses made fit for display.
#include "updatecontrol.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const UpdateControlParse parsed = parseUpdateControl(text);
    if (!parsed.control)
        return 0;
    static const QUrl web(QStringLiteral("https://example.org/updates/glimmerix.inf"));
    static const QUrl disk = QUrl::fromLocalFile(QStringLiteral("/srv/updates/glimmerix.inf"));
    for (const QUrl &control : {web, disk}) {
        const ArchiveUrl archive = resolveArchiveUrl(control, parsed.control->archive);
        if (archive.url) {
            (void)displayUrl(*archive.url);
            (void)isPlainFileName(archive.url->fileName());
        }
    }
    // The check has already accepted the version; comparing it must hold for any value.
    const auto offered = parseVersion(parsed.control->version);
    if (!offered)
        __builtin_trap();
    (void)(*offered <= VersionNumber{1, 0, 0, 0});
    return 0;
}
