// Exceptions shared by the libraries.
#pragma once

#include <stdexcept>
#include <string>

namespace aplicmt {

// A value that cannot be read as the kind asked for (a date, a number).
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& what) : std::runtime_error(what) {}
};

// A configuration file, an INI or a packet that cannot be used as it stands.
class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace aplicmt
