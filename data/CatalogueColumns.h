#pragma once

#include <QString>

// The catalogue's column names, each written once. Statements and field look-ups take them from
// here; column names match without regard to case in the catalogue.
namespace Column {

// ItemType
inline const QString TypeID = QStringLiteral("TypeID");
inline const QString SuperID = QStringLiteral("SuperID");
inline const QString TypeName = QStringLiteral("TypeName");
inline const QString OrderID = QStringLiteral("OrderID");
inline const QString FullName = QStringLiteral("FullName");
// The category condition of the full-name look-up names the column as "TypeId", the way the
// catalogue's statement has always written it.
inline const QString TypeIdAsWritten = QStringLiteral("TypeId");

// Item
inline const QString ItemID = QStringLiteral("ItemID");
inline const QString ItemName = QStringLiteral("ItemName");
inline const QString ItemPY = QStringLiteral("ItemPY");
inline const QString UserDefine = QStringLiteral("UserDefine");
inline const QString Description = QStringLiteral("Description");
inline const QString Example = QStringLiteral("Example");

// NextID
inline const QString ID = QStringLiteral("ID");

// ItemReading
inline const QString Reading = QStringLiteral("Reading");

} // namespace Column
