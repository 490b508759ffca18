#pragma once

#include "platform/audio/Mp3Decoder.h"

#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <memory>

class QAudioSink;

namespace qaudio {

// Hands a phrase's samples to the audio device as it asks for them, and tells when it first
// does.
class PcmSource : public QIODevice
{
    Q_OBJECT
public:
    explicit PcmSource(Samples samples, QObject *parent = nullptr);
    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override;
    [[nodiscard]] bool atEnd() const override;

Q_SIGNALS:
    void firstRead();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
    bool m_started = false;
};

// Plays one phrase at a time through Qt Multimedia's audio output (the desktop's sound
// service); a new phrase stops the one playing.
class SpeechPlayer : public QObject
{
    Q_OBJECT
public:
    explicit SpeechPlayer(QObject *parent = nullptr);
    ~SpeechPlayer() override;

    // Whether there is a sound device to play on, asked before a phrase is made for it.
    [[nodiscard]] static bool hasDevice();
    // Starts playing the samples (at Mp3Decoder::SampleRate, mono). False with a reason in error
    // when there is no sound device or it refuses to play.
    bool play(Samples samples, QString &error);
    void stop();
    [[nodiscard]] bool isPlaying() const;

Q_SIGNALS:
    // The device took the phrase's first samples.
    void started();
    // The phrase has played to its end (not sent on stop()).
    void finished();

private:
    void sinkStateChanged();
    void release();

    std::unique_ptr<QAudioSink> m_sink;
    // Runs from the moment the device took the last samples until the sound service has played
    // what it still holds: stopping the device earlier would cut the phrase's end off.
    QTimer *m_drain = nullptr;
    std::unique_ptr<PcmSource> m_source;
};

} // namespace qaudio
