#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "data/BizVestri.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/TestCatalogue.h"
#include "tests/ui/SpeechTestSupport.h"
#include "ui/main/EntrySpeech.h"
#include "ui/main/WinMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

// Reading aloud in the real main window, on a machine without a sound service: the menu item and
// the key, when nothing plays, and the one message of each failure.
class EntrySpeechTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_dir = nullptr;
    QStringList m_messages;

    void putVoiceFolder() const { QVERIFY(copyVoiceFixtures(m_dir->path())); }

    static void pressCtrlS(TMainForm &window)
    {
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    }

    static QString names(const QList<SpokenSyllable> &syllables)
    {
        QStringList named;
        for (const SpokenSyllable &syllable : syllables)
            named << syllable.recordingName();
        return named.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        qui::setAnswerSource([this](const qui::MessageRequest &request) {
            m_messages << request.text;
            return QMessageBox::Ok;
        });
    }

    void init()
    {
        m_dir = new QTemporaryDir;
        QDir::setCurrent(m_dir->path());
        m_messages.clear();
        QVERIFY(!TestCatalogue::buildFrom(m_dir->path(), speechCatalogue()).isEmpty());
    }

    void cleanup()
    {
        QDir::setCurrent(QDir::tempPath());
        delete m_dir;
        m_dir = nullptr;
    }

    // 朗读 comes after a separator, first of the items added to the menu, and only with an entry
    // shown; the viewer's own two items keep their order and enabling.
    void contextMenu()
    {
        auto window = startActiveWindow();
        QVERIFY(window);
        QMenu *menu = window->RichView->PopupMenuRC();
        QStringList captions;
        for (QAction *action : menu->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(captions.mid(0, 4), QStringList({"全选", "复制", "-", "朗读"}));
        QAction *speak = window->Speech->miRCSpeak;
        QCOMPARE(menu->actions().at(3), speak);

        window->RichView->Clear();
        Q_EMIT menu->aboutToShow();
        QVERIFY(!speak->isEnabled());
        QVERIFY(!window->RichView->miRCSelectAll()->isEnabled());

        window->ShowEntry(QStringLiteral("一心一意"), QStringLiteral("yī xīn yī yì"), {}, {}, {});
        Q_EMIT menu->aboutToShow();
        QVERIFY(speak->isEnabled());
        QVERIFY(window->RichView->miRCSelectAll()->isEnabled());
        QVERIFY(!window->RichView->miRCCopy()->isEnabled());

        // An entry without its name section has nothing to read.
        window->ShowEntry({}, {}, QStringLiteral("解释"), {}, {});
        Q_EMIT menu->aboutToShow();
        QVERIFY(!speak->isEnabled());
    }

    // Nothing shown, nothing read: no message, and nothing of the reading is even set up.
    void nothingWithoutAnEntry()
    {
        putVoiceFolder();
        auto window = startActiveWindow();
        QVERIFY(window);
        window->RichView->Clear();
        pressCtrlS(*window);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!window->Speech->Player());
    }

    // No recordings beside the catalogue nor installed: one message per attempt, and the window
    // goes on working.
    void missingRecordings()
    {
        auto window = startActiveWindow();
        QVERIFY(window);
        window->ShowEntry(QStringLiteral("一心一意"), QStringLiteral("yī xīn yī yì"), {}, {}, {});
        pressCtrlS(*window);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("找不到朗读用的录音")));
        window->Speech->miRCSpeak->trigger();
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages.at(1), m_messages.first());
        QVERIFY(!window->Speech->Player());

        // Put in place later, the recordings are found without a restart.
        putVoiceFolder();
        m_messages.clear();
        pressCtrlS(*window);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("声音设备")));
    }

    // No sound service here (PULSE_SERVER names no server): one message, nothing plays.
    void noSoundDevice()
    {
        putVoiceFolder();
        auto window = startActiveWindow();
        QVERIFY(window);
        window->ShowEntry(QStringLiteral("一心一意"), QStringLiteral("yī xīn yī yì"), {}, {}, {});
        pressCtrlS(*window);
        QCOMPARE(m_messages, QStringList({"没有可用的声音设备，无法朗读。其他功能不受影响。"}));
        QVERIFY(!window->Speech->IsPlaying());
    }

    // A toneless idiom whose characters the catalogue reads nowhere else is not read, and the
    // message names those characters.
    void unknownTonesNamed()
    {
        putVoiceFolder();
        auto window = startActiveWindow();
        QVERIFY(window);
        window->ShowEntry(QStringLiteral("心旷神怡"), QStringLiteral("xin kuang shen yi"), {}, {},
                          {});
        pressCtrlS(*window);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(QStringLiteral("“旷神怡”")),
                 qPrintable(m_messages.first()));
    }

    // The tones of a toneless idiom come from the catalogue's readings of its characters.
    void tonesFromTheCatalogue()
    {
        auto window = startActiveWindow();
        QVERIFY(window);
        TEntrySpeech::ReadingsLookup lookup = [&window](const QString &character) {
            return window->Sys->GetReadingsOfCharacter(character);
        };
        QString unknown;
        QCOMPARE(names(TEntrySpeech::SyllablesToSpeak(QStringLiteral("一心向善"),
                                                      QStringLiteral("yi xin xiang shan"), false,
                                                      lookup, unknown)),
                 QStringLiteral("yi4 xin1 xiang4 shan4"));
        QVERIFY(unknown.isEmpty());
        QCOMPARE(names(TEntrySpeech::SyllablesToSpeak(QStringLiteral("一心向善"),
                                                      QStringLiteral("yi xin xiang shan"), true,
                                                      lookup, unknown)),
                 QStringLiteral("yi1 xin1 xiang4 shan4"));
    }

    // [SPEECH] CitationTones=1 reads the tones the entry shows; the key is only read.
    void citationTonesSetting()
    {
        QFile settings(m_dir->filePath(QStringLiteral("vestri.ini")));
        QVERIFY(settings.open(QIODevice::Append));
        settings.write("[SPEECH]\r\nCitationTones=1\r\n");
        settings.close();
        auto window = startActiveWindow();
        QVERIFY(window);
        QVERIFY(AppContext->Config->SpeakCitationTones);
    }
};

int main(int argc, char *argv[])
{
    // No sound service: a server that is not there.
    qputenv("PULSE_SERVER", "unix:/nonexistent/quorvel-test/native");
    QApplication app(argc, argv);
    EntrySpeechTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entrySpeech.moc"
