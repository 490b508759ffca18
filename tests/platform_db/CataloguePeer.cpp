// A second copy of the program's data layer on the same catalogue file, started by the tests
// that check what two processes see of each other. It starts up as the program does (settings
// file, connection string, connection), runs one command and reports on stdout.
//
//   catalogue-peer <dir> save-idiom <ItemID> <ItemName> <ItemPY>   saves a user idiom
//   catalogue-peer <dir> draw-ids <count>                          draws IDs, one per line
//   catalogue-peer <dir> hold-partly-read                          see holdPartlyRead()
//
// Exit code 0 when the command did what it says, 1 otherwise (the reason on stderr).

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/BizService.h"
#include "data/BizVestri.h"
#include "data/CmnParameters.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int fail(const QString &why)
{
    std::fputs(qPrintable(why + QLatin1Char('\n')), stderr);
    return 1;
}

int visibleRows(qdb::ResultSet &set)
{
    int count = 0;
    for (set.First(); !set.Eof(); set.Next())
        ++count;
    return count;
}

// Saves an idiom the way the user dictionary does: a new row in the result set of the user's
// idioms, applied through the catalogue service.
int saveIdiom(const QStringList &args)
{
    if (args.size() != 3)
        return fail(QStringLiteral("save-idiom needs ItemID, ItemName and ItemPY"));
    TVestriSys sys;
    TParameters conditions;
    conditions.AddParam(QStringLiteral("UserDefine"), true);
    const ResultSetPtr set = sys.GetItems(&conditions);
    if (!set)
        return fail(QStringLiteral("cannot read the user's idioms"));
    set->Insert();
    set->SetFieldValue(QStringLiteral("ItemID"), args[0].toInt());
    set->SetFieldValue(QStringLiteral("TypeID"), 1);
    set->SetFieldValue(QStringLiteral("ItemName"), args[1]);
    set->SetFieldValue(QStringLiteral("ItemPY"), args[2]);
    set->SetFieldValue(QStringLiteral("UserDefine"), true);
    set->SetFieldValue(QStringLiteral("Description"), QString(""));
    set->SetFieldValue(QStringLiteral("Example"), QString(""));
    if (!sys.ApplyUpdates(set.get()) || set->ChangeCount() != 0)
        return fail(QStringLiteral("the idiom was not saved"));
    return 0;
}

int drawIds(const QStringList &args)
{
    const int count = args.value(0).toInt();
    for (int i = 0; i < count; ++i) {
        try {
            say(QString::number(TService().GetNextID()));
        } catch (const qdb::Error &error) {
            say(QStringLiteral("failed ") + error.message());
        }
    }
    return 0;
}

// Opens every idiom and reads only the first packet, says "held <rows held>", and waits for a
// line on stdin. Then says "seen <rows a new query finds> rest <rows of the held set>".
int holdPartlyRead()
{
    TVestriSys sys;
    const ResultSetPtr held = sys.GetItems();
    if (!held)
        return fail(QStringLiteral("cannot read the idioms"));
    say(QStringLiteral("held %1").arg(held->HeldCount()));
    std::string line;
    std::getline(std::cin, line);
    const ResultSetPtr fresh = sys.GetItems();
    if (!fresh)
        return fail(QStringLiteral("cannot read the idioms again"));
    say(QStringLiteral("seen %1 rest %2").arg(visibleRows(*fresh)).arg(visibleRows(*held)));
    return 0;
}

int run(const QString &command, const QStringList &args)
{
    if (command == QLatin1String("save-idiom"))
        return saveIdiom(args);
    if (command == QLatin1String("draw-ids"))
        return drawIds(args);
    if (command == QLatin1String("hold-partly-read"))
        return holdPartlyRead();
    return fail(QStringLiteral("unknown command ") + command);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.size() < 2)
        return fail(QStringLiteral("usage: catalogue-peer <dir> <command> [arguments]"));

    MakeAppContext(&application);
    AppContext->AppPath = args[0];
    int result = 1;
    try {
        AppContext->LoadConfig();
        AppContext->InitConnection();
        AppContext->Connection->Open();
        result = run(args[1], args.mid(2));
    } catch (const std::exception &error) {
        result = fail(QString::fromUtf8(error.what()));
    }
    ReleaseAppContext();
    return result;
}
