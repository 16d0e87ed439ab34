/*
 * Parses what the Dock commands print. Each reader first decodes strict UTF-8 and treats
 * undecodable input as nothing found. It then splits the text into non-empty pieces and reads them
 * with a strict 32-bit decimal parser.
 */
#include "DockCommandOutput.h"

#include <QStringDecoder>

#include <limits>

namespace BerthixSystem::DockCommandOutput {

namespace {

// Stateless decoding of the whole buffer; one malformed sequence anywhere rejects all of it
// instead of leaving replacement characters in the text.
std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A CR LF pair leaves an empty piece between its two characters, which the splitter drops.
bool isLineBreak(QChar character)
{
    switch (character.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// Runs one index past the end so the last piece is flushed; separators in a row or at either end
// make no empty piece. Example: " 1  2" gives "1" and "2".
template<typename IsSeparator>
QList<QStringView> splitDroppingEmpty(QStringView text, IsSeparator isSeparator)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index == text.size() || isSeparator(text.at(index))) {
            if (index > start)
                pieces.append(text.sliced(start, index - start));
            start = index + 1;
        }
    }
    return pieces;
}

} // namespace

// Empty text and a lone sign give none, as does any character other than an ASCII digit after the
// sign, spaces included.
std::optional<std::int32_t> parseInt32(QStringView text)
{
    qsizetype index = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        index = 1;
    }
    if (index == text.size())
        return std::nullopt;
    // Accumulated as a magnitude so that the most negative value stays in range.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; index < text.size(); ++index) {
        const char16_t character = text.at(index).unicode();
        if (character < u'0' || character > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (character - u'0');
        // Checked after each digit, so the magnitude stays at most ten times the limit plus 9 and
        // cannot overflow 64 bits. Example: "-2147483648" reaches exactly its limit 2147483648 and
        // is kept, while "2147483648" exceeds 2147483647 and gives none.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<std::int32_t> kickstartProcessIdentifier(const QByteArray &output)
{
    const std::optional<QString> text = decodeUtf8(output);
    if (!text)
        return std::nullopt;
    const auto words = splitDroppingEmpty(*text, [](QChar character) { return character.isSpace(); });
    for (const QStringView word : words) {
        // Only the first numeric word counts: if it is 0 or negative the result is none, even when
        // a later word is a positive number.
        if (const std::optional<std::int32_t> number = parseInt32(word))
            return *number >= 1 ? number : std::nullopt;
    }
    return std::nullopt;
}

QSet<std::int32_t> listedProcessIdentifiers(const QByteArray &output)
{
    QSet<std::int32_t> identifiers;
    const std::optional<QString> text = decodeUtf8(output);
    if (!text)
        return identifiers;
    // Each line must be a number as a whole, so a line with spaces or trailing text is skipped;
    // the set collapses repeated identifiers.
    for (const QStringView line : splitDroppingEmpty(*text, isLineBreak)) {
        if (const std::optional<std::int32_t> number = parseInt32(line))
            identifiers.insert(*number);
    }
    return identifiers;
}

QString failureMessage(const QByteArray &standardError)
{
    const std::optional<QString> text = decodeUtf8(standardError);
    if (!text)
        return QStringLiteral("Dock command failed");
    // Valid but blank standard error trims to an empty message.
    return text->trimmed();
}

} // namespace BerthixSystem::DockCommandOutput
