/*
 * Builds SQL condition text from an ordered list of conditions. Each Add call appends one
 * Condition, and GetCondition renders them in the order they were added, joined by " AND ". Any-of
 * groups are rendered by recursing into their nested lists. Values pass through RenderValue, which
 * writes integers and booleans bare and quotes text, except after IN and NOT IN. OrderFirst
 * renders the ordering terms from SetFirstInOrder and SetLeadingOrder separately, and those terms
 * never appear in the condition text.
 */
#include "data/CmnParameters.h"

// The short form compares for equality: AddParam("TypeID", 3) renders as "TypeID = 3".
void TParameters::AddParam(const QString &name, const ParameterValue &value)
{
    AddParam(name, QStringLiteral("="), value);
}

void TParameters::AddParam(const QString &name, const QString &op, const ParameterValue &value)
{
    m_items.push_back(Condition{Parameter{name, op, value}, {}, false, {}});
}

void TParameters::AddRareParam(const QString &name, const QString &op, const ParameterValue &value)
{
    m_items.push_back(Condition{Parameter{name, op, value}, {}, true, {}});
}

void TParameters::AddAnyOf(std::vector<TParameters> alternatives)
{
    // A list without conditions would hold for every row and cannot be rendered.
    std::erase_if(alternatives, [](const TParameters &list) { return !list.HasConditions(); });
    if (!alternatives.empty())
        m_items.push_back(Condition{Parameter{}, std::move(alternatives), false, {}});
}

void TParameters::AddParamWithin(const QString &context, const QString &name, const QString &op,
                                 const ParameterValue &value)
{
    m_items.push_back(Condition{Parameter{name, op, value}, {}, false, context});
}

void TParameters::SetFirstInOrder(const QString &name, const QString &op,
                                  const ParameterValue &value)
{
    m_firstInOrder = Parameter{name, op, value};
}

void TParameters::SetLeadingOrder(const QString &expression)
{
    m_leadingOrder = expression;
}

QString TParameters::OrderFirst() const
{
    QString terms;
    // With ("ItemName", "=", "x") this gives "CASE WHEN ItemName = 'x' THEN 0 ELSE 1 END, ", so
    // matching rows sort as 0 ahead of all others.
    if (m_firstInOrder)
        terms = QLatin1String("CASE WHEN ") + m_firstInOrder->Name + QLatin1Char(' ') +
                m_firstInOrder->Operator + QLatin1Char(' ') + RenderValue(*m_firstInOrder) +
                QLatin1String(" THEN 0 ELSE 1 END, ");
    // Each term ends in ", " so that the caller can append its own order terms directly.
    if (!m_leadingOrder.isEmpty())
        terms += m_leadingOrder + QLatin1String(", ");
    return terms;
}

void TParameters::Clear()
{
    // The order settings are reset too, so a reused list starts with no conditions and no leading
    // order.
    m_items.clear();
    m_firstInOrder.reset();
    m_leadingOrder.clear();
}

QString TParameters::QuotedLiteral(const QString &text)
{
    QString doubled = text;
    // For example, O'Hara becomes 'O''Hara'.
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString TParameters::RenderValue(const Parameter &parameter)
{
    if (const auto *number = std::get_if<qint32>(&parameter.Value))
        return QString::number(*number);
    if (const auto *flag = std::get_if<bool>(&parameter.Value))
        return *flag ? QStringLiteral("True") : QStringLiteral("False");
    // The variant has only three alternatives, so after the two checks above the value can only be
    // text.
    const QString &text = std::get<QString>(parameter.Value);
    // The caller of IN and NOT IN supplies a complete parenthesised list.
    if (parameter.Operator == QLatin1String("IN") || parameter.Operator == QLatin1String("NOT IN"))
        return text;
    return QuotedLiteral(text);
}

QString TParameters::Render(const Condition &condition)
{
    // With alternatives [a] and [b, c], this gives "(a OR (b AND c))". A list of several
    // conditions is wrapped so that its AND binds inside the OR, and the outer parentheses keep
    // the OR apart from the surrounding AND.
    if (!condition.anyOf.empty()) {
        QString rendered;
        for (const TParameters &alternative : condition.anyOf) {
            if (!rendered.isEmpty())
                rendered += QLatin1String(" OR ");
            const QString text = alternative.GetCondition();
            rendered += alternative.Count() > 1 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
        }
        return QLatin1Char('(') + rendered + QLatin1Char(')');
    }
    const Parameter &parameter = condition.parameter;
    const QString text = parameter.Name + QLatin1Char(' ') + parameter.Operator + QLatin1Char(' ') +
                         RenderValue(parameter);
    // When a context is set it takes precedence, and every "%1" in it is replaced by the rendered
    // comparison.
    if (!condition.context.isEmpty())
        return QString(condition.context).replace(QLatin1String("%1"), text);
    return condition.rare ? QLatin1String("unlikely(") + text + QLatin1Char(')') : text;
}

// An empty list renders as an empty string, so callers check HasConditions before writing WHERE.
QString TParameters::GetCondition() const
{
    QString condition;
    for (const Condition &item : m_items) {
        if (!condition.isEmpty())
            condition += QLatin1String(" AND ");
        condition += Render(item);
    }
    return condition;
}
