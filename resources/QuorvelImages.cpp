/*
 * Maps the image-list indexes, the speed buttons and the other fixed pictures to SVG files in the
 * ":/quorvel/images/" resource folder, and wraps each file in an SvgIconEngine so that every icon
 * is drawn from its drawing at whatever size is asked for.
 */
#include "resources/QuorvelImages.h"

#include "resources/SvgIconEngine.h"

#include <QString>
#include <array>

namespace QuorvelImages {

namespace {

// Entry i is the file of image-list index i, so the order must follow ImageListIndex.
constexpr std::array<const char *, ImageListCount> ImageListFiles = {
    "imagelist-00-category.svg",       "imagelist-01-category-selected.svg",
    "imagelist-02-bullet.svg",         "imagelist-03-catalog.svg",
    "imagelist-04-search-item.svg",    "imagelist-05-search-pinyin.svg",
    "imagelist-06-search-meaning.svg", "imagelist-07-user-dictionary.svg",
    "imagelist-08-system.svg",         "imagelist-09-unused.svg",
    "imagelist-10-clear-history.svg",  "imagelist-11-help.svg",
    "imagelist-12-exit.svg",
};

QIcon iconFromImageFile(const char *fileName)
{
    // Each call makes a new engine, which reads the file once to learn its default size; drawn
    // pixmaps are shared through QPixmapCache, keyed by this full path.
    return QIcon(new SvgIconEngine(QStringLiteral(":/quorvel/images/") + QLatin1String(fileName)));
}

const char *speedButtonFile(SpeedButton button)
{
    switch (button) {
    case SpeedButton::Search:
        return "speedbutton-search.svg";
    case SpeedButton::Back:
        return "speedbutton-back.svg";
    case SpeedButton::Prior:
        return "speedbutton-prior.svg";
    case SpeedButton::Next:
        return "speedbutton-next.svg";
    }
    // Reached only for a value outside the enumerators; speedButtonIcon turns the null pointer
    // into a null icon.
    return nullptr;
}

} // namespace

QIcon imageListIcon(int index)
{
    // Checked first because std::array's operator[] does no bounds check.
    if (index < 0 || index >= ImageListCount)
        return {};
    return iconFromImageFile(ImageListFiles[static_cast<std::size_t>(index)]);
}

QIcon windowIcon()
{
    return iconFromImageFile("window-icon.svg");
}

QIcon speedButtonIcon(SpeedButton button)
{
    const char *fileName = speedButtonFile(button);
    return fileName ? iconFromImageFile(fileName) : QIcon();
}

QIcon pickTypeIcon()
{
    return iconFromImageFile("picktype.svg");
}

} // namespace QuorvelImages
