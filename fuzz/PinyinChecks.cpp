// The pinyin search as a database server runs it: the regular expression that stands for the
// matcher there finds what the matcher finds.
#include "core/AsciiFold.h"
#include "core/PinyinInput.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzSupport.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <string>

using FuzzSupport::require;

namespace FuzzChecks {

namespace {

// The text typed and the stored pinyin, cut at the input's first NUL (without one, the typed
// text is stored too). A first byte that is odd has the typed text normalised as the search
// does; an even one gives the rest as it is, whatever it holds.
struct TypedAndStored
{
    std::string normalised;
    std::string stored;
};

TypedAndStored typedAndStored(Input input)
{
    if (input.empty())
        return {};
    const std::string bytes(reinterpret_cast<const char *>(input.data()) + 1, input.size() - 1);
    const size_t cut = bytes.find('\0');
    std::string typed = bytes.substr(0, cut);
    std::string stored = cut == std::string::npos ? typed : bytes.substr(cut + 1);
    if (input.front() % 2 == 1)
        typed = PinyinInput::normalise(QString::fromUtf8(typed.data(), qsizetype(typed.size())))
                    .toStdString();
    return {std::move(typed), std::move(stored)};
}

// Only the syntax that PostgreSQL and PCRE read alike, and nothing that could end an SQL string
// literal.
bool inSharedSyntax(std::string_view regex)
{
    static const std::string_view tokens[] = {"(?![^ ])", "(?:", "[^ ]*", "[^ ]", " +",
                                              " *",       " ",   ")",     "|"};
    if (!regex.starts_with('^'))
        return false;
    for (size_t at = 1; at < regex.size();) {
        if (regex[at] >= 'a' && regex[at] <= 'z') {
            ++at;
            continue;
        }
        const auto token = std::find_if(std::begin(tokens), std::end(tokens),
                                        [&](auto t) { return regex.substr(at).starts_with(t); });
        if (token == std::end(tokens))
            return false;
        at += token->size();
    }
    return true;
}

} // namespace

void pinyinRegex(Input input)
{
    const auto [normalised, stored] = typedAndStored(input);
    // Against a tone-marked reading the expression holds UTF-8 classes: another syntax.
    if (normalised.starts_with(PinyinInput::ReadingMark))
        return;
    const bool matches = PinyinInput::matches(stored, normalised);
    const std::optional<QString> regex = PinyinInput::toRegex(normalised);
    const QString shown =
        QStringLiteral("[%1] / [%2]")
            .arg(QString::fromLatin1(normalised.data(), qsizetype(normalised.size())),
                 QString::fromLatin1(stored.data(), qsizetype(stored.size())));
    if (!regex)
        return;
    require(regex->size() <= PinyinInput::MaxRegexLength, "pinyinRegex",
            QStringLiteral("an expression of %1 characters for %2").arg(regex->size()).arg(shown));
    if (regex->isEmpty()) {
        require(!matches, "pinyinRegex", QStringLiteral("no expression, but %1 match").arg(shown));
        return;
    }
    require(inSharedSyntax(regex->toStdString()), "pinyinRegex",
            QStringLiteral("%1 for %2 is not in the shared syntax").arg(*regex, shown));
    const QRegularExpression expression(*regex);
    require(expression.isValid(), "pinyinRegex",
            QStringLiteral("%1: %2").arg(*regex, expression.errorString()));
    // Byte for byte, as the matcher reads the stored text; and as characters when it is UTF-8,
    // as a server reads it.
    const QByteArray lowered =
        AsciiFold::lower(QByteArray(stored.data(), qsizetype(stored.size())));
    const bool byBytes = expression.match(QString::fromLatin1(lowered)).hasMatch();
    require(byBytes == matches, "pinyinRegex",
            QStringLiteral("%1 finds %2: %3, matches: %4")
                .arg(*regex, shown)
                .arg(byBytes)
                .arg(matches));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString characters =
        utf8.decode(QByteArrayView(lowered.data(), qsizetype(lowered.size())));
    if (!utf8.hasError()) {
        const bool byCharacters = expression.match(characters).hasMatch();
        require(byCharacters == matches, "pinyinRegex",
                QStringLiteral("%1 finds %2 read as UTF-8: %3, matches: %4")
                    .arg(*regex, shown)
                    .arg(byCharacters)
                    .arg(matches));
    }
}

} // namespace FuzzChecks
