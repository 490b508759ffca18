#pragma once

#include "tools/catalogue/Catalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qcat {

// The user's own idioms (UserDefine) backed up to the builder's TSV format and restored from it,
// on the catalogue open in the application context (a file or a server). Every failure throws
// CatalogueError naming the file and the reason; nothing is changed then.
class OwnIdiomsExchange
{
public:
    struct Exported
    {
        int idioms = 0;
        int categories = 0;
    };

    struct Imported
    {
        QStringList added;
        QStringList skipped; // names the catalogue holds already, built-in or the user's
        int categoriesMade = 0;
    };

    // Writes the user's idioms, their readings and the categories above them to path, replacing
    // a file there only once the whole text is written.
    static Exported exportTo(const QString &path);
    // Adds the file's idioms as the user's own, all or none, in one transaction: names already
    // present are skipped, categories are found by their path of names or made, the IDs are
    // drawn from the counter. Each idiom is taken as the user dictionary would store it (its
    // pinyin read as the dictionary reads typed pinyin); a line the dictionary would refuse (no
    // name, no pinyin, pinyin it cannot read) refuses the file, naming the line.
    static Imported importFrom(const QString &path);

    // The TSV text of a catalogue, as the builder reads it with --tsv.
    [[nodiscard]] static QByteArray tsvText(const Catalogue &catalogue);
    // What importFrom does with a catalogue already read; sourceName names it in errors.
    static Imported importCatalogue(const Catalogue &catalogue, const QString &sourceName);
};

} // namespace qcat
