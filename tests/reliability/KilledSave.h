#pragma once

#include <QString>

// The change that the killed-save helper applies in run r, shared with the test that kills it.
namespace KilledSave {

constexpr int NewIdioms = 5;
constexpr int MarkedIdiom = 16; // its description becomes markOf(r)
constexpr int SeedBase = 5000;  // idiom SeedBase + r is deleted

inline QString newIdiomName(int run, int index)
{
    return QStringLiteral("杀%1-%2").arg(run).arg(index);
}

inline QString markOf(int run)
{
    return QStringLiteral("run %1").arg(run);
}

} // namespace KilledSave
