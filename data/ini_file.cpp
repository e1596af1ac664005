/*
 * Keeps an INI file as a list of parsed lines, so a write changes only the touched key and every
 * other line, comment or blank line is written back as read. The constructor or parse fills
 * lines_, each line keeping its raw text plus a section name or a key and value. findSection and
 * findKey search that list without case, and read, has and write build on them. text joins the raw
 * lines with CRLF and restores a leading byte-order mark, and saveAs writes that text atomically
 * after creating the folder.
 */
#include "data/ini_file.h"

#include <fstream>
#include <sstream>

#include "data/atomic_file.h"

namespace aplicmt {

namespace {

// Only space, tab and CR are stripped; other whitespace stays.
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Sizes must match exactly; bytes are then folded with std::tolower, so in the default C locale
// only A-Z match their lower case.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

IniFile::IniFile(const std::filesystem::path& path) : path_(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream s;
    s << in.rdbuf();
    parse(s.str());
}

void IniFile::parse(std::string_view text) {
    lines_.clear();
    // A UTF-8 byte-order mark is not part of the first section name; it is written back.
    bom_ = text.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom_) text.remove_prefix(3);
    size_t pos = 0;
    // A last line without '\n' is still read, and a final '\n' adds no empty line: "a\nb\n" gives
    // two lines.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line;
        line.raw = std::string(raw);
        const std::string t = trim(raw);
        // "[]" gets an empty section name, so later lookups treat it as an ordinary line of the
        // section above.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            line.section = trim(std::string_view(t).substr(1, t.size() - 2));
        } else if (!t.empty() && t[0] != ';' && t[0] != '#') {
            // eq > 0 rejects "=x"; such a line has no key and is kept only as raw text.
            if (auto eq = t.find('='); eq != std::string::npos && eq > 0) {
                line.key = trim(std::string_view(t).substr(0, eq));
                line.value = trim(std::string_view(t).substr(eq + 1));
            }
        }
        lines_.push_back(std::move(line));
        pos = end + 1;
    }
}

size_t IniFile::findSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!lines_[i].section.empty() && sameText(lines_[i].section, section)) return i;
    return std::string::npos;
}

size_t IniFile::findKey(std::string_view section, std::string_view key) const {
    size_t i = findSection(section);
    if (i == std::string::npos) return i;
    // The scan stops at the next header, so a key is looked up only in its own section.
    for (++i; i < lines_.size() && lines_[i].section.empty(); ++i)
        if (!lines_[i].key.empty() && sameText(lines_[i].key, key)) return i;
    return std::string::npos;
}

std::string IniFile::read(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const {
    const size_t i = findKey(section, key);
    return i == std::string::npos ? std::string(defaultValue) : lines_[i].value;
}

bool IniFile::has(std::string_view section, std::string_view key) const {
    return findKey(section, key) != std::string::npos;
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    Line line;
    line.key = std::string(key);
    line.value = trim(value);
    line.raw = line.key + "=" + line.value;
    if (size_t i = findKey(section, key); i != std::string::npos) {
        // The line's old spacing is lost; raw is rebuilt as key=value.
        line.key = lines_[i].key;  // keep the spelling the file has
        line.raw = line.key + "=" + line.value;
        lines_[i] = std::move(line);
        return;
    }
    size_t s = findSection(section);
    if (s == std::string::npos) {
        // A blank line separates the new section from non-blank text before it.
        if (!lines_.empty() && !trim(lines_.back().raw).empty()) lines_.push_back(Line{});
        Line header;
        header.section = std::string(section);
        header.raw = "[" + header.section + "]";
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
        return;
    }
    // After the last key of the section (before trailing blank lines).
    size_t at = s + 1, last = s;
    for (; at < lines_.size() && lines_[at].section.empty(); ++at)
        if (!trim(lines_[at].raw).empty()) last = at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last + 1), std::move(line));
}

std::string IniFile::text() const {
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (const auto& l : lines_) {
        out += l.raw;
        // Lines read with LF alone are written with CRLF.
        out += "\r\n";
    }
    return out;
}

void IniFile::save() const { saveAs(path_); }

void IniFile::saveAs(const std::filesystem::path& path) const {
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path());
    writeFileAtomically(path, text());
}

}  // namespace aplicmt
