#include "LanguageChoice.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The Chinese locales without a catalog of their own, and the catalog in
// their script.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> ChineseScripts{
    {{"zh_HK", "zh_TW"}, {"zh_MO", "zh_TW"}, {"zh_SG", "zh_CN"}}};

// "pt_BR.UTF-8@euro" as gettext explodes it: the names to look a catalog up
// by, most specific first.
std::vector<std::string> Candidates(std::string_view name)
{
    std::string_view modifier;
    if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at);
        name = name.substr(0, at);
    }
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    const std::string_view language = name.substr(0, name.find('_'));
    std::vector<std::string> names;
    const auto add = [&names](std::string_view base, std::string_view mod) {
        std::string n = std::string(base) + std::string(mod);
        if (!base.empty() && std::ranges::find(names, n) == names.end()) {
            names.push_back(std::move(n));
        }
    };
    if (!modifier.empty()) {
        add(name, modifier);
        add(language, modifier);
    }
    add(name, {});
    // Chinese is written in two scripts, and a catalog in one is no use to
    // a reader of the other: Hong Kong and Macau read Traditional Chinese,
    // as Taiwan does, and Singapore Simplified, as China does.
    for (const auto& [region, script] : ChineseScripts) {
        if (name == region) {
            add(script, {});
        }
    }
    add(language, {});
    return names;
}

// The items are views into list, whose text must outlive them. Empty items are skipped: "de::fr"
// gives "de" and "fr".
std::vector<std::string_view> Split(std::string_view list)
{
    std::vector<std::string_view> items;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (colon != 0) {
            items.push_back(list.substr(0, colon));
        }
        if (colon == std::string_view::npos) {
            break;
        }
        list.remove_prefix(colon + 1);
    }
    return items;
}

bool IsEnglish(std::string_view name)
{
    // The separator is matched too, so that "enm" does not pass for English.
    return name == "en" || name.starts_with("en_") || name.starts_with("en@") || IsCLocale(name);
}

} // namespace

bool IsCLocale(std::string_view locale)
{
    if (locale == "POSIX") {
        return true;
    }
    // "C", "C.UTF-8", "C.utf8", "C@modifier"
    return locale.starts_with('C') && (locale.size() == 1 || locale[1] == '.' || locale[1] == '@');
}

std::string CatalogLanguage(const LocaleVariables& env, const HasCatalog& hasCatalog)
{
    std::string_view locale = env.lcAll;
    if (locale.empty()) {
        locale = env.lcMessages;
    }
    if (locale.empty()) {
        locale = env.lang;
    }
    if (locale.empty() || IsCLocale(locale)) {
        return {};
    }
    const std::vector<std::string_view> wanted
        = env.language.empty() ? std::vector<std::string_view>{locale} : Split(env.language);
    for (const std::string_view name : wanted) {
        for (const std::string& candidate : Candidates(name)) {
            if (hasCatalog(candidate)) {
                return candidate;
            }
            // Asked only after hasCatalog, so an "en_GB" catalog would still be chosen.
            if (IsEnglish(candidate)) {
                return {};
            }
        }
    }
    return {};
}
