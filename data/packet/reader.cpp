/*
 * Parses data packets into a Table with expat. readPacket and parsePacket each build a Loader,
 * feed it bytes (from a file in 1 MiB chunks or from memory) and call finish. Loader's static
 * callbacks forward to member functions. A problem found inside a callback is stored in error_ and
 * the parser is stopped, so the failing parse call leads to fail, which throws the stored
 * PacketError. Fields collect in fields_ until ROWDATA begins and moves them into the table. Each
 * ROW is then encoded and appended with the state its RowState bits give.
 */
#include "data/packet/reader.h"

#include <expat.h>
#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace aplicmt::packet {

PacketError::PacketError(std::string file, long line, long column, std::string reason)
    : ConfigError(line > 0 ? fmt::format("{}, linha {}, coluna {}: {}", file, line, column, reason)
                           : fmt::format("{}: {}", file, reason)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      reason_(std::move(reason)) {}

namespace {

// RowState bits as other writers of the format set them.
constexpr int kStateOriginal = 1;
constexpr int kStateDeleted = 2;
constexpr int kStateInserted = 4;
constexpr int kStateModified = 8;

// Maps the common expat codes to reasons the user can read; any other code falls back to expat's
// own text behind a prefix.
std::string expatReason(XML_Error code) {
    switch (code) {
        case XML_ERROR_NO_ELEMENTS:
            return "arquivo incompleto ou sem elementos XML";
        case XML_ERROR_UNCLOSED_TOKEN:
        case XML_ERROR_UNCLOSED_CDATA_SECTION:
        case XML_ERROR_PARTIAL_CHAR:
            return "arquivo incompleto (termina no meio de uma marca)";
        case XML_ERROR_TAG_MISMATCH:
            return "marca de fechamento não corresponde à de abertura";
        case XML_ERROR_UNDEFINED_ENTITY:
            return "entidade não definida (entidades não são aceitas)";
        case XML_ERROR_INVALID_TOKEN:
            return "XML malformado (caractere ou marca inválida)";
        case XML_ERROR_DUPLICATE_ATTRIBUTE:
            return "atributo repetido";
        case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
            return "conteúdo após o fim do documento";
        case XML_ERROR_UNKNOWN_ENCODING:
        case XML_ERROR_INCORRECT_ENCODING:
            return "codificação de caracteres não suportada";
        default:
            break;
    }
    return std::string("XML malformado: ") + XML_ErrorString(code);
}

// Used once per packet; it owns the expat parser and frees it in the destructor.
class Loader {
  public:
    explicit Loader(std::string fileName) : file_(std::move(fileName)) {
        // A null encoding lets expat take the encoding from the document's XML declaration.
        parser_ = XML_ParserCreate(nullptr);
        if (!parser_) throw std::bad_alloc();
        // The parser holds `this` as user data, so the object must not be copied or moved while
        // parsing; copying is deleted below.
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &Loader::onStart, &Loader::onEnd);
        // A DTD or entity declaration becomes an error through its handler, and parameter entities
        // are never parsed, so no entity can be defined or expanded.
        XML_SetStartDoctypeDeclHandler(parser_, &Loader::onDoctype);
        XML_SetEntityDeclHandler(parser_, &Loader::onEntityDecl);
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~Loader() { XML_ParserFree(parser_); }
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // For example, a 3 GiB buffer goes in as three 1 GiB pieces, and only the third is marked
    // final. An empty buffer makes a single final call with length 0.
    void feed(const char* data, size_t size, bool last) {
        while (true) {
            // expat takes int lengths: hand over huge buffers in pieces.
            size_t piece = std::min<size_t>(size, 1 << 30);
            bool final = last && piece == size;
            // fail never returns; it throws.
            if (XML_Parse(parser_, data, static_cast<int>(piece), final) != XML_STATUS_OK) fail();
            data += piece;
            size -= piece;
            if (size == 0) break;
        }
    }

    void feedFile(std::FILE* f) {
        // XML_GetBuffer lends a parser-owned buffer, so fread writes straight into it with no
        // extra copy.
        constexpr int kChunk = 1 << 20;
        while (true) {
            void* buf = XML_GetBuffer(parser_, kChunk);
            if (!buf) throw std::bad_alloc();
            size_t n = std::fread(buf, 1, kChunk, f);
            if (n < static_cast<size_t>(kChunk) && std::ferror(f))
                throw PacketError(file_, 0, 0, "erro de leitura");
            // A file whose size is an exact multiple of 1 MiB ends with an extra zero-byte final
            // call.
            bool last = n < static_cast<size_t>(kChunk);
            if (XML_ParseBuffer(parser_, static_cast<int>(n), last) != XML_STATUS_OK) fail();
            if (last) break;
        }
    }

    // Must be called once, after all input. A packet with METADATA but no ROWDATA still gives a
    // table with its fields and no rows.
    Table finish() {
        if (!table_) {
            if (!sawMetadata_) throw PacketError(file_, 0, 0, "pacote de dados sem METADATA");
            table_.emplace(std::move(fields_));
        }
        // An Original row still pending at the end of the rows is kept as a plain row.
        flushOriginal();
        return std::move(*table_);
    }

  private:
    // A reason stored by a callback takes precedence, because after XML_StopParser expat's own
    // code would only report that parsing was aborted.
    [[noreturn]] void fail() {
        if (error_) throw *error_;
        // expat counts columns from 0; the message counts them from 1.
        throw PacketError(file_, XML_GetCurrentLineNumber(parser_),
                          XML_GetCurrentColumnNumber(parser_) + 1,
                          expatReason(XML_GetErrorCode(parser_)));
    }

    // Only the first reason is kept; a later stop leaves it in place.
    void stop(std::string reason) {
        if (!error_)
            error_.emplace(file_, XML_GetCurrentLineNumber(parser_),
                           XML_GetCurrentColumnNumber(parser_) + 1, std::move(reason));
        XML_StopParser(parser_, XML_FALSE);
    }

    static void onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<Loader*>(self)->stop("DTD não é permitido em um pacote de dados");
    }
    static void onEntityDecl(void* self, const XML_Char*, int, const XML_Char*, int,
                             const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<Loader*>(self)->stop("declaração de entidade não é permitida");
    }

    // Any std::exception from start is turned into a stop with its message, so it does not unwind
    // through expat's C frames. Such exceptions include a bad or repeated field name.
    static void onStart(void* self, const XML_Char* name, const XML_Char** attrs) {
        auto* l = static_cast<Loader*>(self);
        try {
            l->start(name, attrs);
        } catch (const std::exception& e) {
            l->stop(e.what());
        }
    }
    // depth_ drops for every element, skipped or not, so it stays balanced. When the element that
    // began skipping closes, depth_ falls below skipDepth_ and skipping ends. For example, an
    // unknown element at level 1 sets skipDepth_ to 2, and its end tag brings depth_ back to 1.
    static void onEnd(void* self, const XML_Char*) {
        auto* l = static_cast<Loader*>(self);
        --l->depth_;
        if (l->skipDepth_ > l->depth_) l->skipDepth_ = 0;
    }

    // Element nesting: DATAPACKET > METADATA > FIELDS > FIELD, METADATA > PARAMS,
    // DATAPACKET > ROWDATA > ROW. Anything else is skipped with its content.
    void start(std::string_view name, const XML_Char** attrs) {
        // `depth` is this element's level, 0 for the root. depth_ counts skipped elements too, so
        // the levels stay right after a skip.
        int depth = depth_++;
        if (skipDepth_) return;
        if (depth == 0) {
            if (name != "DATAPACKET")
                return stop(fmt::format("não é um pacote de dados (elemento raiz '{}')", name));
            return;
        }
        if (depth == 1 && name == "METADATA") {
            if (sawMetadata_) return stop("METADATA repetido");
            sawMetadata_ = true;
            section_ = Section::Metadata;
            return;
        }
        if (depth == 1 && name == "ROWDATA") {
            // METADATA must come before ROWDATA because startRows moves the collected fields into
            // the table.
            if (!sawMetadata_) return stop("ROWDATA antes de METADATA");
            // table_ already existing means a ROWDATA was seen before.
            if (table_) return stop("ROWDATA repetido");
            startRows();
            section_ = Section::Rows;
            return;
        }
        // FIELDS carries nothing itself; its FIELD children are read at level 3. PARAMS and any
        // other element reach the skip below.
        if (depth == 2 && section_ == Section::Metadata && name == "FIELDS") return;
        if (depth == 3 && section_ == Section::Metadata && name == "FIELD") return field(attrs);
        if (depth == 2 && section_ == Section::Rows && name == "ROW") return row(attrs);
        // Skipping starts at this element's own depth_, so everything inside it is ignored until
        // its end tag.
        skipDepth_ = depth_;
    }

    void field(const XML_Char** attrs) {
        Field f;
        // SUBTYPE defaults to empty, so a field without one is classified by fieldtype alone;
        // unknown attributes are ignored.
        const char *attrname = nullptr, *type = nullptr, *subtype = "", *width = nullptr;
        for (; *attrs; attrs += 2) {
            std::string_view a = attrs[0];
            if (a == "attrname")
                attrname = attrs[1];
            else if (a == "fieldtype")
                type = attrs[1];
            else if (a == "SUBTYPE")
                subtype = attrs[1];
            else if (a == "WIDTH")
                width = attrs[1];
            else if (a == "required")
                f.required = std::string_view(attrs[1]) == "true";
        }
        if (!attrname || !*attrname) return stop("FIELD sem attrname");
        if (!type) return stop(fmt::format("campo '{}' sem fieldtype", attrname));
        f.name = attrname;
        // checkFieldName throws, and so does the repeat check below; onStart turns either into a
        // stop.
        Table::checkFieldName(f);
        // names_ holds case-folded names, so "Nome" and "NOME" count as a repeat, the same test
        // the Table constructor applies.
        if (!Table::addFieldName(names_, f, static_cast<int>(fields_.size())))
            throw std::invalid_argument("campo '" + f.name + "' repetido");
        if (width) {
            std::string_view w = width;
            // The whole text must be an integer: "30" passes, "30x" fails on the end pointer and
            // "-1" fails the sign test.
            auto r = std::from_chars(w.data(), w.data() + w.size(), f.width);
            if (r.ec != std::errc() || r.ptr != w.data() + w.size() || f.width < 0)
                return stop(fmt::format("WIDTH inválido '{}' no campo '{}'", w, f.name));
        }
        std::string_view t = type, st = subtype;
        // Only these type and subtype pairs get a class of their own; any other pair is kept raw
        // as Other, which reads as text.
        if (t == "string" && st.empty())
            f.fieldClass = FieldClass::String;
        else if (t == "string" && st == "FixedChar")
            f.fieldClass = FieldClass::FixedChar;
        else if (t == "i4" && st.empty())
            f.fieldClass = FieldClass::Integer;
        else if (t == "date" && st.empty())
            f.fieldClass = FieldClass::Date;
        else if (t == "time" && st.empty())
            f.fieldClass = FieldClass::Time;
        else if (t == "r8" && st.empty())
            f.fieldClass = FieldClass::Float;
        else
            f.fieldClass = FieldClass::Other, f.type = t, f.subtype = st;
        // Width is kept only for text fields, so a WIDTH given on a number or a date is dropped.
        if (!f.isText()) f.width = 0;
        fields_.push_back(std::move(f));
    }

    // After the move, fields_ is left empty and the table owns the fields. column_ maps exact
    // names, case-sensitive unlike names_. cells_ is sized once and reused for every row.
    void startRows() {
        table_.emplace(std::move(fields_));
        const auto& fs = table_->fields();
        cells_.assign(fs.size(), std::nullopt);
        for (size_t i = 0; i < fs.size(); ++i) column_.emplace(fs[i].name, static_cast<int>(i));
    }

    // Take fields A, B, C. A row listing A, B, C matches each expected name without touching the
    // map. A row listing C, A finds C in the map, sets `expected` to 3, then finds A in the map as
    // well.
    int columnOf(std::string_view name, size_t& expected) const {
        const auto& fs = table_->fields();
        // Writers put the attributes in field order: check the next field first.
        if (expected < fs.size() && fs[expected].name == name) return static_cast<int>(expected++);
        auto it = column_.find(std::string(name));
        if (it == column_.end()) return -1;
        expected = static_cast<size_t>(it->second) + 1;
        return it->second;
    }

    // Columns the row does not list stay null. Every value is checked before anything is appended,
    // so a bad value stops the parse without leaving a partial row.
    void row(const XML_Char** attrs) {
        const auto& fs = table_->fields();
        std::fill(cells_.begin(), cells_.end(), std::nullopt);
        int rowState = 0;
        size_t expected = 0;
        for (; *attrs; attrs += 2) {
            std::string_view name = attrs[0], value = attrs[1];
            int col = columnOf(name, expected);
            if (col >= 0) {
                // For example, "2024011" in a date field fails, because a date needs eight digits.
                if (!Table::validText(fs[col], value))
                    return stop(fmt::format("valor '{}' inválido para o campo '{}' ({})", value,
                                            fs[col].name, className(fs[col])));
                // The view points into expat's attribute memory, which lasts only for this
                // callback; encodeRow copies it before the callback returns.
                cells_[col] = value;
            } else if (name == "RowState") {
                auto r = std::from_chars(value.data(), value.data() + value.size(), rowState);
                if (r.ec != std::errc() || r.ptr != value.data() + value.size() || rowState < 0)
                    return stop(fmt::format("RowState inválido '{}'", value));
            }
        }
        std::string encoded = Table::encodeRow(cells_);
        // The bits are tested in this order, so a RowState of 12 (Inserted plus Modified) is taken
        // as Inserted.
        if (rowState & kStateDeleted) {
            flushOriginal();
            // A deleted row keeps its values as its original too, so the original values still
            // answer for it.
            std::string original = encoded;
            table_->appendEncoded(std::move(encoded), RowState::Deleted, std::move(original));
        } else if (rowState & kStateInserted) {
            flushOriginal();
            table_->appendEncoded(std::move(encoded), RowState::Inserted);
        } else if (rowState & kStateModified) {
            // The current values of an edited row; its original came just before it.
            std::string original = pendingOriginal_ ? std::move(*pendingOriginal_) : encoded;
            pendingOriginal_.reset();
            table_->appendEncoded(std::move(encoded), RowState::Modified, std::move(original));
        } else if (rowState & kStateOriginal) {
            flushOriginal();
            pendingOriginal_ = std::move(encoded);
        } else {
            flushOriginal();
            table_->appendEncoded(std::move(encoded), RowState::Unchanged);
        }
    }

    // An original row that no edited row followed is kept as a plain row.
    void flushOriginal() {
        if (!pendingOriginal_) return;
        table_->appendEncoded(std::move(*pendingOriginal_), RowState::Unchanged);
        pendingOriginal_.reset();
    }

    enum class Section { None, Metadata, Rows };

    std::string file_;
    XML_Parser parser_ = nullptr;
    std::optional<PacketError> error_;
    int depth_ = 0;
    int skipDepth_ = 0;  // depth at which skipping began; 0: not skipping
    Section section_ = Section::None;
    bool sawMetadata_ = false;
    std::vector<Field> fields_;
    std::unordered_map<std::string, int> names_;  // the fields' names, case folded
    std::optional<Table> table_;
    // Exact field names to column indices, filled by startRows for columnOf.
    std::unordered_map<std::string, int> column_;
    // One slot per column, holding the current row's value views; null means the row did not list
    // the column.
    std::vector<std::optional<std::string_view>> cells_;
    std::optional<std::string> pendingOriginal_;
};

}  // namespace

Table parsePacket(std::string_view bytes, std::string_view fileName) {
    // Empty input is rejected before expat sees it, with a clearer message than expat's "no
    // elements".
    if (bytes.empty()) throw PacketError(std::string(fileName), 0, 0, "arquivo vazio");
    Loader loader{std::string(fileName)};
    loader.feed(bytes.data(), bytes.size(), true);
    return loader.finish();
}

Table readPacket(const std::filesystem::path& path) {
    const std::string name = path.string();
    // The unique_ptr closes the file on every exit, including the throws below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(name.c_str(), "rb"), &std::fclose);
    if (!f)
        throw PacketError(
            name, 0, 0, fmt::format("não foi possível abrir o arquivo ({})", std::strerror(errno)));
    // One byte is read ahead so an empty file is reported the same way as in parsePacket. ungetc
    // puts it back before expat reads.
    int c = std::fgetc(f.get());
    if (c == EOF) throw PacketError(name, 0, 0, "arquivo vazio");
    std::ungetc(c, f.get());
    Loader loader{name};
    loader.feedFile(f.get());
    return loader.finish();
}

}  // namespace aplicmt::packet
