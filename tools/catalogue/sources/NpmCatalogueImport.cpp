/*
 * Opens the npm packages the bundled catalogue is built from, reads each source out of them and
 * hands the lot to BundledCatalogue::build. Every package is checked by name, where a mismatch
 * throws, and by version, where a mismatch only adds a warning to the result. The packages stay
 * open until build returns. That matters for the explanations, which are read from cnchar-data's
 * unpacked folder on first use rather than up front.
 */
#include "tools/catalogue/sources/NpmCatalogueImport.h"

#include "tools/catalogue/rules/ReadingCorrections.h"
#include "tools/catalogue/sources/CncharExplanations.h"
#include "tools/catalogue/sources/CncharIdiomList.h"
#include "tools/catalogue/sources/NpmPackage.h"
#include "tools/catalogue/sources/PinyinPhrases.h"
#include "tools/catalogue/sources/PinyinProReadings.h"

namespace qcat {

namespace {

// Only member and package.json are unpacked from a tarball; a different version is reported but
// the import goes on.
NpmPackage openPackage(const QString &path, const char *name, const char *expectedVersion,
                       const char *member, QStringList &warnings)
{
    NpmPackage package(path, QLatin1String(name), {QLatin1String(member)});
    if (package.version() != QLatin1String(expectedVersion))
        warnings.append(
            QStringLiteral("%1 is version %2; this import was written for %3")
                .arg(QLatin1String(name), package.version(), QLatin1String(expectedVersion)));
    return package;
}

} // namespace

NpmCatalogueImport::Result NpmCatalogueImport::run(const Packages &packages)
{
    Result result;
    const NpmPackage cedictPackage = openPackage(packages.cedict, CedictName, CedictVersion,
                                                 CedictIdiomReader::DataFile, result.warnings);
    const NpmPackage cncharPackage = openPackage(packages.cnchar, CncharName, CncharVersion,
                                                 CncharExplanations::Folder, result.warnings);
    const NpmPackage idiomPackage = openPackage(packages.idiomList, IdiomListName, IdiomListVersion,
                                                CncharIdiomList::ScriptFile, result.warnings);
    const NpmPackage pinyinPackage = openPackage(packages.pinyin, PinyinName, PinyinVersion,
                                                 PinyinProReadings::DataFile, result.warnings);

    const CedictData cedict =
        CedictIdiomReader::read(cedictPackage.filePath(QLatin1String(CedictIdiomReader::DataFile)));
    const QStringList idiomList =
        CncharIdiomList::read(idiomPackage.filePath(QLatin1String(CncharIdiomList::ScriptFile)));
    const PinyinProReadings readings =
        PinyinProReadings::read(pinyinPackage.filePath(QLatin1String(PinyinProReadings::DataFile)));
    // The cnchar-idiom script is read a second time here, for its first-syllable index; an absent
    // index gives an empty hash.
    const QHash<QString, QString> firstSyllables = CncharIdiomList::readFirstSyllables(
        idiomPackage.filePath(QLatin1String(CncharIdiomList::ScriptFile)));
    // Without a phrases path the dictionary stays empty and the pinyin-pro readings stand alone.
    PinyinPhrases phrases;
    if (!packages.phrases.isEmpty()) {
        const NpmPackage phrasesPackage = openPackage(packages.phrases, PhrasesName, PhrasesVersion,
                                                      PinyinPhrases::ScriptFile, result.warnings);
        phrases =
            PinyinPhrases::read(phrasesPackage.filePath(QLatin1String(PinyinPhrases::ScriptFile)));
    }
    // Explanation files are loaded on first use, so cncharPackage, whose temporary folder may hold
    // them, must stay alive through the build call below.
    CncharExplanations explanations(
        cncharPackage.filePath(QLatin1String(CncharExplanations::Folder)));
    // Without explicit corrections the built-in table is used.
    result.bundled = BundledCatalogue::build(
        {cedict, idiomList, explanations, readings, phrases, firstSyllables,
         packages.corrections ? *packages.corrections : ReadingCorrections::builtIn()});
    return result;
}

} // namespace qcat
