#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// A search asked for from outside the window: from the command line, or by another copy of the
// program through the local socket. Whatever arrives is checked here before it reaches a search.
struct SearchRequest
{
    // The kinds, by the window's values of SearchKind.
    enum Kind { ByName = 0, ByPinyin = 1, ByMeaning = 2 };

    // The most characters the window's input box takes (a line edit's limit): a longer text
    // could not have been typed, and is refused rather than cut.
    static constexpr int MaxTextLength = 32767;

    int kind = ByName;
    QString text;

    friend bool operator==(const SearchRequest &, const SearchRequest &) = default;

    // The kind that a command-line option chooses: "--pinyin", "--meaning"; nothing for any
    // other argument.
    [[nodiscard]] static std::optional<int> KindOption(QByteArrayView argument);

    // The text from outside as the input box would hold it. Empty text, bytes that are not
    // UTF-8 and text longer than the input box takes are refused: the reason is returned and
    // text is left alone. An empty reason means the text was taken.
    [[nodiscard]] static QString CheckText(QByteArrayView bytes, QString &text);

    // The message one copy of the program sends another: a tag, the kind as one digit, the
    // length of the text in bytes as eight hex digits, then the text in UTF-8; a stray or
    // truncated message is never taken for a search.
    [[nodiscard]] QByteArray Encode() const;
    static constexpr qsizetype HeaderSize = 17;
    // The longest message Encode makes; a peer that announces more is not a copy of the program.
    static constexpr qsizetype MaxMessageSize = HeaderSize + 3 * qsizetype(MaxTextLength);
    // The size of the whole message that begins with these bytes: 0 while fewer than the header
    // have arrived, -1 when they begin no message (or announce one longer than any request).
    [[nodiscard]] static qsizetype MessageSize(QByteArrayView start);
    // The request of a complete message, or nothing when the message is not one (wrong tag or
    // length, unknown kind, text refused by CheckText).
    [[nodiscard]] static std::optional<SearchRequest> Decode(QByteArrayView message);
};
