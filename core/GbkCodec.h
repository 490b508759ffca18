#pragma once

#include <QByteArray>
#include <QString>

// Conversion between the program's text and code page 936 (GBK), the encoding of the settings
// file. The conversion itself is done by the C library's iconv.
//
// Substitutions:
// - a character that GBK cannot hold (an emoji, Hangul, a lone surrogate) is written as one "?"
//   per character, the default character Windows uses for an ANSI code page;
// - a byte sequence that is not valid GBK is read as U+FFFD, one per byte that cannot start a
//   character, so that the rest of the text survives.
class GbkCodec
{
public:
    [[nodiscard]] static QByteArray encode(const QString &text);
    [[nodiscard]] static QString decode(const QByteArray &bytes);

    // A double-byte character is a lead byte (0x81..0xFE) followed by a trail byte
    // (0x40..0xFE except 0x7F). No byte below 0x40 is ever part of one, so ASCII controls,
    // blanks, ";", "=" and line breaks can be searched for byte by byte; "[", "]" and letters
    // can appear as trail bytes and must be looked for character by character.
    [[nodiscard]] static bool isLeadByte(char byte);
    [[nodiscard]] static bool isTrailByte(char byte);

    // Width in bytes (1 or 2) of the character that starts at bytes[at].
    [[nodiscard]] static qsizetype characterWidth(const QByteArray &bytes, qsizetype at);

    // The longest prefix of bytes that is at most maxBytes long and does not end in the middle
    // of a double-byte character.
    [[nodiscard]] static QByteArray truncated(const QByteArray &bytes, qsizetype maxBytes);
};
