/*
 * Tests TParameters, which keeps a list of conditions and renders it as SQL condition text. The
 * data-driven case feeds name, operator and value rows through AddParam and compares
 * GetCondition's text. Conditions are joined with AND in the order added, text is put in single
 * quotes with inner quotes doubled, and IN and NOT IN take their list unquoted. The other cases
 * check that Clear resets everything, that AddAnyOf puts whole lists in one OR group, and how
 * OrderFirst builds its order terms. Each test uses its own TParameters, so the tests share no
 * state.
 */
#include "data/CmnParameters.h"

#include <QTest>

namespace {

// One row of the data table; the rows show that ParameterValue takes an int, a bool or a QString.
struct Condition
{
    QString name;
    QString op; // empty: added with the two-argument AddParam, which takes "="
    ParameterValue value;
};

} // namespace

// QTest can store and fetch a column type only after it is declared to the meta-type system.
Q_DECLARE_METATYPE(QList<Condition>)

class tst_CmnParameters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rendersConditions_data();
    void rendersConditions();
    void clearEmptiesAndRefills();
    void anyOfJoinsListsWithOr();
    void orderTermsLeadTheList();
};

void tst_CmnParameters::rendersConditions_data()
{
    QTest::addColumn<QList<Condition>>("conditions");
    QTest::addColumn<QString>("rendered");

    using L = QList<Condition>;
    const QString LIKE = QStringLiteral("LIKE");
    // An empty list renders as an empty string, and HasConditions must then be false.
    QTest::newRow("empty list") << L{} << "";
    QTest::newRow("integer with two-argument AddParam") << L{{"TypeID", {}, 12}} << "TypeID = 12";
    QTest::newRow("negative integer") << L{{"TypeID", "=", -5}} << "TypeID = -5";
    QTest::newRow("zero") << L{{"TypeID", "=", 0}} << "TypeID = 0";
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int, so negating it would not give a qint32.
    QTest::newRow("largest integers")
        << L{{"a", "=", qint32(2147483647)}, {"b", "=", qint32(-2147483647 - 1)}}
        << "a = 2147483647 AND b = -2147483648";
    // Booleans render as the words True and False, not as 1 and 0.
    QTest::newRow("true") << L{{"UserDefine", "=", true}} << "UserDefine = True";
    QTest::newRow("false") << L{{"UserDefine", {}, false}} << "UserDefine = False";
    QTest::newRow("text") << L{{"ItemName", "=", QStringLiteral("一心一意")}}
                          << "ItemName = '一心一意'";
    // The inner quotes are doubled and one quote is added at each end, so the text becomes
    // '''一''字长蛇阵'.
    QTest::newRow("single quote doubled")
        << L{{"ItemName", "=", QStringLiteral("'一'字长蛇阵")}} << "ItemName = '''一''字长蛇阵'";
    // Two quotes become four, plus the two enclosing ones, which makes six.
    QTest::newRow("only quotes") << L{{"ItemName", "=", QStringLiteral("''")}}
                                 << "ItemName = ''''''";
    // A null QString renders as an empty literal, not as NULL.
    QTest::newRow("empty text") << L{{"ItemName", "=", QString()}} << "ItemName = ''";
    QTest::newRow("LIKE keeps % and _")
        << L{{"ItemPY", LIKE, QStringLiteral("y_ %xin%")}} << "ItemPY LIKE 'y_ %xin%'";
    QTest::newRow("backslash and double quote unchanged")
        << L{{"ItemName", LIKE, QStringLiteral("a\\\"b%")}} << "ItemName LIKE 'a\\\"b%'";
    // Each quote is doubled, so the whole input stays one literal for the LIKE.
    QTest::newRow("injection stays inside the literal")
        << L{{"ItemName", LIKE, QStringLiteral("x' OR '1'='1%")}}
        << "ItemName LIKE 'x'' OR ''1''=''1%'";
    // Only the exact spellings IN and NOT IN, in capitals with one blank, insert the value
    // verbatim; the next two rows show that other spellings quote it.
    QTest::newRow("IN takes the list as given")
        << L{{"TypeID", "IN", QStringLiteral("(1, 2)")}} << "TypeID IN (1, 2)";
    QTest::newRow("NOT IN takes the list as given")
        << L{{"TypeID", "NOT IN", QStringLiteral("(3)")}} << "TypeID NOT IN (3)";
    QTest::newRow("in lower case is a plain operator")
        << L{{"TypeID", "in", QStringLiteral("(1, 2)")}} << "TypeID in '(1, 2)'";
    QTest::newRow("NOT  IN with two blanks is a plain operator")
        << L{{"TypeID", "NOT  IN", QStringLiteral("(1)")}} << "TypeID NOT  IN '(1)'";
    // A non-text value under IN is rendered as its number, with no parentheses added.
    QTest::newRow("IN with an integer renders the integer")
        << L{{"TypeID", "IN", 4}} << "TypeID IN 4";
    // Name and operator are copied as given; nothing normalises TypeId to TypeID.
    QTest::newRow("name and operator unchanged") << L{{"TypeId", "<>", 3}} << "TypeId <> 3";
    QTest::newRow("two conditions")
        << L{{"TypeID", "=", 3}, {"UserDefine", "=", true}} << "TypeID = 3 AND UserDefine = True";
    QTest::newRow("three conditions in the order added")
        << L{{"Description", LIKE, QStringLiteral("%山%")},
             {"Description", LIKE, QStringLiteral("%水%")},
             {"Description", LIKE, QStringLiteral("%%")}}
        << "Description LIKE '%山%' AND Description LIKE '%水%' AND Description LIKE '%%'";
}

void tst_CmnParameters::rendersConditions()
{
    QFETCH(QList<Condition>, conditions);
    QFETCH(QString, rendered);
    TParameters parameters;
    for (const Condition &condition : conditions) {
        // An empty op selects the two-argument overload, which supplies "=".
        if (condition.op.isEmpty())
            parameters.AddParam(condition.name, condition.value);
        else
            parameters.AddParam(condition.name, condition.op, condition.value);
    }
    QCOMPARE(parameters.HasConditions(), !conditions.isEmpty());
    QCOMPARE(parameters.GetCondition(), rendered);
    // A second call must give the same text, so GetCondition must not consume or change the list.
    QCOMPARE(parameters.GetCondition(), rendered); // rendering changes nothing
    QCOMPARE(parameters.Count(), conditions.size());
}

void tst_CmnParameters::clearEmptiesAndRefills()
{
    TParameters parameters;
    parameters.AddParam(QStringLiteral("TypeID"), 1);
    parameters.AddParam(QStringLiteral("ItemName"), QStringLiteral("LIKE"), QStringLiteral("a%"));
    parameters.Clear();
    QVERIFY(!parameters.HasConditions());
    // After Clear the list renders as a null QString, the same as a new list.
    QCOMPARE(parameters.GetCondition(), QString());
    // The refilled list must render without a leftover AND from the cleared conditions.
    parameters.AddParam(QStringLiteral("UserDefine"), true);
    QCOMPARE(parameters.GetCondition(), QStringLiteral("UserDefine = True"));
}

// Each list is one alternative; a list of several conditions keeps its AND inside parentheses,
// and the whole group stays one condition among the others.
void tst_CmnParameters::anyOfJoinsListsWithOr()
{
    // Builds a list that holds a single condition, to serve as one alternative.
    const auto list = [](const QString &name, const QString &op, const QString &value) {
        TParameters one;
        one.AddParam(name, op, value);
        return one;
    };
    TParameters pair =
        list(QStringLiteral("ItemPY"), QStringLiteral("LIKE"), QStringLiteral("x'%"));
    // As the expected text shows, AddRareParam renders its condition inside unlikely(...).
    pair.AddRareParam(QStringLiteral("ItemPY"), QStringLiteral("MATCH"), QStringLiteral("x"));
    std::vector<TParameters> alternatives;
    alternatives.push_back(
        list(QStringLiteral("ItemPY"), QStringLiteral("LIKE"), QStringLiteral("a%")));
    alternatives.push_back(TParameters()); // holds nothing: left out
    alternatives.push_back(pair);

    TParameters parameters;
    parameters.AddParam(QStringLiteral("TypeID"), 3);
    parameters.AddAnyOf(alternatives);
    // An empty vector of alternatives adds nothing.
    parameters.AddAnyOf({});
    // The count is two: the TypeID condition, and the whole OR group as a single condition.
    QCOMPARE(parameters.Count(), 2);
    QCOMPARE(parameters.GetCondition(),
             QStringLiteral("TypeID = 3 AND (ItemPY LIKE 'a%' OR "
                            "(ItemPY LIKE 'x''%' AND unlikely(ItemPY MATCH 'x')))"));
    TParameters single;
    // Even a single alternative is put in parentheses.
    single.AddAnyOf(
        {list(QStringLiteral("ItemName"), QStringLiteral("LIKE"), QStringLiteral("一%"))});
    QCOMPARE(single.GetCondition(), QStringLiteral("(ItemName LIKE '一%')"));
}

// The terms before the list's own order: the first-in-order condition, then the leading
// expression; Clear drops both.
void tst_CmnParameters::orderTermsLeadTheList()
{
    TParameters parameters;
    // Each order term ends with ", ", so the caller can put its own order directly after it.
    QCOMPARE(parameters.OrderFirst(), QString());
    parameters.SetLeadingOrder(QStringLiteral("substr(ItemName, 1, 1)"));
    QCOMPARE(parameters.OrderFirst(), QStringLiteral("substr(ItemName, 1, 1), "));
    // The first-in-order condition becomes CASE WHEN ... THEN 0 ELSE 1 END, so matching rows sort
    // first, and it comes before the leading expression; its value is quoted with the quote
    // doubled.
    parameters.SetFirstInOrder(QStringLiteral("ItemPY"), QStringLiteral("MATCH"),
                               QStringLiteral("it's"));
    QCOMPARE(parameters.OrderFirst(),
             QStringLiteral("CASE WHEN ItemPY MATCH 'it''s' THEN 0 ELSE 1 END, "
                            "substr(ItemName, 1, 1), "));
    parameters.Clear();
    QCOMPARE(parameters.OrderFirst(), QString());
}

QTEST_GUILESS_MAIN(tst_CmnParameters)
#include "tst_CmnParameters.moc"
