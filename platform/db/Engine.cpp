/*
 * Quotes names in the standard SQL way and queues callbacks for the end of the writer's
 * transaction.
 */
#include "platform/db/Engine.h"

namespace qdb {

QByteArray Engine::quoteName(const QString &name) const
{
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

void Engine::whenTransactionEnds(std::function<void(bool)> work)
{
    m_atTransactionEnd.push_back(std::move(work));
}

void Engine::transactionEnded(bool committed)
{
    // The list is taken out and cleared before running, so work that a callback queues waits for
    // the next end, not this one.
    const std::vector<std::function<void(bool)>> waiting = std::move(m_atTransactionEnd);
    m_atTransactionEnd.clear();
    for (const auto &work : waiting)
        work(committed);
}

} // namespace qdb
