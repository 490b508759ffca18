/*
 * Tests PcmEdit on synthetic 16-bit signals. trimSilence must cut quiet lead-in and tail-out
 * (silence, faint hiss, or an offset with slow rumble) down to the sound plus MarginSamples on
 * each side. It must also take away the mean and fade in. joinWithPauses must put a fixed pause
 * only between non-empty pieces. Signals are built in multiples of WindowSamples, so each boundary
 * falls on a window edge.
 */
#include "platform/audio/PcmEdit.h"

#include <QTest>
#include <cmath>

// Lets Samples serve as a column type in the data-driven rows.
Q_DECLARE_METATYPE(qaudio::Samples)

using qaudio::Samples;
namespace PcmEdit = qaudio::PcmEdit;

namespace {

// Pieces of a test signal: n samples of silence, of a loud sound, of hiss (a faint one by default).
Samples silence(int n)
{
    return Samples(size_t(n), 0);
}

Samples sound(int n)
{
    Samples samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        samples[size_t(i)] = qint16(i % 2 ? 8000 : -8000);
    return samples;
}

Samples faint(int n, int amplitude = 100)
{
    Samples samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        samples[size_t(i)] = qint16(i % 2 ? amplitude : -amplitude);
    return samples;
}

// An offset of the zero line with a slow 20 Hz rumble on it, as loud as soft speech: no voice.
Samples rumble(int n)
{
    Samples samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        samples[size_t(i)] = qint16(3000 + 2000 * std::sin(2 * M_PI * 20 * i / 32000.0));
    return samples;
}

Samples offsetBy(Samples samples, int offset)
{
    for (qint16 &sample : samples)
        sample = qint16(sample + offset);
    return samples;
}

Samples join(std::initializer_list<Samples> pieces)
{
    Samples joined;
    for (const Samples &piece : pieces)
        joined.insert(joined.end(), piece.begin(), piece.end());
    return joined;
}

// Short names for the window and margin lengths the expectations are written in.
constexpr int W = PcmEdit::WindowSamples;
constexpr int M = PcmEdit::MarginSamples;

} // namespace

class tst_PcmEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The signal, and where the trimmed samples begin in it and how many there are; inside its
    // faded margins, the trimmed piece is the signal less its mean.
    void trimSilence_data()
    {
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("count");
        QTest::newRow("silence around sound")
            << join({silence(20 * W), sound(30 * W), silence(20 * W)}) << 20 * W - M
            << 30 * W + 2 * M;
        QTest::newRow("faint noise is silence")
            << join({faint(20 * W), sound(30 * W), faint(20 * W)}) << 20 * W - M << 30 * W + 2 * M;
        QTest::newRow("offset and rumble are silence")
            << join({rumble(20 * W), offsetBy(sound(30 * W), 3000), rumble(20 * W)}) << 20 * W - M
            << 30 * W + 2 * M;
        QTest::newRow("hiss under a loud sound is silence")
            << join({faint(20 * W, 400), sound(30 * W), faint(20 * W, 400)}) << 20 * W - M
            << 30 * W + 2 * M;
        QTest::newRow("no silence: all kept") << sound(10 * W) << 0 << 10 * W;
        // Nothing follows the sound, so no trailing margin is kept. Before it, all W samples of
        // silence are kept.
        QTest::newRow("margin cut by the start")
            << join({silence(W), sound(10 * W)}) << 0 << 11 * W;
        // The 8W gap lies inside the sound, so the count spans 5W + 8W + 5W plus the two outer
        // margins.
        QTest::newRow("a gap inside the sound is kept")
            << join({silence(10 * W), sound(5 * W), silence(8 * W), sound(5 * W), silence(10 * W)})
            << 10 * W - M << 18 * W + 2 * M;
        // The sound runs to the very end, so only the leading margin is added: M + W/2.
        QTest::newRow("a short sound at the end")
            << join({silence(10 * W), sound(W / 2)}) << 10 * W - M << M + W / 2;
        QTest::newRow("all silence") << silence(50 * W) << 0 << 0;
        QTest::newRow("only faint noise") << faint(50 * W) << 0 << 0;
        QTest::newRow("nothing") << Samples() << 0 << 0;
    }
    void trimSilence()
    {
        QFETCH(Samples, samples);
        QFETCH(int, from);
        QFETCH(int, count);
        const Samples trimmed = PcmEdit::trimSilence(samples);
        QCOMPARE(int(trimmed.size()), count);
        if (count == 0)
            return;
        long long total = 0;
        for (const qint16 sample : samples)
            total += sample;
        // The mean is taken over the whole input, cut toward zero by integer division; it is what
        // each kept sample is compared less.
        const int mean = int(total / (long long)samples.size());
        QCOMPARE(int(trimmed.front()), 0); // faded in: no click where it joins
        // Only the samples between the faded margins are compared exactly.
        for (int i = M; i < count - M; ++i)
            QCOMPARE(int(trimmed[size_t(i)]), samples[size_t(from + i)] - mean);
    }

    void joinWithPauses()
    {
        const Samples a = sound(3);
        const Samples b = sound(5);
        // Empty pieces add neither sound nor pause: a, a pause of 4, b, and nothing after.
        const Samples joined = PcmEdit::joinWithPauses({a, Samples(), b, Samples()}, 4);
        QCOMPARE(joined, join({a, silence(4), b}));
        // A leading empty piece adds no pause, so the output is just a.
        QCOMPARE(PcmEdit::joinWithPauses({Samples(), a}, 4), a);
        QVERIFY(PcmEdit::joinWithPauses({}, 4).empty());
    }
};

QTEST_APPLESS_MAIN(tst_PcmEdit)
#include "tst_PcmEdit.moc"
