/*
 * Checks the pictures that QuorvelImages hands out. Each image-list entry, the window icon, the
 * speed buttons and the pick-type icon must render at their sizes with enough visible pixels. The
 * image-list pictures must all differ, and indexes outside the list must give a null icon.
 * Rendering at device pixel ratio 2 must redraw the picture rather than scale it up, and the
 * pick-type icon's disabled mode must be grey. The two helpers render at ratio 1 into ARGB32 and
 * count the visible pixels.
 */
#include "resources/QuorvelImages.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QtTest>

using namespace QuorvelImages;

namespace {

// Ratio 1.0 keeps the pixmap exactly side pixels square; converting to ARGB32 lets images compare
// and qAlpha read the same whatever format the pixmap had.
QImage imageOf(const QIcon &icon, int side, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(side, side), 1.0, mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Counts every pixel with any alpha above zero, partly transparent ones included.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace

class TestQuorvelImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPictureDrawsAtItsSizes_data();
    void everyPictureDrawsAtItsSizes();
    void imageListPicturesAreAllDifferent();
    void indexOutsideTheListGivesNoPicture_data();
    void indexOutsideTheListGivesNoPicture();
    void highDensityScreensGetMorePixels();
    void pickTypeHasAGreyDisabledLook();
};

void TestQuorvelImages::everyPictureDrawsAtItsSizes_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<int>("side");
    // One row per index from 0 to ImageListCount - 1, each at 16 pixels.
    for (int index = 0; index < ImageListCount; ++index)
        QTest::addRow("image list %d", index) << imageListIcon(index) << 16;
    // The window icon is checked at 32 and, for the title bar, at 16 pixels.
    QTest::newRow("window icon") << windowIcon() << 32;
    QTest::newRow("window icon, title bar") << windowIcon() << 16;
    QTest::newRow("search") << speedButtonIcon(SpeedButton::Search) << 16;
    QTest::newRow("back") << speedButtonIcon(SpeedButton::Back) << 16;
    QTest::newRow("prior") << speedButtonIcon(SpeedButton::Prior) << 16;
    QTest::newRow("next") << speedButtonIcon(SpeedButton::Next) << 16;
    QTest::newRow("pick type") << pickTypeIcon() << 16;
}

void TestQuorvelImages::everyPictureDrawsAtItsSizes()
{
    QFETCH(QIcon, icon);
    QFETCH(int, side);
    QVERIFY(!icon.isNull());
    const QImage image = imageOf(icon, side);
    // The size must match exactly; the next check then needs more than an eighth of the pixels
    // visible, e.g. more than 32 of 256 at 16 pixels, or more than 128 of 1024 at 32.
    QCOMPARE(image.size(), QSize(side, side));
    // A picture that failed to draw (no SVG support, a wrong resource path) is all transparent.
    QVERIFY2(opaquePixels(image) > side * side / 8, "the picture is (nearly) empty");
}

void TestQuorvelImages::imageListPicturesAreAllDifferent()
{
    QList<QImage> images;
    for (int index = 0; index < ImageListCount; ++index)
        images.append(imageOf(imageListIcon(index), 16));
    // Compares every pair once, so n pictures make n(n-1)/2 checks, and the failure message names
    // both indexes.
    for (int first = 0; first < ImageListCount; ++first)
        for (int second = first + 1; second < ImageListCount; ++second)
            QVERIFY2(images[first] != images[second],
                     qPrintable(QStringLiteral("images %1 and %2 are the same picture")
                                    .arg(first)
                                    .arg(second)));
    // Prior and Next must not share one picture either.
    QVERIFY(imageOf(speedButtonIcon(SpeedButton::Prior), 16) !=
            imageOf(speedButtonIcon(SpeedButton::Next), 16));
}

void TestQuorvelImages::indexOutsideTheListGivesNoPicture_data()
{
    QTest::addColumn<int>("index");
    // A negative index and indexes above the list must each give a null icon rather than some
    // other picture.
    QTest::newRow("-1") << -1;
    QTest::newRow("13") << 13;
    QTest::newRow("large") << 1000;
}

void TestQuorvelImages::indexOutsideTheListGivesNoPicture()
{
    QFETCH(int, index);
    QVERIFY(imageListIcon(index).isNull());
}

void TestQuorvelImages::highDensityScreensGetMorePixels()
{
    // Asking for 16x16 at ratio 2.0 must give a 32x32 pixmap that keeps its ratio of 2.
    const QPixmap pixmap = imageListIcon(CategoryNode).pixmap(QSize(16, 16), 2.0);
    QCOMPARE(pixmap.size(), QSize(32, 32));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    // Drawn anew at 32 pixels, not the 16-pixel picture blown up.
    const QImage drawn = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The 16-pixel render scaled to 32; equality with the drawn image would mean the icon was only
    // blown up.
    const QImage blownUp = imageOf(imageListIcon(CategoryNode), 16).scaled(32, 32);
    QVERIFY(drawn != blownUp);
}

void TestQuorvelImages::pickTypeHasAGreyDisabledLook()
{
    const QImage normal = imageOf(pickTypeIcon(), 16, QIcon::Normal);
    const QImage disabled = imageOf(pickTypeIcon(), 16, QIcon::Disabled);
    QVERIFY(normal != disabled);
    // At least one visible pixel, so the grey check below cannot pass on an empty image.
    QVERIFY(opaquePixels(disabled) > 0);
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x) {
            const QRgb pixel = disabled.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            // Each visible pixel's red, green and blue must lie within 1 of each other, which
            // allows for rounding.
            QVERIFY(qAbs(qRed(pixel) - qGreen(pixel)) <= 1);
            QVERIFY(qAbs(qGreen(pixel) - qBlue(pixel)) <= 1);
        }
    }
}

QTEST_MAIN(TestQuorvelImages)
#include "tst_quorvelimages.moc"
