/*
 * Table-driven checks of qdb::ConnectionString::parse, which takes only the data source and the
 * password from a connection string. Names match in any letter case and with blanks around them.
 * Values are kept as given, and quoted values may hold ';' and doubled quotes. Pieces without '='
 * are ignored, and a backslash before the file name becomes '/'.
 */
#include "platform/db/ConnectionString.h"

#include <QTest>

class tst_ConnectionString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesFileAndPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("password");

        // The backslash before vestri.dat turns into '/'; the provider and the other pieces are
        // dropped.
        QTest::newRow("the program's string")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/u/dict\\vestri.dat;Mode=Share "
               "Deny None;Jet OLEDB:Database Password=Ab3dE5gH7jK9m;Jet OLEDB:Engine Type=5;"
               "Jet OLEDB:Encrypt Database=True;Jet OLEDB:SFP=False"
            << "/home/u/dict/vestri.dat"
            << "Ab3dE5gH7jK9m";
        QTest::newRow("names in any letter case")
            << "data source=/d/vestri.dat;JET OLEDB:DATABASE PASSWORD=pw"
            << "/d/vestri.dat"
            << "pw";
        QTest::newRow("blanks around a name")
            << " Data Source =/d/vestri.dat; Jet OLEDB:Database Password =pw"
            << "/d/vestri.dat"
            << "pw";
        QTest::newRow("value kept as given, '=' included")
            << "Data Source=/d/x.dat;Jet OLEDB:Database Password= a=b "
            << "/d/x.dat"
            << " a=b ";
        // An empty password comes back as a null QString.
        QTest::newRow("empty password") << "Data Source=/d/x.dat;Jet OLEDB:Database Password=;"
                                        << "/d/x.dat" << QString();
        QTest::newRow("no pieces") << QString() << QString() << QString();
        QTest::newRow("piece without '=' ignored") << "garbage;Data Source=/d/x.dat"
                                                   << "/d/x.dat" << QString();
        // A data source of only a backslash and a file name ends up under the root, "/vestri.dat".
        QTest::newRow("root of the file system") << "Data Source=\\vestri.dat;"
                                                 << "/vestri.dat" << QString();
        // Only the backslash before the file name is converted; the one inside a directory's name
        // stays.
        QTest::newRow("backslash in a directory's name")
            << "Data Source=/home/u/a\\b\\vestri.dat;Jet OLEDB:Database Password=pw"
            << "/home/u/a\\b/vestri.dat"
            << "pw";
        QTest::newRow("quoted values hold ';' and doubled quotes")
            << "Data Source=\"/home/u/a;b\"\"c\\vestri.dat\";Jet OLEDB:Database Password='p;''w'"
            << "/home/u/a;b\"c/vestri.dat"
            << "p;'w";
        // The open quote takes in the rest of the text, so the password holds "Data Source=/x" and
        // the data source is never found.
        QTest::newRow("unterminated quote runs to the end")
            << "Jet OLEDB:Database Password=\"p;Data Source=/x" << QString() << "p;Data Source=/x";
    }

    void takesFileAndPassword()
    {
        QFETCH(QString, text);
        QFETCH(QString, dataSource);
        QFETCH(QString, password);
        const qdb::ConnectionString parts = qdb::ConnectionString::parse(text);
        QCOMPARE(parts.dataSource, dataSource);
        QCOMPARE(parts.password, password);
    }
};

QTEST_GUILESS_MAIN(tst_ConnectionString)
#include "tst_ConnectionString.moc"
