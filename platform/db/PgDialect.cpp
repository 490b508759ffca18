#include "platform/db/PgDialect.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <algorithm>
#include <vector>

namespace qdb {

namespace {

using SqlText::isWordChar;
using SqlText::skipQuoted;

struct Token
{
    enum Kind { Word, Literal, QuotedName, BracketName, Space, Symbol };
    Kind kind = Symbol;
    QString text;
};

std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        Token::Kind kind = Token::Symbol;
        if (c == QLatin1Char('\'')) {
            kind = Token::Literal;
            end = skipQuoted(sql, i, c);
        } else if (c == QLatin1Char('"')) {
            kind = Token::QuotedName;
            end = skipQuoted(sql, i, c);
        } else if (c == QLatin1Char('[')) {
            kind = Token::BracketName;
            end = skipQuoted(sql, i, QLatin1Char(']'));
        } else if (c.isSpace()) {
            kind = Token::Space;
            while (end < sql.size() && sql[end].isSpace())
                ++end;
        } else if (isWordChar(c)) {
            kind = Token::Word;
            while (end < sql.size() && isWordChar(sql[end]))
                ++end;
        }
        tokens.push_back({kind, sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

bool isWord(const Token &token, QLatin1StringView word)
{
    return token.kind == Token::Word && token.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token &token, QLatin1StringView symbol)
{
    return token.kind == Token::Symbol && token.text == symbol;
}

// The first symbol of "=", "==", "<>", "!=", "<", "<=", ">" or ">=".
bool isComparisonStart(const Token &token)
{
    return isSymbol(token, QLatin1StringView("=")) || isSymbol(token, QLatin1StringView("<")) ||
           isSymbol(token, QLatin1StringView(">")) || isSymbol(token, QLatin1StringView("!"));
}

bool isComparisonPair(const QString &pair)
{
    return pair == QLatin1String("==") || pair == QLatin1String("<>") ||
           pair == QLatin1String("!=") || pair == QLatin1String("<=") ||
           pair == QLatin1String(">=");
}

QString folded(const QString &operand)
{
    return QStringLiteral("lower((%1) COLLATE \"C\")").arg(operand);
}

QString foldedLiteral(const QString &literal)
{
    return QStringLiteral("lower(%1 COLLATE \"C\")").arg(literal);
}

// The text of a literal token without its quotes, doubled quotes made single.
QString literalValue(const QString &literal)
{
    QString value = literal.mid(1, literal.size() - 2);
    value.replace(QStringLiteral("''"), QStringLiteral("'"));
    return value;
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString bracketName(const QString &bracketed, const QHash<QString, QString> &names)
{
    const QString name = bracketed.mid(1, bracketed.size() - 2);
    const auto known = names.constFind(name.toLower());
    if (known != names.constEnd())
        return quotedName(*known);
    const bool bare = std::all_of(name.cbegin(), name.cend(), isWordChar);
    return bare ? name : quotedName(name);
}

class Rewriter
{
public:
    Rewriter(std::vector<Token> tokens, const PgDialectRules &rules)
        : m_tokens(std::move(tokens)), m_rules(rules)
    {
    }

    QString run()
    {
        for (m_at = 0; m_at < m_tokens.size(); ++m_at) {
            const Token &token = m_tokens[m_at];
            if (isSymbol(token, QLatin1StringView(";"))) {
                endOfStatement();
                break;
            }
            trackTable(token);
            if (token.kind == Token::BracketName) {
                m_out += bracketName(token.text, m_rules.names);
            } else if (token.kind != Token::Word) {
                trackClause(token);
                m_out += token.text;
            } else if (!rewriteWord()) {
                trackClause(token);
                m_out += nameOf(token.text);
            }
        }
        endOrderBy();
        return m_out;
    }

private:
    // The index of the next token that is not a blank, from `from` on; size() when none.
    size_t nextSolid(size_t from) const
    {
        while (from < m_tokens.size() && m_tokens[from].kind == Token::Space)
            ++from;
        return from;
    }

    const Token *solidAt(size_t index) const
    {
        return index < m_tokens.size() ? &m_tokens[index] : nullptr;
    }

    // A name of the catalogue as the server spells it; any other word as it stands.
    QString nameOf(const QString &word) const
    {
        const auto known = m_rules.names.constFind(word.toLower());
        return known == m_rules.names.constEnd() ? word : quotedName(*known);
    }

    bool isCaseBlind(const QString &name) const
    {
        return m_rules.caseBlindColumns.contains(name.toLower());
    }

    void endOfStatement()
    {
        if (nextSolid(m_at + 1) < m_tokens.size())
            throw Error(QStringLiteral("Only one statement can run at a time"));
    }

    // The one table a statement reads, at the top level: the name after FROM, unless a join or
    // a second table follows.
    void trackTable(const Token &token)
    {
        if (isSymbol(token, QLatin1StringView("(")))
            ++m_depth;
        else if (isSymbol(token, QLatin1StringView(")")))
            --m_depth;
        if (m_depth != 0 || token.kind == Token::Space)
            return;
        if (m_tableFollows) {
            m_tableFollows = false;
            m_table = unquoted(token).toLower();
        } else if (isWord(token, QLatin1StringView("FROM"))) {
            m_tableFollows = true;
        } else if (isWord(token, QLatin1StringView("JOIN")) ||
                   (isSymbol(token, QLatin1StringView(",")) && !m_table.isEmpty() &&
                    !m_inOrderBy)) {
            m_table.clear();
        }
    }

    static QString unquoted(const Token &token)
    {
        if (token.kind == Token::QuotedName || token.kind == Token::BracketName)
            return token.text.mid(1, token.text.size() - 2);
        return token.kind == Token::Word ? token.text : QString();
    }

    // Ties are sorted by the table's key, in the direction of the last term.
    void endOrderBy()
    {
        if (!m_inOrderBy || m_orderDepth != 0)
            return;
        m_inOrderBy = false;
        const auto key = m_rules.rowKeys.constFind(m_table);
        if (key == m_rules.rowKeys.constEnd())
            return;
        qsizetype end = m_out.size();
        while (end > 0 && m_out[end - 1].isSpace())
            --end;
        m_out.insert(end, QStringLiteral(", ") + quotedName(*key) +
                              (m_descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    }

    void trackClause(const Token &token)
    {
        if (m_inOrderBy && m_depth == m_orderDepth) {
            if (isWord(token, QLatin1StringView("DESC")))
                m_descending = true;
            else if (isWord(token, QLatin1StringView("ASC")) ||
                     isSymbol(token, QLatin1StringView(",")))
                m_descending = false;
        }
        if (isWord(token, QLatin1StringView("BY")) && m_lastWordWasOrder) {
            m_inOrderBy = true;
            m_orderDepth = m_depth;
            m_descending = false;
        } else if (isWord(token, QLatin1StringView("LIMIT")) ||
                   isWord(token, QLatin1StringView("OFFSET"))) {
            endOrderBy();
        } else if (isSymbol(token, QLatin1StringView(")")) && m_depth < m_orderDepth) {
            m_inOrderBy = false; // the subquery that held the ORDER BY closes
        }
        if (token.kind != Token::Space)
            m_lastWordWasOrder = isWord(token, QLatin1StringView("ORDER"));
        // "SET a = 'x'" assigns: only the conditions after WHERE compare.
        if (isWord(token, QLatin1StringView("SET")))
            m_inAssignments = true;
        else if (isWord(token, QLatin1StringView("WHERE")))
            m_inAssignments = false;
    }

    // Rewrites the word at m_at and what belongs to it; false when the word stays as it is.
    bool rewriteWord()
    {
        const Token &word = m_tokens[m_at];
        const size_t next = nextSolid(m_at + 1);
        const Token *following = solidAt(next);
        if (isWord(word, QLatin1StringView("unlikely")) && following &&
            isSymbol(*following, QLatin1StringView("(")))
            return true; // the parenthesis that follows stays
        if (!following)
            return foldOrderTerm(word);
        if (isWord(*following, QLatin1StringView("LIKE")))
            return rewriteLike(next, QString());
        if (isWord(*following, QLatin1StringView("NOT"))) {
            const size_t like = nextSolid(next + 1);
            if (solidAt(like) && isWord(m_tokens[like], QLatin1StringView("LIKE")))
                return rewriteLike(like, QStringLiteral("NOT "));
        }
        if (isWord(*following, QLatin1StringView("MATCH")))
            return rewriteMatch(next);
        if (isCaseBlind(word.text) && !m_inAssignments && isComparisonStart(*following))
            return rewriteComparison(next);
        return foldOrderTerm(word);
    }

    // A case-blind column sorts folded, as the file's NOCASE column does; inside a function's
    // arguments it stays as it is, since what the function gives has no case-blind order there.
    bool foldOrderTerm(const Token &word)
    {
        if (!m_inOrderBy || m_depth != m_orderDepth || !isCaseBlind(word.text))
            return false;
        m_out += folded(nameOf(word.text));
        return true;
    }

    // The operand after the operator at `op`: a literal or a name, else nothing.
    const Token *operandAfter(size_t op, size_t *index) const
    {
        *index = nextSolid(op + 1);
        const Token *operand = solidAt(*index);
        if (operand && (operand->kind == Token::Literal || operand->kind == Token::Word ||
                        operand->kind == Token::QuotedName))
            return operand;
        return nullptr;
    }

    QString foldedOperand(const Token &operand) const
    {
        if (operand.kind == Token::Literal)
            return foldedLiteral(operand.text);
        return folded(operand.kind == Token::Word ? nameOf(operand.text) : operand.text);
    }

    bool rewriteLike(size_t like, const QString &negation)
    {
        size_t index = 0;
        const Token *pattern = operandAfter(like, &index);
        if (!pattern)
            return false;
        m_out += folded(nameOf(m_tokens[m_at].text)) + QLatin1Char(' ') + negation +
                 QStringLiteral("LIKE ") + foldedOperand(*pattern) + QStringLiteral(" ESCAPE ''");
        // A literal written right after would run on from the empty one as a single literal.
        const Token *next = solidAt(index + 1);
        if (next && next->kind == Token::Literal)
            m_out += QLatin1Char(' ');
        m_at = index;
        return true;
    }

    bool rewriteMatch(size_t match)
    {
        size_t index = 0;
        const Token *pattern = operandAfter(match, &index);
        if (!pattern || pattern->kind != Token::Literal)
            return false;
        if (!m_rules.matchRegex)
            throw Error(QStringLiteral("MATCH has no meaning on this server connection"));
        const QByteArray value = literalValue(pattern->text).toUtf8();
        const std::optional<QString> regex =
            m_rules.matchRegex(std::string_view(value.constData(), size_t(value.size())));
        // Past the length that the server compiles at once, the text's readings go unsearched:
        // the search still finds the text as typed.
        if (!regex || regex->isEmpty()) {
            m_out += QStringLiteral("FALSE");
        } else {
            QString quoted = *regex;
            quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
            m_out += folded(nameOf(m_tokens[m_at].text)) + QStringLiteral(" ~ '") + quoted +
                     QLatin1Char('\'');
        }
        m_at = index;
        return true;
    }

    // Every comparison with a literal or a name, ordering ones included, compares as the file's
    // NOCASE columns do.
    bool rewriteComparison(size_t op)
    {
        QString operatorText = m_tokens[op].text;
        size_t last = op;
        if (const Token *second = solidAt(op + 1); second && second->kind == Token::Symbol) {
            const QString pair = operatorText + second->text;
            if (isComparisonPair(pair)) {
                operatorText = pair;
                last = op + 1;
            }
        }
        if (operatorText == QLatin1String("!"))
            return false;
        size_t index = 0;
        const Token *operand = operandAfter(last, &index);
        if (!operand)
            return false;
        m_out += folded(nameOf(m_tokens[m_at].text)) + QLatin1Char(' ') + operatorText +
                 QLatin1Char(' ') + foldedOperand(*operand);
        m_at = index;
        return true;
    }

    std::vector<Token> m_tokens;
    const PgDialectRules &m_rules;
    QString m_out;
    size_t m_at = 0;
    bool m_inOrderBy = false;
    int m_orderDepth = 0;
    bool m_descending = false;
    int m_depth = 0; // parentheses open
    bool m_tableFollows = false;
    QString m_table; // the one table read at the top level, lower case; empty for none
    bool m_lastWordWasOrder = false;
    bool m_inAssignments = false;
};

} // namespace

QString toPostgresDialect(const QString &jetSql, const PgDialectRules &rules)
{
    return Rewriter(tokenize(jetSql), rules).run();
}

QByteArray numberedParameters(const QByteArray &sql)
{
    QByteArray out;
    out.reserve(sql.size() + 16);
    int number = 0;
    char quote = 0;
    for (const char c : sql) {
        if (quote) {
            if (c == quote)
                quote = 0; // a doubled quote closes and opens again: the same text comes out
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++number);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace qdb
