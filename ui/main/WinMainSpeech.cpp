// Reading the entry aloud: the window's part of it.
#include "ui/main/WinMain.h"

#include "data/BizVestri.h"
#include "ui/main/EntrySpeech.h"

void TMainForm::createSpeech()
{
    // The readings of a toneless idiom's characters come from the catalogue, on demand.
    Speech = new TEntrySpeech(this, RichView, [this](const QString &character) {
        return Sys ? Sys->GetReadingsOfCharacter(character) : QList<std::pair<QString, QString>>();
    });
}
