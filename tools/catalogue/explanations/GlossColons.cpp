#include "tools/catalogue/explanations/GlossColons.h"

#include "tools/catalogue/explanations/ExplanationGarble.h"

#include <QList>

namespace qcat::GlossColons {

namespace {

struct GlossedWord
{
    qsizetype length = 0;
    qsizetype place = -1;
};

// The longest run at the start of clause that is a piece of the idiom at or after from (and
// shorter than the idiom, with something after it in the clause).
GlossedWord glossedWordOf(const QString &idiom, QStringView clause, qsizetype from)
{
    for (qsizetype length = std::min<qsizetype>(clause.size() - 1, idiom.size() - 1); length > 0;
         --length) {
        const qsizetype place = idiom.indexOf(clause.left(length), from);
        if (place >= 0)
            return {length, place};
    }
    return {};
}

// Whether a word of the dictionary runs across the end of the glossed word into the rest.
bool splitsWord(QStringView word, QStringView rest, const WordTest &isWord)
{
    for (qsizetype taken = 1; taken <= std::min<qsizetype>(3, rest.size()); ++taken) {
        if (isWord(word.toString() + rest.left(taken).toString()))
            return true;
    }
    // A glossed word that is a word of the dictionary is how the text divides; otherwise any
    // word across the place of the colon shows that it is no gloss.
    if (word.size() >= 2 && isWord(word.toString()))
        return false;
    for (qsizetype kept = 1; kept <= std::min<qsizetype>(3, word.size()); ++kept) {
        for (qsizetype taken = 1; taken <= std::min<qsizetype>(3, rest.size()); ++taken) {
            if (kept + taken >= 2 &&
                isWord(word.right(kept).toString() + rest.left(taken).toString()))
                return true;
        }
    }
    return false;
}

// 克克制, 误耽误: the paraphrase is a word of the dictionary that holds the glossed character
// again, and nothing but that word stands before the first mark (克克制。, 溃溃败，散乱, 恨悔恨；).
// A doubled word (世世代代, 明明知道不能做) is no gloss. That the glossed character and another
// first character of the paraphrase make a word as well (哀悲 in 哀悲哀。, 快痛 in 快痛快。) proves
// nothing: the paraphrase, a word ending at the mark, is the only reading of what follows.
bool repeatsGlossedCharacter(QStringView word, QStringView rest, const WordTest &isWord)
{
    qsizetype end = 0;
    while (end < rest.size() && ExplanationGarble::isHan(rest.at(end)))
        ++end;
    if (end < 2 || end > 4 || !rest.left(end).contains(word.back()))
        return false;
    const bool doubled = rest.front() == word.back() && isWord(QString(word.back()) + rest.front());
    return isWord(rest.left(end).toString()) && !doubled;
}

// 熊罴两种猛兽，比喻…: the gloss of a word of the dictionary, then the figure it stands for.
bool precedesFigure(QStringView word, QStringView clause, const WordTest &isWord)
{
    if (word.size() < 2 || !isWord(word.toString()))
        return false;
    const qsizetype comma = clause.indexOf(u'，');
    if (comma <= word.size())
        return false;
    const QStringView next = clause.sliced(comma + 1);
    return next.startsWith(u"比喻") || next.startsWith(u"喻指") || next.startsWith(u"形容");
}

// A clause that goes on with a verb of its own ("真金是不怕烈火烧的") or a particle ("巡按之名")
// says something of the word rather than glossing it.
bool predicates(QStringView rest)
{
    return QStringView(u"是就也都被把便却将又还乃则即能会要已之的而所于").contains(rest.front());
}

struct GlossText
{
    QStringView glossed; // the glossed word
    QStringView rest;    // the rest of its clause
    QStringView clause;  // the whole clause
};

// Whether one clause alone proves that it is a gloss (see the header).
bool provesGloss(const GlossedWord &word, const GlossText &text, bool first, const WordTest &isWord)
{
    if (first && precedesFigure(text.glossed, text.clause, isWord))
        return true;
    return word.length >= 2 && word.place > 0 && !predicates(text.rest);
}

struct Clause
{
    qsizetype start = 0;
    qsizetype end = 0;
};

Clause clauseAt(const QString &text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && text.at(end) != u'；' && text.at(end) != u'。' &&
           text.at(end) != u'\n')
        ++end;
    return {start, end};
}

} // namespace

QString withColons(const QString &idiom, const QString &explanation, const WordTest &isWord)
{
    QList<qsizetype> colonsAt;
    bool proven = false;
    GlossedWord last;
    for (qsizetype start = 0; start < explanation.size();) {
        const Clause clause = clauseAt(explanation, start);
        const QStringView text = QStringView(explanation).sliced(start, clause.end - start);
        const GlossedWord word = glossedWordOf(idiom, text, std::max<qsizetype>(last.place, 0));
        // Each glossed word comes after the one before it in the idiom, or is a longer word
        // from the same place (钟, then 钟情); never a piece of the word before (用心, then 心).
        const bool inOrder = last.place < 0 || word.place >= last.place + last.length ||
                             (word.place == last.place && word.length > last.length);
        if (word.length == 0 || !inOrder || text.contains(u'：') || text.contains(u':'))
            break;
        const QStringView glossed = text.left(word.length);
        const QStringView rest = text.sliced(word.length);
        if (!(ExplanationGarble::isHan(rest.front()) || rest.front() == u'“'))
            break;
        const bool repeats = repeatsGlossedCharacter(glossed, rest, isWord);
        if (!repeats && splitsWord(glossed, rest, isWord))
            break;
        // A glossed character that opens a new sentence needs a proof of its own (凿凿确实。
        // 有确实的证据 glosses nothing).
        const bool newSentence = start > 0 && explanation.at(start - 1) == u'。';
        if (newSentence && word.length < 2 && !repeats)
            break;
        proven = proven || repeats ||
                 provesGloss(word, {glossed, rest, text}, colonsAt.isEmpty(), isWord);
        colonsAt.append(start + word.length);
        last = word;
        if (clause.end >= explanation.size() || explanation.at(clause.end) == u'\n')
            break;
        start = clause.end + 1;
    }
    if (colonsAt.isEmpty() || (colonsAt.size() == 1 && !proven))
        return explanation;
    QString repaired = explanation;
    for (qsizetype i = colonsAt.size() - 1; i >= 0; --i)
        repaired.insert(colonsAt.at(i), u'：');
    return repaired;
}

bool hasColonSplittingWord(const QString &idiom, const QString &text, const WordTest &isWord)
{
    for (qsizetype colon = text.indexOf(u'：'); colon > 0; colon = text.indexOf(u'：', colon + 1)) {
        qsizetype head = colon;
        while (head > 0 && ExplanationGarble::isHan(text.at(head - 1)))
            --head;
        const QStringView word = QStringView(text).sliced(head, colon - head);
        const QStringView rest = QStringView(text).sliced(colon + 1);
        if (word.isEmpty() || rest.isEmpty() || !idiom.contains(word))
            continue;
        // As a reader sees it: a word of two characters across the colon after a glossed
        // character or a glossed piece that is no word (吉：祥, 耳：热).
        const bool glossedIsWord = word.size() >= 2 && isWord(word.toString());
        if (!glossedIsWord && !repeatsGlossedCharacter(word, rest, isWord) &&
            isWord(QString(word.back()) + rest.front()))
            return true;
    }
    return false;
}

} // namespace qcat::GlossColons
