/*
 * Maps TAppConfig's fields onto the settings file in a directory. History, database password and
 * server go in SYSTEM, citation tones in SPEECH, and fuzzy pinyin pairs in SEARCH. LoadFromFile
 * fills all these fields in one pass. Each save writes only its own key through IniFile;
 * SaveToFile writes only History.
 */
#include "CmnAppConfig.h"

#include "IniFile.h"
#include "StringUtil.h"

namespace {

const QString SettingsFileName = QStringLiteral("vestri.ini");
const QString PathSeparator = QStringLiteral("/");
const QString SectionSystem = QStringLiteral("SYSTEM");
const QString KeyHistory = QStringLiteral("History");
const QString KeyDatabasePassword = QStringLiteral("DatabasePassword");
const QString KeyDatabaseServer = QStringLiteral("DatabaseServer");
const QString SectionSpeech = QStringLiteral("SPEECH");
const QString KeyCitationTones = QStringLiteral("CitationTones");
const QString SectionSearch = QStringLiteral("SEARCH");
const QString KeyFuzzyPinyin = QStringLiteral("FuzzyPinyin");
constexpr QChar HistorySeparator = u';';

} // namespace

QString TAppConfig::FileName(const QString &path)
{
    return path + PathSeparator + SettingsFileName;
}

QString TAppConfig::SystemSection()
{
    return SectionSystem;
}

QString TAppConfig::PasswordKey()
{
    return KeyDatabasePassword;
}

QString TAppConfig::ServerKey()
{
    return KeyDatabaseServer;
}

QString TAppConfig::JoinHistory(const QStringList &entries)
{
    QString joined;
    // Entries are joined by ';' with none before the first or after the last. Example: {"a","b"}
    // gives "a;b", and an empty list gives an empty string.
    for (const QString &entry : entries) {
        if (!joined.isEmpty())
            joined += HistorySeparator + entry;
        else
            joined = entry;
    }
    return joined;
}

bool TAppConfig::LoadFromFile(const QString &path)
{
    const IniFile file(FileName(path));
    const QString history = file.readString(SectionSystem, KeyHistory, QString());
    DatabasePassword = file.readString(SectionSystem, KeyDatabasePassword, QString());
    // The server is trimmed, but the password is kept exactly as read, spaces included.
    DatabaseServer = file.readString(SectionSystem, KeyDatabaseServer, QString()).trimmed();
    // Only the text "1", after trimming, turns citation tones on; anything else, a missing key
    // included, reads as off.
    SpeakCitationTones =
        file.readString(SectionSpeech, KeyCitationTones, QString()).trimmed() == QLatin1String("1");
    FuzzyPinyinPairs =
        FuzzyPinyin::fromText(file.readString(SectionSearch, KeyFuzzyPinyin, QString()));
    TStringUtil::Split(history, HistorySeparator, HistoryList);
    // Always true: a missing file or key leaves empty values here rather than a failure.
    return true;
}

void TAppConfig::SaveCitationTones(const QString &path) const
{
    IniFile file(FileName(path));
    file.writeString(SectionSpeech, KeyCitationTones,
                     SpeakCitationTones ? QStringLiteral("1") : QStringLiteral("0"));
}

void TAppConfig::SaveFuzzyPinyin(const QString &path) const
{
    IniFile file(FileName(path));
    file.writeString(SectionSearch, KeyFuzzyPinyin, FuzzyPinyin::toText(FuzzyPinyinPairs));
}

bool TAppConfig::SaveToFile(const QString &path)
{
    IniFile file(FileName(path));
    file.writeString(SectionSystem, KeyHistory, JoinHistory(HistoryList));
    return true;
}
