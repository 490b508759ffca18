#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/PcmEdit.h"
#include "platform/audio/VoiceLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qaudio;

// Decoding, trimming and joining on the small recordings of tests/fixtures/voice, made from
// plain tones: 0.3 s of tone in silence, in faint hiss, or at another rate and in stereo.
class tst_VoiceLibrary : public QObject
{
    Q_OBJECT

private:
    static QString voiceFolder()
    {
        return QDir(qEnvironmentVariable("QUORVEL_FIXTURES")).filePath(QStringLiteral("voice"));
    }

    static double seconds(size_t samples) { return double(samples) / Mp3Decoder::SampleRate; }

    static QList<SpokenSyllable> syllables(const QString &names)
    {
        QList<SpokenSyllable> list;
        for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            list.append({name.chopped(1), name.right(1).toInt()});
        return list;
    }

private Q_SLOTS:
    // Each file: decoded length, and length once trimmed (seconds, to a few milliseconds).
    void decodeAndTrim_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("decoded");
        QTest::addColumn<double>("trimmed");
        QTest::addColumn<double>("within");
        const double tone = 0.3 + 2.0 * PcmEdit::MarginSamples / Mp3Decoder::SampleRate;
        QTest::newRow("tone in silence") << "a1.mp3" << 0.8 << tone << 0.015;
        QTest::newRow("tone in faint hiss")
            << "ba1.mp3" << 0.7 << tone << 0.04; // the coded hiss swells by the tone
        QTest::newRow("16 kHz stereo, resampled and mixed") << "ma1.mp3" << 0.5 << tone << 0.015;
        QTest::newRow("silence only") << "e5.mp3" << 0.5 << 0.0 << 0.0;
    }
    void decodeAndTrim()
    {
        QFETCH(QString, file);
        QFETCH(double, decoded);
        QFETCH(double, trimmed);
        QFETCH(double, within);
        Samples samples;
        QString error;
        QVERIFY2(Mp3Decoder::decode(QDir(voiceFolder()).filePath(file), samples, error),
                 qPrintable(error));
        // The encoder pads the end to whole frames.
        QVERIFY2(seconds(samples.size()) > decoded - 0.01 &&
                     seconds(samples.size()) < decoded + 0.1,
                 qPrintable(QString::number(seconds(samples.size()))));
        const double cut = seconds(PcmEdit::trimSilence(samples).size());
        QVERIFY2(qAbs(cut - trimmed) <= within, qPrintable(QString::number(cut)));
    }

    void decodeRefusesWhatIsNoMp3()
    {
        Samples samples;
        QString error;
        QVERIFY(!Mp3Decoder::decode(QDir(voiceFolder()).filePath(QStringLiteral("o1.mp3")), samples,
                                    error));
        QVERIFY(!error.isEmpty());
        QVERIFY(samples.empty());
        QVERIFY(!Mp3Decoder::decode(QDir(voiceFolder()).filePath(QStringLiteral("none.mp3")),
                                    samples, error));
    }

    // Four recorded syllables make about a quarter of the four whole files' length.
    void phraseJoinsTrimmedSyllables()
    {
        const VoiceLibrary voices({voiceFolder()});
        const VoiceLibrary::Phrase phrase =
            voices.phraseOf(syllables(QStringLiteral("yi4 xin1 yi2 yi4")));
        QVERIFY(phrase.missing.isEmpty());
        Samples one;
        QString error;
        QVERIFY(Mp3Decoder::decode(QDir(voiceFolder()).filePath(QStringLiteral("yi4.mp3")), one,
                                   error));
        const size_t piece = PcmEdit::trimSilence(one).size();
        QCOMPARE(phrase.samples.size(), 4 * piece + 3 * size_t(PcmEdit::PauseSamples));
    }

    // What has a recording is spoken; the rest is named, in the order of the reading.
    void missingSyllablesNamed()
    {
        const VoiceLibrary voices({voiceFolder()});
        const VoiceLibrary::Phrase phrase =
            voices.phraseOf(syllables(QStringLiteral("maor4 yi4 o1 xin1 e5")));
        QCOMPARE(phrase.missing, QStringList({"maor4", "o1"}));
        Samples one;
        QString error;
        QVERIFY(Mp3Decoder::decode(QDir(voiceFolder()).filePath(QStringLiteral("yi4.mp3")), one,
                                   error));
        const size_t piece = PcmEdit::trimSilence(one).size();
        // e5 is silence only: no sound and no pause of its own.
        QCOMPARE(phrase.samples.size(), 2 * piece + size_t(PcmEdit::PauseSamples));
    }

    void firstFolderWithRecordingsUsed()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        const QString nowhere = empty.filePath(QStringLiteral("voice"));
        QCOMPARE(VoiceLibrary({nowhere, empty.path(), voiceFolder()}).folder(), voiceFolder());
        const VoiceLibrary none({nowhere, empty.path()});
        QVERIFY(none.folder().isEmpty());
        QCOMPARE(none.phraseOf(syllables(QStringLiteral("yi4 xin1"))).missing,
                 QStringList({"yi4", "xin1"}));
    }

    // A file larger than any syllable's recording is not decoded at all, and one that would
    // decode longer than any syllable is stopped: both are missing, as a syllable without a
    // recording is. The file is the tone of a1.mp3 repeated, each copy a whole MP3 stream.
    void recordingsNoSyllableCanBeAreMissing_data()
    {
        QTest::addColumn<qint64>("copies");
        QTest::addColumn<bool>("missing");
        const qint64 one = QFileInfo(QDir(voiceFolder()).filePath(QStringLiteral("a1.mp3"))).size();
        QTest::newRow("one recording") << qint64(1) << false;
        QTest::newRow("longer than any syllable")
            << qint64(VoiceLibrary::MaxRecordingSeconds / 0.8 + 2) << true;
        QTest::newRow("larger than any recording")
            << VoiceLibrary::MaxRecordingBytes / one + 1 << true;
    }
    void recordingsNoSyllableCanBeAreMissing()
    {
        QFETCH(qint64, copies);
        QFETCH(bool, missing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile tone(QDir(voiceFolder()).filePath(QStringLiteral("a1.mp3")));
        QVERIFY(tone.open(QIODevice::ReadOnly));
        const QByteArray stream = tone.readAll();
        QVERIFY(QFile::copy(tone.fileName(), dir.filePath(QStringLiteral("a1.mp3"))));
        QFile big(dir.filePath(QStringLiteral("ma1.mp3")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        for (qint64 i = 0; i < copies; ++i)
            QCOMPARE(big.write(stream), stream.size());
        big.close();

        const VoiceLibrary voices({dir.path()});
        const QList<SpokenSyllable> spoken = syllables(QStringLiteral("a1 ma1"));
        const VoiceLibrary::Phrase phrase = voices.phraseOf(spoken);
        QCOMPARE(phrase.missing, missing ? QStringList({"ma1"}) : QStringList());
        QVERIFY(!phrase.samples.empty());
        // Too large a file is told before anything is decoded.
        const bool tooLarge = big.size() > VoiceLibrary::MaxRecordingBytes;
        QCOMPARE(VoiceLibrary::missingOf(voices.recordingsOf(spoken)),
                 tooLarge ? QStringList({"ma1"}) : QStringList());
    }

    // The decoding on a worker thread gives what decoding here gives.
    void decodedInTheBackgroundAsHere()
    {
        const VoiceLibrary voices({voiceFolder()});
        const QList<VoiceLibrary::Recording> recordings =
            voices.recordingsOf(syllables(QStringLiteral("yi4 o1 xin1")));
        QFuture<VoiceLibrary::Phrase> later = VoiceLibrary::decodeInBackground(recordings);
        later.waitForFinished();
        const VoiceLibrary::Phrase here = VoiceLibrary::decode(recordings);
        QCOMPARE(later.result().missing, QStringList({"o1"}));
        QCOMPARE(later.result().samples, here.samples);
    }

    void standardFolders()
    {
        const QStringList folders = VoiceLibrary::standardFolders(QStringLiteral("/work/here"));
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders.at(0), QStringLiteral("/work/here/voice"));
        QVERIFY(folders.at(1).endsWith(QStringLiteral("/share/quorvel/voice")));
    }
};

QTEST_GUILESS_MAIN(tst_VoiceLibrary)
#include "tst_VoiceLibrary.moc"
