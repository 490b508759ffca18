/*
 * Reads a tab-separated catalogue text into a Catalogue. readText splits the bytes into lines,
 * decodes each as UTF-8, skips blank and # lines, and hands the rest to a CatalogueAssembler. The
 * assembler parses each record with a LineParser bound to that line's number and collects
 * categories (type), idioms (item), readings and at most one nextid. The rules across records
 * (parents, loops, idiom categories, nextid, readings) run only in finish, after the last line.
 * Every failure throws CatalogueError with the file and the line.
 */
#include "tools/catalogue/sources/TsvCatalogueReader.h"

#include "tools/catalogue/CatalogueError.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <optional>

namespace qcat {

namespace {

// Field counts include the leading record kind, so a type record carries five values after it.
constexpr int TypeFieldCount = 6;
constexpr int ItemFieldCount = 8;
constexpr int NextIdFieldCount = 2;
constexpr int ReadingFieldCount = 3;

// Decodes the fields of one line; every failure throws with the file and the line the parser was
// built for.
class LineParser
{
public:
    LineParser(const QString &file, int line) : m_file(file), m_line(line) {}

    [[noreturn]] void fail(const QString &what) const
    {
        throw CatalogueError::atLine(m_file, m_line, what);
    }

    // The whole field \N is null. Otherwise a backslash must start \t, \n, \r or \\, so the
    // literal text \N is written \\N. A lone backslash at the end fails.
    std::optional<QString> field(const QString &raw, const char *name) const
    {
        if (raw == QLatin1String("\\N"))
            return std::nullopt;
        QString out;
        out.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const QChar c = raw.at(i);
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (++i == raw.size())
                fail(QStringLiteral("%1: lone backslash at the end of the field").arg(name));
            out.append(unescaped(raw.at(i), name));
        }
        return out;
    }

    QString text(const QString &raw, const char *name) const
    {
        std::optional<QString> value = field(raw, name);
        if (!value)
            fail(QStringLiteral("%1 may not be null").arg(name));
        return *value;
    }

    // toInt refuses values beyond the 32-bit range, and isPlainInteger further allows only an
    // optional minus followed by digits. So "-" fails, while "-12" gives -12.
    int integer(const QString &raw, const char *name) const
    {
        const QString value = text(raw, name);
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || !isPlainInteger(value))
            fail(QStringLiteral("%1 is not a 32-bit integer: \"%2\"").arg(name, value));
        return number;
    }

    // Only the exact texts 0 and 1 are accepted; true, yes or an empty field fail.
    bool boolean(const QString &raw, const char *name) const
    {
        const QString value = text(raw, name);
        if (value == QLatin1String("0"))
            return false;
        if (value == QLatin1String("1"))
            return true;
        fail(QStringLiteral("%1 must be 0 or 1, not \"%2\"").arg(name, value));
    }

private:
    QChar unescaped(QChar c, const char *name) const
    {
        switch (c.unicode()) {
        case 't':
            return QLatin1Char('\t');
        case 'n':
            return QLatin1Char('\n');
        case 'r':
            return QLatin1Char('\r');
        case '\\':
            return QLatin1Char('\\');
        default:
            fail(QStringLiteral("%1: unknown escape \\%2").arg(name, c));
        }
    }

    // Empty text or a lone minus has no digits and is refused.
    static bool isPlainInteger(const QString &value)
    {
        qsizetype start = value.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (start == value.size())
            return false;
        for (qsizetype i = start; i < value.size(); ++i) {
            if (value.at(i) < QLatin1Char('0') || value.at(i) > QLatin1Char('9'))
                return false;
        }
        return true;
    }

    const QString &m_file;
    int m_line = 0;
};

// Records are checked against each other only once the whole file is read, so that a category
// may follow the idioms that use it.
class CatalogueAssembler
{
public:
    // Both arguments are held by reference and must outlive the assembler, which they do within
    // readText.
    CatalogueAssembler(const QString &file, const TsvCatalogueReader::IdiomRule &rule)
        : m_file(file), m_rule(rule)
    {
    }

    void addLine(const QString &line, int lineNumber)
    {
        // split always yields at least one field, so the kind exists even for a line without tabs;
        // a wrong field count is reported by the record's own handler.
        const QStringList fields = line.split(QLatin1Char('\t'));
        const LineParser parser(m_file, lineNumber);
        const QString &kind = fields.first();
        if (kind == QLatin1String("type"))
            addCategory(parser, fields, lineNumber);
        else if (kind == QLatin1String("item"))
            addIdiom(parser, fields, lineNumber);
        else if (kind == QLatin1String("nextid"))
            setNextId(parser, fields, lineNumber);
        else if (kind == QLatin1String("reading"))
            addReading(parser, fields, lineNumber);
        else
            parser.fail(QStringLiteral("unknown record kind \"%1\" (expected type, item, reading "
                                       "or nextid)")
                            .arg(kind));
    }

    // The checks run in this order and the first failure is thrown, so an unknown parent is
    // reported before any loop, and a category that is its own parent never reaches the loop
    // search.
    Catalogue finish()
    {
        checkCategoryParents();
        checkCategoryLoops();
        checkIdiomCategories();
        checkNextId();
        attachReadings();
        return m_catalogue;
    }

private:
    // The error names the record kind, the expected count and the count found; for example, an
    // item line with seven fields reports 8 and 7.
    static void expectFields(const LineParser &parser, const QStringList &fields, int count)
    {
        if (fields.size() != count) {
            parser.fail(QStringLiteral("a %1 record has %2 tab-separated fields, found %3")
                            .arg(fields.first())
                            .arg(count)
                            .arg(fields.size()));
        }
    }

    // Records where an ID was first given; a second one stops the build naming both lines.
    static void claimId(QHash<int, int> &lines, int id, const char *column,
                        const LineParser &parser, int lineNumber)
    {
        // Each kind of ID has its own hash, so a TypeID may equal an ItemID.
        if (const auto first = lines.constFind(id); first != lines.cend())
            parser.fail(QStringLiteral("duplicate %1 %2 (first at line %3)")
                            .arg(QLatin1String(column))
                            .arg(id)
                            .arg(*first));
        lines.insert(id, lineNumber);
    }

    // The TypeID is claimed only after every field has parsed, so a malformed line fails on its
    // field first; parents are not checked here because a parent may come later in the file.
    void addCategory(const LineParser &parser, const QStringList &fields, int lineNumber)
    {
        expectFields(parser, fields, TypeFieldCount);
        CatalogueCategory category;
        category.typeId = parser.integer(fields[1], "TypeID");
        category.superId = parser.integer(fields[2], "SuperID");
        category.typeName = parser.text(fields[3], "TypeName");
        category.orderId = parser.integer(fields[4], "OrderID");
        category.fullName = parser.field(fields[5], "FullName");
        claimId(m_typeLines, category.typeId, "TypeID", parser, lineNumber);
        m_catalogue.categories.append(category);
        m_categoryLines.append(lineNumber);
    }

    void addIdiom(const LineParser &parser, const QStringList &fields, int lineNumber)
    {
        expectFields(parser, fields, ItemFieldCount);
        CatalogueIdiom idiom;
        idiom.itemId = parser.integer(fields[1], "ItemID");
        idiom.typeId = parser.integer(fields[2], "TypeID");
        idiom.itemName = parser.text(fields[3], "ItemName");
        idiom.itemPY = parser.text(fields[4], "ItemPY");
        idiom.userDefine = parser.boolean(fields[5], "UserDefine");
        idiom.description = parser.field(fields[6], "Description");
        idiom.example = parser.field(fields[7], "Example");
        // A rule, when set, may refuse an idiom with a reason, which becomes this line's error
        // before the ItemID is claimed; a refused duplicate therefore reports the rule, not the
        // duplicate.
        if (m_rule) {
            if (const std::optional<QString> refused = m_rule(idiom))
                parser.fail(*refused);
        }
        claimId(m_itemLines, idiom.itemId, "ItemID", parser, lineNumber);
        m_catalogue.idioms.append(idiom);
        m_idiomLines.append(lineNumber);
    }

    void setNextId(const LineParser &parser, const QStringList &fields, int lineNumber)
    {
        expectFields(parser, fields, NextIdFieldCount);
        // A value of 0 means no nextid so far, since line numbers start at 1.
        if (m_nextIdLine != 0)
            parser.fail(
                QStringLiteral("a second nextid record (first at line %1)").arg(m_nextIdLine));
        m_catalogue.nextId = parser.integer(fields[1], "ID");
        m_nextIdLine = lineNumber;
    }

    void addReading(const LineParser &parser, const QStringList &fields, int lineNumber)
    {
        expectFields(parser, fields, ReadingFieldCount);
        const int itemId = parser.integer(fields[1], "ItemID");
        // At most one reading per ItemID. Whether that ItemID exists is checked in finish, since
        // the item may come later.
        claimId(m_readingLines, itemId, "reading of ItemID", parser, lineNumber);
        m_readings.insert(itemId, parser.text(fields[2], "Reading"));
    }

    void attachReadings()
    {
        // Idioms without a reading record are left as they are.
        for (CatalogueIdiom &idiom : m_catalogue.idioms) {
            if (const auto reading = m_readings.constFind(idiom.itemId);
                reading != m_readings.cend())
                idiom.reading = *reading;
        }
        // Every reading must name an idiom; with several orphan readings, which one is reported
        // depends on hash order.
        for (auto line = m_readingLines.cbegin(); line != m_readingLines.cend(); ++line) {
            if (!m_itemLines.contains(line.key()))
                throw CatalogueError::atLine(
                    m_file, line.value(),
                    QStringLiteral("the reading's ItemID %1 names no idiom").arg(line.key()));
        }
    }

    // Each category has one parent, so a walk up from any category either reaches the top or
    // runs into a loop; of the loops found, the one whose last line comes first is named, at
    // that line.
    void checkCategoryLoops() const
    {
        // For each category, its parent and its index into the parallel line list.
        QHash<int, int> superOf;
        QHash<int, int> indexOf;
        for (qsizetype i = 0; i < m_catalogue.categories.size(); ++i) {
            superOf.insert(m_catalogue.categories[i].typeId, m_catalogue.categories[i].superId);
            indexOf.insert(m_catalogue.categories[i].typeId, int(i));
        }
        QHash<int, int> walkOf; // category -> the walk that reached it first
        int closingLine = 0;
        QList<int> loop;
        for (qsizetype start = 0; start < m_catalogue.categories.size(); ++start) {
            // Walk numbers start at 1 so that the default 0 that walkOf.value returns for an
            // unvisited category never matches a walk.
            const int walk = int(start) + 1;
            int id = m_catalogue.categories[start].typeId;
            // Climbs while the ID is a category not yet visited; a parent that is not a category,
            // such as SuperID 0, is the top.
            while (superOf.contains(id) && !walkOf.contains(id)) {
                walkOf.insert(id, walk);
                id = superOf.value(id);
            }
            // Only a category visited by this same walk closes a new loop; one met from an earlier
            // walk leads either to the top or to a loop already examined.
            if (!superOf.contains(id) || walkOf.value(id) != walk)
                continue; // reached the top, or a category an earlier walk settled
            // The loop told from the category whose line closes it.
            int closer = id;
            for (int next = superOf.value(id); next != id; next = superOf.value(next)) {
                if (m_categoryLines[indexOf.value(next)] > m_categoryLines[indexOf.value(closer)])
                    closer = next;
            }
            const int lastLine = m_categoryLines[indexOf.value(closer)];
            // Keeps the loop whose closing line comes earliest; on a tie the first one found
            // stays.
            if (closingLine != 0 && lastLine >= closingLine)
                continue;
            closingLine = lastLine;
            loop = {closer};
            for (int next = superOf.value(closer); next != closer; next = superOf.value(next))
                loop.append(next);
        }
        if (closingLine == 0)
            return;
        QStringList chain;
        for (const int id : loop)
            chain.append(QString::number(id));
        // Repeating the first ID shows the chain returning to where it started.
        chain.append(QString::number(loop.first()));
        throw CatalogueError::atLine(m_file, closingLine,
                                     QStringLiteral("categories under each other in a loop (%1)")
                                         .arg(chain.join(QStringLiteral(" under "))));
    }

    void checkCategoryParents() const
    {
        for (qsizetype i = 0; i < m_catalogue.categories.size(); ++i) {
            const CatalogueCategory &category = m_catalogue.categories[i];
            // Checked here so that the loop search only meets loops through two or more
            // categories.
            if (category.superId == category.typeId)
                throw CatalogueError::atLine(
                    m_file, m_categoryLines[i],
                    QStringLiteral("category %1 is its own parent").arg(category.typeId));
            // SuperID 0 needs no category; any other parent must be a TypeID somewhere in the
            // file.
            if (category.superId != 0 && !m_typeLines.contains(category.superId))
                throw CatalogueError::atLine(
                    m_file, m_categoryLines[i],
                    QStringLiteral("SuperID %1 names no category").arg(category.superId));
        }
    }

    void checkIdiomCategories() const
    {
        for (qsizetype i = 0; i < m_catalogue.idioms.size(); ++i) {
            const CatalogueIdiom &idiom = m_catalogue.idioms[i];
            // Unlike SuperID, an idiom's TypeID has no exemption for 0.
            if (!m_typeLines.contains(idiom.typeId))
                throw CatalogueError::atLine(
                    m_file, m_idiomLines[i],
                    QStringLiteral("TypeID %1 names no category").arg(idiom.typeId));
        }
    }

    void checkNextId()
    {
        // Starting at 0, a file with no idioms and no nextid gets nextId 1. ItemIDs 3 and 8 give 9
        // when no nextid is set, and a given nextid of 8 fails.
        int largest = 0;
        for (const CatalogueIdiom &idiom : std::as_const(m_catalogue.idioms))
            largest = std::max(largest, idiom.itemId);
        if (m_nextIdLine == 0) {
            m_catalogue.nextId = largest + 1;
            return;
        }
        if (m_catalogue.nextId <= largest)
            throw CatalogueError::atLine(m_file, m_nextIdLine,
                                         QStringLiteral("nextid %1 is not above the largest "
                                                        "ItemID %2")
                                             .arg(m_catalogue.nextId)
                                             .arg(largest));
    }

    const QString &m_file;
    const TsvCatalogueReader::IdiomRule &m_rule;
    // Filled record by record; finish completes nextId and the readings before returning it.
    Catalogue m_catalogue;
    QHash<int, int> m_typeLines; // TypeID -> line
    QHash<int, int> m_itemLines; // ItemID -> line
    QList<int> m_categoryLines;  // parallel to m_catalogue.categories
    QList<int> m_idiomLines;     // parallel to m_catalogue.idioms
    int m_nextIdLine = 0;
    QHash<int, QString> m_readings; // ItemID -> tone-marked reading
    QHash<int, int> m_readingLines; // ItemID -> line of its reading
};

// True for spaces and tabs only, the empty line included.
bool isBlank(const QString &line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

} // namespace

Catalogue TsvCatalogueReader::readFile(const QString &path, const IdiomRule &rule)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogueError::inFile(path,
                                     QStringLiteral("cannot read: %1").arg(file.errorString()));
    const QByteArray text = file.readAll();
    // readAll can stop early on an error, so error() is checked to keep a partly read file from
    // being parsed.
    if (file.error() != QFileDevice::NoError)
        throw CatalogueError::inFile(path,
                                     QStringLiteral("cannot read: %1").arg(file.errorString()));
    return readText(text, path, rule);
}

Catalogue TsvCatalogueReader::readText(const QByteArray &text, const QString &sourceName,
                                       const IdiomRule &rule)
{
    QByteArrayView rest(text);
    // A UTF-8 byte-order mark before the first line is dropped so it does not become part of the
    // first record's kind.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    CatalogueAssembler assembler(sourceName, rule);
    int lineNumber = 0;
    // A final newline leaves rest empty, so it adds no empty line; line numbers still count blank
    // and comment lines, so they match the file.
    while (!rest.isEmpty()) {
        ++lineNumber;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView bytes = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        // CRLF line ends lose their CR so it does not join the last field.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // A fresh decoder per line keeps a bad byte sequence from carrying into the next line and
        // ties the error to its own line.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder.decode(bytes);
        if (decoder.hasError())
            throw CatalogueError::atLine(sourceName, lineNumber, QStringLiteral("not UTF-8"));
        if (isBlank(line) || line.startsWith(QLatin1Char('#')))
            continue;
        assembler.addLine(line, lineNumber);
    }
    return assembler.finish();
}

} // namespace qcat
