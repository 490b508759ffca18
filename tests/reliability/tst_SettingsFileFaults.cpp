// The settings file written at close, with the write failing at every point of it: the old
// vestri.ini stays whole, with its permissions, and nothing else is left in the folder. The fault
// is a file size limit (RLIMIT_FSIZE), which binds the superuser too, unlike a read-only folder.

#include "core/CmnAppConfig.h"
#include "core/IniFileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// While it lives, no file of this process may grow beyond `limit` bytes: a write past it fails
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = limit;
        m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_old = {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

class TestSettingsFileFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("permissions");
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        QTest::newRow("0600") << int(owner.toInt());
        QTest::newRow("0644") << int((owner | QFile::ReadGroup | QFile::ReadOther).toInt());
    }

    // Every size at which the new file could be cut, from nothing to one byte short.
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(int, permissions);
        QTemporaryDir dir;
        const QString path = TAppConfig::FileName(dir.path());
        const QByteArray old = "[SYSTEM]\r\nDatabasePassword=abcdefghijklm\r\nHistory=旧;历史\r\n"
                               "[OTHER]\r\nkept=1\r\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        const auto mode = QFile::Permissions::fromInt(permissions);
        const QFile::Permissions ownerGroupOther = QFile::Permissions::fromInt(0x7077);
        QVERIFY(QFile::setPermissions(path, mode));

        TAppConfig config;
        config.HistoryList = QStringList(40, QStringLiteral("一心一意"));
        const QByteArray newHistory =
            "History=" + QByteArray("\xd2\xbb\xd0\xc4\xd2\xbb\xd2\xe2;").repeated(40).chopped(1);
        const qsizetype newSize =
            old.size() + newHistory.size() - QByteArray("History=旧;历史").size();
        int failures = 0;
        for (qsizetype cut = 0; cut < newSize; ++cut) {
            bool raised = false;
            {
                FileSizeLimit limit{rlim_t(cut)};
                QVERIFY(limit.isSet());
                try {
                    config.SaveToFile(dir.path());
                } catch (const IniFileError &error) {
                    raised = error.fileName() == path;
                }
            }
            QVERIFY2(raised, qPrintable(QStringLiteral("cut at %1 bytes").arg(cut)));
            QCOMPARE(readBytes(path), old);
            QCOMPARE(QFile::permissions(path) & ownerGroupOther, mode);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("vestri.ini")});
            ++failures;
        }

        config.SaveToFile(dir.path());
        const QByteArray written = readBytes(path);
        QCOMPARE(written.size(), newSize);
        QVERIFY(written.contains(QByteArray(newHistory + "\r\n")));
        QVERIFY(written.endsWith("[OTHER]\r\nkept=1\r\n"));
        QCOMPARE(QFile::permissions(path) & ownerGroupOther, mode);
        qInfo("settings file of %lld bytes cut at each of %d points: the old file kept whole each "
              "time",
              qlonglong(newSize), failures);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFileFaults)
#include "tst_SettingsFileFaults.moc"
