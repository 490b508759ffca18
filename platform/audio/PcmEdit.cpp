#include "platform/audio/PcmEdit.h"

#include <algorithm>
#include <cstdlib>

namespace qaudio::PcmEdit {

namespace {

bool isSoundAt(const Samples &samples, size_t windowStart)
{
    const size_t end = std::min(samples.size(), windowStart + WindowSamples);
    long long total = 0;
    for (size_t i = windowStart; i < end; ++i)
        total += std::abs(int(samples[i]));
    return end > windowStart && total >= (long long)SilenceLevel * (long long)(end - windowStart);
}

} // namespace

Samples trimSilence(const Samples &samples)
{
    size_t first = samples.size();
    for (size_t at = 0; at < samples.size(); at += WindowSamples) {
        if (isSoundAt(samples, at)) {
            first = at;
            break;
        }
    }
    if (first == samples.size())
        return {};
    size_t end = first;
    for (size_t at = first; at < samples.size(); at += WindowSamples) {
        if (isSoundAt(samples, at))
            end = std::min(samples.size(), at + WindowSamples);
    }
    const size_t from = first > size_t(MarginSamples) ? first - MarginSamples : 0;
    const size_t to = std::min(samples.size(), end + MarginSamples);
    return Samples(samples.begin() + qsizetype(from), samples.begin() + qsizetype(to));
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
