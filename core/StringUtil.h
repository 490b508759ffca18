#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The program's text utility.
class TStringUtil
{
public:
    // Replaces the content of list with the pieces of text cut at separator. What follows each
    // separator is trimmed of codes 0 to 32 on both sides before the next separator is looked
    // for, so the first piece is kept as it is, later pieces lose their leading blanks, the last
    // piece loses blanks on both sides, and a separator at the end adds nothing. A text without
    // the separator is added whole and untrimmed; the empty text adds nothing.
    //
    // The settings file and the searches hold GBK text, cut byte by byte; working on characters
    // gives the same pieces, since neither the separators in use (";" and the blank) nor the
    // trimmed codes can be part of a double-byte character.
    static void Split(const QString &text, QChar separator, QStringList &list);
};
