#pragma once

#include <QString>
#include <variant>
#include <vector>

class TParameters;

// A condition's value: an integer, a boolean or a text.
using ParameterValue = std::variant<qint32, bool, QString>;

// One condition: a column, an operator and the value the column is compared with. Name and
// Operator are always fixed texts of the program; Value may hold what the user typed.
struct Parameter
{
    QString Name;
    QString Operator;
    ParameterValue Value;
    // A condition added with AddAnyOf: it holds when all conditions of one of these lists hold
    // (Name, Operator and Value are then unused).
    std::vector<TParameters> AnyOf;
};

// The ordered condition list with which callers say which rows they want, rendered as SQL
// condition text joined by " AND ". Every text value becomes a quoted literal.
class TParameters
{
public:
    void AddParam(const QString &name, const ParameterValue &value);
    void AddParam(const QString &name, const QString &op, const ParameterValue &value);
    // One condition that holds when any of the lists holds, each list rendered as its own
    // conditions joined by " AND ": "(a OR (b AND c))". Lists without conditions are left out,
    // and so is the whole condition when none is left.
    void AddAnyOf(std::vector<TParameters> alternatives);
    void Clear();

    int Count() const { return int(m_items.size()); }
    bool HasConditions() const { return !m_items.empty(); }
    const Parameter &At(int index) const { return m_items.at(index); }

    [[nodiscard]] QString GetCondition() const;

    // A text as a SQL string literal: in single quotes, every single quote in it doubled.
    static QString QuotedLiteral(const QString &text);

private:
    static QString RenderValue(const Parameter &parameter);
    static QString RenderAnyOf(const std::vector<TParameters> &alternatives);

    std::vector<Parameter> m_items;
};
