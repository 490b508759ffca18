// The entry document in the viewer.
#include "ui/main/WinMain.h"

#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/EntryViewer.h"
#include "resources/QuorvelImages.h"
#include "ui/main/EntrySpeech.h"

namespace {

enum TextStyle { NormalText = 0, SectionTitle = 2 };
const QString SectionSeparator = QStringLiteral("\r\n ");
const QString PinyinOpening = QStringLiteral("        [");

} // namespace

void TMainForm::ShowEntry(const QString &name, const QString &pinyin, const QString &description,
                          const QString &category, const QString &example)
{
    const auto addSectionTitle = [this](const QString &title) {
        RichView->AddBullet(QuorvelImages::SectionBullet, ImageList, true);
        RichView->AddTextOnCurrentLine(title, SectionTitle);
    };
    RichView->Clear();
    if (!name.isEmpty()) {
        addSectionTitle(QStringLiteral("词条"));
        RichView->AddTextBlock(name + PinyinOpening + pinyin + QLatin1Char(']'), NormalText);
        RichView->AddTextBlock(SectionSeparator, NormalText);
    }
    addSectionTitle(QStringLiteral("解释"));
    RichView->AddTextBlock(description, NormalText);
    RichView->AddTextBlock(SectionSeparator, NormalText);
    if (!category.isEmpty()) {
        addSectionTitle(QStringLiteral("分类"));
        RichView->AddTextBlock(category, NormalText);
        RichView->AddTextBlock(SectionSeparator, NormalText);
    }
    addSectionTitle(QStringLiteral("例句"));
    RichView->AddTextBlock(example, NormalText);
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
