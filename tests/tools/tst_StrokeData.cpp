#include "platform/strokes/StrokeFile.h"
#include "tools/lookup/LookupStrokes.h"
#include "tools/strokes/StrokeDataBuilder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using qstrokes::StrokeFile;

namespace {

QString fixturePackage()
{
    return qEnvironmentVariable("QUORVEL_FIXTURES") + QStringLiteral("/strokes/hanzi-writer-data");
}

} // namespace

// The stroke data file made from the package's character files, read a character at a time by
// the program, and printed by quorvel-lookup --strokes.
class StrokeDataTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_strokes; // the folder the builder wrote

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_strokes = m_dir.filePath(QStringLiteral("strokes"));
        const StrokeDataBuilder::Report report =
            StrokeDataBuilder::Build(fixturePackage(), m_strokes);
        QCOMPARE(report.error, QString());
        QCOMPARE(report.written, 4);
        QCOMPARE(report.skipped.size(), 1); // 坏: two strokes, one median
        QVERIFY(report.skipped.first().startsWith(QStringLiteral("坏.json")));
        QVERIFY(QFile::exists(m_strokes + QStringLiteral("/ARPHICPL.TXT")));
        QVERIFY(!QFile::exists(m_strokes + QStringLiteral("/strokes.db.partial")));
    }

    // What the program draws comes back as the package had it: paths and medians, decimals
    // and negative numbers included; a traditional character is a character of its own.
    void readsCharacters()
    {
        StrokeFile file({m_dir.filePath(QStringLiteral("elsewhere")), m_strokes});
        QCOMPARE(file.Path(), m_strokes + QStringLiteral("/strokes.db"));
        const StrokeFile::Lookup ten = file.Find(QStringLiteral("十"));
        QCOMPARE(ten.status, StrokeFile::Status::Found);
        QCOMPARE(ten.record.paths.size(), 2);
        QCOMPARE(ten.record.paths.at(1),
                 QStringLiteral("M 480 800 L 520 800 L 520 -50 L 480 -50 Z"));
        QCOMPARE(ten.record.medians.at(1), QList<QPointF>({{500, 790}, {500, -40}}));
        const StrokeFile::Lookup fa = file.Find(QStringLiteral("發"));
        QCOMPARE(fa.status, StrokeFile::Status::Found);
        QCOMPARE(fa.record.medians.first().last(), QPointF(525.5, 640));
        QCOMPARE(file.Find(QStringLiteral("发")).status, StrokeFile::Status::NoData);
        QCOMPARE(file.Find(QStringLiteral("坏")).status, StrokeFile::Status::NoData);
        // A character reaches the file only as a bound value.
        QCOMPARE(file.Find(QStringLiteral("' OR '1'='1")).status, StrokeFile::Status::NoData);
    }

    // A missing or foreign file is said, never taken for a character without data.
    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a database") << QByteArray("this is no SQLite file at all, just text");
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        if (!content.isEmpty()) {
            QFile out(dir.filePath(QStringLiteral("strokes.db")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content.repeated(200));
        }
        StrokeFile file({dir.path()});
        QCOMPARE(file.Find(QStringLiteral("十")).status, StrokeFile::Status::Unreadable);
        QVERIFY(!file.Problem().isEmpty());
    }

    // A database of another shape (no version, no table) is refused at the open.
    void foreignDatabase()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(m_strokes + QStringLiteral("/strokes.db"),
                            dir.filePath(QStringLiteral("strokes.db"))));
        QFile::setPermissions(dir.filePath(QStringLiteral("strokes.db")),
                              QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *db = nullptr;
        QCOMPARE(
            sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("strokes.db"))).constData(),
                         &db),
            SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        StrokeFile file({dir.path()});
        QCOMPARE(file.Find(QStringLiteral("十")).status, StrokeFile::Status::Unreadable);
    }

    // --strokes: a line per character, punctuation passed over; --json with the medians as the
    // data gives them; a character without data is named, and the exit status says so.
    void lookupStrokes()
    {
        QVERIFY(qlookup::LookupStrokes::Asked({"--json", "--strokes", "一"}));
        QVERIFY(!qlookup::LookupStrokes::Asked({"--", "--strokes"}));
        const QString folder = m_dir.path();
        auto run = [&](const QList<QByteArray> &arguments) {
            return qlookup::LookupStrokes::Run(arguments, folder);
        };
        qlookup::LookupStrokes::Outcome outcome = run({"--strokes", "十，口"});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(QString::fromUtf8(outcome.out), QStringLiteral("十\t2\n口\t3\n"));
        outcome = run({"--strokes", "--json", "一龘"});
        QCOMPARE(outcome.exitCode, 1);
        const QList<QByteArray> lines = outcome.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QJsonObject one = QJsonDocument::fromJson(lines.at(0)).object();
        QCOMPARE(one.value(QStringLiteral("strokes")).toInt(), 1);
        QCOMPARE(one.value(QStringLiteral("medians")).toArray(),
                 QJsonArray({QJsonArray({QJsonArray({110, 380}), QJsonArray({890, 380})})}));
        QVERIFY(QJsonDocument::fromJson(lines.at(1))
                    .object()
                    .value(QStringLiteral("strokes"))
                    .isNull());
        QVERIFY(outcome.messages.contains(QStringLiteral("龘")));
        QCOMPARE(run({"--strokes"}).exitCode, 2);
        QCOMPARE(run({"--strokes", "一", "二"}).exitCode, 2);
        QCOMPARE(run({"--strokes", "--pinyin", "一"}).exitCode, 2);
        QCOMPARE(run({"--strokes", "--out",
                      QFile::encodeName(m_dir.filePath(QStringLiteral("none"))), "一"})
                     .exitCode,
                 2);
    }
};

QTEST_GUILESS_MAIN(StrokeDataTest)
#include "tst_StrokeData.moc"
