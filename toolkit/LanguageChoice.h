#pragma once

#include <functional>
#include <string>
#include <string_view>

// The locale variables a program's language is chosen from, as the
// environment has them (an unset variable is empty).
struct LocaleVariables {
    std::string lcAll;      // LC_ALL
    std::string lcMessages; // LC_MESSAGES
    std::string lang;       // LANG
    std::string language;   // LANGUAGE, a colon-separated preference list
};

// Whether the program has a catalog of a language, as gettext names it ("de",
// "pt_BR").
using HasCatalog = std::function<bool(const std::string& language)>;

// The catalog a program speaks, by gettext's rules; empty for its own
// English. The locale is
// the first non-empty of LC_ALL, LC_MESSAGES and LANG; the C and POSIX
// locales (C.UTF-8 too) always speak English, and only another locale lets
// LANGUAGE's list stand for it. Each name is tried as "ll_CC" and then "ll",
// its codeset dropped, a modifier ("@euro") first kept, Chinese of Hong Kong
// and Macau as Taiwan's (zh_TW) and of Singapore as China's (zh_CN) in
// between; the first name with a catalog wins. English in the list is the program's own and ends the search
// (gettext would look on for an English catalog), and a list with no catalog
// falls back to English, never to the locale's own language.
[[nodiscard]] std::string CatalogLanguage(const LocaleVariables& env, const HasCatalog& hasCatalog);

// Whether a locale name is the C or POSIX locale, which speaks English.
[[nodiscard]] bool IsCLocale(std::string_view locale);
