#pragma once

#include <QIcon>
#include <QSize>

// Our own pictures: the 13 images of the main window's image list, the window icon and the
// pictures of the speed buttons. Every picture is an SVG drawing compiled into this library; the
// icons draw it at the size asked for, sharp also on high-density screens.
namespace QuorvelImages {

// The image list's indexes are fixed: windows refer to its images by number.
enum ImageListIndex : int {
    CategoryNode = 0,
    SelectedCategoryNode = 1,
    SectionBullet = 2,
    CatalogButton = 3,
    ItemSearchButton = 4,
    PinyinSearchButton = 5,
    MeaningSearchButton = 6,
    UserDictionaryButton = 7,
    SystemButton = 8,
    UnusedImage = 9,
    ClearHistoryItem = 10,
    HelpItem = 11,
    ExitItem = 12,
};

inline constexpr int ImageListCount = 13;
inline constexpr QSize ImageListImageSize{16, 16};

enum class SpeedButton { Search, Back, Prior, Next };

// Image `index` of the image list; a null icon for an index outside 0..12.
[[nodiscard]] QIcon imageListIcon(int index);

// The program's icon, for every window and as the About box's picture.
[[nodiscard]] QIcon windowIcon();

// The pictures of 查找, 后退, 前一成语 and 下一成语.
[[nodiscard]] QIcon speedButtonIcon(SpeedButton button);

// The picture of the user dictionary's category pick button; its disabled look (QIcon::Disabled)
// is the same drawing greyed out.
[[nodiscard]] QIcon pickTypeIcon();

} // namespace QuorvelImages
