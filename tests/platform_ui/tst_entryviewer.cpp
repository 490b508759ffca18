/*
 * Qt Test suite for EntryViewer. It drives the viewer directly and also through
 * TMainForm::ShowEntry, and checks how text blocks are cut into items, how lines wrap, what a
 * selection copies, the context menu, keys, mouse drags, painting and zoom. Helpers in the
 * anonymous namespace build the icon list, read each laid-out line back as text, size the viewer
 * to a chosen text width, find the viewport point of a document position, and send wheel events.
 * Most tests add items, then call Format or resize, then inspect Layout(), SelectedText or the
 * clipboard.
 */
#include "platform/ui/EntryTextStyles.h"
#include "platform/ui/EntryViewer.h"
#include "ui/main/WinMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

using qui::EntryLayout;
using qui::EntryPosition;
using qui::EntryViewer;
using qui::ImageList;

// Registers EntryPosition with the meta-type system so it can be a QTest data column and be read
// with QFETCH.
Q_DECLARE_METATYPE(qui::EntryPosition)

namespace qui {
// Found by argument-dependent lookup, so a failed QCOMPARE on two positions prints them as "(item,
// offset)". QTest takes ownership of the returned char array.
char *toString(const EntryPosition &position)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(position.item).arg(position.offset));
}
} // namespace qui

namespace {

// Index into the icon list. lineTexts writes a bullet as "[2]", which is what the expected entry
// lines contain.
constexpr int bulletImage = 2;
// Style indexes passed to EntryTextStyles::font and stored on each text item.
constexpr int textStyle = 0;
constexpr int titleStyle = 2;

// Builds 13 solid 16×16 icons with hues 0, 25, …, 300, so each index gets a distinct colour.
// titleStandsRightOfTheBullet relies on this 16-pixel size for the bullet width.
ImageList makeImageList()
{
    ImageList images;
    for (int i = 0; i < 13; ++i) {
        QPixmap picture(16, 16);
        picture.fill(QColor::fromHsv(i * 25, 200, 200));
        images.add(QIcon(picture));
    }
    return images;
}

// The main window, whose own ShowEntry builds the entry document in its viewer.
struct EntryWindow
{
    // The window gets a fixed size, so the entry is laid out at a known width.
    EntryWindow() { window.resize(800, 600); }

    // Fills the window's viewer through the real ShowEntry path and returns that viewer for
    // inspection.
    EntryViewer &show(const QString &name, const QString &pinyin, const QString &description,
                      const QString &category, const QString &example)
    {
        window.ShowEntry(name, pinyin, description, category, example);
        return viewer;
    }

    TMainForm window;
    // Declared after window, so window is fully constructed before RichView is dereferenced here.
    EntryViewer &viewer = *window.RichView;
};

// Each laid-out line as its text, a bullet written as "[n]" with its image index.
QStringList lineTexts(const EntryViewer &viewer)
{
    // Builds one string per laid-out line by joining its fragments in order.
    QStringList lines;
    for (const qui::EntryLine &line : viewer.Layout().lines()) {
        QString text;
        for (const qui::EntryFragment &fragment : line.fragments) {
            // A fragment refers to its item by index and covers the character range [start, end)
            // of that item's text.
            const qui::EntryItem &item = viewer.Item(fragment.item);
            if (item.isBullet())
                text += u'[' + QString::number(item.imageIndex) + u']';
            else
                text += item.text.mid(fragment.start, fragment.end - fragment.start);
        }
        lines.append(text);
    }
    return lines;
}

// Pixel width of the text in the font of the given style. Tests add a small slack to this value to
// choose a wrap width.
qreal advance(const QString &text, int style)
{
    return QFontMetricsF(qui::EntryTextStyles::font(style)).horizontalAdvance(text);
}

// Sizes the viewer so that its text width (client width less both margins) is at least
// `textWidth` and less than one pixel more.
void setTextWidth(EntryViewer &viewer, qreal textWidth)
{
    viewer.show(); // a hidden scroll area lays out its viewport only when shown
    // The part of the widget's width not given to the viewport, i.e. the frame plus any vertical
    // scroll bar.
    const int frame = viewer.width() - viewer.viewport()->width();
    const int margins = EntryLayout::leftMargin + EntryLayout::rightMargin;
    // Rounds up before adding the margins. For example, 57.3 becomes 58, so the text width is at
    // least 57.3 and less than 58.3.
    viewer.resize(static_cast<int>(std::ceil(textWidth)) + margins + frame, 300);
    // Lays out again at the new width, so the caller can read Layout() at once.
    viewer.Format();
}

// The viewport point that lies on a document position.
QPoint pointOf(const EntryViewer &viewer, EntryPosition position)
{
    // Takes the first fragment of the item whose range holds the offset, end included. An offset
    // shared by two adjacent fragments therefore resolves to the earlier one.
    for (const qui::EntryLine &line : viewer.Layout().lines()) {
        for (const qui::EntryFragment &fragment : line.fragments) {
            if (fragment.item != position.item || position.offset < fragment.start ||
                position.offset > fragment.end)
                continue;
            // A text fragment has its own QTextLayout, so the x position comes from cursorToX on
            // its single line. A bullet has none, so offset 0 is its left edge and any other
            // offset is its right edge.
            const qreal x = fragment.text
                                ? fragment.left + fragment.text->lineAt(0).cursorToX(
                                                      position.offset - fragment.start)
                                : fragment.left + (position.offset == 0 ? 0 : fragment.width);
            // Uses the vertical middle of the line, converted from document coordinates to
            // viewport coordinates by subtracting the scroll value.
            const qreal y = line.top + line.height / 2 - viewer.verticalScrollBar()->value();
            return QPointF(x, y).toPoint();
        }
    }
    // A null point when no fragment holds the position.
    return {};
}

// Sends a wheel event at the viewport centre with angle delta (0, delta) and no pixel delta. One
// mouse notch is 120.
void sendWheel(EntryViewer &viewer, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF centre = QRectF(viewer.viewport()->rect()).center();
    QWheelEvent wheel(centre, viewer.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // Sent to the viewport, because a scroll area handles wheel events there.
    QApplication::sendEvent(viewer.viewport(), &wheel);
}

} // namespace

// Each private slot is a test function. A slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestEntryViewer : public QObject
{
    Q_OBJECT

private:
    // Built once and shared by every test that adds bullets.
    ImageList m_images = makeImageList();

    // bullet, "Title" beside it, "hello world", an empty line, a blank line, "last", a second
    // bullet with "End" beside it.
    void buildSampleDocument(EntryViewer &viewer)
    {
        // Items are 0 bullet, 1 "Title", 2 "hello world", 3 "", 4 " ", 5 "last", 6 bullet, 7
        // "End". The partial-selection and mouse rows index into this list.
        viewer.AddBullet(bulletImage, m_images, true);
        viewer.AddTextOnCurrentLine(QStringLiteral("Title"), titleStyle);
        viewer.AddTextFromNewLine(QStringLiteral("hello world"), textStyle);
        // Per the "separator" row, this block splits into the empty item 3 and the one-blank item
        // 4.
        viewer.AddTextBlock(QStringLiteral("\r\n "), textStyle);
        viewer.AddTextFromNewLine(QStringLiteral("last"), textStyle);
        viewer.AddBullet(bulletImage, m_images, true);
        viewer.AddTextOnCurrentLine(QStringLiteral("End"), titleStyle);
        // A 400×300 size that pointsOutsideTheTextMapToLineEnds relies on for its x = 390 probes.
        viewer.resize(400, 300);
        viewer.Format();
    }

private Q_SLOTS:
    // Runs before every test function and every data row, so text left on the clipboard by one
    // test cannot satisfy a later comparison.
    void init() { QGuiApplication::clipboard()->clear(); }

    // The rules: each CR LF, lone LF and lone CR is one break, and LF CR is two breaks. A final
    // break adds no empty item, and empty text still yields one empty item. "a\r\r\nb" is a lone
    // CR followed by a CR LF, so it yields an empty item in the middle.
    void textBlockCutsAtEveryLineBreak_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty text is one empty item") << "" << QStringList{""};
        QTest::newRow("no break") << "abc" << QStringList{"abc"};
        QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("LF alone") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("CR alone") << "a\rb" << QStringList{"a", "b"};
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
        QTest::newRow("empty line kept") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("final break adds nothing") << "a\r\n" << QStringList{"a"};
        QTest::newRow("break alone") << "\r\n" << QStringList{""};
        QTest::newRow("separator") << "\r\n " << QStringList{"", " "};
        QTest::newRow("CR before CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"};
    }

    // The block is added after "before", which sits on the current line. Every piece still becomes
    // its own item starting a new line, so there are 1 + pieces items, each with the text style.
    void textBlockCutsAtEveryLineBreak()
    {
        QFETCH(QString, block);
        QFETCH(QStringList, items);
        EntryViewer viewer;
        viewer.AddTextOnCurrentLine(QStringLiteral("before"), titleStyle);
        viewer.AddTextBlock(block, textStyle);

        QCOMPARE(viewer.ItemCount(), 1 + items.size());
        for (int i = 0; i < items.size(); ++i) {
            const qui::EntryItem &item = viewer.Item(1 + i);
            QCOMPARE(item.text, items.at(i));
            QCOMPARE(item.style, textStyle);
            QVERIFY(item.newLine);
        }
    }

    // The first item of a document starts a line even when it is added with AddTextOnCurrentLine.
    // After Clear, the same holds for a bullet added with false as its last argument.
    void firstItemStartsTheFirstLine()
    {
        EntryViewer viewer;
        viewer.AddTextOnCurrentLine(QStringLiteral("a"), textStyle);
        viewer.AddTextOnCurrentLine(QStringLiteral("b"), textStyle);
        QVERIFY(viewer.Item(0).newLine);
        QVERIFY(!viewer.Item(1).newLine);

        viewer.Clear();
        QCOMPARE(viewer.ItemCount(), 0);
        viewer.AddBullet(bulletImage, m_images, false);
        QVERIFY(viewer.Item(0).newLine);
        QCOMPARE(viewer.Item(0).imageIndex, bulletImage);
    }

    // Each section is a heading line followed by its content, with "\r\n\r\n \r\n" (an empty line
    // and a one-blank line) between sections. The name line is the name, eight spaces, then the
    // pinyin in brackets. An empty name drops the 词条 section and an empty category drops 分类. An
    // empty description or example keeps its heading. In the description, a lone LF becomes CR LF
    // and the final break is dropped.
    void wholeEntryCopiesAsPlainText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("example");
        QTest::addColumn<QString>("copied");

        QTest::newRow("all sections") << "A"
                                      << "p"
                                      << "d"
                                      << "c"
                                      << "e"
                                      << "词条\r\nA        [p]\r\n\r\n \r\n解释\r\nd\r\n\r\n "
                                         "\r\n分类\r\nc\r\n\r\n \r\n例句\r\ne";
        QTest::newRow("from the category view: no category")
            << "A"
            << "p"
            << "d"
            << ""
            << "e"
            << "词条\r\nA        [p]\r\n\r\n \r\n解释\r\nd\r\n\r\n \r\n例句\r\ne";
        QTest::newRow("no name: no section 词条")
            << ""
            << "p"
            << "d"
            << "c"
            << "e"
            << "解释\r\nd\r\n\r\n \r\n分类\r\nc\r\n\r\n \r\n例句\r\ne";
        QTest::newRow("empty pinyin")
            << "一心一意"
            << ""
            << "d"
            << ""
            << "e"
            << "词条\r\n一心一意        []\r\n\r\n \r\n解释\r\nd\r\n\r\n \r\n例句\r\ne";
        QTest::newRow("no description, no example")
            << "A"
            << "p"
            << ""
            << "c"
            << ""
            << "词条\r\nA        [p]\r\n\r\n \r\n解释\r\n\r\n\r\n \r\n分类\r\nc\r\n\r\n "
               "\r\n例句\r\n";
        QTest::newRow("description of several lines")
            << "A"
            << "p"
            << "l1\nl2\r\n\r\nl3\r\n"
            << ""
            << "e"
            << "词条\r\nA        [p]\r\n\r\n \r\n解释\r\nl1\r\nl2\r\n\r\nl3\r\n\r\n \r\n例句\r\ne";
    }

    // Comparing both SelectedText and the clipboard shows that a copy writes exactly the text
    // SelectedText returns.
    void wholeEntryCopiesAsPlainText()
    {
        QFETCH(QString, name);
        QFETCH(QString, pinyin);
        QFETCH(QString, description);
        QFETCH(QString, category);
        QFETCH(QString, example);
        QFETCH(QString, copied);
        EntryWindow entry;
        EntryViewer &viewer = entry.show(name, pinyin, description, category, example);

        viewer.miRCSelectAllClick();
        viewer.miRCCopyClick();

        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(viewer.SelectedText(), copied);
    }

    // Expected on-screen lines. Empty items make no line, so only the one-blank item shows between
    // sections, and a blank line inside the explanation disappears. With no description, 解释 is
    // followed directly by the " " line.
    void entryShowsOneEmptyLookingLineBetweenSections_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("example");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line each")
            << "d"
            << "e"
            << QStringList{"[2]词条", "A        [p]", " ", "[2]解释", "d", " ", "[2]分类", "c",
                           " ",       "[2]例句",      "e"};
        QTest::newRow("blank line inside the explanation does not show")
            << "l1\r\n\r\nl3"
            << "e" << QStringList{"[2]词条", "A        [p]", " ", "[2]解释", "l1",      "l3",
                                  " ",       "[2]分类",      "c", " ",       "[2]例句", "e"};
        QTest::newRow("no explanation, no example")
            << ""
            << "" << QStringList{"[2]词条", "A        [p]", " ", "[2]解释", " ", "[2]分类", "c",
                                 " ",       "[2]例句"};
    }

    void entryShowsOneEmptyLookingLineBetweenSections()
    {
        QFETCH(QString, description);
        QFETCH(QString, example);
        QFETCH(QStringList, lines);
        EntryWindow entry;
        EntryViewer &viewer = entry.show("A", "p", description, "c", example);

        QCOMPARE(lineTexts(viewer), lines);
    }

    // The bullet starts at the left margin with the icon's 16-pixel width. The title starts at or
    // after the bullet's right edge, and the line is at least as tall as the icon.
    void titleStandsRightOfTheBullet()
    {
        EntryWindow entry;
        EntryViewer &viewer = entry.show("A", "p", "d", "c", "e");

        const qui::EntryLine &first = viewer.Layout().lines().constFirst();
        QCOMPARE(first.fragments.size(), 2);
        const qui::EntryFragment &bullet = first.fragments.at(0);
        const qui::EntryFragment &title = first.fragments.at(1);
        QCOMPARE(bullet.left, qreal(EntryLayout::leftMargin));
        QCOMPARE(bullet.width, qreal(16));
        QVERIFY(title.left >= bullet.left + bullet.width);
        QVERIFY(first.height >= 16);
    }

    // Empty items, whether on a new line or on the current line, produce no fragments and add no
    // height. A document of only empty items has no lines and zero height; "\r\n\r\n" yields two
    // empty items under the splitting rules.
    void emptyTextItemsTakeNoRoom()
    {
        EntryViewer withEmpty;
        withEmpty.resize(300, 200);
        withEmpty.AddTextFromNewLine(QStringLiteral("a"), textStyle);
        withEmpty.AddTextFromNewLine(QString(), textStyle);
        withEmpty.AddTextOnCurrentLine(QString(), textStyle);
        withEmpty.AddTextFromNewLine(QString(), textStyle);
        withEmpty.AddTextFromNewLine(QStringLiteral("b"), textStyle);
        withEmpty.Format();

        EntryViewer without;
        without.resize(300, 200);
        without.AddTextFromNewLine(QStringLiteral("a"), textStyle);
        without.AddTextFromNewLine(QStringLiteral("b"), textStyle);
        without.Format();

        QCOMPARE(lineTexts(withEmpty), (QStringList{"a", "b"}));
        QCOMPARE(withEmpty.Layout().height(), without.Layout().height());

        EntryViewer onlyEmpty;
        onlyEmpty.AddTextBlock(QStringLiteral("\r\n\r\n"), textStyle);
        onlyEmpty.Format();
        QCOMPARE(onlyEmpty.ItemCount(), 2);
        QVERIFY(onlyEmpty.Layout().lines().isEmpty());
        QCOMPARE(onlyEmpty.Layout().height(), qreal(0));
    }

    // The width holds "one two " plus 3 pixels but not "three". The break comes after the blank,
    // and the blank stays at the end of the first line.
    void wrapsAfterTheLastBlankThatFits()
    {
        EntryViewer viewer;
        viewer.AddTextFromNewLine(QStringLiteral("one two three"), textStyle);
        setTextWidth(viewer, advance(QStringLiteral("one two "), textStyle) + 3);

        QCOMPARE(lineTexts(viewer), (QStringList{"one two ", "three"}));
    }

    // The width is firstLine's advance plus 1 pixel. Where firstLine ends just before a closing
    // mark, or on an opening mark, the expected first line is shorter: a closing mark that would
    // start the next line pulls the character before it along. In "他说「好」。再" this applies twice,
    // and then 「 cannot end a line, so only "他说" stays. Text that is all punctuation still breaks
    // after what fits.
    void wrapsAfterTheLastCharacterThatFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("word longer than the line") << "abcdefghij"
                                                   << "abcdef" << QStringList{"abcdef", "ghij"};
        QTest::newRow("Chinese without blanks")
            << "一二三四五六七八"
            << "一二三" << QStringList{"一二三", "四五六", "七八"};
        // Chinese line breaking: no line starts with closing punctuation nor ends with opening
        // punctuation; the character before is carried to the next line instead.
        QTest::newRow("full stop") << "一见钟情。也指"
                                   << "一见钟情" << QStringList{"一见钟", "情。也指"};
        QTest::newRow("comma") << "一心一意，专心"
                               << "一心一意" << QStringList{"一心一", "意，专心"};
        QTest::newRow("closing quote then full stop")
            << "他说「好」。再"
            << "他说「好」" << QStringList{"他说", "「好」。再"};
        QTest::newRow("opening bracket") << "一二三（四五）"
                                         << "一二三（" << QStringList{"一二三", "（四五）"};
        QTest::newRow("only punctuation still wraps")
            << "。。。。。。"
            << "。。。" << QStringList{"。。。", "。。。"};
    }

    // Besides the breaks, every line must end within the text width measured from the left margin.
    void wrapsAfterTheLastCharacterThatFits()
    {
        QFETCH(QString, text);
        QFETCH(QString, firstLine);
        QFETCH(QStringList, lines);
        EntryViewer viewer;
        viewer.AddTextFromNewLine(text, textStyle);
        setTextWidth(viewer, advance(firstLine, textStyle) + 1);

        QCOMPARE(lineTexts(viewer), lines);
        for (const qui::EntryLine &line : viewer.Layout().lines())
            QVERIFY(line.right() <= EntryLayout::leftMargin + viewer.Layout().textWidth());
    }

    // The continuing text has no blank to break at, and it fits on a line of its own, so all of it
    // moves to the next line rather than being split after the title.
    void continuingTextWithoutBlankMovesToTheNextLine()
    {
        EntryViewer viewer;
        viewer.AddTextFromNewLine(QStringLiteral("词条"), titleStyle);
        viewer.AddTextOnCurrentLine(QStringLiteral("一二三四五"), textStyle);
        setTextWidth(viewer, advance(QStringLiteral("一二三四五"), textStyle) + 1);

        QCOMPARE(lineTexts(viewer), (QStringList{"词条", "一二三四五"}));
    }

    // When the continuing text does contain a blank, it fills the current line up to that blank,
    // unlike the previous case.
    void continuingTextBreaksAtABlankOnTheSameLine()
    {
        EntryViewer viewer;
        viewer.AddTextFromNewLine(QStringLiteral("xx"), textStyle);
        viewer.AddTextOnCurrentLine(QStringLiteral("one two three"), textStyle);
        setTextWidth(viewer, advance(QStringLiteral("xxone two "), textStyle) + 3);

        QCOMPARE(lineTexts(viewer), (QStringList{"xxone two ", "three"}));
    }

    // Positions are (item, offset) in the sample document. Bullets add no text, and each crossing
    // into an item that starts a line adds "\r\n". This is why the empty item 3 and blank item 4
    // give "\r\n\r\n \r\n", and why ending on bullet 6 still adds the break. Reversed bounds copy
    // the same text as ordered ones.
    void partialSelectionCopiesItsText_data()
    {
        QTest::addColumn<EntryPosition>("start");
        QTest::addColumn<EntryPosition>("end");
        QTest::addColumn<QString>("copied");
        QTest::newRow("inside one item") << EntryPosition{2, 0} << EntryPosition{2, 5} << "hello";
        QTest::newRow("reversed bounds") << EntryPosition{2, 5} << EntryPosition{2, 0} << "hello";
        QTest::newRow("a bullet alone") << EntryPosition{0, 0} << EntryPosition{0, 1} << "";
        QTest::newRow("bullet to title") << EntryPosition{0, 0} << EntryPosition{1, 3} << "Tit";
        QTest::newRow("title into the next line")
            << EntryPosition{1, 2} << EntryPosition{2, 5} << "tle\r\nhello";
        QTest::newRow("over the empty and the blank item")
            << EntryPosition{2, 6} << EntryPosition{5, 2} << "world\r\n\r\n \r\nla";
        QTest::newRow("ends at the start of an item")
            << EntryPosition{2, 6} << EntryPosition{5, 0} << "world\r\n\r\n \r\n";
        QTest::newRow("starts at the end of an item")
            << EntryPosition{1, 5} << EntryPosition{2, 5} << "\r\nhello";
        QTest::newRow("ends on a bullet")
            << EntryPosition{5, 0} << EntryPosition{6, 1} << "last\r\n";
        QTest::newRow("over a bullet") << EntryPosition{5, 2} << EntryPosition{7, 3} << "st\r\nEnd";
    }

    // "old" is put on the clipboard first, so the "a bullet alone" row shows that CopyDef replaced
    // it with empty text.
    void partialSelectionCopiesItsText()
    {
        QFETCH(EntryPosition, start);
        QFETCH(EntryPosition, end);
        QFETCH(QString, copied);
        EntryViewer viewer;
        buildSampleDocument(viewer);
        QCOMPARE(viewer.ItemCount(), 8);

        // Only a non-empty range counts as a selection; emptySelectionCopiesNothing checks the
        // equal-bounds case.
        viewer.SetSelectionBounds(start.item, start.offset, end.item, end.offset);
        QVERIFY(viewer.SelectionExists());
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        viewer.CopyDef();

        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // Equal bounds give no selection, and then neither the menu handler nor CopyDef touches the
    // clipboard.
    void emptySelectionCopiesNothing()
    {
        EntryViewer viewer;
        buildSampleDocument(viewer);
        viewer.SetSelectionBounds(2, 3, 2, 3);
        QVERIFY(!viewer.SelectionExists());

        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        viewer.miRCCopyClick();
        viewer.CopyDef();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("old"));
    }

    // Enabled states are set by PopupMenuRCPopup. Select all is enabled only when the document has
    // content, and copy only when a selection exists. Showing another entry drops the selection,
    // and Clear disables both actions.
    void contextMenuFollowsDocumentAndSelection()
    {
        EntryWindow entry;
        EntryViewer &viewer = entry.viewer;
        viewer.PopupMenuRCPopup();
        QCOMPARE(viewer.miRCSelectAll()->text(), QStringLiteral("全选"));
        QCOMPARE(viewer.miRCCopy()->text(), QStringLiteral("复制"));
        QCOMPARE(viewer.miRCSelectAll()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(viewer.miRCCopy()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QVERIFY(!viewer.miRCSelectAll()->isEnabled());
        QVERIFY(!viewer.miRCCopy()->isEnabled());

        viewer.miRCSelectAllClick(); // on an empty document: nothing to select
        QVERIFY(!viewer.SelectionExists());

        entry.show("A", "p", "d", "c", "e");
        viewer.PopupMenuRCPopup();
        QVERIFY(viewer.miRCSelectAll()->isEnabled());
        QVERIFY(!viewer.miRCCopy()->isEnabled());

        viewer.miRCSelectAll()->trigger();
        QVERIFY(viewer.SelectionExists());
        viewer.PopupMenuRCPopup();
        QVERIFY(viewer.miRCCopy()->isEnabled());
        viewer.miRCCopy()->trigger();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("词条\r\nA")));

        entry.show("B", "p", "d", "c", "e");
        QVERIFY(!viewer.SelectionExists());
        viewer.PopupMenuRCPopup();
        QVERIFY(!viewer.miRCCopy()->isEnabled());

        viewer.Clear();
        viewer.PopupMenuRCPopup();
        QVERIFY(!viewer.miRCSelectAll()->isEnabled());
        QVERIFY(!viewer.miRCCopy()->isEnabled());
    }

    // Select all is forced on and then the menu is opened on an empty viewer. Seeing it disabled
    // afterwards shows that opening the menu runs the same update as PopupMenuRCPopup.
    void openingTheMenuRunsThePopupHandler()
    {
        EntryViewer viewer;
        viewer.resize(300, 200);
        viewer.show();
        viewer.miRCSelectAll()->setEnabled(true);
        viewer.PopupMenuRC()->popup(viewer.mapToGlobal(QPoint(10, 10)));
        QVERIFY(!viewer.miRCSelectAll()->isEnabled());
        // Hides the popup so it does not stay open after the test.
        viewer.PopupMenuRC()->hide();
    }

    void keysSelectAllAndCopy_data()
    {
        QTest::addColumn<int>("copyKey");
        QTest::newRow("Ctrl+C") << int(Qt::Key_C);
        QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert);
    }

    // Before Ctrl+A there is no selection, so the first copy key leaves "old". The expected text
    // has no 分类 section because the category is empty.
    void keysSelectAllAndCopy()
    {
        QFETCH(int, copyKey);
        EntryWindow entry;
        EntryViewer &viewer = entry.show("A", "p", "d", "", "e");
        entry.window.show();
        viewer.setFocus();

        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        QTest::keyClick(&viewer, static_cast<Qt::Key>(copyKey), Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("old"));

        QTest::keyClick(&viewer, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(viewer.SelectionExists());
        QTest::keyClick(&viewer, static_cast<Qt::Key>(copyKey), Qt::ControlModifier);
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral("词条\r\nA        [p]\r\n\r\n \r\n解释\r\nd\r\n\r\n \r\n例句\r\ne"));
    }

    // Starting on the bullet (0, 0) copies just "Title", because a bullet adds no text.
    void mouseDragSelects_data()
    {
        QTest::addColumn<EntryPosition>("press");
        QTest::addColumn<EntryPosition>("release");
        QTest::addColumn<QString>("copied");
        QTest::newRow("inside one line") << EntryPosition{2, 0} << EntryPosition{2, 5} << "hello";
        QTest::newRow("backwards") << EntryPosition{2, 11} << EntryPosition{2, 6} << "world";
        QTest::newRow("over lines")
            << EntryPosition{1, 2} << EntryPosition{5, 2} << "tle\r\nhello world\r\n\r\n \r\nla";
        QTest::newRow("from the bullet") << EntryPosition{0, 0} << EntryPosition{1, 5} << "Title";
    }

    // The PositionAt checks first confirm that the computed points map back to the same positions,
    // so a failure here lies in the drag handling, not in hit-testing.
    void mouseDragSelects()
    {
        QFETCH(EntryPosition, press);
        QFETCH(EntryPosition, release);
        QFETCH(QString, copied);
        EntryViewer viewer;
        buildSampleDocument(viewer);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));

        QWidget *surface = viewer.viewport();
        const QPoint from = pointOf(viewer, press);
        const QPoint to = pointOf(viewer, release);
        QCOMPARE(viewer.PositionAt(from), press);
        QCOMPARE(viewer.PositionAt(to), release);
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        // A move halfway between the points, then at the target, before the release.
        QTest::mouseMove(surface, (from + to) / 2);
        QTest::mouseMove(surface, to);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, to);

        QCOMPARE(viewer.SelectedText(), copied);
        viewer.CopyDef();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // (0, 0) maps to the document start. x = 1 lies in the left margin and maps to the start of
    // "hello world" (2, 0). x = 390 lies past its end and maps to (2, 11). A point at the bottom
    // right, past all the text, maps to the end of "End" (7, 3).
    void pointsOutsideTheTextMapToLineEnds()
    {
        EntryViewer viewer;
        buildSampleDocument(viewer);
        const auto &lines = viewer.Layout().lines();
        const int secondLine = static_cast<int>(lines.at(1).top + lines.at(1).height / 2);

        QCOMPARE(viewer.PositionAt(QPoint(0, 0)), (EntryPosition{0, 0}));
        QCOMPARE(viewer.PositionAt(QPoint(1, secondLine)), (EntryPosition{2, 0}));
        QCOMPARE(viewer.PositionAt(QPoint(390, secondLine)), (EntryPosition{2, 11}));
        QCOMPARE(viewer.PositionAt(QPoint(390, 290)), (EntryPosition{7, 3}));
    }

    // With StrongFocus policy, a click on the viewport takes the focus away from the line edit.
    void clickGivesTheFocus()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        auto *viewer = new EntryViewer(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(viewer);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QVERIFY(edit->hasFocus());

        QCOMPARE(viewer->focusPolicy(), Qt::StrongFocus);
        QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(viewer->hasFocus());
    }

    // Forty lines overflow the 120-pixel height. A new Format scrolls back to the top, and the
    // selection of "line" in item 3 survives it.
    void formatShowsTheTopAndKeepsTheSelection()
    {
        EntryViewer viewer;
        viewer.resize(300, 120);
        viewer.show();
        for (int i = 0; i < 40; ++i)
            viewer.AddTextFromNewLine(QStringLiteral("line %1").arg(i), textStyle);
        viewer.Format();
        QVERIFY(viewer.verticalScrollBar()->isVisible());
        QVERIFY(viewer.verticalScrollBar()->maximum() > 0);

        viewer.SetSelectionBounds(3, 0, 3, 4);
        viewer.verticalScrollBar()->setValue(viewer.verticalScrollBar()->maximum());
        viewer.Format();

        QCOMPARE(viewer.verticalScrollBar()->value(), 0);
        QCOMPARE(viewer.SelectedText(), QStringLiteral("line"));
    }

    // A resize on its own lays out again: the narrower width gives more lines. The scroll value 50
    // is kept, and the scroll range becomes the rounded-up layout height minus the viewport
    // height.
    void resizeLaysOutAgainKeepingTheScrollPosition()
    {
        EntryViewer viewer;
        viewer.resize(400, 120);
        viewer.show();
        const QString sentence = QStringLiteral("some words that wrap when the viewer is narrow");
        for (int i = 0; i < 20; ++i)
            viewer.AddTextFromNewLine(sentence, textStyle);
        viewer.Format();
        const qsizetype wideLines = viewer.Layout().lines().size();
        viewer.verticalScrollBar()->setValue(50);

        viewer.resize(150, 120);

        QVERIFY(viewer.Layout().lines().size() > wideLines);
        QCOMPARE(viewer.verticalScrollBar()->value(), 50);
        QCOMPARE(viewer.verticalScrollBar()->maximum(),
                 static_cast<int>(std::ceil(viewer.Layout().height())) -
                     viewer.viewport()->height());
    }

    void clearRemovesItemsAndSelection()
    {
        EntryViewer viewer;
        buildSampleDocument(viewer);
        viewer.SelectAll();
        QVERIFY(viewer.SelectionExists());

        viewer.Clear();
        QCOMPARE(viewer.ItemCount(), 0);
        QVERIFY(!viewer.SelectionExists());
        QVERIFY(viewer.Layout().lines().isEmpty());
        QCOMPARE(viewer.SelectedText(), QString());
    }

    // Solid block glyphs make the probe, 2 pixels right of the margin and 2 above the baseline,
    // land on ink. The pixel is the Text colour when unselected and HighlightedText after
    // SelectAll and Invalidate. Near the bottom of the viewport, below the text, the pixel is the
    // Base colour.
    void selectionIsPaintedInHighlightColours()
    {
        EntryViewer viewer;
        viewer.resize(300, 100);
        viewer.AddTextFromNewLine(QStringLiteral("██████"), textStyle);
        viewer.Format();
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const qui::EntryLine &line = viewer.Layout().lines().constFirst();
        const QPoint probe(EntryLayout::leftMargin + 2, static_cast<int>(line.baseline()) - 2);
        const QPalette palette = viewer.palette();

        QImage plain = viewer.viewport()->grab().toImage();
        QCOMPARE(QColor(plain.pixel(probe)), palette.color(QPalette::Text));
        const QPoint belowText(EntryLayout::leftMargin, viewer.viewport()->height() - 3);
        QCOMPARE(QColor(plain.pixel(belowText)), palette.color(QPalette::Base));

        viewer.SelectAll();
        viewer.Invalidate();
        QImage selected = viewer.viewport()->grab().toImage();
        QCOMPARE(QColor(selected.pixel(probe)), palette.color(QPalette::HighlightedText));
    }

    // One step in from 100 gives 110, one step out gives 90, and Ctrl+0 restores 100. Both the
    // main and keypad plus and minus work, as does Ctrl+=. A key without Ctrl, or with Alt added,
    // changes nothing. Twenty steps reach the limits of 300 and 50, where one more step changes
    // nothing.
    void zoomKeys_data()
    {
        QTest::addColumn<int>("stepsBefore");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("percent");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl++ typed with Shift")
            << 0 << int(Qt::Key_Plus) << int(ctrl | Qt::ShiftModifier) << 110;
        QTest::newRow("Ctrl+=") << 0 << int(Qt::Key_Equal) << ctrl << 110;
        QTest::newRow("Ctrl and keypad +")
            << 0 << int(Qt::Key_Plus) << int(ctrl | Qt::KeypadModifier) << 110;
        QTest::newRow("Ctrl+-") << 0 << int(Qt::Key_Minus) << ctrl << 90;
        QTest::newRow("Ctrl and keypad -")
            << 0 << int(Qt::Key_Minus) << int(ctrl | Qt::KeypadModifier) << 90;
        QTest::newRow("Ctrl+0 after zooming in") << 2 << int(Qt::Key_0) << ctrl << 100;
        QTest::newRow("Ctrl+0 after zooming out") << -3 << int(Qt::Key_0) << ctrl << 100;
        QTest::newRow("+ without Ctrl") << 0 << int(Qt::Key_Plus) << int(Qt::NoModifier) << 100;
        QTest::newRow("Ctrl+Alt+-")
            << 0 << int(Qt::Key_Minus) << int(ctrl | Qt::AltModifier) << 100;
        QTest::newRow("in at the largest") << 20 << int(Qt::Key_Equal) << ctrl << 300;
        QTest::newRow("out at the smallest") << -20 << int(Qt::Key_Minus) << ctrl << 50;
    }

    // The sign of stepsBefore chooses ZoomIn or ZoomOut, and its size sets how many steps are
    // taken before the key press.
    void zoomKeys()
    {
        QFETCH(int, stepsBefore);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, percent);
        EntryViewer viewer;
        buildSampleDocument(viewer);
        viewer.show();
        viewer.setFocus();
        for (int i = 0; i < std::abs(stepsBefore); ++i)
            stepsBefore > 0 ? viewer.ZoomIn() : viewer.ZoomOut();

        QTest::keyClick(&viewer, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(viewer.ZoomPercent(), percent);
    }

    // A window-wide shortcut on the same key does not take it from the focused viewer.
    void zoomKeysWinOverWindowShortcuts()
    {
        // A window-level action on Ctrl+0. The spy must count no triggers while the focused viewer
        // handles the key and resets the zoom.
        QWidget window;
        auto *viewer = new EntryViewer(&window);
        auto *other = new QAction(&window);
        other->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
        window.addAction(other);
        QSignalSpy triggered(other, &QAction::triggered);
        buildSampleDocument(*viewer);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        viewer->setFocus();
        viewer->ZoomIn();
        QTest::keyClick(viewer, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(viewer->ZoomPercent(), 100);
        QCOMPARE(triggered.count(), 0);
    }

    // Deltas add up in units of 120 per notch. Two 60s make one step, while a lone 60 makes none.
    // 240 makes two steps, which take the zoom to 125. Without Ctrl, the wheel never zooms.
    void ctrlWheelZooms_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("percent");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("one notch up") << QList<int>{120} << ctrl << 110;
        QTest::newRow("one notch down") << QList<int>{-120} << ctrl << 90;
        QTest::newRow("two notches at once") << QList<int>{240} << ctrl << 125;
        QTest::newRow("half notches add up") << QList<int>{60, 60} << ctrl << 110;
        QTest::newRow("half a notch") << QList<int>{60} << ctrl << 100;
        QTest::newRow("up and back") << QList<int>{120, -120} << ctrl << 100;
        QTest::newRow("without Ctrl") << QList<int>{120, 240} << int(Qt::NoModifier) << 100;
    }

    void ctrlWheelZooms()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(int, modifiers);
        QFETCH(int, percent);
        EntryViewer viewer;
        buildSampleDocument(viewer);
        viewer.show();
        for (int delta : deltas)
            sendWheel(viewer, delta, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(viewer.ZoomPercent(), percent);
    }

    // Thirty lines overflow 100 pixels. A downward notch without Ctrl moves the scroll bar and
    // leaves the zoom at 100.
    void wheelWithoutCtrlStillScrolls()
    {
        EntryViewer viewer;
        viewer.resize(300, 100);
        for (int i = 0; i < 30; ++i)
            viewer.AddTextFromNewLine(QStringLiteral("line"), textStyle);
        viewer.Format();
        viewer.show();
        sendWheel(viewer, -120, Qt::NoModifier);
        QVERIFY(viewer.verticalScrollBar()->value() > 0);
        QCOMPARE(viewer.ZoomPercent(), 100);
    }

    // Zoom changes the sizes on the screen, never the document: the selection and the copied
    // text stay as they were.
    void zoomScalesTheLayoutNotTheText()
    {
        // Five steps in reach 200%. The bullet width exactly doubles, and the height grows by more
        // than 1.7 times. The line breaks, the selection and the copied text stay the same, and
        // ResetZoom restores the exact height.
        EntryWindow entry;
        EntryViewer &viewer = entry.show(QStringLiteral("一心一意"), QStringLiteral("yi xin yi yi"),
                                         QStringLiteral("形容做事专心。"), QStringLiteral("Y - yi"),
                                         QStringLiteral("他一心一意地工作。"));
        entry.window.show();
        viewer.SelectAll();
        const QString copied = viewer.SelectedText();
        const qreal height = viewer.Layout().height();
        const qreal bulletWidth = viewer.Layout().lines().constFirst().fragments.constFirst().width;
        const QStringList lines = lineTexts(viewer);

        for (int i = 0; i < 5; ++i)
            viewer.ZoomIn();
        QCOMPARE(viewer.ZoomPercent(), 200);
        QCOMPARE(viewer.Layout().lines().constFirst().fragments.constFirst().width,
                 2 * bulletWidth);
        QVERIFY(viewer.Layout().height() > 1.7 * height);
        QCOMPARE(lineTexts(viewer), lines);
        QVERIFY(viewer.SelectionExists());
        QCOMPARE(viewer.SelectedText(), copied);
        viewer.CopyDef();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);

        viewer.ResetZoom();
        QCOMPARE(viewer.Layout().height(), height);
        QCOMPARE(viewer.SelectedText(), copied);
    }

    // A zoom chosen before the first entry is shown applies to it.
    void zoomBeforeTheFirstFormatApplies()
    {
        // Both windows show the same entry. The one zoomed in before any content was shown lays
        // out taller, so a zoom set on an empty viewer is used by the first ShowEntry.
        EntryWindow plain;
        EntryWindow zoomed;
        zoomed.viewer.ZoomIn();
        plain.show("A", "p", "d", "", "e");
        zoomed.show("A", "p", "d", "", "e");
        QVERIFY(zoomed.viewer.Layout().height() > plain.viewer.Layout().height());
    }
};

// Creates the application object that the widgets need and runs every test slot. The moc include
// is required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestEntryViewer)
#include "tst_entryviewer.moc"
