#pragma once

#include "core/ChainRules.h"

#include <QString>

// The idiom chain's settings in vestri.ini, section CHAIN, written as the other keys are: the
// longest chain of a game (LongestChain, the number of idioms) and the rule of the game
// (FollowBy: 0 the same character only, 1 also the same sound in the same tone, 2 the same
// sound in any tone). A missing file, key or a value that is no such number reads as 0.
class ChainSettings
{
public:
    int LongestChain = 0;
    ChainFollowRule FollowBy = ChainFollowRule::Character;

    // From vestri.ini in the directory path; never creates or changes the file.
    void LoadFromFile(const QString &path);
    // Each writes its one key, keeping every other line; throws IniFileError (naming the file)
    // when the file cannot be written.
    void SaveLongestChain(const QString &path) const;
    void SaveFollowBy(const QString &path) const;

    [[nodiscard]] static QString Section();
    // The rule as the windows name it ("同字相接").
    [[nodiscard]] static QString RuleName(ChainFollowRule rule);
};
