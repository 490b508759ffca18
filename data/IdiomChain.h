#pragma once

#include "core/ChainRules.h"
#include "data/ChainStep.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace qdb {
class Connection;
} // namespace qdb

// The catalogue's side of 成语接龙: an idiom by its name, and the idioms that can follow one,
// found through the indexes on both engines: those that begin with its last character from the
// ItemName index ("ItemName LIKE '意%'"), those whose first syllable is its last one from the
// ItemPY index ("ItemPY LIKE 'yi %'", or the syllable alone), each in pinyin order as the lists
// show idioms. The tones come from ItemReading;
// a catalogue made without that table gives its idioms no tones, and the idioms that read the
// same syllable then form one group (同音节). Every failure to read throws qdb::Error.
class TIdiomChain
{
public:
    explicit TIdiomChain(qdb::Connection *connection);

    // The idiom of exactly that name (ASCII letters without regard to case, as the catalogue
    // compares names); nullopt when there is none.
    [[nodiscard]] std::optional<ChainIdiom> FindIdiom(const QString &name);

    // The idioms that can follow, grouped and ordered as GroupCandidates gives them: every one
    // of them, for those that print or need the whole list.
    [[nodiscard]] QList<ChainCandidate> Candidates(const ChainIdiom &previous);

    // The idioms that can follow, read a packet at a time (its first packets read): what a
    // window shows and a game looks through.
    [[nodiscard]] std::unique_ptr<TChainStep>
    Step(const ChainIdiom &previous, int packetRecords = TChainStep::DefaultPacketRecords);

    // The statements of one step's two look-ups, as written (for checking their plans).
    [[nodiscard]] static QString CharacterCondition(char32_t character);
    [[nodiscard]] static QString CharacterOrder(char32_t character);
    [[nodiscard]] static QString SyllableCondition(const QString &letters);

private:
    [[nodiscard]] QString Statement(const QString &condition, const QString &order);
    [[nodiscard]] static QString SyllableOnlyCondition(const ChainIdiom &previous);
    [[nodiscard]] static QString NotCharacterCondition(const ChainIdiom &previous);
    [[nodiscard]] QList<ChainIdiom> Select(const QString &condition, const QString &order);
    [[nodiscard]] bool KeepsReadings();

    qdb::Connection *m_connection = nullptr;
    bool m_keepsReadings = false;
};
