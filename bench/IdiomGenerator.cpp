/*
 * Generates synthetic idiom catalogues of a given size and writes them to disk when they are not
 * there yet. Builder draws four-character idioms from a table of characters with toneless pinyin,
 * each with a description and an example in made-up text. generate keeps drawing until it has the
 * requested number of distinct names, sorts them by pinyin and then by name, numbers them from 1
 * and hangs each on a two-level category tree from addCategories. The generator is seeded with the
 * count, so one count always yields the same idioms, while ensure gives each catalogue it writes a
 * new password.
 */
#include "bench/IdiomGenerator.h"

#include "core/PinyinText.h"
#include "tools/catalogue/write/CatalogueWriter.h"
#include "tools/exchange/CataloguePassword.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

namespace IdiomGenerator {

namespace {

struct Syllable
{
    QChar character;
    const char *pinyin;
};

// Common characters of idioms with their toneless pinyin (ü written v).
const Syllable Syllables[] = {
    {u'一', "yi"},     {u'心', "xin"},   {u'意', "yi"},    {u'不', "bu"},    {u'人', "ren"},
    {u'大', "da"},     {u'天', "tian"},  {u'山', "shan"},  {u'水', "shui"},  {u'风', "feng"},
    {u'花', "hua"},    {u'月', "yue"},   {u'日', "ri"},    {u'年', "nian"},  {u'长', "chang"},
    {u'生', "sheng"},  {u'老', "lao"},   {u'春', "chun"},  {u'秋', "qiu"},   {u'金', "jin"},
    {u'玉', "yu"},     {u'马', "ma"},    {u'龙', "long"},  {u'虎', "hu"},    {u'鸟', "niao"},
    {u'鱼', "yu"},     {u'光', "guang"}, {u'明', "ming"},  {u'白', "bai"},   {u'黑', "hei"},
    {u'红', "hong"},   {u'青', "qing"},  {u'高', "gao"},   {u'低', "di"},    {u'深', "shen"},
    {u'远', "yuan"},   {u'近', "jin"},   {u'东', "dong"},  {u'西', "xi"},    {u'南', "nan"},
    {u'北', "bei"},    {u'中', "zhong"}, {u'上', "shang"}, {u'下', "xia"},   {u'左', "zuo"},
    {u'右', "you"},    {u'前', "qian"},  {u'后', "hou"},   {u'千', "qian"},  {u'万', "wan"},
    {u'百', "bai"},    {u'十', "shi"},   {u'三', "san"},   {u'五', "wu"},    {u'七', "qi"},
    {u'八', "ba"},     {u'九', "jiu"},   {u'四', "si"},    {u'二', "er"},    {u'六', "liu"},
    {u'无', "wu"},     {u'有', "you"},   {u'自', "zi"},    {u'知', "zhi"},   {u'行', "xing"},
    {u'言', "yan"},    {u'语', "yu"},    {u'口', "kou"},   {u'手', "shou"},  {u'足', "zu"},
    {u'目', "mu"},     {u'耳', "er"},    {u'头', "tou"},   {u'面', "mian"},  {u'身', "shen"},
    {u'力', "li"},     {u'气', "qi"},    {u'神', "shen"},  {u'画', "hua"},   {u'书', "shu"},
    {u'文', "wen"},    {u'武', "wu"},    {u'道', "dao"},   {u'德', "de"},    {u'仁', "ren"},
    {u'义', "yi"},     {u'礼', "li"},    {u'信', "xin"},   {u'忠', "zhong"}, {u'孝', "xiao"},
    {u'爱', "ai"},     {u'恨', "hen"},   {u'喜', "xi"},    {u'怒', "nu"},    {u'哀', "ai"},
    {u'乐', "le"},     {u'笑', "xiao"},  {u'哭', "ku"},    {u'来', "lai"},   {u'去', "qu"},
    {u'出', "chu"},    {u'入', "ru"},    {u'开', "kai"},   {u'关', "guan"},  {u'动', "dong"},
    {u'静', "jing"},   {u'安', "an"},    {u'危', "wei"},   {u'成', "cheng"}, {u'败', "bai"},
    {u'得', "de"},     {u'失', "shi"},   {u'新', "xin"},   {u'旧', "jiu"},   {u'好', "hao"},
    {u'坏', "huai"},   {u'多', "duo"},   {u'少', "shao"},  {u'同', "tong"},  {u'异', "yi"},
    {u'见', "jian"},   {u'闻', "wen"},   {u'思', "si"},    {u'想', "xiang"}, {u'学', "xue"},
    {u'问', "wen"},    {u'家', "jia"},   {u'国', "guo"},   {u'城', "cheng"}, {u'门', "men"},
    {u'路', "lu"},     {u'桥', "qiao"},  {u'草', "cao"},   {u'木', "mu"},    {u'石', "shi"},
    {u'火', "huo"},    {u'土', "tu"},    {u'云', "yun"},   {u'雨', "yu"},    {u'雪', "xue"},
    {u'霜', "shuang"}, {u'海', "hai"},   {u'江', "jiang"}, {u'河', "he"},    {u'湖', "hu"},
    {u'声', "sheng"},  {u'色', "se"},    {u'香', "xiang"}, {u'味', "wei"},   {u'诗', "shi"},
    {u'酒', "jiu"},    {u'茶', "cha"},   {u'刀', "dao"},   {u'剑', "jian"},  {u'兵', "bing"},
    {u'将', "jiang"},  {u'王', "wang"},  {u'臣', "chen"},  {u'民', "min"},   {u'师', "shi"},
    {u'友', "you"},    {u'朋', "peng"},  {u'亲', "qin"},   {u'兄', "xiong"}, {u'弟', "di"},
    {u'夫', "fu"},     {u'妻', "qi"},    {u'儿', "er"},    {u'女', "nv"},    {u'绿', "lv"},
    {u'旅', "lv"},     {u'虑', "lv"},    {u'破', "po"},    {u'竹', "zhu"},   {u'胸', "xiong"},
};
// Used as the exclusive bound when a syllable is drawn.
constexpr int SyllableCount = int(std::size(Syllables));

const char *const EnglishWords[] = {
    "heart",   "mind",    "mountain", "water",  "wind",     "flower",  "moon",    "sun",
    "year",    "long",    "life",     "old",    "spring",   "autumn",  "gold",    "jade",
    "horse",   "dragon",  "tiger",    "bird",   "fish",     "light",   "bright",  "white",
    "black",   "high",    "deep",     "far",    "near",     "east",    "west",    "south",
    "north",   "middle",  "thousand", "myriad", "hundred",  "nothing", "self",    "know",
    "walk",    "speak",   "word",     "mouth",  "hand",     "foot",    "eye",     "ear",
    "face",    "body",    "strength", "spirit", "painting", "book",    "virtue",  "loyal",
    "love",    "hatred",  "joy",      "anger",  "sorrow",   "laugh",   "weep",    "come",
    "go",      "open",    "close",    "move",   "still",    "safe",    "danger",  "success",
    "failure", "new",     "good",     "many",   "few",      "same",    "see",     "hear",
    "think",   "learn",   "home",     "nation", "city",     "gate",    "road",    "bridge",
    "grass",   "tree",    "stone",    "fire",   "cloud",    "rain",    "snow",    "frost",
    "sea",     "river",   "lake",     "sound",  "colour",   "poem",    "wine",    "tea",
    "sword",   "soldier", "king",     "people", "teacher",  "friend",  "brother", "wholeheartedly",
};
// Used as the exclusive bound when an English word is drawn.
constexpr int EnglishWordCount = int(std::size(EnglishWords));

// A tone for each character, the same every time: the readings are only there to be searched
// by tone, as the catalogue's are.
int toneOf(QChar character)
{
    // The code point modulo 4 gives tones 1 to 4 only: 一 is U+4E00, 19968 % 4 = 0, so tone 1.
    return int(character.unicode() % 4) + 1;
}

class Builder
{
public:
    // Seeding with the idiom count makes each catalogue size reproducible.
    explicit Builder(int idiomCount) : m_random(quint32(idiomCount)) {}

    const Syllable &syllable() { return Syllables[m_random.bounded(SyllableCount)]; }

    // One in twenty idioms starts with 一: the dictionary's largest group, as in real ones.
    const Syllable &firstSyllable()
    {
        // The other 19 draws in 20 can still land on 一, so slightly more than one idiom in twenty
        // starts with it.
        return m_random.bounded(20) == 0 ? Syllables[0] : syllable();
    }

    QString chineseText(int minLength, int maxLength)
    {
        QString text;
        // bounded excludes its bound, so the length runs from minLength to maxLength inclusive;
        // chineseText(8, 30) gives 8 to 30 characters before the full stop.
        const int length = minLength + int(m_random.bounded(maxLength - minLength + 1));
        for (int i = 0; i < length; ++i) {
            text += syllable().character;
            // A comma follows every ninth character unless it would be the last: a length of 20
            // gets commas after the 9th and 18th characters, while a length of 9 gets none.
            if (i % 9 == 8 && i + 1 < length)
                text += u'，';
        }
        return text + u'。';
    }

    QString englishText()
    {
        QStringList words;
        // Two to six words.
        const int count = 2 + int(m_random.bounded(5));
        for (int i = 0; i < count; ++i)
            words << QString::fromLatin1(EnglishWords[m_random.bounded(EnglishWordCount)]);
        return words.join(QLatin1Char(' '));
    }

    qcat::CatalogueIdiom idiom()
    {
        qcat::CatalogueIdiom idiom;
        QStringList pinyin;
        QStringList numbered;
        for (int i = 0; i < 4; ++i) {
            const Syllable &s = i == 0 ? firstSyllable() : syllable();
            idiom.itemName += s.character;
            pinyin << QString::fromLatin1(s.pinyin);
            // pinyin.last() is the syllable just added, so "yi" with tone 1 becomes "yi1" for the
            // reading.
            numbered << pinyin.last() + QString::number(toneOf(s.character));
        }
        // itemPY holds the toneless syllables separated by spaces, which the sort and the
        // categories rely on.
        idiom.itemPY = pinyin.join(QLatin1Char(' '));
        idiom.reading = PinyinText::toReading(numbered.join(QLatin1Char(' ')));
        idiom.description =
            QStringLiteral("形容") + chineseText(8, 30) + QLatin1Char('\n') + englishText();
        idiom.example = QStringLiteral("他") + idiom.itemName + chineseText(4, 12);
        return idiom;
    }

private:
    QRandomGenerator m_random;
};

// Top level: the initial letter; below it: the first syllable.
void addCategories(qcat::Catalogue &catalogue)
{
    // Idioms arrive sorted by pinyin, so the syllable entries get ids in alphabetical order.
    QHash<QString, int> syllableTypes;
    QHash<QChar, int> letterTypes;
    for (qcat::CatalogueIdiom &idiom : catalogue.idioms) {
        const QString first = idiom.itemPY.section(QLatin1Char(' '), 0, 0);
        const QChar letter = first.at(0).toUpper();
        if (!letterTypes.contains(letter)) {
            // A lowercase pinyin initial upper-cased gives ids 1 to 26, for example Y gives 25,
            // always below the syllable ids that start at 1000. The letter's entry has 0 as its
            // second value and 100 minus its id as its fourth.
            const int typeId = letter.unicode() - 'A' + 1;
            letterTypes.insert(letter, typeId);
            catalogue.categories.append(
                {typeId, 0, QString(letter), 100 - typeId, QStringLiteral("字母 ") + letter});
        }
        if (!syllableTypes.contains(first)) {
            const int typeId = 1000 + int(syllableTypes.size());
            syllableTypes.insert(first, typeId);
            // The syllable's entry takes its letter's id as its second value.
            catalogue.categories.append({typeId, letterTypes.value(letter), first, 0,
                                         QStringLiteral("字母 %1 · %2").arg(letter).arg(first)});
        }
        // Each idiom is filed under the category of its first syllable.
        idiom.typeId = syllableTypes.value(first);
    }
}

} // namespace

qcat::Catalogue generate(int idiomCount)
{
    Builder builder(idiomCount);
    qcat::Catalogue catalogue;
    QSet<QString> names;
    catalogue.idioms.reserve(idiomCount);
    // Repeated names are drawn again and never kept, so the names are unique.
    while (catalogue.idioms.size() < idiomCount) {
        qcat::CatalogueIdiom idiom = builder.idiom();
        if (names.contains(idiom.itemName))
            continue;
        names.insert(idiom.itemName);
        catalogue.idioms.append(std::move(idiom));
    }
    // Characters with the same pinyin, such as 一 and 意, make equal itemPY values common; comparing
    // names after that makes the order complete.
    std::sort(catalogue.idioms.begin(), catalogue.idioms.end(), [](const auto &a, const auto &b) {
        return a.itemPY != b.itemPY ? a.itemPY < b.itemPY : a.itemName < b.itemName;
    });
    // IDs follow the sorted order, from 1 to idiomCount.
    for (int i = 0; i < catalogue.idioms.size(); ++i)
        catalogue.idioms[i].itemId = i + 1;
    addCategories(catalogue);
    // One past the largest ID given.
    catalogue.nextId = idiomCount + 1;
    return catalogue;
}

QString ensure(const QString &root, int idiomCount)
{
    const QString dir = QDir(root).filePath(QStringLiteral("idioms-%1").arg(idiomCount));
    // Only the data file is checked; if it exists, the folder is returned as it is.
    if (QFileInfo::exists(QDir(dir).filePath(QLatin1String(qcat::CatalogueWriter::DataFileName))))
        return dir;
    QDir().mkpath(dir);
    // Each catalogue written gets a freshly generated password.
    qcat::CatalogueWriter::write(generate(idiomCount), dir, qcat::CataloguePassword::generate());
    return dir;
}

} // namespace IdiomGenerator
