#pragma once

#include "data/CmnParameters.h"

#include <QStringList>

namespace qdb {
class ResultSet;
} // namespace qdb

// What the tests of the search by meaning ask and compare: the conditions the window makes for
// words of a meaning, and the idioms' names a statement returned.
namespace MeaningRows {

// The names (ItemName) of every row, in order; "<no result set>" when the statement failed.
[[nodiscard]] QStringList namesOf(qdb::ResultSet *set);

// One Description LIKE %word% condition per word, as the search by meaning makes them.
[[nodiscard]] TParameters meaningConditions(const QStringList &words);

} // namespace MeaningRows
