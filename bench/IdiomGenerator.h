#pragma once

#include "tools/catalogue/Catalogue.h"

#include <QString>

// Large catalogues for the benchmarks, shaped like the real one: four-character idioms drawn
// from common characters (one in twenty starts with 一, as in a real dictionary), toneless pinyin
// with one blank between syllables and a tone-marked reading, categories by initial letter and
// first syllable, a Chinese explanation followed by a line of English, an example sentence, and
// ItemID assigned in pinyin order as the catalogue builder does. The same count always gives the
// same catalogue.
namespace IdiomGenerator {

[[nodiscard]] qcat::Catalogue generate(int idiomCount);

// The directory of the catalogue of that size under root ("<root>/idioms-<count>"); builds it
// there first when it is not there yet. Throws qcat::CatalogueError when it cannot.
QString ensure(const QString &root, int idiomCount);

} // namespace IdiomGenerator
