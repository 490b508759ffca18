#pragma once

#include "data/CmnDBAccess.h"
#include "platform/db/DbError.h"

// The counter row was changed by someone else between reading and writing it: the ID read may
// be in use elsewhere and must not be handed out.
class TNextIDConflict : public qdb::Error
{
public:
    using qdb::Error::Error;
};

// The idiom ID counter (table NextID).
class TNextID : public TDBAccess
{
public:
    using TDBAccess::TDBAccess;

    // Draws the next free idiom ID and advances the counter; with a count above 1, that many IDs
    // in a row at once (the first is returned), so that a caller inside a transaction draws all
    // it needs with one write. Throws qdb::Error when it cannot, TNextIDConflict when another
    // process moved the counter since it was read.
    int GetNextID(int count = 1);
};
