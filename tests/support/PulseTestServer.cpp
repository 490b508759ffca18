/*
 * Runs a private pulseaudio as a child process, with a null sink and a Unix socket in a temporary
 * folder, and records that sink's monitor through parec. The constructor starts the server, polls
 * until pactl answers on the socket, and only then sets PULSE_SERVER for this process, so audio
 * code started afterwards reaches this server. startRecording and stopRecording pair up around the
 * sound a test plays. The destructor ends the recorder first, then the server.
 */
#include "tests/support/PulseTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace {

QProcessEnvironment serverEnvironment(const QString &folder)
{
    // The server's runtime and home folders point into the temporary folder, and the variables
    // that would lead it to another server or to the session bus are removed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    environment.insert(QStringLiteral("HOME"), folder);
    environment.remove(QStringLiteral("PULSE_SERVER"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

bool answers(const QString &socket)
{
    QProcess info;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
    info.setProcessEnvironment(environment);
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    // A socket file alone is not enough: pactl info succeeds only once the server accepts clients.
    return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit &&
           info.exitCode() == 0;
}

} // namespace

bool PulseTestServer::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

PulseTestServer::PulseTestServer()
{
    if (!m_folder.isValid()) {
        m_whyNot = QStringLiteral("no temporary folder");
        return;
    }
    m_socket = m_folder.filePath(QStringLiteral("native"));
    m_server.setProcessEnvironment(serverEnvironment(m_folder.path()));
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-target=stderr"),
         QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=") + QLatin1String(SinkName),
         QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + m_socket});
    if (!m_server.waitForStarted(5000)) {
        m_whyNot = QStringLiteral("pulseaudio does not start: ") + m_server.errorString();
        return;
    }
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms for up to ten seconds, and stops at once when the server exits.
    while (waited.elapsed() < 10000 && m_server.state() == QProcess::Running) {
        if (QFileInfo::exists(m_socket) && answers(m_socket)) {
            m_running = true;
            // Set only after the server answers, so a failed start leaves the process's
            // PULSE_SERVER as it was.
            qputenv("PULSE_SERVER", (QStringLiteral("unix:") + m_socket).toLocal8Bit());
            return;
        }
        QThread::msleep(50);
    }
    // Gives a server that has exited a moment to end before readAll gathers the reason.
    m_server.waitForFinished(100);
    m_whyNot =
        QStringLiteral("pulseaudio did not come up: ") + QString::fromLocal8Bit(m_server.readAll());
}

PulseTestServer::~PulseTestServer()
{
    if (m_recorder.state() != QProcess::NotRunning) {
        // Killed rather than terminated: its output is no longer wanted.
        m_recorder.kill();
        m_recorder.waitForFinished(2000);
    }
    if (m_server.state() != QProcess::NotRunning) {
        // Terminate first for an orderly exit, and kill only when the server has not ended within
        // five seconds.
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
}

bool PulseTestServer::startRecording(int sampleRate)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_socket);
    m_recorder.setProcessEnvironment(environment);
    m_recorder.start(
        QStringLiteral("parec"),
        {QStringLiteral("--device=") + QLatin1String(SinkName) + QStringLiteral(".monitor"),
         QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
         QStringLiteral("--rate=") + QString::number(sampleRate),
         QStringLiteral("--latency-msec=20")});
    // True means only that parec started, not that it already captures the sink.
    return m_recorder.waitForStarted(5000);
}

QByteArray PulseTestServer::stopRecording()
{
    // parec's raw samples are read from its standard output after it stops, at two bytes per mono
    // sample: one second at 16000 Hz is 32000 bytes.
    m_recorder.terminate();
    m_recorder.waitForFinished(5000);
    return m_recorder.readAllStandardOutput();
}
