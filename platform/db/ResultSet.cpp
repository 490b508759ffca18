/*
 * Keeps the rows of a query's result on the client. Open asks the provider for the columns and a
 * first packet; later packets are fetched only when navigation, the grid, Locate or a filter
 * rebuild needs rows past those held. Every held row lives in m_rows in statement order, m_visible
 * points at those that pass the filter and are not deleted, and m_current indexes m_visible. Edits
 * go into a buffer and, on Post, into the row and the change log, which ApplyUpdates turns into
 * provider deltas. Each move first settles a pending edit: it posts a changed row and cancels an
 * unchanged one.
 */
#include "platform/db/ResultSet.h"

#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Provider.h"
#include "platform/db/Query.h"

#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <algorithm>

namespace qdb {

// A row held by the result set. Its values stay as the cursor gave them until they are asked
// for: most rows of a packet are never shown, so they are never converted.
struct ResultSet::HeldRow
{
    StoredRow stored;        // as read (empty for an inserted row)
    // Filled lazily by current. Once the row is posted or inserted it holds the row's values, and
    // stored is no longer read for them.
    mutable Row values;      // as the row stands; empty while it is as read and not asked for
    // Set by settleApplied, so that later deltas compare against what was written, not what was
    // first read.
    Row original;            // as last applied; empty while that is as read
    std::vector<bool> given; // for an inserted row: the columns given values
    bool inserted = false;
    bool modified = false;
    bool deleted = false;

    // Converts the stored values once and caches them in the mutable values, so a const row can
    // still be filled on first access.
    const Row &current(const std::vector<ColumnInfo> &columns) const
    {
        if (values.empty())
            values = stored.values(columns);
        return values;
    }

    // Reads one column without filling the cache, which is how the filter and Locate look at rows
    // that may never be shown.
    QVariant currentValue(int column, const std::vector<ColumnInfo> &columns) const
    {
        if (values.empty())
            return stored.value(column, columns[size_t(column)].kind);
        return values[size_t(column)];
    }

    // The values the row had when it was read or last applied.
    Row old(const std::vector<ColumnInfo> &columns) const
    {
        return original.empty() ? stored.values(columns) : original;
    }
};

namespace {

// Two nulls are equal, and a null never equals a value. Values of one type use QVariant equality.
// Otherwise both are tried as integers, so 5 and the text "5" are equal; failing that, their texts
// are compared.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == b.typeId())
        return a == b;
    bool aIsNumber = false, bIsNumber = false;
    const qlonglong x = a.toLongLong(&aIsNumber);
    const qlonglong y = b.toLongLong(&bIsNumber);
    if (aIsNumber && bIsNumber)
        return x == y;
    return a.toString() == b.toString();
}

[[noreturn]] void throwNull(const QString &name)
{
    throw Error(QStringLiteral("Field '%1' holds no value").arg(name));
}

} // namespace

// ---------------------------------------------------------------- Field

QString Field::FieldName() const
{
    return m_set->m_columns[m_column].name;
}

QVariant Field::Value() const
{
    // Reads through the set each time, so a Field taken earlier follows the current row or the
    // edit buffer; with no current row it gives a null value.
    const Row *values = m_set->currentValues();
    return values ? (*values)[m_column] : QVariant();
}

bool Field::IsNull() const
{
    return Value().isNull();
}

QString Field::AsString() const
{
    const QVariant value = Value();
    if (value.isNull())
        throwNull(FieldName());
    return value.toString();
}

int Field::AsInteger() const
{
    const QVariant value = Value();
    if (value.isNull())
        throwNull(FieldName());
    bool ok = false;
    const int number = value.toInt(&ok);
    // A value that does not convert, such as the text "abc", throws instead of giving 0.
    if (!ok)
        throw Error(QStringLiteral("'%1' is not an integer").arg(value.toString()));
    return number;
}

bool Field::AsBoolean() const
{
    const QVariant value = Value();
    if (value.isNull())
        throwNull(FieldName());
    return value.toBool();
}

void Field::SetValue(const QVariant &value)
{
    m_set->setValueAt(m_column, value);
}

// ---------------------------------------------------------------- ResultSet: lifetime

ResultSet::ResultSet() = default;

ResultSet::~ResultSet()
{
    // Blocks signals so that Close raises nothing while the object is being destroyed.
    const QSignalBlocker quiet(this);
    Close();
}

void ResultSet::AdoptProvider(std::unique_ptr<Query> query, std::unique_ptr<Provider> provider)
{
    // The query is held here because the provider only points at it.
    m_query = std::move(query);
    m_ownedProvider = std::move(provider);
    m_provider = m_ownedProvider.get();
}

void ResultSet::Open()
{
    // Opening an open set does nothing; only a Close lets the statement run again.
    if (m_state != State::Closed)
        return;
    if (!m_provider)
        throw Error(QStringLiteral("The result set has no provider"));
    m_provider->Open();
    m_columns = m_provider->Columns();
    m_allFetched = false;
    m_fetchedPackets = 0;
    // The state becomes Browse before the first packet, because fetchPacket reads nothing on a
    // closed set.
    m_state = State::Browse;
    {
        // Blocks the signals raised while rows load, rowsAppended among them; the three signals at
        // the end report the finished state once.
        const QSignalBlocker quiet(this);
        // A set whose first packet failed stays closed, so that opening it again runs the
        // statement again instead of showing an empty set.
        try {
            resolveFilter();
            fetchPacket();
        } catch (...) {
            Close();
            throw;
        }
        rebuildVisible(nullptr);
    }
    m_current = m_visible.empty() ? -1 : 0;
    // On the first row Bof is set, and Eof is set only when nothing is visible.
    m_bof = true;
    m_eof = m_visible.empty();
    Q_EMIT stateChanged();
    Q_EMIT rowsReset();
    Q_EMIT currentChanged();
}

void ResultSet::Close()
{
    if (m_state == State::Closed)
        return;
    m_rows.clear();
    m_visible.clear();
    m_changeLog.clear();
    m_editRow = nullptr;
    m_modified = false;
    m_current = -1;
    m_bof = m_eof = true;
    // Set so that CanFetchMore and fetchPacket find nothing left to read until Open clears it.
    m_allFetched = true;
    if (m_provider)
        m_provider->Close();
    m_state = State::Closed;
    Q_EMIT stateChanged();
    Q_EMIT rowsReset();
}

// ---------------------------------------------------------------- fetching and visibility

bool ResultSet::fetchPacket()
{
    if (m_allFetched || m_state == State::Closed)
        return false;
    std::vector<StoredRow> rows;
    // The provider gives false once its cursor ends. That last packet may still carry rows, and
    // they are kept below.
    m_allFetched = !m_provider->FetchPacket(m_packetRecords, rows);
    ++m_fetchedPackets;
    const int firstVisible = int(m_visible.size());
    m_rows.reserve(m_rows.size() + rows.size());
    m_visible.reserve(m_visible.size() + rows.size());
    for (StoredRow &stored : rows) {
        auto held = std::make_unique<HeldRow>();
        held->stored = std::move(stored);
        // The filter reads the stored values through currentValue, so rows that fail it are held
        // but never converted.
        if (isVisible(*held))
            m_visible.push_back(held.get());
        m_rows.push_back(std::move(held));
    }
    // Announces only the new rows that pass the filter, as visible positions. With 3 visible rows
    // before and 2 new ones that pass, it raises rowsAppended(3, 4).
    if (int(m_visible.size()) > firstVisible)
        Q_EMIT rowsAppended(firstVisible, int(m_visible.size()) - 1);
    // Tells whether any row arrived, visible or not.
    return !rows.empty();
}

bool ResultSet::ensureVisible(int visibleIndex)
{
    // Fetches packet by packet until the index is held or the cursor is read through. Under a
    // filter, several packets may go by with no visible row. A negative index fetches nothing and
    // gives false.
    while (visibleIndex >= int(m_visible.size()) && !m_allFetched)
        fetchPacket();
    return visibleIndex >= 0 && visibleIndex < int(m_visible.size());
}

bool ResultSet::CanFetchMore() const
{
    return m_state != State::Closed && !m_allFetched;
}

void ResultSet::FetchMore()
{
    fetchPacket();
}

void ResultSet::FetchAll()
{
    while (!m_allFetched && m_state != State::Closed)
        fetchPacket();
}

bool ResultSet::isVisible(const HeldRow &row) const
{
    if (row.deleted)
        return false;
    // With no filter, or a filter that resolved to no column, every row that is not deleted shows.
    if (!m_filtered || m_filterColumn < 0)
        return true;
    const QVariant value = row.currentValue(m_filterColumn, m_columns);
    // Null never matches. Other values are compared as integers, so the text "7" matches Column=7,
    // and a text that is not a number reads as 0.
    return !value.isNull() && value.toLongLong() == m_filterValue;
}

// After the rebuild, keep stays current when it is still visible. Otherwise the index is clamped
// into the new range, and it becomes 0 when it fell below zero while rows exist.
void ResultSet::rebuildVisible(const HeldRow *keep)
{
    m_visible.clear();
    for (const auto &row : m_rows) {
        if (isVisible(*row))
            m_visible.push_back(row.get());
    }
    // Whenever a visible row exists, one is held: IsEmpty never has to fetch.
    ensureVisible(0);
    const auto found = std::find(m_visible.begin(), m_visible.end(), keep);
    if (keep && found != m_visible.end())
        m_current = int(found - m_visible.begin());
    else
        m_current = std::min(m_current, int(m_visible.size()) - 1);
    if (m_current < 0 && !m_visible.empty())
        m_current = 0;
    Q_EMIT rowsReset();
}

bool ResultSet::IsEmpty() const
{
    return m_visible.empty();
}

// ---------------------------------------------------------------- navigation

void ResultSet::moveTo(int visibleIndex, bool bof, bool eof)
{
    // Raises currentChanged only when the index changes. Callers that must always announce set
    // m_current to -2 first, a value no move produces.
    const bool moved = visibleIndex != m_current;
    m_current = visibleIndex;
    m_bof = bof;
    m_eof = eof;
    if (moved)
        Q_EMIT currentChanged();
}

void ResultSet::First()
{
    settlePending();
    ensureVisible(0);
    const bool empty = m_visible.empty();
    m_current = -2; // always report the row: First is also how callers ask to see it again
    moveTo(empty ? -1 : 0, true, empty);
}

void ResultSet::Last()
{
    settlePending();
    // Every packet has to be read, because the last visible row is unknown until the cursor ends.
    FetchAll();
    const bool empty = m_visible.empty();
    // With no visible rows this gives index -1 with both flags set.
    moveTo(int(m_visible.size()) - 1, empty, true);
}

void ResultSet::Next()
{
    // At the end Next does nothing; it does not even settle a pending edit.
    if (m_eof)
        return;
    settlePending();
    // settlePending may have dropped an untouched new row, so the next index is checked again
    // rather than assumed.
    if (ensureVisible(m_current + 1))
        moveTo(m_current + 1, false, false);
    else // the pending row that was dropped may have been the only one
        moveTo(m_current, m_visible.empty(), true);
}

void ResultSet::Prior()
{
    if (m_bof)
        return;
    settlePending();
    // At the first row Prior only sets Bof; Eof is set too when settling left no rows.
    if (m_current > 0)
        moveTo(m_current - 1, false, false);
    else
        moveTo(m_current, true, m_visible.empty());
}

void ResultSet::MoveBy(int distance)
{
    // Steps one row at a time, so each step fetches as needed, and moving stops at either end.
    for (; distance > 0; --distance)
        Next();
    for (; distance < 0; ++distance)
        Prior();
}

void ResultSet::MoveTo(int visibleIndex)
{
    // Asking for the current row while browsing does nothing; in edit or insert state the same
    // index still settles the pending row.
    if (visibleIndex == m_current && m_state == State::Browse)
        return;
    // The target row is taken before settling, because posting or dropping a pending row can shift
    // the visible indexes.
    const HeldRow *target = visibleIndex >= 0 && visibleIndex < int(m_visible.size())
                                ? m_visible[visibleIndex]
                                : nullptr;
    settlePending();
    if (target) {
        const auto found = std::find(m_visible.begin(), m_visible.end(), target);
        if (found == m_visible.end())
            return; // the target was the untouched new row, now dropped
        visibleIndex = int(found - m_visible.begin());
    } else if (!ensureVisible(visibleIndex)) {
        return;
    }
    moveTo(visibleIndex, false, false);
}

bool ResultSet::Locate(const QString &column, const QVariant &value)
{
    const int index = columnOrThrow(column);
    settlePending();
    // Reads every packet, then searches the visible rows from the first with sameValue. The first
    // match wins, and a miss leaves the current row where it was.
    FetchAll();
    for (int i = 0; i < int(m_visible.size()); ++i) {
        if (sameValue(m_visible[i]->currentValue(index, m_columns), value)) {
            moveTo(i, false, false);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- fields

int ResultSet::ColumnIndex(const QString &name) const
{
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ColumnKind ResultSet::KindOf(const QString &name) const
{
    const int index = ColumnIndex(name);
    return index < 0 ? ColumnKind::Other : m_columns[index].kind;
}

int ResultSet::columnOrThrow(const QString &name) const
{
    const int index = ColumnIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

QStringList ResultSet::FieldNames() const
{
    QStringList names;
    for (const ColumnInfo &column : m_columns)
        names << column.name;
    return names;
}

const Row *ResultSet::currentValues() const
{
    // While a row is edited or inserted, the buffer stands for the current row, so readers see
    // values not yet posted.
    if (m_state == State::Edit || m_state == State::Insert)
        return &m_buffer;
    if (m_current >= 0 && m_current < int(m_visible.size()))
        return &m_visible[m_current]->current(m_columns);
    return nullptr;
}

Field ResultSet::FieldByName(const QString &name)
{
    return Field(this, columnOrThrow(name));
}

QVariant ResultSet::FieldValue(const QString &name) const
{
    const int index = columnOrThrow(name);
    const Row *values = currentValues();
    return values ? (*values)[index] : QVariant();
}

QVariant ResultSet::ValueBeforeEdit(const QString &name) const
{
    const int index = columnOrThrow(name);
    // During an edit the value comes from the held row itself, which only Post changes.
    if (!m_editRow)
        return FieldValue(name);
    return m_editRow->current(m_columns)[index];
}

bool ResultSet::IsNull(const QString &name) const
{
    return FieldValue(name).isNull();
}

void ResultSet::SetFieldValue(const QString &name, const QVariant &value)
{
    setValueAt(columnOrThrow(name), value);
}

void ResultSet::setValueAt(int column, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("The result set is not being edited"));
    // Marks the column given, so that Post compares it and an insertion records it. Writes made
    // while editors hand in their texts raise no currentChanged.
    m_buffer[column] = value;
    m_bufferGiven[column] = true;
    m_modified = true;
    if (!m_updatingRecord)
        Q_EMIT currentChanged();
}

QVariant ResultSet::ValueAt(int visibleIndex, const QString &name) const
{
    const int index = columnOrThrow(name);
    if (visibleIndex < 0 || visibleIndex >= int(m_visible.size()))
        return {};
    // The row being edited shows its buffer in the grid, so the unposted values appear at its
    // position.
    if (m_state != State::Browse && m_visible[visibleIndex] == m_editRow)
        return m_buffer[index];
    return m_visible[visibleIndex]->currentValue(index, m_columns);
}

// ---------------------------------------------------------------- filter

void ResultSet::resolveFilter()
{
    // An empty or rejected filter text leaves the column at -1, which shows every row.
    m_filterColumn = -1;
    // Before the columns are known nothing is checked; Open resolves the filter again once they
    // are.
    if (m_filterText.isEmpty() || m_columns.empty())
        return;
    // Accepts only a name, '=' and an optional minus with digits, with no spaces. 'Kind=-3' gives
    // column Kind and value -3, while 'Kind = 3' throws.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)=(-?[0-9]+)$"));
    const QRegularExpressionMatch match = form.match(m_filterText);
    if (!match.hasMatch())
        throw Error(
            QStringLiteral("Filter '%1' is not of the form Column=integer").arg(m_filterText));
    m_filterColumn = columnOrThrow(match.captured(1));
    m_filterValue = match.captured(2).toLongLong();
}

void ResultSet::SetFilter(const QString &filter)
{
    m_filterText = filter;
    // Text set while filtering is off is only stored; it is parsed when filtering is turned on or
    // the set opens.
    if (m_filtered)
        applyFilter();
}

void ResultSet::SetFiltered(bool filtered)
{
    m_filtered = filtered;
    applyFilter();
}

void ResultSet::applyFilter()
{
    if (m_state == State::Closed)
        return;
    settlePending();
    resolveFilter();
    rebuildVisible(nullptr);
    // Forces the announcement, because the visible rows were rebuilt even when index 0 was already
    // current.
    m_current = -2;
    moveTo(m_visible.empty() ? -1 : 0, true, m_visible.empty());
}

// ---------------------------------------------------------------- editing

void ResultSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ResultSet::startBuffer(HeldRow *row)
{
    m_editRow = row;
    m_buffer = row->current(m_columns);
    // No column is given yet; setValueAt marks each column as it is written.
    m_bufferGiven.assign(m_columns.size(), false);
    m_modified = false;
}

void ResultSet::Edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_state == State::Closed)
        throw Error(QStringLiteral("The result set is closed"));
    // With no row to edit, Edit starts an insertion instead.
    if (IsEmpty()) {
        Insert();
        return;
    }
    startBuffer(m_visible[m_current]);
    setState(State::Edit);
}

void ResultSet::Insert()
{
    if (m_state == State::Closed)
        throw Error(QStringLiteral("The result set is closed"));
    settlePending();
    auto held = std::make_unique<HeldRow>();
    held->values.resize(m_columns.size());
    held->inserted = true;
    HeldRow *row = held.get();
    // The new row goes before the current one in both lists. With no current row it is appended to
    // the held rows and becomes visible row 0.
    const int position = std::max(m_current, 0);
    if (m_current >= 0) {
        const auto before = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &r) {
            return r.get() == m_visible[m_current];
        });
        m_rows.insert(before, std::move(held));
    } else {
        m_rows.push_back(std::move(held));
    }
    m_visible.insert(m_visible.begin() + position, row);
    m_current = position;
    m_bof = m_eof = false;
    startBuffer(row);
    Q_EMIT rowsReset();
    setState(State::Insert);
    if (OnNewRecord) {
        // If the handler throws, the new row is removed, the set returns to browsing, and the
        // error goes on to the caller.
        try {
            OnNewRecord(*this);
        } catch (...) {
            dropRow(row);
            m_editRow = nullptr;
            setState(State::Browse);
            Q_EMIT rowsReset();
            Q_EMIT currentChanged();
            throw;
        }
    }
    m_modified = false; // values set by the handler are not the user's change
    Q_EMIT currentChanged();
}

// Bound editors write their texts into the row now; their own writes raise no data change.
void ResultSet::collectEditorTexts()
{
    // m_updatingRecord is true only while the signal runs, and it is restored even if a receiver
    // throws.
    const QScopedValueRollback writing(m_updatingRecord, true);
    Q_EMIT updateRecord();
}

void ResultSet::Post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    collectEditorTexts();
    if (BeforePost)
        BeforePost(*this);
    HeldRow *row = m_editRow;
    // An insertion is always logged, even with no value given. An edit counts only when a given
    // column differs from the row's present value under sameValue.
    bool changed = m_state == State::Insert;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_bufferGiven[i] && !sameValue(m_buffer[i], row->current(m_columns)[i]))
            changed = true;
    }
    if (changed) {
        if (row->inserted) {
            // Given marks add up over repeated posts of the same inserted row, so a column set in
            // any of its edits is sent in the insertion.
            row->given.resize(m_columns.size(), false);
            for (size_t i = 0; i < m_columns.size(); ++i)
                row->given[i] = row->given[i] || m_bufferGiven[i];
        } else {
            row->modified = true;
        }
        row->values = m_buffer;
        // logChange keeps one entry per row, so a row edited twice is still one change.
        logChange(row);
    }
    m_editRow = nullptr;
    m_modified = false;
    setState(State::Browse);
    Q_EMIT currentChanged();
}

void ResultSet::Cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_state == State::Insert) {
        dropRow(m_editRow);
        Q_EMIT rowsReset();
    }
    m_editRow = nullptr;
    m_modified = false;
    setState(State::Browse);
    Q_EMIT currentChanged();
}

void ResultSet::settlePending()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    collectEditorTexts();
    // An unchanged pending row is cancelled, which also drops an untouched new row.
    if (m_modified)
        Post();
    else
        Cancel();
}

void ResultSet::dropRow(HeldRow *row)
{
    // The row leaves the log and the visible list before m_rows frees it, because those lists hold
    // raw pointers into it.
    m_changeLog.erase(std::remove(m_changeLog.begin(), m_changeLog.end(), row), m_changeLog.end());
    m_visible.erase(std::remove(m_visible.begin(), m_visible.end(), row), m_visible.end());
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [row](const auto &held) { return held.get() == row; }),
                 m_rows.end());
    // Fetches for the position the row had, so the next row can take its place. Past the end the
    // index becomes the last row, or -1 when none remains.
    ensureVisible(m_current);
    m_current = std::min(m_current, int(m_visible.size()) - 1);
    m_bof = m_current <= 0;
    m_eof = m_visible.empty();
}

void ResultSet::Delete()
{
    // In insert state Delete only cancels the new row.
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    // A pending edit is dropped, not posted, before the deletion.
    Cancel();
    if (m_state == State::Closed || IsEmpty())
        throw Error(QStringLiteral("Cannot delete from an empty result set"));
    HeldRow *row = m_visible[m_current];
    // A row inserted but never applied is simply forgotten. A stored row stays held, marked
    // deleted and logged, so the apply can send its deletion.
    if (row->inserted) {
        dropRow(row);
    } else {
        row->deleted = true;
        logChange(row);
        m_visible.erase(m_visible.begin() + m_current);
        ensureVisible(m_current);
        m_current = std::min(m_current, int(m_visible.size()) - 1);
        m_bof = m_current <= 0;
        m_eof = m_visible.empty();
    }
    Q_EMIT rowsReset();
    Q_EMIT currentChanged();
}

void ResultSet::logChange(HeldRow *row)
{
    if (std::find(m_changeLog.begin(), m_changeLog.end(), row) == m_changeLog.end())
        m_changeLog.push_back(row);
}

int ResultSet::ChangeCount() const
{
    return int(m_changeLog.size());
}

int ResultSet::ApplyUpdates(int maxErrors)
{
    if (m_state == State::Closed || !m_provider)
        throw Error(QStringLiteral("The result set is closed"));
    settlePending();
    if (m_changeLog.empty())
        return 0;

    std::vector<Delta> changes;
    changes.reserve(m_changeLog.size());
    // Builds one delta per logged row in log order, so the failed positions the provider gives
    // match indexes in m_changeLog.
    for (const HeldRow *row : m_changeLog) {
        Delta change;
        change.kind = row->deleted    ? Delta::Kind::Delete
                      : row->inserted ? Delta::Kind::Insert
                                      : Delta::Kind::Modify;
        // Inserted rows carry no old values, and deleted rows carry no new ones.
        if (!row->inserted)
            change.oldValues = row->old(m_columns);
        if (!row->deleted)
            change.newValues = row->current(m_columns);
        change.given = row->given;
        changes.push_back(std::move(change));
    }
    const std::vector<int> failed = m_provider->ApplyUpdates(changes, maxErrors);
    // Uses the provider's rule. With maxErrors 2, one failure commits; with three failures the
    // work is rolled back and every change stays logged.
    const bool committed = maxErrors == -1 || int(failed.size()) <= maxErrors;
    if (committed && m_provider->JoinedTransaction()) {
        // Stored only when the transaction joined commits: until then the log stays, so that a
        // commit that fails leaves every change to apply again.
        m_provider->DataSet()->engine()->whenTransactionEnds(
            [self = QPointer<ResultSet>(this), failed](bool stored) {
                // QPointer makes the callback do nothing when the set was destroyed before the
                // transaction ended; a transaction that does not store leaves the log as it is.
                if (self && stored)
                    self->settleApplied(failed);
            });
    } else if (committed) {
        settleApplied(failed);
    }
    // The number of failed changes is returned whether or not the work was committed.
    return int(failed.size());
}

// The applied values become the rows' old values; failed changes stay logged.
void ResultSet::settleApplied(const std::vector<int> &failed)
{
    std::vector<HeldRow *> stillLogged;
    std::vector<HeldRow *> applied;
    // A row whose log position is in failed stays logged. Failed {1} over a log of three keeps the
    // second row and settles the first and third.
    for (int i = 0; i < int(m_changeLog.size()); ++i) {
        if (std::find(failed.begin(), failed.end(), i) != failed.end())
            stillLogged.push_back(m_changeLog[i]);
        else
            applied.push_back(m_changeLog[i]);
    }
    m_changeLog = stillLogged;
    for (HeldRow *row : applied) {
        // An applied deletion frees the row; it already left m_visible when it was deleted.
        if (row->deleted) {
            m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                        [row](const auto &held) { return held.get() == row; }),
                         m_rows.end());
            continue;
        }
        // The present values become the old ones that the next Modify delta carries.
        row->original = row->current(m_columns);
        row->inserted = row->modified = false;
        row->given.clear();
    }
}

void ResultSet::CancelUpdates()
{
    if (m_state == State::Closed)
        return;
    // The pending edit or insertion goes first, then the logged changes are undone.
    Cancel();
    const HeldRow *current =
        m_current >= 0 && m_current < int(m_visible.size()) ? m_visible[m_current] : nullptr;
    // Iterates a copy of the log, as rows are erased from m_rows inside the loop.
    for (HeldRow *row : std::vector<HeldRow *>(m_changeLog)) {
        if (row->inserted) {
            // A removed current row cannot be kept, so rebuildVisible clamps the index instead.
            if (row == current)
                current = nullptr;
            m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                        [row](const auto &held) { return held.get() == row; }),
                         m_rows.end());
            continue;
        }
        // original is empty for a row never applied, so values becomes empty and current converts
        // the stored values again. A deleted row comes back into the visible rows in the rebuild.
        row->values = row->original;
        row->modified = row->deleted = false;
    }
    m_changeLog.clear();
    rebuildVisible(current);
    m_bof = m_current <= 0;
    m_eof = m_visible.empty();
    Q_EMIT currentChanged();
}

} // namespace qdb
