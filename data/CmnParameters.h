#pragma once

#include <QString>
#include <optional>
#include <variant>
#include <vector>

// A condition's value: an integer, a boolean or a text.
using ParameterValue = std::variant<qint32, bool, QString>;

// One condition: a column, an operator and the value the column is compared with. Name and
// Operator are always fixed texts of the program; Value may hold what the user typed.
struct Parameter
{
    QString Name;
    QString Operator;
    ParameterValue Value;
};

// The ordered condition list with which callers say which rows they want, rendered as SQL
// condition text joined by " AND ". Every text value becomes a quoted literal.
class TParameters
{
public:
    void AddParam(const QString &name, const ParameterValue &value);
    void AddParam(const QString &name, const QString &op, const ParameterValue &value);
    // A condition that few rows meet, and the engine is told so (rendered inside SQLite's
    // unlikely()): then an OR of index ranges narrowed by it still reads those ranges instead of
    // the whole index in order.
    void AddRareParam(const QString &name, const QString &op, const ParameterValue &value);
    // One condition that holds when any of the lists holds, each list rendered as its own
    // conditions joined by " AND ": "(a OR (b AND c))". Lists without conditions are left out,
    // and so is the whole condition when none is left.
    void AddAnyOf(std::vector<TParameters> alternatives);
    // A condition rendered inside a fixed text of the program, in place of its "%1":
    // ("coalesce((select %1 from T where ...), True)", "Reading", "MATCH", "x") gives
    // "coalesce((select Reading MATCH 'x' from T where ...), True)".
    void AddParamWithin(const QString &context, const QString &name, const QString &op,
                        const ParameterValue &value);
    // Rows that meet this condition come first in the list's order, the others after them:
    // rendered by OrderFirst() as "CASE WHEN <condition> THEN 0 ELSE 1 END, ".
    void SetFirstInOrder(const QString &name, const QString &op, const ParameterValue &value);
    // A fixed text of the program that leads the list's order, before the list's own terms
    // ("substr(ItemName, 1, 1)" where every row found has the same first character): the order
    // stays the same, and an index that begins with that expression gives it without a sort.
    void SetLeadingOrder(const QString &expression);
    // The terms that come before the list's own order: the first-in-order condition, then the
    // leading expression, each followed by ", "; empty when neither is set.
    [[nodiscard]] QString OrderFirst() const;
    void Clear();

    int Count() const { return int(m_items.size()); }
    bool HasConditions() const { return !m_items.empty(); }
    // The condition at index; a condition added with AddAnyOf gives an empty record.
    const Parameter &At(int index) const { return m_items.at(index).parameter; }

    [[nodiscard]] QString GetCondition() const;

    // A text as a SQL string literal: in single quotes, every single quote in it doubled.
    static QString QuotedLiteral(const QString &text);

private:
    struct Condition
    {
        Parameter parameter;
        std::vector<TParameters> anyOf;
        bool rare = false;
        QString context;
    };

    static QString RenderValue(const Parameter &parameter);
    static QString Render(const Condition &condition);

    std::vector<Condition> m_items;
    std::optional<Parameter> m_firstInOrder;
    QString m_leadingOrder;
};
