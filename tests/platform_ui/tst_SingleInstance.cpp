#include "platform/ui/SingleInstance.h"
#include "tests/platform_ui/ForeignPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_METATYPE(SearchRequest)

namespace {

// What another user may have put where this user's socket would lie.
enum class Planted {
    SocketInSharedTemp,     // the shared temporary folder, under the socket's name
    TheirFolder,            // quorvel-<uid> made and owned by them
    FolderOpenToAll,        // quorvel-<uid> of ours, but mode 0777
    LinkToTheirFolder,      // quorvel-<uid> a link to a folder of theirs
    TheirRuntimeFolder,     // XDG_RUNTIME_DIR names a folder of theirs
    TheirSocketInOurFolder, // the socket file theirs, moved into our folder
    TheirListenerOnOurFile, // the same, the file then given to us: only the kernel tells
};

} // namespace

Q_DECLARE_METATYPE(Planted)

namespace {

// The variables that say where the socket lies, set for one test and put back after it.
class SocketEnvironment
{
public:
    explicit SocketEnvironment(const QString &temp)
    {
        for (const char *name : Names)
            m_saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                           : std::nullopt);
        qputenv("TMPDIR", QFile::encodeName(temp));
        qputenv("HOME", QFile::encodeName(temp + u"/home"_qs));
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ~SocketEnvironment()
    {
        for (qsizetype i = 0; i < m_saved.size(); ++i) {
            if (m_saved.at(i))
                qputenv(Names[i], *m_saved.at(i));
            else
                qunsetenv(Names[i]);
        }
    }
    SocketEnvironment(const SocketEnvironment &) = delete;
    SocketEnvironment &operator=(const SocketEnvironment &) = delete;

private:
    static constexpr const char *Names[] = {"TMPDIR", "HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
    QList<std::optional<QByteArray>> m_saved;
};

using FileStatus = struct stat;

bool giveToNobody(const QString &path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::lchown(name.constData(), ForeignPeer::Nobody, ForeignPeer::Nobody) == 0 &&
           ::chmod(name.constData(), mode) == 0;
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// The socket through which a copy started with a search hands it to the copy already running:
// where it lies, who may connect, and what it takes from a peer.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // A peer that writes bytes and reads the answer, without blocking the server's event loop.
    static QByteArray exchange(const QString &folder, const QByteArray &bytes, bool &cutOff)
    {
        QLocalSocket peer;
        peer.connectToServer(qui::SingleInstance::serverName(folder));
        if (!peer.waitForConnected(1000))
            return "not connected";
        peer.write(bytes);
        peer.flush();
        QByteArray answer;
        (void)QTest::qWaitFor(
            [&] {
                answer += peer.readAll();
                return peer.state() == QLocalSocket::UnconnectedState;
            },
            5000);
        cutOff = peer.state() == QLocalSocket::UnconnectedState;
        return answer + peer.readAll();
    }

    // The socket's file name for the folder, wherever it lies.
    QString socketFileName() const
    {
        QTemporaryDir elsewhere;
        const SocketEnvironment environment(elsewhere.path());
        return QFileInfo(qui::SingleInstance::serverName(m_folder.path())).fileName();
    }

    // A temporary folder as the shared one is: anyone may make files in it.
    static bool makeSharedTemp(const QTemporaryDir &temp)
    {
        return temp.isValid() && setMode(temp.path(), 01777) && QDir(temp.path()).mkdir(u"home"_qs);
    }

    // Puts the planted things in place; the path where their listener is to listen.
    static QString plant(Planted planted, const QString &temp, const QString &name)
    {
        const QDir tmp(temp);
        const QString ours = tmp.filePath(u"quorvel-%1"_qs.arg(::geteuid()));
        const QString theirs = tmp.filePath(u"theirs"_qs);
        switch (planted) {
        case Planted::SocketInSharedTemp:
            return tmp.filePath(name);
        case Planted::TheirFolder:
            return tmp.mkdir(ours) && giveToNobody(ours, 0700) ? QDir(ours).filePath(name)
                                                               : QString();
        case Planted::FolderOpenToAll:
            return tmp.mkdir(ours) && setMode(ours, 0777) ? QDir(ours).filePath(name) : QString();
        case Planted::LinkToTheirFolder:
            return tmp.mkdir(theirs) && giveToNobody(theirs, 0700) && QFile::link(theirs, ours)
                       ? QDir(theirs).filePath(name)
                       : QString();
        case Planted::TheirRuntimeFolder:
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(theirs));
            return tmp.mkdir(theirs) && giveToNobody(theirs, 0700) ? QDir(theirs).filePath(name)
                                                                   : QString();
        case Planted::TheirSocketInOurFolder:
        case Planted::TheirListenerOnOurFile:
            return tmp.mkdir(theirs) && giveToNobody(theirs, 0700) && tmp.mkdir(ours) &&
                           setMode(ours, 0700)
                       ? QDir(theirs).filePath(name)
                       : QString();
        }
        return {};
    }

    // Moves their socket into our own folder after it listens.
    static bool moveIntoOurFolder(Planted planted, const QString &temp, const QString &socket)
    {
        if (planted != Planted::TheirSocketInOurFolder &&
            planted != Planted::TheirListenerOnOurFile)
            return true;
        const QString moved =
            QDir(temp).filePath(u"quorvel-%1/"_qs.arg(::geteuid()) + QFileInfo(socket).fileName());
        if (!QFile::rename(socket, moved))
            return false;
        return planted == Planted::TheirSocketInOurFolder ||
               ::lchown(QFile::encodeName(moved).constData(), ::geteuid(), ::getegid()) == 0;
    }

    // Sends from another thread, as another process would, while this one's event loop runs.
    static bool sendWhileListening(const QString &folder, const SearchRequest &request)
    {
        std::future<bool> sent = std::async(std::launch::async, [&] {
            return qui::SingleInstance::sendToRunning(folder, request);
        });
        if (!QTest::qWaitFor(
                [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                10000))
            return false;
        return sent.get();
    }

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<SearchRequest>(); }

    void namedFromTheCanonicalFolder()
    {
        QTemporaryDir other;
        const QString link = QDir(other.path()).filePath(u"link"_qs);
        QVERIFY(QFile::link(m_folder.path(), link));
        const QString name = qui::SingleInstance::serverName(m_folder.path());
        QCOMPARE(qui::SingleInstance::serverName(m_folder.path() + u"/./"_qs), name);
        QCOMPARE(qui::SingleInstance::serverName(link), name);
        QVERIFY(qui::SingleInstance::serverName(other.path()) != name);
    }

    // The first copy keeps the name; a second one runs on without taking requests, and only
    // the owner may reach the socket.
    void theFirstCopyListens()
    {
        qui::SingleInstance first;
        QVERIFY(first.listen(m_folder.path()));
        qui::SingleInstance second;
        QVERIFY(!second.listen(m_folder.path()));
        const QFileInfo socket(qui::SingleInstance::serverName(m_folder.path()));
        QVERIFY(socket.exists());
        QCOMPARE(socket.permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    // A copy that ended without closing its socket left the file behind; nobody answers on it.
    void aDeadCopysSocketIsTakenOver()
    {
        const QByteArray path = QFile::encodeName(qui::SingleInstance::serverName(m_folder.path()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(QFile::decodeName(path)));

        qui::SingleInstance instance;
        QVERIFY(instance.listen(m_folder.path()));
    }

    void peersAreCheckedAsOutsideInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("kind"); // -1: no search
        QTest::addColumn<QString>("text");
        const QByteArray text("一心");
        const QByteArray head =
            "QVSEARCH1" + QByteArray::number(text.size(), 16).rightJustified(8, '0');
        QTest::newRow("a request") << head + text << QByteArray("Y") << 1 << u"一心"_qs;
        QTest::newRow("not a request at all")
            << QByteArray("GET / HTTP/1.0\r\n\r\n") << QByteArray() << -1 << QString();
        QTest::newRow("announces more than any request")
            << QByteArray("QVSEARCH0ffffffff") << QByteArray() << -1 << QString();
        QTest::newRow("unknown kind")
            << QByteArray("QVSEARCH7") + head.mid(9) + text << QByteArray("N") << -1 << QString();
        QTest::newRow("text not UTF-8")
            << QByteArray("QVSEARCH000000002\xd0\xc4") << QByteArray("N") << -1 << QString();
        QTest::newRow("empty text")
            << QByteArray("QVSEARCH000000000") << QByteArray("N") << -1 << QString();
    }

    void peersAreCheckedAsOutsideInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, answer);
        QFETCH(int, kind);
        QFETCH(QString, text);
        qui::SingleInstance instance;
        QVERIFY(instance.listen(m_folder.path()));
        QSignalSpy requests(&instance, &qui::SingleInstance::searchRequested);
        bool cutOff = false;
        QCOMPARE(exchange(m_folder.path(), bytes, cutOff), answer);
        QVERIFY(cutOff);
        if (kind < 0) {
            QCOMPARE(requests.size(), 0);
        } else {
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests.first().first().value<SearchRequest>(), (SearchRequest{kind, text}));
        }
    }

    // A peer that stops in the middle of its message is dropped after a while; the server goes
    // on taking requests.
    void aStalledPeerIsDropped()
    {
        qui::SingleInstance instance;
        QVERIFY(instance.listen(m_folder.path()));
        bool cutOff = false;
        QCOMPARE(exchange(m_folder.path(), "QVSEARCH0000", cutOff), QByteArray());
        QVERIFY(cutOff);
        const QByteArray request = SearchRequest{0, u"一"_qs}.Encode();
        QCOMPARE(exchange(m_folder.path(), request, cutOff), QByteArray("Y"));
    }

    // Without a runtime folder the socket lies in a folder of the user's own in the temporary
    // folder, made for it with no access for anyone else; with one, in that.
    void theSocketFolderIsTheUsersAlone()
    {
        QTemporaryDir temp;
        QVERIFY(makeSharedTemp(temp));
        const SocketEnvironment environment(temp.path());
        for (const QString &expected :
             {temp.filePath(u"quorvel-%1"_qs.arg(::geteuid())), temp.filePath(u"runtime"_qs)}) {
            if (expected.endsWith(u"runtime"_qs)) {
                QVERIFY(QDir(temp.path()).mkdir(u"runtime"_qs) && setMode(expected, 0700));
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(expected));
            }
            qui::SingleInstance instance;
            QVERIFY(instance.listen(m_folder.path()));
            const QFileInfo socket(qui::SingleInstance::serverName(m_folder.path()));
            QCOMPARE(socket.absolutePath(), expected);
            FileStatus folder{};
            QCOMPARE(::lstat(QFile::encodeName(expected).constData(), &folder), 0);
            QCOMPARE(folder.st_uid, ::geteuid());
            QCOMPARE(folder.st_mode & 07777, mode_t(0700));
        }
    }

    // Whatever another user planted where the socket would lie, a search is never handed to
    // their process nor taken as done, and a copy started afterwards still takes this user's
    // requests (in a folder of its own).
    void anotherUsersSocketIsNeverTrusted_data()
    {
        QTest::addColumn<Planted>("planted");
        QTest::newRow("socket in the shared temporary folder") << Planted::SocketInSharedTemp;
        QTest::newRow("their folder under our name") << Planted::TheirFolder;
        QTest::newRow("our folder open to all") << Planted::FolderOpenToAll;
        QTest::newRow("our name a link to their folder") << Planted::LinkToTheirFolder;
        QTest::newRow("runtime folder theirs") << Planted::TheirRuntimeFolder;
        QTest::newRow("their socket in our folder") << Planted::TheirSocketInOurFolder;
        QTest::newRow("our socket file, their listener") << Planted::TheirListenerOnOurFile;
    }

    void anotherUsersSocketIsNeverTrusted()
    {
        QFETCH(Planted, planted);
        if (!ForeignPeer::isPossible())
            QSKIP("acting as another user takes root");
        const QString name = socketFileName();
        QTemporaryDir temp;
        QVERIFY(makeSharedTemp(temp));
        const SocketEnvironment environment(temp.path());
        const QString theirPath = plant(planted, temp.path(), name);
        QVERIFY(!theirPath.isEmpty());
        ForeignPeer theirs = ForeignPeer::listenAt(theirPath);
        QVERIFY(theirs.isReady());
        QVERIFY(moveIntoOurFolder(planted, temp.path(), theirPath));

        const SearchRequest request{0, u"一心"_qs};
        QVERIFY(!qui::SingleInstance::sendToRunning(m_folder.path(), request, 1000));
        QCOMPARE(theirs.received(), QByteArray());

        qui::SingleInstance instance;
        QVERIFY(instance.listen(m_folder.path()));
        QSignalSpy requests(&instance, &qui::SingleInstance::searchRequested);
        QVERIFY(sendWhileListening(m_folder.path(), request));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(theirs.received(), QByteArray());
    }

    // Should the folder's and the socket's modes ever let another user through, the copy still
    // tells who connected and takes nothing from them.
    void anotherUsersRequestIsTurnedAway()
    {
        if (!ForeignPeer::isPossible())
            QSKIP("acting as another user takes root");
        QTemporaryDir temp;
        QVERIFY(makeSharedTemp(temp));
        const SocketEnvironment environment(temp.path());
        qui::SingleInstance instance;
        QVERIFY(instance.listen(m_folder.path()));
        QSignalSpy requests(&instance, &qui::SingleInstance::searchRequested);
        const QString name = qui::SingleInstance::serverName(m_folder.path());
        QVERIFY(setMode(QFileInfo(name).absolutePath(), 01777) && setMode(name, 0777));

        ForeignPeer client = ForeignPeer::sendTo(name, SearchRequest{0, u"一心"_qs}.Encode());
        QVERIFY(client.isReady());
        QVERIFY(QTest::qWaitFor([&] { return client.hasEnded(); }, 10000));
        QCOMPARE(client.received(), QByteArray());
        QCOMPARE(requests.size(), 0);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
