// Runs every file of the committed corpus (seeds, and the inputs of faults found by fuzzing)
// through its target's check: the test suite's guard that a fixed fault stays fixed.
//
// Usage: quorvel-fuzz-replay CORPUS_ROOT   (one folder per target, named as the target)
#include "fuzz/FuzzChecks.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvel-fuzz-replay CORPUS_ROOT\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    int failures = 0;
    for (const FuzzChecks::Target &target : FuzzChecks::targets()) {
        const QString folder = root + u'/' + QLatin1String(target.name);
        int inputs = 0;
        for (QDirIterator files(folder, QDir::Files); files.hasNext();) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                ++failures;
                continue;
            }
            const QByteArray bytes = file.readAll();
            target.check({reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                          std::size_t(bytes.size())});
            ++inputs;
        }
        if (inputs == 0) {
            std::fprintf(stderr, "%s: no corpus in %s\n", target.name, qPrintable(folder));
            ++failures;
        }
        std::printf("%-20s %d inputs\n", target.name, inputs);
    }
    return failures == 0 ? 0 : 1;
}
