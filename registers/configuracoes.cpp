/*
 * Backs several settings windows. The general options are stored in CADCLI columns, and the APLIC
 * folder path is kept in a one-row packet file in the program folder; both are saved together so
 * that they never disagree. The entity form is built as a Registro description of TABEMPRESA, with
 * one tab per role. Organ types and unit laws use EdicaoGrade, which reads through a Registro and
 * keeps a working copy: abrir, then alterar to enter edit mode, define for each cell, then
 * confirmar to send or fechar to drop the changes. The appropriation amendments get their fixed
 * lists, their filter (read from TABEMPRESA and TCEMSPARAM.INI), their DESALD query and their
 * value formatting.
 */
#include "registers/configuracoes.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/atomic_file.h"
#include "data/config.h"
#include "data/errors.h"
#include "data/funcoes.h"
#include "data/ini_file.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"
#include "data/validadores.h"

namespace aplicmt::registers {

namespace fs = std::filesystem;

namespace {

// Name of the parameter packet that holds LOCAL_APLIC; it is looked up in the program folder
// without regard to case.
constexpr const char* kParam = "PARAM_TCEMT.XML";
// Shared by the general settings save and the entity description, so both report a failed save
// with the same box.
const MessageBox kErroGravar{"Erro", BoxIcon::Error, "Erro ao Gravar o Registro!"};

// The windows that only send rows need no look-up dialog.
fs::path arquivoParam() {
    // An existing file under any case is reused; otherwise the upper-case name in the program
    // folder is used, so the first save creates it there.
    const fs::path pasta = programFolder();
    return packet::findFileNoCase(pasta, kParam).value_or(pasta / kParam);
}

// Whole file as raw bytes, or nullopt when it cannot be opened; the save uses this to choose
// between writing the old contents back and deleting the file.
std::optional<std::string> conteudo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// ---------------------------------------------------------------- general settings

const std::vector<OpcaoGeral>& opcoesGerais() {
    // Each option has a CADCLI column, a group title and exactly two items, the second string of
    // each being the value stored in the column; lerConfigGeral and gravarConfigGeral index these
    // items by position.
    static const std::vector<OpcaoGeral> o = {
        {"TCEMT_NIVELDETALHA",
         "  Nível de Detalhamento aprovado  ",
         {{{"01 - Modalidade de Aplicação", "M"}, {"02 - Elemento de Despesa", "E"}}}},
        {"TCEMT_CONTA",
         "  Enviar como Conta Bancária  ",
         {{{"01 - Conta Reduzida (Padrão)", "R"}, {"02 - Conta Completa", "C"}}}},
        {"TCEMT_NUMLIC",
         "  Enviar Número da Licitação  ",
         {{{"01 - Seqüêncial (Padrão)", "S"}, {"02 - Por Modalidade", "M"}}}},
    };
    return o;
}

// Every group starts unselected, and a stored value matching neither item leaves it so. A
// ConfigError from the packet is shown, but the options are still read.
ConfigGeral lerConfigGeral(fb::Connection& conn, Interaction& ui) {
    ConfigGeral c;
    const auto& opcoes = opcoesGerais();
    c.selecao.assign(opcoes.size(), std::nullopt);
    if (const auto p = packet::findFileNoCase(programFolder(), kParam)) {
        try {
            const packet::Table t = packet::readPacket(*p);
            const int col = t.fieldIndex("LOCAL_APLIC");
            // col is negative when the packet has no LOCAL_APLIC field; only the first row is
            // read.
            if (col >= 0 && !t.empty()) c.localAplic = std::string(t.text(t.row(0), col));
        } catch (const ConfigError& e) {
            ui.show({"Erro", BoxIcon::Error, e.what()});
        }
    }
    // The option columns are a fixed list, never data.
    std::string cols;
    // Builds "TCEMT_NIVELDETALHA, TCEMT_CONTA, TCEMT_NUMLIC" in list order, so result column i
    // belongs to opcoes[i].
    for (const auto& o : opcoes) cols += (cols.empty() ? "" : ", ") + o.coluna;
    const auto rows = conn.query("SELECT " + cols + " FROM CADCLI");
    // No CADCLI row: only localAplic can be filled.
    if (rows.empty()) return c;
    for (size_t i = 0; i < opcoes.size(); ++i)
        for (int item = 0; item < 2; ++item)
            if (!rows[0][i].isNull() && rows[0][i].asString() == opcoes[i].itens[item].valor)
                c.selecao[i] = item;
    return c;
}

bool gravarConfigGeral(const ConfigGeral& c, fb::Connection& conn, Interaction& ui,
                       const LockReader& lockReader) {
    const fs::path destino = arquivoParam();
    // One text field of 255 characters, with a single row holding the folder path.
    packet::Table param({packet::Field::text("LOCAL_APLIC", 255)});
    param.append({Value(c.localAplic)});
    // The appended row is merged out of the change log before the packet is written.
    param.mergeChangeLog();

    const auto& opcoes = opcoesGerais();
    std::string sets;
    fb::Params p;
    // Bounded by both sizes, so a selection vector shorter than the option list is not read past
    // its end.
    for (size_t i = 0; i < opcoes.size() && i < c.selecao.size(); ++i) {
        if (!c.selecao[i]) continue;  // a group with no selection keeps its column
        sets += (sets.empty() ? "" : ", ") + opcoes[i].coluna + " = ?";
        // Parameters are pushed in the same order as the "?" marks appended to sets.
        p.emplace_back(opcoes[i].itens[*c.selecao[i]].valor);
    }

    // The file is replaced only once the options are in; if the commit then fails, the old
    // file goes back, so the two never disagree.
    const std::optional<std::string> anterior = conteudo(destino);
    // Tells the catch below whether the file was already replaced and must be put back.
    bool arquivoGravado = false;
    try {
        fb::Transaction tr = conn.begin();
        // With every group unselected no UPDATE runs and only the file is written; zero rows
        // updated means CADCLI has no row.
        if (!sets.empty() && tr.execute("UPDATE CADCLI SET " + sets, p) == 0) {
            // No client record: nothing could be saved.
            tr.rollback();
            ui.show(kErroGravar);
            return false;
        }
        try {
            // On failure the file was not replaced and no commit is made, so neither side changes.
            packet::savePacket(param, destino);
        } catch (const std::exception& e) {
            ui.show({"Erro", BoxIcon::Error,
                     "Não foi possível gravar \"" + destino.string() + "\": " + e.what()});
            return false;
        }
        arquivoGravado = true;
        // The commit comes after the file write, so a failing commit reaches the catch with
        // arquivoGravado set.
        tr.commit();
    } catch (const fb::FbError& e) {
        // Restores the previous bytes atomically, or removes the file when there was none before
        // the save.
        if (arquivoGravado) {
            try {
                if (anterior)
                    writeFileAtomically(destino, *anterior);
                else
                    fs::remove(destino);
            } catch (const std::exception&) {
                // The failure below is what the user must see.
            }
        }
        // The database error is handled with the lock reader first, then the generic save error is
        // shown.
        Tratar_Erro(e.what(), ui, lockReader);
        ui.show(kErroGravar);
        return false;
    }
    ui.show({"TCE/MT (2014)", BoxIcon::Information, "Alteração efetuada com Sucesso!!!"});
    return true;
}

// ---------------------------------------------------------------- entities

namespace {

// One signing role: the suffix of its TABEMPRESA columns, its tab title and its CPF warning.
struct Papel {
    std::string sufixo, aba, mensagemCpf;
};

// This order sets the tab order after "Dados Entidade" and the order of the role fields.
const std::vector<Papel>& papeis() {
    static const std::vector<Papel> p = {
        {"AUTORID", "Dados Autoridade", "Campo CPF DA AUTORIDADE Inválido!"},
        {"CONT", "Dados Contador", "Campo CPF DO CONTADOR Inválido!"},
        {"TESOU", "Dados Tesoureiro", "Campo CPF DO TESOUREIRO Inválido!"},
        {"ORDENA", "Autorizador de Despesa", "Campo CPF DO AUTORIZADOR DE DESPESA Inválido!"},
        {"FINAN", "Secretário de Finanças", "Campo CPF DO SECRETÁRIO DE FINANÇAS Inválido!"},
    };
    return p;
}

// Only column, label and maximum length are set; every other Campo member keeps its default.
Campo campoEntidade(std::string coluna, std::string rotulo, int tamanho) {
    Campo c;
    c.coluna = std::move(coluna);
    c.rotulo = std::move(rotulo);
    c.tamanhoMax = tamanho;
    return c;
}

Descricao montaEntidade() {
    Descricao d;
    d.classe = "TFrmEntidade";
    d.cabecalho = "Configurações da Entidade";
    d.tabela = "TABEMPRESA";
    d.sql = "SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASC";
    // The entity code is numeric, with 0 as its length.
    Campo cod = campoEntidade("EMPRESA", "Cód.", 0);
    cod.tipo = TipoCampo::Numero;
    d.campos = {cod,
                campoEntidade("NOME", "Nome da Entidade", 80),
                campoEntidade("CGC", "CNPJ", 18),
                campoEntidade("ENDERECO", "Endereço", 60),
                campoEntidade("BAIRRO", "Bairro", 60),
                campoEntidade("CEP", "CEP", 9),
                campoEntidade("FONE", "Telefone", 15),
                campoEntidade("FAX", "FAX", 15),
                campoEntidade("COD_TCE", "Código TCE/MT", 10),
                campoEntidade("RESP_LIQUIDA", "Matric.Resp. Liquidação", 20)};
    for (const Papel& p : papeis()) {
        // For example, "CONT" gives NOME_CONT, CPF_CONT, RG_CONT and the rest.
        const std::string s = "_" + p.sufixo;
        Campo cpf = campoEntidade("CPF" + s, "CPF", 14);
        cpf.mascara = "999.999.999-99";
        // The warning does not keep the entity from being saved.
        cpf.aoSair = [col = cpf.coluna, msg = p.mensagemCpf](Registro& r) -> Saida {
            const std::string v = AllTrim(r.texto(col));
            if (textoVazio(v, true) || ValidaCPF(v)) return {};
            r.mostra({"Atenção", BoxIcon::Warning, msg});
            return {true};
        };
        // NOME_ must stay the first field of each role: abasEntidade starts a new tab at it.
        d.campos.push_back(campoEntidade("NOME" + s, "Nome", 40));
        d.campos.push_back(cpf);
        d.campos.push_back(campoEntidade("RG" + s, "RG", 15));
        d.campos.push_back(campoEntidade("END" + s, "Endereço", 80));
        d.campos.push_back(campoEntidade("FONE" + s, "Telefone", 13));
        d.campos.push_back(campoEntidade("FILIACAO" + s, "Filiação", 255));
        d.campos.push_back(campoEntidade("EMAIL" + s, "E-Mail", 30));
        // The accountant has no CARGO column but gets CRC_CONT and UF_CRC_CONT instead.
        if (p.sufixo != "CONT") d.campos.push_back(campoEntidade("CARGO" + s, "Cargo", 45));
        // Start and end of the mandate share the label "Mandato" and hold four characters each.
        d.campos.push_back(campoEntidade("INIMANDATO" + s, "Mandato", 4));
        d.campos.push_back(campoEntidade("FIMMANDATO" + s, "Mandato", 4));
        if (p.sufixo == "CONT") {
            d.campos.push_back(campoEntidade("CRC_CONT", "CRC", 20));
            Campo uf = campoEntidade("UF_CRC_CONT", "UF CRC", 2);
            uf.tipo = TipoCampo::Lista;
            uf.itens = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                        "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                        "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
            d.campos.push_back(uf);
        }
        if (p.sufixo == "ORDENA") d.campos.push_back(campoEntidade("MATR_ORDENA", "Matricula", 10));
    }
    d.mensagens.gravado.text.clear();  // a successful save shows nothing
    d.mensagens.erroGravar = kErroGravar;
    d.legendaFechar = "Fechar";
    d.legendaCancelar = "Cancelar";
    d.fecharSempreHabilitado = true;
    d.focoAlterar = "CGC";
    return d;
}

}  // namespace

// Built once on first use and shared by every caller.
const Descricao& descricaoEntidade() {
    static const Descricao d = montaEntidade();
    return d;
}

// Six tabs: the entity's, then one per role in papeis() order.
const std::vector<AbaEntidade>& abasEntidade() {
    static const std::vector<AbaEntidade> abas = [] {
        std::vector<AbaEntidade> a{{"Dados Entidade", {}}};
        for (const Papel& p : papeis()) a.push_back({p.aba, {}});
        // The fields follow each other in the description: the first ten are the entity's,
        // then each role's until the next role's name.
        size_t aba = 0;
        for (const Campo& c : descricaoEntidade().campos) {
            // Fields before NOME_AUTORID stay on tab 0; NOME_AUTORID moves to tab 1, NOME_CONT to
            // tab 2, and so on. The aba + 1 < size guard stops after the last role, whose later
            // fields all stay on its tab.
            if (aba + 1 < a.size() && c.coluna == "NOME_" + papeis()[aba].sufixo) ++aba;
            a[aba].colunas.push_back(c.coluna);
        }
        return a;
    }();
    return abas;
}

// ---------------------------------------------------------------- organ types and unit laws

const DescricaoGrade& descricaoTipoOrgao() {
    // Lists each power and organ pair once, excluding power '99'. CODAUDESP is the only column
    // listed for editing, and it is filled through escolheTipoOrgao.
    static const DescricaoGrade d{
        "TFrmTipoOrgao",
        "Tipo de Orgão",
        "TABORGAO",
        // The organ's name is that of its first stored row; it is never written back.
        "SELECT DISTINCT T.PODER, T.ORGAO, T.CODAUDESP, (SELECT FIRST 1 O.NOME FROM TABORGAO O "
        "WHERE O.PODER = T.PODER AND O.ORGAO = T.ORGAO) AS NOME_ORGAO FROM TABORGAO T WHERE "
        "T.PODER <> '99' ORDER BY T.ORGAO, T.PODER",
        {"CODAUDESP"},
        {"Informação", BoxIcon::Information, "Erro ao Efetuar a Alteração!!!"},
        {"Informação", BoxIcon::Information, "Alteração efetuada com Sucesso!!!"},
        true,
        {},
        {}};
    return d;
}

// Only units with a DESDIS row marked EXTRA = 'N' are listed; the law number and date are the
// columns that can be edited.
const DescricaoGrade& descricaoUnidOrc() {
    static const DescricaoGrade d{
        "TFrmUnidOrc",
        "Lei de Inclusão das Unidades Orçamentárias",
        "TABUNIDADE",
        "SELECT U.CODLO, U.NOME, U.LEI_NUMERO, U.DT_LEI FROM TABUNIDADE U WHERE U.CODLO IN "
        "(SELECT D.CODLO FROM DESDIS D WHERE D.EXTRA = 'N') ORDER BY U.CODLO",
        {"LEI_NUMERO", "DT_LEI"},
        {"Informação", BoxIcon::Information, "Erro ao Efetuar a Alteração!!!"},
        {"Informação", BoxIcon::Information, "Alteração efetuada com Sucesso!!!"},
        false,
        {},
        {}};
    return d;
}

namespace {

// Only what reading and sending need is copied; the header and the messages stay in the
// DescricaoGrade.
Descricao leituraDe(const DescricaoGrade& g) {
    Descricao d;
    d.classe = g.classe;
    d.tabela = g.tabela;
    d.sql = g.sql;
    d.chave = g.chave;
    d.naoGrava = g.naoGrava;
    return d;
}

}  // namespace

// registro_ is built from leitura_, so leitura_ must be initialized first.
EdicaoGrade::EdicaoGrade(const DescricaoGrade& d, fb::Connection& conn, Interaction& ui)
    : d_(d),
      conn_(conn),
      ui_(ui),
      leitura_(leituraDe(d)),
      registro_(leitura_, conn, ui, semEscolhas()) {}

// Kept here for the error handling in enviaPorOrgao and also handed to the Registro.
void EdicaoGrade::setLockReader(LockReader r) {
    lockReader_ = r;
    registro_.setLockReader(std::move(r));
}

// Always leaves edit mode and reloads. The current row is kept but clamped: row 7 of a 5-row
// result becomes 4, -1 becomes 0, and an empty table gives -1.
void EdicaoGrade::abrir() {
    modo_ = Modo::Navegacao;
    registro_.abrir();
    tabela_ = registro_.dados().tabela;
    atual_ = tabela_.empty() ? -1 : std::clamp(atual_, 0, static_cast<int>(tabela_.rowCount()) - 1);
}

bool EdicaoGrade::editavel(const std::string& coluna) const {
    if (modo_ != Modo::Edicao) return false;
    for (const auto& e : d_.editaveis)
        if (e == coluna) return true;
    return false;
}

// An index outside the table is ignored and the current row stays.
void EdicaoGrade::posiciona(int linha) {
    if (linha >= 0 && linha < static_cast<int>(tabela_.rowCount())) atual_ = linha;
}

bool EdicaoGrade::alterar() {
    if (modo_ != Modo::Navegacao) return false;
    if (tabela_.empty()) {
        ui_.show({"Informação", BoxIcon::Information, "Não existem registros para alterar!!!"});
        return false;
    }
    modo_ = Modo::Edicao;
    return true;
}

// True with no change when the value equals the stored one; false when the column is not editable,
// the row is outside the table, or the conversion fails.
bool EdicaoGrade::define(int linha, const std::string& coluna, const Value& v) {
    if (!editavel(coluna) || linha < 0 || linha >= static_cast<int>(tabela_.rowCount()))
        return false;
    const int col = tabela_.field(coluna);
    const packet::RowId id = tabela_.row(linha);
    Value novo = v;
    // An untouched date mask is an empty date.
    if (novo.isText() && textoVazio(novo.asString(), true)) novo = Value();
    if (novo == tabela_.value(id, col)) return true;
    try {
        tabela_.set(id, col, novo);
    } catch (const ConversionError& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
        return false;
    }
    // The edited row becomes the current one.
    atual_ = linha;
    return true;
}

bool EdicaoGrade::confirmar() {
    if (modo_ != Modo::Edicao) return false;
    // Collects the rows changed in the working copy, with their values before and after.
    const std::vector<Alteracao> alteracoes = alteracoesDe(tabela_);
    const bool ok = d_.porOrgao ? enviaPorOrgao(alteracoes) : registro_.envia(alteracoes);
    if (!ok) {
        ui_.show(d_.erro);
        return false;
    }
    // Only after a successful send are the changes merged; a failed one stays in edit mode with
    // every change still pending.
    tabela_.mergeChangeLog();
    modo_ = Modo::Navegacao;
    ui_.show(d_.sucesso);
    return true;
}

// Returns true in navigation mode; in edit mode it reloads, dropping the changes, and returns
// false.
bool EdicaoGrade::fechar() {
    if (modo_ == Modo::Navegacao) return true;
    abrir();  // drops every change not yet sent
    return false;
}

// An organ may be stored in several rows, listed once: the update addresses the organ (power,
// code and the type it had), so every row of it takes the new type, and it is rejected only
// when no row matches any more (another user changed it meanwhile).
bool EdicaoGrade::enviaPorOrgao(const std::vector<Alteracao>& alteracoes) {
    // The same field indices address both the column descriptions and the before/after value rows.
    const auto& cols = colunas();
    const int poder = tabela_.field("PODER"), orgao = tabela_.field("ORGAO"),
              tipo = tabela_.field("CODAUDESP");
    try {
        fb::Transaction tr = conn_.begin();
        for (const auto& a : alteracoes) {
            // The parameters follow the placeholders: the new type, then the old power, organ and
            // type.
            const fb::Params p{valorParaBanco(cols[tipo], a.depois[tipo]),
                               valorParaBanco(cols[poder], a.antes[poder]),
                               valorParaBanco(cols[orgao], a.antes[orgao]),
                               valorParaBanco(cols[tipo], a.antes[tipo])};
            // IS NOT DISTINCT FROM lets a null PODER or CODAUDESP match its null old value.
            if (tr.execute("UPDATE TABORGAO SET CODAUDESP = ? WHERE PODER IS NOT DISTINCT FROM ? "
                           "AND ORGAO = ? AND CODAUDESP IS NOT DISTINCT FROM ?",
                           p) == 0) {
                // The first change matching no row undoes every earlier one in the batch.
                tr.rollback();
                return false;
            }
        }
        tr.commit();
        return true;
    } catch (const fb::FbError& e) {
        Tratar_Erro(e.what(), ui_, lockReader_);
    } catch (const ConversionError& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    return false;
}

// Works only in edit mode with a current row. TIPO_ORGAO.XML is read from the APLIC folder on each
// call, and the chosen TORG_CODIGO goes through define into CODAUDESP.
bool escolheTipoOrgao(EdicaoGrade& g, const std::string& pathAplic, Escolhas& escolhas) {
    if (g.modo() != Modo::Edicao || g.atual() < 0) return false;
    const packet::Table t =
        packet::readPacket(packet::resolveFileNoCase(pathAplic, "TIPO_ORGAO.XML"));
    const auto id = escolhas.escolhe(TipoEscolha::Interna, "T.I. TIPO DE ORGÃO", t);
    // The chooser closed without a choice.
    if (!id) return false;
    return g.define(g.atual(), "CODAUDESP", t.value(*id, t.field("TORG_CODIGO")));
}

// ---------------------------------------------------------------- appropriation amendments

const std::vector<std::string>& tiposAlteracao() {
    static const std::vector<std::string> t = {
        "1-Anulação",
        "2-Crédito Especial",
        "3-Crédito Extraordinário",
        "4-Crédito Suplementar",
        "5-Alteração (para mais) do detalh. da despesa",
        "6–Anulação decorrente de alteração do detalh. da despesa"};
    return t;
}

const std::vector<std::string>& tiposRecurso() {
    static const std::vector<std::string> t = {
        "1-Anulação de dotação",
        "2-Excesso de Arrecadação",
        "3-Operação de Crédito",
        "4-Superávit Financeiro",
        "5-Recursos oriundos de veto, emenda ou rejeição",
        "6-Reabertura no exerc. de créd. especiais ou extraordinários"};
    return t;
}

const std::vector<std::string>& mesesDotacao() {
    static const std::vector<std::string> m = {"01 - JANEIRO", "02 - FEVEREIRO", "03 - MARÇO",
                                               "04 - ABRIL",   "05 - MAIO",      "06 - JUNHO",
                                               "07 - JULHO",   "08 - AGOSTO",    "09 - SETEMBRO",
                                               "10 - OUTUBRO", "11 - NOVEMBRO",  "12 - DEZEMBRO"};
    return m;
}

// The order matches the SELECT list of abreDotacoes.
const std::vector<ColunaDotacao>& colunasDotacao() {
    static const std::vector<ColunaDotacao> c = {{"NLANC", "Nº Lanc."},
                                                 {"FICHA", "Ficha"},
                                                 {"DECRETO", "DECRETO"},
                                                 {"IE", "IE"},
                                                 {"REABERTURA", "Reabertura"},
                                                 {"CREDITO", "Crédito"},
                                                 {"DOTAC", "DOTAC", true},
                                                 {"VALOR", "VALOR", true},
                                                 {"DTLAN", "Data Lançamento"},
                                                 {"TIPO_MS", "Tipo de Alteração"},
                                                 {"TIPO_RECURSO", "Tipo de Recurso"}};
    return c;
}

// Codes and labels are kept in parallel. Code 3 named NOME gives the label "0003 - NOME"; the
// selected index points into both vectors.
FiltroDotacao lerFiltroDotacao(fb::Connection& conn, const std::string& pastaDados) {
    FiltroDotacao f;
    for (const auto& r : conn.query("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA ")) {
        f.codigos.push_back(r[0].asInt());
        f.entidades.push_back(fmt::format("{:04d}", r[0].asInt()) + " - " + r[1].asString());
    }
    IniFile ini;
    // With no folder or no INI file the reader stays empty, so every key reads its default "0".
    if (!pastaDados.empty())
        if (auto p = packet::findFileNoCase(pastaDados, "TCEMSPARAM.INI")) ini = IniFile(*p);
    // Accepts only a whole number in [0, n). With 12 months, "2" gives 2, while "12" or "1.5"
    // gives -1; with no entities even the default "0" gives -1.
    auto indice = [&](const char* chave, size_t n) {
        const auto v = Decimal::parse(AllTrim(ini.read("TCEMS", chave, "0")));
        if (!v || v->scale != 0 || v->units < 0 || v->units >= static_cast<int64_t>(n)) return -1;
        return static_cast<int>(v->units);
    };
    f.entidade = indice("COMBOTIPOENT", f.entidades.size());
    f.mes = indice("COMBOMES", mesesDotacao().size());
    return f;
}

// Limited to the year in the first CADCLI row's MEXER. An index of -1 or out of range adds no
// filter; month index 0 filters January.
Consulta abreDotacoes(fb::Connection& conn, const FiltroDotacao& f) {
    std::string sql =
        "SELECT A.NLANC, A.FICHA, A.DECRETO, A.IE, COALESCE(B.REABERTURA, 'N') AS REABERTURA, "
        "COALESCE(B.CREDITO, '') AS CREDITO, B.DOTAC, A.VALOR, A.DTLAN, A.TIPO_MS, "
        "A.TIPO_RECURSO FROM DESALD A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN "
        "TABEMPRESA C ON C.EMPRESA = B.EMPRESA WHERE EXTRACT(YEAR FROM A.DTLAN) = (SELECT FIRST 1 "
        "MEXER FROM CADCLI)";
    fb::Params p;
    if (f.entidade >= 0 && f.entidade < static_cast<int>(f.codigos.size())) {
        sql += " AND C.EMPRESA = ?";
        p.push_back(Value(f.codigos[f.entidade]));
    }
    if (f.mes >= 0 && f.mes < 12) {
        sql += " AND EXTRACT(MONTH FROM A.DTLAN) = ?";
        p.push_back(Value(f.mes + 1));
    }
    // Sorts by NLANC, FICHA, DECRETO and IE.
    sql += " ORDER BY 1,2,3,4";
    return executaConsulta(conn, sql, p);
}

// Null or blank gives empty text. 1234567.5 formats as "1234567,50"; inteiro "1234567" becomes
// "1.234.567", then ",50" is appended. -1234 gives inteiro "1234", so the result is "-1.234,00".
std::string formataValor(const Value& v) {
    if (v.isNull() || AllTrim(v.asString()).empty()) return {};
    const std::string t = v.asDecimal().format(2, ',');
    const bool negativo = !t.empty() && t[0] == '-';
    const std::string inteiro = t.substr(negativo, t.size() - 3 - negativo);
    std::string r;
    for (size_t i = 0; i < inteiro.size(); ++i) {
        // A dot goes before each group of three digits counted from the right, never before the
        // first digit.
        if (i && (inteiro.size() - i) % 3 == 0) r += '.';
        r += inteiro[i];
    }
    return (negativo ? "-" : "") + r + t.substr(t.size() - 3);
}

}  // namespace aplicmt::registers
