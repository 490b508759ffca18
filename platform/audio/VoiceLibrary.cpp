/*
 * Picks the first folder that holds recordings and turns a list of spoken syllables into one
 * decoded phrase. recordingsOf() maps each syllable to its file in that folder, leaving the path
 * empty when the file is absent, not a plain file or too large. decode() decodes each path, trims
 * its silence and joins the pieces with pauses, naming every syllable that had no path or failed
 * to decode. decodeInBackground() runs decode() on a pool limited to one thread and returns a
 * future, so only one reading decodes at a time.
 */
#include "platform/audio/VoiceLibrary.h"

#include "platform/audio/PcmEdit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <memory>

namespace qaudio {

namespace {

const QString VoiceFolderName = QStringLiteral("voice");
// A syllable every recording set has: a folder without it holds no recordings.
const QString ProbeFile = QStringLiteral("a1.mp3");

// An empty name is refused first, since QDir would take it for the current directory.
bool holdsRecordings(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(ProbeFile)).isFile();
}

} // namespace

VoiceLibrary::VoiceLibrary(const QStringList &folders)
{
    // Folders are tried in the given order and the first holding the probe file wins; when none
    // does, m_folder stays empty and every recording later comes back without a file.
    for (const QString &candidate : folders) {
        if (holdsRecordings(candidate)) {
            m_folder = candidate;
            break;
        }
    }
}

QStringList VoiceLibrary::standardFolders(const QString &workingFolder)
{
    // The installed folder relative to the program's own, so that a staged or moved install
    // finds its recordings too.
    const QString installed =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral(QUORVEL_BIN_TO_DATADIR)));
    // The working folder's voice/ comes first, so it is preferred over the installed one.
    return {workingFolder + QLatin1Char('/') + VoiceFolderName,
            QDir(installed).filePath(VoiceFolderName)};
}

QList<VoiceLibrary::Recording>
VoiceLibrary::recordingsOf(const QList<SpokenSyllable> &syllables) const
{
    QList<Recording> recordings;
    const QDir folder(m_folder);
    for (const SpokenSyllable &syllable : syllables) {
        Recording recording{syllable.recordingName(), {}};
        const QFileInfo file(folder.filePath(recording.name + QStringLiteral(".mp3")));
        // The size comes from the file's metadata alone: an oversized file is treated as missing
        // and never reaches the decoder.
        if (!m_folder.isEmpty() && file.isFile() && file.size() <= MaxRecordingBytes)
            recording.file = file.filePath();
        // Every syllable gets an entry, found or not, so the list keeps the reading's order and
        // length.
        recordings.append(recording);
    }
    return recordings;
}

QStringList VoiceLibrary::missingOf(const QList<Recording> &recordings)
{
    QStringList missing;
    for (const Recording &recording : recordings) {
        if (recording.file.isEmpty())
            missing.append(recording.name);
    }
    return missing;
}

VoiceLibrary::Phrase VoiceLibrary::decode(const QList<Recording> &recordings)
{
    // Passed to the decoder as a cap on output; the product is taken in size_t so it cannot
    // overflow an int.
    constexpr size_t MaxSamples = size_t(MaxRecordingSeconds) * Mp3Decoder::SampleRate;
    Phrase phrase;
    QList<Samples> pieces;
    for (const Recording &recording : recordings) {
        Samples samples;
        QString error;
        // A failed decode only names the syllable; its error text is dropped and the rest of the
        // phrase still decodes.
        if (recording.file.isEmpty() ||
            !Mp3Decoder::decode(recording.file, samples, error, MaxSamples)) {
            phrase.missing.append(recording.name);
            continue;
        }
        pieces.append(PcmEdit::trimSilence(samples));
    }
    phrase.samples = PcmEdit::joinWithPauses(pieces);
    return phrase;
}

QFuture<VoiceLibrary::Phrase> VoiceLibrary::decodeInBackground(const QList<Recording> &recordings)
{
    // The promise is shared so that it lives on in the task after this returns; recordings are
    // captured by value because the caller's list may be gone before the task runs.
    auto promise = std::make_shared<QPromise<Phrase>>();
    QFuture<Phrase> future = promise->future();
    // Started before the task is queued, so the returned future is already in the started state.
    promise->start();
    decodingThread().start([promise, recordings] {
        promise->addResult(decode(recordings));
        promise->finish();
    });
    return future;
}

QThreadPool &VoiceLibrary::decodingThread()
{
    struct OneThread : QThreadPool
    {
        OneThread() { setMaxThreadCount(1); }
    };
    // A function-local static: built on first use, with initialisation the language makes
    // thread-safe, and one pool for the whole process.
    static OneThread pool;
    return pool;
}

VoiceLibrary::Phrase VoiceLibrary::phraseOf(const QList<SpokenSyllable> &syllables) const
{
    // Runs on the caller's thread, unlike decodeInBackground().
    return decode(recordingsOf(syllables));
}

} // namespace qaudio
