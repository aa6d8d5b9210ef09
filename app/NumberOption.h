#pragma once

#include <limits>
#include <string>

#include <CLI/CLI.hpp>

// Numeric options checked as text before the parser converts them: an empty value, a word, NaN
// and the infinities are refused (a range check alone lets NaN through, since every comparison
// with it is false), then the range. The messages name the bounds as a player would write them;
// a bound left at the type's limit is not named.
CLI::Validator WholeNumberIn(long long min, long long max, bool maxUnnamed);
CLI::Validator NumberIn(double min, double max);

template <typename T>
CLI::Option* AddNumberOption(CLI::App& command, const std::string& name, T& value, const std::string& description,
                             T min, T max = std::numeric_limits<T>::max()) {
    CLI::Option* option = command.add_option(name, value, description);
    if constexpr (std::numeric_limits<T>::is_integer)
        option->check(WholeNumberIn(static_cast<long long>(min), static_cast<long long>(max),
                                    max == std::numeric_limits<T>::max()));
    else
        option->check(NumberIn(static_cast<double>(min), static_cast<double>(max)));
    return option;
}
