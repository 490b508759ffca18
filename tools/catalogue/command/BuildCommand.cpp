/*
 * Runs the builder's commands. build reads the idioms from a TSV file or from the npm packages,
 * then loads them into a server, writes a new or replacing catalogue, or upgrades one while
 * keeping the user's part; check tells whether a catalogue predates this builder. Every path reads
 * its idioms through readSource, which also writes the optional maintainer reports. Writing into a
 * folder happens under a FolderLock, and an upgrade tries its write again, up to UpgradeAttempts
 * times, when the writer throws CatalogueChanged.
 */
#include "tools/catalogue/command/BuildCommand.h"

#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/CatalogueFiles.h"
#include "tools/catalogue/command/BuildSummary.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"
#include "tools/catalogue/write/CatalogueUpgrade.h"
#include "tools/catalogue/write/CatalogueWriter.h"
#include "tools/catalogue/write/ServerCatalogueWriter.h"
#include "tools/exchange/CataloguePassword.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace qcat::command {

namespace {

// Reads of the user's part an upgrade makes before it gives up on a catalogue that keeps
// changing under it.
constexpr int UpgradeAttempts = 3;

// A report for the maintainers: a header line, then one line each.
void writeReport(const QString &path, const char *header, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw CatalogueError::inFile(path,
                                     QStringLiteral("cannot write: %1").arg(file.errorString()));
    QTextStream stream(&file);
    stream << header << '\n';
    for (const QString &line : lines)
        stream << line << '\n';
    stream.flush();
    // QTextStream does not throw, so a failed write shows only afterwards, in the file's error
    // state or in its own flush.
    if (file.error() != QFileDevice::NoError || !file.flush())
        throw CatalogueError::inFile(path,
                                     QStringLiteral("cannot write: %1").arg(file.errorString()));
}

// Reads the source; returns the catalogue and fills counts with the line to report.
Catalogue readSource(const Options &options, QString &counts)
{
    // A non-empty tsv option wins: the npm packages are not read, and the disputes and
    // explanation-change reports are not written.
    if (!options.tsv.isEmpty()) {
        Catalogue catalogue = TsvCatalogueReader::readFile(options.tsv);
        counts = summary(catalogue);
        return catalogue;
    }
    const NpmCatalogueImport::Result imported = NpmCatalogueImport::run(options.packages);
    for (const QString &warning : imported.warnings)
        printError(QStringLiteral("warning: ") + warning);
    counts = bundledSummary(imported.bundled);
    // Each report is written only when its path is given; an empty list still gets its header
    // line.
    if (!options.disputes.isEmpty())
        writeReport(options.disputes, "# idiom\treading kept\tcandidates",
                    imported.bundled.disputes);
    if (!options.explanationChanges.isEmpty())
        writeReport(options.explanationChanges, "# repair\tword\tbefore\tafter",
                    imported.bundled.explanations.changes);
    return imported.bundled.catalogue;
}

// The two files of a catalogue folder.
struct Files
{
    QString data;
    QString settings;
};

Files filesOf(const Options &options)
{
    const QDir dir(options.out);
    return {dir.filePath(QLatin1String(CatalogueWriter::DataFileName)),
            dir.filePath(QLatin1String(CatalogueWriter::SettingsFileName))};
}

QString loadServer(const Options &options)
{
    QString counts;
    const Catalogue catalogue = readSource(options, counts);
    // write returns false when the server lacks pg_trgm, which only adds a note to the returned
    // line.
    const bool indexed = ServerCatalogueWriter::write(catalogue, options.server);
    return QStringLiteral("loaded the server's database: %1%2")
        .arg(counts, indexed ? QString()
                             : QStringLiteral(" (no pg_trgm: the search by meaning reads "
                                              "every explanation)"));
}

// The folder stays locked from the first read to the rename, so that an import into it waits;
// a save of the program meanwhile makes the old file differ from what was read, and the user's
// part is read again.
QString upgrade(const Options &options, const Files &files)
{
    // Taken before the interrupted replacement is settled and held until return, across every
    // attempt.
    const FolderLock folder(options.out, waitingNotice(options.out));
    // Called before the existence check so that the check sees what it leaves behind.
    CatalogueWriter::restoreInterruptedReplacement(options.out);
    // A dangling symbolic link still counts as a catalogue here, since exists follows the link and
    // isSymbolicLink does not.
    if (!QFileInfo::exists(files.data) && !CatalogueFiles::isSymbolicLink(files.data))
        throw CatalogueError::inFile(files.data, QStringLiteral("no catalogue to upgrade"));
    CatalogueWriter::checkTarget(options.out, CatalogueWriter::Existing::Replace);
    const QByteArray password = CataloguePassword::readFrom(files.settings);
    CatalogueUpgrade::UserPart user = CatalogueUpgrade::readUserPart(files.data, password);
    QString counts;
    // The sources are read once; only the user's part is read again after a change.
    const Catalogue bundled = readSource(options, counts);
    for (int attempt = 1;; ++attempt) {
        const CatalogueUpgrade::Merged merged = CatalogueUpgrade::merged(bundled, user);
        try {
            // user.digest is what lets the writer throw CatalogueChanged when the file no longer
            // matches what readUserPart read.
            CatalogueWriter::write(merged.catalogue, options.out, password,
                                   CatalogueWriter::Existing::Replace, user.digest);
            return QStringLiteral("upgraded %1: %2, and %3 idioms of the user's own kept%4")
                .arg(files.data, counts)
                .arg(user.idioms.size())
                .arg(leftOutSummary(merged));
        } catch (const CatalogueChanged &changed) {
            // With UpgradeAttempts at 3, the third CatalogueChanged ends the run; the first two
            // print a notice and read the user's part again.
            if (attempt == UpgradeAttempts)
                throw CatalogueError(changed.message() +
                                     QStringLiteral(", %1 times while the upgrade ran: nothing "
                                                    "changed; run it again with Quorvel closed")
                                         .arg(attempt));
            printLine(changed.message() + QStringLiteral("; reading it again"));
            user = CatalogueUpgrade::readUserPart(files.data, password);
        }
    }
}

} // namespace

// Builds, replaces or upgrades; returns the line to report.
QString build(const Options &options)
{
    // Server mode has no output folder, so it returns before filesOf.
    if (options.mode == Mode::Server)
        return loadServer(options);
    const Files files = filesOf(options);
    if (options.mode == Mode::Upgrade)
        return upgrade(options, files);
    // Build and replace differ only in whether an existing catalogue is refused; both check the
    // target before the slower read of the sources.
    const auto existing = options.mode == Mode::Replace ? CatalogueWriter::Existing::Replace
                                                        : CatalogueWriter::Existing::Refuse;
    CatalogueWriter::checkTarget(options.out, existing);
    QString counts;
    const Catalogue catalogue = readSource(options, counts);
    // Unlike an upgrade, the folder is locked only after the sources are read, just around the
    // write.
    const FolderLock folder(options.out, waitingNotice(options.out));
    // Each new or replaced catalogue gets a newly generated password, kept in the settings file
    // that the returned line names.
    CatalogueWriter::write(catalogue, options.out, CataloguePassword::generate(), existing);
    return QStringLiteral("wrote %1: %2; its password is in %3")
        .arg(files.data, counts, files.settings);
}

int check(const Options &options)
{
    const Files files = filesOf(options);
    if (!QFileInfo::exists(files.data))
        throw CatalogueError::inFile(files.data, QStringLiteral("no such file"));
    // An older catalogue returns OlderCatalogue rather than throwing, so a caller can tell it from
    // an error.
    if (CatalogueUpgrade::isOlder(files.data, CataloguePassword::readFrom(files.settings))) {
        printLine(files.data + QStringLiteral(": made by an earlier builder; --upgrade rebuilds "
                                              "it and keeps the user's own idioms"));
        return OlderCatalogue;
    }
    printLine(files.data + QStringLiteral(": current"));
    return 0;
}

} // namespace qcat::command
