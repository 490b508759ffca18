#pragma once

#include "core/ChainRules.h"

#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <functional>
#include <optional>

// One game of 成语接龙 against the program, without widgets or the catalogue: the caller looks
// the idioms and their followers up and hands them in. The user opens with any idiom; then the
// program and the user take turns, each idiom following the one before by the game's rule and
// none used twice in a game.
class ChainGame
{
public:
    enum class Verdict {
        Accepted,
        NotAnIdiom,    // the catalogue holds no idiom of that name
        DoesNotFollow, // the rule's link is missing (see RequiredLink)
        AlreadyUsed,   // the idiom was played before in this game
        Over           // the game has ended: start another
    };

    // Followers of an idiom, grouped as GroupCandidates gives them.
    using FollowersOf = std::function<QList<ChainCandidate>(const ChainIdiom &)>;

    // How many of the program's possible answers it looks beyond, to find one that leaves the
    // user a way on; each look is a query, so a crowded step stays quick.
    static constexpr int LookAhead = 24;

    explicit ChainGame(ChainFollowRule rule = ChainFollowRule::Character, quint32 seed = 0);

    // A new game under the rule: the chain and the used idioms are emptied.
    void Start(ChainFollowRule rule);

    // Whether the user may play the idiom (nullopt: no idiom of the typed name), and plays it
    // when accepted.
    Verdict PlayUser(const std::optional<ChainIdiom> &typed);

    // The program's answer to the last idiom from its followers: one the rule accepts and not
    // yet used, preferring one after which the user still has a way on (up to LookAhead of
    // them are looked at, in a random order). Played when found; nullopt when the program has
    // none left: the user wins and the game is over.
    std::optional<ChainIdiom> PlayProgram(const QList<ChainCandidate> &followers,
                                          const FollowersOf &followersOf);

    // The idioms the rule accepts after the last one and not used yet, in the order given.
    [[nodiscard]] QList<ChainCandidate> Usable(const QList<ChainCandidate> &followers) const;

    // Ends the game (the user had no way on, or gave up).
    void End() { m_over = true; }

    [[nodiscard]] bool IsOver() const { return m_over; }
    [[nodiscard]] bool IsUsed(const ChainIdiom &idiom) const { return m_used.contains(idiom.id); }
    [[nodiscard]] const QList<ChainIdiom> &Chain() const { return m_chain; }
    [[nodiscard]] ChainFollowRule Rule() const { return m_rule; }

private:
    void Play(const ChainIdiom &idiom);

    ChainFollowRule m_rule = ChainFollowRule::Character;
    QList<ChainIdiom> m_chain;
    QSet<int> m_used;
    bool m_over = false;
    QRandomGenerator m_random;
};
