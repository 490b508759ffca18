-- The catalogue on a PostgreSQL server: the tables of the file, with the same names and meaning.
-- The file compares ItemName and ItemPY without regard to ASCII case (NOCASE); here the prefix
-- searches read indexes on their lower-case form, kept in byte order (text_pattern_ops) so that
-- LIKE 'prefix%' can use them whatever the database's collation.
CREATE TABLE ItemType (
    TypeID   INTEGER NOT NULL PRIMARY KEY,
    SuperID  INTEGER NOT NULL DEFAULT 0,
    TypeName TEXT    NOT NULL,
    OrderID  INTEGER NOT NULL DEFAULT 0,
    FullName TEXT
);
CREATE INDEX ItemType_OrderID ON ItemType (OrderID);

CREATE TABLE Item (
    ItemID      INTEGER NOT NULL PRIMARY KEY,
    TypeID      INTEGER NOT NULL,
    ItemName    TEXT    NOT NULL,
    ItemPY      TEXT    NOT NULL,
    UserDefine  BOOLEAN NOT NULL DEFAULT FALSE,
    Description TEXT,
    Example     TEXT
);
CREATE INDEX Item_ItemPY ON Item (lower(ItemPY) text_pattern_ops);
CREATE INDEX Item_ItemName ON Item (lower(ItemName) text_pattern_ops);
CREATE INDEX Item_TypeID ON Item (TypeID, lower(ItemPY) text_pattern_ops);
CREATE INDEX Item_UserDefine ON Item (UserDefine, lower(ItemPY) text_pattern_ops);

CREATE TABLE NextID (
    ID INTEGER NOT NULL
);

CREATE TABLE ItemReading (
    ItemID  INTEGER NOT NULL PRIMARY KEY,
    Reading TEXT    NOT NULL
);
