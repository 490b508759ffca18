#include "data/IdiomChain.h"

#include "data/CmnDBAccess.h"
#include "data/CmnParameters.h"
#include "platform/db/Connection.h"

namespace {

// The column list of every look-up: the reading comes from its own table by the row's key.
const QString WithReading =
    QStringLiteral("select ItemID, ItemName, ItemPY, (select Reading from ItemReading where "
                   "ItemReading.ItemID = Item.ItemID) as Reading from Item where ");
const QString WithoutReading =
    QStringLiteral("select ItemID, ItemName, ItemPY, NULL as Reading from Item where ");
// The lists' order; the key last, so that both engines give ties alike.
const QString PinyinOrder = QStringLiteral(" order by ItemPY, ItemID");

QString literal(const QString &text)
{
    return TParameters::QuotedLiteral(text);
}

// The order of one character's idioms, the character first, though it is the same for all.
const QString FirstCharacterOrder =
    QStringLiteral(" order by substr(ItemName, 1, 1), ItemPY, ItemID");

bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

QString fromUcs4(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

TIdiomChain::TIdiomChain(qdb::Connection *connection) : m_connection(connection) {}

// A character without case is found by the index on the first character, which holds its
// idioms in pinyin order, so that the first packet of a common character's thousands of idioms
// comes without sorting them all (a catalogue made without that index reads the same rows,
// sorted). The range and the order that the character leads are what only that index serves:
// with "= '一'" the server's planner drops the fixed character from the order and may walk the
// whole pinyin index instead, taking the character's idioms to be spread evenly through it
// (in a generated catalogue of 500,000 idioms, 418,000 rows passed over before the first idiom
// of 一). An ASCII letter keeps the prefix LIKE, which ignores its case as names compare. A read
// character is a letter or a digit, so neither form holds a wildcard.
QString TIdiomChain::CharacterCondition(char32_t character)
{
    const QString text = fromUcs4(character);
    if (isAsciiLetter(character))
        return QStringLiteral("ItemName LIKE ") + literal(text + QLatin1Char('%'));
    return QStringLiteral("substr(ItemName, 1, 1) BETWEEN ") + literal(text) +
           QStringLiteral(" AND ") + literal(text);
}

QString TIdiomChain::CharacterOrder(char32_t character)
{
    return isAsciiLetter(character) ? PinyinOrder : FirstCharacterOrder;
}

QString TIdiomChain::SyllableCondition(const QString &letters)
{
    const QString key = letters.toLower();
    return QStringLiteral("(ItemPY LIKE ") + literal(key + QStringLiteral(" %")) +
           QStringLiteral(" OR ItemPY LIKE ") + literal(key) + QLatin1Char(')');
}

// A missing table, or a catalogue that cannot be read at all (then the look-up that follows
// fails too), is asked about again next time, since only a found table is sure.
bool TIdiomChain::KeepsReadings()
{
    if (!m_keepsReadings)
        m_keepsReadings = TDBAccess::TableReads(m_connection, QStringLiteral("ItemReading"));
    return m_keepsReadings;
}

QString TIdiomChain::Statement(const QString &condition, const QString &order)
{
    return (KeepsReadings() ? WithReading : WithoutReading) + condition + order;
}

QList<ChainIdiom> TIdiomChain::Select(const QString &condition, const QString &order)
{
    QList<ChainIdiom> idioms;
    m_connection->ForEachRow(
        Statement(condition, order), [&idioms](const QList<QByteArrayView> &row) {
            idioms.append({row.at(0).toInt(), QString::fromUtf8(row.at(1)),
                           QString::fromUtf8(row.at(2)), QString::fromUtf8(row.at(3))});
        });
    return idioms;
}

std::optional<ChainIdiom> TIdiomChain::FindIdiom(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QList<ChainIdiom> found =
        Select(QStringLiteral("ItemName = ") + literal(name), PinyinOrder);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<ChainCandidate> TIdiomChain::Candidates(const ChainIdiom &previous)
{
    QList<ChainIdiom> found;
    const char32_t last = ChainRules::LastCharacter(previous.name);
    if (last != 0)
        found = Select(CharacterCondition(last), CharacterOrder(last));
    if (const QString condition = SyllableOnlyCondition(previous); !condition.isEmpty())
        found += Select(condition, PinyinOrder);
    return GroupCandidates(previous, found);
}

// Each statement is one range of an index in that index's order, so that a packet is
// read without sorting the whole group first: the syllable alone ("yi") sorts before every key
// that begins with it ("yi ..."), and an OR of the two would be a union that the engines sort.
std::unique_ptr<TChainStep> TIdiomChain::Step(const ChainIdiom &previous, int packetRecords)
{
    QStringList character;
    if (const char32_t last = ChainRules::LastCharacter(previous.name); last != 0)
        character << Statement(CharacterCondition(last), CharacterOrder(last));
    QStringList syllable;
    const ChainSyllable end = ChainRules::LastSyllable(previous);
    if (!end.letters.isEmpty()) {
        const QString key = end.letters.toLower();
        const QString notCharacter = NotCharacterCondition(previous);
        for (const QString &pattern : {key, QString(key + QStringLiteral(" %"))})
            syllable << Statement(QStringLiteral("ItemPY LIKE ") + literal(pattern) + notCharacter,
                                  PinyinOrder);
    }
    return std::make_unique<TChainStep>(m_connection, previous, character, syllable, packetRecords);
}

// The syllable's idioms without those of the last character, which came already: the server
// need not send them twice. Empty when the idiom has no last syllable.
QString TIdiomChain::SyllableOnlyCondition(const ChainIdiom &previous)
{
    const ChainSyllable syllable = ChainRules::LastSyllable(previous);
    if (syllable.letters.isEmpty())
        return QString();
    return SyllableCondition(syllable.letters) + NotCharacterCondition(previous);
}

QString TIdiomChain::NotCharacterCondition(const ChainIdiom &previous)
{
    const char32_t last = ChainRules::LastCharacter(previous.name);
    if (last == 0)
        return QString();
    return QStringLiteral(" and not (") + CharacterCondition(last) + QLatin1Char(')');
}
