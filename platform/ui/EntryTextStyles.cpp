/*
 * Turns a style number into a font and a colour from one fixed table of six looks, built on first
 * use. font() and colour() both go through lookOf, so a number outside the table gets the look of
 * style 0.
 */
#include "platform/ui/EntryTextStyles.h"

#include <QStringList>
#include <array>
#include <optional>

namespace qui {

namespace {

enum class Face { Song, Arial };

struct StyleLook
{
    Face face = Face::Song;
    int pointSize = 9;
    std::optional<QColor> colour; // none: the palette's text colour
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

const std::array<StyleLook, EntryTextStyles::count> &styleTable()
{
    static const std::array<StyleLook, EntryTextStyles::count> table{{
        {Face::Song, 9, std::nullopt, false, false, false},
        {Face::Arial, 10, QColor(0, 0, 255), true, false, false},
        {Face::Song, 10, QColor(0, 0, 128), false, false, false},
        {Face::Arial, 10, QColor(128, 0, 0), false, true, false},
        {Face::Arial, 10, QColor(0, 128, 0), false, false, true},
        {Face::Arial, 10, QColor(0, 128, 0), false, false, true},
    }};
    return table;
}

const StyleLook &lookOf(int style)
{
    // Negative numbers and numbers from count upward both map to row 0, so at() never throws.
    const bool known = style >= 0 && style < EntryTextStyles::count;
    return styleTable().at(known ? static_cast<std::size_t>(style) : 0);
}

// The Windows faces are asked for first; the Noto CJK faces draw the Chinese text where those
// are missing.
QStringList families(Face face)
{
    // setFamilies keeps this order as a fallback list, so a character missing from the first face
    // is looked for in the next.
    if (face == Face::Song)
        return {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans"),
            QStringLiteral("Noto Sans CJK SC")};
}

} // namespace

QFont EntryTextStyles::font(int style)
{
    const StyleLook &s = lookOf(style);
    QFont font;
    font.setFamilies(families(s.face));
    font.setPointSize(s.pointSize);
    font.setBold(s.bold);
    font.setItalic(s.italic);
    font.setUnderline(s.underline);
    return font;
}

QColor EntryTextStyles::colour(int style, const QPalette &palette)
{
    // The palette is read on each call, so style 0 follows a palette change at the next repaint.
    return lookOf(style).colour.value_or(palette.color(QPalette::Text));
}

} // namespace qui
