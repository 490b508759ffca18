/*
 * Holds the table of named checks that the fuzz programs and the corpus replay look up;
 * targetNamed walks it in order and gives null when no name matches.
 */
#include "fuzz/FuzzChecks.h"

#include <cstring>

namespace FuzzChecks {

namespace {

const Target Targets[] = {
    {"settings_file", settingsFile},
    {"split", split},
    {"connection_string", connectionString},
    {"dialect", dialect},
    {"server_dialect", serverDialect},
    {"tsv_import", tsvImport},
    {"cedict", cedict},
    {"cnchar_idiom_list", cncharIdiomList},
    {"pinyin_pro_readings", pinyinProReadings},
    {"explanation", explanation},
    {"pinyin_regex", pinyinRegex},
};

} // namespace

std::span<const Target> targets()
{
    return Targets;
}

const Target *targetNamed(const char *name)
{
    for (const Target &target : Targets) {
        // strcmp compares the whole name exactly, with case; were a name listed twice, only its
        // first entry would ever be found.
        if (std::strcmp(target.name, name) == 0)
            return &target;
    }
    return nullptr;
}

} // namespace FuzzChecks
