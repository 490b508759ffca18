#pragma once

#include "tools/catalogue/BundledCatalogue.h"
#include "tools/catalogue/Catalogue.h"
#include "tools/catalogue/write/CatalogueUpgrade.h"

#include <QString>

// The line quorvel-catalog prints after a build or an upgrade: what was read, what each rule
// decided and each repair changed, what the upgrade left out.
namespace qcat::command {

[[nodiscard]] QString summary(const Catalogue &catalogue);
[[nodiscard]] QString bundledSummary(const BundledCatalogue::Result &bundled);
// What the upgrade left out to keep the user's idioms the only ones of their names.
[[nodiscard]] QString leftOutSummary(const CatalogueUpgrade::Merged &merged);

} // namespace qcat::command
