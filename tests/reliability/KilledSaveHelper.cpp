// A save for the test to kill: starts up on a catalogue as the program does, then applies one
// user-dictionary change of several rows through the path the user dictionary takes (new IDs
// drawn from the counter, the user's idioms as a result set, the logged changes applied through
// the catalogue service).
//
//   killed-save-helper <dir> <run>
//
// Says "ready" once the catalogue is open, just before the change starts, "applying" when the
// IDs are drawn and the rows logged, just before they are applied, and "saved" when the change is
// in the file. The change of run r: idioms "杀<r>-1" to "杀<r>-<NewIdioms>" added, the description
// of idiom MarkedIdiom set to "run <r>", and idiom SeedBase + r deleted. Exit code 0 when saved.

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/BizService.h"
#include "data/BizVestri.h"
#include "data/CmnParameters.h"
#include "platform/db/ResultSet.h"
#include "tests/reliability/KilledSave.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool moveTo(qdb::ResultSet &set, int itemID)
{
    return set.Locate(QStringLiteral("ItemID"), itemID);
}

bool saveRun(int run)
{
    TVestriSys sys;
    TParameters userIdioms;
    userIdioms.AddParam(QStringLiteral("UserDefine"), true);
    const ResultSetPtr set = sys.GetItems(&userIdioms);
    if (!set)
        return false;
    for (int i = 1; i <= KilledSave::NewIdioms; ++i) {
        const int id = TService().GetNextID();
        set->Insert();
        set->SetFieldValue(QStringLiteral("ItemID"), id);
        set->SetFieldValue(QStringLiteral("TypeID"), 21);
        set->SetFieldValue(QStringLiteral("ItemName"), KilledSave::newIdiomName(run, i));
        set->SetFieldValue(QStringLiteral("ItemPY"), QStringLiteral("sha"));
        set->SetFieldValue(QStringLiteral("UserDefine"), true);
        set->SetFieldValue(QStringLiteral("Description"), QString(""));
        set->SetFieldValue(QStringLiteral("Example"), QString(""));
        set->Post();
    }
    if (!moveTo(*set, KilledSave::MarkedIdiom))
        return false;
    set->Edit();
    set->SetFieldValue(QStringLiteral("Description"), KilledSave::markOf(run));
    set->Post();
    if (!moveTo(*set, KilledSave::SeedBase + run))
        return false;
    set->Delete();
    say("applying");
    return sys.ApplyUpdates(set.get()) && set->ChangeCount() == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.size() != 2)
        return 2;
    MakeAppContext(&application);
    AppContext->AppPath = args[0];
    bool saved = false;
    try {
        AppContext->LoadConfig();
        AppContext->InitConnection();
        AppContext->Connection->Open();
        say("ready");
        saved = saveRun(args[1].toInt());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    if (saved)
        say("saved");
    ReleaseAppContext();
    return saved ? 0 : 1;
}
