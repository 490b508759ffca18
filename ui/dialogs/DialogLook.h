#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// What every dialog shares: the money green background and the dialog font, and the named fonts
// of the About box, each asked for with fallbacks so that Chinese text shows on any machine.
namespace DialogLook {

inline const QColor MoneyGreen{192, 220, 192};

// Money green background and "MS Sans Serif" 11 px (a sans font, Noto Sans CJK SC behind it).
void apply(QWidget *dialog);

// `family` at `pixelSize`, with a sans font and Noto Sans CJK SC as fallbacks.
[[nodiscard]] QFont fontWithFallbacks(const QString &family, int pixelSize);

// A fixed-size window of exactly this client area, with a title bar and a close button only.
void makeFixedDialog(QWidget *dialog, int clientWidth, int clientHeight);

} // namespace DialogLook
