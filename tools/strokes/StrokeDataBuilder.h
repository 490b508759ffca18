#pragma once

#include <QString>
#include <QStringList>

// Turns the character files of the npm package hanzi-writer-data (one JSON file per character,
// `strokes` and `medians`) into the program's stroke data file (platform/strokes), keeping only
// what the program draws. The package's files are read as data; nothing of it is run.
namespace StrokeDataBuilder {

struct Report
{
    int written = 0;
    QStringList skipped; // "file: reason" for each file left out
    QString error;       // why nothing was written; empty on success
};

// Reads packageFolder/*.json (package.json excepted) and writes outFolder/strokes.db, replacing
// a file there only once the new one is complete, and copies the licence file beside it.
[[nodiscard]] Report Build(const QString &packageFolder, const QString &outFolder);

} // namespace StrokeDataBuilder
