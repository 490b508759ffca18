/*
 * Shows the About box. The constructor builds the panel, labels and close button once. Each time
 * the box is shown, FormShow fills the title and texts from the class constants, then the box is
 * centred on its screen. The dialog filters the website label's events, so a left click there
 * opens the address, but only when it is an http or https URL.
 */
#include "ui/dialogs/WinAbout.h"

#include "platform/ui/MessageBoxes.h"
#include "resources/QuorvelImages.h"
#include "ui/dialogs/DialogLook.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

const QColor Navy{0, 0, 128};

QFont youYuan(int pixelSize)
{
    return DialogLook::fontWithFallbacks(QStringLiteral("幼圆"), pixelSize);
}

QLabel *placeLabel(QWidget *parent, const QRect &geometry, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

TAboutDlg::TAboutDlg(QWidget *parent) : QDialog(parent)
{
    createParts();
}

void TAboutDlg::createParts()
{
    DialogLook::makeFixedDialog(this, 298, 181);
    DialogLook::apply(this);

    // A lowered outer bevel around a raised inner one, over the caption text colour.
    Panel = new QFrame(this);
    Panel->setGeometry(8, 8, 281, 137);
    Panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel->setLineWidth(1);
    Panel->setMidLineWidth(0);
    QPalette panelPalette = Panel->palette();
    panelPalette.setColor(QPalette::Window, panelPalette.color(QPalette::HighlightedText));
    Panel->setPalette(panelPalette);
    Panel->setAutoFillBackground(true);
    createPanelContents();

    OKButton = new QPushButton(QStringLiteral("关闭"), this);
    OKButton->setGeometry(214, 150, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    OKButton->setFocus();
}

void TAboutDlg::createPanelContents()
{
    ProgramIcon = new QLabel(Panel);
    ProgramIcon->setGeometry(11, 5, 65, 68);
    // A 32×32 pixmap that setScaledContents stretches to fill the 65×68 label.
    ProgramIcon->setPixmap(QuorvelImages::windowIcon().pixmap(32, 32));
    ProgramIcon->setScaledContents(true);

    QFont title = youYuan(16);
    title.setBold(true);
    title.setItalic(true);
    // Product and version share one bold italic navy font; their texts are set later by FormShow
    // on each show.
    LabelProduct = placeLabel(Panel, {88, 12, 177, 16}, title, Navy);
    LabelVersion = placeLabel(Panel, {88, 30, 177, 16}, title, Navy);

    const QFont small = youYuan(13);
    LabelNotice = placeLabel(Panel, {118, 61, 150, 13}, small, Qt::black);
    LabelNotice->setText(Notice);
    LabelUnit = placeLabel(Panel, {118, 78, 150, 13}, small, Qt::black);

    QFont link = small;
    link.setUnderline(true);
    // Zero size at first: after FormShow sets the text, adjustSize fits the label to it, so the
    // clickable area is just the text.
    LabelWebsite = placeLabel(Panel, {118, 95, 0, 0}, link, Qt::blue);
    LabelWebsite->setCursor(Qt::PointingHandCursor);
    // The dialog watches the label's events; eventFilter turns a left-button release on it into
    // LabelWebsiteClick.
    LabelWebsite->installEventFilter(this);
    LabelPhone = placeLabel(Panel, {118, 112, 0, 0}, small, Qt::black);
}

void TAboutDlg::showEvent(QShowEvent *event)
{
    FormShow();
    centreOnScreen();
    // Runs on every show, so the labels are refreshed and the box is re-centred each time it
    // opens.
    QDialog::showEvent(event);
}

// Every opening fills the texts anew; the notice line keeps its fixed text.
void TAboutDlg::FormShow()
{
    const QString title = qui::applicationTitle();
    setWindowTitle(QStringLiteral("关于 %1").arg(title));
    LabelProduct->setText(title);
    LabelVersion->setText(Version);
    LabelUnit->setText(Maker);
    LabelWebsite->setText(WebAddress);
    LabelWebsite->adjustSize();
    LabelPhone->setText(Telephone);
    LabelPhone->adjustSize();
}

void TAboutDlg::centreOnScreen()
{
    const QScreen *screen = this->screen();
    // With no screen, the dialog keeps whatever position the window system gives it.
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

// Only a web address is handed to the desktop: whatever else the label might show, nothing is
// started from it.
void TAboutDlg::LabelWebsiteClick()
{
    const QUrl url(LabelWebsite->text(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        (void)QDesktopServices::openUrl(url);
}

bool TAboutDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LabelWebsite && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        LabelWebsiteClick();
    // Handling the click does not consume the event; the base filter decides whether it goes on.
    return QDialog::eventFilter(watched, event);
}
