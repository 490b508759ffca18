// Reading aloud: from Ctrl+S to the first samples handed to the audio device, for four-syllable
// idioms, and the memory that 100 idioms read in a row leave behind. Needs the recorded syllables
// (QUORVEL_VOICE_DIR, default .cache/npm/cnchar-data/package/voice) and a sound service
// (bench/run.sh starts a PulseAudio server with a null sink).
#include "core/CmnAppContext.h"
#include "platform/audio/SpeechPlayer.h"
#include "platform/ui/EntryViewer.h"
#include "ui/main/EntrySpeech.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

const std::pair<const char *, const char *> Idioms[] = {
    {"一心一意", "yī xīn yī yì"},      {"岂有此理", "qǐ yǒu cǐ lǐ"},
    {"不见不散", "bù jiàn bù sàn"},    {"绿水青山", "lǜ shuǐ qīng shān"},
    {"高山流水", "gāo shān liú shuǐ"}, {"画蛇添足", "huà shé tiān zú"},
    {"守株待兔", "shǒu zhū dài tù"},   {"亡羊补牢", "wáng yáng bǔ láo"},
    {"对牛弹琴", "duì niú tán qín"},   {"掩耳盗铃", "yǎn ěr dào líng"},
};

// The reading machinery as the main window has it: a window, its viewer and the speech.
struct Reader
{
    QTemporaryDir folder;
    QWidget window;
    qui::EntryViewer *viewer = new qui::EntryViewer(&window);
    std::unique_ptr<TEntrySpeech> speech;
    bool ready = false;

    Reader()
    {
        const QString voice = qEnvironmentVariable(
            "QUORVEL_VOICE_DIR", QStringLiteral(".cache/npm/cnchar-data/package/voice"));
        ready = QFile::exists(QDir(voice).filePath(QStringLiteral("yi1.mp3"))) &&
                QFile::link(QDir(voice).absolutePath(), folder.filePath(QStringLiteral("voice")));
        QDir::setCurrent(folder.path());
        MakeAppContext(qApp);
        speech = std::make_unique<TEntrySpeech>(&window, viewer, nullptr);
    }

    // Shows the idiom and presses Ctrl+S; the time until the device takes the first samples.
    double readAloud(int index)
    {
        const auto &[name, reading] = Idioms[size_t(index) % std::size(Idioms)];
        viewer->Clear();
        viewer->AddTextBlock(QString::fromUtf8(name), 0);
        speech->SetEntry(QString::fromUtf8(name), QString::fromUtf8(reading));
        QEventLoop loop;
        QObject::connect(speech.get(), &TEntrySpeech::playbackStarted, &loop, &QEventLoop::quit);
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        speech->ActionSpeak->trigger();
        if (speech->IsPlaying())
            loop.exec();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        speech->Stop();
        return seconds;
    }
};

Reader &reader()
{
    static Reader instance;
    return instance;
}

long residentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * 4;
}

void BM_CtrlSToFirstSample(benchmark::State &state)
{
    if (!reader().ready) {
        state.SkipWithError("no recordings: set QUORVEL_VOICE_DIR");
        return;
    }
    int index = 0;
    for (auto _ : state) {
        const double seconds = reader().readAloud(index++);
        if (!reader().speech->Player()) {
            state.SkipWithError("no sound device");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_CtrlSToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The memory of 100 idioms read in a row, after the first reading set everything up.
void BM_MemoryAfter100Idioms(benchmark::State &state)
{
    if (!reader().ready) {
        state.SkipWithError("no recordings: set QUORVEL_VOICE_DIR");
        return;
    }
    for (auto _ : state) {
        const long before = residentKiB();
        reader().readAloud(0);
        const long afterFirst = residentKiB();
        for (int i = 1; i <= 100; ++i)
            reader().readAloud(i);
        const long after = residentKiB();
        state.counters["first_reading_MB"] = double(afterFirst - before) / 1024.0;
        state.counters["growth_100_MB"] = double(after - afterFirst) / 1024.0;
    }
}
BENCHMARK(BM_MemoryAfter100Idioms)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
