// A save killed with SIGKILL at random points: the file reopened afterwards is sound and holds
// the change whole or not at all, every change saved before it, and a counter above every ID.
// The points are drawn from a seed that the test prints; QUORVEL_KILL_SEED replays it, and
// QUORVEL_KILL_RUNS sets how many saves are killed.

#include "platform/db/Connection.h"
#include "tests/reliability/KilledSave.h"
#include "tests/support/CatalogueState.h"
#include "tests/support/TestCatalogue.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

namespace {

constexpr int DefaultRuns = 60;

int settingOr(const char *name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

// A category, the idiom whose description each run marks, and one idiom per run to delete.
QByteArray catalogueFor(int runs)
{
    QByteArray tsv = "type\t21\t0\t山水\t1\t自然类 - 山水\n"
                     "item\t16\t21\t一言为定\tyi yan wei ding\t1\tunmarked\t\n";
    for (int run = 1; run <= runs; ++run)
        tsv += QStringLiteral("item\t%1\t21\t种子%2\tzhong zi\t1\t\t\n")
                   .arg(KilledSave::SeedBase + run)
                   .arg(run)
                   .toUtf8();
    return tsv + "nextid\t10000\n";
}

// When the helper is killed: `delay` microseconds after it says `marker` ("ready": the whole
// save, the IDs drawn first; "applying": the apply itself), or never for a negative delay.
struct KillPoint
{
    QByteArray marker;
    qint64 delay = -1;
};

struct Outcome
{
    bool finished = false;    // the helper said "saved" before it could be killed
    qint64 afterReady = 0;    // microseconds from "ready" to the end of the helper
    qint64 afterApplying = 0; // and from "applying"
};

Outcome runHelper(const QString &dir, int run, const KillPoint &kill)
{
    QProcess helper;
    helper.start(QStringLiteral(QUORVEL_KILLED_SAVE_HELPER), {dir, QString::number(run)});
    Outcome outcome;
    QByteArray said;
    QElapsedTimer clock;
    qint64 applyingAt = -1;
    const auto waitFor = [&](const QByteArray &line) {
        while (!said.contains(QByteArray(line + '\n'))) {
            if (!helper.waitForReadyRead(30000))
                return false;
            said += helper.readAllStandardOutput();
            if (applyingAt < 0 && said.contains("applying\n") && clock.isValid())
                applyingAt = clock.nsecsElapsed() / 1000;
        }
        return true;
    };
    if (!helper.waitForStarted() || !waitFor("ready"))
        return outcome;
    clock.start();
    if (kill.delay >= 0 && (kill.marker == "ready" || waitFor(kill.marker))) {
        std::this_thread::sleep_for(std::chrono::microseconds(kill.delay));
        helper.kill();
    } else {
        waitFor("applying");
    }
    helper.waitForFinished(30000);
    said += helper.readAllStandardOutput();
    outcome.afterReady = clock.nsecsElapsed() / 1000;
    outcome.afterApplying = applyingAt < 0 ? 0 : outcome.afterReady - applyingAt;
    outcome.finished = said.contains("saved\n");
    return outcome;
}

// The user's idioms after run r's change, whole.
QMap<int, QString> withRun(QMap<int, QString> idioms, const QMap<int, QString> &found, int run)
{
    idioms.remove(KilledSave::SeedBase + run);
    QStringList marked = idioms.value(KilledSave::MarkedIdiom).split(QLatin1Char('|'));
    marked[3] = KilledSave::markOf(run);
    idioms.insert(KilledSave::MarkedIdiom, marked.join(QLatin1Char('|')));
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (it->startsWith(KilledSave::newIdiomName(run, 0).chopped(1)))
            idioms.insert(it.key(), *it);
    }
    return idioms;
}

int newIdiomsOf(const QMap<int, QString> &idioms, int run)
{
    const QString prefix = KilledSave::newIdiomName(run, 0).chopped(1);
    int count = 0;
    for (const QString &idiom : idioms)
        count += idiom.startsWith(prefix) ? 1 : 0;
    return count;
}

} // namespace

class TestKilledSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedAtRandomPoints()
    {
        const int runs = settingOr("QUORVEL_KILL_RUNS", DefaultRuns);
        const quint32 seed = quint32(
            settingOr("QUORVEL_KILL_SEED", int(QRandomGenerator::system()->bounded(1 << 30))));
        qInfo("seed %u (QUORVEL_KILL_SEED=%u replays these kill points)", seed, seed);
        QRandomGenerator random(seed);

        QTemporaryDir dir;
        QVERIFY(!TestCatalogue::buildFromTsv(dir.path(), catalogueFor(runs + 1)).isEmpty());
        QMap<int, QString> expected;
        {
            qdb::Connection catalogue;
            CatalogueState::open(catalogue, dir.path());
            expected = CatalogueState::userIdioms(catalogue);
        }

        // Run 1 is not killed: it measures how long the save and its apply take. Half of the
        // kills spread over the whole save, half over the apply alone.
        const Outcome measured = runHelper(dir.path(), 1, {});
        QVERIFY(measured.finished);
        const qint64 saveSpan = measured.afterReady + measured.afterReady / 5;
        const qint64 applySpan = measured.afterApplying + measured.afterApplying / 5;
        int whole = 0;
        int none = 0;
        for (int run = 1; run <= runs + 1; ++run) {
            KillPoint kill;
            if (run > 1) {
                const bool inApply = random.bounded(2) == 1;
                kill.marker = inApply ? "applying" : "ready";
                kill.delay = qint64(random.bounded(quint32(inApply ? applySpan : saveSpan)));
            }
            const Outcome outcome = run == 1 ? measured : runHelper(dir.path(), run, kill);

            qdb::Connection catalogue;
            CatalogueState::open(catalogue, dir.path());
            const QString where = QStringLiteral("run %1, killed %2 us after %3, seed %4")
                                      .arg(run)
                                      .arg(kill.delay)
                                      .arg(QString::fromLatin1(kill.marker))
                                      .arg(seed);
            QVERIFY2(CatalogueState::integrityCheck(catalogue) == QStringList{"ok"},
                     qPrintable(where));
            const QMap<int, QString> found = CatalogueState::userIdioms(catalogue);
            const int added = newIdiomsOf(found, run);
            QVERIFY2(added == 0 || added == KilledSave::NewIdioms, qPrintable(where));
            if (added == KilledSave::NewIdioms) {
                expected = withRun(expected, found, run);
                ++whole;
            } else {
                QVERIFY2(!outcome.finished, qPrintable(where));
                ++none;
            }
            QVERIFY2(found == expected, qPrintable(where));
            QVERIFY2(CatalogueState::counter(catalogue) > CatalogueState::largestItemID(catalogue),
                     qPrintable(where));
        }
        qInfo("%d saves killed at random points (a save takes %lld us, its apply %lld us; half "
              "of the kills spread over each): %d found whole, %d found not begun, 0 in part",
              runs, measured.afterReady, measured.afterApplying, whole - 1, none);
    }
};

QTEST_GUILESS_MAIN(TestKilledSave)
#include "tst_KilledSave.moc"
