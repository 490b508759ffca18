#pragma once

#include "platform/db/Row.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace qdb {

class Provider;
class Query;
class ResultSet;

// A column of the current row, as FieldByName hands it out.
class Field
{
public:
    Field(ResultSet *set, int column) : m_set(set), m_column(column) {}

    QString FieldName() const;
    bool IsNull() const;
    QVariant Value() const;
    QString AsString() const;             // throws on a null value
    int AsInteger() const;                // throws on a null value
    bool AsBoolean() const;               // throws on a null value
    void SetValue(const QVariant &value); // edit and insert states only
    void SetAsInteger(int value) { SetValue(value); }
    void SetAsString(const QString &value) { SetValue(value); }

private:
    ResultSet *m_set = nullptr;
    int m_column = -1;
};

// The client-side set of rows that every query returns (a client data set fed by a provider):
// rows in statement order, fetched from the query's cursor in packets, a current row with the two
// end flags, a "Column=integer" filter, an edit buffer and a change log applied all or nothing.
class ResultSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Closed, Browse, Edit, Insert };
    Q_ENUM(State)

    static constexpr int DefaultPacketRecords = 100;

    ResultSet();
    ~ResultSet() override;

    // Wiring done by the access object: the result set takes over the query and the provider.
    void SetProvider(Provider *provider) { m_provider = provider; }
    void SetPacketRecords(int packetRecords) { m_packetRecords = packetRecords; }
    int PacketRecords() const { return m_packetRecords; }
    void AdoptProvider(std::unique_ptr<Query> query, std::unique_ptr<Provider> provider);

    // Opens through the provider and fetches the first packet; throws qdb::Error on failure.
    void Open();
    void Close();
    bool Active() const { return m_state != State::Closed; }
    State GetState() const { return m_state; }
    // A row is being edited or inserted (its values are in the edit buffer).
    bool IsEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Navigation over the visible rows.
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const;
    bool Locate(const QString &column, const QVariant &value);

    // Fields of the current row (or of the row being edited).
    Field FieldByName(const QString &name);
    QVariant FieldValue(const QString &name) const;
    void SetFieldValue(const QString &name, const QVariant &value);
    bool IsNull(const QString &name) const;
    QStringList FieldNames() const;
    int ColumnIndex(const QString &name) const; // -1 when absent, case-insensitive
    // How the column's values are kept (its declared type); Other for an unknown column.
    ColumnKind KindOf(const QString &name) const;

    // Filter of the one form "Column=integer".
    void SetFilter(const QString &filter);
    QString GetFilter() const { return m_filterText; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return m_filtered; }

    // Editing.
    void Edit();
    void Insert();
    void Post();
    void Cancel(); // drops the pending edit or insertion only
    void Delete();
    int ChangeCount() const;
    int ApplyUpdates(int maxErrors);
    void CancelUpdates();
    bool Modified() const { return m_modified; }
    // A bound editor reports that the user changed the row being edited.
    void MarkModified() { m_modified = true; }

    // Raised when a new row has been started; the handler fills its first values.
    std::function<void(ResultSet &)> OnNewRecord;
    // Raised when the row being edited is about to be posted (by Post or by a move away), after
    // the bound editors wrote their texts: the handler may still change its values.
    std::function<void(ResultSet &)> BeforePost;
    // Raised when a stored row is about to be marked deleted (it is the current row), so that
    // what the catalogue keeps beside it can go with it when the deletion is applied.
    std::function<void(ResultSet &)> BeforeDelete;
    // A field of the row being edited as it was before this edit (what Cancel goes back to);
    // the current value when no row is being edited.
    [[nodiscard]] QVariant ValueBeforeEdit(const QString &name) const;

    // For the grid: the visible rows held so far, and access to one of them by position.
    int VisibleCount() const { return int(m_visible.size()); }
    int RecNo() const { return m_current; } // -1 when there is no current row
    bool CanFetchMore() const;
    void FetchMore(); // one more packet
    void FetchAll();
    void MoveTo(int visibleIndex); // makes that visible row current, with the moving rules
    QVariant ValueAt(int visibleIndex, const QString &name) const;
    int FetchedPackets() const { return m_fetchedPackets; }
    int HeldCount() const { return int(m_rows.size()); }

Q_SIGNALS:
    // The current row changed, or the values shown for it did.
    void currentChanged();
    // State moved between browse, edit and insert (or closed).
    void stateChanged();
    // Rows were appended at the end of the visible rows (a packet was fetched).
    void rowsAppended(int first, int last);
    // The visible rows changed in another way (insert, delete, filter, cancel, close).
    void rowsReset();
    // Asks bound editors to write their changed texts into the row before it is posted.
    void updateRecord();

private:
    friend class Field;
    struct HeldRow;
    // Whether a move raises currentChanged when the current row stays the same.
    enum class Announce { IfMoved, Always };

    bool fetchPacket();
    bool ensureVisible(int visibleIndex);
    bool isVisible(const HeldRow &row) const;
    void rebuildVisible(const HeldRow *keep);
    void resolveFilter();
    void applyFilter();
    void moveTo(int visibleIndex, bool bof, bool eof, Announce announce = Announce::IfMoved);
    void eraseHeld(const HeldRow *row);
    void clampCurrent();
    void settlePending();
    void collectEditorTexts();
    void setState(State state);
    void startBuffer(HeldRow *row);
    void dropRow(HeldRow *row);
    void logChange(HeldRow *row);
    void settleApplied(const std::vector<int> &failed);
    void setValueAt(int column, const QVariant &value);
    const Row *currentValues() const;
    int columnOrThrow(const QString &name) const;

    std::unique_ptr<Query> m_query;
    std::unique_ptr<Provider> m_ownedProvider;
    Provider *m_provider = nullptr;
    int m_packetRecords = DefaultPacketRecords;
    int m_fetchedPackets = 0;
    bool m_allFetched = true;

    std::vector<ColumnInfo> m_columns;
    std::vector<std::unique_ptr<HeldRow>> m_rows; // every row held, in statement order
    std::vector<HeldRow *> m_visible;             // the rows that pass the filter
    std::vector<HeldRow *> m_changeLog;           // rows with a logged change, in order
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Closed;

    // The row being edited or inserted, and its values until it is posted.
    HeldRow *m_editRow = nullptr;
    Row m_buffer;
    std::vector<bool> m_bufferGiven;
    bool m_modified = false;
    bool m_updatingRecord = false;

    QString m_filterText;
    int m_filterColumn = -1;
    qint64 m_filterValue = 0;
    bool m_filtered = false;
};

} // namespace qdb
