/*
 * Builds the stroke data file from a folder of per-character JSON files. Each file named after one
 * character is read into its stroke path strings and median point lists, and it is kept only if
 * StrokeGlyph::fromData accepts them. Build requires the licence file, collects the characters in
 * file-name order, writes them into an SQLite file under a ".partial" name, copies the licence
 * next to it, and then renames the file into place. The Report carries an error text, the files
 * skipped with their reasons, and the count written.
 */
#include "tools/strokes/StrokeDataBuilder.h"

#include "core/StrokeGlyph.h"
#include "platform/strokes/StrokeFileFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>
#include <sqlite3.h>

using namespace qstrokes;

namespace {

struct CharacterData
{
    QString character;
    StrokeRecord record;
};

// One malformed point rejects the whole median. A value that is not an array yields an empty
// median rather than a failure.
std::optional<QList<QPointF>> medianOf(const QJsonValue &value)
{
    QList<QPointF> median;
    for (const QJsonValue &point : value.toArray()) {
        const QJsonArray pair = point.toArray();
        if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
            return std::nullopt;
        median.append(QPointF(pair.at(0).toDouble(), pair.at(1).toDouble()));
    }
    return median;
}

// One character file; the reason it is left out otherwise.
std::optional<CharacterData> readCharacter(const QFileInfo &file, QString &reason)
{
    CharacterData data;
    data.character = file.completeBaseName();
    // toUcs4 counts code points, so a character outside the Basic Multilingual Plane, stored as a
    // surrogate pair, still counts as one.
    if (data.character.toUcs4().size() != 1) {
        reason = QStringLiteral("not named after one character");
        return std::nullopt;
    }
    QFile in(file.filePath());
    if (!in.open(QIODevice::ReadOnly)) {
        reason = in.errorString();
        return std::nullopt;
    }
    // JSON that does not parse gives an empty object, hence no strokes or medians, and fromData
    // then decides whether the entry is kept.
    const QJsonObject object = QJsonDocument::fromJson(in.readAll()).object();
    for (const QJsonValue &path : object.value(QStringLiteral("strokes")).toArray())
        data.record.paths.append(path.toString());
    for (const QJsonValue &value : object.value(QStringLiteral("medians")).toArray()) {
        std::optional<QList<QPointF>> median = medianOf(value);
        if (!median) {
            reason = QStringLiteral("a median that is no list of points");
            return std::nullopt;
        }
        data.record.medians.append(*median);
    }
    // Only what the program can draw goes in.
    if (!StrokeGlyph::fromData(data.record.paths, data.record.medians)) {
        reason = QStringLiteral("strokes and medians that cannot be drawn");
        return std::nullopt;
    }
    return data;
}

class Database
{
public:
    // sqlite3_close on a null handle does nothing, so a Database that never opened is destroyed
    // without harm.
    ~Database() { sqlite3_close(m_db); }
    bool open(const QString &path)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    }
    bool run(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == 0; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    bool insert(const QList<CharacterData> &characters);

private:
    sqlite3 *m_db = nullptr;
};

bool Database::insert(const QList<CharacterData> &characters)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, StrokeFileFormat::Insert, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const CharacterData &data : characters) {
        const QByteArray key = data.character.toUtf8();
        const QByteArray paths = StrokeFileFormat::EncodePaths(data.record.paths);
        const QByteArray medians = StrokeFileFormat::EncodeMedians(data.record.medians);
        // SQLITE_STATIC is enough because key, paths and medians outlive the step that reads them
        // within this iteration.
        sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(statement, 2, paths.constData(), int(paths.size()), SQLITE_STATIC);
        sqlite3_bind_blob(statement, 3, medians.constData(), int(medians.size()), SQLITE_STATIC);
        // The reset lets the same statement be bound again for the next character; the first
        // failure stops the loop, and the statement is still finalized.
        ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_reset(statement) == SQLITE_OK;
        if (!ok)
            break;
    }
    sqlite3_finalize(statement);
    return ok;
}

QString writeFile(const QString &path, const QList<CharacterData> &characters)
{
    // Removing a leftover partial file makes open create a fresh database rather than add rows to
    // an old one.
    QFile::remove(path);
    Database db;
    const QByteArray version =
        "PRAGMA user_version = " + QByteArray::number(StrokeFileFormat::Version);
    // The page size is set before any table exists, and every insert runs in one transaction. The
    // version is written before the commit, and VACUUM compacts the finished file. The first
    // failing step returns SQLite's message; an empty string means success.
    if (!db.open(path) || !db.run(StrokeFileFormat::PageSize) ||
        !db.run("PRAGMA journal_mode = OFF") || !db.run(StrokeFileFormat::Schema) ||
        !db.run("BEGIN") || !db.insert(characters) || !db.run(version.constData()) ||
        !db.run("COMMIT") || !db.run("VACUUM"))
        return db.error();
    return {};
}

} // namespace

StrokeDataBuilder::Report StrokeDataBuilder::Build(const QString &packageFolder,
                                                   const QString &outFolder)
{
    Report report;
    const QDir package(packageFolder);
    const QFileInfo licence(package.filePath(StrokeFileFormat::LicenceFileName));
    if (!licence.isFile()) {
        report.error = packageFolder + QStringLiteral(": no ") + StrokeFileFormat::LicenceFileName;
        return report;
    }
    QList<CharacterData> characters;
    const QFileInfoList files =
        package.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        // package.json describes the package rather than a character, so it is neither read nor
        // listed as skipped.
        if (file.fileName() == QStringLiteral("package.json"))
            continue;
        QString reason;
        if (std::optional<CharacterData> data = readCharacter(file, reason))
            characters.append(std::move(*data));
        else
            report.skipped << file.fileName() + QStringLiteral(": ") + reason;
    }
    if (characters.isEmpty()) {
        report.error = packageFolder + QStringLiteral(": no character files");
        return report;
    }
    if (!QDir().mkpath(outFolder)) {
        report.error = outFolder + QStringLiteral(": cannot make the folder");
        return report;
    }
    const QDir out(outFolder);
    const QString target = out.filePath(StrokeFileFormat::FileName);
    const QString partial = target + QStringLiteral(".partial");
    const QString error = writeFile(partial, characters);
    const QString licenceCopy = out.filePath(StrokeFileFormat::LicenceFileName);
    // An old licence copy is removed first, because QFile::copy does not overwrite an existing
    // file.
    QFile::remove(licenceCopy);
    // The finished file replaces the target only after it has been fully written and the licence
    // copied. On any failure the partial file is removed and the error names the target, with
    // SQLite's message when there is one.
    if (!error.isEmpty() || !QFile::copy(licence.filePath(), licenceCopy) ||
        (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        report.error = target + QStringLiteral(": cannot write it") +
                       (error.isEmpty() ? QString() : QStringLiteral(" (") + error + u')');
        return report;
    }
    report.written = int(characters.size());
    return report;
}
