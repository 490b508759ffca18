/*
 * Turns stroke outlines and medians into zlib-compressed UTF-8 text and back. Decoding rejects the
 * whole column when it does not inflate or when any point does not parse.
 */
#include "platform/strokes/StrokeFileFormat.h"

namespace qstrokes {

namespace {

std::optional<QString> unpacked(const QByteArray &column)
{
    // qUncompress answers an empty array for data it cannot inflate; a real column never
    // inflates to nothing.
    const QByteArray text = qUncompress(column);
    if (text.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(text);
}

// Splits at the first comma, so "12.5,-3" gives (12.5, -3). Text with no comma, or with a side
// that is not a number, gives nullopt.
std::optional<QPointF> pointOf(QStringView text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const double x = text.first(comma).toDouble(&xOk);
    const double y = text.sliced(comma + 1).toDouble(&yOk);
    if (!xOk || !yOk)
        return std::nullopt;
    return QPointF(x, y);
}

} // namespace

QByteArray StrokeFileFormat::EncodePaths(const QStringList &paths)
{
    // Level 9 asks qCompress for its strongest compression.
    return qCompress(paths.join(u'\n').toUtf8(), 9);
}

QByteArray StrokeFileFormat::EncodeMedians(const QList<QList<QPointF>> &medians)
{
    QStringList lines;
    for (const QList<QPointF> &median : medians) {
        QStringList points;
        for (const QPointF &point : median)
            points << QString::number(point.x()) + u',' + QString::number(point.y());
        lines << points.join(u' ');
    }
    return qCompress(lines.join(u'\n').toUtf8(), 9);
}

std::optional<QStringList> StrokeFileFormat::DecodePaths(const QByteArray &column)
{
    const std::optional<QString> text = unpacked(column);
    if (!text)
        return std::nullopt;
    return text->split(u'\n');
}

std::optional<QList<QList<QPointF>>> StrokeFileFormat::DecodeMedians(const QByteArray &column)
{
    const std::optional<QString> text = unpacked(column);
    if (!text)
        return std::nullopt;
    QList<QList<QPointF>> medians;
    // Empty lines are kept, so a stroke whose median had no points reads back as an empty list and
    // the number of medians matches the number written.
    for (QStringView line : QStringView(*text).split(u'\n')) {
        QList<QPointF> median;
        for (QStringView item : line.split(u' ', Qt::SkipEmptyParts)) {
            const std::optional<QPointF> point = pointOf(item);
            // One bad point rejects the whole column rather than returning a partial stroke.
            if (!point)
                return std::nullopt;
            median.append(*point);
        }
        medians.append(median);
    }
    return medians;
}

} // namespace qstrokes
