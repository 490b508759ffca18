/*
 * Runs one soak process. A Worker alternates saves of its own idioms, made through a result set of
 * the user's idioms, with searches, and it logs each event as a SoakLog line on stdout. save
 * reopens the list when it has none and on every tenth serial, then chooses to add, change or
 * delete. apply pushes the pending change with ApplyUpdates and logs the outcome; on failure it
 * cancels and reopens. Only successes update m_mine, the IDs this worker counts as its own, which
 * change and remove draw from.
 */
#include "tools/soak/SoakWorker.h"

#include "data/BizService.h"
#include "data/BizVestri.h"
#include "data/CmnParameters.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "tools/soak/SoakLog.h"

#include <QRandomGenerator>
#include <array>
#include <cstdio>

namespace {

using SoakLog::Save;

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // Each line is flushed at once, so the log file holds every event written before the process
    // ends, even if it ends abnormally.
    std::fflush(stdout);
}

// The user dictionary's state in one process: its list of the user's idioms, opened anew now
// and then as each opening of the dialog does, and the idioms this worker knows it saved.
class Worker
{
public:
    Worker(int worker, quint32 seed) : m_worker(worker), m_random(seed) {}

    void save(int serial)
    {
        // The first call has no list yet; after that the list is reopened at serials 10, 20, 30
        // and so on.
        if (!m_items || serial % ReopenEvery == 0)
            reopen();
        if (!m_items) {
            // This is logged as a failed save of kind "open", which replay skips like any other
            // failure.
            say(SoakLog::saveLine({QStringLiteral("open"), 0, QString(), false,
                                   QStringLiteral("the user's idioms cannot be read")}));
            return;
        }
        const QString value = QStringLiteral("P%1 save %2").arg(m_worker).arg(serial);
        const int choice = int(m_random.bounded(10));
        // With fewer than five idioms of its own the worker always adds, which also keeps pickMine
        // from drawing from an empty list. Otherwise a choice of 0 to 3 adds, 4 to 7 changes and 8
        // or 9 deletes.
        if (m_mine.size() < 5 || choice < 4)
            add(value);
        else if (choice < 8)
            change(value);
        else
            remove();
    }

    // A search of each kind now and then; the last ones stay open, read part way, as the main
    // window keeps its lists.
    void search(int serial)
    {
        TParameters conditions;
        // The serial rotates the search through three kinds: by pinyin over the built-in idioms,
        // by this worker's name prefix, and by descriptions its saves wrote ("P<n> save
        // <serial>").
        switch (serial % 3) {
        case 0:
            conditions.AddParam(QStringLiteral("ItemPY"), QStringLiteral("LIKE"),
                                QStringLiteral("cheng yu%"));
            break;
        case 1:
            conditions.AddParam(QStringLiteral("ItemName"), QStringLiteral("LIKE"),
                                SoakLog::namePrefix(m_worker) + QLatin1Char('%'));
            break;
        default:
            conditions.AddParam(QStringLiteral("Description"), QStringLiteral("LIKE"),
                                QStringLiteral("%save%"));
            break;
        }
        // The slots alternate on odd and even serials, so the two latest result sets stay held,
        // and each search replaces the one from two searches before.
        m_held[size_t(serial) % m_held.size()] = m_sys.GetItems(&conditions);
        ++m_searches;
    }

    int searches() const { return m_searches; }

private:
    static constexpr int ReopenEvery = 10;

    void reopen()
    {
        TParameters conditions;
        conditions.AddParam(QStringLiteral("UserDefine"), true);
        m_items = m_sys.GetItems(&conditions);
    }

    void add(const QString &value)
    {
        int id = 0;
        try {
            // The ID comes from the shared counter through a separate service call before any row
            // is inserted.
            id = TService().GetNextID();
        } catch (const qdb::Error &error) {
            say(SoakLog::saveLine({QStringLiteral("add"), 0, value, false,
                                   QStringLiteral("no new ID: ") + error.message()}));
            return;
        }
        // The ID is logged as soon as it is drawn, even if the apply later fails, so the checker
        // sees every ID handed out.
        say(SoakLog::idLine(id));
        m_items->Insert();
        m_items->SetFieldValue(QStringLiteral("ItemID"), id);
        m_items->SetFieldValue(QStringLiteral("TypeID"), 1);
        m_items->SetFieldValue(QStringLiteral("ItemName"), SoakLog::idiomName(m_worker, id));
        m_items->SetFieldValue(QStringLiteral("ItemPY"), QStringLiteral("p %1").arg(m_worker));
        m_items->SetFieldValue(QStringLiteral("UserDefine"), true);
        m_items->SetFieldValue(QStringLiteral("Description"), value);
        m_items->SetFieldValue(QStringLiteral("Example"), QString(""));
        m_items->Post();
        apply({QStringLiteral("add"), id, value, false, QString()});
    }

    void change(const QString &value)
    {
        const int id = pickMine();
        // The list may be as old as the last reopen. When the ID is not found, nothing is posted
        // and a failed line with an empty value is logged instead.
        if (!m_items->Locate(QStringLiteral("ItemID"), id))
            return reportMissing(QStringLiteral("change"), id);
        m_items->Edit();
        m_items->SetFieldValue(QStringLiteral("Description"), value);
        m_items->Post();
        apply({QStringLiteral("change"), id, value, false, QString()});
    }

    void remove()
    {
        const int id = pickMine();
        if (!m_items->Locate(QStringLiteral("ItemID"), id))
            return reportMissing(QStringLiteral("delete"), id);
        m_items->Delete();
        apply({QStringLiteral("delete"), id, QString(), false, QString()});
    }

    // The index is uniform over m_mine. save only calls change or remove once it holds at least
    // five IDs.
    int pickMine() { return m_mine.at(qsizetype(m_random.bounded(quint32(m_mine.size())))); }

    // An idiom this worker saved is gone from its list: someone else deleted it.
    void reportMissing(const QString &kind, int id)
    {
        say(SoakLog::saveLine(
            {kind, id, QString(), false, QStringLiteral("the idiom is missing from the list")}));
    }

    // Applies as the user dictionary's Save does; a failure is cancelled, as the user would.
    void apply(Save save)
    {
        const bool ran = m_sys.ApplyUpdates(m_items.get());
        // Success needs the apply to run and to leave no pending change; a remaining change count
        // means some row was refused.
        save.ok = ran && m_items->ChangeCount() == 0;
        if (!ran)
            save.why = QStringLiteral("the apply could not run (file busy or refused)");
        else if (!save.ok)
            save.why = QStringLiteral("a change was refused (its row changed meanwhile)");
        say(SoakLog::saveLine(save));
        if (!save.ok) {
            // Cancelling and reopening make the next save start from the file as it now stands
            // rather than from the refused edits.
            m_items->CancelUpdates();
            reopen();
            return;
        }
        // A change keeps the same ID, so only an add or a delete alters m_mine.
        if (save.kind == QLatin1String("add"))
            m_mine << save.itemID;
        else if (save.kind == QLatin1String("delete"))
            m_mine.removeOne(save.itemID);
    }

    int m_worker = 0;
    QRandomGenerator m_random;
    TVestriSys m_sys;
    ResultSetPtr m_items;
    QList<int> m_mine;
    std::array<ResultSetPtr, 2> m_held;
    int m_searches = 0;
};

} // namespace

int runSoakWorker(int worker, int saves, quint32 seed)
{
    Worker soak(worker, seed);
    // Serials start at 1, so the first save opens the list and serial 10 is the first reopen.
    for (int serial = 1; serial <= saves; ++serial) {
        soak.save(serial);
        soak.search(serial);
    }
    say(SoakLog::searchesLine(soak.searches()));
    // Failures are reported in the log, not in the exit code; a nonzero exit only comes from
    // workerMain's exception path.
    return 0;
}
