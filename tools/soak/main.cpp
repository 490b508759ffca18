// quorvel-soak: several processes of the program's data layer on one catalogue under load.
//
//   quorvel-soak [--processes N] [--saves N] [--seed N] [--dir DIR] [--server CONNINFO]
//
// Makes a catalogue (in a new temporary folder, or in DIR, which must not hold one; with
// --server, in that empty PostgreSQL database, with settings in the folder that point at it),
// starts N processes (2 to 4, default 2) that each make N saves (default 1,000) of their own idioms
// through the user dictionary's path while searching, and checks the file afterwards: every save
// that reported success is in it, none that reported failure is, no ID was handed out twice, the
// counter is above every ID, and (for a file) PRAGMA integrity_check is ok. Prints the figures;
// exit code 0 when every check passed, 1 when one failed, 2 for a usage error.

#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "core/IniFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/write/CatalogueWriter.h"
#include "tools/catalogue/write/ServerCatalogueWriter.h"
#include "tools/exchange/CataloguePassword.h"
#include "tools/soak/SoakLog.h"
#include "tools/soak/SoakWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// The seed default is replaced in parseOptions by a random value unless --seed is given.
struct Options
{
    int processes = 2;
    int saves = 1000;
    quint32 seed = 0;
    QString dir;
    QString server;
};

void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

std::optional<Options> parseOptions(const QStringList &args)
{
    Options options;
    // A fresh seed is drawn for each run; soakMain prints it so that the run's choices can be
    // repeated.
    options.seed = QRandomGenerator::system()->generate();
    // Arguments are read in flag and value pairs. A lone trailing flag stops the loop and is
    // rejected by the odd-size check below: ["--saves", "50", "--dir"] reads the saves, then fails
    // because its size is 3.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        bool ok = true;
        // An unknown flag ends parsing with no options, which main reports as a usage error.
        if (args[i] == QLatin1String("--processes"))
            options.processes = args[i + 1].toInt(&ok);
        else if (args[i] == QLatin1String("--saves"))
            options.saves = args[i + 1].toInt(&ok);
        else if (args[i] == QLatin1String("--seed"))
            options.seed = args[i + 1].toUInt(&ok);
        else if (args[i] == QLatin1String("--dir"))
            options.dir = args[i + 1];
        else if (args[i] == QLatin1String("--server"))
            options.server = args[i + 1];
        else
            return std::nullopt;
        // ok turns false when the value is not a number, for example "--saves ten".
        if (!ok)
            return std::nullopt;
    }
    // Only the counts are checked here. Whether dir holds a catalogue, or whether the server can
    // be reached, is left to makeCatalogue.
    if (args.size() % 2 != 0 || options.processes < 2 || options.processes > 4 || options.saves < 1)
        return std::nullopt;
    return options;
}

// Two hundred built-in idioms in one category to search among.
qcat::Catalogue soakCatalogue()
{
    qcat::Catalogue catalogue;
    catalogue.categories.append({1, 0, QStringLiteral("测试"), 1, QStringLiteral("测试分类")});
    for (int id = 1; id <= 200; ++id) {
        qcat::CatalogueIdiom idiom;
        idiom.itemId = id;
        idiom.typeId = 1;
        idiom.itemName = QStringLiteral("成语%1").arg(id);
        // The pinyin is zero-padded to three digits, so id 7 gives "cheng yu 007". Every built-in
        // idiom matches the worker's "cheng yu%" search.
        idiom.itemPY = QStringLiteral("cheng yu %1").arg(id, 3, 10, QLatin1Char('0'));
        idiom.description = QStringLiteral("第%1条").arg(id);
        catalogue.idioms.append(idiom);
    }
    // The counter starts one above the largest built-in ID, 200, so the final check that the
    // counter exceeds every ID also holds for the built-ins.
    catalogue.nextId = 201;
    return catalogue;
}

// Starts up on the catalogue in dir as the program does and runs one worker.
int workerMain(QCoreApplication &application, const QStringList &args)
{
    // args arrive as [dir, worker, saves, seed]. The context is made and its path set to the
    // catalogue folder before the config is loaded and the connection opened, the same order of
    // start-up as the program uses.
    MakeAppContext(&application);
    AppContext->AppPath = args.value(0);
    // result stays 1 if any step throws a std::exception. ReleaseAppContext still runs afterwards,
    // because the catch does not return.
    int result = 1;
    try {
        AppContext->LoadConfig();
        AppContext->InitConnection();
        AppContext->Connection->Open();
        result =
            runSoakWorker(args.value(1).toInt(), args.value(2).toInt(), args.value(3).toUInt());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "worker: %s\n", error.what());
    }
    ReleaseAppContext();
    return result;
}

// Collects the text of each check that did not hold; an empty list means every check passed.
struct Check
{
    QStringList problems;
    void expect(bool holds, const QString &problem)
    {
        if (!holds)
            problems << problem;
    }
};

// The idioms of one worker in the file: ItemID -> description.
QMap<int, QString> storedIdiomsOf(qdb::Connection &catalogue, int worker)
{
    QMap<int, QString> idioms;
    const QString prefix = SoakLog::namePrefix(worker);
    // All user-defined rows are read, and the worker's rows are picked out here by name prefix
    // rather than in the SQL.
    catalogue.ForEachRow(
        QStringLiteral("select ItemID, ItemName, Description from Item where UserDefine = True"),
        [&](const QList<QByteArrayView> &columns) {
            if (QString::fromUtf8(columns[1]).startsWith(prefix))
                idioms.insert(QString::fromUtf8(columns[0]).toInt(), QString::fromUtf8(columns[2]));
        });
    return idioms;
}

int firstInteger(qdb::Connection &catalogue, const QString &sql)
{
    // Each row overwrites value, so the result is the first column of the last row, or -1 when the
    // query returns no row.
    int value = -1;
    catalogue.ForEachRow(sql, [&](const QList<QByteArrayView> &columns) {
        value = QString::fromUtf8(columns[0]).toInt();
    });
    return value;
}

void checkFile(const QString &dir, const QList<SoakLog::WorkerLog> &logs, Check &check)
{
    TAppConfig settings;
    // The settings in dir supply the password and the server. The connection string built from
    // them reaches the same catalogue the workers used.
    settings.LoadFromFile(dir);
    qdb::Connection catalogue;
    catalogue.setConnectionString(
        TAppContext::ConnectionString(dir, settings.DatabasePassword, settings.DatabaseServer));
    catalogue.open();
    // The integrity check runs only on a local file; a server catalogue skips it.
    if (!catalogue.IsRemote()) {
        QStringList integrity;
        catalogue.ForEachRow(QStringLiteral("PRAGMA integrity_check"),
                             [&](const QList<QByteArrayView> &columns) {
                                 integrity << QString::fromUtf8(columns[0]);
                             });
        // A sound file yields exactly one row, "ok"; any other rows are joined into the problem
        // text.
        check.expect(integrity == QStringList{QStringLiteral("ok")},
                     QStringLiteral("integrity_check: ") + integrity.join(QLatin1Char(' ')));
    }

    QSet<int> drawn;
    // Worker numbers are 1-based and match the order of logs, which soakMain appends one per
    // process in order.
    for (int worker = 1; worker <= logs.size(); ++worker) {
        const SoakLog::WorkerLog &log = logs[worker - 1];
        check.expect(log.unreadable.isEmpty(),
                     QStringLiteral("process %1 logged unreadable lines").arg(worker));
        for (const int id : log.drawnIDs) {
            // drawn is shared across all workers, so a repeat is caught both within one process
            // and between processes.
            check.expect(!drawn.contains(id), QStringLiteral("ID %1 handed out twice").arg(id));
            drawn.insert(id);
        }
        // The comparison runs both ways. Example: worker 1 adds 205 with "P1 save 3", then a
        // change to "P1 save 9" fails. The expected value is "P1 save 3", so a file reading "P1
        // save 9" is reported.
        const QMap<int, QString> expected = SoakLog::replay(log);
        const QMap<int, QString> stored = storedIdiomsOf(catalogue, worker);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            check.expect(stored.value(it.key(), QStringLiteral("(missing)")) == *it,
                         QStringLiteral("process %1: idiom %2 should read \"%3\", the file has "
                                        "\"%4\"")
                             .arg(worker)
                             .arg(it.key())
                             .arg(*it, stored.value(it.key(), QStringLiteral("(missing)"))));
        // A row in the file with no standing successful save behind it is reported too. That
        // covers a failed add that still reached the file, and a delete that reported success
        // while the row remained.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            check.expect(expected.contains(it.key()),
                         QStringLiteral("process %1: idiom %2 is in the file, but no save of it "
                                        "that stands reported success")
                             .arg(worker)
                             .arg(it.key()));
    }
    // The counter must be strictly greater: counter 260 with largest ID 259 passes, and 259 with
    // 259 fails.
    const int counter = firstInteger(catalogue, QStringLiteral("select ID from NextID"));
    const int largest = firstInteger(catalogue, QStringLiteral("select max(ItemID) from Item"));
    check.expect(
        counter > largest,
        QStringLiteral("the counter %1 is not above the largest ID %2").arg(counter).arg(largest));
}

void printFigures(const QList<SoakLog::WorkerLog> &logs, double seconds)
{
    // Every logged save counts, including the "open" failures, which appear under their own
    // reason.
    int saves = 0;
    int searches = 0;
    QMap<QString, int> reasons;
    for (const SoakLog::WorkerLog &log : logs) {
        searches += log.searches;
        for (const SoakLog::Save &save : log.saves) {
            ++saves;
            if (!save.ok)
                ++reasons[save.why];
        }
    }
    int failed = 0;
    // The failure count is the sum over reasons, so it equals the saves whose line did not say ok.
    for (const int count : reasons)
        failed += count;
    // Example: 2,000 saves in 40.0 s print as 50 saves/s; a zero elapsed time prints 0 rather than
    // dividing.
    print(QStringLiteral("%1 processes, %2 saves (%3 reported success, %4 reported failure), %5 "
                         "searches, %6 s, %7 saves/s")
              .arg(logs.size())
              .arg(saves)
              .arg(saves - failed)
              .arg(failed)
              .arg(searches)
              .arg(seconds, 0, 'f', 1)
              .arg(seconds > 0 ? saves / seconds : 0.0, 0, 'f', 0));
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        print(QStringLiteral("  failures: %1 x %2").arg(*it).arg(it.key()));
}

// Each process logs to a file of its own, so that none waits for another's log to be read.
QString logFile(const QString &dir, int worker)
{
    // For example, worker 3 writes <dir>/soak-3.log; the parent reads it only after that worker
    // has finished.
    return QDir(dir).filePath(QStringLiteral("soak-%1.log").arg(worker));
}

// The catalogue in dir, or on the server with settings in dir that point the workers at it.
void makeCatalogue(const QString &dir, const QString &server)
{
    // A file catalogue gets a freshly generated password and is refused if dir already holds one.
    if (server.isEmpty()) {
        qcat::CatalogueWriter::write(soakCatalogue(), dir, qcat::CataloguePassword::generate(),
                                     qcat::CatalogueWriter::Existing::Refuse);
        return;
    }
    qcat::ServerCatalogueWriter::write(soakCatalogue(), server);
    // For a server, the rows go to the server first. The folder then gets only a settings file
    // whose DatabaseServer key points there, which checkFile reads back through TAppConfig.
    IniFile(TAppConfig::FileName(dir))
        .writeString(TAppConfig::SystemSection(), QStringLiteral("DatabaseServer"), server);
}

int soakMain(const Options &options)
{
    // A temporary folder is removed when this pointer is destroyed on return; a folder given with
    // --dir is kept along with its logs.
    std::unique_ptr<QTemporaryDir> temporary;
    QString dir = options.dir;
    if (dir.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>();
        dir = temporary->path();
    }
    try {
        makeCatalogue(dir, options.server);
    } catch (const qcat::CatalogueError &error) {
        print(QStringLiteral("cannot make the catalogue: ") + error.message());
        return 1;
    }
    print(QStringLiteral("seed %1 (--seed %1 repeats the choices of the saves)").arg(options.seed));

    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int worker = 1; worker <= options.processes; ++worker) {
        auto process = std::make_unique<QProcess>();
        // A worker's stderr passes through to this process's stderr, while its stdout goes to its
        // own log file.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(logFile(dir, worker));
        // The same executable is started again in worker mode. seed + worker gives each process
        // its own random stream, all derived from the one printed seed.
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--worker"), dir, QString::number(worker),
                        QString::number(options.saves), QString::number(options.seed + worker)});
        workers.push_back(std::move(process));
    }
    QList<SoakLog::WorkerLog> logs;
    Check check;
    // All processes are started before the first wait, so they run at the same time; they are then
    // awaited in order.
    for (size_t i = 0; i < workers.size(); ++i) {
        workers[i]->waitForFinished(-1);
        check.expect(workers[i]->exitStatus() == QProcess::NormalExit &&
                         workers[i]->exitCode() == 0,
                     QStringLiteral("process %1 did not end cleanly").arg(i + 1));
        QFile log(logFile(dir, int(i) + 1));
        // If the log cannot be opened, readAll yields nothing and an empty log is still appended,
        // which keeps logs[i] aligned with worker i + 1.
        check.expect(log.open(QIODevice::ReadOnly),
                     QStringLiteral("process %1 left no log").arg(i + 1));
        logs << SoakLog::parse(QString::fromUtf8(log.readAll()));
    }
    // The time covers only the run of the workers, not making the catalogue or checking the file.
    const double seconds = double(clock.elapsed()) / 1000;
    try {
        checkFile(dir, logs, check);
    } catch (const qdb::Error &error) {
        check.problems << QStringLiteral("cannot read the catalogue: ") + error.message();
    }
    printFigures(logs, seconds);
    for (const QString &problem : check.problems)
        print(QStringLiteral("FAILED: ") + problem);
    if (check.problems.isEmpty())
        print(QStringLiteral("every save reported as done is in the catalogue, none reported as "
                             "failed is; no ID handed out twice; %1")
                  .arg(options.server.isEmpty() ? QStringLiteral("integrity_check ok")
                                                : QStringLiteral("on the server")));
    return check.problems.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // mid(1) drops the program's own path.
    const QStringList args = application.arguments().mid(1);
    // A worker process skips option parsing; its arguments are positional, as soakMain passes
    // them.
    if (args.value(0) == QLatin1String("--worker"))
        return workerMain(application, args.mid(1));
    const std::optional<Options> options = parseOptions(args);
    if (!options) {
        print(QStringLiteral("usage: quorvel-soak [--processes 2-4] [--saves N] [--seed N] "
                             "[--dir DIR] [--server CONNINFO]"));
        return 2;
    }
    return soakMain(*options);
}
