// The input forms of the pinyin search (and traditional characters in the idiom search), from a
// changed input text to the entry shown, at 32,000 and 500,000 idioms, beside the bare SQLite C
// API running the plain prefix statement of the same letters ("ItemPY LIKE 'yi xin%'") to its
// first row. Prints each form's time and its goal at the end. Not a test: it never fails.
//
// Environment: QUORVEL_BENCH_DIR  the root of the generated catalogues (quorvel-bench-catalogue)

#include "bench/BenchSupport.h"
#include "bench/WindowSearch.h"
#include "core/FuzzyPinyin.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "platform/ui/Application.h"
#include "ui/main/WinMain.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// One way of typing a search, the plain prefix its bare-API counterpart runs, and the goal it is
// held to.
struct Form
{
    const char *input;
    int kind;               // the window's SearchKind
    const char *plain;      // the same letters as the stored pinyin is written
    bool wholeSyllables;    // two or more whole syllables typed: the 2 ms goal at 500,000
    const char *fuzzy = ""; // 模糊音 pairs set, as vestri.ini keeps them
};

// Each form is registered twice per catalogue, once in the window and once on the bare API. Forms
// that differ only in their 模糊音 pairs, such as the two "zhongxin" entries, are told apart by
// shownInput. The two ByName entries compare the traditional "一見" with the simplified prefix "一见".
const Form Forms[] = {
    {"yi xin", TMainForm::ByPinyin, "yi xin", true},
    {"yixin", TMainForm::ByPinyin, "yi xin", true},
    {"yixinyiyi", TMainForm::ByPinyin, "yi xin yi yi", true},
    {"YiXin", TMainForm::ByPinyin, "yi xin", true},
    {"yī xīn", TMainForm::ByPinyin, "yi xin", true},
    {"yi1 xin1", TMainForm::ByPinyin, "yi xin", true},
    {"yi1xin1", TMainForm::ByPinyin, "yi xin", true},
    {"yixinyy", TMainForm::ByPinyin, "yi xin", true},
    {"yi xin y y", TMainForm::ByPinyin, "yi xin", true},
    {"lv jian", TMainForm::ByPinyin, "lv jian", true},
    {"lü jian", TMainForm::ByPinyin, "lv jian", true},
    {"lu:jian", TMainForm::ByPinyin, "lv jian", true},
    {"xi'an", TMainForm::ByPinyin, "xi an", true},
    {"zhongxin", TMainForm::ByPinyin, "zhong xin", true},
    {"xianxianxian", TMainForm::ByPinyin, "xian", true},
    {"y", TMainForm::ByPinyin, "y", false},
    {"sh", TMainForm::ByPinyin, "sh", false},
    {"xian", TMainForm::ByPinyin, "xian", false},
    {"yx", TMainForm::ByPinyin, "y", false},
    {"yxyy", TMainForm::ByPinyin, "y", false},
    {"yxy", TMainForm::ByPinyin, "y", false},
    {"szdt", TMainForm::ByPinyin, "s", false},
    {"shzhdt", TMainForm::ByPinyin, "sh", false},
    {"shouzdt", TMainForm::ByPinyin, "shou", false},
    {"lvjbx", TMainForm::ByPinyin, "lv", false},
    // Typed tones narrow by the readings; erhua; a pasted reading; 模糊音.
    {"xin1", TMainForm::ByPinyin, "xin", false},
    {"yi1xin4", TMainForm::ByPinyin, "yi xin", true},
    {"zhong1xin1", TMainForm::ByPinyin, "zhong xin", true},
    {"shi4jian4", TMainForm::ByPinyin, "shi jian", true},
    {"ba1gao1zhi1r", TMainForm::ByPinyin, "ba gao", true},
    {"yī xīn, yī yì", TMainForm::ByPinyin, "yi xin yi yi", true},
    {"zongxin", TMainForm::ByPinyin, "zong xin", true, "z-zh"},
    {"zhongxin", TMainForm::ByPinyin, "zhong xin", true, "z-zh,in-ing"},
    {"nanshan", TMainForm::ByPinyin, "nan shan", true, "z-zh,c-ch,s-sh,n-l,an-ang"},
    {"yixin", TMainForm::ByPinyin, "yi xin", true,
     "z-zh,c-ch,s-sh,n-l,r-l,f-h,an-ang,en-eng,in-ing,ian-iang,uan-uang"},
    {"szdt", TMainForm::ByPinyin, "s", false, "z-zh,c-ch,s-sh"},
    {"lan", TMainForm::ByPinyin, "lan", false, "n-l,an-ang"},
    {"一見", TMainForm::ByName, "一见", false},
    {"一", TMainForm::ByName, "一", false},
};

// large selects the 2 ms goal. bare is opened in main and closed only after this catalogue's
// report lines are printed.
struct Catalogue
{
    QString name;
    QString dir;
    bool large = false;
    sqlite3 *bare = nullptr;
};

// The fuzzy pairs are parsed from their vestri.ini text form; a form without pairs passes the
// empty text.
void searchInTheWindow(benchmark::State &state, const Catalogue *catalogue, const Form *form)
{
    BenchSupport::searchInTheWindow(state, catalogue->dir, form->kind,
                                    QString::fromUtf8(form->input),
                                    FuzzyPinyin::fromText(QString::fromLatin1(form->fuzzy)));
}

// Name forms search ItemName, every other form searches ItemPY, with '%' appended to the plain
// letters. For example, "yixinyy" runs ItemPY LIKE 'yi xin%' and stops at the first row.
void plainPrefixBare(benchmark::State &state, const Catalogue *catalogue, const Form *form)
{
    TParameters conditions;
    conditions.AddParam(form->kind == TMainForm::ByName ? Column::ItemName : Column::ItemPY,
                        QStringLiteral("LIKE"), QString::fromUtf8(form->plain) + u'%');
    BenchSupport::runBare(state, catalogue->bare, BenchSupport::itemsStatement(conditions), 1);
}

// Appends the pairs in brackets, so "zhongxin" with "z-zh,in-ing" becomes "zhongxin
// [z-zh,in-ing]". Without this, it would share a benchmark name with the plain "zhongxin".
QString shownInput(const Form &form)
{
    const QString input = QString::fromUtf8(form.input);
    return *form.fuzzy ? input + QStringLiteral(" [") + QString::fromLatin1(form.fuzzy) + u']'
                       : input;
}

// main rebuilds this same name to look up the reporter's times, so registration and report must
// produce identical strings.
std::string nameOf(const Catalogue &catalogue, const Form &form, const char *side)
{
    return QStringLiteral("search input %1/%2/%3")
        .arg(catalogue.name, shownInput(form), QString::fromLatin1(side))
        .toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application is constructed, so the window can run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    benchmark::Initialize(&argc, argv);

    const QString root = qEnvironmentVariable("QUORVEL_BENCH_DIR");
    std::vector<Catalogue> catalogues;
    for (const int count : {32000, 500000}) {
        const QString dir = root + QStringLiteral("/idioms-%1").arg(count);
        // When root is empty, dir becomes "/idioms-32000", so the root check also has to stand
        // here.
        if (root.isEmpty() || !QFileInfo::exists(dir + QStringLiteral("/vestri.dat"))) {
            std::printf("skipped: no catalogue in '%s'\n", qPrintable(dir));
            continue;
        }
        const QString absolute = QFileInfo(dir).absoluteFilePath();
        // A catalogue whose bare connection fails to open is dropped without a message.
        if (sqlite3 *bare = BenchSupport::openBare(absolute))
            catalogues.push_back({QString::number(count), absolute, count >= 500000, bare});
    }

    // The registered benchmarks keep pointers into catalogues and Forms, so the vector must not
    // grow from here on.
    for (const Catalogue &catalogue : catalogues) {
        for (const Form &form : Forms) {
            benchmark::RegisterBenchmark(nameOf(catalogue, form, "window").c_str(),
                                         searchInTheWindow, &catalogue, &form);
            benchmark::RegisterBenchmark(nameOf(catalogue, form, "bare plain prefix").c_str(),
                                         plainPrefixBare, &catalogue, &form);
        }
    }
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nKeystroke to entry shown / bare plain prefix to its first row (goals: under\n"
                "2 ms at 500,000 idioms with two or more whole syllables typed, else 16 ms)\n");
    for (const Catalogue &catalogue : catalogues) {
        for (const Form &form : Forms) {
            // The reporter's times are divided by 1e6 to print milliseconds.
            const double window = reporter.time(nameOf(catalogue, form, "window")) / 1e6;
            // The goal is 2 ms only for whole-syllable forms on the 500,000 catalogue. For
            // example, "yixin" there gets < 2 ms, while "yxyy" there, or any form at 32,000, gets
            // < 16 ms.
            const char *goal = catalogue.large && form.wholeSyllables ? "< 2 ms" : "< 16 ms";
            const bool met = window < (catalogue.large && form.wholeSyllables ? 2.0 : 16.0);
            char label[160];
            std::snprintf(label, sizeof label, "%s / %s", qPrintable(catalogue.name),
                          qPrintable(shownInput(form)));
            std::printf("%-34s %8.3f ms  (bare %8.3f ms)  goal %-8s %s\n", label, window,
                        reporter.time(nameOf(catalogue, form, "bare plain prefix")) / 1e6, goal,
                        window > 0 ? (met ? "met" : "MISSED") : "");
        }
        // Closed only here, after RunSpecifiedBenchmarks has returned and this catalogue's lines
        // are printed, because the bare benchmarks used this connection.
        sqlite3_close_v2(catalogue.bare);
    }
    return 0;
}
