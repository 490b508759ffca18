/*
 * Gives every dialog the same look: apply paints the window background MoneyGreen and sets an 11
 * px sans font. makeFixedDialog pins the window to one client size with only a title bar, system
 * menu and close button.
 */
#include "ui/dialogs/DialogLook.h"

#include <QPalette>
#include <QWidget>

namespace DialogLook {

QFont fontWithFallbacks(const QString &family, int pixelSize)
{
    QFont font;
    // Qt tries these families in order, so text the named family lacks comes from the CJK font,
    // then a generic sans.
    font.setFamilies({family, QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

void apply(QWidget *dialog)
{
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, MoneyGreen);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    dialog->setFont(fontWithFallbacks(QStringLiteral("MS Sans Serif"), 11));
}

void makeFixedDialog(QWidget *dialog, int clientWidth, int clientHeight)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(clientWidth, clientHeight);
}

} // namespace DialogLook
