#include "data/MeaningPrefilter.h"

#include "core/AsciiFold.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "platform/db/Connection.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Whether SQLite reads these bytes as the characters that they spell in UTF-8. Where it does not
// (a broken or overlong sequence, a surrogate, U+FFFE or U+FFFF, a lone continuation byte),
// LIKE sees characters that a byte search cannot: U+FFFD in place of a broken sequence, or a
// continuation byte as a character of its own.
bool readsAsUtf8(QByteArrayView bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = at + bytes.size();
    while (at < end) {
        const unsigned lead = *at++;
        if (lead < 0x80)
            continue;
        const int more = lead >= 0xF8   ? -1
                         : lead >= 0xF0 ? 3
                         : lead >= 0xE0 ? 2
                         : lead >= 0xC0 ? 1
                                        : -1;
        if (more < 0 || end - at < more)
            return false;
        char32_t c = lead & (0x3F >> more);
        for (int i = 0; i < more; ++i, ++at) {
            if ((*at & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (*at & 0x3F);
        }
        static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        const bool odd = c < Least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ||
                         c == 0xFFFE || c == 0xFFFF;
        // SQLite reads continuation bytes after a whole character as part of it.
        if (odd || (at < end && (*at & 0xC0) == 0x80))
            return false;
    }
    return true;
}

// The copy of every Description, for one open catalogue at one change stamp. The catalogue is
// told by its engine, which a closed connection releases: a later one at the same address is
// never taken for it.
struct DescriptionCopy
{
    std::weak_ptr<qdb::Engine> engine;
    quint64 stamp = 0;
    QByteArray texts; // lower-cased, each followed by a NUL
    QList<qsizetype> starts;
    QList<int> ids;
    // Idioms whose text a byte search cannot judge: LIKE decides for them.
    QList<int> undecided;
};

DescriptionCopy &cache()
{
    static DescriptionCopy copy;
    return copy;
}

// Read straight from a reader, not through a result set: the whole table at once, in a few
// milliseconds where building its rows would take a quarter of a second at 32,000 idioms.
void load(qdb::Connection *connection, DescriptionCopy &copy)
{
    DescriptionCopy loaded;
    connection->ForEachRow(
        QStringLiteral("select ItemID, Description from Item where Description is not null"),
        [&loaded](const QList<QByteArrayView> &columns) {
            const int id = columns.at(0).toInt();
            if (!readsAsUtf8(columns.at(1)))
                loaded.undecided.append(id);
            loaded.starts.append(loaded.texts.size());
            loaded.ids.append(id);
            loaded.texts.append(AsciiFold::lower(columns.at(1).toByteArray()));
            loaded.texts.append('\0');
        });
    loaded.engine = connection->engine();
    copy = std::move(loaded);
}

const DescriptionCopy *currentCopy(qdb::Connection *connection)
{
    DescriptionCopy &copy = cache();
    const quint64 stamp = connection->ChangeStamp();
    const std::shared_ptr<qdb::Engine> engine = connection->engine();
    if (engine && copy.engine.lock() == engine && copy.stamp == stamp)
        return &copy;
    load(connection, copy);
    copy.stamp = stamp;
    return &copy;
}

// The pieces of texts that hold word, as indexes into starts.
QSet<qsizetype> piecesHolding(const QByteArray &texts, const QList<qsizetype> &starts,
                              const QByteArray &word)
{
    QSet<qsizetype> pieces;
    const char *begin = texts.constData();
    const char *end = begin + texts.size();
    for (const char *at = begin; at < end;) {
        const void *found = memmem(at, size_t(end - at), word.constData(), size_t(word.size()));
        if (!found)
            break;
        const qsizetype offset = static_cast<const char *>(found) - begin;
        const auto piece = std::upper_bound(starts.cbegin(), starts.cend(), offset) - 1;
        pieces.insert(piece - starts.cbegin());
        const auto next = piece + 1;
        at = next == starts.cend() ? end : begin + *next;
    }
    return pieces;
}

} // namespace

QList<int> TMeaningPrefilter::Search(const QByteArray &texts, const QList<qsizetype> &starts,
                                     const QList<int> &ids, const QStringList &words)
{
    std::optional<QSet<qsizetype>> common;
    for (const QString &word : words) {
        const QByteArray needle = AsciiFold::lower(word.toUtf8());
        if (needle.isEmpty())
            continue; // "%%" holds for every non-null explanation
        QSet<qsizetype> pieces = piecesHolding(texts, starts, needle);
        common = common ? common->intersect(pieces) : pieces;
    }
    if (!common)
        return ids;
    QList<int> found;
    for (const qsizetype piece : std::as_const(*common))
        found.append(ids.at(piece));
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<QStringList> TMeaningPrefilter::WordsOf(const TParameters *conditions)
{
    if (!conditions || !conditions->HasConditions())
        return std::nullopt;
    QStringList words;
    for (int i = 0; i < conditions->Count(); ++i) {
        const Parameter &condition = conditions->At(i);
        const QString *pattern = std::get_if<QString>(&condition.Value);
        if (condition.Name != Column::Description || condition.Operator != QLatin1String("LIKE") ||
            !pattern || pattern->size() < 2 || !pattern->startsWith(QLatin1Char('%')) ||
            !pattern->endsWith(QLatin1Char('%')))
            return std::nullopt;
        const QString word = pattern->mid(1, pattern->size() - 2);
        if (word.contains(QLatin1Char('%')) || word.contains(QLatin1Char('_')))
            return std::nullopt;
        words.append(word);
    }
    return words;
}

std::optional<QList<int>> TMeaningPrefilter::Candidates(qdb::Connection *connection,
                                                        const QStringList &words)
{
    if (!connection || words.isEmpty() || connection->IsRemote())
        return std::nullopt;
    try {
        const DescriptionCopy *copy = currentCopy(connection);
        if (!copy)
            return std::nullopt;
        QList<int> found = Search(copy->texts, copy->starts, copy->ids, words);
        if (!copy->undecided.isEmpty()) {
            found.append(copy->undecided);
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
        }
        if (found.size() > MaxCandidates)
            return std::nullopt;
        return found;
    } catch (...) {
        return std::nullopt;
    }
}
