/*
 * Applies a reviewed table of corrupt idiom forms to a catalogue's idiom list and to free text.
 * table() turns the static rows into Correction values once. decide() matches each correction's
 * corrupt form against the idiom names and keeps, drops or renames each idiom, calling
 * mendedReading() to carry the old syllables over to a right form not yet in the list. describe()
 * turns a decision into a report line, and withRightForms() rewrites quoted corrupt forms inside
 * text. Decisions point into the correction list passed to decide(), so that list must outlive
 * them.
 */
#include "tools/catalogue/rules/IdiomTextCorrections.h"

#include "tools/catalogue/rules/ReadingDecision.h"

namespace qcat {

namespace {

// Counts the characters in [from, to) that take a syllable, that is all but the marks
// isPunctuation names; over its whole span 宁为鸡口，毋为朋 has 8 characters and 7 readable ones.
qsizetype readableIn(const QList<uint> &characters, qsizetype from, qsizetype to)
{
    qsizetype readable = 0;
    for (qsizetype i = from; i < to; ++i)
        readable += ReadingDecision::isPunctuation(characters.at(i)) ? 0 : 1;
    return readable;
}

// The reviewed rows: corrupt form, right form (empty: drop), the right form's reading where it
// differs, the reason. "cut" marks a form whose source cut the two bytes of ： or “ out of the
// middle of two characters, leaving one character made of the first byte of the one and the
// second of the other (牛后 C5A3 BAF3 -> 朋 C5F3): the right form is the only one those bytes
// allow that the explanation bears out.
struct Row
{
    const char16_t *wrong;
    const char16_t *right;
    const char16_t *changedReading;
    const char16_t *reason;
};

// table() returns the rows in this order, so the report lists them so; withRightForms applies them
// in it too, each to the text the rows before have already mended.
constexpr Row Rows[] = {
    {u"宁为鸡口，毋为朋", u"宁为鸡口，毋为牛后", u"niú hòu",
     u"cut: 朋 is what is left of 牛后 \"the ox's rear\" (《战国策·韩策》宁为鸡口，无为牛后; the "
     u"explanations gloss 牛后 as 牛的肛门)"},
    {u"宁为鸡口，无为朋", u"宁为鸡口，无为牛后", u"niú hòu",
     u"cut: 朋 is what is left of 牛后, as in 宁为鸡口，毋为朋"},
    {u"宁为鸡口，不为朋", u"宁为鸡口，不为牛后", u"nìng wéi jī kǒu bù wéi niú hòu",
     u"cut: 朋 is what is left of 牛后; its explanation reads 朋牛的肛门"},
    {u"风雨亿", u"风雨飘摇", u"piāo yáo",
     u"cut: 亿 is what is left of 摇摆 (风雨摇摆, found nowhere else); its explanation "
     u"在风雨中飘荡不安 is that of 风雨飘摇"},
    {u"音相应", u"遥呼相应", u"yáo hū",
     u"cut: 音 is what is left of 遥呼; its explanation points to 遥相呼应"},
    {u"一而光", u"一扫而光", u"sǎo",
     u"fragment: 扫 lost without a byte of it left; its explanation: 比喻彻底清除。同一扫而空"},
    {u"沧横流", u"沧海横流", u"hǎi",
     u"cut: 横 is what is left of 海横; its explanation glosses 沧海 and 横流"},
    {u"抽段楔", u"抽丁拔楔", u"dīng bá",
     u"cut: 段 is what is left of 丁拔; its explanation: 丁，钉的古字"},
    {u"垂泽昆", u"垂裕后昆", u"yù hòu",
     u"cut: 泽 is what is left of 裕后; its explanation glosses 裕 and 昆"},
    {u"地负涵", u"地负海涵", u"hǎi",
     u"cut: 涵 is what is left of 海涵: the earth bears, the sea holds"},
    {u"涵地负", u"海涵地负", u"hǎi", u"cut: 涵 is what is left of 海涵: 如海之能包容，地之能负载"},
    {u"缸载笔", u"浮白载笔", u"fú bái zài bǐ",
     u"cut: 缸 is what is left of 浮白; its explanation glosses 浮 and 白"},
    {u"光前泽", u"光前裕后", u"yù hòu",
     u"cut: 泽 is what is left of 裕后; its explanation glosses 光前 and 裕后"},
    {u"涸石烂", u"海涸石烂", u"hǎi", u"cut: 涸 is what is left of 海涸: 犹海枯石烂"},
    {u"呼鹏马", u"呼牛呼马", u"niú hū", u"cut: 鹏 is what is left of 牛呼: 称我牛也好，称我马也好"},
    {u"鸡口朋", u"鸡口牛后", u"niú hòu", u"cut: 朋 is what is left of 牛后 (宁为鸡口，无为牛后)"},
    {u"羞以朋", u"羞以牛后", u"niú hòu", u"cut: 朋 is what is left of 牛后: 不愿处在从属地位"},
    {u"见械大", u"见小暗大", u"xiǎo àn", u"cut: 械 is what is left of 小暗: 小事清楚，大事糊涂"},
    {u"乐晶生", u"乐尽哀生", u"jìn āi", u"cut: 晶 is what is left of 尽哀: 犹言乐极生悲"},
    {u"七菜倒", u"七病八倒", u"bìng bā", u"cut: 菜 is what is left of 病八: 形容体弱多病"},
    {u"七菜痛", u"七病八痛", u"bìng bā", u"cut: 菜 is what is left of 病八: 各种各样的病痛"},
    {u"前误则", u"前危后则", u"wēi hòu",
     u"cut: 误 is what is left of 危后: 前人的危亡，后人应引以为戒"},
    {u"窍附会", u"牵合附会", u"qiān hé", u"cut: 窍 is what is left of 牵合: 犹言牵强附会"},
    {u"窍傅会", u"牵合傅会", u"qiān hé", u"cut: 窍 is what is left of 牵合, as in 窍附会"},
    {u"犬键踪", u"犬迹狐踪", u"jì hú", u"cut: 键 is what is left of 迹狐, as in 鼠键踪"},
    {u"鼠键踪", u"鼠迹狐踪", u"jì hú", u"cut: 键 is what is left of 迹狐: 比喻人行踪鬼祟"},
    {u"人急至", u"人迹罕至", u"jì hǎn", u"cut: 急 is what is left of 迹罕: 人很少到的地方"},
    {u"手不土", u"手不停毫", u"tíng háo", u"cut: 土 is what is left of 停毫: 手不停顿地书写"},
    {u"寿山福", u"寿山福海", u"hǎi", u"cut: 福 is what is left of 福海: 寿如山高、福似海深"},
    {u"苏韩潮", u"苏海韩潮", u"hǎi", u"cut: 苏 is what is left of 苏海: 韩愈、苏轼作品的波澜壮阔"},
    {u"血肉凝", u"血肉模糊", u"mó hú", u"cut: 凝 is what is left of 模糊: 血流肉烂，无法辨认"},
    {u"延津较", u"延津剑合", u"jiàn hé", u"cut: 较 is what is left of 剑合: 两剑在延津会合"},
    {u"摇亿摆", u"摇摇摆摆", u"yáo bǎi", u"cut: 亿 is what is left of 摇摆: 行走不稳貌"},
    {u"一硼地", u"一牛吼地", u"niú hǒu", u"cut: 硼 is what is left of 牛吼: 牛鸣声可及之地"},
    {u"凿空褥", u"凿空取办", u"qǔ bàn", u"cut: 褥 is what is left of 取办: 巧立名目，勒索榨取"},
    {u"观倡人", u"观场矮人", u"chǎng ǎi", u"cut: 倡 is what is left of 场矮: 指见识浅鄙者"},
    {u"好拿样", u"好模好样", u"mó hǎo", u"cut: 拿 is what is left of 模好: 模样端正"},
    {u"扣盘扪钥", u"扣盘扪籥", u"yuè",
     u"籥 yuè, the flute of 苏轼《日喻》 (扣盘扪烛, 扣槃扪籥), stays itself in simplified text; 钥 "
     u"is the simplified 鑰 \"key\""},
    {u"盲翁扪钥", u"盲翁扪籥", u"yuè",
     u"籥 yuè, the flute the blind man took for the sun (苏轼《日喻》); 钥 is the simplified 鑰"},
    {u"呼天钥地", u"呼天吁地", u"yù",
     u"钥 is a conversion of 籲 \"appeal\" (simplified 吁) taken for 籥: the explanation of "
     u"呼天吁地, to call on heaven and earth for help"},
    {u"局地钥天", u"局地吁天", u"yù",
     u"钥 is a conversion of 籲 \"appeal\" (simplified 吁), as in 呼天钥地: to bow to the earth "
     u"and cry to heaven in fear (局天蹐地, 呼天吁地); 籥 the flute makes no sense here"},
    {u"蹄闲三寻", u"蹄间三寻", u"jiān",
     u"閒 converted to 闲 where it means 间 jiān: the gap between the hooves"},
    {u"蹄閒三寻", u"蹄间三寻", u"jiān",
     u"閒 left unconverted where it means 间 jiān, as in 蹄闲三寻"},
    {u"神閒气定", u"神闲气定", u"xián", u"閒 left unconverted where it means 闲 xián \"at ease\""},
    {u"重气猣名", u"重气徇名", u"xùn",
     u"猣 (a dog) for 徇 xùn \"pursue\": its explanation 慕求声名 is 徇名, as in 重气徇命"},
    {u"整顿干坤", u"整顿乾坤", u"qián",
     u"乾 qián, heaven in 乾坤 (its explanation: 乾坤卦名), converted to 干"},
    {u"干干翼翼", u"乾乾翼翼", u"qián qián",
     u"乾乾 qián qián \"unceasingly diligent\" (《易·乾》君子终日乾乾), converted to 干干"},
    {u"旋转干坤", u"旋转乾坤", u"qián", u"乾 qián, heaven in 乾坤, converted to 干"},
    // Characters written for look-alikes or same-sounding ones, each found by one reader and
    // confirmed by a second, independent one.
    {u"安分守已", u"安分守己", u"jǐ", u"已 for its look-alike 己 \"oneself\""},
    {u"坐地分脏", u"坐地分赃", u"zāng", u"脏 for 赃 \"loot\", same sound"},
    {u"日月合壁", u"日月合璧", u"bì", u"壁 \"wall\" for its look-alike 璧 \"jade disc\""},
    {u"急来报佛脚", u"急来抱佛脚", u"bào", u"报 for 抱 \"embrace\", same sound"},
    {u"浮生切响", u"浮声切响", u"shēng", u"生 for 声 \"sound\" (《宋书·谢灵运传论》浮声切响)"},
    {u"赌誓发原", u"赌誓发愿", u"yuàn", u"原 for 愿 \"vow\", same sound"},
    {u"中流一壸", u"中流一壶", u"hú", u"壸 kǔn for its look-alike 壶 \"gourd\""},
    {u"朝乾夕愓", u"朝乾夕惕", u"tì", u"愓 for its look-alike 惕 \"wary\" (《易·乾》夕惕若)"},
    {u"朝前夕惕", u"朝乾夕惕", u"qián", u"前 for 乾 \"untiring\" (《易·乾》终日乾乾), same sound"},
    {u"不胜梘杓", u"不胜杯杓", u"bēi", u"梘 for 桮 (杯) \"cup\" (《史记·项羽本纪》不胜桮杓)"},
    {u"无伤无臭", u"无声无臭", u"shēng", u"伤 for 声 \"sound\" (《诗·大雅·文王》无声无臭)"},
    {u"一相情原", u"一相情愿", u"yuàn", u"原 for 愿 \"wish\", same sound"},
    {u"两相情原", u"两相情愿", u"yuàn", u"原 for 愿 \"wish\", same sound"},
    {u"折足覆餸", u"折足覆餗", u"sù",
     u"餸 for its look-alike 餗 sù, the food in the tripod (《易·鼎》鼎折足，覆公餗)"},
    {u"折鼎覆餸", u"折鼎覆餗", u"sù", u"餸 for 餗 sù, as in 折足覆餸"},
    {u"鼎折覆餸", u"鼎折覆餗", u"sù", u"餸 for 餗 sù, as in 折足覆餸"},
    {u"鼎折餸覆", u"鼎折餗覆", u"sù", u"餸 for 餗 sù, as in 折足覆餸"},
    {u"大动公惯", u"大动公愤", u"fèn", u"惯 for its look-alike 愤: 公愤 \"public anger\""},
    {u"鲂鱼趙尾", u"鲂鱼赪尾", u"chēng", u"趙 for 赪 chēng \"red\" (《诗·周南·汝坟》鲂鱼赪尾)"},
    {u"跋胡痜尾", u"跋胡疐尾", u"zhì",
     u"痜 for its look-alike 疐 zhì \"stumble\" (《诗·豳风·狼跋》载疐其尾)"},
    {u"黄干黑廲", u"黄干黑瘦", u"shòu", u"廲 for its look-alike 瘦 \"thin\""},
    {u"淡汝浓抹", u"淡妆浓抹", u"zhuāng",
     u"汝 for its look-alike 妆 \"make-up\" (苏轼 淡妆浓抹总相宜)"},
    {u"拳拳之枕", u"拳拳之忱", u"chén", u"枕 \"pillow\" for its look-alike 忱 \"sincerity\""},
    {u"满腔热枕", u"满腔热忱", u"chén", u"枕 \"pillow\" for its look-alike 忱 \"sincerity\""},
    {u"枕黮藉糟", u"枕曲藉糟", u"qū", u"黮 for 麴 (曲) \"yeast\" (刘伶《酒德颂》枕麴藉糟)"},
    {u"强文浉醋", u"强文假醋", u"jiǎ", u"浉 for 假 \"feign\""},
    {u"病入骨雜", u"病入骨髓", u"suǐ", u"雜 for 髓 \"marrow\""},
    {u"重裵列鼎", u"重裀列鼎", u"yīn", u"裵 for its look-alike 裀 \"mattress\""},
    {u"驷之过蠙", u"驷之过隙", u"xì", u"蠙 for 隙 \"crack\""},
    {u"称体载衣", u"称体裁衣", u"cái", u"载 for its look-alike 裁 \"cut\" (量体裁衣)"},
    {u"钟鸣鼎重", u"钟鸣鼎食", u"shí", u"重 for 食 \"eat\""},
    {u"崭露头脚", u"崭露头角", u"jiǎo", u"脚 for 角 \"horn\" (头角 talent), same sound"},
    {u"骨瘦如豺", u"骨瘦如柴", u"chái", u"豺 \"jackal\" for 柴 \"firewood\", same sound"},
    {u"颜精柳骨", u"颜筋柳骨", u"jīn", u"精 for 筋 \"sinew\" (颜真卿 sinew, 柳公权 bone)"},
    {u"漫天过海", u"瞒天过海", u"mán", u"漫 for 瞒 \"deceive\""},
    {u"磬竹难书", u"罄竹难书", u"qìng", u"磬 \"chime stone\" for its look-alike 罄 \"exhaust\""},
    {u"磬笔难书", u"罄笔难书", u"qìng", u"磬 \"chime stone\" for its look-alike 罄 \"exhaust\""},
    {u"百衣百随", u"百依百随", u"yī", u"衣 for 依 \"comply\", same sound"},
    {u"纷至踏来", u"纷至沓来", u"tà", u"踏 \"tread\" for 沓 \"repeatedly\""},
    {u"日转千街", u"日转千阶", u"jiē", u"街 \"street\" for 阶 \"rank\", same sound"},
    {u"金钗细合", u"金钗钿合", u"diàn",
     u"细 for its look-alike 钿 \"inlaid\" (白居易《长恨歌》钿合金钗寄将去)"},
    {u"鸟得弓藏", u"鸟尽弓藏", u"jìn",
     u"得 for 尽 \"used up\" (《史记·越王勾践世家》蜚鸟尽，良弓藏)"},
    {u"雅雀无声", u"鸦雀无声", u"yā", u"雅 for 鸦 \"crow\""},
    {u"不塞下流，不止不行", u"不塞不流，不止不行", u"bù",
     u"下 for 不 (韩愈《原道》不塞不流，不止不行)"},
    {u"挢抂过正", u"挢枉过正", u"wǎng", u"抂 for 枉 \"crooked\""},
    {u"行色恠恠", u"行色匆匆", u"cōng cōng", u"恠 (怪) for its look-alike 怱 (匆) \"hurried\""},
    {u"抹月秕风", u"抹月批风", u"pī", u"秕 \"chaff\" for its look-alike 批 \"slice\""},
    {u"众难群移", u"众难群疑", u"yí", u"移 for 疑 \"doubt\", same sound"},
    {u"闭合思过", u"闭阁思过", u"gé",
     u"閤 \"door\" (阁) converted to 合 (《汉书·韩延寿传》闭閤思过)"},
    {u"闭合自责", u"闭阁自责", u"gé", u"閤 \"door\" (阁) converted to 合, as in 闭合思过"},
    {u"单丝不线", u"单丝不成线", u"dān sī bù chéng xiàn", u"cut: 成 lost (单丝不成线，独木不成林)"},
};

} // namespace

// The list is built on the first call and never changed after, so a reference to it, and the
// Correction pointers decide() stores when given this list, hold for the rest of the run.
const QList<IdiomTextCorrections::Correction> &IdiomTextCorrections::table()
{
    static const QList<Correction> corrections = [] {
        QList<Correction> rows;
        for (const Row &row : Rows)
            rows.append({QString::fromUtf16(row.wrong), QString::fromUtf16(row.right),
                         QString::fromUtf16(row.changedReading), QString::fromUtf16(row.reason)});
        return rows;
    }();
    return corrections;
}

// Splits both forms into a common prefix, a common suffix and the differing middle. The prefix and
// suffix keep the idiom's own syllables; the middle is read as changedReading gives it. Example:
// 一而光 read yī ér guāng, against 一扫而光 with sǎo, gives prefix 1 (一) and suffix 2 (而光), hence before
// 1 and after 2 syllables. The right form's middle has one readable character, matching the one
// syllable given, so the result is yī sǎo ér guāng.
QString IdiomTextCorrections::mendedReading(const Idiom &idiom, const Correction &correction)
{
    const QList<uint> wrong = idiom.name.toUcs4();
    const QList<uint> right = correction.right.toUcs4();
    // The reading must give one syllable per readable character of the corrupt form; otherwise
    // nothing can be carried over, and the empty result makes decide() drop the form.
    const QStringList syllables = ReadingDecision::syllablesOf(wrong, idiom.reading);
    if (syllables.isEmpty())
        return {};
    qsizetype prefix = 0;
    while (prefix < wrong.size() && prefix < right.size() && wrong.at(prefix) == right.at(prefix))
        ++prefix;
    // The suffix is bounded by what the prefix left on each side, so prefix and suffix never count
    // the same character twice.
    qsizetype suffix = 0;
    while (suffix < wrong.size() - prefix && suffix < right.size() - prefix &&
           wrong.at(wrong.size() - 1 - suffix) == right.at(right.size() - 1 - suffix))
        ++suffix;
    const QStringList changed =
        correction.changedReading.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // before and after count syllables, not characters, so a mark in the kept parts (the ， of
    // 宁为鸡口，无为朋) takes none.
    const qsizetype before = readableIn(wrong, 0, prefix);
    const qsizetype after = readableIn(wrong, wrong.size() - suffix, wrong.size());
    // A reading of the whole right form stands for itself: it mends the kept characters too.
    const bool whole = changed.size() == readableIn(right, 0, right.size());
    // Otherwise the given syllables must fill exactly the readable characters of the right form's
    // changed middle. Because the kept characters are equal in both forms, this makes before +
    // changed + after equal the right form's readable count, which the loop below relies on when
    // it takes one syllable per readable character.
    if (!whole && changed.size() != readableIn(right, prefix, right.size() - suffix))
        return {};
    // Example of a whole reading: 宁为鸡口，不为朋 → 宁为鸡口，不为牛后 gives eight syllables, one for each
    // readable character of the right form, so they replace the old reading outright.
    const QStringList readable =
        whole ? changed
              : syllables.mid(0, before) + changed + syllables.mid(syllables.size() - after);
    // One entry a character, as the reading text wants it; a mark takes none.
    QStringList mended;
    qsizetype next = 0;
    for (const char32_t character : right)
        mended.append(ReadingDecision::isPunctuation(character) ? QString() : readable.at(next++));
    // readingText turns each empty entry into a comma after the syllable before it, so the result
    // takes the shape of an entry's reading, as in nìng wéi jī kǒu, bù wéi niú hòu.
    return ReadingDecision::readingText(correction.right, mended);
}

// Every idiom starts as Keep, and only one whose name is a correction's corrupt form gets another
// action. The name index keeps the last position of a repeated name, so only that copy is decided.
// A later correction with the same corrupt form overwrites an earlier one's action.
QList<IdiomTextCorrections::Decision>
IdiomTextCorrections::decide(const QList<Idiom> &idioms, const QList<Correction> &corrections)
{
    QHash<QString, qsizetype> indexOfName;
    for (qsizetype i = 0; i < idioms.size(); ++i)
        indexOfName.insert(idioms.at(i).name, i);
    QList<Decision> decisions(idioms.size());
    for (const Correction &correction : corrections) {
        const auto wrong = indexOfName.constFind(correction.wrong);
        if (wrong == indexOfName.cend())
            continue;
        Decision &decision = decisions[*wrong];
        decision.correction = &correction;
        // When the list already holds the right form, mergedInto is its index and the decision
        // stays a Drop in its favour, with no name or reading set.
        decision.mergedInto = indexOfName.value(correction.right, -1);
        decision.action = Action::Drop;
        // A rename needs a right form that is not yet in the list; a correction with an empty
        // right form stays a plain drop.
        if (!correction.right.isEmpty() && decision.mergedInto < 0) {
            decision.reading = mendedReading(idioms.at(*wrong), correction);
            decision.name = correction.right;
            // A reading that does not fit the characters drops the corrupt form: never a
            // right name with a reading of another, never a corrupt form kept.
            decision.action = decision.reading.isEmpty() ? Action::Drop : Action::Rename;
        }
    }
    return decisions;
}

// Replaces in place and searches on one past each hit, so a form quoted twice is mended twice.
// changes is only added to, never reset, so the caller sets its start and can sum over several
// texts. Example: in 亦作“音相应” the form follows “ and becomes 遥呼相应, while 声音相应和 is left, because
// there 音相应 follows 声.
QString IdiomTextCorrections::withRightForms(const QString &text, int &changes)
{
    QString mended = text;
    for (const Correction &correction : table()) {
        if (correction.right.isEmpty())
            continue;
        for (qsizetype at = mended.indexOf(correction.wrong); at >= 0;
             at = mended.indexOf(correction.wrong, at + 1)) {
            // Only the character just before the hit is looked at, and it must be one of the
            // opening marks “‘〖《「; a hit at the very start has no such mark and is skipped.
            if (at == 0 || !QStringView(u"“‘〖《「").contains(mended.at(at - 1)))
                continue;
            mended.replace(at, correction.wrong.size(), correction.right);
            ++changes;
        }
    }
    return mended;
}

// Keep, or a decision without a correction, gives an empty string. A rename reads like 一而光 → 一扫而光
// yī sǎo ér guāng (reason); a drop in favour of a listed form names that form; any other drop
// gives only the reason.
QString IdiomTextCorrections::describe(const Decision &decision)
{
    if (!decision.correction || decision.action == Action::Keep)
        return {};
    const Correction &correction = *decision.correction;
    if (decision.action == Action::Rename)
        return QStringLiteral("%1 → %2 %3 (%4)")
            .arg(correction.wrong, decision.name, decision.reading, correction.reason);
    if (decision.mergedInto >= 0)
        return QStringLiteral("%1 dropped for %2 (%3)")
            .arg(correction.wrong, correction.right, correction.reason);
    return QStringLiteral("%1 dropped (%2)").arg(correction.wrong, correction.reason);
}

} // namespace qcat
