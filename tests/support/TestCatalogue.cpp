/*
 * Builds encrypted catalogue files for tests from a fixture file, from TSV text or from a
 * catalogue made in memory. All three go through one helper that generates a password, writes the
 * catalogue over any existing one and turns a catalogue error into a failure of the running test.
 * The file also makes a numbered synthetic catalogue and resolves the paths of fixtures and of the
 * data and settings files.
 */
#include "tests/support/TestCatalogue.h"

#include "core/CmnAppConfig.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"
#include "tools/catalogue/write/CatalogueWriter.h"
#include "tools/exchange/CataloguePassword.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

namespace {

QString buildWith(const QString &dir, const std::function<qcat::Catalogue()> &make)
{
    // make() runs inside the try, so a CatalogueError thrown while reading the source is reported
    // in the same way as one thrown while writing.
    try {
        const QByteArray password = qcat::CataloguePassword::generate();
        qcat::CatalogueWriter::write(make(), dir, password,
                                     qcat::CatalogueWriter::Existing::Replace);
        return QString::fromLatin1(password);
    } catch (const qcat::CatalogueError &error) {
        const QByteArray reason = "test catalogue: " + error.message().toUtf8();
        // qFail records the failure without leaving this function, so the empty password returned
        // below is what callers test.
        QTest::qFail(reason.constData(), __FILE__, __LINE__);
        return {};
    }
}

} // namespace

QString TestCatalogue::build(const QString &dir, const QString &fixtureName)
{
    return buildWith(dir,
                     [&] { return qcat::TsvCatalogueReader::readFile(fixturePath(fixtureName)); });
}

QString TestCatalogue::buildFromTsv(const QString &dir, const QByteArray &tsv)
{
    return buildWith(
        dir, [&] { return qcat::TsvCatalogueReader::readText(tsv, QStringLiteral("<tsv>")); });
}

QString TestCatalogue::buildFrom(const QString &dir, const qcat::Catalogue &catalogue)
{
    // The lambda is called before buildWith returns, so capturing the catalogue by reference is
    // enough.
    return buildWith(dir, [&] { return catalogue; });
}

qcat::Catalogue TestCatalogue::generated(int idiomCount)
{
    qcat::Catalogue catalogue;
    catalogue.categories.append({1, 0, QStringLiteral("测试"), 1, QStringLiteral("测试分类")});
    for (int id = 1; id <= idiomCount; ++id) {
        // Zero-padded to four digits, so id 7 gives "0007" and names and pinyin sort in ID order
        // up to 9999.
        const QString number = QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
        qcat::CatalogueIdiom idiom;
        idiom.itemId = id;
        idiom.typeId = 1;
        idiom.itemName = QStringLiteral("成语") + number;
        idiom.itemPY = QStringLiteral("cheng yu ") + number;
        idiom.description = QStringLiteral("第%1条 entry %1").arg(id);
        idiom.example = QStringLiteral("例句%1").arg(id);
        catalogue.idioms.append(idiom);
    }
    // One past the last ID: 2 idioms give 3, and 0 idioms give 1.
    catalogue.nextId = idiomCount + 1;
    return catalogue;
}

QString TestCatalogue::readPassword(const QString &dir)
{
    TAppConfig settings;
    settings.LoadFromFile(dir);
    return settings.DatabasePassword;
}

QString TestCatalogue::fixturePath(const QString &fixtureName)
{
    // If QUORVEL_FIXTURES is unset, the directory path is empty and the fixture name resolves
    // against the current directory.
    return QDir(qEnvironmentVariable("QUORVEL_FIXTURES")).filePath(fixtureName);
}

QString TestCatalogue::dataFilePath(const QString &dir)
{
    return QDir(dir).filePath(QLatin1String(qcat::CatalogueWriter::DataFileName));
}

QString TestCatalogue::settingsFilePath(const QString &dir)
{
    return QDir(dir).filePath(QLatin1String(qcat::CatalogueWriter::SettingsFileName));
}
