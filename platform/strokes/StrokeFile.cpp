/*
 * Finds the stroke data file in the first given folder that holds it and opens it read-only on
 * first use, checking its user_version. One prepared select is kept and rebound to each character
 * that Find asks for. A failed open closes everything and records a message, so a later Find tries
 * again from scratch.
 */
#include "platform/strokes/StrokeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace qstrokes {

namespace {

const QString MissingText = QStringLiteral("找不到笔顺数据文件（%1）");
const QString BrokenText = QStringLiteral("笔顺数据文件无法读取：%1");

int versionOf(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    int version = -1;
    // Any failure to prepare or step leaves -1, which never equals the format's version.
    // Finalizing a null statement does nothing.
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

QByteArray blobOf(sqlite3_stmt *statement, int column)
{
    const void *data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return data ? QByteArray(static_cast<const char *>(data), size) : QByteArray();
}

} // namespace

StrokeFile::StrokeFile(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(StrokeFileFormat::FileName);
        // An empty folder is skipped, since QDir of an empty path names the current folder.
        if (!folder.isEmpty() && QFileInfo(candidate).isFile()) {
            m_path = candidate;
            return;
        }
    }
    m_problem = MissingText.arg(StrokeFileFormat::FolderName + u'/' + StrokeFileFormat::FileName);
}

StrokeFile::~StrokeFile()
{
    close();
}

QStringList StrokeFile::standardFolders(const QString &workingFolder)
{
    // The installed folder relative to the program's own, so that a staged or moved install
    // finds its data too.
    const QString installed =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral(QUORVEL_BIN_TO_DATADIR)));
    return {QDir(workingFolder).filePath(StrokeFileFormat::FolderName),
            QDir(installed).filePath(StrokeFileFormat::FolderName)};
}

void StrokeFile::close()
{
    sqlite3_finalize(m_select);
    m_select = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
}

bool StrokeFile::Open()
{
    // A prepared statement means the file is already open and checked.
    if (m_select)
        return true;
    if (m_path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(m_path);
    const bool opened =
        sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    // The file counts as readable only when it opens, carries the expected user_version and holds
    // the table that the select needs.
    if (!opened || versionOf(m_db) != StrokeFileFormat::Version ||
        sqlite3_prepare_v2(m_db, StrokeFileFormat::Select, -1, &m_select, nullptr) != SQLITE_OK) {
        m_problem = BrokenText.arg(m_path);
        close();
        return false;
    }
    m_problem.clear();
    return true;
}

StrokeFile::Lookup StrokeFile::Find(const QString &character)
{
    Lookup lookup;
    if (!Open()) {
        lookup.status = Status::Unreadable;
        return lookup;
    }
    const QByteArray key = character.toUtf8();
    // Resets before binding in case an earlier step was left pending. It resets again after
    // reading, so the statement keeps no read on the file between look-ups.
    sqlite3_reset(m_select);
    sqlite3_bind_text(m_select, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    const int step = sqlite3_step(m_select);
    if (step == SQLITE_DONE)
        return lookup; // NoData
    std::optional<QStringList> paths;
    std::optional<QList<QList<QPointF>>> medians;
    // A step that fails with neither a row nor done leaves both results empty and so reports
    // Unreadable. A column that does not decode does the same.
    if (step == SQLITE_ROW) {
        paths = StrokeFileFormat::DecodePaths(blobOf(m_select, 0));
        medians = StrokeFileFormat::DecodeMedians(blobOf(m_select, 1));
    }
    sqlite3_reset(m_select);
    if (!paths || !medians) {
        lookup.status = Status::Unreadable;
        return lookup;
    }
    lookup.status = Status::Found;
    lookup.record = {std::move(*paths), std::move(*medians)};
    return lookup;
}

} // namespace qstrokes
