// Installs arbitrary bytes as an update archive into an empty folder: the cabinet reader, the
// check of every entry's name and the unpacking see hostile input. The folder is emptied after
// each input, so what one input installs never changes how the next one is judged.
#include "updateinstaller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("update.cab"));
    const QString target = dir.filePath(QStringLiteral("program"));
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    QDir().mkpath(target);
    const UpdateInstaller::Outcome outcome = UpdateInstaller(target).install(archive);
    // Whatever the archive holds, nothing may land outside the target folder.
    const QStringList outside = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (outside.size() != 2)
        __builtin_trap();
    if (outcome.installed && outcome.installed->isEmpty())
        __builtin_trap();
    QDir(target).removeRecursively();
    return 0;
}
