// Reads arbitrary bytes as a settings file and asks for every kind of value, then writes a
// key back, so reading, decoding and the rewrite all see hostile input.
#include "inifile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    IniFile ini(path);
    const QString section = QStringLiteral("Glimmerix");
    (void)ini.sectionExists(section);
    (void)ini.readString(section, QStringLiteral("LastProject"), QString());
    (void)ini.readInteger(section, QStringLiteral("Left"), -1);
    (void)ini.readBool(QStringLiteral("Options"), QStringLiteral("Stretch"), false);
    try {
        ini.writeString(section, QStringLiteral("LastProject"), QStringLiteral("/tmp/p.dproj"));
    } catch (...) {
        // A file that cannot be rewritten is reported to the user; not a fault here.
    }
    return 0;
}
