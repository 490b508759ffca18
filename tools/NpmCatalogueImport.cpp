/*
 * Builds the bundled catalogue from the cc-cedict and cnchar-data packages. Each package is opened
 * with the entry it must contain, and its version is compared with the one the import expects; a
 * different version only adds a warning. The idioms read from cc-cedict's data file and the
 * explanations from cnchar-data's folder are then passed to BundledCatalogue::build, whose result
 * is returned with the warnings.
 */
#include "tools/NpmCatalogueImport.h"

#include "tools/CncharExplanations.h"
#include "tools/NpmPackage.h"

namespace qcat {

namespace {

// Only an exact text match passes; any other version, older or newer, adds one warning line, and
// the import still goes on.
void noteVersion(const NpmPackage &package, const char *name, const char *expected,
                 QStringList &warnings)
{
    if (package.version() != QLatin1String(expected))
        warnings.append(QStringLiteral("%1 is version %2; this import was written for %3")
                            .arg(QLatin1String(name), package.version(), QLatin1String(expected)));
}

} // namespace

NpmCatalogueImport::Result NpmCatalogueImport::run(const QString &cedictPath,
                                                   const QString &cncharPath)
{
    Result result;
    const NpmPackage cedict(cedictPath, QLatin1String(CedictName),
                            {QLatin1String(CedictIdiomReader::DataFile)});
    noteVersion(cedict, CedictName, CedictVersion, result.warnings);
    const NpmPackage cnchar(cncharPath, QLatin1String(CncharName),
                            {QLatin1String(CncharExplanations::Folder)});
    noteVersion(cnchar, CncharName, CncharVersion, result.warnings);

    // The idioms are read before the explanations are opened, and both must be ready before build
    // joins them.
    const QList<CedictIdiom> idioms =
        CedictIdiomReader::read(cedict.filePath(QLatin1String(CedictIdiomReader::DataFile)));
    CncharExplanations explanations(cnchar.filePath(QLatin1String(CncharExplanations::Folder)));
    result.bundled = BundledCatalogue::build(idioms, explanations);
    return result;
}

} // namespace qcat
