#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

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
// Names are compared with the blanks around them removed; a value is the text after the first
// "=" exactly as it stands. Lines that are comments (";") or not key=value are kept as they are.
// A write starts from the file as it is on disk at that moment, as the profile functions did.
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
    // Sets several keys of one section, in their order, with a single rewrite of the file.
    void writeValues(const QString &section, const QList<std::pair<QString, QString>> &values);

private:
    struct Content
    {
        QStringList lines;          // one entry per line, without line breaks
        bool crlf = false;          // the line-break style written back
        bool endsWithBreak = true;  // whether the last line had a break of its own
    };

    // The file's content; an empty content for a missing file, nothing when it cannot be read.
    static std::optional<Content> load(const QString &path, QString *reason = nullptr);
    static QByteArray serialise(const Content &content);
    static std::optional<qsizetype> findKey(const QStringList &lines, QStringView section, QStringView key);
    static void setValue(Content &content, const QString &section, const QString &key, const QString &value);
    std::optional<QString> rawValue(const QString &section, const QString &key) const;

    QString m_path;
    Content m_content;
};
