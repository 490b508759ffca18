#pragma once

#include "data/CmnDBAccess.h"

// Draws new idiom IDs for the user dictionary, and runs single statements on the catalogue.
class TService
{
public:
    // Throws when no ID can be drawn: the one data operation whose failure reaches its caller.
    int GetNextID(int count = 1); // count IDs in a row: the first is returned
    [[nodiscard]] ResultSetPtr OpenQuery(const QString &sql);
    int ExecSQL(const QString &sql);

    // How often a counter changed by another process is read again before giving up.
    static constexpr int NextIDAttempts = 5;
};
