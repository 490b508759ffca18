#pragma once

#include "core/ChainRules.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace qdb {
class Connection;
} // namespace qdb

// One step of 成语接龙 read a packet at a time, as the main window's lists read a search: a
// step costs its first packets, not every candidate (a step after 一 has tens of thousands at
// 500,000 idioms). Two streams in pinyin order, each a partly fetched result set that holds its
// own cursor: the idioms that begin with the last character (接字) and those that begin with
// its last syllable, which are split into 同音, 近音 and 同音节 as they arrive, the rows of the
// other groups kept until those groups are shown. Every failure to read throws qdb::Error.
class TChainStep
{
public:
    static constexpr int DefaultPacketRecords = 100;

    // Opens both streams and reads their first packets. A stream is the rows of its statements
    // one after the other (each in pinyin order, the next one's keys after the last one's); no
    // statement is a stream that holds nothing (an idiom without a last character or syllable).
    TChainStep(qdb::Connection *connection, const ChainIdiom &previous,
               const QStringList &characterStatements, const QStringList &syllableStatements,
               int packetRecords = DefaultPacketRecords);
    ~TChainStep();
    TChainStep(const TChainStep &) = delete;
    TChainStep &operator=(const TChainStep &) = delete;

    [[nodiscard]] const ChainIdiom &Previous() const { return m_previous; }

    // The idioms of the group read so far, in pinyin order.
    [[nodiscard]] const QList<ChainCandidate> &Group(ChainLink link) const;
    // Whether the group is read to its end, so that its size is its count.
    [[nodiscard]] bool Complete(ChainLink link) const;
    [[nodiscard]] bool Complete() const;

    // Reads on until the group gained a packet's worth of idioms or its stream ended (other
    // groups of the same stream gain what comes meanwhile); how many the group gained.
    qsizetype FetchMore(ChainLink link);

    // Every group read to its end, in group order: what the complete list needs.
    [[nodiscard]] QList<ChainCandidate> FetchAll();

    // Up to wanted idioms that accept takes, read in stream order (接字 first) no further than
    // needed; a stream is read only where the rule lets its groups follow.
    [[nodiscard]] QList<ChainCandidate>
    Collect(ChainFollowRule rule, const std::function<bool(const ChainCandidate &)> &accept,
            qsizetype wanted);

private:
    class Stream;
    enum StreamIndex { CharacterStream = 0, SyllableStream = 1, StreamCount = 2 };
    static StreamIndex StreamOf(ChainLink link);
    // One packet of the stream into the groups; at least one candidate unless the stream ends.
    void ReadPacket(StreamIndex stream);
    [[nodiscard]] bool StreamDone(StreamIndex stream) const;

    ChainIdiom m_previous;
    ChainRules::End m_end;
    int m_packetRecords = DefaultPacketRecords;
    std::array<std::unique_ptr<Stream>, StreamCount> m_streams;
    std::array<QList<ChainCandidate>, StreamCount> m_arrived;
    std::array<QList<ChainCandidate>, int(ChainLink::None) + 1> m_groups;
    QSet<int> m_taken;
};
