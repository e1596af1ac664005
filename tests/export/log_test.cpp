/*
 * Checks ErrorLog. add stores a report unless one with the same status, file type, file and
 * description is already stored; a repeat is counted in ErroIgnorado and add returns nullptr for
 * it. Only stored errors count in ErrosGeral and QtdErros, while TipoERRO follows every report.
 * Texts are cut to 5000 characters before that comparison, and the file-name table keeps
 * first-report order across clear. save and read round-trip the entries through a packet file, and
 * matchesLogFilter picks entries for a status tab and a file.
 */
#include "export/engine/log.h"

#include <gtest/gtest.h>

#include <string>

#include "data/funcoes.h"
#include "data/packet/reader.h"
#include "tests/support/temp_dir.h"

namespace aplicmt::engine {
namespace {

// One timestamp for every report, so entries read back from a saved file compare equal to the
// stored ones.
const Timestamp kWhen{Date{2014, 5, 31}, Time{13, 45, 7, 1230}};

struct Report {
    bool warning;
    const char* file;
    const char* text;
    int row;
};

TEST(ErrorLog, DuplicatesAreStatusTypeFileAndDescription) {
    struct Case {
        const char* name;
        std::vector<Report> reports;
        size_t stored;
        int errors;
        int ignored;
    };
    // Row and hint differ between the reports of a case, but only status, type, file and
    // description decide a duplicate. The same text as a warning and as an error makes two
    // entries. Two equal warnings make one entry plus one ignored report, with no error counted.
    const Case cases[] = {
        {"same error for rows 3 and 7",
         {{false, "EMPENHO.XML", "Empenho sem credor", 3},
          {false, "EMPENHO.XML", "Empenho sem credor", 7}},
         1,
         1,
         1},
        {"warning and error",
         {{true, "EMPENHO.XML", "X", 1}, {false, "EMPENHO.XML", "X", 1}},
         2,
         1,
         0},
        {"two files", {{false, "EMPENHO.XML", "X", 1}, {false, "ORGAO.XML", "X", 1}}, 2, 2, 0},
        {"two warnings", {{true, "A.XML", "W", 1}, {true, "A.XML", "W", 2}}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLog log;
        for (const Report& r : c.reports)
            log.add(r.warning, "MENSAL", r.file, r.text, "hint " + std::to_string(r.row), r.row,
                    kWhen);
        EXPECT_EQ(log.entries().size(), c.stored);
        EXPECT_EQ(log.ErrosGeral, c.errors);
        EXPECT_EQ(log.ErroIgnorado, c.ignored);
        // A suppressed repeat leaves the first report's row in the stored entry, for example row 3
        // rather than 7.
        EXPECT_EQ(log.entries().front().REGISTRO, c.reports.front().row);
    }
}

TEST(ErrorLog, CountersLabelsAndFlags) {
    ErrorLog log;
    // Before any error the count label is "...".
    EXPECT_EQ(log.errorCountLabel(), "...");
    // A warning sets TipoERRO but leaves ComErros false and both error counts at 0.
    log.add(true, "MENSAL", "A.XML", "aviso", "", 1, kWhen);
    EXPECT_EQ(log.TipoERRO, "ADVERTENCIA");
    EXPECT_FALSE(log.ComErros);
    EXPECT_EQ(log.QtdErros, 0);
    EXPECT_EQ(log.ErrosGeral, 0);

    log.add(false, "MENSAL", "A.XML", "erro 1", "", 1, kWhen);
    EXPECT_EQ(log.TipoERRO, "ERRO");
    EXPECT_TRUE(log.ComErros);
    EXPECT_EQ(log.errorCountLabel(), "1 Erro Encontrado.");
    log.add(false, "MENSAL", "A.XML", "erro 2", "", 2, kWhen);
    // One error gives the singular label, two give the plural.
    EXPECT_EQ(log.errorCountLabel(), "2 Erros Encontrados.");
    EXPECT_EQ(log.QtdErros, 2);

    // This repeats "erro 2", so it is suppressed and the ignored count becomes 1. The warning at
    // row 4 repeats row 1's warning and makes the count 2.
    log.add(false, "MENSAL", "A.XML", "erro 2", "", 3, kWhen);
    EXPECT_EQ(log.ignoredLabel(), "1 Erro Ignorados Duplicados.");
    log.add(true, "MENSAL", "A.XML", "aviso", "", 4, kWhen);
    EXPECT_EQ(log.ignoredLabel(), "2 Erros Ignorados Duplicados.");
    // A suppressed duplicate still tells the status of the last report.
    EXPECT_EQ(log.TipoERRO, "ADVERTENCIA");
    // Suppressed errors do not add to ErrosGeral.
    EXPECT_EQ(log.ErrosGeral, 2);
}

TEST(ErrorLog, FileNameTableKeepsOrderOfFirstReport) {
    ErrorLog log;
    const char* files[] = {"ORGAO.XML", "TODOS", "EMPENHO.XML"};
    for (int i = 0; i < 40; ++i)
        log.add(i % 2 == 0, "MENSAL", files[(i / 5) % 3], "msg " + std::to_string(i), "", i, kWhen);
    EXPECT_EQ(log.fileNames(), (std::vector<std::string>{"ORGAO.XML", "TODOS", "EMPENHO.XML"}));
    // clear empties only the entries; the name table is emptied by clearFileNames.
    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.fileNames().size(), 3u);  // only the run start empties the table
    log.clearFileNames();
    EXPECT_TRUE(log.fileNames().empty());
}

TEST(ErrorLog, LongTextsAreCutToTheFieldInCharacters) {
    ErrorLog log;
    // base holds 4999 copies of a two-byte character, so base + "ão e mais" has 5008 characters.
    // It is cut to 5000, keeping base plus a whole "ã", which shows the cut counts characters, not
    // bytes. The hint has exactly 5000 characters and is kept whole.
    const std::string base = Replic(4999, U'ç');
    log.add(false, "MENSAL", "A.XML", base + "ão e mais", base + "é", 1, kWhen);
    const LogEntry& e = log.entries().front();
    EXPECT_EQ(charCount(e.DESCRICAO), 5000u);
    EXPECT_EQ(e.DESCRICAO, base + "ã");
    EXPECT_EQ(e.RESOLVER, base + "é");
    // Texts that only differ beyond the stored width store the same report.
    EXPECT_EQ(log.add(false, "MENSAL", "A.XML", base + "ão diferente", "", 2, kWhen), nullptr);
    EXPECT_EQ(log.ErroIgnorado, 1);
}

TEST(ErrorLog, SavedFileReadsBackWithFixedCharDateAndTime) {
    testing::TempDir dir;
    ErrorLog log;
    // The quotes, angle brackets, ampersand, apostrophe and CR LF here, and the backslash in the
    // next report, must all survive the save and the read.
    log.add(false, "CARGA INICIAL", "FONTE DE RECURSO",
            "A Fonte de Recurso \"(1.2.3)\" <diferente> & 'outra'\r\nlinha", "Entre no Módulo", 0,
            kWhen);
    log.add(true, "CARGA INICIAL", "EMPENHO.XML", "aviso \\ barra", "", 12,
            {Date{2014, 1, 2}, Time{0, 0, 1, 0}});
    const auto file = dir / "LOG_ERROS.XML";
    log.save(file);

    const std::string text = testing::readFile(file);
    // STATUS is stored as FixedChar with width 11 and DESCRICAO with width 5000. DATA is a date
    // field, written as 20140531 for 31 May 2014, and HORA is a time field.
    EXPECT_NE(text.find(R"(attrname="STATUS" fieldtype="string" SUBTYPE="FixedChar" WIDTH="11")"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find(R"(attrname="DESCRICAO" fieldtype="string" SUBTYPE="FixedChar" WIDTH="5000")"),
        std::string::npos);
    EXPECT_NE(text.find(R"(attrname="DATA" fieldtype="date")"), std::string::npos);
    EXPECT_NE(text.find(R"(attrname="HORA" fieldtype="time")"), std::string::npos);
    EXPECT_NE(text.find(R"(DATA="20140531")"), std::string::npos);

    EXPECT_EQ(ErrorLog::read(file), log.entries());

    // An empty log is a valid file too (the run saves it before the exporters).
    ErrorLog empty;
    // Saving over the earlier file replaces it, and reading it back yields no entries.
    empty.save(file);
    EXPECT_TRUE(ErrorLog::read(file).empty());
}

TEST(ErrorLog, UnreadableFileNamesItself) {
    testing::TempDir dir;
    // The packet stops inside METADATA, so read must throw a PacketError whose text includes the
    // file name.
    const auto file = dir.write("LOG_ERROS.XML", "<DATAPACKET Version=\"2.0\"><METADATA>");
    try {
        ErrorLog::read(file);
        FAIL() << "no error";
    } catch (const packet::PacketError& e) {
        EXPECT_NE(std::string(e.what()).find("LOG_ERROS.XML"), std::string::npos) << e.what();
    }
}

TEST(ErrorLog, TabFilters) {
    // One error on A.XML and one warning on B.XML, each tried against every tab and file below.
    LogEntry erro{"ERRO", "MENSAL", "A.XML", 1, "d", "r", {}, {}};
    LogEntry aviso{"ADVERTENCIA", "MENSAL", "B.XML", 1, "d", "r", {}, {}};
    struct Case {
        const char* status;
        const char* file;
        bool erro, aviso;
    };
    const Case cases[] = {
        {"Erros", "TODOS", true, false},
        {"Advertências", "TODOS", false, true},
        {"Erros e Advertências", "TODOS", true, true},
        {"", "TODOS", true, true},
        {"Advertências", "B.XML", false, true},
        {"Advertências", "A.XML", false, false},
        {"", "A.XML", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " / " + c.file);
        EXPECT_EQ(matchesLogFilter(erro, c.status, c.file), c.erro);
        EXPECT_EQ(matchesLogFilter(aviso, c.status, c.file), c.aviso);
    }
}

}  // namespace
}  // namespace aplicmt::engine
