#pragma once

#include "core/SpokenSyllables.h"
#include "platform/audio/Mp3Decoder.h"

#include <QStringList>

namespace qaudio {

// The recorded syllables: one MP3 file per syllable and tone ("yi1.mp3", "lv4.mp3") in a folder.
// Nothing is read until a phrase is asked for, and nothing is kept after: each phrase is decoded
// anew, which for a few syllables takes a few milliseconds.
class VoiceLibrary
{
public:
    // The first of the folders that holds recordings is used.
    explicit VoiceLibrary(const QStringList &folders);

    // Where the program looks: voice/ in its working folder, then the installed data folder.
    [[nodiscard]] static QStringList standardFolders(const QString &workingFolder);

    // The folder in use; empty when none of the folders holds recordings.
    [[nodiscard]] QString folder() const { return m_folder; }

    struct Phrase
    {
        Samples samples;     // the syllables trimmed and joined, at Mp3Decoder::SampleRate
        QStringList missing; // the syllables without a readable recording ("maor4")
    };
    // The syllables that have a recording, each trimmed of its silence, joined with pauses.
    [[nodiscard]] Phrase phraseOf(const QList<SpokenSyllable> &syllables) const;

private:
    QString m_folder;
};

} // namespace qaudio
