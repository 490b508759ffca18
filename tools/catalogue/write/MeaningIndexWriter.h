#pragma once

namespace qcat {

class Database;

// Fills the index of the explanations' two-character words (ItemBigram, data/MeaningIndex.h)
// from the built-in idioms already written, and marks it as covering them. Run inside the
// writer's transaction, after the idioms. Throws CatalogueError.
void writeMeaningIndex(Database &db);

} // namespace qcat
