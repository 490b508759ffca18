// Stroke order: a character's data read from the stroke data file (the look-up, the decoding and
// the painter paths made), and Ctrl+B to the first stroke painted in the window 笔顺.
//   QUORVEL_HANZI_WRITER_DATA=<hanzi-writer-data's package folder> reads the real data; without
//   it, 9,574 characters of generated strokes shaped like the real ones (12 strokes of 16 curves).
#include "core/StrokeGlyph.h"
#include "platform/strokes/StrokeFile.h"
#include "platform/ui/EntryViewer.h"
#include "tools/strokes/StrokeDataBuilder.h"
#include "ui/strokes/GlyphPainter.h"
#include "ui/strokes/StrokeBoard.h"
#include "ui/strokes/StrokesCommand.h"
#include "ui/strokes/WinStrokes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// generatedPackage writes this many character files, from FirstCharacter upward.
constexpr int CharacterCount = 9574;
constexpr char32_t FirstCharacter = 0x4E00;
// All four characters lie within CharacterCount code points of FirstCharacter, so the generated
// package holds strokes for each.
const QString Idiom = QStringLiteral("一丁七万");

// One character's JSON text: 12 stroke paths, each a move followed by 16 quadratic curves and a
// close, and 12 medians of four points each. Every coordinate is drawn from the shared generator,
// so the call order fixes the output.
QByteArray generatedCharacter(QRandomGenerator &random)
{
    QStringList strokes;
    QStringList medians;
    for (int s = 0; s < 12; ++s) {
        QString path = QStringLiteral("M %1 %2").arg(random.bounded(900)).arg(random.bounded(900));
        for (int q = 0; q < 16; ++q)
            path += QStringLiteral(" Q %1 %2 %3 %4")
                        .arg(random.bounded(1000))
                        .arg(random.bounded(900))
                        .arg(random.bounded(1000))
                        .arg(random.bounded(900));
        // Each path is written as a quoted JSON string.
        strokes << u'"' + path + QStringLiteral(" Z\"");
        medians << QStringLiteral("[[%1, %2], [%3, %4], [%5, %6], [%7, %8]]")
                       .arg(random.bounded(900))
                       .arg(random.bounded(900))
                       .arg(random.bounded(900))
                       .arg(random.bounded(900))
                       .arg(random.bounded(900))
                       .arg(random.bounded(900))
                       .arg(random.bounded(900))
                       .arg(random.bounded(900));
    }
    // The result has the form {"strokes": ["M … Z", …], "medians": [[[x, y], …], …]}.
    return (QStringLiteral("{\"strokes\": [") + strokes.join(QStringLiteral(", ")) +
            QStringLiteral("], \"medians\": [") + medians.join(QStringLiteral(", ")) +
            QStringLiteral("]}"))
        .toUtf8();
}

QString generatedPackage(const QString &folder)
{
    // The licence file is opened for writing and left empty.
    QDir().mkpath(folder);
    QFile licence(folder + QStringLiteral("/ARPHICPL.TXT"));
    (void)licence.open(QIODevice::WriteOnly);
    // A fixed seed yields the same package on every run.
    QRandomGenerator random(33);
    for (int i = 0; i < CharacterCount; ++i) {
        const char32_t codePoint = FirstCharacter + char32_t(i);
        // Each file is named after its character, so U+4E00 becomes 一.json; a file that cannot be
        // opened is skipped.
        QFile file(folder + u'/' + QString::fromUcs4(&codePoint, 1) + QStringLiteral(".json"));
        if (file.open(QIODevice::WriteOnly))
            file.write(generatedCharacter(random));
    }
    return folder;
}

// The working folder of the benchmarks, with strokes/strokes.db made once.
const QTemporaryDir &workingFolder()
{
    static QTemporaryDir dir;
    // The lambda runs only on the first call, so the package is made and the data built once per
    // process; the build report goes to stderr.
    static const bool made = [] {
        QString package = qEnvironmentVariable("QUORVEL_HANZI_WRITER_DATA");
        if (package.isEmpty())
            package = generatedPackage(dir.filePath(QStringLiteral("package")));
        const StrokeDataBuilder::Report report =
            StrokeDataBuilder::Build(package, dir.filePath(QStringLiteral("strokes")));
        std::fprintf(stderr, "stroke data: %d characters from %s\n", report.written,
                     qPrintable(package));
        return report.error.isEmpty();
    }();
    (void)made;
    // This runs on every call, so each benchmark starts with the temporary folder as the current
    // directory.
    QDir::setCurrent(dir.path());
    return dir;
}

void readACharacter(benchmark::State &state)
{
    // The stroke file is opened outside the timed loop, so only the look-ups are measured.
    qstrokes::StrokeFile file(qstrokes::StrokeFile::standardFolders(workingFolder().path()));
    QRandomGenerator random(7);
    for (auto _ : state) {
        // bounded(2000) gives 0 to 1999, so the characters range from U+4E00 to U+57CF, all within
        // the generated ones.
        const char32_t codePoint = FirstCharacter + char32_t(random.bounded(2000));
        const qstrokes::StrokeFile::Lookup lookup = file.Find(QString::fromUcs4(&codePoint, 1));
        const CharacterCell cell = CharacterCell::Make(
            QString(), StrokeGlyph::fromData(lookup.record.paths, lookup.record.medians));
        benchmark::DoNotOptimize(cell.outlines.size());
    }
    state.SetLabel("look-up, decoding and painter paths (budget 5 ms)");
}

// As the user's first Ctrl+B: the window made, shown, its idiom read and the first frame
// painted with the first stroke begun.
void ctrlBToFirstStroke(benchmark::State &state)
{
    (void)workingFolder();
    // The window, viewer and command are made once and the entry is set before showing, so the
    // loop measures only the trigger and the paint.
    QWidget window;
    qui::EntryViewer viewer(&window);
    TStrokesCommand command(&window, &viewer);
    command.SetEntry(Idiom);
    window.show();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Timing runs from the trigger to the end of the synchronous repaint; the progress check,
        // deletion and event processing after it are left out.
        command.ActionStrokes->trigger();
        TStrokesForm *form = command.Form();
        form->BoardDemo->repaint();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        // A progress of zero or less means the first frame began no stroke.
        if (form->Playback().Progress() <= 0)
            state.SkipWithError("no stroke begun");
        state.SetIterationTime(seconds);
        // The form is deleted and pending events handled so that the next trigger again starts as
        // a first Ctrl+B.
        delete form;
        QApplication::processEvents();
    }
    state.SetLabel("budget 100 ms");
}

} // namespace

BENCHMARK(readACharacter)->Unit(benchmark::kMillisecond);
// With manual time, only the seconds given to SetIterationTime count.
BENCHMARK(ctrlBToFirstStroke)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    // The application object is made before the benchmarks, which create widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
