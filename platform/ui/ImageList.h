#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

namespace qui {

// A list of small pictures of one size, looked up by index: the tool bar, the category tree, the
// system menu and the entry viewer's bullets all take their pictures from one such list.
class ImageList
{
public:
    explicit ImageList(QSize imageSize = QSize(16, 16));

    void add(const QIcon &image);

    [[nodiscard]] int count() const { return static_cast<int>(m_images.size()); }
    [[nodiscard]] QSize imageSize() const { return m_imageSize; }

    // The picture at that index; a null icon when there is none, so that a wrong index draws
    // nothing instead of failing.
    [[nodiscard]] QIcon icon(int index) const;

private:
    QSize m_imageSize;
    QList<QIcon> m_images;
};

} // namespace qui
