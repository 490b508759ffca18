/*
 * Formats and reads back the tab-separated event lines that a soak worker writes to stdout, and
 * replays them into the state they should leave. The three line builders write what parse splits
 * again on newlines and tabs into a WorkerLog, and any line that fits no form lands in unreadable.
 * replay applies the saves in log order. idiomName gives each idiom an ItemName that begins with
 * its worker's prefix, so the checker can pick out one worker's rows.
 */
#include "tools/soak/SoakLog.h"

namespace SoakLog {

namespace {
const QChar Tab = QLatin1Char('\t');
}

QString idLine(int itemID)
{
    return QStringLiteral("id\t%1").arg(itemID);
}

QString saveLine(const Save &save)
{
    // Example: Save{"change", 42, "P1 save 7", true} gives "save\tchange\t42\tP1 save 7\tok".
    QStringList fields{QStringLiteral("save"), save.kind, QString::number(save.itemID), save.value,
                       save.ok ? QStringLiteral("ok") : QStringLiteral("failed")};
    // Only a failure carries a reason, so a success line has five fields and a failure six; parse
    // reads the sixth with value(), which gives an empty string when it is absent.
    if (!save.ok)
        fields << save.why;
    return fields.join(Tab);
}

QString searchesLine(int count)
{
    return QStringLiteral("searches\t%1").arg(count);
}

WorkerLog parse(const QString &text)
{
    WorkerLog log;
    // SkipEmptyParts drops the empty piece after the final newline and any blank lines, so they
    // are not counted as unreadable.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(Tab);
        if (fields.size() == 2 && fields[0] == QLatin1String("id")) {
            // toInt gives 0 for text that is not a number, so a garbled ID is recorded as 0 rather
            // than rejected.
            log.drawnIDs << fields[1].toInt();
        } else if (fields.size() == 2 && fields[0] == QLatin1String("searches")) {
            log.searches = fields[1].toInt();
        } else if (fields.size() >= 5 && fields[0] == QLatin1String("save")) {
            // Any text other than "ok" in the fifth field counts as a failure.
            const bool ok = fields[4] == QLatin1String("ok");
            log.saves << Save{fields[1], fields[2].toInt(), fields[3], ok, fields.value(5)};
        } else {
            log.unreadable << line;
        }
    }
    return log;
}

QMap<int, QString> replay(const WorkerLog &log)
{
    QMap<int, QString> idioms;
    for (const Save &save : log.saves) {
        // Saves that reported failure leave no trace. An add or a change both set the description,
        // so the last successful save of each ID decides its value.
        if (!save.ok)
            continue;
        if (save.kind == QLatin1String("delete"))
            idioms.remove(save.itemID);
        else
            idioms.insert(save.itemID, save.value);
    }
    return idioms;
}

QString namePrefix(int worker)
{
    // The trailing hyphen keeps worker 1's prefix "P1-" from matching worker 12's names such as
    // "P12-300"; idiomName(2, 305) gives "P2-305".
    return QStringLiteral("P%1-").arg(worker);
}

QString idiomName(int worker, int itemID)
{
    return namePrefix(worker) + QString::number(itemID);
}

} // namespace SoakLog
