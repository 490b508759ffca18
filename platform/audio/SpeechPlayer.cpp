/*
 * Plays one buffer of mono 16-bit samples through the default audio output. play() wraps the
 * samples in a PcmSource that a QAudioSink pulls from. The source's first read is relayed as
 * started(). The sink's state changes arm a one-shot drain timer once the source is used up and
 * the sink is idle. When it fires, release() lets go of both and finished() is sent. stop() tears
 * both down at once and sends nothing, and every play() calls it first, so at most one sink and
 * source exist at a time.
 */
#include "platform/audio/SpeechPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <cstring>

namespace qaudio {

// The samples are copied once into a byte array, two bytes per sample, and readData walks
// m_position through it.
PcmSource::PcmSource(Samples samples, QObject *parent)
    : QIODevice(parent), m_bytes(reinterpret_cast<const char *>(samples.data()),
                                 qsizetype(samples.size() * sizeof(qint16)))
{
}

qint64 PcmSource::bytesAvailable() const
{
    // Unread bytes of the phrase plus whatever the QIODevice base still buffers.
    return m_bytes.size() - m_position + QIODevice::bytesAvailable();
}

bool PcmSource::atEnd() const
{
    return m_position >= m_bytes.size();
}

qint64 PcmSource::readData(char *data, qint64 maxSize)
{
    // Clamped to the bytes left; once m_position reaches the end this is 0 and the read returns 0,
    // which the sink takes as no more data for now.
    const qint64 count = std::min(maxSize, m_bytes.size() - m_position);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_bytes.constData() + m_position, size_t(count));
    m_position += count;
    // Only the first read that hands over bytes emits firstRead, however many reads follow.
    if (!m_started) {
        m_started = true;
        Q_EMIT firstRead();
    }
    return count;
}

SpeechPlayer::SpeechPlayer(QObject *parent) : QObject(parent), m_drain(new QTimer(this))
{
    m_drain->setSingleShot(true);
    // Letting go of the sink and source before finished() means a slot reacting to it already sees
    // isPlaying() false.
    connect(m_drain, &QTimer::timeout, this, [this] {
        release();
        Q_EMIT finished();
    });
}

SpeechPlayer::~SpeechPlayer()
{
    stop();
}

bool SpeechPlayer::hasDevice()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool SpeechPlayer::play(Samples samples, QString &error)
{
    // The previous phrase's sink is disconnected and its drain timer stopped, so it can neither
    // finish nor drain into the new one.
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        error = QStringLiteral("no audio output device");
        return false;
    }
    QAudioFormat format;
    // Must match what PcmSource holds: one channel of Int16 samples at the decoder's rate.
    format.setSampleRate(Mp3Decoder::SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_source = std::make_unique<PcmSource>(std::move(samples));
    m_source->open(QIODevice::ReadOnly);
    // Connected before start(), so the sink's first pull cannot be missed.
    connect(m_source.get(), &PcmSource::firstRead, this, &SpeechPlayer::started);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &SpeechPlayer::sinkStateChanged);
    m_sink->start(m_source.get());
    // On failure stop() drops both objects, so isPlaying() is false after a refused play.
    if (m_sink->error() != QAudio::NoError) {
        error = QStringLiteral("the audio device cannot play");
        stop();
        return false;
    }
    return true;
}

void SpeechPlayer::stop()
{
    m_drain->stop();
    if (m_sink) {
        // Disconnected before stopping, so the state change that stopping may cause never reaches
        // sinkStateChanged.
        m_sink->disconnect(this);
        m_sink->stop();
    }
    m_sink.reset();
    m_source.reset();
}

// The sink is released later, as this may run inside its own handler; this object still owns
// both until then, so that nothing is left behind when it goes first.
void SpeechPlayer::release()
{
    if (m_sink) {
        QAudioSink *sink = m_sink.release();
        sink->disconnect(this);
        sink->stop();
        sink->setParent(this);
        sink->deleteLater();
    }
    if (m_source) {
        PcmSource *source = m_source.release();
        source->setParent(this);
        source->deleteLater();
    }
}

bool SpeechPlayer::isPlaying() const
{
    // A sink that exists but has stopped, for instance after a device error, does not count as
    // playing.
    return m_sink && m_sink->state() != QAudio::StoppedState;
}

// The device goes idle when the source has no more samples; the sound service still holds up to
// a buffer of them, played before the sink is let go.
void SpeechPlayer::sinkStateChanged()
{
    // Acts only when the sink goes idle after the source is used up; an idle sink with bytes still
    // unread is left alone. A second idle while the timer runs does not restart it.
    if (!m_sink || m_sink->state() != QAudio::IdleState || !m_source || !m_source->atEnd() ||
        m_drain->isActive())
        return;
    constexpr int BytesPerSecond = Mp3Decoder::SampleRate * int(sizeof(qint16));
    constexpr int SafetyMs = 100;
    // The wait is the sink's buffer played at the phrase's rate, plus a margin; e.g. at 16000
    // samples a second (32000 bytes), a 6400-byte buffer gives 200 + 100 = 300 ms. The product is
    // taken in qint64 so that bufferSize * 1000 cannot overflow an int.
    m_drain->start(int(qint64(m_sink->bufferSize()) * 1000 / BytesPerSecond) + SafetyMs);
}

} // namespace qaudio
