// The entry document in the viewer.
#include "ui/main/WinMain.h"

#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "platform/db/ResultSet.h"
#include "ui/chain/ChainCommand.h"
#include "ui/main/EntryShow.h"
#include "ui/main/EntrySpeech.h"
#include "ui/main/EntryWordList.h"
#include "ui/strokes/StrokesCommand.h"

void TMainForm::ShowEntry(const QString &name, const QString &pinyin, const QString &description,
                          const QString &category, const QString &example)
{
    // The viewer is filled first, then each command learns the name, and Speech also learns the
    // pinyin. All four command pointers are dereferenced, so they must exist before the first
    // entry is shown; createParts makes them.
    ShowEntryIn(*RichView, ImageList, {name, pinyin, description, category, example});
    Speech->SetEntry(name, pinyin);
    WordList->SetEntry(name);
    Chain->SetEntry(name);
    Strokes->SetEntry(name);
}

QString TMainForm::PinyinToShow(const qdb::ResultSet &items)
{
    const QString itemPY = items.FieldValue(Column::ItemPY).toString();
    const QVariant itemId = items.FieldValue(Column::ItemID);
    // With a null ItemID there is nothing to look the reading up by, so ItemPY is shown as stored.
    // Otherwise Sys is asked for the reading, with ItemPY passed along.
    return itemId.isNull() ? itemPY : Sys->GetItemReading(itemId.toInt(), itemPY);
}
