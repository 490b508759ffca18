#pragma once

#include "tools/Catalogue.h"

#include <QByteArray>
#include <QString>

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
// any order; without a nextid record the counter is one more than the largest ItemID.
// Every fault throws CatalogueError naming the file and line.
class TsvCatalogueReader
{
public:
    [[nodiscard]] static Catalogue readFile(const QString &path);
    // sourceName stands for the file in error messages.
    [[nodiscard]] static Catalogue readText(const QByteArray &text, const QString &sourceName);
};

} // namespace qcat
