// quorvel-bench-catalogue <root> <count>...: builds the benchmark catalogues of those sizes under
// root (root/idioms-<count>/vestri.dat and vestri.ini), keeping the ones already there.

#include "bench/IdiomGenerator.h"
#include "tools/catalogue/CatalogueError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.size() < 2) {
        std::fputs("usage: quorvel-bench-catalogue <root> <count>...\n", stderr);
        return 2;
    }
    for (const QString &count : args.mid(1)) {
        QElapsedTimer timer;
        timer.start();
        try {
            const QString dir = IdiomGenerator::ensure(args[0], count.toInt());
            std::printf("%s (%.1f s)\n", qPrintable(dir), double(timer.elapsed()) / 1000);
        } catch (const qcat::CatalogueError &error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
    }
    return 0;
}
