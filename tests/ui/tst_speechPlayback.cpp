#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/PcmEdit.h"
#include "platform/audio/SpeechPlayer.h"
#include "platform/audio/VoiceLibrary.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SingleInstance.h"
#include "tests/support/PulseTestServer.h"
#include "tests/support/TestCatalogue.h"
#include "tests/ui/SpeechTestSupport.h"
#include "ui/main/EntrySpeech.h"
#include "ui/main/WinMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTreeWidget>
#include <memory>

// From the key to the sound: the main window reads the entry shown into the null sink of a
// PulseAudio server of the test's own, whose monitor is recorded.
class SpeechPlaybackTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PulseTestServer> m_server;
    QTemporaryDir m_dir;
    QStringList m_messages;

    static constexpr int Rate = qaudio::Mp3Decoder::SampleRate;

    // The span from the first to the last loud sample of a recording, in seconds.
    static double soundSpan(const QByteArray &recorded)
    {
        const auto *samples = reinterpret_cast<const qint16 *>(recorded.constData());
        const qsizetype count = recorded.size() / qsizetype(sizeof(qint16));
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < count; ++i) {
            if (qAbs(int(samples[i])) > 1000) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        return first < 0 ? 0.0 : double(last - first) / Rate;
    }

    std::unique_ptr<TMainForm> startWindowOnFirstIdiom()
    {
        auto window = startActiveWindow();
        if (!window)
            return nullptr;
        QTreeWidgetItem *node = window->TreeViewCatalog->topLevelItem(0);
        const QRect rect = window->TreeViewCatalog->visualItemRect(node);
        QTest::mouseClick(window->TreeViewCatalog->viewport(), Qt::LeftButton, {}, rect.center());
        window->CatalogItems->MoveBy(1); // 欣欣向荣, then 一心一意 in pinyin order
        window->RichView->SelectAll();
        if (!window->RichView->SelectedText().contains(QStringLiteral("一心一意")))
            return nullptr;
        return window;
    }

    // Keeps the decoding thread busy until release(), so that a decoding handed to it waits:
    // what the window does meanwhile is seen without racing a clock.
    class HeldDecoder
    {
    public:
        HeldDecoder()
        {
            qaudio::VoiceLibrary::decodingThread().start([gate = m_gate] { gate->acquire(); });
        }
        ~HeldDecoder() { release(); }
        HeldDecoder(const HeldDecoder &) = delete;
        HeldDecoder &operator=(const HeldDecoder &) = delete;
        void release()
        {
            if (!m_released)
                m_gate->release();
            m_released = true;
        }

    private:
        std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
        bool m_released = false;
    };

    // A search sent as `quorvel --search` sends it, answered by this process's event loop.
    static QByteArray askToSearch(const QString &folder, const SearchRequest &request)
    {
        QLocalSocket peer;
        peer.connectToServer(qui::SingleInstance::serverName(folder));
        if (!peer.waitForConnected(1000))
            return "not connected";
        peer.write(request.Encode());
        peer.flush();
        QByteArray answer;
        (void)QTest::qWaitFor(
            [&] {
                answer += peer.readAll();
                return peer.state() == QLocalSocket::UnconnectedState;
            },
            10000);
        return answer + peer.readAll();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!PulseTestServer::isInstalled())
            QSKIP("pulseaudio is not installed");
        m_server = std::make_unique<PulseTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->whyNot()));
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        QVERIFY(!TestCatalogue::buildFrom(m_dir.path(), speechCatalogue()).isEmpty());
        QVERIFY(copyVoiceFixtures(m_dir.path()));
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        qui::setAnswerSource([this](const qui::MessageRequest &request) {
            m_messages << request.text;
            return QMessageBox::Ok;
        });
    }

    void cleanupTestCase() { QDir::setCurrent(QDir::tempPath()); }

    // Ctrl+S on 一心一意: its four syllables, trimmed and joined, reach the sink; the length
    // heard is the phrase's.
    void ctrlSPlaysTheEntry()
    {
        auto window = startWindowOnFirstIdiom();
        QVERIFY(window);
        QVERIFY(m_server->startRecording(Rate));
        QTest::qWait(300);
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        qaudio::SpeechPlayer *player = window->Speech->Player();
        QVERIFY(player);
        QSignalSpy finished(player, &qaudio::SpeechPlayer::finished);
        QVERIFY(window->Speech->IsPlaying());
        QVERIFY(finished.wait(10000));
        QTest::qWait(500);
        const double heard = soundSpan(m_server->stopRecording());

        const qaudio::VoiceLibrary voices({m_dir.filePath(QStringLiteral("voice"))});
        const QList<SpokenSyllable> spoken = SpokenSyllables::spokenTones(
            QStringLiteral("一心一意"),
            SpokenSyllables::fromReading(QStringLiteral("yī xīn yī yì")));
        // The fixture's tones fill all of each trimmed syllable but its margins of silence.
        const double expected =
            double(voices.phraseOf(spoken).samples.size() - 2 * qaudio::PcmEdit::MarginSamples) /
            Rate;
        QVERIFY2(qAbs(heard - expected) < 0.05,
                 qPrintable(QStringLiteral("heard %1 s, phrase %2 s").arg(heard).arg(expected)));
    }

    // Another Ctrl+S, a new entry and closing the window each stop the reading at once.
    void playbackStops()
    {
        auto window = startWindowOnFirstIdiom();
        QVERIFY(window);
        const auto start = [&window] {
            QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
            return window->Speech->IsPlaying();
        };
        QVERIFY(start());
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!window->Speech->IsPlaying());

        QVERIFY(start());
        window->ShowEntry(QStringLiteral("与人为善"), QStringLiteral("yǔ rén wéi shàn"), {}, {},
                          {});
        QVERIFY(!window->Speech->IsPlaying());
        window->ShowEntry(QStringLiteral("一心一意"), QStringLiteral("yī xīn yī yì"), {}, {}, {});

        QVERIFY(start());
        window->close();
        QVERIFY(!window->Speech->IsPlaying());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    }

    // A syllable without a recording is named; the rest is still read.
    void missingSyllableNamedRestPlayed()
    {
        auto window = startWindowOnFirstIdiom();
        QVERIFY(window);
        window->ShowEntry(QStringLiteral("一点儿"), QStringLiteral("yī diǎnr"), {}, {}, {});
        m_messages.clear();
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(QStringLiteral("dianr3")),
                 qPrintable(m_messages.first()));
        QVERIFY(window->Speech->IsPlaying());
        m_messages.clear();
    }

    // The recordings are decoded off the window's thread: Ctrl+S returns before they are, the
    // window answers a search sent meanwhile, and the phrase plays once they are decoded. A
    // reading that a new entry stopped while it was decoded never plays.
    void decodingLeavesTheWindowFree()
    {
        auto window = startWindowOnFirstIdiom();
        QVERIFY(window);
        qui::SingleInstance instance;
        QVERIFY(instance.listen(m_dir.path()));
        connect(&instance, &qui::SingleInstance::searchRequested, window.get(),
                [&window](const SearchRequest &request) {
                    window->SearchFromOutside(request.kind, request.text);
                });
        m_messages.clear();
        {
            HeldDecoder decoder;
            QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
            qaudio::SpeechPlayer *player = window->Speech->Player();
            QVERIFY(player);
            QSignalSpy started(player, &qaudio::SpeechPlayer::started);
            QVERIFY(window->Speech->IsPlaying());
            QVERIFY(!player->isPlaying());
            QCOMPARE(askToSearch(m_dir.path(), SearchRequest{0, u"与人"_qs}), QByteArray("Y"));
            QCOMPARE(window->ComboBoxInput->currentText(), u"与人"_qs);
            QVERIFY(!window->Speech->IsPlaying()); // the new entry stopped it
            decoder.release();
            qaudio::VoiceLibrary::decodingThread().waitForDone();
            QTest::qWait(100);
            QVERIFY(!player->isPlaying());
            QCOMPARE(started.size(), 0);
        }
        window->ShowEntry(QStringLiteral("一心一意"), QStringLiteral("yī xīn yī yì"), {}, {}, {});
        {
            HeldDecoder decoder;
            QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
            qaudio::SpeechPlayer *player = window->Speech->Player();
            QSignalSpy started(player, &qaudio::SpeechPlayer::started);
            QVERIFY(window->Speech->IsPlaying());
            QVERIFY(!player->isPlaying());
            decoder.release();
            QVERIFY(started.wait(10000));
            QVERIFY(player->isPlaying());
        }
        window->Speech->Stop();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    }

    // A recording larger than any syllable's (in a voice folder of its own) is not decoded: it is
    // named as a syllable without a recording, and the rest is read.
    void anOversizedRecordingIsNamedTheRestPlayed()
    {
        const QString xin1 = m_dir.filePath(QStringLiteral("voice/xin1.mp3"));
        const QString kept = m_dir.filePath(QStringLiteral("xin1.kept"));
        QVERIFY(QFile::rename(xin1, kept));
        const auto restore = qScopeGuard([&] {
            QFile::remove(xin1);
            QFile::rename(kept, xin1);
        });
        QFile tone(kept);
        QVERIFY(tone.open(QIODevice::ReadOnly));
        const QByteArray stream = tone.readAll();
        QFile big(xin1);
        QVERIFY(big.open(QIODevice::WriteOnly));
        while (big.size() <= qaudio::VoiceLibrary::MaxRecordingBytes)
            QCOMPARE(big.write(stream), stream.size());
        big.close();

        auto window = startWindowOnFirstIdiom();
        QVERIFY(window);
        m_messages.clear();
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(QStringLiteral("xin1")),
                 qPrintable(m_messages.first()));
        QSignalSpy started(window->Speech->Player(), &qaudio::SpeechPlayer::started);
        QVERIFY(started.wait(10000));
        window->Speech->Stop();
        m_messages.clear();
    }
};

QTEST_MAIN(SpeechPlaybackTest)
#include "tst_speechPlayback.moc"
