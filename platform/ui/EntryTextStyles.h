#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace qui {

// The viewer's six text styles, numbered 0 to 5. The entry itself uses style 0 for its text and
// style 2 for the section titles; the others are kept so that the numbers mean the same as ever.
class EntryTextStyles
{
public:
    static constexpr int count = 6;

    // An unknown number falls back to style 0.
    [[nodiscard]] static QFont font(int style);
    // Style 0 follows the palette's text colour; the others have fixed colours.
    [[nodiscard]] static QColor colour(int style, const QPalette &palette);
};

} // namespace qui
