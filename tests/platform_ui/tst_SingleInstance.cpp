#include "platform/ui/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_METATYPE(SearchRequest)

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
};

QTEST_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
