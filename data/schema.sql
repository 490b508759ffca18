-- The catalogue: categories, idioms and the idiom ID counter.
-- Pinyin is stored toneless in lower case ("yi xin yi yi"); ItemName and ItemPY compare without
-- regard to case so that SQLite's LIKE optimization can answer prefix searches from their indexes.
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
    ItemName    TEXT    NOT NULL COLLATE NOCASE,
    ItemPY      TEXT    NOT NULL COLLATE NOCASE,
    UserDefine  BOOLEAN NOT NULL DEFAULT 0,
    Description LONGTEXT,
    Example     LONGTEXT
);
CREATE INDEX Item_ItemPY ON Item (ItemPY);
CREATE INDEX Item_ItemName ON Item (ItemName);
CREATE INDEX Item_TypeID ON Item (TypeID, ItemPY);
CREATE INDEX Item_UserDefine ON Item (UserDefine, ItemPY);
-- The idioms that begin with one character, in pinyin order: the idiom chain reads the first
-- packet of a common character's idioms from here without sorting all of them first.
CREATE INDEX Item_FirstCharacter ON Item (substr(ItemName, 1, 1), ItemPY, ItemID);

CREATE TABLE NextID (
    ID INTEGER NOT NULL
);

-- The pinyin with tone marks that an entry shows ("yī xīn yī yì"), for the idioms that have one;
-- ItemPY stays the toneless search key. The table is an addition: a catalogue without it, or an
-- idiom without a row here, shows ItemPY, and a reading whose toneless form is no longer the
-- idiom's ItemPY (the row was changed by another tool) is not shown either.
CREATE TABLE ItemReading (
    ItemID  INTEGER NOT NULL PRIMARY KEY,
    Reading TEXT    NOT NULL
);

-- The two-character words of the explanations (pairs of neighbouring characters outside ASCII,
-- which LIKE compares exactly), each with the ItemIDs of the built-in idioms whose Description
-- holds it, as ascending deltas in base-128 varints. The search by meaning reads the idioms that
-- hold every pair of its words from here, then tests its words with LIKE on those only (and on
-- every idiom of the user's own, which the index leaves out), so its rows are those of the plain
-- statement. The index is used only while ItemBigramState holds a row: the triggers below drop
-- that row at any change of a built-in idiom's explanation, by this program or any other tool,
-- and the search then reads every explanation as before. A catalogue without these tables is
-- searched the plain way.
CREATE TABLE ItemBigram (
    Bigram  TEXT NOT NULL PRIMARY KEY,
    ItemIDs BLOB NOT NULL
);
CREATE TABLE ItemBigramState (
    Covered INTEGER NOT NULL
);
CREATE TRIGGER ItemBigram_Insert AFTER INSERT ON Item WHEN NEW.UserDefine = 0
BEGIN
    DELETE FROM ItemBigramState;
END;
CREATE TRIGGER ItemBigram_Update AFTER UPDATE OF ItemID, UserDefine, Description ON Item
WHEN OLD.UserDefine = 0 OR NEW.UserDefine = 0
BEGIN
    DELETE FROM ItemBigramState;
END;
