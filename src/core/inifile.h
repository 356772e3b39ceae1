#pragma once

#include <QString>
#include <QStringList>

// An INI settings file with the reading and writing rules the program's settings files
// have always had (they came from the Windows profile functions):
// - section and key names match without regard to letter case;
// - a string is read as at most 2047 characters; a longer value is cut;
// - an integer value of more than two characters that begins with "0x" or "0X" is hexadecimal;
//   any other value is decimal, or hexadecimal after a "$"; a value that is not a 32-bit
//   integer, or a missing key, gives the default;
// - a Boolean is read as an integer: 0 is false, any other integer true, else the default;
// - a section is present only when it holds at least one key.
// Each write replaces one key's value (or adds the key, or the section) and keeps every other
// key and line of the file; the file is rewritten at once, whole, through a temporary file.
// Files are written as UTF-8; reading takes UTF-8, UTF-16 with its byte-order mark, and falls
// back to Windows-1252 for bytes that are not UTF-8 (files written by the Windows version).
class IniFile
{
public:
    // Reads the file when it exists; a missing file reads as empty.
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }

    bool sectionExists(const QString &section) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Throws Error naming the file when it cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

private:
    QString m_path;
    QStringList m_lines; // the file as read, one entry per line, without line breaks
};
