#pragma once

#include "platform/base/SearchRequest.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace qui {

// The local socket through which a copy of the program started with a search hands it to a copy
// already running on the same working folder. Every copy listens where it can; the first one on
// a folder keeps the name and the others run on as they always did: nothing here keeps a second
// copy from starting. The socket lies in a folder that only the user can enter
// (qbase::PrivateFolder), both ends check that the other is a process of the same user, and what
// arrives is still checked as any outside input (SearchRequest::Decode).
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's name for a working folder: named from the folder's canonical path and the
    // user, so that two ways of writing one folder meet and two users never do. Empty when the
    // user has no private folder for it (then no request is sent or taken).
    [[nodiscard]] static QString serverName(const QString &folder);

    // Hands the request to the copy running on the folder and waits for its answer: true when
    // a copy of this user took the request; false when none answered in time, or what answered
    // is not this user's (the request is then not sent).
    static bool sendToRunning(const QString &folder, const SearchRequest &request,
                              int timeoutMs = 3000);

    // Starts listening for the folder; false when another copy already does (or the socket
    // cannot be made), in which case this copy simply takes no requests.
    bool listen(const QString &folder);

Q_SIGNALS:
    void searchRequested(const SearchRequest &request);

private:
    void acceptConnection();
    void readRequest(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
};

} // namespace qui
