#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// quorvel-lookup --strokes [--json] [--out DIR] [--] CHARS: each character's stroke count from
// the stroke data file (strokes/ in DIR, else in the working folder, else the installed one),
// and with --json its medians, for other programs. Punctuation and blanks are passed over, as
// the window 笔顺 passes them. Needs no catalogue.
namespace qlookup::LookupStrokes {

// Whether the command line asks for stroke counts (--strokes before any "--").
[[nodiscard]] bool Asked(const QList<QByteArray> &arguments);

struct Outcome
{
    QByteArray out;   // standard output
    QString messages; // standard error, a line each
    int exitCode = 0; // 0 every character has data, 1 some have none, 2 error
};

[[nodiscard]] Outcome Run(const QList<QByteArray> &arguments, const QString &workingFolder);

} // namespace qlookup::LookupStrokes
