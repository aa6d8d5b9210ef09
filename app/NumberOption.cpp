/*
 * Builds CLI11 validators that judge a numeric option by its text and answer with an empty string
 * to accept it or a message to refuse it. Both strip one plus sign, parse with from_chars, insist
 * that the whole text was consumed and then compare with bounds captured by value.
 */
#include "app/NumberOption.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

namespace {

// The text without one leading '+', which from_chars does not take.
std::string_view Digits(const std::string& text) {
    std::string_view digits(text);
    // "+5" becomes "5", while "++5" keeps one sign and is then refused by from_chars.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    return digits;
}

// `max` empty: the bound is only the type's limit, so not worth naming.
std::string OutOfRange(const std::string& text, const std::string& min, const std::string& max, bool below) {
    if (!max.empty()) return fmt::format("{} is not in the range {} to {}", text, min, max);
    return below ? fmt::format("{} is less than {}", text, min) : fmt::format("{} is too large", text);
}

}  // namespace

CLI::Validator WholeNumberIn(long long min, long long max, bool maxUnnamed) {
    const std::string minText = std::to_string(min);
    const std::string maxText = maxUnnamed ? std::string() : std::to_string(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            if (text.empty()) return "an empty value is not a number";
            const std::string_view digits = Digits(text);
            long long value = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            const bool whole = !digits.empty() && end == digits.data() + digits.size();
            // On overflow from_chars still moves end past the digits but leaves value at 0, so the
            // range test below would judge the wrong number. The sign tells which bound was
            // passed: twenty nines are too large, the same with a minus too small.
            if (whole && error == std::errc::result_out_of_range)
                return OutOfRange(text, minText, maxText, digits.front() == '-');
            if (!whole || error != std::errc()) return fmt::format("'{}' is not a whole number", text);
            // With min 0 and no named maximum, "-3" gives "-3 is less than 0".
            return value >= min && value <= max ? std::string() : OutOfRange(text, minText, maxText, value < min);
        },
        maxText.empty() ? fmt::format("INT>={}", min) : fmt::format("INT {}..{}", min, max));
}

CLI::Validator NumberIn(double min, double max) {
    const std::string minText = fmt::format("{}", min);
    const std::string maxText = fmt::format("{}", max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            if (text.empty()) return "an empty value is not a number";
            const std::string_view digits = Digits(text);
            double value = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            const bool whole = !digits.empty() && end == digits.data() + digits.size();
            if (whole && error == std::errc::result_out_of_range)
                return OutOfRange(text, minText, maxText, digits.front() == '-');
            if (!whole || error != std::errc()) return fmt::format("'{}' is not a number", text);
            // from_chars accepts "inf" and "nan" as complete numbers, so they get this far without
            // an error.
            if (!std::isfinite(value)) return fmt::format("{} is not a finite number", text);
            return value >= min && value <= max ? std::string() : OutOfRange(text, minText, maxText, value < min);
        },
        fmt::format("NUMBER {}..{}", minText, maxText));
}
