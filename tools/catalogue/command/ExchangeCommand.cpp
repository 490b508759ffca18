/*
 * Runs the three commands on an existing catalogue folder: export the word list, export the user's
 * own idioms, or import idioms as the user's own. exchange checks that --out is a folder, takes
 * the folder lock, opens a CatalogueSession and then sends each mode to its handler. The lock and
 * the session stay alive until exchange returns, and the session is destroyed before the lock.
 * Each handler returns a single report line and throws CatalogueError on failure.
 */
#include "tools/catalogue/command/ExchangeCommand.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/DBAWordList.h"
#include "data/WordListExport.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/CatalogueFiles.h"
#include "tools/catalogue/CatalogueSession.h"
#include "tools/exchange/OwnIdiomsExchange.h"

#include <QFileInfo>

namespace qcat::command {

namespace {

// Only called from exchange(), after the CatalogueSession for --out has been constructed; it reads
// the word list in the order the words were added.
QString exportWords(const Options &options)
{
    const std::optional<QList<WordListEntry>> entries =
        TWordList(AppContext->Connection->ADOConnection).Entries(TWordList::Order::Added);
    if (!entries)
        throw CatalogueError::inFile(options.out, QStringLiteral("cannot read the word list"));
    // With --csv the list is written as CSV; otherwise it is written as Anki text.
    const auto format = options.csv ? WordListExport::Format::Csv : WordListExport::Format::Anki;
    const QString failure =
        WordListExport::WriteFile(options.exchange, WordListExport::Text(*entries, format));
    if (!failure.isEmpty())
        throw CatalogueError::inFile(options.exchange,
                                     QStringLiteral("cannot write: %1").arg(failure));
    // Counts the entries whose idiom is no longer in the catalogue; these are exported by name
    // only, and the report mentions them only when there is at least one.
    int gone = 0;
    for (const WordListEntry &entry : *entries)
        gone += entry.InCatalogue() ? 0 : 1;
    return QStringLiteral("wrote %1 words of the word list to %2 (%3)%4")
        .arg(entries->size())
        .arg(options.exchange, options.csv ? QStringLiteral("CSV") : QStringLiteral("Anki text"),
             gone > 0
                 ? QStringLiteral("; %1 of them no longer in the catalogue, by name only").arg(gone)
                 : QString());
}

} // namespace

// Fails before taking the lock when --out is not an existing folder; nothing is created for a
// missing one.
QString exchange(const Options &options)
{
    if (!QFileInfo(options.out).isDir())
        throw CatalogueError::inFile(options.out, QStringLiteral("no such folder"));
    // Taken before the catalogue opens, as a build takes it: an upgrade running in the folder
    // finishes first, and one that starts later waits for this run.
    const FolderLock folder(options.out, waitingNotice(options.out));
    // Opened after the lock, so no other run can change the catalogue while the session is open.
    const CatalogueSession session(options.out);
    if (options.mode == Mode::ExportWords)
        return exportWords(options);
    if (options.mode == Mode::ExportOwn) {
        const OwnIdiomsExchange::Exported exported = OwnIdiomsExchange::exportTo(options.exchange);
        return QStringLiteral("wrote %1 idioms of the user's own and %2 categories to %3")
            .arg(exported.idioms)
            .arg(exported.categories)
            .arg(options.exchange);
    }
    // Any mode other than the two exports reaches the import.
    const OwnIdiomsExchange::Imported imported = OwnIdiomsExchange::importFrom(options.exchange);
    QString report = QStringLiteral("imported %1 idioms from %2 as the user's own (%3 categories "
                                    "made)")
                         .arg(imported.added.size())
                         .arg(options.exchange)
                         .arg(imported.categoriesMade);
    // Skipped idioms are those whose names the catalogue already holds; they are listed by name
    // after the count.
    if (!imported.skipped.isEmpty())
        report += QStringLiteral("; %1 skipped, their names are in the catalogue already: %2")
                      .arg(imported.skipped.size())
                      .arg(imported.skipped.join(QLatin1String(", ")));
    return report;
}

} // namespace qcat::command
