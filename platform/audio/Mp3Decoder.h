#pragma once

#include <QString>
#include <vector>

namespace qaudio {

// Samples of one channel, signed 16 bits, at SampleRate.
using Samples = std::vector<qint16>;

// Decodes MP3 files with libmpg123 into mono samples at one fixed rate, whatever the file's own
// rate and channels (mpg123 mixes and resamples). The library is set up on first use.
class Mp3Decoder
{
public:
    static constexpr int SampleRate = 32000;

    static constexpr size_t NoLimit = size_t(-1);

    // The file's samples; false with a reason in error when it cannot be read or decoded, or
    // would give more than maxSamples (decoding stops there).
    static bool decode(const QString &fileName, Samples &samples, QString &error,
                       size_t maxSamples = NoLimit);
};

} // namespace qaudio
