#pragma once

#include "core/FuzzyPinyin.h"

#include <QString>
#include <QStringList>

// The settings kept between runs in vestri.ini: the input history and the catalogue's password.
// The password is a secret: it goes into the connection string and nowhere else (no log, no
// message, never written back by the program).
class TAppConfig
{
public:
    QStringList HistoryList;
    QString DatabasePassword;
    // DatabaseServer: a libpq connection string (host, port, dbname, user, sslmode; never a
    // password) naming a server that holds the catalogue instead of the file. Empty for the file.
    // Only read: the program never writes it.
    QString DatabaseServer;
    // Section SPEECH, key CitationTones: 1 reads idioms aloud in the tones the entry shows, without
    // the tone changes of speech. Set in the window 选项 or in the file.
    bool SpeakCitationTones = false;
    // Section SEARCH, key FuzzyPinyin: the 模糊音 pairs of the pinyin search, their keys joined
    // by commas ("z-zh,n-l,an-ang"); none (off) when missing. Set in the window 选项.
    FuzzyPinyin::Pairs FuzzyPinyinPairs = 0;

    // Reads History, DatabasePassword, DatabaseServer, CitationTones and FuzzyPinyin from
    // vestri.ini in the directory path; a missing file, section or key gives an empty value.
    // Never creates or changes the file. Returns true.
    bool LoadFromFile(const QString &path);

    // Each writes its one key as the other keys are written, keeping every other line; throws
    // IniFileError (naming the file) when the file cannot be written.
    void SaveCitationTones(const QString &path) const;
    void SaveFuzzyPinyin(const QString &path) const;

    // Writes HistoryList, joined by ";", as History in vestri.ini in the directory path, creating
    // the file, section and key when missing and keeping everything else in the file. Returns
    // true; throws IniFileError (naming the file) when the file cannot be written.
    bool SaveToFile(const QString &path);

    // The settings file in the directory path: the path, "/" and the file name, concatenated as
    // they are (nothing is normalised, so the root directory gives "//vestri.ini").
    [[nodiscard]] static QString FileName(const QString &path);

    // The history as it is stored: the entries joined by ";", an empty entry at the front
    // leaving no trace.
    [[nodiscard]] static QString JoinHistory(const QStringList &entries);

    // Where the password is kept. The program only reads it; the catalogue builder, which makes
    // a catalogue with a new password, writes it there.
    [[nodiscard]] static QString SystemSection();
    [[nodiscard]] static QString PasswordKey();
    // Where a catalogue on a server is named; its folder's DatabasePassword is the server's.
    [[nodiscard]] static QString ServerKey();
};
