#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/IdiomChain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/data/ServiceCatalogue.h"

#include <QRegularExpression>
#include <QTest>

namespace {

qcat::CatalogueIdiom idiom(int id, const char *name, const char *key, const char *reading)
{
    qcat::CatalogueIdiom row;
    row.itemId = id;
    row.typeId = 1;
    row.itemName = QString::fromUtf8(name);
    row.itemPY = QString::fromUtf8(key);
    if (reading)
        row.reading = QString::fromUtf8(reading);
    return row;
}

// Idioms around 一心一意 (ends in 意, yì). IDs out of pinyin order, and two idioms of the same
// pinyin, so that the order is the lists' order and not the order of the rows.
qcat::Catalogue chainCatalogue()
{
    qcat::Catalogue catalogue;
    catalogue.categories.append({1, 0, QStringLiteral("测试"), 1, QStringLiteral("测试分类")});
    catalogue.idioms = {
        idiom(1, "一心一意", "yi xin yi yi", "yī xīn yī yì"),
        idiom(2, "意气风发", "yi qi feng fa", "yì qì fēng fā"),
        idiom(3, "意味深长", "yi wei shen chang", "yì wèi shēn cháng"),
        idiom(4, "亦步亦趋", "yi bu yi qu", "yì bù yì qū"),
        idiom(5, "以一当十", "yi yi dang shi", "yǐ yī dāng shí"),
        idiom(6, "义不容辞", "yi bu rong ci", "yì bù róng cí"),
        idiom(20, "异曲同工", "yi qu tong gong", "yì qǔ tóng gōng"),
        idiom(15, "异曲同功", "yi qu tong gong", "yì qǔ tóng gōng"),
        // 一 as spoken before a second tone: yí, in citation yī (近音 of yì).
        idiom(8, "一鸣惊人", "yi ming jing ren", "yì míng jīng rén"),
        idiom(9, "发愤图强", "fa fen tu qiang", "fā fèn tú qiáng"),
        idiom(10, "意料之外", "yi liao zhi wai", "yì liào zhī wài"),
        idiom(11, "亿万斯年", "yi wan si nian", nullptr), // an idiom of the user's, no tones
        idiom(12, "音容笑貌", "yin rong xiao mao", "yīn róng xiào mào"),
        idiom(13, "一意孤行", "yi yi gu xing", "yī yì gū xíng"),
        idiom(14, "Yes意", "yes yi", nullptr),
    };
    catalogue.nextId = 21;
    return catalogue;
}

struct Listed
{
    QStringList names;
    QStringList groups;
};

Listed listed(const QList<ChainCandidate> &candidates)
{
    Listed shown;
    for (const ChainCandidate &c : candidates) {
        shown.names << c.idiom.name;
        shown.groups << ChainRules::LinkName(c.link);
    }
    return shown;
}

QStringList repeated(const char *group, int times)
{
    return QStringList(times, QString::fromUtf8(group));
}

} // namespace

class tst_IdiomChain : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceCatalogue> m_catalogue;
    static qdb::Connection *connection() { return AppContext->Connection->ADOConnection; }

private Q_SLOTS:
    void init()
    {
        m_catalogue = std::make_unique<ServiceCatalogue>();
        QVERIFY(m_catalogue->buildFrom(chainCatalogue()));
    }
    void cleanup() { m_catalogue.reset(); }

    // 接字, 同音, 近音 and 同音节, each in pinyin order (ties by ID); the idiom itself, and the
    // idioms of other syllables, not at all.
    void candidates()
    {
        TIdiomChain chain(connection());
        const std::optional<ChainIdiom> start = chain.FindIdiom(QStringLiteral("一心一意"));
        QVERIFY(start);
        QCOMPARE(start->reading, QStringLiteral("yī xīn yī yì"));
        const Listed shown = listed(chain.Candidates(*start));
        QCOMPARE(shown.names, QStringList({"意料之外", "意气风发", "意味深长", "义不容辞",
                                           "亦步亦趋", "异曲同功", "异曲同工", "一鸣惊人",
                                           "以一当十", "一意孤行", "亿万斯年"}));
        QCOMPARE(shown.groups, repeated("接字", 3) + repeated("同音", 4) + repeated("近音", 3) +
                                   repeated("同音节", 1));
    }

    // A catalogue made without the readings table (by another tool): the same syllable is one
    // group, in pinyin order.
    void withoutReadings()
    {
        QVERIFY(m_catalogue->exec(QStringLiteral("drop table ItemReading")) >= 0);
        TIdiomChain chain(connection());
        const std::optional<ChainIdiom> start = chain.FindIdiom(QStringLiteral("一心一意"));
        QVERIFY(start);
        QVERIFY(start->reading.isEmpty());
        const Listed shown = listed(chain.Candidates(*start));
        QCOMPARE(shown.names, QStringList({"意料之外", "意气风发", "意味深长", "义不容辞",
                                           "亦步亦趋", "一鸣惊人", "异曲同功", "异曲同工",
                                           "亿万斯年", "以一当十", "一意孤行"}));
        QCOMPARE(shown.groups, repeated("接字", 3) + repeated("同音节", 8));
    }

    // A step read a packet at a time lists what the complete look-up lists, in the same groups
    // and order, whatever the packet's size; the syllable's rows are split into their groups
    // across packets.
    void pagedStep_data()
    {
        QTest::addColumn<int>("packet");
        for (const int packet : {1, 2, 3, 100})
            QTest::addRow("%d a packet", packet) << packet;
    }
    void pagedStep()
    {
        QFETCH(int, packet);
        TIdiomChain chain(connection());
        const std::optional<ChainIdiom> start = chain.FindIdiom(QStringLiteral("一心一意"));
        QVERIFY(start);
        const std::unique_ptr<TChainStep> step = chain.Step(*start, packet);
        QCOMPARE(step->Group(ChainLink::Character).size(), std::min(packet, 3));
        const Listed all = listed(step->FetchAll());
        QVERIFY(step->Complete());
        const Listed whole = listed(chain.Candidates(*start));
        QCOMPARE(all.names, whole.names);
        QCOMPARE(all.groups, whole.groups);
    }

    // Asking for more of one group reads only as far as that group needs; the rows of the other
    // groups that came meanwhile wait in theirs.
    void fetchMoreOfOneGroup()
    {
        TIdiomChain chain(connection());
        const std::optional<ChainIdiom> start = chain.FindIdiom(QStringLiteral("一心一意"));
        QVERIFY(start);
        const std::unique_ptr<TChainStep> step = chain.Step(*start, 1);
        QCOMPARE(listed(step->Group(ChainLink::SameTone)).names, QStringList({"义不容辞"}));
        QVERIFY(step->Group(ChainLink::OtherTone).isEmpty());
        QVERIFY(!step->Complete(ChainLink::OtherTone));
        QCOMPARE(step->FetchMore(ChainLink::OtherTone), 1);
        QCOMPARE(listed(step->Group(ChainLink::OtherTone)).names, QStringList({"一鸣惊人"}));
        QCOMPARE(listed(step->Group(ChainLink::SameTone)).names,
                 QStringList({"义不容辞", "亦步亦趋"}));
        QVERIFY(!step->Complete(ChainLink::Character));
        QCOMPARE(step->Group(ChainLink::Character).size(), 1);
    }

    // The game's look: the accepted idioms in stream order, read no further than wanted, and
    // under the rule of the same character never the syllable's.
    void collect()
    {
        TIdiomChain chain(connection());
        const std::optional<ChainIdiom> start = chain.FindIdiom(QStringLiteral("一心一意"));
        QVERIFY(start);
        const auto notParting = [](const ChainCandidate &c) { return c.idiom.id != 6; };
        const std::unique_ptr<TChainStep> step = chain.Step(*start, 1);
        QCOMPARE(listed(step->Collect(ChainFollowRule::Character, notParting, 100)).names,
                 QStringList({"意料之外", "意气风发", "意味深长"}));
        QVERIFY(!step->Complete(ChainLink::SameTone));
        QCOMPARE(listed(step->Collect(ChainFollowRule::SameSound, notParting, 5)).names,
                 QStringList({"意料之外", "意气风发", "意味深长", "亦步亦趋", "异曲同功"}));
        QVERIFY(!step->Complete(ChainLink::SameTone));
        QVERIFY(step->Collect(
                        ChainFollowRule::AnyTone, [](const ChainCandidate &) { return false; }, 1)
                    .isEmpty());
        QVERIFY(step->Complete());
    }

    // The last character of a name with letters, and nothing that follows.
    void edges()
    {
        TIdiomChain chain(connection());
        const std::optional<ChainIdiom> yes = chain.FindIdiom(QStringLiteral("yes意"));
        QVERIFY(yes); // ASCII letters without regard to case, as names compare
        QCOMPARE(yes->name, QStringLiteral("Yes意"));
        QCOMPARE(listed(chain.Candidates(*yes)).names.first(), QStringLiteral("意料之外"));
        const std::optional<ChainIdiom> sound = chain.FindIdiom(QStringLiteral("音容笑貌"));
        QVERIFY(sound);
        QVERIFY(chain.Candidates(*sound).isEmpty());
    }

    // Names reach the statement only as quoted literals.
    void names()
    {
        TIdiomChain chain(connection());
        QCOMPARE(chain.FindIdiom(QString()), std::nullopt);
        QCOMPARE(chain.FindIdiom(QStringLiteral("一心")), std::nullopt); // whole names only
        QCOMPARE(chain.FindIdiom(QStringLiteral("x' or '1'='1")), std::nullopt);
        QCOMPARE(chain.FindIdiom(QStringLiteral("一心一意%")), std::nullopt);
        ChainIdiom quoted{99, QStringLiteral("它'"), QStringLiteral("ta'"), QString()};
        QVERIFY(chain.Candidates(quoted).isEmpty());
    }

    // A catalogue that cannot be read says so instead of answering "nothing follows".
    void readFailure()
    {
        TIdiomChain chain(connection());
        const std::optional<ChainIdiom> start = chain.FindIdiom(QStringLiteral("一心一意"));
        QVERIFY(start);
        connection()->close();
        QVERIFY_THROWS_EXCEPTION(qdb::Error, (void)chain.Candidates(*start));
        QVERIFY_THROWS_EXCEPTION(qdb::Error, (void)chain.Step(*start));
        AppContext->Connection->Open();
    }

    // Both look-ups of a step read an index of the file, not the whole table.
    void servedByIndexes()
    {
        if (ServiceCatalogue::onServer())
            QSKIP("the server's plans are checked by the benchmark on a catalogue of its size");
        const QList<std::pair<QString, QString>> lookUps = {
            {TIdiomChain::CharacterCondition(U'意'), TIdiomChain::CharacterOrder(U'意')},
            {TIdiomChain::SyllableCondition("yi"), QStringLiteral(" order by ItemPY, ItemID")}};
        for (const auto &[condition, order] : lookUps) {
            QStringList plan;
            connection()->ForEachRow(
                QStringLiteral(
                    "explain query plan select ItemID, ItemName, ItemPY from Item where ") +
                    condition + order,
                [&plan](const QList<QByteArrayView> &row) {
                    plan << QString::fromUtf8(row.last());
                });
            const QString text = plan.join(QLatin1Char('\n'));
            static const QRegularExpression ranged(
                QStringLiteral("USING (COVERING )?INDEX (Item_ItemPY \\(ItemPY>\\? AND|"
                               "Item_FirstCharacter \\(<expr>>\\? AND <expr><\\?\\))"));
            QVERIFY2(ranged.match(text).hasMatch(), qPrintable(text));
            // The idioms of a character come in pinyin order from their index: a common
            // character's first packet needs no sort of all of them.
            if (condition.startsWith(QStringLiteral("substr")))
                QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")), qPrintable(text));
        }
    }
};

QTEST_GUILESS_MAIN(tst_IdiomChain)
#include "tst_IdiomChain.moc"
