#pragma once

#include "platform/audio/Mp3Decoder.h"

#include <QList>

namespace qaudio {

// Cutting recorded syllables into one spoken phrase. Pure functions on samples.
namespace PcmEdit {

// A window is sound when its level, the mean change from one sample to the next, reaches this
// (about -40 dB of full scale) and a tenth of the loudest window's. The change from sample to
// sample leaves out what recordings carry besides the voice: an offset of the zero line and a
// slow rumble, which are as loud as soft speech in some of them but hardly change between two
// samples; the tenth leaves out hiss under a loud voice.
constexpr int SilenceLevel = 330;
constexpr int LoudestShare = 10;
// Windows of 5 ms at the decoder's rate.
constexpr int WindowSamples = Mp3Decoder::SampleRate / 200;
// Kept on either side of the sound, so that a soft onset or fading end is not clipped.
constexpr int MarginSamples = Mp3Decoder::SampleRate / 100;
// The pause between two syllables.
constexpr int PauseSamples = Mp3Decoder::SampleRate * 8 / 100;

// The samples without their leading and trailing silence, with MarginSamples kept on each side,
// the recording's offset of the zero line taken off and the margins faded in and out, so that
// pieces join without clicks. All silence gives no samples.
[[nodiscard]] Samples trimSilence(const Samples &samples);

// The pieces one after the other, with a pause of silence of pauseSamples between two; an
// empty piece adds neither sound nor pause.
[[nodiscard]] Samples joinWithPauses(const QList<Samples> &pieces, int pauseSamples = PauseSamples);

} // namespace PcmEdit

} // namespace qaudio
