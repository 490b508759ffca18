#include "platform/audio/VoiceLibrary.h"

#include "platform/audio/PcmEdit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qaudio {

namespace {

const QString VoiceFolderName = QStringLiteral("voice");
// A syllable every recording set has: a folder without it holds no recordings.
const QString ProbeFile = QStringLiteral("a1.mp3");

bool holdsRecordings(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(ProbeFile)).isFile();
}

} // namespace

VoiceLibrary::VoiceLibrary(const QStringList &folders)
{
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
    return {workingFolder + QLatin1Char('/') + VoiceFolderName,
            QDir(installed).filePath(VoiceFolderName)};
}

VoiceLibrary::Phrase VoiceLibrary::phraseOf(const QList<SpokenSyllable> &syllables) const
{
    Phrase phrase;
    QList<Samples> pieces;
    const QDir folder(m_folder);
    for (const SpokenSyllable &syllable : syllables) {
        Samples samples;
        QString error;
        const QString name = syllable.recordingName();
        const QString file = folder.filePath(name + QStringLiteral(".mp3"));
        if (m_folder.isEmpty() || !QFileInfo(file).isFile() ||
            !Mp3Decoder::decode(file, samples, error)) {
            phrase.missing.append(name);
            continue;
        }
        pieces.append(PcmEdit::trimSilence(samples));
    }
    phrase.samples = PcmEdit::joinWithPauses(pieces);
    return phrase;
}

} // namespace qaudio
