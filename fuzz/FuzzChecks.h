#pragma once

// Property checks over outside input, one per parser. libFuzzer drives each through its own
// program (fuzz_<name>); the test suite replays the committed corpus through all of them. A
// check that finds its property broken prints why and aborts, which both report as a failure.

#include <cstddef>
#include <cstdint>
#include <span>

namespace FuzzChecks {

using Input = std::span<const std::uint8_t>;

struct Target
{
    const char *name;
    void (*check)(Input input);
};

// Every target, by name (the corpus folder of each is fuzz/corpus/<name>).
std::span<const Target> targets();
const Target *targetNamed(const char *name);

// The settings file: what is read is what was written, and a write changes one line only.
void settingsFile(Input input);
// TStringUtil::Split: loses only blanks, control codes and trailing separators.
void split(Input input);
// The connection string: the program's own string gives back the folder and the password.
void connectionString(Input input);
// The statement dialect: string literals and quoted names come out exactly as they went in.
void dialect(Input input);
// The server's dialect: every string literal of the statement comes out as it went in, once,
// and a typed text quoted into a statement stays one literal.
void serverDialect(Input input);
// The TSV import: a whole catalogue, or an error naming the file and a line of it.
void tsvImport(Input input);
// The npm data readers: a result, or an error naming the file.
void cedict(Input input);
void cncharIdiomList(Input input);
void pinyinProReadings(Input input);
// The explanation tidying: no Chinese character or word of the English line is lost.
void explanation(Input input);
// The pinyin search's regular expression finds exactly what the matcher finds.
void pinyinRegex(Input input);

} // namespace FuzzChecks
