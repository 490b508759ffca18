#pragma once

#include "tools/catalogue/Catalogue.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace qcat {

// Reads the catalogue's own TSV format: UTF-8, one record per line, fields separated by tabs.
//
//   type    TypeID  SuperID  TypeName  OrderID  FullName
//   item    ItemID  TypeID   ItemName  ItemPY   UserDefine  Description  Example
//   nextid  ID
//
// A field that is exactly \N is null (allowed for FullName, Description and Example only);
// inside a field \t, \n, \r and \\ stand for tab, line feed, carriage return and backslash.
// UserDefine is 0 or 1. Lines starting with # and blank lines are skipped. Records may come in
// any order; without a nextid record the counter is one more than the largest ItemID. The
// categories form a tree: a category under itself, directly or through others, is refused at
// the line that closes the loop. Every fault throws CatalogueError naming the file and line.
class TsvCatalogueReader
{
public:
    // A rule of the caller's for each idiom as read (before its reading record is attached): it
    // may change the idiom, or give the reason the line is refused.
    using IdiomRule = std::function<std::optional<QString>(CatalogueIdiom &)>;

    [[nodiscard]] static Catalogue readFile(const QString &path, const IdiomRule &rule = {});
    // sourceName stands for the file in error messages.
    [[nodiscard]] static Catalogue readText(const QByteArray &text, const QString &sourceName,
                                            const IdiomRule &rule = {});
};

} // namespace qcat
