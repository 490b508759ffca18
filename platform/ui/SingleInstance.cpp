#include "platform/ui/SingleInstance.h"

#include "platform/base/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <unistd.h>

namespace qui {

namespace {

// The answer to a request that was taken; anything else (or nothing) means it was not.
constexpr char Accepted = 'Y';
// A peer that does not finish its message in this time is dropped.
constexpr int ReadTimeoutMs = 3000;

// Whether a copy of this user answers on the name. A socket file that is not the user's, or whose
// listener is another user's process, is no copy of ours.
bool ownCopyAnswers(const QString &name)
{
    if (!qbase::PrivateFolder::isOwnSocket(name))
        return false;
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(500) &&
           qbase::PrivateFolder::peerIsThisUser(probe.socketDescriptor());
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &folder)
{
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(folder).absolutePath());
    const QByteArray key = QByteArray::number(::getuid()) + '\0' + canonical.toUtf8();
    const QByteArray hash =
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    const QString directory = qbase::PrivateFolder::find();
    if (directory.isEmpty())
        return {};
    return QDir(directory).filePath(QStringLiteral("quorvel-") + QLatin1String(hash));
}

bool SingleInstance::sendToRunning(const QString &folder, const SearchRequest &request,
                                   int timeoutMs)
{
    const QString name = serverName(folder);
    if (name.isEmpty() || !qbase::PrivateFolder::isOwnSocket(name))
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The text goes to nobody but a process of this user.
    if (!qbase::PrivateFolder::peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(request.Encode());
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.read(1) == QByteArrayView(&Accepted, 1);
}

// Qt puts a socket with access options in place by renaming it over the name, which would take
// the name from a running copy: one that answers keeps it. A socket file that none of the user's
// copies answers on was left by a copy that ended without closing it, and is replaced.
bool SingleInstance::listen(const QString &folder)
{
    const QString name = serverName(folder);
    if (name.isEmpty() || ownCopyAnswers(name))
        return false;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(8);
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    m_server = server;
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The socket's folder and mode keep other users out; should they fail, the kernel's word
        // on who connected still does.
        if (!qbase::PrivateFolder::peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        timeout->start(ReadTimeoutMs);
    }
}

// The message is read whole before it is looked at; a peer whose first bytes begin no request,
// or that announces more than any request can be, is cut off at once.
void SingleInstance::readRequest(QLocalSocket *socket)
{
    const qsizetype size = SearchRequest::MessageSize(socket->peek(SearchRequest::HeaderSize));
    if (size < 0) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (size == 0 || socket->bytesAvailable() < size)
        return;
    const std::optional<SearchRequest> request = SearchRequest::Decode(socket->read(size));
    socket->write(request ? QByteArray(1, Accepted) : QByteArray("N"));
    socket->disconnectFromServer();
    if (request)
        Q_EMIT searchRequested(*request);
}

} // namespace qui
