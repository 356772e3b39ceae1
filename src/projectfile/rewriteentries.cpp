#include "rewriteentries.h"

#include "error.h"
#include "unicodecheck.h"
#include "wellformedness.h"

#include <QByteArrayView>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <pugixml.hpp>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>

namespace {

// Every failure to load the document begins with this, which is how isLoadFailure() tells it
// from an entry that could not be set.
const QString loadFailurePrefix = QStringLiteral("Cannot load the project file ");

[[noreturn]] void failToLoad(const QString &fileName, const QString &reason)
{
    throw Error(loadFailurePrefix + QStringLiteral("\"%1\": %2").arg(fileName, reason));
}

// Comments and processing instructions become nodes, so an entry holding one is refused
// rather than silently overwritten. Whitespace-only text is dropped, so an entry holding
// only line breaks counts as empty. Parsed as a fragment, so that text and elements beside
// the document element become nodes and can be refused; otherwise the parser skips them.
constexpr unsigned parseOptions =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration | pugi::parse_fragment;

constexpr QByteArrayView cdataOpen = "<![CDATA[";
constexpr QByteArrayView cdataClose = "]]>";

bool startsWithBytes(const QByteArray &bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char b : prefix) {
        if (static_cast<unsigned char>(bytes.at(i++)) != b)
            return false;
    }
    return true;
}

// UTF-16 and UTF-32 documents, told by their byte-order mark or by how "<" is spelled at the
// start. Everything else is read as UTF-8 or an ASCII-compatible encoding, byte for byte.
std::optional<QStringConverter::Encoding> wideEncoding(const QByteArray &bytes)
{
    if (startsWithBytes(bytes, {0x00, 0x00, 0xFE, 0xFF}) || startsWithBytes(bytes, {0x00, 0x00, 0x00, 0x3C}))
        return QStringConverter::Utf32BE;
    if (startsWithBytes(bytes, {0xFF, 0xFE, 0x00, 0x00}) || startsWithBytes(bytes, {0x3C, 0x00, 0x00, 0x00}))
        return QStringConverter::Utf32LE;
    if (startsWithBytes(bytes, {0xFE, 0xFF}) || startsWithBytes(bytes, {0x00, 0x3C}))
        return QStringConverter::Utf16BE;
    if (startsWithBytes(bytes, {0xFF, 0xFE}) || startsWithBytes(bytes, {0x3C, 0x00}))
        return QStringConverter::Utf16LE;
    return std::nullopt;
}

[[noreturn]] void throwNotUnicode(const QString &fileName)
{
    failToLoad(fileName, QStringLiteral("its text is not valid Unicode."));
}

bool isValid(const QByteArray &bytes, QStringConverter::Encoding encoding)
{
    switch (encoding) {
    case QStringConverter::Utf16BE:
        return isValidUtf16(bytes, true);
    case QStringConverter::Utf16LE:
        return isValidUtf16(bytes, false);
    case QStringConverter::Utf32BE:
        return isValidUtf32(bytes, true);
    case QStringConverter::Utf32LE:
        return isValidUtf32(bytes, false);
    default:
        return isValidUtf8(bytes);
    }
}

// Converts with the byte-order mark kept as a character, so that converting back gives the
// same bytes.
QString decode(const QByteArray &bytes, QStringConverter::Encoding encoding, const QString &fileName)
{
    if (!isValid(bytes, encoding))
        throwNotUnicode(fileName);
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throwNotUnicode(fileName);
    return text;
}

QByteArray encode(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return encoder(text);
}

int lineOf(const QByteArray &text, qsizetype offset)
{
    return int(QByteArrayView(text).first(offset).count('\n')) + 1;
}

// Characters of the line up to the offset, counted from 1.
int columnOf(const QByteArray &text, qsizetype offset)
{
    // A negative start would search from the end.
    const qsizetype lineStart = offset == 0 ? 0 : text.lastIndexOf('\n', offset - 1) + 1;
    return int(QString::fromUtf8(text.mid(lineStart, offset - lineStart)).size()) + 1;
}

// Character references keep the text right in a document whose declared encoding is not
// Unicode, whatever single-byte encoding that is.
QByteArray escapedText(const QString &text, bool asciiOnly)
{
    QByteArray out;
    for (const char32_t c : text.toUcs4()) { // code points, so a surrogate pair makes one reference
        if (c == U'&')
            out += "&amp;";
        else if (c == U'<')
            out += "&lt;";
        else if (c == U'>')
            out += "&gt;";
        else if (c < 0x80)
            out += char(c);
        else if (asciiOnly)
            out += "&#x" + QByteArray::number(uint(c), 16).toUpper() + ';';
        else
            out += QString::fromUcs4(&c, 1).toUtf8();
    }
    return out;
}

bool declaresNonUnicodeEncoding(const pugi::xml_document &document)
{
    for (const pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_declaration) {
            const QByteArray encoding = QByteArray(node.attribute("encoding").value()).toLower();
            return !encoding.isEmpty() && !encoding.startsWith("utf");
        }
    }
    return false;
}

// The position of the ">" that closes the start tag whose name begins at nameOffset; a ">"
// inside a quoted attribute value does not count.
qsizetype startTagClose(const QByteArray &text, qsizetype nameOffset)
{
    char quote = 0;
    for (qsizetype i = nameOffset; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

// The position of the end tag of an element whose content is only text and CDATA sections
// (comments, instructions and child elements were refused before this is asked).
qsizetype endTagOpen(const QByteArray &text, qsizetype from)
{
    for (qsizetype i = text.indexOf('<', from); i >= 0; i = text.indexOf('<', i)) {
        if (!QByteArrayView(text).sliced(i).startsWith(cdataOpen))
            return i;
        const qsizetype close = text.indexOf(cdataClose, i + cdataOpen.size());
        if (close < 0)
            return -1;
        i = close + cdataClose.size();
    }
    return -1;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isSettable(const pugi::xml_node &entry)
{
    const pugi::xml_node first = entry.first_child();
    if (!first)
        return true;
    return first == entry.last_child() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata);
}

[[noreturn]] void throwLoadError(const QByteArray &text, qsizetype offset, const QString &reason, const QString &fileName)
{
    // One arg() call, so that a "%" in the reason is not read as a place-holder.
    failToLoad(fileName, QStringLiteral("%1 at line %2, column %3 (offset %4).")
                             .arg(reason, QString::number(lineOf(text, offset)), QString::number(columnOf(text, offset)),
                                  QString::number(offset)));
}

// The tree the entries are found in comes from a lenient parser, so the document is refused
// here when a conforming parser would refuse it: the IDE would not load it either.
void checkWellFormed(const QByteArray &text, bool singleByte, const QString &fileName)
{
    // A document in a single-byte encoding is read as Latin-1: the markup is ASCII in all of
    // them, and every byte stands for a character XML allows or refuses alike.
    qsizetype bom = 0;
    QString document;
    if (singleByte) {
        document = QString::fromLatin1(text);
    } else {
        if (!isValidUtf8(text))
            throwNotUnicode(fileName);
        if (text.startsWith("\xEF\xBB\xBF"))
            bom = 3;
        document = QString::fromUtf8(QByteArrayView(text).sliced(bom));
    }
    const std::optional<XmlFault> fault = firstWellFormednessFault(document);
    if (!fault)
        return;
    const qsizetype characters = std::clamp<qsizetype>(fault->offset, 0, document.size());
    const qsizetype offset = singleByte ? characters : bom + QStringView(document).first(characters).toUtf8().size();
    throwLoadError(text, offset, fault->reason, fileName);
}

struct Splice
{
    qsizetype end = 0;
    QByteArray replacement;
};

} // namespace

EntryRewrite rewriteEntries(const QByteArray &document, const std::vector<EntryText> &entries, const QString &fileName)
{
    // pugixml reads UTF-8 without converting it, so the offsets of its nodes are positions in
    // the original bytes. A UTF-16 or UTF-32 document is worked on as UTF-8 and converted
    // back, which gives the same bytes wherever nothing was set.
    const std::optional<QStringConverter::Encoding> wide = wideEncoding(document);
    const QByteArray text = wide ? decode(document, *wide, fileName).toUtf8() : document;

    pugi::xml_document xml;
    const pugi::xml_parse_result parsed = xml.load_buffer(text.constData(), size_t(text.size()), parseOptions,
                                                          pugi::encoding_utf8);
    if (!parsed) {
        throwLoadError(text, std::clamp<qsizetype>(parsed.offset, 0, text.size()),
                       QString::fromUtf8(parsed.description()), fileName);
    }
    // An XML document has exactly one element at its top, and no text beside it.
    bool seenElement = false;
    for (const pugi::xml_node node : xml.children()) {
        const pugi::xml_node_type type = node.type();
        const bool outside = type == pugi::node_pcdata || type == pugi::node_cdata
            || (type == pugi::node_element && seenElement);
        if (outside) {
            qsizetype offset = std::clamp<qsizetype>(node.offset_debug(), 0, text.size());
            while (offset < text.size() && isXmlSpace(text.at(offset)))
                ++offset;
            failToLoad(fileName, QStringLiteral("Content outside the document element at line %1, column %2 (offset %3).")
                                     .arg(lineOf(text, offset))
                                     .arg(columnOf(text, offset))
                                     .arg(offset));
        }
        seenElement = seenElement || type == pugi::node_element;
    }
    if (!seenElement)
        failToLoad(fileName, QStringLiteral("No document element found."));
    const bool asciiOnly = !wide && declaresNonUnicodeEncoding(xml);
    checkWellFormed(text, asciiOnly, fileName);

    EntryRewrite result;
    // Keyed by where each change begins, so that the document is rebuilt in one pass and an
    // ID asked for twice sets its entry once.
    std::map<qsizetype, Splice> splices;
    const pugi::xml_node root = xml.document_element();
    for (const EntryText &entry : entries) {
        const QByteArray id = entry.id.toUtf8();
        const QByteArray value = escapedText(entry.text, asciiOnly);
        bool found = false;
        for (const pugi::xml_node group : root.children("PropertyGroup")) {
            if (group.type() != pugi::node_element)
                continue;
            for (const pugi::xml_node node : group.children(id.constData())) {
                if (node.type() != pugi::node_element)
                    continue;
                const qsizetype nameOffset = node.offset_debug();
                if (!isSettable(node)) {
                    throw Error(QStringLiteral("Cannot set the entry \"%1\" on line %2 of the project file \"%3\": it "
                                               "holds more than plain text. The project file was not changed.")
                                    .arg(entry.id)
                                    .arg(lineOf(text, nameOffset))
                                    .arg(fileName));
                }
                const qsizetype close = nameOffset < 0 ? -1 : startTagClose(text, nameOffset);
                if (close < 0)
                    throw Error(QStringLiteral("Cannot find the end of the entry \"%1\" in \"%2\".").arg(entry.id, fileName));
                if (text.at(close - 1) == '/') {
                    // <X/> and <X a="1" /> become <X>text</X> and <X a="1">text</X>.
                    qsizetype begin = close - 1;
                    while (begin > nameOffset && isXmlSpace(text.at(begin - 1)))
                        --begin;
                    splices[begin] = {close + 1, '>' + value + "</" + id + '>'};
                } else {
                    const qsizetype end = endTagOpen(text, close + 1);
                    if (end < 0)
                        throw Error(QStringLiteral("Cannot find the end of the entry \"%1\" in \"%2\".").arg(entry.id, fileName));
                    splices[close + 1] = {end, value};
                }
                ++result.updatedCount;
                found = true;
            }
        }
        if (!found)
            result.missingIds.push_back(entry.id);
    }

    QByteArray rewritten;
    rewritten.reserve(text.size() + 64 * qsizetype(splices.size()));
    qsizetype copied = 0;
    for (const auto &[begin, splice] : splices) {
        rewritten += QByteArrayView(text).sliced(copied, begin - copied);
        rewritten += splice.replacement;
        copied = splice.end;
    }
    rewritten += QByteArrayView(text).sliced(copied);

    if (wide) {
        QStringDecoder fromUtf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        result.document = encode(fromUtf8(rewritten), *wide);
    } else {
        result.document = std::move(rewritten);
    }
    return result;
}

bool isLoadFailure(const Error &error)
{
    return error.message().startsWith(loadFailurePrefix);
}
