#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// A process of another user ("nobody") at one end of a local socket, for the length of a test:
// it reports through a pipe what reached it. Made with fork() and setuid(), so only root can make
// one (isPossible()); between fork and exit the child makes plain system calls only.
class ForeignPeer
{
public:
    static constexpr uid_t Nobody = 65534;
    static bool isPossible();

    // Listens on a socket file of its own at path (open to everyone), answers every connection
    // with "Y" as a running copy would, and reports the bytes it was sent. The parent folder must
    // let nobody in and write.
    static ForeignPeer listenAt(const QString &path);
    // Connects to path, sends the bytes and reports the answer it gets before the other end
    // closes.
    static ForeignPeer sendTo(const QString &path, const QByteArray &bytes);

    ForeignPeer(ForeignPeer &&other) noexcept;
    ForeignPeer(const ForeignPeer &) = delete;
    ForeignPeer &operator=(const ForeignPeer &) = delete;
    ForeignPeer &operator=(ForeignPeer &&) = delete;
    ~ForeignPeer();

    // Whether the child got as far as listening or connecting.
    [[nodiscard]] bool isReady() const { return m_ready; }
    // Whether the child has ended (a sender, once the other end closed).
    [[nodiscard]] bool hasEnded();
    // What it reported so far.
    [[nodiscard]] QByteArray received();

private:
    ForeignPeer() = default;
    void awaitReady();

    pid_t m_pid = -1;
    int m_report = -1;
    bool m_ready = false;
    QByteArray m_received;
};
