// Entidade "0" is every entity. On the demo municipality, which has several entities, the rows
// of a file made for every entity are the rows of the same file made for each entity alone,
// put together. The runs go through every exporter the program registers, so a family is
// covered as soon as it is registered; the command line is asked which files it makes, so a
// family registered there but not in registerExporters() is caught too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/base_dados.h"
#include "data/config.h"
#include "data/interaction.h"
#include "data/packet/reader.h"
#include "data/packet/table.h"
#include "export/engine/run_driver.h"
#include "export/exportadores.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

namespace {

using engine::GenerationType;
constexpr GenerationType O = GenerationType::Orcamento, C = GenerationType::CargaInicial,
                         M = GenerationType::Mensal, T = GenerationType::Tempestivo;

// Files whose rows are not the union of the entities' rows by the nature of their query.
enum class Regra {
    Mesmas,     // the query reads every entity whatever the choice: every run, the same rows
    SemColuna,  // the union holds once `coluna`, numbered over the whole file, is left aside
    Fora,       // rows of several entities are summed or dropped together: not compared
};
struct Excecao {
    const char* arquivo;
    std::set<GenerationType> tipos;
    Regra regra;
    const char* coluna;
    const char* motivo;
};
const Excecao kExcecoes[] = {
    {"ORGAO.XML", {O, C}, Regra::Mesmas, "", "the organs of the budget of every entity"},
    {"ORGAO_TIPO.XML", {O, C}, Regra::Mesmas, "", "the organs of the budget of every entity"},
    {"CADASTRO_GERAL.XML", {C, M, T}, Regra::Mesmas, "", "the suppliers belong to no entity"},
    {"CADASTRO_GERAL_SOCIO.XML", {C, M, T}, Regra::Mesmas, "", "the suppliers belong to no entity"},
    {"UG_DESPESA.XML", {M}, Regra::Mesmas, "", "every managing unit, whatever the entity"},
    {"UG_RECEITA.XML", {M}, Regra::Mesmas, "", "every managing unit, whatever the entity"},
    {"TRANSFERENCIA_FINANCEIRA_PRVST.XML",
     {O},
     Regra::Mesmas,
     "",
     "the schedule of every entity, whatever the entity"},
    {"CONCILIACAO_BANCARIA.XML",
     {C, M},
     Regra::SemColuna,
     "CNBCO_Sequencial",
     "the sequence is the row's position in the whole file"},
    {"PREVISAO_RECEITA.XML",
     {O, M},
     Regra::Fora,
     "",
     "its query selects no entity: each level's forecast is summed over the entities"},
    {"RESPONSAVEL_SALDO_DIVIDA.XML",
     {M},
     Regra::Mesmas,
     "",
     "the officials' debts belong to no entity"},
    {"MOVIMENTO_DIVIDA_PUBLICA.XML",
     {M},
     Regra::SemColuna,
     "MDVPB_NumSequencial",
     "the sequence is the row's position in the whole file"},
    {"COMISSAO_PROC_LICIT.XML",
     {T},
     Regra::Mesmas,
     "",
     "the commissions of the date's procurements, whatever the entity"},
    {"MEMBRO_COMISSAO_PROC_LICIT.XML",
     {T},
     Regra::Mesmas,
     "",
     "the members of the date's commissions, whatever the entity"},
    {"PROCESSO_LICITATORIO_DOCUMENTO.XML",
     {T},
     Regra::SemColuna,
     "PLICDOC_NomeArqPDF",
     "the PDF is named by the row's position in the whole file"},
    {"CONVIDADO_PROC_LICIT.XML",
     {T},
     Regra::SemColuna,
     "CVLIC_NomeArqPDF",
     "the PDF is named by the row's position in the whole file"},
    {"MOVIMENTO_CONTA_CONTABIL_TCEMT.XML",
     {O, C, M},
     Regra::Fora,
     "",
     "a later entity's row with the account, type and date of one written is skipped"},
    {"LOA.XML", {O, M}, Regra::Mesmas, "", "the budget law belongs to no entity"},
    {"ALMOXARIFADO.XML",
     {C, M},
     Regra::Fora,
     "",
     "one row, the stock balance summed over the entities chosen"},
    {"MOVIMENTO_MATERIAL.XML",
     {C},
     Regra::Mesmas,
     "",
     "the opening stock of every entity, whatever the entity"},
    {"COMISSAO_INV_BENS_MOVEIS.XML",
     {C, M},
     Regra::Mesmas,
     "",
     "the asset module's commissions belong to no entity"},
    {"COMISSAO_REAVALIACAO_BENS.XML",
     {C, M},
     Regra::Mesmas,
     "",
     "the asset module's commissions belong to no entity"},
    {"MEMBRO_COMISSAO_REAVALIAC_BENS.XML",
     {M},
     Regra::Mesmas,
     "",
     "the members of the asset module's commissions belong to no entity"},
    {"MEMBRO_INVENTARIO_BENS_MOVEIS.XML",
     {M},
     Regra::Mesmas,
     "",
     "the members of the asset module's commissions belong to no entity"},
    {"DEPRECIACAO_BENS_IMOVEIS.XML",
     {M},
     Regra::SemColuna,
     "DPIMOV_NomeArqPDF",
     "the PDF is named by the row's position in the whole file"},
    {"DEPRECIACAO_BENS_MOVEIS.XML",
     {M},
     Regra::SemColuna,
     "DPMOV_NomeArqPDF",
     "the PDF is named by the row's position in the whole file"},
    {"REAVALIACAO_BENS.XML",
     {M},
     Regra::SemColuna,
     "RVBENS_NomeArqPDF",
     "the PDF is named by the row's position in the whole file"},
    {"PLANO_ESTRATEGICO_INDICADOR.XML",
     {O},
     Regra::Mesmas,
     "",
     "the indicators of the programmes of every entity's budget"},
    {"PLANO_ESTRAT_OBJET_ACOMPANHAM.XML",
     {M},
     Regra::SemColuna,
     "PEOA_NomeArqPDF",
     "the report's name numbers the row in the whole file"},
    {"CONSIGNACAO.XML",
     {M},
     Regra::SemColuna,
     "CONS_NumSequencial",
     "the accounts are numbered over the whole file"},
    {"CONVENIO.XML",
     {C, M},
     Regra::SemColuna,
     "CONV_NomeArqPDF",
     "the covenant's text is named by the row's position in the whole file"},
    {"LEI.XML",
     {O, C, M},
     Regra::SemColuna,
     "LEI_NomeArqPDF",
     "the law's text is named by the row's position in the whole file"},
    {"DECRETO.XML",
     {C, M},
     Regra::SemColuna,
     "DECR_NomeArqPDF",
     "the decree's text is named by the row's position in the whole file"},
    {"RESPONSAVEL.XML", {M}, Regra::Mesmas, "", "the officials belong to no entity"},
    {"RESPONSAVEL_PERIODO_ATIVIDADE.XML",
     {M},
     Regra::Mesmas,
     "",
     "the officials belong to no entity"},
    {"RESPONSAVEL_DECLARACAO_BEM.XML", {M}, Regra::Mesmas, "", "the officials belong to no entity"},
    {"DECLARACAO_BENS.XML", {M}, Regra::Mesmas, "", "the officials belong to no entity"},
    {"LRF_AUDIENCIA_PUBLICA.XML",
     {M},
     Regra::SemColuna,
     "LRFAP_NomeArqPDF",
     "the hearing's report is named by the row's position in the whole file"},
    {"LDO_AMF_META_FISCAL.XML", {O}, Regra::Mesmas, "", "the LDO's targets belong to no entity"},
    {"LDO_AMF_RENUNCIA_REC_AUMEN_DES.XML",
     {O},
     Regra::Mesmas,
     "",
     "the planning module's waivers belong to no entity"},
    {"LDO_AMF_COMPENSACAO.XML",
     {O},
     Regra::Mesmas,
     "",
     "the planning module's waivers belong to no entity"},
    {"LDO_ARF_PASSIVO_RISCOS.XML", {O}, Regra::Mesmas, "", "the fiscal risks belong to no entity"},
    {"DOCUMENTO_DIVERSO.XML", {O, M, T}, Regra::Mesmas, "", "the documents belong to no entity"},
    {"DOCUMENTO_DIVERSO_PUBLICACAO.XML",
     {M},
     Regra::Mesmas,
     "",
     "the documents belong to no entity"},
    {"JUSTIFICATIVA_NAO_ENVIO_DOC.XML",
     {O, C, M, T},
     Regra::Mesmas,
     "",
     "the file the user typed for the folder, written back as it is"},
    {"REUNIAO_CONSELHO_MUNICIPAL.XML",
     {M},
     Regra::SemColuna,
     "RCMUNIC_NomeArqPDF",
     "the minutes are named by the row's position in the whole file"},
};

const Excecao* excecao(const std::string& arquivo, GenerationType tipo) {
    for (const Excecao& e : kExcecoes)
        if (arquivo == e.arquivo && e.tipos.count(tipo)) return &e;
    return nullptr;
}

struct Tipo {
    engine::GenerationType tipo;
    const char* cli;   // the same run on the command line
    int mes;           // 0-11, MENSAL
    const char* data;  // TEMPESTIVO
};

const Tipo kTipos[] = {
    {engine::GenerationType::Orcamento, "orcamento", -1, ""},
    {engine::GenerationType::CargaInicial, "carga-inicial", -1, ""},
    {engine::GenerationType::Mensal, "mensal", 4, ""},
    {engine::GenerationType::Tempestivo, "tempestivo", -1, "15/05/2014"},
};

// Integer columns a written row may leave out: the file's description leaves them empty in
// these cases. Every other integer column is filled through Ret "I", "0" when empty.
struct InteiroVazio {
    const char* arquivo;
    const char* coluna;
    const char* motivo;
};
const InteiroVazio kInteirosVazios[] = {
    {"EMPENHO.XML", "CONT_Tipo", "null when the commitment has no contract"},
    {"EMPENHO.XML", "CONC_Tipo", "no tender of concession: always empty"},
    {"EMPENHO.XML", "EMP_TipoDespesaRPPS", "always empty"},
    {"EMPENHO.XML", "EMP_TipoServicoEngenharia", "empty outside the engineering sub-elements"},
    {"ITEM_LIQUIDACAO_EMPENHO.XML", "ILIQ_TipoServicoEngenharia",
     "empty outside the engineering sub-elements, and for a type 4 refused there"},
    {"CONTRATO.XML", "CONC_Tipo", "no tender of concession: always empty"},
    {"LIQUIDACAO_EMPENHO.XML", "LIQ_TipoDocumentoHabil", "null when the document fits no kind"},
    {"CADASTRO_GERAL.XML", "CG_TipoEmpresa", "null when the company type is empty"},
    {"CADASTRO_GERAL.XML", "CG_MicroPequenaEmpresa", "null when the flag is empty"},
    {"BAIXA_BENS_MOVEIS.XML", "BXMOV_ModalidadeBaixa",
     "the first character of the modality (S 1): empty when the type is not mapped"},
    {"BAIXA_BENS_IMOVEIS.XML", "BXIMOV_ModalidadeBaixa",
     "the first character of the modality (S 1): empty when the type is not mapped"},
    {"BENS_MOVEIS.XML", "DVPB_NumSequencial", "always empty"},
    {"BENS_IMOVEIS.XML", "DVPB_NumSequencial", "always empty"},
    {"CONVENIO.XML", "CONV_NumParcela", "empty for a covenant of modality 2"},
    {"LEI.XML", "LEI_Natureza", "empty for a law that is not municipal"},
    {"DIVIDA_PUBLICA.XML", "CONT_Tipo", "empty unless the debt is on a contract"},
    {"DIVIDA_PUBLICA.XML", "TIT_NumInicial", "empty unless the debt is on a title"},
    {"DIVIDA_PUBLICA.XML", "DVPB_SeqInscricao", "empty unless the debt is a court order"},
    {"MOVIMENTO_DIVIDA_PUBLICA.XML", "MDVPB_NumParcela", "empty but for a payment"},
    {"USO_MENSAL_VEICULO.XML", "UMVEIC_KmRodado", "absent without the hour-meter flag"},
    {"USO_MENSAL_VEICULO.XML", "UMVEIC_OdomInicial", "absent without the hour-meter flag"},
    {"USO_MENSAL_VEICULO.XML", "UMVEIC_OdomFinal", "absent without the hour-meter flag"},
};

bool podeFicarVazio(const std::string& arquivo, const std::string& coluna) {
    for (const InteiroVazio& v : kInteirosVazios)
        if (arquivo == v.arquivo && coluna == v.coluna) return true;
    return false;
}

using Linhas = std::multiset<std::string>;
using Arquivos = std::map<std::string, Linhas>;

// "FILE.COLUMN" of every integer column left out of a written row where the file's
// description fills it.
std::set<std::string> inteirosAusentes;

// The rows of every file a run wrote, cells joined by "|", a null cell as "∅", a column
// numbered over the whole file as "#".
Arquivos lidos(const engine::ExportRun& run, GenerationType tipo) {
    Arquivos out;
    for (const engine::FileListEntry& f : run.LstArqs()) {
        if (!f.written) continue;
        const packet::Table t = packet::readPacket(run.outputFolder() / f.arquivo);
        for (int c = 0; c < t.fieldCount(); ++c) {
            const packet::Field& campo = t.fields()[static_cast<size_t>(c)];
            if (packet::className(campo) != "i4" || podeFicarVazio(f.arquivo, campo.name)) continue;
            for (packet::RowId r : t.rows())
                if (t.isNull(r, c)) inteirosAusentes.insert(f.arquivo + "." + campo.name);
        }
        const Excecao* e = excecao(f.arquivo, tipo);
        const int numerada =
            e && e->regra == Regra::SemColuna ? t.field(e->coluna) : t.fieldCount();
        Linhas& linhas = out[f.arquivo];
        for (packet::RowId r : t.rows()) {
            std::string linha;
            for (int c = 0; c < t.fieldCount(); ++c)
                linha += (c ? "|" : "") + (c == numerada    ? std::string("#")
                                           : t.isNull(r, c) ? std::string("∅")
                                                            : std::string(t.text(r, c)));
            linhas.insert(std::move(linha));
        }
    }
    return out;
}

// What one multiset has that the other has not, a line each.
std::string diferenca(const Linhas& a, const Linhas& b, const std::string& titulo) {
    std::vector<std::string> d;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d));
    std::string out;
    for (const auto& l : d) out += "\n  " + titulo + l;
    return out;
}

// One run of the type for one entity item, every file written (with errors, without rows)
// and the funding-source checks off: they block whole runs of entities with bad sources
// before any exporter, and they have tests of their own.
Arquivos exporta(BaseDados& dm, const Tipo& t, const std::string& entidade, const fs::path& dir) {
    SCOPED_TRACE(entidade);
    const fs::path out = dir / ("saida " + entidade.substr(0, 4));
    fs::create_directories(out);
    engine::ExportForm form;
    form.cbent = entidade;
    form.ComboTIPO = static_cast<int>(t.tipo);
    form.ComboTIPOChange();
    if (t.mes >= 0) form.CbMes = t.mes;
    form.EdDtTemp = t.data;
    form.EdtLocal = out.string() + "/";
    form.CkReg = true;
    form.CheckFazComErros = true;
    form.CheckFonteRecurso = false;
    RecordingInteraction ui(true);
    engine::RunDriver driver(dm, ui);
    driver.iniPath = dir / "TCEMTPARAM.INI";
    driver.run().PastaPrograma = dir;
    const engine::RunResult r = driver.BtnConfirmaClick(form);
    // Every file ticked: the files this version does not make leave the run incomplete.
    EXPECT_EQ(r.outcome, r.unavailable > 0 ? engine::RunResult::Outcome::Incomplete
                                           : engine::RunResult::Outcome::Completed)
        << (r.message ? r.message->text : std::string());
    return lidos(driver.run(), t.tipo);
}

// The files the command line lists for a run of the type (entity 1, files without rows too).
std::set<std::string> listadosPeloCli(const fs::path& home, const Tipo& t, const fs::path& out) {
    fs::create_directories(out);
    std::vector<std::string> args = {"export",   "--home", home.string(),  "--type", t.cli,
                                     "--entity", "1",      "--with-empty", "--out",  out.string()};
    if (t.mes >= 0) args.insert(args.end(), {"--month", std::to_string(t.mes + 1)});
    if (*t.data) args.insert(args.end(), {"--date", t.data});
    const CliResult r = runCli(args);
    std::set<std::string> files;
    std::istringstream in(r.out);
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.rfind("Arquivo\t", 0) == 0) {
            table = true;
        } else if (line.rfind("Erros:", 0) == 0) {
            break;
        } else if (table) {
            // A file that stopped after it began ends without rows and with nothing on disk
            // (a file of no rows that was closed is written, --with-empty): not made here.
            std::vector<std::string> cols;
            std::istringstream cells(line);
            for (std::string c; std::getline(cells, c, '\t');) cols.push_back(c);
            cols.resize(6);
            const bool naoFeito = cols[2] == "0" && cols[4] == "0,000 Kb" && cols[5].empty();
            if (!cols[3].empty() && !naoFeito) files.insert(cols[0]);
        }
    }
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << "\n" << r.err << r.out;
    return files;
}

}  // namespace

TEST(EveryEntity, RowsOfEveryEntityAreTheRowsOfEachEntityTogether) {
    registerExporters();
    TempDir dir;
    const fs::path home = dir / "home";
    const CliResult demo = runCli({"demo", "--home", home.string()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;

    // The files the command line makes, asked before this process opens the database.
    std::map<GenerationType, std::set<std::string>> doCli;
    for (const Tipo& t : kTipos)
        doCli[t.tipo] = listadosPeloCli(home, t, dir / (std::string(t.cli) + " cli"));

    const std::string antes = programFolder();
    setProgramFolder(home);
    auto dm = BaseDados::fromConfig();
    const std::vector<std::string> entidades = engine::itensEntidade(*dm);
    ASSERT_GE(entidades.size(), 2u);

    for (const Tipo& t : kTipos) {
        SCOPED_TRACE(t.cli);
        const fs::path pasta = dir / t.cli;
        const Arquivos todas = exporta(*dm, t, "0000", pasta);
        std::vector<Arquivos> cada;
        for (const std::string& e : entidades) cada.push_back(exporta(*dm, t, e, pasta));

        // Every run writes every file of the type (files without rows too).
        std::set<std::string> nomes;
        for (const auto& [nome, linhas] : todas) nomes.insert(nome);
        for (const Arquivos& a : cada) {
            std::set<std::string> deste;
            for (const auto& [nome, linhas] : a) deste.insert(nome);
            EXPECT_EQ(deste, nomes);
        }
        EXPECT_FALSE(nomes.empty());
        EXPECT_EQ(doCli[t.tipo], nomes)
            << "a family registered in the command line but not in registerExporters(), or "
               "the other way round";

        for (const std::string& nome : nomes) {
            SCOPED_TRACE(nome);
            const Excecao* e = excecao(nome, t.tipo);
            const Linhas& tudo = todas.at(nome);
            if (e && e->regra == Regra::Fora) continue;
            if (e && e->regra == Regra::Mesmas) {
                for (size_t i = 0; i < cada.size(); ++i) {
                    const Linhas& so = cada[i].at(nome);
                    EXPECT_TRUE(so == tudo)
                        << entidades[i] << diferenca(tudo, so, "only with every entity: ")
                        << diferenca(so, tudo, "only with the entity:   ");
                }
                continue;
            }
            Linhas uniao;
            for (const Arquivos& a : cada) uniao.insert(a.at(nome).begin(), a.at(nome).end());
            EXPECT_TRUE(uniao == tudo) << diferenca(tudo, uniao, "only with every entity: ")
                                       << diferenca(uniao, tudo, "only with each entity:  ");
        }
    }
    setProgramFolder(antes);
    EXPECT_TRUE(inteirosAusentes.empty()) << "integer columns left out of written rows: "
                                          << ::testing::PrintToString(inteirosAusentes);
}
