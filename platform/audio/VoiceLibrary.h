#pragma once

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/SpokenSyllable.h"

#include <QFuture>
#include <QStringList>

class QThreadPool;

namespace qaudio {

// The recorded syllables: one MP3 file per syllable and tone ("yi1.mp3", "lv4.mp3") in a folder.
// Nothing is read until a phrase is asked for, and nothing is kept after: each phrase is decoded
// anew, which for a few syllables takes a few milliseconds. A file larger or longer than any
// syllable's recording can be is no recording: decoding it would hold the reader and its memory
// for as long as the file is big (a 50 MB file: half a minute, 1.7 GB).
class VoiceLibrary
{
public:
    // The recordings of one syllable are 2-15 KB (about a second of speech); these are many
    // times that.
    static constexpr qint64 MaxRecordingBytes = 256 * 1024;
    static constexpr int MaxRecordingSeconds = 10;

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
    // One syllable of a phrase and its recording's file; no file when it has none (or only one
    // that cannot be a syllable's: not a plain file, or larger than MaxRecordingBytes).
    struct Recording
    {
        QString name; // "yi4"
        QString file;
    };
    // Where each syllable's recording is, in the order of the reading; decodes nothing.
    [[nodiscard]] QList<Recording> recordingsOf(const QList<SpokenSyllable> &syllables) const;
    [[nodiscard]] static QStringList missingOf(const QList<Recording> &recordings);

    // The syllables that have a recording, each decoded, trimmed of its silence and joined with
    // pauses; missing names, in the reading's order, those without one or whose file does not
    // decode (or decodes longer than MaxRecordingSeconds).
    [[nodiscard]] static Phrase decode(const QList<Recording> &recordings);
    // decode() on the decoding thread, so that the caller's thread goes on.
    [[nodiscard]] static QFuture<Phrase> decodeInBackground(const QList<Recording> &recordings);
    // The one thread that decodes in the background: readings queue on it, and the global
    // thread pool (which Qt's painting uses) is left alone.
    [[nodiscard]] static QThreadPool &decodingThread();

    // recordingsOf() and decode() in one.
    [[nodiscard]] Phrase phraseOf(const QList<SpokenSyllable> &syllables) const;

private:
    QString m_folder;
};

} // namespace qaudio
