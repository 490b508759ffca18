#pragma once

#include <QIconEngine>
#include <QImage>
#include <QString>

namespace QuorvelImages {

// Draws an icon from one SVG file at whatever size and device pixel ratio it is asked for, so that
// our 16 × 16 drawings stay sharp on high-density screens. The disabled look is made from the
// same drawing: greyed and faded, as flat buttons traditionally show a disabled picture.
class SvgIconEngine : public QIconEngine
{
public:
    explicit SvgIconEngine(const QString &fileName);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

    // The drawing at exactly this many pixels, in the given look; a null image when the file
    // cannot be drawn or the size is empty.
    [[nodiscard]] QImage render(const QSize &pixelSize, QIcon::Mode mode) const;

private:
    [[nodiscard]] static QImage greyedOut(const QImage &image);

    QString m_fileName;
    QSize m_defaultSize;
};

} // namespace QuorvelImages
