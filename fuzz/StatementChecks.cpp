// What reaches the engine: the connection string and the statements' dialect and literals.
#include "core/CmnAppContext.h"
#include "data/CmnParameters.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzSupport.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/PgDialect.h"
#include "platform/db/SqlText.h"

#include <sqlite3.h>

using FuzzSupport::require;

namespace FuzzChecks {

namespace {

QString textOf(Input input)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(input.data()), qsizetype(input.size()));
}

// The input cut in two at its first NUL (a folder name and a password hold none).
std::pair<QString, QString> twoTexts(Input input)
{
    const QString text = textOf(input);
    const qsizetype cut = text.indexOf(u'\0');
    if (cut < 0)
        return {text, QString()};
    QString second = text.mid(cut + 1);
    second.remove(u'\0');
    return {text.left(cut), second};
}

} // namespace

void connectionString(Input input)
{
    const auto [folder, password] = twoTexts(input);
    const QString text = TAppContext::ConnectionString(folder, password);
    const qdb::ConnectionString parsed = qdb::ConnectionString::parse(text);
    require(parsed.dataSource == folder + QStringLiteral("/vestri.dat"), "connectionString",
            QStringLiteral("folder [%1] opens [%2]").arg(folder, parsed.dataSource));
    require(parsed.password == password, "connectionString",
            QStringLiteral("the password of folder [%1] does not come back").arg(folder));
    // Any text at all parses without harm.
    (void)qdb::ConnectionString::parse(textOf(input));
}

namespace {

// Statement pieces with no open quote; the dialect may rewrite their bare True and False.
const char *const Pieces[] = {"SELECT * FROM Item WHERE ",
                              "ItemName LIKE ",
                              " AND ",
                              "True",
                              "false",
                              " OR ",
                              "UserDefine = ",
                              "[True]",
                              "\"False\"",
                              "'True'",
                              "true_1",
                              "x",
                              "(",
                              ")",
                              " ",
                              "TRUE",
                              "--",
                              "''",
                              "[a]]",
                              "\"a\"\"b\""};

// The statement that the bytes spell, one piece of the list per byte.
QString piecesOf(Input bytes, std::span<const char *const> pieces)
{
    QString sql;
    for (const std::uint8_t byte : bytes)
        sql += QLatin1String(pieces[byte % pieces.size()]);
    return sql;
}

QString statementPieces(Input bytes)
{
    return piecesOf(bytes, Pieces);
}

// SQLite reads the quoted text back as exactly that text.
void literalReadsBack(const QString &text)
{
    sqlite3 *db = nullptr;
    require(sqlite3_open(":memory:", &db) == SQLITE_OK, "dialect", QStringLiteral("no engine"));
    const QByteArray sql =
        qdb::toSqliteDialect(QStringLiteral("SELECT ") + TParameters::QuotedLiteral(text)).toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int prepared =
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    const bool oneRow = prepared == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW;
    const QString read =
        oneRow
            ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                                sqlite3_column_bytes(statement, 0))
            : QString();
    sqlite3_finalize(statement);
    sqlite3_close(db);
    require(oneRow && read == text, "dialect",
            QStringLiteral("the literal of [%1] reads back as [%2]").arg(text, read));
}

} // namespace

void dialect(Input input)
{
    const QString any = textOf(input);
    const QString rewritten = qdb::toSqliteDialect(any);
    require(qdb::toSqliteDialect(rewritten) == rewritten, "dialect",
            QStringLiteral("a second rewrite changes [%1]").arg(rewritten));

    // A typed text quoted into a statement comes out untouched, whatever stands around it.
    const std::size_t cut = input.empty() ? 0 : input[0] % (input.size() + 1);
    const Input around = input.subspan(0, cut);
    QString typed = textOf(input.subspan(cut));
    typed.replace(u'\0', u' ');
    const QString head = statementPieces(around.subspan(0, around.size() / 2));
    const QString tail = statementPieces(around.subspan(around.size() / 2));
    const QString literal = TParameters::QuotedLiteral(typed);
    require(qdb::toSqliteDialect(head + literal + tail) ==
                qdb::toSqliteDialect(head) + literal + qdb::toSqliteDialect(tail),
            "dialect", QStringLiteral("the literal [%1] was rewritten").arg(literal));
    literalReadsBack(typed);
}

namespace {

// Server statement pieces: what the server's dialect rewrites (LIKE, the case-blind columns'
// comparisons and order, the planner hint) around the literals.
const char *const ServerPieces[] = {"SELECT * FROM Item WHERE ",
                                    "ItemName LIKE ",
                                    "ItemPY NOT LIKE ",
                                    "Description LIKE ",
                                    "ItemName = ",
                                    "ItemPY <> ",
                                    " AND ",
                                    " OR ",
                                    "unlikely(",
                                    "(",
                                    ")",
                                    " ORDER BY ItemPY ASC",
                                    "update Item set ItemPY = ",
                                    " where ",
                                    "[ItemName]",
                                    "\"It''em\"",
                                    "''",
                                    " ",
                                    "True"};

QString serverPieces(Input bytes)
{
    return piecesOf(bytes, ServerPieces);
}

// The string literals of a statement, in order; quoted names and brackets are skipped whole.
QStringList literalsOf(const QString &sql)
{
    QStringList literals;
    for (qsizetype at = 0; at < sql.size();) {
        const QChar c = sql[at];
        if (c != u'\'' && c != u'"' && c != u'[') {
            ++at;
            continue;
        }
        const qsizetype end = qdb::SqlText::skipQuoted(sql, at, c == u'[' ? QChar(u']') : c);
        if (c == u'\'')
            literals << sql.mid(at, end - at);
        at = end;
    }
    return literals;
}

qdb::PgDialectRules serverRules()
{
    qdb::PgDialectRules rules;
    rules.caseBlindColumns = {QStringLiteral("itemname"), QStringLiteral("itempy")};
    return rules;
}

} // namespace

void serverDialect(Input input)
{
    const qdb::PgDialectRules rules = serverRules();
    const std::size_t cut = input.empty() ? 0 : input[0] % (input.size() + 1);
    const Input around = input.subspan(0, cut);
    QString typed = textOf(input.subspan(cut));
    typed.replace(u'\0', u' ');
    const QString statement = serverPieces(around.subspan(0, around.size() / 2)) +
                              TParameters::QuotedLiteral(typed) +
                              serverPieces(around.subspan(around.size() / 2));
    const QString rewritten = qdb::toPostgresDialect(statement, rules);
    // The dialect adds only empty literals (ESCAPE ''); every other comes out as it went in.
    QStringList before = literalsOf(statement);
    QStringList after = literalsOf(rewritten);
    before.removeAll(QStringLiteral("''"));
    after.removeAll(QStringLiteral("''"));
    require(before == after, "server_dialect",
            QStringLiteral("[%1] became [%2]").arg(statement, rewritten));
    // Any text at all either rewrites or is refused with a message.
    try {
        (void)qdb::toPostgresDialect(textOf(input), rules);
    } catch (const qdb::Error &) {
    }
}

} // namespace FuzzChecks
