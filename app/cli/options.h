// Helpers for the sub-commands' option declarations: value checks that refuse a value by
// naming it and the values accepted (the parser puts the option's name in front).
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace aplicmt::cli {

// One of `values`, as written.
CLI::Validator oneOf(std::vector<std::string> values);
// A whole number of at most `maxDigits` digits between `min` and `max`; `accepted` says so
// in words.
CLI::Validator wholeNumber(uint64_t min, uint64_t max, size_t maxDigits, std::string accepted);
// A date written exactly dd/mm/yyyy that exists in the calendar, as the run takes it.
CLI::Validator calendarDate();
// Not empty; `accepted` says what is expected.
CLI::Validator notEmpty(std::string accepted);

// A comma-separated list into `out`, empty names kept for the checks to refuse.
std::function<void(const std::string&)> lista(std::vector<std::string>& out);

// The options every command shares.
void homeOption(CLI::App& app, std::string& home);
void quietOption(CLI::App& app, bool& quiet);

}  // namespace aplicmt::cli
