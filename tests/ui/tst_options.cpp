#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/GbkCodec.h"
#include "core/IniFile.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/TestCatalogue.h"
#include "ui/main/WinMain.h"
#include "ui/options/WinOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

qcat::CatalogueIdiom idiom(int id, const char *name, const char *key, const char *reading)
{
    qcat::CatalogueIdiom row;
    row.itemId = id;
    row.typeId = 1;
    row.itemName = QString::fromUtf8(name);
    row.itemPY = QString::fromUtf8(key);
    row.reading = QString::fromUtf8(reading);
    return row;
}

qcat::Catalogue fuzzyCatalogue()
{
    qcat::Catalogue catalogue;
    catalogue.categories.append({1, 0, QStringLiteral("测试"), 1, QStringLiteral("测试分类")});
    catalogue.idioms = {
        idiom(1, "忠心耿耿", "zhong xin geng geng", "zhōng xīn gěng gěng"),
        idiom(2, "纵横驰骋", "zong heng chi cheng", "zòng héng chí chěng"),
        idiom(3, "蓝田生玉", "lan tian sheng yu", "lán tián shēng yù"),
    };
    catalogue.nextId = 4;
    return catalogue;
}

// What the user keeps in vestri.ini besides what the program writes: a comment in Chinese, a key
// of the section SEARCH that the program does not know, and a section after it.
const QString OwnLines = QStringLiteral("[SEARCH]\r\n; 模糊音的设置\r\nKeep=3\r\n\r\n"
                                        "[OTHER]\r\nKey=值\r\n");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The window 选项 as the user meets it: Ctrl+, in the main window, its check boxes and list,
// each change written to vestri.ini at once and the 模糊音 pairs applied to the list shown.
class OptionsWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_window;
    QByteArray m_before; // the settings file as the builder wrote it

    QString settingsFile() const { return TAppConfig::FileName(m_dir->path()); }

    void start(const QByteArray &ownBytes)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_dir->path());
        QVERIFY(!TestCatalogue::buildFrom(m_dir->path(), fuzzyCatalogue()).isEmpty());
        m_before = fileBytes(settingsFile());
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write(ownBytes) == ownBytes.size());
        file.close();
        m_window = std::make_unique<TMainForm>();
        QVERIFY(m_window->FormCreate());
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    TOptionsForm *openOptions()
    {
        QTest::keyClick(m_window.get(), Qt::Key_Comma, Qt::ControlModifier);
        return m_window->Options;
    }

    QStringList listed() const
    {
        QStringList names;
        const ResultSetPtr &items = m_window->SearchItems;
        if (!items)
            return names;
        for (items->First(); !items->Eof() && !items->IsEmpty(); items->Next())
            names << items->FieldByName(QStringLiteral("ItemName")).AsString();
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        qui::setAnswerSource([](const qui::MessageRequest &) { return QMessageBox::Ok; });
    }

    void cleanup()
    {
        m_window.reset();
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    // Off by default; Ctrl+, opens one window 选项, raised when asked again.
    void opensByItsKeyOnly()
    {
        start(GbkCodec::encode(OwnLines));
        QVERIFY(!m_window->Options);
        TOptionsForm *options = openOptions();
        QVERIFY(options);
        QVERIFY(QTest::qWaitForWindowExposed(options));
        QCOMPARE(options->windowTitle(), QStringLiteral("选项"));
        QCOMPARE(options->CheckFuzzy.size(), FuzzyPinyin::PairCount);
        QStringList labels;
        for (const QCheckBox *check : options->CheckFuzzy) {
            labels << check->text();
            QVERIFY(!check->isChecked());
        }
        QCOMPARE(labels.join(u' '),
                 QStringLiteral("z=zh c=ch s=sh n=l r=l f=h an=ang en=eng in=ing ian=iang "
                                "uan=uang"));
        QCOMPARE(openOptions(), options);
        QCOMPARE(m_window->findChildren<TOptionsForm *>().size(), 1);
    }

    // Each pair applies to the list shown at once and is written as the other keys are: into
    // the section SEARCH the user already has, every other byte kept, in GBK.
    void fuzzyPairsApplyAtOnceAndAreKept()
    {
        start(GbkCodec::encode(OwnLines));
        m_window->SearchFromOutside(TMainForm::ByPinyin, QStringLiteral("zongxin"));
        QCOMPARE(listed(), QStringList());
        TOptionsForm *options = openOptions();
        QTest::mouseClick(options->CheckFuzzy.at(0), Qt::LeftButton); // z=zh
        QCOMPARE(listed(), QStringList{"忠心耿耿"});
        QTest::mouseClick(options->CheckFuzzy.at(3), Qt::LeftButton); // n=l
        const QString written = QStringLiteral("[SEARCH]\r\n; 模糊音的设置\r\nKeep=3\r\n"
                                               "FuzzyPinyin=z-zh,n-l\r\n\r\n"
                                               "[OTHER]\r\nKey=值\r\n");
        QCOMPARE(fileBytes(settingsFile()), m_before + GbkCodec::encode(written));
        QVERIFY(!options->LabelNotSaved->isVisible());

        // The exact match first, then the fuzzy one.
        m_window->SearchFromOutside(TMainForm::ByPinyin, QStringLiteral("zong"));
        QCOMPARE(listed(), (QStringList{"纵横驰骋", "忠心耿耿"}));
        QTest::mouseClick(options->CheckFuzzy.at(0), Qt::LeftButton);
        QTest::mouseClick(options->CheckFuzzy.at(3), Qt::LeftButton);
        QCOMPARE(listed(), QStringList{"纵横驰骋"});
        QCOMPARE(IniFile(settingsFile())
                     .readString(QStringLiteral("SEARCH"), QStringLiteral("FuzzyPinyin"),
                                 QStringLiteral("missing")),
                 QString());
    }

    // Read at start: the pairs of the file are checked and searched with.
    void fuzzyPairsReadAtStart()
    {
        start(QByteArrayLiteral("[Search]\r\nfuzzypinyin = an-ang, z-zh ,nonsense\r\n"));
        m_window->SearchFromOutside(TMainForm::ByPinyin, QStringLiteral("langtian"));
        QCOMPARE(listed(), QStringList{"蓝田生玉"});
        TOptionsForm *options = openOptions();
        QVERIFY(options->CheckFuzzy.at(0)->isChecked());
        QVERIFY(options->CheckFuzzy.at(6)->isChecked());
        QVERIFY(!options->CheckFuzzy.at(3)->isChecked());
    }

    // The settings of other features live here too: read aloud's citation tones and the
    // chain's rule, written in their own sections.
    void otherSettingsAreShownAndKept()
    {
        start(QByteArrayLiteral("[CHAIN]\r\nFollowBy=1\r\n"));
        TOptionsForm *options = openOptions();
        QVERIFY(!options->CheckCitationTones->isChecked());
        QCOMPARE(options->ComboChainRule->currentData().toInt(), 1);
        QTest::mouseClick(options->CheckCitationTones, Qt::LeftButton);
        options->ComboChainRule->setCurrentIndex(2);
        QVERIFY(AppContext->Config->SpeakCitationTones);
        QCOMPARE(fileBytes(settingsFile()),
                 m_before + QByteArrayLiteral("[CHAIN]\r\nFollowBy=2\r\n"
                                              "[SPEECH]\r\nCitationTones=1\r\n"));
    }

    // A file that cannot be written (one too large to be a settings file is left alone): the
    // setting holds for this run, and the window says so.
    void unwritableFileIsSaid()
    {
        start(QByteArray());
        const QByteArray huge(int(IniFile::MaxFileBytes) + 1, ';');
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(huge), huge.size());
        file.close();
        TOptionsForm *options = openOptions();
        QVERIFY(!options->LabelNotSaved->isVisible());
        QTest::mouseClick(options->CheckFuzzy.at(0), Qt::LeftButton);
        QVERIFY(options->LabelNotSaved->isVisible());
        QCOMPARE(AppContext->Config->FuzzyPinyinPairs, FuzzyPinyin::Pairs(FuzzyPinyin::ZZh));
        QCOMPARE(fileBytes(settingsFile()), huge);
    }
};

QTEST_MAIN(OptionsWindowTest)
#include "tst_options.moc"
