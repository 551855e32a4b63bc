/*
 * Turns two environment variables into the window's pacing and scaling, with one word table per
 * setting that serves the parsing, the default and the list in the error message alike. A word
 * added to a table is accepted and listed with no other change here.
 */
#include "host/window/choices.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "pc/outside_names.h"

namespace {

template <typename Choice>
struct Word {
    const char* text;
    Choice choice;
};

// The first word of each is its default.
constexpr Word<Pacing> kPacingWords[] = {{"exact", Pacing::Exact}, {"display", Pacing::Display}};
constexpr Word<Scaling> kScalingWords[] = {{"sharp", Scaling::SharpBilinear}, {"nearest", Scaling::Nearest}};

// The match is exact, case included: "Nearest" is refused. `choice` is written only when the
// result is true.
template <typename Choice, size_t N>
bool ParseWord(const char* text, const Word<Choice> (&words)[N], Choice& choice) {
    if (!text || !*text) {
        choice = words[0].choice;
        return true;
    }
    for (const Word<Choice>& word : words) {
        if (std::strcmp(text, word.text) != 0) continue;
        choice = word.choice;
        return true;
    }
    return false;
}

// Reads `name` into `choice`; a value that is not a word is told and leaves `choice` as it is.
template <typename Choice, size_t N>
void Read(const char* programName, const char* name, const Word<Choice> (&words)[N], Choice& choice) {
    const char* value = std::getenv(name);
    // An unset variable has already parsed as the default, so past this line `value` is not null
    // and can be printed.
    if (ParseWord(value, words, choice)) return;
    std::string list;
    for (const Word<Choice>& word : words) list += (list.empty() ? "" : ", ") + std::string(word.text);
    std::fprintf(stderr, "%s: %s=%s is not one of %s; the first is used\n", programName, name,
                 PrintableValue(value).c_str(), list.c_str());
}

}   // namespace

bool ParsePacing(const char* text, Pacing& pacing) { return ParseWord(text, kPacingWords, pacing); }

bool ParseScaling(const char* text, Scaling& scaling) { return ParseWord(text, kScalingWords, scaling); }

WindowChoices ReadWindowChoices(const char* programName) {
    // A refused value keeps the struct's own initialisers, so these must equal each table's first
    // word for the message's "the first is used" to hold.
    WindowChoices choices;
    Read(programName, "KRETOX_PACING", kPacingWords, choices.pacing);
    Read(programName, "KRETOX_SCALE", kScalingWords, choices.scaling);
    return choices;
}
