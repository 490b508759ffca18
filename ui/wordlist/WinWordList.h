#pragma once

#include "data/DBAWordList.h"

#include <QList>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace qui {
class EntryViewer;
class ImageList;
} // namespace qui

// The window 生词本: the idioms of the user's word list with their readings, in the order they
// were added or in pinyin order; the entry of the one selected as the main window shows it;
// taking one out, emptying the list (asked first), exporting it for flashcards, and backing up
// and restoring the user's own idioms.
class TWordListForm : public QWidget
{
    Q_OBJECT
public:
    TWordListForm(QWidget *parent, const qui::ImageList &images);
    ~TWordListForm() override;

    // What the file dialogs ask: a caption, a name filter and whether a file is to be written.
    // Tests replace it so that nothing blocks; an empty answer is a cancel.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption,
                                              const QString &filter, bool forSaving)>;
    FileChooser ChooseFile;

    // Reads the list anew and shows it, keeping the selected idiom where it is still listed.
    // False, after saying so, when the catalogue cannot be read (the list then shows empty).
    bool LoadList();
    [[nodiscard]] const QList<WordListEntry> &Entries() const { return m_entries; }

    QRadioButton *RadioButtonAdded = nullptr;
    QRadioButton *RadioButtonPinyin = nullptr;
    QTreeWidget *TreeWords = nullptr;
    qui::EntryViewer *RichView = nullptr;
    QLabel *LabelCount = nullptr;
    QPushButton *ButtonRemove = nullptr;
    QPushButton *ButtonClear = nullptr;
    QPushButton *ButtonExportAnki = nullptr;
    QPushButton *ButtonExportCsv = nullptr;
    QPushButton *ButtonExportOwn = nullptr;
    QPushButton *ButtonImportOwn = nullptr;
    QPushButton *ButtonClose = nullptr;

    void ButtonRemoveClick();
    void ButtonClearClick();
    void ExportWords(bool csv);
    void ButtonExportOwnClick();
    void ButtonImportOwnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createParts();
    QWidget *createButtons();
    void ShowSelected();
    void UpdateButtons();
    [[nodiscard]] int SelectedIndex() const;

    const qui::ImageList &m_images;
    QButtonGroup *m_order = nullptr;
    QList<WordListEntry> m_entries;
};
