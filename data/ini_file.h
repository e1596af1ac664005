// INI files as the users' workstations have always read and written them: sections and keys
// compared without case, values trimmed, lines the program does not know kept on write.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aplicmt {

class IniFile {
public:
    IniFile() = default;
    // Reads the file; a missing file is an empty INI (as on the workstations).
    explicit IniFile(const std::filesystem::path& path);

    std::string read(std::string_view section, std::string_view key,
                     std::string_view defaultValue = {}) const;
    bool has(std::string_view section, std::string_view key) const;
    void write(std::string_view section, std::string_view key, std::string_view value);
    // Writes back to the path it was read from, or to `path`; atomically.
    void save() const;
    void saveAs(const std::filesystem::path& path) const;
    const std::filesystem::path& path() const { return path_; }

    void parse(std::string_view text);
    std::string text() const;

private:
    struct Line {
        std::string raw;      // the line as read (kept for comments and unknown lines)
        std::string section;  // for section headers
        std::string key;      // for key=value lines
        std::string value;
    };
    // Index of the section header line, or npos.
    size_t findSection(std::string_view section) const;
    size_t findKey(std::string_view section, std::string_view key) const;

    std::filesystem::path path_;
    std::vector<Line> lines_;
    bool bom_ = false;  // the text began with a UTF-8 byte-order mark
};

}  // namespace aplicmt
