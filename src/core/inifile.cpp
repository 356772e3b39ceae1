#include "inifile.h"

#include "atomicfile.h"
#include "error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <optional>
#include <cstdint>

namespace {

// The profile functions hand back at most this many characters of a value.
constexpr qsizetype MaxValueLength = 2047;

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes the code page leaves
// undefined map to the control character of the same code, as Windows itself decodes them.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QString decodeText(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(view.sliced(3));
    if (view.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(view.sliced(2));
    if (view.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(view.sliced(2));

    // Stateless: a sequence cut off at the end of the file counts as an error, not as pending.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(view);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(view);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

enum class LineKind { Other, Section, Key };

struct Line
{
    LineKind kind = LineKind::Other;
    QStringView name;      // section or key name, blanks around it removed
    qsizetype valueStart = 0; // for a key: the index just after its first "="
};

Line classify(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.startsWith(u';'))
        return {};
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0)
            return {LineKind::Section, trimmed.sliced(1, close - 1).trimmed(), 0};
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {};
    const QStringView name = line.first(eq).trimmed();
    if (name.isEmpty())
        return {};
    return {LineKind::Key, name, eq + 1};
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString cutValue(QString value)
{
    if (value.size() > MaxValueLength) {
        value.truncate(MaxValueLength);
        // Never hand back half of a surrogate pair.
        if (value.back().isHighSurrogate())
            value.chop(1);
    }
    return value;
}

// The profile text-to-integer rules: "0x"/"0X" with more than two characters is hexadecimal;
// otherwise an optional sign, then decimal digits or "$" and hexadecimal digits. Blanks around
// the number are ignored, as the profile functions never handed them to the conversion.
std::optional<int> parseInteger(QStringView text)
{
    text = trimBlanks(text);
    QString hexForm;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        hexForm = u'$' + text.sliced(2).toString();
        text = hexForm;
    }

    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    if (i < text.size() && text[i] == u'$') {
        ++i;
        if (i == text.size())
            return std::nullopt;
        // Hexadecimal covers the whole 32-bit pattern: "$FFFFFFFF" is -1.
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = hexDigit(text[i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        auto bits = static_cast<std::uint32_t>(value);
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > std::int64_t{1} << 31)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path)
{
    // An unreadable file reads as empty, as a missing one does; a write then refuses it.
    if (auto content = load(path))
        m_content = std::move(*content);
}

std::optional<IniFile::Content> IniFile::load(const QString &path, QString *reason)
{
    Content content;
    if (!QFileInfo::exists(path))
        return content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = file.errorString();
        return std::nullopt;
    }

    const QString text = decodeText(bytes);
    if (text.isEmpty())
        return content;

    // Lines end in CR LF, LF or a lone CR; the first break decides the style written back.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        const bool crlf = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if (content.lines.isEmpty())
            content.crlf = crlf;
        content.lines.append(text.sliced(start, i - start));
        if (crlf)
            ++i;
        start = i + 1;
    }
    content.endsWithBreak = start == text.size();
    if (!content.endsWithBreak)
        content.lines.append(text.sliced(start));
    return content;
}

QByteArray IniFile::serialise(const Content &content)
{
    const QString eol = content.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = content.lines.join(eol);
    if (content.endsWithBreak && !content.lines.isEmpty())
        text += eol;
    return text.toUtf8();
}

std::optional<qsizetype> IniFile::findKey(const QStringList &lines, QStringView section, QStringView key)
{
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = classify(lines[i]);
        if (line.kind == LineKind::Section)
            inSection = sameName(line.name, section);
        else if (inSection && line.kind == LineKind::Key && sameName(line.name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniFile::rawValue(const QString &section, const QString &key) const
{
    const auto index = findKey(m_content.lines, QStringView(section).trimmed(), QStringView(key).trimmed());
    if (!index)
        return std::nullopt;
    const QString &text = m_content.lines[*index];
    return cutValue(text.sliced(classify(text).valueStart));
}

bool IniFile::sectionExists(const QString &section) const
{
    const QStringView wanted = QStringView(section).trimmed();
    bool inSection = false;
    for (const QString &text : m_content.lines) {
        const Line line = classify(text);
        if (line.kind == LineKind::Section)
            inSection = sameName(line.name, wanted);
        else if (inSection && line.kind == LineKind::Key)
            return true;
    }
    return false;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return rawValue(section, key).value_or(cutValue(defaultValue));
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const auto text = rawValue(section, key);
    if (!text)
        return defaultValue;
    return parseInteger(*text).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeValues(section, {{key, value}});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeValues(section, {{key, QString::number(value)}});
}

void IniFile::setValue(Content &content, const QString &section, const QString &key, const QString &value)
{
    // A value is one line: a line break in it would start keys of its own.
    QString safeValue = value;
    safeValue.replace(u'\r', u' ').replace(u'\n', u' ');

    QStringList &lines = content.lines;
    if (const auto index = findKey(lines, QStringView(section).trimmed(), QStringView(key).trimmed())) {
        QString &text = lines[*index];
        text = text.first(classify(text).valueStart) + safeValue;
        return;
    }

    const QString newLine = key + u'=' + safeValue;
    // A new key goes after the last key of the section's first occurrence, or after its header.
    std::optional<qsizetype> insertAfter;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = classify(lines[i]);
        if (line.kind == LineKind::Section) {
            if (insertAfter)
                break;
            inSection = sameName(line.name, QStringView(section).trimmed());
            if (inSection)
                insertAfter = i;
        } else if (inSection && line.kind == LineKind::Key) {
            insertAfter = i;
        }
    }
    if (insertAfter) {
        lines.insert(*insertAfter + 1, newLine);
        return;
    }

    if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
        lines.append(QString());
    lines.append(u'[' + section + u']');
    lines.append(newLine);
}

void IniFile::writeValues(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    // Start from the file as it is now, so keys another writer added since it was read survive.
    QString reason;
    std::optional<Content> content = load(m_path, &reason);
    if (!content)
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(m_path, reason));
    for (const auto &[key, value] : values)
        setValue(*content, section, key, value);
    writeFileAtomically(m_path, serialise(*content));
    m_content = std::move(*content);
}
