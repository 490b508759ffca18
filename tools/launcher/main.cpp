// quorvel-launch: what the desktop entry starts. It makes the user's working directory
// $XDG_DATA_HOME/quorvel on the first start (the user's own catalogue from the installed
// template, a link to the help) and then runs quorvel in it. The environment is passed on as it
// is: the user's input method settings (QT_IM_MODULE and the like) reach the program unchanged.
#include "tools/catalogue/CatalogueError.h"
#include "tools/launcher/UserFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace qcat;

namespace {

// The installed places, relative to this program's own folder, so that an installed tree can
// be moved (a staging directory, another prefix) as a whole.
QString installedPath(const QString &relative)
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(relative));
}

InstalledFiles installedFiles()
{
    const QString dataDir = installedPath(QStringLiteral(QUORVEL_LAUNCH_TO_DATADIR));
    return {QDir(dataDir).filePath(QStringLiteral("catalogue-template.dat")),
            QDir(dataDir).filePath(QStringLiteral("catalogue-template.ini")),
            QDir(dataDir).filePath(QLatin1String(UserFolder::HelpFileName))};
}

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// Runs only when something went wrong: a desktop start has no terminal to read.
int fail(int argc, char *argv[], const QString &message)
{
    QTextStream(stderr) << "quorvel-launch: " << message << Qt::endl;
    if (!hasDisplay())
        return 1;
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("Quorvel"),
                          QStringLiteral("无法准备用户词库，系统无法运行！\n\n") + message);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QString folder;
    QString program;
    {
        QCoreApplication app(argc, argv);
        program = installedPath(QStringLiteral(QUORVEL_LAUNCH_TO_BINDIR "/quorvel"));
        try {
            folder = UserFolder::location(qEnvironmentVariable("XDG_DATA_HOME"),
                                          qEnvironmentVariable("HOME"));
            UserFolder::prepare(folder, installedFiles());
        } catch (const CatalogueError &error) {
            return fail(argc, argv, error.message());
        }
    }
    if (::chdir(QFile::encodeName(folder).constData()) != 0)
        return fail(argc, argv,
                    QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(strerror(errno))));
    const QByteArray executable = QFile::encodeName(program);
    std::vector<char *> arguments{const_cast<char *>(executable.constData())};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    ::execv(executable.constData(), arguments.data());
    return fail(argc, argv,
                QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(strerror(errno))));
}
