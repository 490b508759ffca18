/*
 * Implements a QIconEngine that renders one SVG file on demand. paint and scaledPixmap both go
 * through pixmap, which looks in QPixmapCache under a key made of the file, the pixel size and the
 * look before calling render; render greys the result through greyedOut for the disabled look. The
 * constructor parses the file once, only to keep its default size, and that size doubles as the
 * validity flag: when it is empty, isNull is true, availableSizes is empty and render returns a
 * null image.
 */
#include "resources/SvgIconEngine.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace QuorvelImages {

SvgIconEngine::SvgIconEngine(const QString &fileName) : m_fileName(fileName)
{
    const QSvgRenderer renderer(m_fileName);
    if (renderer.isValid())
        m_defaultSize = renderer.defaultSize();
}

void SvgIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                          QIcon::State state)
{
    // Works in device pixels: a 16×16 rect at ratio 2 asks pixmap for 32×32, and setting the ratio
    // back on the pixmap lets drawPixmap fill the 16×16 logical rect with it.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
}

QPixmap SvgIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    // Disabled and normal are the only looks we draw; active and selected show the normal one.
    const QIcon::Mode look = mode == QIcon::Disabled ? QIcon::Disabled : QIcon::Normal;
    // The state takes no part in the key or the drawing, and only Normal and Disabled reach it, so
    // active and selected share the normal entry.
    const QString cacheKey = QStringLiteral("quorvel-svg:%1:%2x%3:%4")
                                 .arg(m_fileName)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(int(look));
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached))
        return cached;
    // A null image is not cached, so a later call tries again.
    const QImage image = render(size, look);
    if (image.isNull())
        return {};
    cached = QPixmap::fromImage(image);
    QPixmapCache::insert(cacheKey, cached);
    return cached;
}

QPixmap SvgIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                    qreal scale)
{
    // QIcon already multiplied the size by the scale: draw at that many device pixels.
    QPixmap picture = pixmap(size, mode, state);
    picture.setDevicePixelRatio(scale);
    return picture;
}

QList<QSize> SvgIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    if (m_defaultSize.isEmpty())
        return {};
    return {m_defaultSize};
}

QIconEngine *SvgIconEngine::clone() const
{
    // The copy takes the file name and default size; because the cache is global, the clone reuses
    // pixmaps already drawn.
    return new SvgIconEngine(*this);
}

QString SvgIconEngine::key() const
{
    return QStringLiteral("QuorvelSvgIconEngine");
}

bool SvgIconEngine::isNull()
{
    return m_defaultSize.isEmpty();
}

QImage SvgIconEngine::render(const QSize &pixelSize, QIcon::Mode mode) const
{
    if (pixelSize.isEmpty() || m_defaultSize.isEmpty())
        return {};
    // A fresh renderer re-reads the file, but this runs only on a cache miss.
    QSvgRenderer renderer(m_fileName);
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    painter.end();
    return mode == QIcon::Disabled ? greyedOut(image) : image;
}

QImage SvgIconEngine::greyedOut(const QImage &image)
{
    // Converted to the non-premultiplied format so each pixel's colour can be replaced without
    // dividing by alpha first.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Lighter grey, half as opaque: recognisably the same picture, plainly unavailable.
            const int level = 96 + qGray(line[x]) * 5 / 8;
            line[x] = qRgba(level, level, level, qAlpha(line[x]) / 2);
        }
    }
    return grey.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace QuorvelImages
