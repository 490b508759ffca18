/*
 * Stores icons in the order added; icon() checks the index range and returns a null icon outside
 * it.
 */
#include "platform/ui/ImageList.h"

namespace qui {

ImageList::ImageList(QSize imageSize) : m_imageSize(imageSize) {}

void ImageList::add(const QIcon &image)
{
    m_images.append(image);
}

QIcon ImageList::icon(int index) const
{
    if (index < 0 || index >= m_images.size())
        return {};
    return m_images.at(index);
}

} // namespace qui
