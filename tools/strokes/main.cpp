// quorvel-strokes-data: makes the program's stroke data file from the npm package
// hanzi-writer-data, unpacked by tools/fetch-data.sh. Run at build and packaging time.
#include "tools/strokes/StrokeDataBuilder.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

// Accepts exactly four arguments after the program name, in the fixed order --hanzi-writer-data
// DIR --out DIR; any other count, order or flag spelling prints the usage line and exits with 2.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // (skip)
    if (arguments.size() != 4 || arguments.at(0) != QStringLiteral("--hanzi-writer-data") ||
        arguments.at(2) != QStringLiteral("--out")) {
        std::fputs("usage: quorvel-strokes-data --hanzi-writer-data PACKAGE_DIR --out DIR\n",
                   stderr);
        return 2;
    }
    const StrokeDataBuilder::Report report =
        StrokeDataBuilder::Build(arguments.at(1), arguments.at(3));
    // Left-out files are listed even when the build then fails, so they come before the error
    // line.
    for (const QString &skipped : report.skipped)
        std::fprintf(stderr, "quorvel-strokes-data: left out %s\n", qPrintable(skipped));
    // A non-empty error means nothing was written: exit 1 and no count printed.
    if (!report.error.isEmpty()) {
        std::fprintf(stderr, "quorvel-strokes-data: %s\n", qPrintable(report.error));
        return 1;
    }
    std::printf("%d characters written to %s/strokes.db\n", report.written,
                qPrintable(arguments.at(3)));
    return 0;
}
