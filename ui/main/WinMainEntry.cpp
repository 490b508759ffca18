// The entry document in the viewer.
#include "ui/main/WinMain.h"

#include "core/EntryText.h"
#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/EntryViewer.h"
#include "resources/QuorvelImages.h"
#include "ui/main/EntrySpeech.h"

namespace {

enum TextStyle { NormalText = 0, SectionTitle = 2 };

} // namespace

void TMainForm::ShowEntry(const QString &name, const QString &pinyin, const QString &description,
                          const QString &category, const QString &example)
{
    RichView->Clear();
    for (const EntryText::Piece &piece :
         EntryText::Compose({name, pinyin, description, category, example})) {
        if (piece.kind == EntryText::Piece::Kind::Title) {
            RichView->AddBullet(QuorvelImages::SectionBullet, ImageList, true);
            RichView->AddTextOnCurrentLine(piece.text, SectionTitle);
        } else {
            RichView->AddTextBlock(piece.text, NormalText);
        }
    }
    RichView->Format();
    RichView->Refresh();
    Speech->SetEntry(name, pinyin);
}

QString TMainForm::PinyinToShow(const qdb::ResultSet &items)
{
    const QString itemPY = items.FieldValue(Column::ItemPY).toString();
    const QVariant itemId = items.FieldValue(Column::ItemID);
    return itemId.isNull() ? itemPY : Sys->GetItemReading(itemId.toInt(), itemPY);
}
