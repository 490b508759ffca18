#pragma once

#include "platform/audio/Mp3Decoder.h"

#include <QList>

namespace qaudio {

// Cutting recorded syllables into one spoken phrase. Pure functions on samples.
namespace PcmEdit {

// Louder than this (about -40 dB of full scale) is sound; below it, silence or the encoder's
// noise.
constexpr int SilenceLevel = 330;
// Windows of 5 ms at the decoder's rate: a click shorter than that is not taken for sound.
constexpr int WindowSamples = Mp3Decoder::SampleRate / 200;
// Kept on either side of the sound, so that a soft onset or fading end is not clipped.
constexpr int MarginSamples = Mp3Decoder::SampleRate / 100;
// The pause between two syllables.
constexpr int PauseSamples = Mp3Decoder::SampleRate * 8 / 100;

// The samples without their leading and trailing silence (a window of WindowSamples counts as
// sound when its mean absolute level reaches SilenceLevel), with MarginSamples kept on each
// side. All silence gives no samples.
[[nodiscard]] Samples trimSilence(const Samples &samples);

// The pieces one after the other, with a pause of silence of pauseSamples between two; an
// empty piece adds neither sound nor pause.
[[nodiscard]] Samples joinWithPauses(const QList<Samples> &pieces, int pauseSamples = PauseSamples);

} // namespace PcmEdit

} // namespace qaudio
