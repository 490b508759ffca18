#pragma once

#include "tools/catalogue/Catalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qcat {

// Brings an existing catalogue up to a newly built bundled one while keeping the user's own
// idioms (UserDefine) with their texts, readings and categories.
class CatalogueUpgrade
{
public:
    // What an existing catalogue holds that the upgrade must keep or consult.
    struct UserPart
    {
        QList<CatalogueIdiom> idioms;        // UserDefine true, with the reading where kept
        QList<CatalogueCategory> categories; // every category, to find the user's ones
        int nextId = 1;
        QList<WordListRow> wordList; // each row with the name its idiom has now
        QByteArray digest;           // of the file as read, for CatalogueWriter::write's readDigest
    };

    // True when the catalogue lacks what this builder writes (it was made by an earlier one or
    // by another tool): the readings table or the meaning index. Throws CatalogueError when the
    // file cannot be read with the password.
    [[nodiscard]] static bool isOlder(const QString &dataPath, const QByteArray &password);

    // Reads a copy of the file taken while no other process has it open, so that the digest
    // is of exactly what was read. Throws CatalogueError when the file is in use or cannot be
    // read with the password.
    [[nodiscard]] static UserPart readUserPart(const QString &dataPath, const QByteArray &password);

    struct Merged
    {
        Catalogue catalogue;
        QStringList twinsDropped; // bundled idioms left out for a user's idiom of their name
        int userRowsDropped = 0;  // rows of the source marked as the user's own, left out
        QStringList wordsGone;    // words of the word list the new catalogue does not hold
    };

    // The bundled catalogue with the user's idioms added. Names stay unique as the program keeps
    // them (ASCII letters without regard to case): a bundled idiom of a user's idiom's name is
    // left out, and so is a source row marked UserDefine, which is no bundled idiom. Each user
    // idiom keeps its ItemID unless a bundled idiom has it (then it takes the next free one), and
    // is filed under the bundled category of the same path of names, or under a copy of its own
    // category where the bundled tree has none. NextID ends above every ID and never below the
    // old counter.
    [[nodiscard]] static Merged merged(Catalogue bundled, const UserPart &user);
};

} // namespace qcat
