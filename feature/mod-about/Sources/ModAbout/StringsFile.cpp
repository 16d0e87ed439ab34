/*
 * Parses a strings table into a key-to-text hash, or returns none on any fault. parseStringsFile
 * sends binary and XML property lists to the platform codec, which must yield a dictionary of text
 * values. Anything else is decoded as text and read by StringsTextReader. The reader advances one
 * position through the text, skipping whitespace and both comment styles between tokens, and reads
 * entries of the form key = value; with quoted or bare strings.
 */
#include "StringsFile.h"

#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/PropertyListError.h>

#include <QtCore/QStringDecoder>

namespace ModAbout {

namespace {

// Reads the old-style text form; every fault ends the read with no result.
class StringsTextReader
{
public:
    explicit StringsTextReader(QString text)
        : m_text(std::move(text))
    {
    }

    // Example: "a" = "b"; c; yields a→b and c→c, since an entry without '=' maps its key to
    // itself. A repeated key keeps its last value through QHash::insert.
    std::optional<QHash<QString, QString>> read()
    {
        QHash<QString, QString> entries;
        skipBlanks();
        // The whole file may be wrapped in braces, as a dictionary.
        const bool braced = peek() == u'{';
        if (braced) {
            ++m_position;
            skipBlanks();
        }
        // In braced mode the loop stops at '}'; otherwise it runs to the end of the text.
        while (m_position < m_text.size() && !(braced && peek() == u'}')) {
            const std::optional<QString> key = readString();
            if (!key)
                return std::nullopt;
            skipBlanks();
            QString value = *key;
            if (peek() == u'=') {
                ++m_position;
                skipBlanks();
                const std::optional<QString> read = readString();
                if (!read)
                    return std::nullopt;
                value = *read;
                skipBlanks();
            }
            // Every entry must end with ';', including the last one.
            if (peek() != u';')
                return std::nullopt;
            ++m_position;
            entries.insert(*key, value);
            skipBlanks();
        }
        // After the closing brace only blanks and comments may remain.
        if (braced) {
            if (peek() != u'}')
                return std::nullopt;
            ++m_position;
            skipBlanks();
            if (m_position < m_text.size())
                return std::nullopt;
        }
        return entries;
    }

private:
    // Past the end it returns a null QChar, which matches none of the characters the reader tests
    // for, so callers need no separate bounds check.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : QChar();
    }

    void skipBlanks()
    {
        while (m_position < m_text.size()) {
            if (peek().isSpace()) {
                ++m_position;
            } else if (peek() == u'/' && peek(1) == u'/') {
                // A line comment stops before its newline, which the next pass skips as a space.
                while (m_position < m_text.size() && peek() != u'\n')
                    ++m_position;
            } else if (peek() == u'/' && peek(1) == u'*') {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_position + 2);
                // An unclosed block comment consumes the rest of the text.
                m_position = end < 0 ? m_text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    static bool isWordCharacter(QChar character)
    {
        return character.isLetterOrNumber() || QStringLiteral("_$+/:.-").contains(character);
    }

    std::optional<QString> readString()
    {
        // A bare word is a run of letters, digits and _$+/:.- characters; when the run is empty,
        // as at a stray '=', the read fails.
        if (peek() != u'"') {
            const qsizetype start = m_position;
            while (m_position < m_text.size() && isWordCharacter(peek()))
                ++m_position;
            if (m_position == start)
                return std::nullopt;
            return m_text.mid(start, m_position - start);
        }
        ++m_position;
        QString result;
        while (m_position < m_text.size()) {
            const QChar character = m_text[m_position++];
            if (character == u'"')
                return result;
            if (character != u'\\') {
                result.append(character);
                continue;
            }
            if (m_position >= m_text.size())
                return std::nullopt;
            const QChar escaped = m_text[m_position++];
            switch (escaped.unicode()) {
            case u'n':
                result.append(u'\n');
                break;
            case u't':
                result.append(u'\t');
                break;
            case u'r':
                result.append(u'\r');
                break;
            case u'U':
            case u'u': {
                const QString digits = m_text.mid(m_position, 4);
                bool ok = false;
                const uint code = digits.toUInt(&ok, 16);
                if (digits.size() != 4 || !ok)
                    return std::nullopt;
                m_position += 4;
                result.append(QChar(char16_t(code)));
                break;
            }
            default:
                // \" \\ \' and any other character stand for themselves.
                result.append(escaped);
                break;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    QString m_text;
    qsizetype m_position = 0;
};

// encodingForData picks the encoding from the data's start, with UTF-8 when it finds none; bytes
// that don't decode set hasError and yield none.
std::optional<QString> decodeText(const QByteArray &bytes)
{
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // A byte-order mark left in the decoded text is dropped so it doesn't become part of the first
    // key.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

// Only a dictionary whose values all have a text form is accepted; any other value or a codec
// error gives none, never a partial table.
std::optional<QHash<QString, QString>> fromPropertyList(const QByteArray &bytes)
{
    try {
        const HostPlatform::PropertyList list = HostPlatform::PropertyListCodec::decode(bytes);
        const HostPlatform::PropertyList::Dictionary *dictionary = list.asDictionary();
        if (!dictionary)
            return std::nullopt;
        QHash<QString, QString> entries;
        for (const HostPlatform::PropertyListEntry &entry : dictionary->entries()) {
            const std::optional<QString> text = entry.value.asText();
            if (!text)
                return std::nullopt;
            entries.insert(entry.key, *text);
        }
        return entries;
    } catch (const HostPlatform::PropertyListError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<QHash<QString, QString>> parseStringsFile(const QByteArray &bytes)
{
    // A binary list must begin with "bplist" at the very start, while the XML forms are also
    // recognised after leading whitespace.
    if (bytes.startsWith("bplist") || bytes.trimmed().startsWith("<?xml") || bytes.trimmed().startsWith("<plist"))
        return fromPropertyList(bytes);
    const std::optional<QString> text = decodeText(bytes);
    if (!text)
        return std::nullopt;
    return StringsTextReader(*text).read();
}

} // namespace ModAbout
