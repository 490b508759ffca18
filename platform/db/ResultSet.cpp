#include "platform/db/ResultSet.h"

#include "platform/db/DbError.h"
#include "platform/db/HeldRow.h"
#include "platform/db/Provider.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <algorithm>

namespace qdb {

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

namespace {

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
    const QSignalBlocker quiet(this);
    Close();
}

void ResultSet::AdoptProvider(std::unique_ptr<Query> query, std::unique_ptr<Provider> provider)
{
    m_query = std::move(query);
    m_ownedProvider = std::move(provider);
    m_provider = m_ownedProvider.get();
}

void ResultSet::Open()
{
    if (m_state != State::Closed)
        return;
    if (!m_provider)
        throw Error(QStringLiteral("The result set has no provider"));
    m_provider->Open();
    m_columns = m_provider->Columns();
    m_allFetched = false;
    m_fetchedPackets = 0;
    m_state = State::Browse;
    {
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
    m_allFetched = !m_provider->FetchPacket(m_packetRecords, rows);
    ++m_fetchedPackets;
    const int firstVisible = int(m_visible.size());
    m_rows.reserve(m_rows.size() + rows.size());
    m_visible.reserve(m_visible.size() + rows.size());
    for (StoredRow &stored : rows) {
        auto held = std::make_unique<HeldRow>();
        held->stored = std::move(stored);
        if (isVisible(*held))
            m_visible.push_back(held.get());
        m_rows.push_back(std::move(held));
    }
    if (int(m_visible.size()) > firstVisible)
        Q_EMIT rowsAppended(firstVisible, int(m_visible.size()) - 1);
    return !rows.empty();
}

bool ResultSet::ensureVisible(int visibleIndex)
{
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
    if (!m_filtered || m_filterColumn < 0)
        return true;
    const QVariant value = row.currentValue(m_filterColumn, m_columns);
    return !value.isNull() && value.toLongLong() == m_filterValue;
}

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

void ResultSet::moveTo(int visibleIndex, bool bof, bool eof, Announce announce)
{
    const bool moved = visibleIndex != m_current || announce == Announce::Always;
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
    // First is also how callers ask to see the row again, so it is always announced.
    moveTo(empty ? -1 : 0, true, empty, Announce::Always);
}

void ResultSet::Last()
{
    settlePending();
    FetchAll();
    const bool empty = m_visible.empty();
    moveTo(int(m_visible.size()) - 1, empty, true);
}

void ResultSet::Next()
{
    if (m_eof)
        return;
    settlePending();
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
    if (m_current > 0)
        moveTo(m_current - 1, false, false);
    else
        moveTo(m_current, true, m_visible.empty());
}

void ResultSet::MoveBy(int distance)
{
    for (; distance > 0; --distance)
        Next();
    for (; distance < 0; ++distance)
        Prior();
}

void ResultSet::MoveTo(int visibleIndex)
{
    if (visibleIndex == m_current && m_state == State::Browse)
        return;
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
    if (IsEditing())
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
    if (!IsEditing())
        throw Error(QStringLiteral("The result set is not being edited"));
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
    if (m_state != State::Browse && m_visible[visibleIndex] == m_editRow)
        return m_buffer[index];
    return m_visible[visibleIndex]->currentValue(index, m_columns);
}

// ---------------------------------------------------------------- filter

void ResultSet::resolveFilter()
{
    m_filterColumn = -1;
    if (m_filterText.isEmpty() || m_columns.empty())
        return;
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
    moveTo(m_visible.empty() ? -1 : 0, true, m_visible.empty(), Announce::Always);
}

// ---------------------------------------------------------------- held rows

void ResultSet::eraseHeld(const HeldRow *row)
{
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [row](const auto &held) { return held.get() == row; }),
                 m_rows.end());
}

// After a visible row went away: the row now at the same place becomes current, or the last
// one when the removed row was last.
void ResultSet::clampCurrent()
{
    ensureVisible(m_current);
    m_current = std::min(m_current, int(m_visible.size()) - 1);
    m_bof = m_current <= 0;
    m_eof = m_visible.empty();
}

} // namespace qdb
