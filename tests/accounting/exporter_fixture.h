// A run of the accounting exporters on a fresh database: the exercise 2014, the court tables
// the exporters read, and read-back of the files written and of the log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/base_dados.h"
#include "data/interaction.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"
#include "export/engine/export_run.h"
#include "tests/support/test_database.h"

namespace aplicmt::accounting {

// The rows of a file, cells joined by "|".
using Lines = std::vector<std::string>;

// A date and an amount in cents as the fixtures insert them.
inline Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}
inline Value valor(int64_t centavos) {
    return Value(Decimal{centavos, 2});
}
// Rows of a query without an order, compared as a set.
inline Lines sorted(Lines l) {
    std::sort(l.begin(), l.end());
    return l;
}

// A layout as "name:class:width" per column, blank-separated, to compare with the text of
// the court's layout in one line.
inline std::string layoutText(const std::string& file) {
    const packet::Table t = engine::layoutDoArquivo(file);
    std::string fields;
    for (const auto& f : t.fields())
        fields += (fields.empty() ? "" : " ") + f.name + ":" + std::string(packet::className(f)) +
                  ":" + std::to_string(f.width);
    return fields;
}

struct SqlRecorder : engine::RunObserver {
    std::vector<std::string> sql;
    std::vector<std::string> queries;  // every query the exporters say they open
    void sqlText(std::string_view text) override { sql.emplace_back(text); }
    void queryOpened(std::string_view text, const fb::Params&) override {
        queries.emplace_back(text);
    }
};

class ExporterTest : public ::testing::Test {
  protected:
    ExporterTest() : dados(db.params(), db.params()), run(dados, ui, &observer) {
        db.insert("CADCLI", {{"MEXER", 2014}});
        run.Caminho = (db.dir().path() / "saida").string();
        run.Ano = "2014";
        run.Entidade = "1";
        run.PastaPrograma = db.dir().path();
        const std::filesystem::path aplic = db.dir().path() / "aplic";
        std::filesystem::create_directories(aplic);
        run.PathAplic = aplic.string();
        courtTables(aplic);
        tipo(engine::GenerationType::Mensal);
    }

    // The generation type and month of the run; every file of the type is selected.
    void tipo(engine::GenerationType t, const std::string& mes = "05") {
        run.TipoPasta = std::string(engine::tipoPasta(t));
        run.Mes = t == engine::GenerationType::Orcamento      ? "00"
                  : t == engine::GenerationType::CargaInicial ? "99"
                                                              : mes;
        run.Pasta = run.TipoPasta + "\\";
        run.CheckXML.fill(t, true);
        run.CdsLog.clear();
        run.clearCaches();
    }

    // The rows of a written file, cells joined by "|", a null cell as "∅".
    std::vector<std::string> rows(const std::string& file) {
        auto path = packet::findFileNoCase(run.outputFolder(), file);
        if (!path) {
            ADD_FAILURE() << file << " was not written";
            return {};
        }
        packet::Table t = packet::readPacket(*path);
        std::vector<std::string> out;
        for (packet::RowId r : t.rows()) {
            std::string line;
            for (int c = 0; c < t.fieldCount(); ++c) {
                if (c) line += "|";
                line += t.isNull(r, c) ? std::string("∅") : std::string(t.text(r, c));
            }
            out.push_back(line);
        }
        return out;
    }
    // Chosen columns of a written file (every column when none is named), one row a line,
    // cells joined by "|", a null cell empty.
    std::vector<std::string> colunas(const std::string& file, std::vector<std::string> nomes = {}) {
        std::vector<std::string> out;
        auto path = packet::findFileNoCase(run.outputFolder(), file);
        if (!path) {
            ADD_FAILURE() << file << " was not written";
            return out;
        }
        const packet::Table t = packet::readPacket(*path);
        if (nomes.empty())
            for (const auto& f : t.fields()) nomes.push_back(f.name);
        for (packet::RowId r : t.rows()) {
            std::string line;
            for (size_t i = 0; i < nomes.size(); ++i)
                line += (i ? "|" : "") + std::string(t.text(r, t.field(nomes[i])));
            out.push_back(line);
        }
        return out;
    }
    // The log's descriptions (hint left out), with their status.
    std::vector<std::string> mensagens() const {
        std::vector<std::string> out;
        for (const auto& e : run.CdsLog.entries()) out.push_back(e.STATUS + "|" + e.DESCRICAO);
        return out;
    }
    bool written(const std::string& file) {
        return packet::findFileNoCase(run.outputFolder(), file).has_value();
    }

    // The log, one entry a line: status, row, description, hint.
    std::vector<std::string> log() const {
        std::vector<std::string> out;
        for (const auto& e : run.CdsLog.entries())
            out.push_back(e.STATUS + "|" + std::to_string(e.REGISTRO) + "|" + e.DESCRICAO + "|" +
                          e.RESOLVER);
        return out;
    }

    testing::TestDatabase db;
    BaseDados dados;
    RecordingInteraction ui;
    SqlRecorder observer;
    engine::ExportRun run;

  private:
    static void courtTables(const std::filesystem::path& aplic) {
        using packet::Field;
        packet::Table banco({Field::text("BCO_CODIGO", 3), Field::text("BCO_NOME", 100),
                             Field::text("BCO_OFICIAL", 1)});
        banco.append({"001", "Banco do Brasil S.A.", "S"});
        banco.append({"104", "Caixa Econômica Federal", "S"});
        banco.append({"748", "Banco Cooperativo Sicredi S.A.", "N"});
        packet::savePacket(banco, aplic / "banco.xml");

        packet::Table municipio({Field::text("MUN_CODIGO", 6), Field::text("MUN_NOME", 60)});
        municipio.append({"510340", "Cuiabá"});
        municipio.append({"510840", "Várzea Grande"});
        packet::savePacket(municipio, aplic / "MUNICIPIO.xml");

        packet::Table receita(
            {Field::text("ESPRC_CODIGO", 16), Field::text("ESPRC_DESCRICAO", 100)});
        receita.append({"1.1.1.2.02.00.00", "IPTU"});
        receita.append({"1.7.2.1.01.02.00", "FPM"});
        receita.append({"9.7.2.1.12.02.00", "Dedução FPM"});
        packet::savePacket(receita, aplic / "ESPECIFICACAO_RECEITA.xml");
    }
};

}  // namespace aplicmt::accounting
