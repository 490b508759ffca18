#include "tools/catalogue/write/CatalogueWriter.h"

#include "data/DBAWordList.h"
#include "data/Schema.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/CatalogueFiles.h"
#include "tools/catalogue/write/CatalogueDatabase.h"
#include "tools/catalogue/write/MeaningIndexWriter.h"
#include "tools/exchange/CataloguePassword.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace qcat {

namespace {

void insertCategories(Database &db, const QList<CatalogueCategory> &categories)
{
    Statement insert(db, "INSERT INTO ItemType (TypeID, SuperID, TypeName, OrderID, FullName) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const CatalogueCategory &category : categories) {
        insert.bind(1, category.typeId);
        insert.bind(2, category.superId);
        insert.bind(3, category.typeName);
        insert.bind(4, category.orderId);
        insert.bind(5, category.fullName);
        insert.run();
    }
}

void insertIdioms(Database &db, const QList<CatalogueIdiom> &idioms)
{
    Statement insert(db, "INSERT INTO Item (ItemID, TypeID, ItemName, ItemPY, UserDefine, "
                         "Description, Example) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (const CatalogueIdiom &idiom : idioms) {
        insert.bind(1, idiom.itemId);
        insert.bind(2, idiom.typeId);
        insert.bind(3, idiom.itemName);
        insert.bind(4, idiom.itemPY);
        insert.bind(5, idiom.userDefine ? 1 : 0);
        insert.bind(6, idiom.description);
        insert.bind(7, idiom.example);
        insert.run();
    }
}

void insertReadings(Database &db, const QList<CatalogueIdiom> &idioms)
{
    Statement insert(db, "INSERT INTO ItemReading (ItemID, Reading) VALUES (?1, ?2)");
    for (const CatalogueIdiom &idiom : idioms) {
        if (!idiom.reading)
            continue;
        insert.bind(1, idiom.itemId);
        insert.bind(2, idiom.reading);
        insert.run();
    }
}

void insertWordList(Database &db, const QList<WordListRow> &rows)
{
    if (rows.isEmpty())
        return;
    db.exec(TWordList::CreateTableSql.toUtf8());
    Statement insert(db, "INSERT INTO WordList (UserName, ItemID, ItemName, AddedOrder) "
                         "VALUES (?1, ?2, ?3, ?4)");
    for (const WordListRow &row : rows) {
        insert.bind(1, std::optional<QString>(row.userName));
        if (row.itemId)
            insert.bind(2, *row.itemId);
        else
            insert.bind(2, std::optional<QString>());
        insert.bind(3, std::optional<QString>(row.itemName));
        insert.bind(4, row.addedOrder);
        insert.run();
    }
}

void insertNextId(Database &db, int nextId)
{
    Statement insert(db, "INSERT INTO NextID (ID) VALUES (?1)");
    insert.bind(1, nextId);
    insert.run();
}

void fillDatabase(const QString &path, const Catalogue &catalogue, const QByteArray &password)
{
    Database db(path);
    db.key(password);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("BEGIN");
    db.exec(Schema::catalogueSql());
    insertCategories(db, catalogue.categories);
    insertIdioms(db, catalogue.idioms);
    insertReadings(db, catalogue.idioms);
    writeMeaningIndex(db);
    insertNextId(db, catalogue.nextId);
    insertWordList(db, catalogue.wordList);
    db.exec("COMMIT");
    db.close();
}

// The existing settings file is read before anything is replaced, so that a file that cannot be
// read stops the build while the old catalogue is still in place.
void checkSettingsReadable(const QString &iniPath)
{
    QFile existing(iniPath);
    if (existing.exists() && !existing.open(QIODevice::ReadOnly))
        throw CatalogueError::inFile(iniPath,
                                     QStringLiteral("cannot read: %1").arg(existing.errorString()));
}

// The name under which a replacement keeps the old catalogue until the new password is written.
const QString KeptName = QStringLiteral(".vestri.dat.replaced");

// A catalogue linked from elsewhere would be replaced by a file of this folder, and the one the
// link leads to left as it was.
void refuseLink(const QString &dataPath)
{
    if (!CatalogueFiles::isSymbolicLink(dataPath))
        return;
    throw CatalogueError::inFile(
        dataPath, QStringLiteral("is a symbolic link (to %1), which the builder does not replace: "
                                 "run it on the folder of the file the link leads to, or put "
                                 "that file in place of the link")
                      .arg(QFileInfo(dataPath).symLinkTarget()));
}

void checkTargetIn(const QDir &dir, const QString &dataPath, CatalogueWriter::Existing existing)
{
    if (!dir.exists())
        throw CatalogueError::inFile(dir.path(), QStringLiteral("no such directory"));
    refuseLink(dataPath);
    const QString iniPath = dir.filePath(QLatin1String(CatalogueWriter::SettingsFileName));
    if (CataloguePassword::namesServer(iniPath))
        throw CatalogueError::inFile(iniPath,
                                     QStringLiteral("names a catalogue on a server "
                                                    "(DatabaseServer), whose password it keeps: "
                                                    "make the catalogue file in another folder"));
    if (!QFileInfo::exists(dataPath))
        return;
    if (existing == CatalogueWriter::Existing::Refuse)
        throw CatalogueError::inFile(dataPath, QStringLiteral("already exists"));
    // A log left by a program that still has the old catalogue open (or crashed) would be
    // replayed into the new file on its next open.
    if (QFileInfo(dataPath + QLatin1String("-wal")).size() > 0)
        throw CatalogueError::inFile(dataPath, QStringLiteral("is in use or was not closed "
                                                              "cleanly (it has a -wal file)"));
    CatalogueLock::checkNotInUse(dataPath);
}

bool opensWith(const QString &path, const QByteArray &password)
{
    try {
        Database db(path, Database::Mode::ReadOnly);
        db.key(password);
        db.proveKey(QString());
        return true;
    } catch (const CatalogueError &) {
        return false;
    }
}

void restoreKept(const QDir &dir, const QString &dataPath, const QString &iniPath)
{
    const QString kept = dir.filePath(KeptName);
    if (!QFileInfo::exists(kept))
        return;
    const QByteArray password = CataloguePassword::storedIn(iniPath);
    if (!password.isEmpty() && QFileInfo::exists(dataPath) && opensWith(dataPath, password)) {
        CatalogueFiles::removeWithJournals(kept);
        return;
    }
    if (password.isEmpty() || !opensWith(kept, password))
        throw CatalogueError::inFile(
            kept, QStringLiteral("was kept by a replacement that did not finish, and the password "
                                 "in %1 opens neither it nor %2: nothing changed; keep the "
                                 "catalogue you need as %2 and remove the other")
                      .arg(iniPath, dataPath));
    if (QFileInfo::exists(dataPath))
        CatalogueLock::checkNotInUse(dataPath);
    if (std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(dataPath).constData()) !=
        0)
        throw CatalogueError::inFile(kept, QStringLiteral("cannot put the kept catalogue back"));
    CatalogueFiles::removeWithJournals(kept);
}

void replaceFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw CatalogueError::inFile(to,
                                     QStringLiteral("cannot move the new catalogue into place"));
}

// A new catalogue where there was none: its password goes in after it, and a catalogue whose
// password could not be kept is of no use.
void placeNew(const QString &from, const QString &dataPath, const QString &iniPath,
              const QByteArray &password)
{
    if (!QFile::rename(from, dataPath)) // never over a file that appeared meanwhile
        throw CatalogueError::inFile(dataPath,
                                     QStringLiteral("cannot move the new catalogue into place"));
    try {
        CataloguePassword::writeTo(iniPath, password);
    } catch (...) {
        QFile::remove(dataPath);
        throw;
    }
}

// Over the old catalogue under a new password. The old file stays linked under another name
// until the password is written (the settings file is replaced whole or not at all), so that a
// settings file that cannot be written puts the old catalogue back beside its old password.
void placeOverWithNewPassword(const QString &from, const QString &dataPath, const QString &iniPath,
                              const QByteArray &password)
{
    const QFileInfo settings(iniPath);
    if (settings.exists() && !settings.isWritable())
        throw CatalogueError::inFile(iniPath, QStringLiteral("cannot write the new password "
                                                             "into it: permission denied"));
    const QString kept = QFileInfo(dataPath).dir().filePath(KeptName);
    QFile::remove(kept);
    if (::link(QFile::encodeName(dataPath).constData(), QFile::encodeName(kept).constData()) != 0)
        throw CatalogueError::inFile(dataPath, QStringLiteral("cannot keep the old catalogue "
                                                              "until the new one is in place"));
    try {
        replaceFile(from, dataPath);
        CataloguePassword::writeTo(iniPath, password);
    } catch (...) {
        std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(dataPath).constData());
        throw;
    }
    QFile::remove(kept);
}

// The old catalogue must still be the one the new file was made from, and closed cleanly: a log
// with content holds saves that are not in the file yet.
void checkUnchanged(const CatalogueLock &lock, const QString &dataPath,
                    const QByteArray &readDigest)
{
    if (QFileInfo(dataPath + QLatin1String("-wal")).size() > 0)
        throw CatalogueError::inFile(dataPath, QStringLiteral("is in use or was not closed "
                                                              "cleanly (it has a -wal file)"));
    if (!readDigest.isEmpty() && lock.digest() != readDigest)
        throw CatalogueChanged(
            CatalogueError::inFile(dataPath, QStringLiteral("changed after it was read (an idiom "
                                                            "was saved into it)"))
                .message());
}

// The old catalogue is locked against every other process from the last check to the rename,
// so that no program opens it in between and saves into a file about to be replaced.
void moveIntoPlace(const QString &from, const QString &dataPath, const QString &iniPath,
                   const QByteArray &password, const QByteArray &readDigest)
{
    if (!QFileInfo::exists(dataPath)) {
        if (!readDigest.isEmpty())
            throw CatalogueChanged(
                CatalogueError::inFile(dataPath, QStringLiteral("is gone since it was read"))
                    .message());
        placeNew(from, dataPath, iniPath, password);
        return;
    }
    CatalogueFiles::keepOwnership(from, dataPath);
    CatalogueFiles::setMode(from, CatalogueFiles::modeOf(dataPath));
    const CatalogueLock lock(dataPath);
    checkUnchanged(lock, dataPath, readDigest);
    if (CataloguePassword::storedIn(iniPath) == password)
        replaceFile(from, dataPath);
    else
        placeOverWithNewPassword(from, dataPath, iniPath, password);
}

} // namespace

void CatalogueWriter::write(const Catalogue &catalogue, const QString &directory,
                            const QByteArray &password, Existing existing,
                            const QByteArray &readDigest)
{
    const QDir dir(directory);
    const QString dataPath = dir.filePath(QLatin1String(DataFileName));
    const QString iniPath = dir.filePath(QLatin1String(SettingsFileName));
    checkTargetIn(dir, dataPath, existing);
    const FolderLock folderLock(directory);
    restoreKept(dir, dataPath, iniPath);
    // Again under the lock: another build may have put a catalogue here while this one waited.
    checkTargetIn(dir, dataPath, existing);
    CatalogueFiles::removeLeftovers(directory, QLatin1String(TemporaryPattern));

    QTemporaryFile temporary(dir.filePath(QStringLiteral(".vestri.dat.XXXXXX")));
    if (!temporary.open())
        throw CatalogueError::inFile(
            dir.path(), QStringLiteral("cannot create a file: %1").arg(temporary.errorString()));
    const QString temporaryPath = temporary.fileName();
    temporary.close();
    const bool newSettingsFile = !QFileInfo::exists(iniPath);
    try {
        fillDatabase(temporaryPath, catalogue, password);
        checkSettingsReadable(iniPath);
        moveIntoPlace(temporaryPath, dataPath, iniPath, password, readDigest);
        // The file holds the key in the clear: only its owner may read it.
        if (newSettingsFile)
            QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (...) {
        CatalogueFiles::removeWithJournals(temporaryPath);
        throw;
    }
}

void CatalogueWriter::restoreInterruptedReplacement(const QString &directory)
{
    const QDir dir(directory);
    restoreKept(dir, dir.filePath(QLatin1String(DataFileName)),
                dir.filePath(QLatin1String(SettingsFileName)));
}

void CatalogueWriter::checkTarget(const QString &directory, Existing existing)
{
    const QDir dir(directory);
    checkTargetIn(dir, dir.filePath(QLatin1String(DataFileName)), existing);
}

} // namespace qcat
