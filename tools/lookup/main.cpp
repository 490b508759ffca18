// quorvel-lookup: the entries of idioms in a terminal, found as the main window finds them.
// Only reads the catalogue, and needs no display.
#include "core/SearchArguments.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/launcher/UserFolder.h"
#include "tools/lookup/CatalogueLookup.h"
#include "tools/lookup/LookupOptions.h"
#include "tools/lookup/LookupOutput.h"
#include "tools/lookup/LookupStrokes.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace qlookup;

namespace {

enum ExitCode { Found = 0, NothingFound = 1, Failed = 2 };

int fail(const QString &reason)
{
    std::fputs(qPrintable(QStringLiteral("quorvel-lookup: %1\n").arg(reason)), stderr);
    return Failed;
}

// The installed program's folder, or nothing when the environment names none.
QString userFolder()
{
    try {
        return qcat::UserFolder::location(qEnvironmentVariable("XDG_DATA_HOME"),
                                          qEnvironmentVariable("HOME"));
    } catch (const qcat::CatalogueError &) {
        return {};
    }
}

int write(const QByteArray &out)
{
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return std::fflush(stdout) == 0 ? Found : fail(QStringLiteral("cannot write the output"));
}

// The idioms that can follow the one given; an idiom that is not in the catalogue, or that
// nothing follows, is "nothing found".
int printChain(CatalogueLookup &catalogue, const LookupOptions &options)
{
    const std::optional<CatalogueLookup::ChainStep> step = catalogue.Chain(options.request.text);
    if (!step) {
        std::fputs(qPrintable(QStringLiteral("quorvel-lookup: no idiom \"%1\" in the catalogue\n")
                                  .arg(options.request.text)),
                   stderr);
        return NothingFound;
    }
    if (step->candidates.isEmpty()) {
        std::fputs(qPrintable(QStringLiteral("quorvel-lookup: no idiom can follow \"%1\"\n")
                                  .arg(step->idiom.name)),
                   stderr);
        return NothingFound;
    }
    return write(options.json ? ChainAsJson(step->candidates)
                              : ChainAsText(step->idiom, step->candidates));
}

// --strokes: the stroke data's counts and medians, which need no catalogue.
int printStrokes(const QList<QByteArray> &arguments)
{
    const LookupStrokes::Outcome outcome = LookupStrokes::Run(arguments, QDir::currentPath());
    for (const QString &message : outcome.messages.split(u'\n', Qt::SkipEmptyParts))
        std::fputs(qPrintable(QStringLiteral("quorvel-lookup: %1\n").arg(message)), stderr);
    if (!outcome.out.isEmpty() && write(outcome.out) != Found)
        return Failed;
    return outcome.exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    const LookupOptions options = LookupOptions::Parse(SearchArguments::BytesOf(argc, argv));
    if (options.help) {
        std::fputs(qPrintable(Usage()), stdout);
        return Found;
    }
    const QList<QByteArray> arguments = SearchArguments::BytesOf(argc, argv);
    if (LookupStrokes::Asked(arguments)) {
        // The stroke data is looked up beside the installed program as well.
        QCoreApplication app(argc, argv);
        return printStrokes(arguments);
    }
    if (!options.error.isEmpty())
        return fail(options.error + QStringLiteral(" (see --help)"));
    // No application object: nothing here needs an event loop, plugins or translations, and
    // making one costs a terminal look-up more than its search.
    try {
        CatalogueLookup catalogue(
            CatalogueFolder(options.folder, QDir::currentPath(), userFolder()));
        if (options.chain)
            return printChain(catalogue, options);
        const QList<EntryText::Fields> entries =
            catalogue.Find(options.request, options.all ? -1 : DefaultLimit);
        if (entries.isEmpty()) {
            std::fputs(qPrintable(QStringLiteral("quorvel-lookup: nothing found for \"%1\"\n")
                                      .arg(options.request.text)),
                       stderr);
            return NothingFound;
        }
        return write(options.json ? EntriesAsJson(entries) : EntriesAsText(entries));
    } catch (const qcat::CatalogueError &error) {
        return fail(error.message());
    }
}
