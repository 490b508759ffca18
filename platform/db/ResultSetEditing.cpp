/*
 * Keeps the result set's edits. Edit or Insert copies a held row into a buffer, Post writes the
 * buffer back and logs the row, Cancel discards it, and Delete marks or drops rows. ApplyUpdates
 * turns each logged row into a Delta for the provider. Rows that did not fail then take their
 * current values as their originals, and applied deletions are erased. CancelUpdates reverts every
 * logged row. Insert and ApplyUpdates first settle an edit in progress, posting it if it was
 * modified and cancelling it otherwise.
 */
#include "platform/db/ResultSet.h"

#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/HeldRow.h"
#include "platform/db/Provider.h"
#include "platform/db/Query.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <algorithm>

// Editing: the edit buffer, posting and cancelling, and the change log that ApplyUpdates hands
// to the provider all or nothing.

namespace qdb {

void ResultSet::setState(State state)
{
    // Signals only a real change of state, so repeated calls with the same state stay quiet.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ResultSet::startBuffer(HeldRow *row)
{
    m_editRow = row;
    m_buffer = row->current(m_columns);
    // No column counts as given until the edit sets it; Post compares only given columns against
    // the row.
    m_bufferGiven.assign(m_columns.size(), false);
    m_modified = false;
}

void ResultSet::Edit()
{
    if (IsEditing())
        return;
    if (m_state == State::Closed)
        throw Error(QStringLiteral("The result set is closed"));
    // Editing an empty result set starts an insert instead.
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
    // The new row goes before the current visible row, or first when there is none (m_current is
    // -1). For example, with m_current 3 it takes visible index 3, the old current moves to 4, and
    // in m_rows it sits just before that row.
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
        // If the handler throws, the new row is removed, browsing resumes and the exception goes
        // on to the caller.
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
    const QScopedValueRollback writing(m_updatingRecord, true);
    Q_EMIT updateRecord();
}

void ResultSet::Post()
{
    if (!IsEditing())
        return;
    collectEditorTexts();
    if (BeforePost)
        BeforePost(*this);
    HeldRow *row = m_editRow;
    // An insert always counts as a change, even with no column given; an edit counts only when a
    // given column differs from the row's current value.
    bool changed = m_state == State::Insert;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_bufferGiven[i] && !sameValue(m_buffer[i], row->current(m_columns)[i]))
            changed = true;
    }
    if (changed) {
        if (row->inserted) {
            // An inserted row ORs in the given flags of each post, so its Delta names every column
            // any post set.
            row->given.resize(m_columns.size(), false);
            for (size_t i = 0; i < m_columns.size(); ++i)
                row->given[i] = row->given[i] || m_bufferGiven[i];
        } else {
            row->modified = true;
        }
        row->values = m_buffer;
        logChange(row);
    }
    m_editRow = nullptr;
    m_modified = false;
    setState(State::Browse);
    Q_EMIT currentChanged();
}

void ResultSet::Cancel()
{
    if (!IsEditing())
        return;
    // An edit never touched row->values, so cancelling it only drops the buffer; an insert's row
    // itself must go.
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
    if (!IsEditing())
        return;
    collectEditorTexts();
    if (m_modified)
        Post();
    else
        Cancel();
}

void ResultSet::dropRow(HeldRow *row)
{
    // Removes the row from the log and the view before freeing it, so neither keeps a dangling
    // pointer.
    m_changeLog.erase(std::remove(m_changeLog.begin(), m_changeLog.end(), row), m_changeLog.end());
    m_visible.erase(std::remove(m_visible.begin(), m_visible.end(), row), m_visible.end());
    eraseHeld(row);
    clampCurrent();
}

void ResultSet::Delete()
{
    // During an insert, deleting just abandons the new row; any other pending edit is discarded,
    // not posted.
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (m_state == State::Closed || IsEmpty())
        throw Error(QStringLiteral("Cannot delete from an empty result set"));
    HeldRow *row = m_visible[m_current];
    // A row never applied is just dropped; a stored row stays held, marked and logged, so
    // ApplyUpdates can send its old values.
    if (row->inserted) {
        dropRow(row);
    } else {
        if (BeforeDelete)
            BeforeDelete(*this);
        row->deleted = true;
        logChange(row);
        m_visible.erase(m_visible.begin() + m_current);
        clampCurrent();
    }
    Q_EMIT rowsReset();
    Q_EMIT currentChanged();
}

void ResultSet::logChange(HeldRow *row)
{
    // Each row is logged once, at its first change, whatever number of posts follow.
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
    for (const HeldRow *row : m_changeLog) {
        Delta change;
        // Deleted is checked first; a Delete carries only old values and an Insert only new ones.
        change.kind = row->deleted    ? Delta::Kind::Delete
                      : row->inserted ? Delta::Kind::Insert
                                      : Delta::Kind::Modify;
        if (!row->inserted)
            change.oldValues = row->old(m_columns);
        if (!row->deleted)
            change.newValues = row->current(m_columns);
        change.given = row->given;
        changes.push_back(std::move(change));
    }
    const std::vector<int> failed = m_provider->ApplyUpdates(changes, maxErrors);
    // The indexes in failed are positions in the log. For example, with maxErrors 0, one failure
    // means nothing is committed and the whole log stays; the count is returned either way.
    const bool committed = maxErrors == -1 || int(failed.size()) <= maxErrors;
    if (committed && m_provider->JoinedTransaction()) {
        // Stored only when the transaction joined commits: until then the log stays, so that a
        // commit that fails leaves every change to apply again.
        m_provider->DataSet()->engine()->whenTransactionEnds(
            [self = QPointer<ResultSet>(this), failed](bool stored) {
                // The result set may be gone by the time the transaction ends, and then nothing is
                // settled.
                if (self && stored)
                    self->settleApplied(failed);
            });
    } else if (committed) {
        settleApplied(failed);
    }
    return int(failed.size());
}

// The applied values become the rows' old values; failed changes stay logged.
void ResultSet::settleApplied(const std::vector<int> &failed)
{
    std::vector<HeldRow *> stillLogged;
    std::vector<HeldRow *> applied;
    for (int i = 0; i < int(m_changeLog.size()); ++i) {
        if (std::find(failed.begin(), failed.end(), i) != failed.end())
            stillLogged.push_back(m_changeLog[i]);
        else
            applied.push_back(m_changeLog[i]);
    }
    m_changeLog = stillLogged;
    for (HeldRow *row : applied) {
        if (row->deleted) {
            eraseHeld(row);
            continue;
        }
        // The applied values become the baseline that CancelUpdates restores and later deltas
        // report as old.
        row->original = row->current(m_columns);
        row->inserted = row->modified = false;
        row->given.clear();
    }
}

void ResultSet::CancelUpdates()
{
    if (m_state == State::Closed)
        return;
    Cancel();
    // The current row is remembered so rebuildVisible can keep it, unless it is an inserted row
    // about to be erased.
    const HeldRow *current =
        m_current >= 0 && m_current < int(m_visible.size()) ? m_visible[m_current] : nullptr;
    for (HeldRow *row : std::vector<HeldRow *>(m_changeLog)) {
        if (row->inserted) {
            if (row == current)
                current = nullptr;
            eraseHeld(row);
            continue;
        }
        // Deleted rows lose their flag here and so reappear in the rebuilt view.
        row->values = row->original;
        row->modified = row->deleted = false;
    }
    m_changeLog.clear();
    rebuildVisible(current);
    // The view starts at its first row when m_current is 0 or less, and is past its end when
    // nothing is left.
    m_bof = m_current <= 0;
    m_eof = m_visible.empty();
    Q_EMIT currentChanged();
}

} // namespace qdb
