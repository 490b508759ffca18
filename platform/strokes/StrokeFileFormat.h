#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

// The stroke data file of our own: a plain SQLite file (no key: the data is public) with one
// table, a row per character holding only what the program draws: the outlines of the strokes
// in writing order and their medians, each column zlib-compressed text.
//   Paths:   the SVG path data of each stroke, one stroke per line
//   Medians: each stroke's median on a line of its own, points "x,y" separated by blanks
// The source's coordinates are kept as they are (y pointing up); the reader of the glyph flips.
namespace qstrokes {

struct StrokeRecord
{
    QStringList paths;
    QList<QList<QPointF>> medians;
};

namespace StrokeFileFormat {

inline const QString FolderName = QStringLiteral("strokes");
inline const QString FileName = QStringLiteral("strokes.db");
inline const QString LicenceFileName = QStringLiteral("ARPHICPL.TXT");
// PRAGMA user_version of the files this program reads.
inline constexpr int Version = 1;

// A rowid table on 8 KiB pages: a row (1.4 KB on average) then fits its page, where a table
// WITHOUT ROWID or small pages spill rows to overflow pages (measured on the real data: 37 MB
// WITHOUT ROWID, 15 MB as here).
inline constexpr const char *PageSize = "PRAGMA page_size = 8192";
inline constexpr const char *Schema =
    "CREATE TABLE Strokes (Character TEXT PRIMARY KEY NOT NULL, Paths BLOB NOT NULL, "
    "Medians BLOB NOT NULL)";
inline constexpr const char *Insert =
    "INSERT INTO Strokes (Character, Paths, Medians) VALUES (?1, ?2, ?3)";
inline constexpr const char *Select = "SELECT Paths, Medians FROM Strokes WHERE Character = ?1";

[[nodiscard]] QByteArray EncodePaths(const QStringList &paths);
[[nodiscard]] QByteArray EncodeMedians(const QList<QList<QPointF>> &medians);
// Nullopt when the column is not what EncodePaths or EncodeMedians wrote.
[[nodiscard]] std::optional<QStringList> DecodePaths(const QByteArray &column);
[[nodiscard]] std::optional<QList<QList<QPointF>>> DecodeMedians(const QByteArray &column);

} // namespace StrokeFileFormat
} // namespace qstrokes
