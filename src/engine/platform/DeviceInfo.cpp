/*
 * Turns the process's locale into a language code by prefix lookup, unless an override is set for
 * the run. The environment is read again at each Language() call, so nothing here caches the
 * result.
 */
#include "engine/platform/DeviceInfo.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace engine {

namespace {

struct LocaleCode {
  std::string_view prefix; // language, or language_REGION where the region decides
  int code;
};

// Longest prefixes first where a language has regional variants.
constexpr LocaleCode kLocales[] = {
    {"zh_TW", 41}, {"zh_HK", 41}, {"zh_MO", 41}, {"zh_CN", 40}, {"zh_SG", 40}, {"zh", 6},  {"af", 0},  {"ar", 1},
    {"eu", 2},     {"be", 3},     {"bg", 4},     {"ca", 5},     {"cs", 7},     {"da", 8},  {"nl", 9},  {"en", 10},
    {"et", 11},    {"fo", 12},    {"fi", 13},    {"fr", 14},    {"de", 15},    {"el", 16}, {"he", 17}, {"hu", 18},
    {"is", 19},    {"id", 20},    {"it", 21},    {"ja", 22},    {"ko", 23},    {"lv", 24}, {"lt", 25}, {"nb", 26},
    {"nn", 26},    {"no", 26},    {"pl", 27},    {"pt", 28},    {"ro", 29},    {"ru", 30}, {"sh", 31}, {"sk", 32},
    {"sl", 33},    {"es", 34},    {"sv", 35},    {"th", 36},    {"tr", 37},    {"uk", 38}, {"vi", 39},
};

// The first variable that is set and not empty wins, even if its value names no known language:
// LC_ALL=C hides LANG=fr_FR and ends as UnknownLanguage.
std::string SystemLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "C";
}

} // namespace

int DeviceInfo::Language() { return s_languageOverride->value_or(LanguageFromLocale(SystemLocale())); }

void DeviceInfo::SetLanguageOverride(std::optional<int> code) { *s_languageOverride = code; }

int DeviceInfo::LanguageFromLocale(std::string_view locale) {
  // Encoding and modifier are cut off and '-' becomes '_', so "pt-BR.UTF-8" is looked up as
  // "pt_BR".
  std::string normalised(locale.substr(0, locale.find_first_of(".@")));
  std::replace(normalised.begin(), normalised.end(), '-', '_');
  for (const LocaleCode& entry : kLocales) {
    const std::string_view name = normalised;
    // The prefix must end where the name ends or at '_': "fi_FI" gives 13, but "fil_PH" does not
    // match "fi".
    if (name.substr(0, entry.prefix.size()) == entry.prefix &&
        (name.size() == entry.prefix.size() || name[entry.prefix.size()] == '_')) {
      return entry.code;
    }
  }
  return UnknownLanguage;
}

} // namespace engine
