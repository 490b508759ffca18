-- The catalogue on a PostgreSQL server: the tables of the file, with the same names and meaning.
-- Names are quoted, so that they keep the file's spelling (the server would fold bare names to
-- lower case); the program's statements reach them whatever case they are written in.
-- The two domains say what the file's declared types say: "nocase" columns compare without regard
-- to ASCII case, as the file's NOCASE columns do, and "longtext" ones are explanations that a
-- changed row is not looked up by. The program reads both from the server's catalog.
-- The prefix searches and the pinyin order read indexes on the case-folded form under the "C"
-- rules (ASCII letters only, byte order), the form that the program's statements use. The
-- program's lists end their order with the row's key, so the pinyin indexes end with it too and
-- give the whole order without a sort.
CREATE DOMAIN nocase AS text;
CREATE DOMAIN longtext AS text;

CREATE TABLE "ItemType" (
    "TypeID"   INTEGER NOT NULL PRIMARY KEY,
    "SuperID"  INTEGER NOT NULL DEFAULT 0,
    "TypeName" TEXT    NOT NULL,
    "OrderID"  INTEGER NOT NULL DEFAULT 0,
    "FullName" TEXT
);
CREATE INDEX "ItemType_OrderID" ON "ItemType" ("OrderID");

CREATE TABLE "Item" (
    "ItemID"      INTEGER  NOT NULL PRIMARY KEY,
    "TypeID"      INTEGER  NOT NULL,
    "ItemName"    nocase   NOT NULL,
    "ItemPY"      nocase   NOT NULL,
    "UserDefine"  BOOLEAN  NOT NULL DEFAULT FALSE,
    "Description" longtext,
    "Example"     longtext
);
CREATE INDEX "Item_ItemPY" ON "Item" (lower("ItemPY" COLLATE "C"), "ItemID");
CREATE INDEX "Item_ItemName" ON "Item" (lower("ItemName" COLLATE "C"));
CREATE INDEX "Item_TypeID" ON "Item" ("TypeID", lower("ItemPY" COLLATE "C"), "ItemID");
CREATE INDEX "Item_UserDefine" ON "Item" ("UserDefine", lower("ItemPY" COLLATE "C"), "ItemID");
CREATE INDEX "Item_FirstCharacter" ON "Item" (substr("ItemName", 1, 1), lower("ItemPY" COLLATE "C"), "ItemID");

CREATE TABLE "NextID" (
    "ID" INTEGER NOT NULL
);

CREATE TABLE "ItemReading" (
    "ItemID"  INTEGER NOT NULL PRIMARY KEY,
    "Reading" TEXT    NOT NULL
);

-- The word list (生词本), each login's own. On a file the program makes the table at the first
-- word added; on a server the loader makes it here, so that every login can add words without
-- the right to create tables, and the table is no one login's. Its names are spelled as the
-- program's statements reach the server: a name that the catalogue's tables hold as it spells
-- it ("ItemID", "ItemName"), any other folded to lower case (wordlist, username, addedorder), the
-- same table the program makes where none is. A row belongs to the
-- login that added it: UserName is that login (current_user unless the statement names it), and
-- row-level security lets each login read, add and take out its own rows only, whatever a
-- statement asks for. Every login may use the table; the rows keep them apart.
CREATE TABLE WordList (
    UserName   TEXT    NOT NULL DEFAULT current_user,
    "ItemID"   INTEGER,
    "ItemName" TEXT    NOT NULL,
    AddedOrder INTEGER NOT NULL,
    UNIQUE (UserName, "ItemID")
);
ALTER TABLE WordList ENABLE ROW LEVEL SECURITY;
CREATE POLICY WordList_own_rows ON WordList
    USING (UserName = current_user) WITH CHECK (UserName = current_user);
GRANT SELECT, INSERT, DELETE ON WordList TO PUBLIC;
