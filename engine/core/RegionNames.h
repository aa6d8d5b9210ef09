#pragma once

#include <string_view>

namespace engine {

// The English short name of an ISO 3166-1 alpha-2 territory code ("DE" -> "Germany"), in either
// case; empty for a code that names no territory.
std::string_view RegionNameOfCode(std::string_view alpha2);

// The territory of a POSIX locale name ("de_DE.UTF-8@euro" -> "DE"); empty when it names none
// ("C", "POSIX", "en").
std::string_view LocaleTerritory(std::string_view locale);

}  // namespace engine
