/*
 * Reads and writes the chain game's two keys in the CHAIN section of the settings file that
 * TAppConfig::FileName names in a directory. Loading replaces both fields from the file; each save
 * writes its one key.
 */
#include "core/ChainSettings.h"

#include "core/CmnAppConfig.h"
#include "core/IniFile.h"

#include <limits>

namespace {

const QString SectionChain = QStringLiteral("CHAIN");
const QString KeyLongestChain = QStringLiteral("LongestChain");
const QString KeyFollowBy = QStringLiteral("FollowBy");

int readNumber(const IniFile &file, const QString &key, int highest)
{
    bool ok = false;
    const int value = file.readString(SectionChain, key, QString()).trimmed().toInt(&ok);
    // Anything that is not a whole number from 0 to highest reads as 0. Example: a FollowBy of "3"
    // or "-1" gives 0, the Character rule.
    return ok && value >= 0 && value <= highest ? value : 0;
}

} // namespace

QString ChainSettings::Section()
{
    return SectionChain;
}

QString ChainSettings::RuleName(ChainFollowRule rule)
{
    switch (rule) {
    case ChainFollowRule::Character:
        return QStringLiteral("同字相接");
    case ChainFollowRule::SameSound:
        return QStringLiteral("同字或同音（声调相同）");
    case ChainFollowRule::AnyTone:
        return QStringLiteral("同字或同音（不论声调）");
    }
    return QString();
}

void ChainSettings::LoadFromFile(const QString &path)
{
    const IniFile file(TAppConfig::FileName(path));
    LongestChain = readNumber(file, KeyLongestChain, std::numeric_limits<int>::max());
    // The upper bound keeps the cast to values the enum names.
    FollowBy = ChainFollowRule(readNumber(file, KeyFollowBy, int(ChainFollowRule::AnyTone)));
}

void ChainSettings::SaveLongestChain(const QString &path) const
{
    IniFile file(TAppConfig::FileName(path));
    file.writeString(SectionChain, KeyLongestChain, QString::number(LongestChain));
}

void ChainSettings::SaveFollowBy(const QString &path) const
{
    IniFile file(TAppConfig::FileName(path));
    file.writeString(SectionChain, KeyFollowBy, QString::number(int(FollowBy)));
}
