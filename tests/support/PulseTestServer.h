#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own whose default sink is a null sink: it plays nothing
// aloud, and its monitor can be recorded. It listens only on a Unix socket in a temporary
// folder, which PULSE_SERVER names for this process once it runs; stopped when the object goes.
class PulseTestServer
{
public:
    PulseTestServer();
    ~PulseTestServer();
    PulseTestServer(const PulseTestServer &) = delete;
    PulseTestServer &operator=(const PulseTestServer &) = delete;

    // False when pulseaudio is not installed at all.
    [[nodiscard]] static bool isInstalled();
    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] QString whyNot() const { return m_whyNot; }

    // Starts recording the null sink's monitor: mono, signed 16 bits at the given rate.
    bool startRecording(int sampleRate);
    // Stops recording and returns the samples recorded.
    QByteArray stopRecording();

    static constexpr char SinkName[] = "quorvel_null";

private:
    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_recorder;
    QString m_socket;
    bool m_running = false;
    QString m_whyNot;
};
