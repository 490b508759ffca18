#pragma once

#include <QString>
#include <QStringList>

namespace qcat {

class ExplanationCorpus;

// Mends the garbled pieces that ExplanationGarble finds, writing a character only where its
// code or another entry proves it, and □ for every character that is lost for good:
// - a stray symbol of GBK row 0xA1 is the character of row 0xBA with the same second byte
//   (迅速≤快地 -> 迅速很快地);
// - a run decoded one byte out of step is read again one byte on, where the text so read is
//   attested in the source pair by pair (《史┘恰ふ咆┫嗔写》 -> 《史记·张丞相列□》); the byte
//   left over at its end is the first half of a lost character, and a stray first byte after a
//   mark is a lost one too;
// - a hex remnant, a stray Latin letter, a ? standing for a character, and whatever of a run
//   cannot be read again are lost characters: each is mended from another entry of the source
//   that has the passage around it intact, with one character only in that place (for a Latin
//   letter, a character whose second byte is the letter with its high bit set), else marked □.
class GarbleMending
{
public:
    struct Report
    {
        int decoded = 0;     // stray symbols read as their row 0xBA character
        int reread = 0;      // characters read again one byte on
        int fromOthers = 0;  // lost characters mended from another entry
        QStringList marked;  // each □ written, with the text around it
        QStringList changes; // "before => after" for each piece mended, for review
    };

    explicit GarbleMending(const ExplanationCorpus &corpus) : m_corpus(corpus) {}

    [[nodiscard]] QString mended(const QString &text, Report &report) const;

private:
    [[nodiscard]] QString withRunsReread(QString text, Report &report) const;
    [[nodiscard]] QString withPiecesReplaced(const QString &text, Report &report) const;
    [[nodiscard]] QString withLostMended(QString text, Report &report) const;
    [[nodiscard]] QChar characterFromOthers(const QString &text, qsizetype i) const;

    const ExplanationCorpus &m_corpus;
};

} // namespace qcat
