/*
 * Runs CatalogLanguage over a table of locale settings and checks which catalog name it returns.
 * The four variables are handed in as plain strings and the catalog lookup as a function, so the
 * result does not depend on the environment of the machine running the tests. One test walks the
 * table against a fixed list of catalogs; the other uses a lookup that finds none.
 */
#include "LanguageChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Catalogs of a program, not the game's: a language with a country, one with
// a modifier, and one both bare and with a modifier.
const std::vector<std::string> Catalogs{"de", "fr", "pt_BR", "zh_CN", "ca", "ca@valencia"};

// Matches the whole name only, so any falling back is left to CatalogLanguage: for de_AT.UTF-8 it
// has to ask for plain "de" itself to get a yes.
bool Has(const std::string& language) { return std::ranges::find(Catalogs, language) != Catalogs.end(); }

struct Case {
    const char* why = nullptr;
    // Filled by position; two strings swapped in a row would still compile, but test a different
    // rule.
    LocaleVariables env; // LC_ALL, LC_MESSAGES, LANG, LANGUAGE
    const char* catalog = nullptr; // "" for English
};

// A row's outcome depends on Catalogs too: pt_PT gives English because the list has pt_BR but no
// bare "pt", so adding one there would change that row.
const Case Cases[] = {
    {"nothing set is the C locale", {}, ""},
    {"LANG names the language", {"", "", "de_DE.UTF-8", ""}, "de"},
    {"a bare language", {"", "", "de", ""}, "de"},
    {"another country falls back to the language", {"", "", "de_AT.UTF-8", ""}, "de"},
    {"LC_ALL before LC_MESSAGES and LANG", {"fr_FR.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", ""}, "fr"},
    {"LC_MESSAGES before LANG", {"", "fr_FR.UTF-8", "de_DE.UTF-8", ""}, "fr"},
    {"LC_ALL's C before LANG", {"C", "", "de_DE.UTF-8", ""}, ""},
    {"LC_MESSAGES's C before LANG", {"", "C.UTF-8", "de_DE.UTF-8", ""}, ""},
    {"LC_ALL before LC_MESSAGES's C", {"de_DE.UTF-8", "C", "", ""}, "de"},
    {"C.UTF-8 is English", {"", "", "C.UTF-8", ""}, ""},
    {"C ignores LANGUAGE", {"C", "", "", "fr"}, ""},
    {"C.utf8 ignores LANGUAGE", {"", "", "C.utf8", "fr"}, ""},
    {"POSIX ignores LANGUAGE", {"POSIX", "", "", "fr"}, ""},
    {"an unset locale ignores LANGUAGE", {"", "", "", "fr"}, ""},
    {"English is the program's own", {"", "", "en_US.UTF-8", ""}, ""},
    {"LANGUAGE stands for an English locale", {"", "", "en_US.UTF-8", "fr"}, "fr"},
    {"LANGUAGE before the locale", {"", "", "de_DE.UTF-8", "fr_FR:fr"}, "fr"},
    {"LANGUAGE's next preference", {"", "", "de_DE.UTF-8", "ja:pt_BR"}, "pt_BR"},
    {"LANGUAGE without a catalog is English, not the locale's", {"", "", "de_DE.UTF-8", "ja"}, ""},
    {"English in LANGUAGE ends the search", {"", "", "de_DE.UTF-8", "en_GB:de"}, ""},
    {"C in LANGUAGE is English", {"", "", "de_DE.UTF-8", "C:de"}, ""},
    {"empty items in LANGUAGE", {"", "", "de_DE.UTF-8", "::fr::"}, "fr"},
    {"codeset and modifier dropped", {"", "", "pt_BR.UTF-8@euro", ""}, "pt_BR"},
    {"the country counts", {"", "", "pt_PT.UTF-8", ""}, ""},
    {"another script's country", {"", "", "zh_TW.UTF-8", ""}, ""},
    {"any codeset", {"", "", "zh_CN.GB18030", ""}, "zh_CN"},
    {"the modifier first kept", {"", "", "ca_ES.UTF-8@valencia", ""}, "ca@valencia"},
    {"no modifier, the bare catalog", {"", "", "ca_ES.UTF-8", ""}, "ca"},
    {"a modifier without its catalog", {"", "", "de_DE@euro", ""}, "de"},
};

TEST(LanguageChoice, FollowsGettextsRules)
{
    for (const Case& c : Cases) {
        // EXPECT, not ASSERT, lets the remaining rows run after a mismatch; the streamed text
        // tells which row failed.
        EXPECT_EQ(CatalogLanguage(c.env, Has), c.catalog)
            << c.why << ": LC_ALL=" << c.env.lcAll << " LC_MESSAGES=" << c.env.lcMessages << " LANG=" << c.env.lang
            << " LANGUAGE=" << c.env.language;
    }
}

TEST(LanguageChoice, NoCatalogsIsEnglish)
{
    // Both languages asked for are in Catalogs, so only the refusing lookup can account for the
    // empty result.
    EXPECT_EQ(CatalogLanguage({"", "", "de_DE.UTF-8", "fr"}, [](const std::string&) { return false; }), "");
}

} // namespace
