/*
 * Describes the typed-in annex registers as Descricao values (table, key, fields, grid, required
 * checks, messages) and fills the two social-security annexes automatically. The builders are
 * layered: base sets what every register shares, porMes adds month and entity plus a hook that
 * sets the year and pads the month before saving, and each annex function adds its own fields.
 * digitacoesAnexos builds the list once, and digitacaoDoAnexo finds an entry by the suffix of its
 * table name. preencheAnexoPrevidencia prepares one sum statement per group and part, computes
 * four values per part for each entity, and updates that month's first row or inserts a new one.
 * preencherValores is the editor's extra action: it checks month and entity, runs the filling in
 * its own transaction, then reloads and opens the first row written.
 */
#include "reports/anexos_digitados.h"

#include <array>

#include "data/errors.h"
#include "data/funcoes.h"
#include "data/validadores.h"

namespace aplicmt::reports {

using registers::Campo;
using registers::Descricao;
using registers::Registro;
using registers::Saida;
using registers::TipoCampo;
using registers::TipoPesquisa;
using registers::Verificacao;

namespace {

// ---------------------------------------------------------------- the registers

Campo campo(std::string coluna, std::string rotulo, TipoCampo tipo = TipoCampo::Texto) {
    // Fields default to text; the other settings keep whatever Campo starts with.
    Campo c;
    c.coluna = std::move(coluna);
    c.rotulo = std::move(rotulo);
    c.tipo = tipo;
    return c;
}

// The month field takes at most two digits.
Campo mes() {
    Campo c = campo("MES", "Mês", TipoCampo::Numero);
    c.tamanhoMax = 2;
    return c;
}

Campo entidade(bool nomeAoLado = false) {
    Campo c = campo("ENTIDADE", "Entidade", TipoCampo::Numero);
    c.pesquisa = TipoPesquisa::Entidade;
    c.nomeAoLado = nomeAoLado;
    return c;
}

// Each pair becomes one required-field check, kept in the order given.
void verifica(Descricao& d, std::initializer_list<std::pair<const char*, const char*>> checks) {
    for (const auto& [c, m] : checks) d.verificacoes.push_back(registers::obrigatorio(c, m));
}

// The grid's columns in order, with the titles that differ from the editors' labels.
void grade(Descricao& d, std::initializer_list<std::pair<const char*, const char*>> colunas) {
    // Columns enter the grid in the order given; an empty title keeps the editor's label, so only
    // non-empty titles go to titulosGrade.
    for (const auto& [c, titulo] : colunas) {
        d.grade.push_back(c);
        if (*titulo) d.titulosGrade[c] = titulo;
    }
}

// The number names everything: "XXIII" gives class TFrmDigXXIII and table TCEMT_ANX_XXIII, read in
// CODIGO order with CODIGO as key.
Descricao base(const std::string& numero, const std::string& complemento = {}) {
    Descricao d;
    d.classe = "TFrmDig" + numero;
    d.titulo = "TCE - MT";
    d.cabecalho = "Digitação do Anexo " + numero + complemento;
    d.tabela = "TCEMT_ANX_" + numero;
    d.sql = "SELECT * FROM " + d.tabela + " ORDER BY CODIGO";
    d.chave = {"CODIGO"};
    auto& m = d.mensagens;
    m.alterarVazio = {"Atenção", BoxIcon::Warning, "Não há Registros para Alterar!"};
    m.excluirVazio = {"Atenção", BoxIcon::Warning, "Não há Registros para Excluir!"};
    m.erroGravar = {"Erro", BoxIcon::Error, "Erro ao Gravar o Registro!"};
    m.erroExcluir = {"Erro", BoxIcon::Error, "Erro ao Excluir o Registro!"};
    m.gravado.text.clear();
    m.excluido.text.clear();
    m.tituloVerificacao = "Atenção";
    d.legendaFechar = "Fechar";
    d.legendaCancelar = "Cancelar";
    d.fecharSempreHabilitado = true;
    return d;
}

// Month tables: the month and entity first and checked first; the year is the exercise's and
// the month is kept with two digits, whatever was typed.
Descricao porMes(const std::string& numero, const std::string& complemento = {},
                 bool nomeAoLado = false) {
    Descricao d = base(numero, complemento);
    d.campos = {mes(), entidade(nomeAoLado)};
    verifica(d, {{"MES", "Campo Mês Obrigatório!"}, {"ENTIDADE", "Campo Entidade Obrigatório!"}});
    d.antesDeGravar = [](Registro& r) {
        // The year comes from CADCLI.MEXER; with no row or a null value, ANO is left as it was.
        const auto cli = r.consulta("SELECT MEXER FROM CADCLI");
        if (!cli.empty() && !cli[0][0].isNull()) r.define("ANO", Value(cli[0][0].asString()));
        // Typing "3" parses with scale 0 and is stored as "03". "3.5" (scale 1) and non-numeric
        // text fail the test and are left as typed.
        if (const auto m = Decimal::parse(AllTrim(r.texto("MES"))); m && m->scale == 0)
            r.define("MES", Value(IntZero(2, m->units)));
    };
    return d;
}

// The group order fixes the column names (ED_VALOR1 … DE_VALOR8). kCondicoes, kSufixos and the
// board's rows follow it by index.
constexpr std::array<const char*, 4> kGrupos = {"ED", "SA", "FU", "DE"};

Descricao previdencia(AnexoPrevidencia anexo) {
    // VII is the RPPS annex, anything else VIII; both use the same columns and differ in title and
    // in the filling's table and category.
    const bool rpps = anexo == AnexoPrevidencia::VII;
    Descricao d = porMes(rpps ? "VII" : "VIII", rpps ? " - RPPS" : " - RGPS INSS", true);
    // Values 1 to 4 are the employer part and 5 to 8 the insured part; each part runs previous
    // balance, month amount, paid and balance carried forward.
    static const std::array<const char*, 8> kRotulos = {"Saldo Anterior não Transferido",
                                                        "Liquidado no Mês",
                                                        "Transferido no Mês",
                                                        "Saldo Devedor p/Mês seguinte",
                                                        "Saldo Anterior não Recolhido",
                                                        "Retido no Mês",
                                                        "Recolhido no Mês",
                                                        "Saldo Devedor p/Mês seguinte"};
    static const std::array<const char*, 8> kTitulos = {
        "Saldo Ant. Patronal", "Liquidado Patronal", "Pago Patronal", "Saldo Dev. Patronal",
        "Saldo Ant. Servidor", "Liquidado Servidor", "Pago Servidor", "Saldo Dev. Servidor"};
    static const std::array<const char*, 4> kSufixos = {"(Edu)", "(Sau)", "(Fun)", "(Dem)"};
    grade(d, {{"ENTIDADE", "Entidade"}, {"MES", "Mês"}, {"ANO", "Ano"}});
    // 4 groups × 8 values give 32 decimal columns, each in the grid and printed as an amount.
    // ED_VALOR1 is titled "Saldo Ant. Patronal (Edu)".
    for (size_t g = 0; g < kGrupos.size(); ++g)
        for (size_t v = 0; v < 8; ++v) {
            const std::string coluna = std::string(kGrupos[g]) + "_VALOR" + std::to_string(v + 1);
            d.campos.push_back(campo(coluna, kRotulos[v], TipoCampo::Decimal));
            d.grade.push_back(coluna);
            d.titulosGrade[coluna] = std::string(kTitulos[v]) + " " + kSufixos[g];
            d.colunasValor.push_back(coluna);
        }
    // The input board starts at ED_VALOR1 and lays the 32 fields out as four group rows by eight
    // value columns, in two parts.
    d.quadro.primeiro = "ED_VALOR1";
    d.quadro.linhas = {"Educação", "Saúde", "Fundeb", "Demais"};
    d.quadro.colunas.assign(kRotulos.begin(), kRotulos.end());
    d.quadro.partes = {"Patronal", "Servidor"};
    d.legendaExtra = "Preencher Valores Automaticamente";
    // The anexo is captured by value, so each register's button fills its own table.
    d.acaoExtra = [anexo](Registro& r) { preencherValores(r, anexo); };
    d.extraEmEdicao = true;
    return d;
}

Descricao xxiii() {
    Descricao d = porMes("XXIII");
    // EXCECUTADO is the table's column name as it stands.
    d.campos.insert(d.campos.end(), {campo("EXCECUTADO", "Nome do Executado"),
                                     campo("VALOR", "Valor R$", TipoCampo::Decimal),
                                     campo("PROCESSO", "Processo"), campo("SITUACAO", "Situação")});
    grade(d, {{"ENTIDADE", "Entidade"},
              {"MES", "Mês"},
              {"ANO", "Ano"},
              {"PROCESSO", "Processo"},
              {"VALOR", "Valor"}});
    d.colunasValor = {"VALOR"};
    verifica(d, {{"PROCESSO", "Campo Processo Obrigatório!"},
                 {"EXCECUTADO", "Campo Nome do Executado Obrigatório!"},
                 {"VALOR", "Campo Valor Obrigatório!"},
                 {"SITUACAO", "Campo Situação Obrigatório!"}});
    return d;
}

Descricao xxiv() {
    // Built on base rather than porMes, so it has no month field and no year is set before saving.
    Descricao d = base("XXIV");
    d.campos = {campo("VALOR", "Valor", TipoCampo::Decimal),
                entidade(),
                campo("SEGMENTO", "Segmento"),
                campo("LEI", "Lei"),
                campo("VIGENCIA", "Vigência", TipoCampo::Data),
                campo("DATA", "Data Lei", TipoCampo::Data),
                campo("TIPOBENEFICIO", "Tipo Benefício"),
                campo("FINALIDADE", "Finalidade")};
    d.colunasValor = {"VALOR"};
    verifica(d, {{"ENTIDADE", "Campo Entidade Obrigatório!"},
                 {"LEI", "Campo Item Obrigatório!"},
                 {"DATA", "Campo Data da Lei Obrigatório!"},
                 {"VIGENCIA", "Campo Vigência Obrigatório!"},
                 {"SEGMENTO", "Campo Segmento Obrigatório!"},
                 {"VALOR", "Campo Valor Obrigatório!"},
                 {"TIPOBENEFICIO", "Campo Tipo Benefício Obrigatório!"},
                 {"FINALIDADE", "Campo Finalidade Obrigatório!"}});
    return d;
}

Descricao xxv() {
    // Also built on base: no month, no year hook.
    Descricao d = base("XXV");
    d.campos = {entidade(), campo("EMPRESA", "Empresa Cadastrada"), campo("LEI", "Lei"),
                campo("DATA", "Data Lei", TipoCampo::Data),
                campo("VIGENCIA", "Vigência", TipoCampo::Data)};
    verifica(d, {{"ENTIDADE", "Campo Entidade Obrigatório!"},
                 {"LEI", "Campo Lei Obrigatório!"},
                 {"DATA", "Campo Data da Lei Obrigatório!"},
                 {"VIGENCIA", "Campo Vigência Obrigatório!"},
                 {"LEI", "Campo Lei Obrigatório!"},
                 {"EMPRESA", "Campo Entidade Obrigatório!"}});
    return d;
}

Descricao xxix() {
    // Built on base; the date and entity come first in the editor.
    Descricao d = base("XXIX");
    d.campos = {campo("DATA", "Data Proc.", TipoCampo::Data), entidade(),
                campo("PROCESSO", "Processo"), campo("RESPONSAVEL", "Responsável"),
                campo("MOTIVO", "Motivo")};
    grade(d, {{"ENTIDADE", "Entidade"},
              {"DATA", "Data"},
              {"PROCESSO", "Processo"},
              {"MOTIVO", "Responsável"}});
    verifica(d, {{"ENTIDADE", "Campo Entidade Obrigatório!"},
                 {"DATA", "Campo Data Obrigatório!"},
                 {"PROCESSO", "Campo Processo Obrigatório!"},
                 {"RESPONSAVEL", "Campo Responsável Obrigatório!"},
                 {"MOTIVO", "Campo Motivo Obrigatório!"}});
    return d;
}

Descricao xxx() {
    Descricao d = porMes("XXX");
    Campo cpf = campo("CPF", "CPF");
    cpf.mascara = "000.000.000-00";
    // An empty CPF passes here and is caught by the required check. An invalid one shows a warning
    // and returns a Saida built from true; otherwise the default Saida is returned.
    cpf.aoSair = [](Registro& r) -> Saida {
        if (r.vazio("CPF") || ValidaCPF(r.texto("CPF"))) return {};
        r.mostra({"Atenção", BoxIcon::Warning, "CPF do responsável Inválido!"});
        return {true};
    };
    d.campos.insert(
        d.campos.end(),
        {campo("PERIODO", "Período das Contas"), campo("PROCESSO", "Processo"),
         campo("MOTIVO", "Motivo"), campo("RESPONSAVEL", "Responsável"), cpf,
         campo("ENDRESP", "Endereço Responsável"), campo("VALOR", "Valor ", TipoCampo::Decimal),
         campo("PROCESSO_TCE", "Processo TCE"), campo("CONCLUSAO", "Conclusão")});
    grade(d, {{"ENTIDADE", "Entidade"},
              {"MES", "Mês"},
              {"ANO", "Ano"},
              {"PROCESSO", "Processo"},
              {"PROCESSO_TCE", "Processo TCE/MT"}});
    d.colunasValor = {"VALOR"};
    verifica(d, {{"PROCESSO", "Campo Processo Obrigatório!"},
                 {"PERIODO", "Campo Período das Contas Obrigatório!"},
                 {"RESPONSAVEL", "Campo Responsável Obrigatório!"},
                 {"CPF", "Campo CPF do Responsável Obrigatório!"}});
    return d;
}

// XXXII, XXXIII and XXXIV: the month, the entity and their values, four of them in the grid.
struct Valores {
    const char* numero;
    // Entries not written in an initializer are null pointers, which ends the loop in porValores.
    std::array<std::array<const char*, 3>, 8> campos;  // column, label, grid title ("": none)
    int decimais;                                      // how many of them are amounts
};

// For XXXII only four of the eight entries are filled, so the loop stops at index 4.
Descricao porValores(const Valores& v) {
    Descricao d = porMes(v.numero);
    grade(d, {{"ENTIDADE", "Ent."}, {"MES", "Mês"}, {"ANO", "Ano"}});
    // In XXXIV, the four rates (index 0 to 3, below decimais 4) are decimal fields in the grid;
    // the four legal grounds are text fields with empty titles, kept out of the grid.
    for (int i = 0; i < static_cast<int>(v.campos.size()); ++i) {
        const auto& [coluna, rotulo, titulo] = v.campos[i];
        if (!coluna) break;
        d.campos.push_back(
            campo(coluna, rotulo, i < v.decimais ? TipoCampo::Decimal : TipoCampo::Texto));
        if (*titulo) grade(d, {{coluna, titulo}});
        // Amounts shown and printed as amounts: dotted thousands, two decimals, right-aligned.
        if (*titulo && i < v.decimais) d.colunasValor.push_back(coluna);
    }
    return d;
}

Descricao xli() {
    Descricao d = porMes("XLI");
    d.campos.insert(d.campos.end(), {campo("VALOR", "Valor R$", TipoCampo::Decimal),
                                     campo("DESCRICAO", "Identificação da Despesa")});
    grade(d, {{"ENTIDADE", "Entidade"},
              {"MES", "Mês"},
              {"ANO", "Ano"},
              {"DESCRICAO", "Identificação da Despesa"},
              {"VALOR", "Valor"}});
    d.colunasValor = {"VALOR"};
    verifica(d, {{"DESCRICAO", "Campo Identificação da Despesa Obrigatório!"},
                 {"VALOR", "Campo Valor Obrigatório!"}});
    return d;
}

Descricao xlii() {
    Descricao d = porMes("XLII");
    // No code: a row is addressed by its month, year, item and entity, never by the reason.
    d.sql = "SELECT * FROM TCEMT_ANX_XLII ORDER BY MES, ANO, ENTIDADE";
    d.chave = {"MES", "ANO", "N_ITEM", "ENTIDADE"};
    d.campos.insert(d.campos.end(),
                    {campo("N_ITEM", "Item", TipoCampo::Numero), campo("DOCUMENTO", "Documento"),
                     campo("MOTIVO", "Motivo Ausência", TipoCampo::Memo)});
    grade(d, {{"ENTIDADE", "Entidade"},
              {"MES", "Mês"},
              {"ANO", "Ano"},
              {"N_ITEM", "Item"},
              {"DOCUMENTO", "Documento"}});
    verifica(d, {{"N_ITEM", "Campo Item Obrigatório!"},
                 {"DOCUMENTO", "Campo Documento Obrigatório!"},
                 {"MOTIVO", "Campo Motivo Obrigatório!"}});
    return d;
}

// ---------------------------------------------------------------- the automatic filling

// The conditions of each part and group are fixed texts of the program; only the entity and
// the dates are bound.
struct Grupo {
    const char* prefixo;
    const char* patronal;
    const char* servidor;
};
// The employer condition is appended after the annex's category condition; the insured condition
// is used alone. Entries are read by index, so their order must match kGrupos.
constexpr std::array<Grupo, 4> kCondicoes = {{
    {"ED",
     "  AND DESDIS.FUNCAO CONTAINING '12'   AND ((UPPER(DESDIS.TIPO) CONTAINING UPPER('EI')) OR "
     "(UPPER(DESDIS.TIPO) CONTAINING UPPER('EF'))) ",
     "  AND DESDIS.Extra = 'S' "
     "  AND ((UPPER(DESDIS.TIPO) CONTAINING UPPER('EI')) OR (UPPER(DESDIS.TIPO) CONTAINING "
     "UPPER('EF'))) "},
    {"SA", "  and DESDIS.FUNCAO CONTAINING '10'   and (UPPER(DESDIS.TIPO) CONTAINING UPPER('SD')) ",
     "  AND DESDIS.Extra = 'S' "
     "  and (UPPER(DESDIS.TIPO) CONTAINING UPPER('SD')) "},
    {"FU",
     "  and DESDIS.FUNCAO CONTAINING '12'   and ((UPPER(DESDIS.TIPO) CONTAINING UPPER('FM')) ) ",
     "  AND DESDIS.Extra = 'S' "
     "  and ((UPPER(DESDIS.TIPO) CONTAINING UPPER('FM')) ) "},
    {"DE", "  and ((NOT DESDIS.FUNCAO CONTAINING '10') AND (NOT DESDIS.FUNCAO CONTAINING '12')) ",
     "  AND DESDIS.balco_tce = '21111019900'   AND DESDIS.Extra = 'S' "},
}};

// Only the category text differs between VII and VIII.
const char* categoria(AnexoPrevidencia a) {
    return a == AnexoPrevidencia::VII ? "  AND COALESCE(DESPES.CATEC,DESPES.CATEC_ANT) "
                                        "CONTAINING '3.1.91.13' "
                                      : "  AND COALESCE(DESPES.CATEC,DESPES.CATEC_ANT) "
                                        "CONTAINING '3.1.90.13' ";
}

const char* tabela(AnexoPrevidencia a) {
    return a == AnexoPrevidencia::VII ? "TCEMT_ANX_VII" : "TCEMT_ANX_VIII";
}

// Unlike the printed annexes' helper, the value is rescaled to two places, so stored amounts
// always carry two decimals.
Decimal decimal(const Value& v) {
    return v.isNull() ? Decimal{0, 2} : v.asDecimal().rescaled(2);
}

// The month's liquidated and paid sums and the previous month's balance (liquidated less
// paid) of one selection, by entity.
struct Somas {
    Decimal liquidado, pago, anterior;
};

// The period of a month as the filling reads it: the month's first and last day and the
// previous month's (December of the year before for January).
struct Periodo {
    Date inicio, fim, inicioAnt, fimAnt;
    std::string mesAnt, anoAnt;
};

// DecPeri is given "MM/YYYY" and one period back. The month is read from the first two characters
// and the year from the fourth on, so month 3 gives month 2 of the same year and month 1 gives
// month 12 of the year before.
Periodo periodo(int mes, int ano) {
    Periodo p;
    p.inicio = Date{ano, mes, 1};
    p.fim = Date{ano, mes, Retorna_ultimo_dia_mes(mes, ano)};
    const std::string ant = DecPeri(IntZero(2, mes) + "/" + std::to_string(ano), 1);
    p.mesAnt = ant.substr(0, 2);
    p.anoAnt = ant.substr(3);
    const int m = std::stoi(p.mesAnt), a = std::stoi(p.anoAnt);
    p.inicioAnt = Date{a, m, 1};
    p.fimAnt = Date{a, m, Retorna_ultimo_dia_mes(m, a)};
    return p;
}

}  // namespace

std::vector<LinhaPreenchida> preencheAnexoPrevidencia(fb::Transaction& tr, AnexoPrevidencia anexo,
                                                      int mes, std::optional<int> entidade) {
    // Checked before any query, since periodo builds dates from the month.
    if (mes < 1 || mes > 12) throw ConfigError("Mês inválido: " + std::to_string(mes));
    const auto cli = tr.query("SELECT MEXER FROM CADCLI");
    if (cli.empty() || cli[0][0].isNull()) throw ConfigError("Exercício não encontrado em CADCLI");
    // The exercise year from CADCLI fixes every date of the filling and the ANO written.
    const int ano = static_cast<int>(cli[0][0].asInt());
    const Periodo p = periodo(mes, ano);
    const std::string mm = IntZero(2, mes), aaaa = std::to_string(ano);
    const std::string tab = tabela(anexo);

    // One statement per group and part: [group][0] employer, [group][1] insured.
    std::vector<std::array<fb::Statement, 2>> somas;
    for (const Grupo& g : kCondicoes) {
        // Placeholders, in order: this month's start twice, the previous month's end, the entity,
        // the previous month's start and this month's end. Rows from this month's start count as
        // liquidated and paid; rows up to the previous month's end give liquidated less paid as
        // the previous balance.
        auto sql = [&](const std::string& condicoes) {
            return "SELECT "
                   "SUM(CASE WHEN V.DATAE >= ? THEN V.VADEM ELSE 0 END), "
                   "SUM(CASE WHEN V.DATAE >= ? THEN COALESCE(V.VAPAG, 0) ELSE 0 END), "
                   "SUM(CASE WHEN V.DATAE <= ? THEN V.VADEM - COALESCE(V.VAPAG, 0) ELSE 0 END) "
                   "FROM VIEWLIQ V INNER JOIN DESPES ON DESPES.PKEMP = V.PKEMP "
                   "INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA "
                   "WHERE DESDIS.EMPRESA = ? AND V.DATAE BETWEEN ? AND ? " +
                   condicoes;
        };
        // Index 0 holds the employer statement, index 1 the insured one; the loop below reads them
        // by that index.
        somas.push_back({tr.prepare(sql(std::string(categoria(anexo)) + g.patronal)),
                         tr.prepare(sql(g.servidor))});
    }
    auto soma = [&](fb::Statement& st, int empresa) {
        fb::Cursor c = st.open({Value(p.inicio), Value(p.inicio), Value(p.fimAnt), Value(empresa),
                                Value(p.inicioAnt), Value(p.fim)});
        // With no row every sum stays zero; a null SUM also becomes zero through decimal.
        Somas s{{0, 2}, {0, 2}, {0, 2}};
        if (c.next()) s = {decimal(c.row()[0]), decimal(c.row()[1]), decimal(c.row()[2])};
        return s;
    };

    // Builds 32 names in group-then-value order, the order the values are pushed below: the insert
    // gets ", ED_VALOR1, …" with as many ", ?", and the update gets "ED_VALOR1 = ?, …".
    std::string colunas, marcas, sets;
    for (const char* g : kGrupos)
        for (int v = 1; v <= 8; ++v) {
            const std::string c = std::string(g) + "_VALOR" + std::to_string(v);
            colunas += ", " + c;
            marcas += ", ?";
            sets += (sets.empty() ? "" : ", ") + c + " = ?";
        }
    // Gives "ED_VALOR1, ED_VALOR5, SA_VALOR1, …": eight columns, so group g's part p is at index
    // g*2+p.
    std::string anteriores;
    for (const char* g : kGrupos)
        anteriores += std::string(anteriores.empty() ? "" : ", ") + g + "_VALOR1, " + g + "_VALOR5";
    // When a month has several rows, the one with the lowest CODIGO is read, and the same row is
    // updated by localizar.
    auto lerAnterior = tr.prepare("SELECT FIRST 1 " + anteriores + " FROM " + tab +
                                  " WHERE ENTIDADE = ? AND MES = ? AND ANO = ? ORDER BY CODIGO");
    auto localizar = tr.prepare("SELECT FIRST 1 CODIGO FROM " + tab +
                                " WHERE ENTIDADE = ? AND MES = ? AND ANO = ? ORDER BY CODIGO");
    auto atualizar = tr.prepare("UPDATE " + tab + " SET " + sets + " WHERE CODIGO = ?");
    auto incluir = tr.prepare("INSERT INTO " + tab + " (CODIGO, ENTIDADE, MES, ANO" + colunas +
                              ") VALUES (0, ?, ?, ?" + marcas + ")");

    // With an entity given only that one is filled; otherwise every entity in TABEMPRESA, in code
    // order.
    fb::Params ents;
    std::string sqlEntidades = "SELECT EMPRESA FROM TABEMPRESA";
    if (entidade) {
        sqlEntidades += " WHERE EMPRESA = ?";
        ents.push_back(Value(*entidade));
    }
    std::vector<LinhaPreenchida> feitas;
    for (const auto& e : tr.query(sqlEntidades + " ORDER BY EMPRESA", ents)) {
        const int empresa = static_cast<int>(e[0].asInt());
        // The stored balances of the previous month: values 1 and 5 of each group.
        std::vector<Decimal> guardados(8, Decimal{0, 2});
        {
            // The previous month is matched by its two-digit month and year text, as porMes stores
            // them.
            fb::Cursor c = lerAnterior.open({Value(empresa), Value(p.mesAnt), Value(p.anoAnt)});
            if (c.next())
                for (size_t i = 0; i < guardados.size(); ++i) guardados[i] = decimal(c.row()[i]);
        }
        fb::Params valores;
        for (size_t g = 0; g < kCondicoes.size(); ++g)
            for (int parte = 0; parte < 2; ++parte) {
                const Somas s = soma(somas[g][parte], empresa);
                // The stored value is used only when the computed previous balance is exactly
                // zero. With computed 0, stored 120.00, liquidated 300.00 and paid 250.00, the
                // previous balance is 120.00 and the amount due 170.00.
                const Decimal anterior =
                    !s.anterior.isZero() ? s.anterior : guardados[g * 2 + parte];
                const Decimal devido = (s.liquidado - s.pago) + anterior;
                for (const Decimal& v : {anterior, s.liquidado, s.pago, devido})
                    valores.push_back(Value(v));
            }
        LinhaPreenchida linha{empresa, mm, aaaa, false};
        std::optional<Value> codigo;
        {
            fb::Cursor c = localizar.open({Value(empresa), Value(mm), Value(aaaa)});
            if (c.next()) codigo = c.row()[0];
        }
        // CODIGO goes last to match the update's WHERE; the insert puts entity, month and year
        // first to match its column list.
        if (codigo) {
            valores.push_back(*codigo);
            atualizar.execute(valores);
        } else {
            fb::Params p2{Value(empresa), Value(mm), Value(aaaa)};
            p2.insert(p2.end(), valores.begin(), valores.end());
            incluir.execute(p2);
            // The result tells the caller which lines were inserted rather than updated.
            linha.nova = true;
        }
        feitas.push_back(linha);
    }
    return feitas;
}

// The commit is reached only if the filling returns without throwing.
std::vector<LinhaPreenchida> preencheAnexoPrevidencia(fb::Connection& conn, AnexoPrevidencia anexo,
                                                      int mes, std::optional<int> entidade) {
    fb::Transaction tr = conn.begin();
    auto feitas = preencheAnexoPrevidencia(tr, anexo, mes, entidade);
    tr.commit();
    return feitas;
}

void preencherValores(Registro& r, AnexoPrevidencia anexo) {
    // Only the first two characters of the month are parsed.
    const auto m = Decimal::parse(substrChars(AllTrim(r.texto("MES")), 0, 2));
    const auto e = Decimal::parse(AllTrim(r.texto("ENTIDADE")));
    // A month outside the year cannot be read from the liquidations: it counts as missing.
    const bool mesValido = m && m->scale == 0 && m->units >= 1 && m->units <= 12;
    // On any missing or invalid value the user is told, the edit is closed and a new record is
    // started.
    if (r.vazio("MES") || r.vazio("ENTIDADE") || !mesValido || !e || e->scale != 0) {
        r.mostra({"TCE/MT (2014)", BoxIcon::Information,
                  "É Necessário informar Empresa e Periodo antes de Prosseguir!"});
        r.fechar();
        r.incluir();
        return;
    }
    const int mes = static_cast<int>(m->units);
    const std::string numero = AllTrim(r.texto("ENTIDADE"));
    r.fechar();  // the row being edited is cancelled: the filling writes the table itself
    std::vector<LinhaPreenchida> feitas;
    try {
        // Entity 0 means no single entity, so every entity is filled.
        feitas = preencheAnexoPrevidencia(
            r.conexao(), anexo, mes,
            e->units == 0 ? std::nullopt : std::optional<int>(static_cast<int>(e->units)));
    } catch (const fb::FbError&) {
        r.mostra(r.descricao().mensagens.erroGravar);
        r.reler();
        return;
    }
    r.mostra({"TCE/MT (2014)", BoxIcon::Information,
              "Preenchimento Automático da Entidade/Periodo: " + numero + "/" + IntZero(2, mes) +
                  " Efetuado com Sucesso!"});
    r.reler();
    if (feitas.empty()) return;
    // Finds the first filled line in the reloaded data, comparing text: the entity as decimal
    // digits and the month as two digits.
    const auto& t = r.dados().tabela;
    const int cE = t.fieldIndex("ENTIDADE"), cM = t.fieldIndex("MES"), cA = t.fieldIndex("ANO");
    for (size_t i = 0; i < r.linhas(); ++i) {
        const packet::RowId id = t.row(i);
        if (t.value(id, cE).asString() == std::to_string(feitas.front().entidade) &&
            t.value(id, cM).asString() == feitas.front().mes &&
            t.value(id, cA).asString() == feitas.front().ano) {
            r.posiciona(static_cast<int>(i));
            break;
        }
    }
    // Opens the edit on the row found, or on the current row when none matched.
    r.alterar();
}

// Built once, on the first call, and shared afterwards.
const std::vector<Descricao>& digitacoesAnexos() {
    static const std::vector<Descricao> todas = {
        previdencia(AnexoPrevidencia::VII),
        previdencia(AnexoPrevidencia::VIII),
        xxiii(),
        xxiv(),
        xxv(),
        xxix(),
        xxx(),
        porValores({"XXXII",
                    {{{"VL_PROV", "Prov./Pensões", "Proventos e Pensões"},
                      {"VL_OUTR", "Outros Ben.Prev.", "Outros Ben.Previdenciários"},
                      {"VL_DADM", "Despesa Admin.", "Despesas Admin."},
                      {"VL_DAPL", "Desp.Aplic.Finan.", "Desp.com Aplic. Financeira"}}},
                    4}),
        porValores({"XXXIII",
                    {{{"VL_PREF", "Vlr. Prefeitura", "Vlr. Prefeitura"},
                      {"VL_CAMA", "Vlr. Câmara", "Vlr. Câmara"},
                      {"VL_ADMI", "Vlr. Admin. Ind.", "Vlr. Admin. Indireta"},
                      {"VL_INAT", "Vlr. Inativos", "Vlr. Inativos e Pensionistas"}}},
                    4}),
        porValores({"XXXIV",
                    {{{"AL_PATRONAL", "Alíq. Patronal", "Alíq.Patronal"},
                      {"AL_SERVIDOR", "Alíq. Servidor", "Alíq.Servidor"},
                      {"AL_INATIVOS", "Alíq. Inativos", "Alíq.Inativo"},
                      {"AL_PENSIONI", "Alíq. Pensionista", "Alíq.Pensionista"},
                      {"FU_PATRONAL", "Fundamento Legal Patrontal", ""},
                      {"FU_SERVIDOR", "Fundamento Legal Servidores", ""},
                      {"FU_INATIVOS", "Fundamento Legal Inativos", ""},
                      {"FU_PENSIONI", "Fundamento Legal Pensionistas", ""}}},
                    4}),
        xli(),
        xlii(),
    };
    return todas;
}

const Descricao* digitacaoDoAnexo(std::string_view numero) {
    for (const auto& d : digitacoesAnexos())
        if (d.tabela.size() > 10 && std::string_view(d.tabela).substr(10) == numero) return &d;
    return nullptr;
}

}  // namespace aplicmt::reports
