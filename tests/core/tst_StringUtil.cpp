/*
 * Fixes the behaviour of TStringUtil::Split, which cuts text at one separator character into a
 * list given by reference. The first piece stays untrimmed, later pieces lose leading codes 0 to
 * 32, and the last piece is trimmed at both ends. A trailing separator adds no empty piece, a run
 * of blanks counts once when the separator is a blank, and the list's earlier content is replaced.
 */
#include "core/StringUtil.h"

#include <QTest>

class TestStringUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void splitReplacesEarlierContent();
};

void TestStringUtil::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("pieces");

    const QChar semicolon(u';');
    const QChar blank(u' ');
    QTest::newRow("plain") << u"a;b;c"_qs << semicolon << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    // " a ; b ;c " gives " a " as it stands, "b " with only its leading blank removed, and "c"
    // trimmed at both ends.
    QTest::newRow("first untrimmed, middle keeps trailing, last trimmed")
        << u" a ; b ;c "_qs << semicolon << QStringList{u" a "_qs, u"b "_qs, u"c"_qs};
    // An empty piece between two separators is a null QString.
    QTest::newRow("two separators in a row")
        << u"a;;b"_qs << semicolon << QStringList{u"a"_qs, QString(), u"b"_qs};
    QTest::newRow("leading separator") << u";a"_qs << semicolon << QStringList{QString(), u"a"_qs};
    // The last piece, empty after trimming, is dropped, so no empty string follows "a".
    QTest::newRow("trailing separator") << u"a;"_qs << semicolon << QStringList{u"a"_qs};
    QTest::newRow("no separator, untrimmed")
        << u"  abc "_qs << semicolon << QStringList{u"  abc "_qs};
    // Empty text gives an empty list, not one empty piece.
    QTest::newRow("empty") << QString() << semicolon << QStringList();
    QTest::newRow("run of blanks counts once")
        << u"a  b"_qs << blank << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("leading blank") << u" a"_qs << blank << QStringList{QString(), u"a"_qs};
    QTest::newRow("trailing blank") << u"a "_qs << blank << QStringList{u"a"_qs};

    // Codes 0 to 32 are trimmed, not only the blank; code 33 is not.
    QTest::newRow("controls trimmed after a separator")
        << u"a;\t\r\n\x01 b\x1F; c \x00"_qs << semicolon
        << QStringList{u"a"_qs, u"b\x1F"_qs, u"c"_qs};
    QTest::newRow("exclamation mark kept")
        << u"a; !b! "_qs << semicolon << QStringList{u"a"_qs, u"!b!"_qs};
    // The piece before the lone separator is kept as null, and nothing follows it.
    QTest::newRow("separator only") << u";"_qs << semicolon << QStringList{QString()};
    // The first piece " " keeps its blank, the middle one trims to null, and the trailing empty
    // one is dropped.
    QTest::newRow("separator and blanks only")
        << u" ; ; "_qs << semicolon << QStringList{u" "_qs, QString()};
    // A trailing blank run swallowed by trimming never yields an empty last piece.
    QTest::newRow("blank separator, blanks at both ends")
        << u"  a  b  "_qs << blank << QStringList{QString(), u"a"_qs, u"b"_qs};

    // Chinese entries: GBK double-byte characters never hold ";" or a blank.
    QTest::newRow("idioms") << u"一心一意;画蛇添足; 守株待兔 "_qs << semicolon
                            << QStringList{u"一心一意"_qs, u"画蛇添足"_qs, u"守株待兔"_qs};
    // U+3000 is above code 32, so trimming leaves it in place.
    QTest::newRow("ideographic space is not trimmed")
        << u"一;\u3000二\u3000"_qs << semicolon << QStringList{u"一"_qs, u"\u3000二\u3000"_qs};
    // Only the ASCII ';' separates, so the full-width one stays inside the first piece.
    QTest::newRow("full-width semicolon is not a separator")
        << u"一；二;三"_qs << semicolon << QStringList{u"一；二"_qs, u"三"_qs};
    QTest::newRow("meaning words")
        << u"比喻  专心 致志 "_qs << blank << QStringList{u"比喻"_qs, u"专心"_qs, u"致志"_qs};
}

void TestStringUtil::split()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(QStringList, pieces);

    QStringList list;
    // The result is written into the list passed in.
    TStringUtil::Split(text, separator, list);
    QCOMPARE(list, pieces);
}

// Split empties the list before filling it. Empty text clears a list of two, and "x;y" leaves no
// trace of "old".
void TestStringUtil::splitReplacesEarlierContent()
{
    QStringList list{u"old"_qs, u"older"_qs};
    TStringUtil::Split(QString(), u';', list);
    QVERIFY(list.isEmpty());

    list = QStringList{u"old"_qs};
    TStringUtil::Split(u"x;y"_qs, u';', list);
    QCOMPARE(list, (QStringList{u"x"_qs, u"y"_qs}));
}

QTEST_APPLESS_MAIN(TestStringUtil)
#include "tst_StringUtil.moc"
