/*
 * Checks qdb::toSqliteDialect. It turns the bare words True and False, in any letter case, into 1
 * and 0 and leaves everything else as written. Words inside single-quoted literals, double-quoted
 * names or brackets are left alone, as are those that are part of a longer word. Each row pairs an
 * input with the exact text expected.
 */
#include "platform/db/Dialect.h"

#include <QTest>

class tst_Dialect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rewritesBareBooleansOnly_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");

        QTest::newRow("user dictionary")
            << "select * from Item WHERE UserDefine = True ORDER BY ItemPY ASC"
            << "select * from Item WHERE UserDefine = 1 ORDER BY ItemPY ASC";
        QTest::newRow("false") << "UserDefine = False"
                               << "UserDefine = 0";
        QTest::newRow("any letter case") << "a = TRUE AND b = false"
                                         << "a = 1 AND b = 0";
        QTest::newRow("two conditions") << "x = True AND y = True"
                                        << "x = 1 AND y = 1";
        QTest::newRow("at the very start and end") << "True"
                                                   << "1";
        // Punctuation on either side still bounds the word, so both values are rewritten.
        QTest::newRow("next to punctuation") << "(True,False)"
                                             << "(1,0)";
        QTest::newRow("inside a string literal") << "ItemName = 'True'"
                                                 << "ItemName = 'True'";
        // A doubled quote does not end the literal, so its True is kept while the one after the
        // literal becomes 1.
        QTest::newRow("literal with a doubled quote")
            << "ItemName LIKE '%it''s True%' AND UserDefine = True"
            << "ItemName LIKE '%it''s True%' AND UserDefine = 1";
        QTest::newRow("literal ending in a doubled quote") << "a = 'x''' AND b = True"
                                                           << "a = 'x''' AND b = 1";
        QTest::newRow("empty literal") << "a = '' AND b = False"
                                       << "a = '' AND b = 0";
        QTest::newRow("double-quoted name") << "select \"True\" from t"
                                            << "select \"True\" from t";
        QTest::newRow("bracketed name") << "select [False] from t"
                                        << "select [False] from t";
        QTest::newRow("part of a longer word") << "TrueName = Untrue AND False_ = FalseHood"
                                               << "TrueName = Untrue AND False_ = FalseHood";
        // A word led by a digit counts as one word, so its True stays.
        QTest::newRow("part of a number-led word") << "a = 1True"
                                                   << "a = 1True";
        // Chinese letters count as word letters next to a literal, yet a True set apart by blanks
        // is still rewritten.
        QTest::newRow("Chinese text around it") << "ItemName = '真True假' AND 真 = True"
                                                << "ItemName = '真True假' AND 真 = 1";
        // Text before an unclosed quote is rewritten; from the quote on, nothing is changed.
        QTest::newRow("unterminated literal left as it is") << "a = True AND b = 'True"
                                                            << "a = 1 AND b = 'True";
        QTest::newRow("nothing else rewritten")
            << "SELECT * FROM ItemType WHERE TypeId = 12 ORDER BY OrderID DESC"
            << "SELECT * FROM ItemType WHERE TypeId = 12 ORDER BY OrderID DESC";
        QTest::newRow("empty") << QString() << QString();
    }

    void rewritesBareBooleansOnly()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QCOMPARE(qdb::toSqliteDialect(jet), sqlite);
    }
};

QTEST_GUILESS_MAIN(tst_Dialect)
#include "tst_Dialect.moc"
