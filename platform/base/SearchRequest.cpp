/*
 * Checks and frames searches that arrive from outside the window. KindOption() maps command-line
 * options to kinds, and CheckText() is the gate every text passes. Encode() writes the tag, a kind
 * digit, eight hex digits of length and the UTF-8 text. A reader can ask MessageSize() how many
 * bytes a partly arrived message needs, then hand the complete message to Decode(), which runs
 * CheckText() again.
 */
#include "platform/base/SearchRequest.h"

#include <QStringDecoder>
#include <algorithm>
#include <cctype>

namespace {

constexpr QByteArrayView MessageTag = "QVSEARCH";

} // namespace

std::optional<int> SearchRequest::KindOption(QByteArrayView argument)
{
    if (argument == "--pinyin")
        return ByPinyin;
    if (argument == "--meaning")
        return ByMeaning;
    return std::nullopt;
}

QString SearchRequest::CheckText(QByteArrayView bytes, QString &text)
{
    if (bytes.isEmpty())
        return QStringLiteral("the text to search for is empty");
    // Stateless: a UTF-8 sequence cut off at the end is an error, not held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    if (decoder.hasError())
        return QStringLiteral("the text to search for is not UTF-8");
    // Counted in UTF-16 code units, as the input box counts.
    if (decoded.size() > MaxTextLength)
        return QStringLiteral("the text to search for is longer than the input box takes "
                              "(%1 characters)")
            .arg(MaxTextLength);
    text = decoded;
    return {};
}

QByteArray SearchRequest::Encode() const
{
    const QByteArray utf8 = text.toUtf8();
    // Kind 1 with text "ni" gives "QVSEARCH" "1" "00000002" "ni": 8 + 1 + 8 = 17 header bytes,
    // HeaderSize.
    return MessageTag.toByteArray() + QByteArray::number(kind) +
           QByteArray::number(utf8.size(), 16).rightJustified(8, '0') + utf8;
}

qsizetype SearchRequest::MessageSize(QByteArrayView start)
{
    // Only the bytes that have arrived are compared with the tag, so "QVS" may still begin a
    // message and "QVX" cannot.
    if (!MessageTag.startsWith(start.first(std::min(start.size(), MessageTag.size()))))
        return -1;
    if (start.size() < HeaderSize)
        return 0;
    // Each digit is checked first because toLongLong would also accept forms such as a sign,
    // spaces or "0x".
    const QByteArrayView length = start.sliced(MessageTag.size() + 1, 8);
    for (const char digit : length) {
        if (!std::isxdigit(static_cast<unsigned char>(digit)))
            return -1;
    }
    const qsizetype size = HeaderSize + length.toLongLong(nullptr, 16);
    // MaxMessageSize allows three UTF-8 bytes per character; a length of FFFFFFFF announces far
    // more and is refused.
    return size > MaxMessageSize ? -1 : size;
}

std::optional<SearchRequest> SearchRequest::Decode(QByteArrayView message)
{
    // The size must match exactly: a message with trailing bytes is refused too.
    if (message.size() < HeaderSize || MessageSize(message) != message.size())
        return std::nullopt;
    const char kind = message.at(MessageTag.size());
    // The kind is a single ASCII digit from '0' to '2'.
    if (kind < '0' + ByName || kind > '0' + ByMeaning)
        return std::nullopt;
    SearchRequest request;
    request.kind = kind - '0';
    if (!CheckText(message.sliced(HeaderSize), request.text).isEmpty())
        return std::nullopt;
    return request;
}
