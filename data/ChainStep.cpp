#include "data/ChainStep.h"

#include "platform/db/Provider.h"
#include "platform/db/Query.h"
#include "platform/db/ResultSet.h"

#include <algorithm>
#include <memory>

namespace {

const QString IdColumn = QStringLiteral("ItemID");
const QString NameColumn = QStringLiteral("ItemName");
const QString KeyColumn = QStringLiteral("ItemPY");
const QString ReadingColumn = QStringLiteral("Reading");

// A statement read through a result set that fetches one packet at a time and keeps its cursor
// open in between, handed out row by row.
class StatementRows
{
public:
    StatementRows(qdb::Connection *connection, const QString &statement, int packetRecords)
        : m_query(connection), m_provider(&m_query)
    {
        m_query.SQL().append(statement);
        m_rows.SetPacketRecords(packetRecords);
        m_rows.SetProvider(&m_provider);
        m_rows.Open(); // the first packet
    }

    // The rows of the next packet (the first one was read on opening); empty at the end.
    QList<ChainIdiom> NextPacket()
    {
        if (m_handedOut == m_rows.VisibleCount() && m_rows.CanFetchMore())
            m_rows.FetchMore();
        QList<ChainIdiom> packet;
        for (; m_handedOut < m_rows.VisibleCount(); ++m_handedOut)
            packet.append(IdiomAt(m_handedOut));
        return packet;
    }

    [[nodiscard]] bool AtEnd() const
    {
        return m_handedOut == m_rows.VisibleCount() && !m_rows.CanFetchMore();
    }

private:
    ChainIdiom IdiomAt(int row) const
    {
        return {m_rows.ValueAt(row, IdColumn).toInt(), m_rows.ValueAt(row, NameColumn).toString(),
                m_rows.ValueAt(row, KeyColumn).toString(),
                m_rows.ValueAt(row, ReadingColumn).toString()};
    }

    qdb::Query m_query;
    qdb::Provider m_provider;
    qdb::ResultSet m_rows;
    int m_handedOut = 0;
};

} // namespace

// The statements of a stream read one after the other, each opened when the one before ends.
class TChainStep::Stream
{
public:
    Stream(qdb::Connection *connection, const QStringList &statements, int packetRecords)
        : m_connection(connection), m_statements(statements), m_packetRecords(packetRecords)
    {
        OpenNext();
    }

    QList<ChainIdiom> NextPacket()
    {
        QList<ChainIdiom> packet;
        while (m_rows && (packet = m_rows->NextPacket()).isEmpty() && m_rows->AtEnd())
            OpenNext();
        return packet;
    }

    [[nodiscard]] bool AtEnd() const
    {
        return !m_rows || (m_rows->AtEnd() && m_next == m_statements.size());
    }

private:
    void OpenNext()
    {
        m_rows.reset();
        if (m_next < m_statements.size())
            m_rows = std::make_unique<StatementRows>(m_connection, m_statements.at(m_next++),
                                                     m_packetRecords);
    }

    qdb::Connection *m_connection = nullptr;
    QStringList m_statements;
    int m_packetRecords = 0;
    qsizetype m_next = 0;
    std::unique_ptr<StatementRows> m_rows;
};

TChainStep::TChainStep(qdb::Connection *connection, const ChainIdiom &previous,
                       const QStringList &characterStatements,
                       const QStringList &syllableStatements, int packetRecords)
    : m_previous(previous), m_end(ChainRules::EndOf(previous)),
      m_packetRecords(std::max(1, packetRecords))
{
    const QStringList statements[StreamCount] = {characterStatements, syllableStatements};
    for (int s = 0; s < StreamCount; ++s) {
        if (statements[s].isEmpty())
            continue;
        m_streams[s] = std::make_unique<Stream>(connection, statements[s], m_packetRecords);
        ReadPacket(StreamIndex(s));
    }
}

TChainStep::~TChainStep() = default;

TChainStep::StreamIndex TChainStep::StreamOf(ChainLink link)
{
    return link == ChainLink::Character ? CharacterStream : SyllableStream;
}

bool TChainStep::StreamDone(StreamIndex stream) const
{
    return !m_streams[stream] || m_streams[stream]->AtEnd();
}

void TChainStep::ReadPacket(StreamIndex stream)
{
    // A packet may hold nothing that follows (the idiom itself, one already taken): read on, so
    // that a stream that is not at its end always has shown something more to ask for.
    const qsizetype before = m_arrived[stream].size();
    while (m_arrived[stream].size() == before && !StreamDone(stream)) {
        for (const ChainIdiom &idiom : m_streams[stream]->NextPacket()) {
            const ChainLink link = ChainRules::Link(m_previous, m_end, idiom);
            if (link == ChainLink::None || m_taken.contains(idiom.id))
                continue;
            m_taken.insert(idiom.id);
            m_arrived[stream].append({idiom, link});
            m_groups[int(link)].append({idiom, link});
        }
    }
}

const QList<ChainCandidate> &TChainStep::Group(ChainLink link) const
{
    return m_groups[int(link)];
}

bool TChainStep::Complete(ChainLink link) const
{
    return StreamDone(StreamOf(link));
}

bool TChainStep::Complete() const
{
    return StreamDone(CharacterStream) && StreamDone(SyllableStream);
}

qsizetype TChainStep::FetchMore(ChainLink link)
{
    if (link == ChainLink::None)
        return 0;
    const StreamIndex stream = StreamOf(link);
    const qsizetype before = Group(link).size();
    while (Group(link).size() - before < m_packetRecords && !StreamDone(stream))
        ReadPacket(stream);
    return Group(link).size() - before;
}

QList<ChainCandidate> TChainStep::FetchAll()
{
    for (int s = 0; s < StreamCount; ++s) {
        while (!StreamDone(StreamIndex(s)))
            ReadPacket(StreamIndex(s));
    }
    QList<ChainCandidate> all;
    for (const QList<ChainCandidate> &group : m_groups)
        all += group;
    return all;
}

QList<ChainCandidate> TChainStep::Collect(ChainFollowRule rule,
                                          const std::function<bool(const ChainCandidate &)> &accept,
                                          qsizetype wanted)
{
    QList<ChainCandidate> taken;
    // Under the rule of the same character the syllable stream holds nothing that it takes:
    // reading it would cost a whole crowded syllable for nothing.
    const int streams = rule == ChainFollowRule::Character ? 1 : int(StreamCount);
    for (int s = 0; s < streams; ++s) {
        const StreamIndex stream = StreamIndex(s);
        for (qsizetype i = 0;; ++i) {
            if (i == m_arrived[s].size()) {
                if (StreamDone(stream))
                    break;
                ReadPacket(stream); // adds at least one unless the stream ended
                if (i == m_arrived[s].size())
                    break;
            }
            const ChainCandidate &candidate = m_arrived[s].at(i);
            if (ChainRules::Accepts(rule, candidate.link) && accept(candidate)) {
                taken.append(candidate);
                if (taken.size() >= wanted)
                    return taken;
            }
        }
    }
    return taken;
}
