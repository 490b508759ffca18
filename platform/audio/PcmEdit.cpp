/*
 * Finds speech in recorded samples by measuring 5 ms windows and keeps the span from the first to
 * the last loud window, plus margins. The kept span has the recording's mean taken off and fades
 * in and out. trimSilence relies on windowLevels and withoutOffset; joinWithPauses puts the
 * trimmed pieces one after the other.
 */
#include "platform/audio/PcmEdit.h"

#include <algorithm>
#include <cstdlib>

namespace qaudio::PcmEdit {

namespace {

// The mean change between neighbouring samples in each window.
std::vector<int> windowLevels(const Samples &samples)
{
    std::vector<int> levels;
    // The last window may be short: 400 samples give windows of 160, 160 and 80.
    for (size_t start = 0; start < samples.size(); start += WindowSamples) {
        const size_t end = std::min(samples.size(), start + WindowSamples);
        long long total = 0;
        // The first window starts at 1 because sample 0 has no predecessor; the total is still
        // divided by the full window length.
        for (size_t i = std::max<size_t>(start, 1); i < end; ++i)
            total += std::abs(int(samples[i]) - int(samples[i - 1]));
        levels.push_back(int(total / (long long)(end - start)));
    }
    return levels;
}

// The kept samples less their mean, faded in and out over the margins.
Samples withoutOffset(const Samples &samples, size_t from, size_t to)
{
    long long total = 0;
    for (const qint16 sample : samples)
        total += sample;
    // The mean is taken over the whole recording, not only the kept span.
    const int offset = samples.empty() ? 0 : int(total / (long long)samples.size());
    Samples kept;
    kept.reserve(to - from);
    // Example: a kept span of 400 samples gives a fade of 200 rather than 320, so the two fades
    // meet in the middle.
    const size_t fade = std::min<size_t>(MarginSamples, (to - from) / 2);
    for (size_t i = from; i < to; ++i) {
        const size_t edge = std::min(i - from, to - 1 - i);
        // The gain rises from 0 at the first and last kept samples to 1 at fade samples in.
        const double gain = edge < fade ? double(edge) / double(fade) : 1.0;
        const int value = int((int(samples[i]) - offset) * gain);
        // Subtracting the offset can leave the 16-bit range, for example -32768 - 100, hence the
        // clamp.
        kept.push_back(qint16(std::clamp(value, -32768, 32767)));
    }
    return kept;
}

} // namespace

Samples trimSilence(const Samples &samples)
{
    const std::vector<int> levels = windowLevels(samples);
    const int loudest = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    // Example: a loudest window of 5000 gives a threshold of 500; a loudest window of 2000 leaves
    // it at 330.
    const int threshold = std::max(SilenceLevel, loudest / LoudestShare);
    const auto isSound = [threshold](int level) { return level >= threshold; };
    const auto first = std::find_if(levels.begin(), levels.end(), isSound);
    if (first == levels.end())
        return {};
    const auto last = std::find_if(levels.rbegin(), levels.rend(), isSound);
    const size_t start = size_t(first - levels.begin()) * WindowSamples;
    // rend - last counts the windows up to and including the last loud one. The cap is needed
    // because that window may be short.
    const size_t end = std::min(samples.size(), size_t(levels.rend() - last) * WindowSamples);
    // The guard keeps the unsigned subtraction from wrapping at the start of the recording.
    const size_t from = start > size_t(MarginSamples) ? start - MarginSamples : 0;
    const size_t to = std::min(samples.size(), end + MarginSamples);
    return withoutOffset(samples, from, to);
}

Samples joinWithPauses(const QList<Samples> &pieces, int pauseSamples)
{
    Samples joined;
    for (const Samples &piece : pieces) {
        if (piece.empty())
            continue;
        if (!joined.empty())
            joined.insert(joined.end(), size_t(std::max(0, pauseSamples)), qint16(0));
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    return joined;
}

} // namespace qaudio::PcmEdit
