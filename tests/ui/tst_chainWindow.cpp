#include "core/ChainSettings.h"
#include "core/CmnAppConfig.h"
#include "core/IniFile.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/TestCatalogue.h"
#include "ui/chain/ChainCommand.h"
#include "ui/chain/WinChain.h"
#include "ui/main/WinMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

qcat::CatalogueIdiom idiom(int id, const char *name, const char *key, const char *reading)
{
    qcat::CatalogueIdiom row;
    row.itemId = id;
    row.typeId = 1;
    row.itemName = QString::fromUtf8(name);
    row.itemPY = QString::fromUtf8(key);
    row.reading = QString::fromUtf8(reading);
    row.description = row.itemName + QStringLiteral("的解释");
    return row;
}

// One way along: 一心一意 → 意气风发 → 发扬光大 → 大千世界, and nothing after 大千世界 or
// 音容笑貌 by the same character. 亦步亦趋 reads as 意 does, 以一当十 in another tone; 借花献佛
// reads as 界 does, 皆大欢喜 in another tone.
qcat::Catalogue chainCatalogue()
{
    qcat::Catalogue catalogue;
    catalogue.categories.append({1, 0, QStringLiteral("测试"), 1, QStringLiteral("测试分类")});
    catalogue.idioms = {
        idiom(1, "一心一意", "yi xin yi yi", "yī xīn yī yì"),
        idiom(2, "意气风发", "yi qi feng fa", "yì qì fēng fā"),
        idiom(3, "发扬光大", "fa yang guang da", "fā yáng guāng dà"),
        idiom(4, "大千世界", "da qian shi jie", "dà qiān shì jiè"),
        idiom(5, "音容笑貌", "yin rong xiao mao", "yīn róng xiào mào"),
        idiom(6, "亦步亦趋", "yi bu yi qu", "yì bù yì qū"),
        idiom(7, "以一当十", "yi yi dang shi", "yǐ yī dāng shí"),
        idiom(8, "借花献佛", "jie hua xian fo", "jiè huā xiàn fó"),
        idiom(9, "皆大欢喜", "jie da huan xi", "jiē dà huān xǐ"),
    };
    catalogue.nextId = 10;
    return catalogue;
}

QStringList topLevelTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

} // namespace

// The window 成语接龙 as the user meets it: opened from the main window, stepped along a
// chain and back, copied, and a game played to its end.
class ChainWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_window;

    TChainForm *openChainOn(const QString &name)
    {
        m_window->ShowEntry(name, QString(), QString(), QString(), QString());
        QTest::keyClick(m_window.get(), Qt::Key_J, Qt::ControlModifier);
        return m_window->Chain->Form();
    }

    // Chinese arrives as an input method commits it.
    static void type(TChainForm *form, const QString &text)
    {
        form->EditAnswer->clear();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(form->EditAnswer, &commit);
        QTest::keyClick(form->EditAnswer, Qt::Key_Return);
    }

    static QStringList moves(const TChainForm *form)
    {
        QStringList texts;
        for (int i = 0; i < form->ListMoves->count(); ++i)
            texts << form->ListMoves->item(i)->text();
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        qui::setAnswerSource([](const qui::MessageRequest &) { return QMessageBox::Ok; });
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_dir->path());
        QVERIFY(!TestCatalogue::buildFrom(m_dir->path(), chainCatalogue()).isEmpty());
        m_window = std::make_unique<TMainForm>();
        QVERIFY(m_window->FormCreate());
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    // 成语接龙 is in the group after the separator, followed only by 笔顺, enabled only with an
    // entry shown.
    void contextMenu()
    {
        QMenu *menu = m_window->RichView->PopupMenuRC();
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.at(actions.size() - 2), m_window->Chain->miRCChain);
        QCOMPARE(m_window->Chain->miRCChain->text(), QStringLiteral("成语接龙"));
        QCOMPARE(actions.last()->text(), QStringLiteral("笔顺"));
        QVERIFY(actions.at(2)->isSeparator());
        QCOMPARE(std::count_if(actions.cbegin(), actions.cend(),
                               [](const QAction *a) { return a->isSeparator(); }),
                 1);
        m_window->RichView->Clear();
        Q_EMIT menu->aboutToShow();
        QVERIFY(!m_window->Chain->miRCChain->isEnabled());
        m_window->ShowEntry(QStringLiteral("一心一意"), QString(), QString(), QString(), QString());
        Q_EMIT menu->aboutToShow();
        QVERIFY(m_window->Chain->miRCChain->isEnabled());
        m_window->Chain->miRCChain->trigger();
        QVERIFY(m_window->Chain->Form());
        QVERIFY(m_window->Chain->Form()->isVisible());
    }

    // A step shows its first packet; the row at a group's end reads more when the keyboard
    // reaches it or it is activated, and groups that come later take their place in order.
    void fetchMore()
    {
        TChainForm *form = openChainOn(QStringLiteral("一心一意"));
        QVERIFY(form);
        form->PacketRecords = 1;
        QVERIFY(form->StartChain(QStringLiteral("一心一意")));
        QTreeWidget *tree = form->TreeCandidates;
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("同音：首字读 yì（1+）"));
        QCOMPARE(tree->topLevelItemCount(), 2); // 近音 not read yet
        QVERIFY(form->LabelStatus->text().startsWith(QStringLiteral("已列出 2 条")));

        QTreeWidgetItem *more = tree->topLevelItem(1)->child(1);
        QCOMPARE(more->text(0), QStringLiteral("更多……"));
        tree->setCurrentItem(more);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *group = tree->topLevelItem(i);
            QTreeWidgetItem *last = group->child(group->childCount() - 1);
            if (last->text(0) == QStringLiteral("更多……")) {
                tree->setCurrentItem(last);
                QTest::keyClick(tree, Qt::Key_Return);
                i = -1;
            }
        }
        QCOMPARE(topLevelTexts(tree), QStringList({"接字：以“意”开头（1）", "同音：首字读 yì（1）",
                                                   "近音：首字读 yi，声调不同（1）"}));
        QCOMPARE(form->LabelStatus->text(), QStringLiteral("可接 3 条"));
        QCOMPARE(tree->topLevelItem(2)->child(0)->text(0), QStringLiteral("以一当十"));
        QCOMPARE(form->LabelChain->text(), QStringLiteral("一心一意")); // nothing picked
    }

    // Ctrl+J opens the chain of the idiom shown; picking a candidate lengthens it, 后退 steps
    // back, 复制 copies it as text, and the viewer shows the idiom selected.
    void stepBackAndCopy()
    {
        TChainForm *form = openChainOn(QStringLiteral("一心一意"));
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->LabelChain->text(), QStringLiteral("一心一意"));
        QCOMPARE(topLevelTexts(form->TreeCandidates),
                 QStringList({"接字：以“意”开头（1）", "同音：首字读 yì（1）",
                              "近音：首字读 yi，声调不同（1）"}));
        QVERIFY(!form->ButtonBack->isEnabled());

        QTreeWidgetItem *first = form->TreeCandidates->topLevelItem(0)->child(0);
        QCOMPARE(first->text(0), QStringLiteral("意气风发"));
        form->TreeCandidates->setCurrentItem(first);
        QCOMPARE(form->RichView->Item(2).text, QStringLiteral("意气风发        [yì qì fēng fā]"));
        QTest::mouseClick(form->ButtonFollow, Qt::LeftButton);
        QCOMPARE(form->LabelChain->text(), QStringLiteral("一心一意 → 意气风发"));
        QCOMPARE(topLevelTexts(form->TreeCandidates), QStringList({"接字：以“发”开头（1）"}));

        form->TreeCandidates->setCurrentItem(form->TreeCandidates->topLevelItem(0)->child(0));
        QTest::keyClick(form->TreeCandidates, Qt::Key_Return); // Enter picks as well
        QCOMPARE(form->LabelChain->text(), QStringLiteral("一心一意 → 意气风发 → 发扬光大"));

        QTest::mouseClick(form->ButtonCopy, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("一心一意 → 意气风发 → 发扬光大"));

        QTest::mouseClick(form->ButtonBack, Qt::LeftButton);
        QCOMPARE(form->LabelChain->text(), QStringLiteral("一心一意 → 意气风发"));
        QTest::mouseClick(form->ButtonBack, Qt::LeftButton);
        QCOMPARE(form->LabelChain->text(), QStringLiteral("一心一意"));
        QVERIFY(!form->ButtonBack->isEnabled());

        // Nothing follows: said, not an empty list alone.
        QCOMPARE(openChainOn(QStringLiteral("音容笑貌")), form); // the same window, raised
        QCOMPARE(form->TreeCandidates->topLevelItemCount(), 0);
        QCOMPARE(form->LabelStatus->text(), QStringLiteral("没有可以接在“音容笑貌”后面的成语。"));

        // Closing the main window closes the chain window, so that the program can end.
        m_window->close();
        QTRY_VERIFY(!m_window->Chain->Form());
    }

    // A game to its end: each rule that fails is named, traditional characters are read, the
    // program answers, the user meets a dead end, and the longest chain is kept in vestri.ini.
    void game()
    {
        TChainForm *form = openChainOn(QStringLiteral("一心一意"));
        QVERIFY(form);
        form->Tabs->setCurrentIndex(1);
        QCOMPARE(form->ComboRule->currentIndex(), 0); // the same character only

        type(form, QStringLiteral("一心一意"));
        QCOMPARE(moves(form), QStringList({"你：一心一意", "电脑：意气风发"}));
        QCOMPARE(form->LabelVerdict->text(),
                 QStringLiteral("电脑接了“意气风发”，轮到你了。 新纪录：2 条！"));

        type(form, QStringLiteral("大千世界"));
        QCOMPARE(form->LabelVerdict->text(),
                 QStringLiteral("“大千世界”接不上“意气风发”：规则是同字相接，首字应是“发”。"));
        type(form, QStringLiteral("一心一意"));
        QCOMPARE(form->LabelVerdict->text(), QStringLiteral("“一心一意”本局已经用过了。"));
        type(form, QStringLiteral("不存在的"));
        QCOMPARE(form->LabelVerdict->text(), QStringLiteral("词库中没有“不存在的”这个成语。"));
        QCOMPARE(moves(form).size(), 2);

        QTest::mouseClick(form->ButtonHint, Qt::LeftButton);
        QCOMPARE(form->LabelVerdict->text(), QStringLiteral("提示：可以接“发扬光大”。"));

        type(form, QStringLiteral("發揚光大")); // traditional characters
        QCOMPARE(moves(form),
                 QStringList({"你：一心一意", "电脑：意气风发", "你：发扬光大", "电脑：大千世界"}));
        QVERIFY(form->LabelVerdict->text().startsWith(
            QStringLiteral("电脑接了“大千世界”，你已无成语可接，电脑赢了。")));
        QVERIFY(form->Game().IsOver());
        QCOMPARE(form->LabelScore->text(), QStringLiteral("本局 4 条，最长纪录 4 条"));
        ChainSettings kept;
        kept.LoadFromFile(m_dir->path());
        QCOMPARE(kept.LongestChain, 4);

        // A shorter game keeps the record; nothing follows 音容笑貌, so the user wins.
        QTest::mouseClick(form->ButtonNewGame, Qt::LeftButton);
        type(form, QStringLiteral("音容笑貌"));
        QCOMPARE(form->LabelVerdict->text(), QStringLiteral("电脑接不上“音容笑貌”了，你赢了！"));
        kept.LoadFromFile(m_dir->path());
        QCOMPARE(kept.LongestChain, 4);
    }

    // By sound, as the setting allows and keeps: the same tone is accepted, another tone is
    // refused with the reason; a change of the rule starts a new game.
    void gameBySound()
    {
        TChainForm *form = openChainOn(QStringLiteral("一心一意"));
        QVERIFY(form);
        form->Tabs->setCurrentIndex(1);
        type(form, QStringLiteral("一心一意"));
        form->ComboRule->setCurrentIndex(int(ChainFollowRule::SameSound));
        QCOMPARE(form->Game().Rule(), ChainFollowRule::SameSound);
        QVERIFY(form->Game().Chain().isEmpty());
        ChainSettings kept;
        kept.LoadFromFile(m_dir->path());
        QCOMPARE(kept.FollowBy, ChainFollowRule::SameSound);

        type(form, QStringLiteral("发扬光大"));
        QCOMPARE(moves(form), QStringList({"你：发扬光大", "电脑：大千世界"}));
        type(form, QStringLiteral("皆大欢喜"));
        QCOMPARE(form->LabelVerdict->text(),
                 QStringLiteral("“皆大欢喜”接不上“大千世界”：规则是同字或同音（声调相同），"
                                "首字应是“界”，或读 jiè。它与“大千世界”只是近音（首字读 jiē），"
                                "这条规则不接受。"));
        type(form, QStringLiteral("借花献佛"));
        QCOMPARE(moves(form).last(), QStringLiteral("你：借花献佛"));
        QVERIFY(form->LabelVerdict->text().startsWith(
            QStringLiteral("电脑接不上“借花献佛”了，你赢了！")));

        // The next window reads the rule kept.
        m_window->Chain->Form()->close();
        QTRY_VERIFY(!m_window->Chain->Form());
        m_window->Chain->OpenChain();
        form = m_window->Chain->Form();
        QVERIFY(form);
        QCOMPARE(form->ComboRule->currentIndex(), int(ChainFollowRule::SameSound));
    }
};

QTEST_MAIN(ChainWindowTest)
#include "tst_chainWindow.moc"
