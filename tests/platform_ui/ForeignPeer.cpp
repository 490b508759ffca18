/*
 * Forks a child process that drops to the nobody user and then either listens on a Unix stream
 * socket at a path or connects to one and sends bytes, so a test can see how a socket treats a
 * process of another user. Each child reports over a pipe: first the Ready byte once it listens or
 * has connected, then whatever it read from its connection. The parent waits for that byte in
 * awaitReady, gathers later bytes without blocking in received, and kills and reaps the child when
 * the peer is destroyed.
 */
#include "tests/platform_ui/ForeignPeer.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The first byte on the pipe: the child listens or has connected.
constexpr char Ready = '!';

// A peer that writes to a closed connection gets an error rather than SIGPIPE.
bool becomeNobody()
{
    ::signal(SIGPIPE, SIG_IGN);
    // Supplementary groups and the group must go before setuid, since after it the process can no
    // longer change them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(ForeignPeer::Nobody) == 0 &&
           ::setuid(ForeignPeer::Nobody) == 0;
}

bool addressOf(const QByteArray &path, sockaddr_un &address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The address was zeroed, so rejecting a path that fills sun_path keeps room for its
    // terminating zero.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

void writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        // On an error or a zero write it stops without telling the caller how much went out.
        if (written <= 0)
            return;
        data += written;
        size -= written;
    }
}

[[noreturn]] void listenAsNobody(const QByteArray &path, int report)
{
    sockaddr_un address{};
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Any failing step exits with code 1 before the Ready byte is sent, so the parent never sees
    // it; chmod 0777 lets any user connect.
    if (!becomeNobody() || !addressOf(path, address) || server < 0 ||
        ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::chmod(path.constData(), 0777) != 0 || ::listen(server, 8) != 0)
        ::_exit(1);
    writeAll(report, &Ready, 1);
    for (;;) {
        const int client = ::accept(server, nullptr, nullptr);
        if (client < 0)
            ::_exit(1);
        // Each client gets one read of up to 512 bytes, forwarded to the pipe, then a single "Y"
        // before the connection closes.
        char buffer[512];
        const ssize_t got = ::read(client, buffer, sizeof(buffer));
        if (got > 0)
            writeAll(report, buffer, got);
        writeAll(client, "Y", 1);
        ::close(client);
    }
}

[[noreturn]] void sendAsNobody(const QByteArray &path, const QByteArray &bytes, int report)
{
    sockaddr_un address{};
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (!becomeNobody() || !addressOf(path, address) || client < 0 ||
        ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
        ::_exit(1);
    writeAll(report, &Ready, 1);
    writeAll(client, bytes.constData(), bytes.size());
    char buffer[512];
    ssize_t got = 0;
    // Forwards what the server sends until it closes the connection.
    while ((got = ::read(client, buffer, sizeof(buffer))) > 0)
        writeAll(report, buffer, got);
    ::_exit(0);
}

} // namespace

bool ForeignPeer::isPossible()
{
    return ::geteuid() == 0;
}

ForeignPeer ForeignPeer::listenAt(const QString &path)
{
    ForeignPeer peer;
    int pipe[2];
    if (::pipe(pipe) != 0)
        return peer;
    const QByteArray encoded = QFile::encodeName(path);
    peer.m_pid = ::fork();
    // Only the child sees 0 here, and its helpers never return; a failed fork leaves -1, which
    // awaitReady skips.
    if (peer.m_pid == 0) {
        ::close(pipe[0]);
        listenAsNobody(encoded, pipe[1]);
    }
    ::close(pipe[1]);
    peer.m_report = pipe[0];
    peer.awaitReady();
    return peer;
}

ForeignPeer ForeignPeer::sendTo(const QString &path, const QByteArray &bytes)
{
    ForeignPeer peer;
    int pipe[2];
    if (::pipe(pipe) != 0)
        return peer;
    const QByteArray encoded = QFile::encodeName(path);
    peer.m_pid = ::fork();
    if (peer.m_pid == 0) {
        ::close(pipe[0]);
        sendAsNobody(encoded, bytes, pipe[1]);
    }
    ::close(pipe[1]);
    peer.m_report = pipe[0];
    peer.awaitReady();
    return peer;
}

ForeignPeer::ForeignPeer(ForeignPeer &&other) noexcept
    : m_pid(other.m_pid), m_report(other.m_report), m_ready(other.m_ready),
      m_received(std::move(other.m_received))
{
    // The moved-from peer then neither kills the child nor closes the pipe.
    other.m_pid = -1;
    other.m_report = -1;
}

ForeignPeer::~ForeignPeer()
{
    // SIGKILL followed by a blocking waitpid reaps the child.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_report >= 0)
        ::close(m_report);
}

void ForeignPeer::awaitReady()
{
    if (m_report < 0 || m_pid < 0)
        return;
    pollfd wait{m_report, POLLIN, 0};
    char first = 0;
    // A child that exits early closes the pipe, so read returns 0 and m_ready stays false; so does
    // a silence of 10000 ms.
    m_ready = ::poll(&wait, 1, 10000) == 1 && ::read(m_report, &first, 1) == 1 && first == Ready;
}

bool ForeignPeer::hasEnded()
{
    if (m_pid <= 0)
        return true;
    // WNOHANG gives 0 while the child runs; once reaped, m_pid of -1 keeps the destructor from
    // killing a reused pid.
    if (::waitpid(m_pid, nullptr, WNOHANG) != m_pid)
        return false;
    m_pid = -1;
    return true;
}

QByteArray ForeignPeer::received()
{
    char buffer[512];
    pollfd wait{m_report, POLLIN, 0};
    // A zero timeout drains only what is there now; m_received keeps growing, so each call returns
    // everything so far.
    while (m_report >= 0 && ::poll(&wait, 1, 0) == 1) {
        const ssize_t got = ::read(m_report, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        m_received.append(buffer, got);
    }
    return m_received;
}
