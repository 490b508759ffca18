/*
 * Holds one game's state: the rule, the chain so far, the IDs used and whether the game is over.
 * Start resets it, End closes it, and PlayUser and PlayProgram add to it. Both of those add
 * through Play, which keeps the chain and the used IDs in step.
 */
#include "core/ChainGame.h"

#include <algorithm>

ChainGame::ChainGame(ChainFollowRule rule, quint32 seed) : m_rule(rule), m_random(seed) {}

void ChainGame::Start(ChainFollowRule rule)
{
    m_rule = rule;
    m_chain.clear();
    m_used.clear();
    m_over = false;
}

void ChainGame::Play(const ChainIdiom &idiom)
{
    m_chain.append(idiom);
    m_used.insert(idiom.id);
}

ChainGame::Verdict ChainGame::PlayUser(const std::optional<ChainIdiom> &typed)
{
    // The checks run in this order. An ended game reports Over even for an unknown idiom, and a
    // reused idiom reports AlreadyUsed before its link is tested. The first idiom of a game needs
    // no link.
    if (m_over)
        return Verdict::Over;
    if (!typed)
        return Verdict::NotAnIdiom;
    if (IsUsed(*typed))
        return Verdict::AlreadyUsed;
    if (!m_chain.isEmpty() &&
        !ChainRules::Accepts(m_rule, ChainRules::Link(m_chain.last(), *typed)))
        return Verdict::DoesNotFollow;
    Play(*typed);
    return Verdict::Accepted;
}

QList<ChainCandidate> ChainGame::Usable(const QList<ChainCandidate> &followers) const
{
    QList<ChainCandidate> usable;
    for (const ChainCandidate &candidate : followers) {
        if (ChainRules::Accepts(m_rule, candidate.link) && !IsUsed(candidate.idiom))
            usable.append(candidate);
    }
    return usable;
}

std::optional<ChainIdiom> ChainGame::PlayProgram(const QList<ChainCandidate> &followers,
                                                 const FollowersOf &followersOf)
{
    if (m_over)
        return std::nullopt;
    QList<ChainCandidate> usable = Usable(followers);
    if (usable.isEmpty()) {
        m_over = true;
        return std::nullopt;
    }
    std::shuffle(usable.begin(), usable.end(), m_random);
    const qsizetype looked = std::min<qsizetype>(usable.size(), LookAhead);
    // When followersOf is empty, no look ahead is made and the first answer in shuffled order is
    // played.
    for (qsizetype i = 0; i < looked && followersOf; ++i) {
        const ChainIdiom &answer = usable.at(i).idiom;
        const QList<ChainCandidate> next = followersOf(answer);
        const bool wayOn = std::any_of(next.cbegin(), next.cend(), [&](const ChainCandidate &c) {
            return ChainRules::Accepts(m_rule, c.link) && !IsUsed(c.idiom) &&
                   c.idiom.id != answer.id;
        });
        if (wayOn) {
            Play(answer);
            return answer;
        }
    }
    Play(usable.first().idiom);
    return usable.first().idiom;
}
