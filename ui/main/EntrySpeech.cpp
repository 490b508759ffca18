/*
 * Speak checks the entry, works out its syllables and tones, and builds the voice library and
 * player on demand through EnsureReady. It then hands the found recordings to a background decode,
 * and PlayDecoded plays the phrase when the watcher finishes. m_toldMissing carries the missing
 * syllables already told, so the second report names only new ones. Stop destroys the watcher,
 * which both drops a pending result and ends IsPlaying's decoding half.
 */
#include "ui/main/EntrySpeech.h"

#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/PinyinText.h"
#include "platform/audio/SpeechPlayer.h"
#include "platform/audio/VoiceLibrary.h"
#include "platform/ui/EntryViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "ui/main/EntryCommand.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace {

const QString SpeakCaption = QStringLiteral("朗读");
const QString NoRecordingsText =
    QStringLiteral("找不到朗读用的录音（voice 文件夹），无法朗读。其他功能不受影响。");
const QString NoDeviceText = QStringLiteral("没有可用的声音设备，无法朗读。其他功能不受影响。");
const QString MissingText = QStringLiteral("以下音节没有录音，未能读出：%1");
const QString UnknownToneText =
    QStringLiteral("拼音没有声调，词库中也查不到“%1”的声调，无法朗读。");
const QString NoPinyinText = QStringLiteral("这个词条没有拼音，无法朗读。");

} // namespace

TEntrySpeech::TEntrySpeech(QWidget *window, qui::EntryViewer *viewer, ReadingsLookup readingsOf)
    : QObject(window), m_window(window), m_viewer(viewer), m_readingsOf(std::move(readingsOf))
{
    // Window-wide, so Ctrl+S works wherever the focus is in the window.
    ActionSpeak =
        EntryCommand::addWindowAction(window, SpeakCaption, QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(ActionSpeak, &QAction::triggered, this, &TEntrySpeech::Speak);

    QMenu *menu = viewer->PopupMenuRC();
    menu->addSeparator();
    miRCSpeak = EntryCommand::addMenuItem(menu, SpeakCaption, ActionSpeak);
    // After the viewer's own handler, which leaves this item alone.
    connect(menu, &QMenu::aboutToShow, this, &TEntrySpeech::PopupMenuRCPopup);
    // Unlike Ctrl+S, the menu item always starts a new reading: what plays is stopped first, so
    // Speak then finds nothing under way.
    connect(miRCSpeak, &QAction::triggered, this, [this] {
        if (IsPlaying())
            Stop();
        Speak();
    });

    // Forgetting the entry makes a later Speak do nothing and disables the menu item.
    connect(viewer, &qui::EntryViewer::cleared, this, [this] {
        Stop();
        m_name.clear();
        m_pinyin.clear();
    });
    // The filter sees the window's Close event and stops the reading.
    window->installEventFilter(this);
}

TEntrySpeech::~TEntrySpeech() = default;

void TEntrySpeech::SetEntry(const QString &name, const QString &pinyin)
{
    m_name = name;
    m_pinyin = pinyin;
}

bool TEntrySpeech::IsPlaying() const
{
    // A non-null watcher means recordings are still being decoded and nothing plays yet.
    return m_decoding || (m_player && m_player->isPlaying());
}

void TEntrySpeech::Stop()
{
    // Destroying the watcher disconnects its finished signal, so the dropped reading never reaches
    // PlayDecoded.
    m_decoding.reset();
    if (m_player)
        m_player->stop();
}

void TEntrySpeech::PopupMenuRCPopup()
{
    miRCSpeak->setEnabled(m_viewer->ItemCount() > 0 && !m_name.isEmpty());
}

bool TEntrySpeech::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        Stop();
    return QObject::eventFilter(watched, event);
}

void TEntrySpeech::Tell(const QString &text)
{
    qui::showMessage(m_window, text);
}

bool TEntrySpeech::EnsureReady()
{
    if (!m_voices) {
        // With no app context an empty path is handed to standardFolders.
        const QString folder = AppContext ? AppContext->AppPath : QString();
        m_voices =
            std::make_unique<qaudio::VoiceLibrary>(qaudio::VoiceLibrary::standardFolders(folder));
    }
    // An empty folder is taken as no recordings at all.
    if (m_voices->folder().isEmpty()) {
        m_voices.reset(); // looked for again next time: the folder may be put in place meanwhile
        Tell(NoRecordingsText);
        return false;
    }
    // Made once and kept; its started signal is passed on as playbackStarted.
    if (!m_player) {
        m_player = std::make_unique<qaudio::SpeechPlayer>();
        connect(m_player.get(), &qaudio::SpeechPlayer::started, this,
                &TEntrySpeech::playbackStarted);
    }
    return true;
}

void TEntrySpeech::Speak()
{
    // A second call while a reading is under way only stops it.
    if (IsPlaying()) {
        Stop();
        return;
    }
    if (m_name.isEmpty() || m_viewer->ItemCount() == 0)
        return;
    // No syllables at all in the pinyin means there is nothing to read.
    if (SpokenSyllables::fromToneless(m_pinyin).isEmpty()) {
        Tell(NoPinyinText);
        return;
    }
    // Spoken tone changes apply unless the config asks for citation tones; with no app context
    // they always apply.
    const bool citation = AppContext && AppContext->Config->SpeakCitationTones;
    QString unknown;
    const QList<SpokenSyllable> syllables =
        SyllablesToSpeak(m_name, m_pinyin, citation, m_readingsOf, unknown);
    if (!unknown.isEmpty()) {
        Tell(UnknownToneText.arg(unknown));
        return;
    }
    if (!EnsureReady())
        return;
    const QList<qaudio::VoiceLibrary::Recording> recordings = m_voices->recordingsOf(syllables);
    m_toldMissing = qaudio::VoiceLibrary::missingOf(recordings);
    // Decoding starts only if some syllable has a recording. Example: four recordings with one
    // missing gives 1 < 4, so it decodes. With all four missing, only the missing message is
    // shown.
    if (m_toldMissing.size() < recordings.size()) {
        if (!qaudio::SpeechPlayer::hasDevice()) {
            Tell(NoDeviceText);
            return;
        }
        StartDecoding(recordings);
    }
    // Told at once while the decoding goes on in the background.
    if (!m_toldMissing.isEmpty())
        Tell(MissingText.arg(m_toldMissing.join(QStringLiteral("、"))));
}

void TEntrySpeech::StartDecoding(const QList<qaudio::VoiceLibrary::Recording> &recordings)
{
    // m_decoding is null here, because Speak returns early while a decoding is pending.
    m_decoding = std::make_unique<QFutureWatcher<qaudio::VoiceLibrary::Phrase>>();
    connect(m_decoding.get(), &QFutureWatcherBase::finished, this, &TEntrySpeech::PlayDecoded);
    m_decoding->setFuture(qaudio::VoiceLibrary::decodeInBackground(recordings));
}

// A recording that was found but did not decode is told now; those told before are not again.
void TEntrySpeech::PlayDecoded()
{
    qaudio::VoiceLibrary::Phrase phrase = m_decoding->result();
    // m_decoding is null from here, so IsPlaying now depends on the player alone.
    m_decoding.release()->deleteLater(); // it is the one calling
    QStringList failed = phrase.missing;
    // Each told name removes one occurrence. Example: told {ma} and missing {ma, hao} leaves
    // {hao}.
    for (const QString &told : std::as_const(m_toldMissing))
        failed.removeOne(told);
    if (!phrase.samples.empty()) {
        QString error;
        // Any failure to play is told as no sound device; the error text is not shown.
        if (!m_player->play(std::move(phrase.samples), error)) {
            Tell(NoDeviceText);
            return;
        }
    }
    if (!failed.isEmpty())
        Tell(MissingText.arg(failed.join(QStringLiteral("、"))));
}

QList<SpokenSyllable> TEntrySpeech::SyllablesToSpeak(const QString &name, const QString &pinyin,
                                                     bool citationTones,
                                                     const ReadingsLookup &readingsOf,
                                                     QString &unknown)
{
    unknown.clear();
    QList<SpokenSyllable> syllables;
    if (PinyinText::hasTones(pinyin)) {
        syllables = SpokenSyllables::citationTones(name, SpokenSyllables::fromReading(pinyin));
    } else {
        syllables = SpokenSyllables::fromToneless(pinyin);
        QHash<char32_t, QList<SpokenSyllable>> known;
        for (const char32_t c : SpokenSyllables::readCharacters(name)) {
            // Each distinct character is looked up once. Without a lookup function, known stays
            // empty for fillTones.
            if (!known.contains(c) && readingsOf) {
                const QString character = QString::fromUcs4(&c, 1);
                known.insert(c, SpokenSyllables::readingsOfCharacter(c, readingsOf(character)));
            }
        }
        unknown = SpokenSyllables::fillTones(name, syllables, known);
        // Any character without a known tone yields no syllables, and the caller tells the user.
        if (!unknown.isEmpty())
            return {};
    }
    return citationTones ? syllables : SpokenSyllables::spokenTones(name, syllables);
}
