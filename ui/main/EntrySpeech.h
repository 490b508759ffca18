#pragma once

#include "core/SpokenSyllables.h"

#include "platform/audio/VoiceLibrary.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace qaudio {
class SpeechPlayer;
} // namespace qaudio

namespace qui {
class EntryViewer;
} // namespace qui

// Reads the entry shown aloud from the recorded syllables: Ctrl+S in the window and the
// viewer's 朗读 item. Nothing is looked for, decoded or opened until the first reading; a new
// entry, an emptied viewer, another Ctrl+S and closing the window stop what plays. What can be
// told at once (no recordings, no sound device, syllables without a recording) is told at once;
// the recordings are decoded on a worker thread, so the window goes on answering meanwhile, and
// the phrase plays when they are.
class TEntrySpeech : public QObject
{
    Q_OBJECT
public:
    // How the catalogue reads a character elsewhere: (idiom, reading) pairs.
    using ReadingsLookup = std::function<QList<std::pair<QString, QString>>(const QString &)>;

    TEntrySpeech(QWidget *window, qui::EntryViewer *viewer, ReadingsLookup readingsOf);
    ~TEntrySpeech() override;

    // The entry now shown (the viewer was just filled); an empty name is nothing to read.
    void SetEntry(const QString &name, const QString &pinyin);
    // Reads the entry aloud, or stops the reading that plays.
    void Speak();
    void Stop();
    // A reading is under way: its recordings are being decoded, or it plays.
    [[nodiscard]] bool IsPlaying() const;

    // The syllables to speak for the entry, with the spoken tone changes unless citationTones;
    // unknown names the characters of toneless pinyin whose tones the catalogue does not tell.
    [[nodiscard]] static QList<SpokenSyllable>
    SyllablesToSpeak(const QString &name, const QString &pinyin, bool citationTones,
                     const ReadingsLookup &readingsOf, QString &unknown);

    QAction *ActionSpeak = nullptr; // Ctrl+S in the window
    QAction *miRCSpeak = nullptr;   // 朗读, last in the viewer's context menu

    // The player, made on the first reading; null before.
    [[nodiscard]] qaudio::SpeechPlayer *Player() const { return m_player.get(); }

Q_SIGNALS:
    // The first samples of a reading went to the audio device.
    void playbackStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PopupMenuRCPopup();
    bool EnsureReady();
    void Tell(const QString &text);
    void StartDecoding(const QList<qaudio::VoiceLibrary::Recording> &recordings);
    void PlayDecoded();

    QWidget *m_window;
    qui::EntryViewer *m_viewer;
    ReadingsLookup m_readingsOf;
    QString m_name;
    QString m_pinyin;
    std::unique_ptr<qaudio::VoiceLibrary> m_voices;
    std::unique_ptr<qaudio::SpeechPlayer> m_player;
    // The reading whose recordings are being decoded; its result is dropped when it is stopped.
    std::unique_ptr<QFutureWatcher<qaudio::VoiceLibrary::Phrase>> m_decoding;
    QStringList m_toldMissing; // the reading's missing syllables, told before the decoding
};
