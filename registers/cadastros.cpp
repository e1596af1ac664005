/*
 * Builds the field-by-field descriptions of the simple manual-entry registers and finds a
 * description by its list code. The kit helpers create Campo values and append them, with their
 * required-field Verificacao entries, to a Descricao whose SELECT comes from its table and sort
 * order. Each register function then adds its own hooks as lambdas over Registro: on leaving a
 * field, on insert, before saving, and an extra action. cadastrosSimples builds the fifteen
 * descriptions once and keeps them for the program's lifetime. cadastroDoItem searches them
 * together with the control and document registers, and the law import and the two number rules at
 * the end serve those hooks.
 */
#include "registers/cadastros.h"

#include <limits>
#include <set>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "registers/cadastros_kit.h"
#include "registers/documentos.h"

namespace aplicmt::registers {

namespace {

// Trims only the space character from both ends. Input that is empty or all spaces gives an empty
// string. For example "  12/2014 " gives "12/2014", while inner blanks such as those in "12
// /2014" are kept.
std::string semBrancos(std::string_view s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

}  // namespace

namespace kit {

// Every other builder starts here, so a field gets only its column and label and keeps every other
// member at its default until a caller sets it.
Campo novo(std::string coluna, std::string rotulo) {
    Campo c;
    c.coluna = std::move(coluna);
    c.rotulo = std::move(rotulo);
    return c;
}

// An entity field is numeric and searches with the entity look-up. Callers that pass no column use
// the declared default, and estimativa and investimento pass "ENTIDADE" instead.
Campo entidade(std::string coluna) {
    Campo c = novo(std::move(coluna), "Entidade");
    c.tipo = TipoCampo::Numero;
    c.pesquisa = TipoPesquisa::Entidade;
    return c;
}

Campo texto(std::string coluna, std::string rotulo) {
    return novo(std::move(coluna), std::move(rotulo));
}

// Most fields are built through this helper, which keeps the type as the only change from a plain
// text field.
Campo comTipo(std::string coluna, std::string rotulo, TipoCampo tipo) {
    Campo c = novo(std::move(coluna), std::move(rotulo));
    c.tipo = tipo;
    return c;
}

// The items are the visible choices. When stored codes differ from the labels, listaCodigos adds a
// parallel valores vector in the same order.
Campo lista(std::string coluna, std::string rotulo, std::vector<std::string> itens) {
    Campo c = comTipo(std::move(coluna), std::move(rotulo), TipoCampo::Lista);
    c.itens = std::move(itens);
    return c;
}

Campo listaCodigos(std::string coluna, std::string rotulo, std::vector<std::string> itens,
                   std::vector<std::string> valores) {
    Campo c = lista(std::move(coluna), std::move(rotulo), std::move(itens));
    c.valores = std::move(valores);
    return c;
}

// Fills the four TI members that name the XML file and its code, description and title. Only a
// CodigoTI field also gets the internal look-up, so a ComboTI field such as the impact type in
// estimativa has no search.
Campo courtCode(std::string coluna, std::string rotulo, TipoCampo tipo, std::string arquivo,
                std::string cod, std::string desc, std::string titulo) {
    Campo c = comTipo(std::move(coluna), std::move(rotulo), tipo);
    c.arquivoTI = std::move(arquivo);
    c.codigoTI = std::move(cod);
    c.descricaoTI = std::move(desc);
    c.tituloTI = std::move(titulo);
    if (tipo == TipoCampo::CodigoTI) c.pesquisa = TipoPesquisa::Interna;
    return c;
}

// Fields are appended after those already present, so the order of the initializer list becomes
// the order of d.campos.
void campos(Descricao& d, std::initializer_list<Campo> cs) {
    d.campos.insert(d.campos.end(), cs);
}

// Each pair becomes one required-field check appended at the end. Checks therefore run in the
// order of these calls, interleaved with the push_back calls made between them.
void obrigatorios(Descricao& d,
                  std::initializer_list<std::pair<const char*, const char*>> campoMensagem) {
    for (const auto& [c, m] : campoMensagem) d.verificacoes.push_back(obrigatorio(c, m));
}

// The table name is copied rather than moved because it is still needed to build the SQL. An empty
// order gives no ORDER BY clause. For example, lei yields "SELECT * FROM TCEMT_LEI ORDER BY
// EMPRESA,LEI_NUMERO ASCENDING".
Descricao base(std::string codigo, std::string classe, std::string cabecalho, std::string tabela,
               std::string ordem) {
    Descricao d;
    d.codigo = std::move(codigo);
    d.classe = std::move(classe);
    d.cabecalho = std::move(cabecalho);
    d.tabela = tabela;
    d.sql = "SELECT * FROM " + tabela + (ordem.empty() ? "" : " ORDER BY " + ordem);
    return d;
}

// A table whose first column is CODIGO is addressed by it.
Descricao comCodigo(Descricao d) {
    // The key is set to CODIGO alone, and the read-only CODIGO field is put in front of any fields
    // already added, so it must be applied before or after campos with the same result.
    d.chave = {"CODIGO"};
    Campo c = comTipo("CODIGO", "Código", TipoCampo::Numero);
    c.somenteLeitura = true;
    d.campos.insert(d.campos.begin(), c);
    return d;
}

}  // namespace kit

namespace {

using namespace kit;


// Lei Número and Ano Lei with the law look-up.
std::vector<Campo> camposLei() {
    // The law number searches with the law look-up, while the year stays plain text.
    Campo n = comTipo("LEI_NUMERO", "Lei Número", TipoCampo::Numero);
    n.pesquisa = TipoPesquisa::Lei;
    return {n, texto("ANOLEI", "Ano Lei")};
}

// Both required checks come before verificaLei, so the law check only sees a record whose number
// and year have already passed as filled.
std::vector<Verificacao> verificacoesLei() {
    return {obrigatorio("LEI_NUMERO", "Campo Lei Número Obrigatório!!!"),
            obrigatorio("ANOLEI", "Campo Ano Lei Obrigatório!!!"), verificaLei()};
}

// The council code is numeric, limited to two characters, and searched with the council look-up.
// The member and meeting registers share it.
Campo conselho() {
    Campo c = comTipo("COD_CONSELHO", "Código do Conselho Municipal", TipoCampo::Numero);
    c.pesquisa = TipoPesquisa::Conselho;
    c.tamanhoMax = 2;
    return c;
}

std::vector<std::string> meses() {
    std::vector<std::string> m;
    // Builds the labels "01-" through "12-", each followed by MesExtenso of that month, for
    // example "05-" plus the name of month 5.
    for (int i = 1; i <= 12; ++i) m.push_back(IntZero(2, i) + "-" + MesExtenso(i));
    // Index 2 is the third month. Its label is replaced by fixed text whatever MesExtenso(3)
    // returned.
    m[2] = "03-Março";
    return m;
}

const std::vector<std::string> kTipoEntidade = {
    "1-Prefeitura",      "2-Câmara", "3-Previdência Social", "4-Assistência Social",
    "5-Educação/Ensino", "6-Saúde",  "7-Água e Esgoto",      "8-Consórcio",
    "9-Associação",      ""};

// The law register: its number is the unique key checked on insert, and it offers the Importar
// action.
Descricao lei() {
    Descricao d = base("01.00", "TFrmLeiManual", "Lançamento Manual de Leis", "TCEMT_LEI",
                       "EMPRESA,LEI_NUMERO ASCENDING");
    // DATACADASTRO is listed as a column the engine does not write.
    d.naoGrava = {"DATACADASTRO"};
    Campo natureza = courtCode("NATUREZA", "Natureza", TipoCampo::Lista, "NATUREZA_LEI.XML",
                               "NLEI_CODIGO", "NLEI_DESCRICAO", {});
    Campo alterada = comTipo("LEI_NUMEROALT", "Lei Alterada", TipoCampo::Numero);
    // When the changed-law number is filled, it must name a stored law other than the one being
    // edited. For example, editing law 10 and typing 10 excludes the only match, so the warning is
    // shown. If the current law number is not a whole number, a null is bound to "lei_numero <>
    // ?", and by SQL rules that comparison is never true, so nothing is found.
    alterada.aoSair = [](Registro& r) -> Saida {
        if (r.vazio("LEI_NUMEROALT")) return {};
        const auto alt = Decimal::parse(AllTrim(r.texto("LEI_NUMEROALT")));
        const auto num = Decimal::parse(AllTrim(r.texto("LEI_NUMERO")));
        // A decimal with a nonzero scale, such as "10.5", is never looked up and counts as not
        // found.
        const bool achou =
            alt && alt->scale == 0 &&
            !r.consulta("select * from tcemt_lei where lei_numero = ? and lei_numero <> ?",
                        {Value(alt->units), num && num->scale == 0 ? Value(num->units) : Value()})
                 .empty();
        if (achou) return {};
        r.mostra({"Atenção", BoxIcon::Warning, "Lei a ser alterada não Cadastrada!!!"});
        return {true};
    };
    campos(d, {entidade(), comTipo("LEI_NUMERO", "Lei", TipoCampo::Numero),
               lista("ESFERA", "Esfera", {"1-Federal", "2-Estadual", "3-Municipal"}), natureza,
               comTipo("DATAAPROVACAO", "Data da Lei", TipoCampo::Data),
               lista("LEI_ALTERA", "Altera Lei", {"S", "N"}), alterada,
               lista("LEI_TIPOALTERA", "Tipo Alteração", {"1-Revogada", "2-Alterada"}),
               comTipo("LEI_DATAPUBLICACAO", "Data de Publicação", TipoCampo::Data),
               texto("LEI_VEICCOMUNICACAO", "Local de Publicação")});
    d.grade = {"EMPRESA",       "LEI_NUMERO", "ESFERA",        "NATUREZA",
               "DATAAPROVACAO", "LEI_ALTERA", "LEI_NUMEROALT", "LEI_TIPOALTERA"};
    // When editing, focus starts on ESFERA, and EMPRESA stays locked, so a law's entity is fixed
    // once it is saved.
    d.focoAlterar = "ESFERA";
    d.bloqueadosAoAlterar = {"EMPRESA"};
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"LEI_NUMERO", "Campo Lei Obrigatório!!!"},
                     {"ESFERA", "Campo Esfera Obrigatório!!!"}});
    Verificacao local = obrigatorio("LEI_VEICCOMUNICACAO", "Local de Publicação Obrigatório!!!");
    // The publication place is required only for the municipal sphere, whose list item is the only
    // one starting with "3".
    local.quando = [](Registro& r) { return r.texto("ESFERA").starts_with("3"); };
    d.verificacoes.push_back(local);
    obrigatorios(d, {{"NATUREZA", "Campo Natureza Obrigatório!!!"},
                     {"DATAAPROVACAO", "Campo Data de Aprovação Obrigatório!!!"},
                     {"LEI_ALTERA", "Campo Altera Lei Obrigatório!!!"}});
    auto altera = [](Registro& r) { return r.texto("LEI_ALTERA") == "S"; };
    Verificacao v1 = obrigatorio("LEI_NUMEROALT", "Campo Lei Alterada Obrigatório!!!");
    Verificacao v2 = obrigatorio("LEI_TIPOALTERA", "Campo Tipo de Alteração Obrigatório!!!");
    // The changed-law number and the change type are required only when "Altera Lei" is "S". With
    // "N" both may stay empty.
    v1.quando = v2.quando = altera;
    d.verificacoes.push_back(v1);
    d.verificacoes.push_back(v2);
    Verificacao unica = obrigatorio("LEI_NUMERO", "Lei já Cadastrada!!!");
    // Runs only on insert, because editing keeps the same number. The failure test replaces the
    // plain emptiness test, so the check fails when an integer number already exists in TCEMT_LEI.
    // A non-integer number does not fail here.
    unica.quando = [](Registro& r) { return r.inserindo(); };
    unica.falha = [](Registro& r) {
        const auto n = Decimal::parse(AllTrim(r.texto("LEI_NUMERO")));
        return n && n->scale == 0 &&
               !r.consulta("select * from tcemt_lei where lei_numero = ?", {Value(n->units)})
                    .empty();
    };
    d.verificacoes.push_back(unica);
    d.legendaExtra = "Importar";
    d.acaoExtra = importaLeis;
    return d;
}

// Public hearings have no ORDER BY, because the SQL is replaced with an aliased SELECT right after
// base.
Descricao audiencia() {
    Descricao d =
        base("02.01", "TFrmAudiencia", "Lançamento de Audiências Públicas", "TCEMT_LRF_AUDIENCIA");
    d.sql = "SELECT A.* FROM TCEMT_LRF_AUDIENCIA A";
    Campo quadrim = texto("LRFAP_QUADRIMESTRE", "Quadrim.");
    // The four-month period must be exactly the text "1", "2" or "3". Any other text, "4" for
    // example, shows the warning and returns the flagged Saida.
    quadrim.aoSair = [](Registro& r) -> Saida {
        const std::string q = r.texto("LRFAP_QUADRIMESTRE");
        if (q == "1" || q == "2" || q == "3") return {};
        r.mostra({"TCE/MT (2014)", BoxIcon::Information, "Quadrimestre Inválido"});
        return {true};
    };
    campos(d, {entidade(), comTipo("LRFAP_DATA", "Data", TipoCampo::Data),
               texto("LRFAP_EXERCICIO", "Exercício"), quadrim});
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"LRFAP_DATA", "Campo Data Obrigatório!!!"},
                     {"LRFAP_EXERCICIO", "Campo Exercicio Obrigatório!!!"},
                     {"LRFAP_QUADRIMESTRE", "Campo Quadrimestre Obrigatório!!!"}});
    return d;
}

Descricao anexos() {
    Descricao d =
        base("02.02", "TFrmAnexo", "Lançamento de Publicação de Anexos", "TCEMT_LRF_ANEXOS");
    // Both list fields store their visible text directly, because no parallel code values are
    // given.
    campos(d, {entidade(), texto("LRFPA_EXERCICIO", "Exercício"),
               lista("LRFPA_TIPO", "Tipo", {"RREO", "RGF"}), texto("LRFPA_PERIODO", "Periodo"),
               lista("LRFPA_PERIODICIDADE", "Periodicidade", {"Semestral", "Quadrimestral"}),
               comTipo("LRFPA_DATA", "Data", TipoCampo::Data),
               texto("LRFPA_VEICCOMUNICACAO", "Veículo de Comunicação")});
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"LRFPA_EXERCICIO", "Campo Exercicio Obrigatório!!!"},
                     {"LRFPA_TIPO", "Campo Tipo Obrigatório!!!"},
                     {"LRFPA_PERIODO", "Campo Periodo Obrigatório!!!"},
                     {"LRFPA_PERIODICIDADE", "Campo Periodicidade Obrigatório!!!"},
                     {"LRFPA_DATA", "Campo Data Obrigatório!!!"},
                     {"LRFPA_VEICCOMUNICACAO", "Campo Veículo de Comunicação Obrigatório!!!"}});
    return d;
}

Descricao estimativa() {
    // The impact estimates are keyed by CODIGO and listed newest code first.
    Descricao d = comCodigo(base("02.03", "TFrmEstimativa", "Lançamento de Estimativa de Impacto",
                                 "TCEMT_LRF_ESTIMATIVA", "CODIGO DESCENDING"));
    d.semDadosSemPasta = true;
    campos(d, {entidade("ENTIDADE"), comTipo("DATA", "Data", TipoCampo::Data),
               courtCode("TIPO", "Tipo de Impacto", TipoCampo::ComboTI, "TIPO_IMPACTO_LRF.XML",
                         "TIMPLRF_CODIGO", "TIMPLRF_DESCRICAO", {}),
               comTipo("DECLARACAO", "Existe declaração do Ordenador", TipoCampo::Marcacao),
               comTipo("ATO", "Informar o(s) ato(s) administrativo(s)", TipoCampo::Memo)});
    // A new estimate starts with the ordinator's declaration marked "N", so the checkbox has a
    // value even when untouched.
    d.aoIncluir = [](Registro& r) { r.define("DECLARACAO", "N"); };
    obrigatorios(d, {{"ENTIDADE", "Campo Entidade Obrigatório!!!"},
                     {"DATA", "Campo Data Obrigatório!!!"},
                     {"ATO", "Campo Ato Administrativo Obrigatório!!!"}});
    return d;
}

Descricao bancoNaoOficial() {
    Descricao d =
        base("03.00", "TFrmBcoNOficial", "Lançamento Manual de Banco não Oficial", "TCEMT_BCONOF");
    // The masks fix the input shape: month and year as "00/0000", a three-digit bank and a
    // four-digit year.
    Campo mesAno = texto("MESANO", "Mês/Ano");
    mesAno.mascara = "00/0000";
    Campo banco = texto("CODIGO_BANCO", "Banco");
    banco.mascara = "000";
    Campo ano = texto("ANOLEI", "Ano Lei");
    ano.mascara = "0000";
    Campo leiNumero = comTipo("LEI_NUMERO", "Lei", TipoCampo::Numero);
    leiNumero.pesquisa = TipoPesquisa::Lei;
    campos(d, {mesAno, banco, leiNumero, ano, entidade()});
    // Records can be added and deleted here but not edited.
    d.temAlterar = false;
    obrigatorios(d, {{"MESANO", "Informe o Mês e o Ano de Refêrencia!!!"},
                     {"CODIGO_BANCO", "Informe o número do Banco!!!"},
                     {"LEI_NUMERO", "Informe o número da Lei!!!"},
                     {"ANOLEI", "Informe o Ano da Lei!!!"}});
    // The law check comes after the four required checks and before the entity check, so a missing
    // entity is reported last.
    d.verificacoes.push_back(verificaLei());
    d.verificacoes.push_back(obrigatorio("EMPRESA", "Informe a Entidade!!!"));
    // All four save and delete messages share one title and the information icon, including the
    // error ones.
    const std::string simples = "TCE/MT (2014)";
    d.mensagens.gravado = {simples, BoxIcon::Information, "Registro Gravado com Sucesso!!!"};
    d.mensagens.erroGravar = {simples, BoxIcon::Information, "Erro ao Gravar o Registro!!!"};
    d.mensagens.excluido = {simples, BoxIcon::Information, "Registro Excluido com Sucesso!!!"};
    d.mensagens.erroExcluir = {simples, BoxIcon::Information, "Erro ao Excluir o Registro!!!"};
    return d;
}

Descricao conselhoCadastro() {
    // Councils are keyed by CODIGO in ascending order, with the two law fields and their checks
    // appended after the council's own fields.
    Descricao d = comCodigo(base("05.01", "TFrmConselho", "Lançamento de Conselhos Municipais",
                                 "TCEMT_CONSMUNIC", "CODIGO"));
    campos(d, {entidade(),
               courtCode("TIPO_CONSELHO", "Tipo de Conselho", TipoCampo::CodigoTI,
                         "TIPO_CONSELHO_MUNICIPAL.XML", "TCMUNIC_CODIGO", "TCMUNIC_DESCRICAO",
                         "T.I. TIPO CONSELHO MUNICIPAL"),
               lista("NATUREZA", "Natureza",
                     {"01-Fiscal", "02-Curador", "03-Administrativo", "04-Deliberativo"}),
               comTipo("DATAINICIO", "Data Inicio", TipoCampo::Data)});
    for (auto& c : camposLei()) d.campos.push_back(c);
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"TIPO_CONSELHO", "Campo Tipo de Conselho Obrigatório!!!"},
                     {"NATUREZA", "Campo Natureza Obrigatório!!!"},
                     {"DATAINICIO", "Campo Data Obrigatório!!!"}});
    for (auto& v : verificacoesLei()) d.verificacoes.push_back(v);
    // The council's code is its own: the largest stored plus one, even when lower ones are free.
    d.antesDeGravar = [](Registro& r) {
        // Only inserts get a code. An edited council keeps its own.
        if (!r.inserindo()) return;
        const auto rows = r.consulta("Select Max(Codigo) as Codigo from TCEMT_CONSMUNIC");
        // An empty table makes Max return NULL, and an empty result is treated the same way, so
        // the first council gets 1. With a stored maximum of 7 the new code is 8.
        const Value m = rows.empty() ? Value() : rows[0][0];
        r.define("CODIGO", Value(m.isNull() ? int64_t{1} : m.asInt() + 1));
    };
    return d;
}

Descricao conselhoMembro() {
    Descricao d = base("05.02", "TFrmConselhomembro", "Lançamento de Membros do Conselho Municipal",
                       "TCEMT_CONSMEMBRO");
    Campo cpf = texto("CPF", "CPF");
    cpf.mascara = "000.000.000-00";
    // An empty CPF passes on leaving the field. The required check reports it on saving, while a
    // filled CPF must pass ValidaCPF.
    cpf.aoSair = [](Registro& r) -> Saida {
        if (r.vazio("CPF") || ValidaCPF(r.texto("CPF"))) return {};
        r.mostra({"Atenção", BoxIcon::Warning, "CPF Inválido!!!"});
        return {true};
    };
    campos(
        d,
        {entidade(), conselho(), texto("NUMDOCUMENTO", "Documento"), cpf, texto("NOME", "Nome"),
         lista("TIPO_MEMBRO", "Tipo de Membro",
               {"1-Membro Designado", "2-Membro Representante", "3-Presidente"}),
         comTipo("DATAVIGENCIA", "Data Vingência", TipoCampo::Data),
         texto("REPRESENTATIVIDADE", "Representatividade"),
         lista("TIPODOCUMENTO", "Tipo Documento", {"1-Decreto", "2-Portaria", "3- Ata de Reunião"}),
         comTipo("DATADOCUMENTO", "Data Documento", TipoCampo::Data)});
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"COD_CONSELHO", "Campo Código do Conselho Obrigatório!!!"},
                     {"NUMDOCUMENTO", "Campo Documento Obrigatório!!!"},
                     {"CPF", "Campo CPF Obrigatório!!!"},
                     {"NOME", "Campo Nome Obrigatório!!!"},
                     {"TIPO_MEMBRO", "Campo Tipo de Membro Obrigatório!!!"},
                     {"DATAVIGENCIA", "Campo Data de Vigência Obrigatório!!!"},
                     {"REPRESENTATIVIDADE", "Campo Representatividade Obrigatório!!!"},
                     {"TIPODOCUMENTO", "Campo Tipo de Documento Obrigatório!!!"},
                     {"DATADOCUMENTO", "Campo Data do Documento Obrigatório!!!"}});
    return d;
}

Descricao conselhoReuniao() {
    Descricao d = base("05.03", "TFrmConselhoReuniao", "Lançamento de Reunião de Conselho",
                       "TCEMT_CONSREUNIAO");
    // The sequence number is numeric but optional, because it is the only field without a required
    // check.
    campos(d, {entidade(), conselho(), comTipo("DATAREUNIAO", "Data da Reunião", TipoCampo::Data),
               lista("TIPOREUNIAO", "Tipo Reunião", {"1-Extraordinária", "2-Ordinárias"}),
               comTipo("NUMSEQUENCIAL", "Nº Sequencial", TipoCampo::Numero)});
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"COD_CONSELHO", "Campo Código do Conselho Obrigatório!!!"},
                     {"DATAREUNIAO", "Campo Data da Reunião Obrigatório!!!"},
                     {"TIPOREUNIAO", "Campo Tipo da Reunião Obrigatório!!!"}});
    return d;
}

Descricao prevBeneficio() {
    Descricao d = base("06.01", "TFrmPrevBeneficio", "Lançamento da Tabela Previdência Beneficio",
                       "TCEMT_PREVBENEFICIO");
    campos(d,
           {entidade(), lista("TIPOBENEFICIO", "Tipo de Beneficio",
                              {"01-Salário Família", "02-Salário Maternidade",
                               "03-Auxilio Funderal", "04-Auxílio Doença", "36-Auxílio Natalidade",
                               "37-Auxílio Reclusão", "38-Auxílio Creche", "39-Auxílio Invalidez",
                               "40-Auxílio Acidente", "41-Assistência Pré - Escolar"})});
    // The law fields follow the benefit type, and their checks follow the two required ones, so
    // messages come in screen order.
    for (auto& c : camposLei()) d.campos.push_back(c);
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"TIPOBENEFICIO", "Campo Tipo de Benefício Obrigatório!!!"}});
    for (auto& v : verificacoesLei()) d.verificacoes.push_back(v);
    return d;
}

Descricao prevContribuicao() {
    Descricao d = base("06.02", "TFrmPrevContribuicao", "Lançamento de Aliquota de Contribuição",
                       "TCEMT_PREVCONTRIBUICAO");
    campos(d, {entidade(), lista("TIPOCONTRIBUICAO", "Tipo de Contribuição",
                                 {"1-Patronal", "2-Servidor", "3-Inativo", "4-Pensionista"})});
    for (auto& c : camposLei()) d.campos.push_back(c);
    // The rate is appended after the law fields, and its required check is added after the law
    // checks, keeping both orders the same.
    d.campos.push_back(comTipo("ALIQUOTA", "Aliquota", TipoCampo::Decimal));
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"TIPOCONTRIBUICAO", "Campo Tipo de Contribuição Obrigatório!!!"}});
    for (auto& v : verificacoesLei()) d.verificacoes.push_back(v);
    obrigatorios(d, {{"ALIQUOTA", "Campo Aliquota Obrigatório!!!"}});
    return d;
}

Descricao prevDespesa() {
    Descricao d =
        base("06.03", "TFrmPrevDespesa", "Lançamento de Despesa Realizadas", "TCEMT_PREVDESPESA");
    campos(d, {entidade(),
               lista("TIPODESPESA", "Tipo de Despesa",
                     {"01-Proventos", "02-Pensões", "03-Outros Benef. Previdênciarios",
                      "04-Despesa Administrativa", "05-Despesa com Aplicações Financeiras",
                      "06-Serviço de Calculo Atuarial", "07-Consultoria e Assessoria Técnica",
                      "08-Alocação de Sistemas", "09-Contribuição de Reservas",
                      "10-Pagto. Pessoal Vinculados ao RPPS"}),
               comTipo("VALOR", "Valor", TipoCampo::Decimal),
               lista("MES", "Mês de Referência", meses())});
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"TIPODESPESA", "Campo Tipo de Despesa Obrigatório!!!"},
                     {"MES", "Campo Mês de Referência Obrigatório!!!"},
                     {"VALOR", "Campo Valor da Despesa Obrigatório!!!"}});
    return d;
}

Descricao prevFolha() {
    // The header of this form repeats the public-hearing one.
    Descricao d =
        base("06.04", "TFrmPrevFolha", "Lançamento de Audiências Públicas", "TCEMT_PREVFOLHA");
    // TIPOENTIDADE uses the shared kTipoEntidade list, which prevRecurso uses as well.
    campos(d, {entidade(), lista("TIPOENTIDADE", "Tipo Entidade", kTipoEntidade),
               comTipo("VALOR", "Valor", TipoCampo::Decimal),
               lista("TIPORFOLHA", "Tipo de Folha", {"1-Servidor", "2-Inativo", "3-Pensionista"}),
               lista("MES", "Mês de Referência", meses()), texto("UGCODIGO", "Código da UG")});
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"TIPOENTIDADE", "Campo Tipo de Entidade Obrigatório!!!"},
                     {"TIPORFOLHA", "Campo Tipo de Folha Obrigatório!!!"},
                     {"MES", "Campo Mês de Referência Obrigatório!!!"},
                     {"UGCODIGO", "Campo Código da UG Obrigatório!!!"},
                     {"VALOR", "Campo Valor da Despesa Obrigatório!!!"}});
    return d;
}

Descricao prevRecurso() {
    Descricao d =
        base("06.05", "TFrmPrevRecurso", "Lançamento de Origem do Recurso", "TCEMT_PREVRECURSO");
    // The date is the first field on this form, ahead of the entity.
    campos(d, {comTipo("DATA", "Data", TipoCampo::Data), entidade(),
               lista("TIPOENTIDADE", "Tipo Entidade", kTipoEntidade),
               lista("TIPORECURSO", "Tipo de Recurso",
                     {"1-Servidor", "2-Patronal", "3-Aplicação Financeira",
                      "4-Recebimento Compensação Financeira",
                      "5-Recebimento Multas e Juros de Mora", "6-Parcelamento de Dívida"}),
               lista("MES", "Mês de Referência", meses()),
               comTipo("VALOR", "Valor", TipoCampo::Decimal), texto("UGCODIGO", "Código da UG")});
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"TIPOENTIDADE", "Campo Tipo de Entidade Obrigatório!!!"},
                     {"TIPORECURSO", "Campo Tipo de Recurso Obrigatório!!!"},
                     {"MES", "Campo Mês de Referência Obrigatório!!!"},
                     {"DATA", "Campo Data Obrigatório!!!"},
                     {"VALOR", "Campo Valor da Despesa Obrigatório!!!"},
                     {"UGCODIGO", "Campo Código da UG Obrigatório!!!"}});
    return d;
}

Descricao ldoRisco() {
    // The risk register is keyed by CODIGO, newest first, with keyboard navigation turned off. It
    // has no entity field and adds no checks, so any field may be left empty.
    Descricao d = comCodigo(
        base("13.00", "TFrmLdoRisco", "LDO Passivo/Riscos", "TCEMT_LDORISCO", "CODIGO DESCENDING"));
    d.semDadosSemPasta = true;
    d.navegacaoTeclado = false;
    campos(d, {texto("LEI", "Lei"),
               courtCode("TIPO", "Tipo", TipoCampo::ComboTI, "TIPO_PASSIVO_CONTINGENTE.XML",
                         "TPC_CODIGO", "TPC_DESCRICAO", {}),
               comTipo("VALOR", "Valor", TipoCampo::Decimal),
               comTipo("PASSIVO", "Descrição Passivo", TipoCampo::Memo),
               comTipo("PROVIDENCIA", "Descrição Providências", TipoCampo::Memo)});
    return d;
}

Descricao investimento() {
    Descricao d = comCodigo(
        base("18.01", "TFrmRPPSInvest", "Digitação do RPPS Investimento", "TCEMT_INVEST"));
    Campo ent = entidade("ENTIDADE");
    // The month list is "00" and "99" followed by "01" to "12", in that order.
    Campo mes = lista("MES", "Mês", {"00", "99"});
    for (int i = 1; i <= 12; ++i) mes.itens.push_back(IntZero(2, i));
    Campo numero = texto("NUM_INVEST", "Numero Invest.");
    numero.mascara = "#####/####";
    // Text with no digits passes on exit and is left to the save check. A valid number is
    // rewritten in normalized form, and anything else shows the warning.
    numero.aoSair = [](Registro& r) -> Saida {
        if (OnlyDigit(r.texto("NUM_INVEST")).empty()) return {};
        if (auto n = numeroInvestimento(r.texto("NUM_INVEST"))) {
            r.define("NUM_INVEST", *n);
            return {};
        }
        r.mostra({"Atenção", BoxIcon::Warning, "Campo Numero do Investimento Inválido!"});
        return {true};
    };
    Campo tipo = courtCode("TIPO", "Tipo Invest.", TipoCampo::CodigoTI, "TIPO_INVESTIMENTO.XML",
                           "TINV_CODIGO", "TINV_DESCRICAO", "T.I. TIPO DE INVESTIMENTO");
    Campo fundo = texto("CNPJ_FUNDO", "CNPJ Fundo Invest.");
    Campo financ = texto("CNPJ_FINAN", "CNPJ Instituição Financ.");
    // Both CNPJ fields search with the supplier look-up.
    fundo.pesquisa = financ.pesquisa = TipoPesquisa::Fornecedor;
    campos(d, {ent, mes, numero, tipo, fundo, financ});
    d.mensagens.tituloVerificacao = "Atenção";
    obrigatorios(d,
                 {{"ENTIDADE", "Campo Entidade Obrigatório!"}, {"MES", "Campo Mês Obrigatório!"}});
    Verificacao semNumero = obrigatorio("NUM_INVEST", "Campo Numero do Investimento Obrigatório!");
    // Fails when the mask leaves no digit, giving the "required" message instead of "invalid".
    semNumero.falha = [](Registro& r) { return OnlyDigit(r.texto("NUM_INVEST")).empty(); };
    Verificacao regra = obrigatorio("NUM_INVEST", "Campo Numero do Investimento Inválido!");
    // Normalizes the stored text as a side effect when valid, so the saved value is the padded
    // form even if the exit hook did not run.
    regra.falha = [](Registro& r) {
        auto n = numeroInvestimento(r.texto("NUM_INVEST"));
        if (n) r.define("NUM_INVEST", *n);
        return !n;
    };
    d.verificacoes.push_back(semNumero);
    d.verificacoes.push_back(regra);
    obrigatorios(d, {{"TIPO", "Campo Tipo de Investimento Obrigatório!"},
                     {"CNPJ_FUNDO", "Campo CNPJ Fundo Obrigatório!"},
                     {"CNPJ_FINAN", "Campo CNPJ Instit. Financeira Obrigatório!"}});
    // The success texts are cleared, while the error and empty-list messages are replaced with
    // this register's own titles and icons.
    d.mensagens.gravado.text.clear();
    d.mensagens.excluido.text.clear();
    d.mensagens.erroGravar = {"Erro", BoxIcon::Error, "Erro ao Gravar o Registro!"};
    d.mensagens.erroExcluir = {"Erro", BoxIcon::Error, "Erro ao Excluir o Registro!"};
    d.mensagens.alterarVazio = {"Atenção", BoxIcon::Warning, "Não há Registros para Alterar!"};
    d.mensagens.excluirVazio = {"Atenção", BoxIcon::Warning, "Não há Registros para Excluir!"};
    // Fechar stays enabled in every state, and the two button captions are set explicitly.
    d.fecharSempreHabilitado = true;
    d.legendaFechar = "Fechar";
    d.legendaCancelar = "Cancelar";
    return d;
}

}  // namespace

// A valid number has exactly 10 characters after trimming, which is the full width of the
// "#####/####" mask. Each side of the slash is trimmed again and zero-padded to 5 and 4 digits.
// For example "12   /2014" gives "00012/2014", and "0    /2014" gives "00000", which is rejected.
std::optional<std::string> numeroInvestimento(std::string_view texto) {
    const std::string t = semBrancos(texto);
    // charCount is used rather than size, so the 10 is a character count of the trimmed text.
    if (charCount(t) != 10) return std::nullopt;
    const auto barra = t.find('/');
    if (barra == std::string::npos) return std::nullopt;
    std::string numero = semBrancos(t.substr(0, barra)), ano = semBrancos(t.substr(barra + 1));
    // A slash at either end, as in "123456789/", leaves an empty side and is rejected.
    if (numero.empty() || ano.empty()) return std::nullopt;
    if (numero.size() < 5) numero.insert(0, 5 - numero.size(), '0');
    if (ano.size() < 4) ano.insert(0, 4 - ano.size(), '0');
    if (numero == "00000") return std::nullopt;
    return numero + "/" + ano;
}

const std::vector<Descricao>& cadastrosSimples() {
    // Built on first call and kept as a function-local static, so the references and pointers
    // handed out by cadastroDoItem remain valid for the program's lifetime. The order here is the
    // order of the list.
    static const std::vector<Descricao> todos = {lei(),
                                                 audiencia(),
                                                 anexos(),
                                                 estimativa(),
                                                 bancoNaoOficial(),
                                                 conselhoCadastro(),
                                                 conselhoMembro(),
                                                 conselhoReuniao(),
                                                 prevBeneficio(),
                                                 prevContribuicao(),
                                                 prevDespesa(),
                                                 prevFolha(),
                                                 prevRecurso(),
                                                 ldoRisco(),
                                                 investimento()};
    return todos;
}

const Descricao* cadastroDoItem(std::string_view codigo) {
    // Searches the simple registers, then the control ones, then the documents. The first
    // description with an equal code wins, and no match gives nullptr.
    for (const auto* lista : {&cadastrosSimples(), &cadastrosControle()})
        for (const auto& d : *lista)
            if (d.codigo == codigo) return &d;
    for (const Descricao* d : cadastrosDocumentos())
        if (d->codigo == codigo) return d;
    return nullptr;
}

// Accepts only a trimmed value that is nothing but digits and at most 10 long. For example " 0042
// " gives 42, "12/2013" is rejected, and "2147483648" parses but exceeds int32 and is rejected.
std::optional<int32_t> numeroLeiImportada(const Value& v) {
    if (v.isNull()) return std::nullopt;
    const std::string t = AllTrim(v.asString());
    if (t.empty() || t.size() > 10 || OnlyDigit(t) != t) return std::nullopt;
    // At most 10 digits always fit in int64, so stoll cannot overflow here and the int32 limit is
    // checked afterwards.
    const int64_t n = std::stoll(t);
    if (n > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(n);
}

void importaLeis(Registro& r) {
    // The accounting tables keep the law as text: it is read as text and converted here, so a
    // number such as "12/2013" is left out instead of failing the whole import.
    const auto rows = r.consulta(
        "SELECT DISTINCT C.EMPRESA, A.LEI AS LEI_NUMERO, '3' AS ESFERA, "
        "'5' AS NATUREZA, COALESCE(A.DTAPROV, A.DTLEI) AS DATAAPROVACAO "
        "FROM PPA_CADASTRO A CROSS JOIN CADCLI C WHERE A.LEI <> '' "
        "UNION SELECT DISTINCT C.EMPRESA, D.LEI, '3', '5', D.DTLEI "
        "FROM CADDECRETO D CROSS JOIN CADCLI C WHERE D.DTLEI IS NOT NULL "
        "UNION SELECT DISTINCT C.EMPRESA, P.LEI, '3', '5', P.DTLEI "
        "FROM PARAMORC P CROSS JOIN CADCLI C WHERE P.LEI <> '' "
        "UNION SELECT DISTINCT C.EMPRESA, CAST(U.LEI_NUMERO AS VARCHAR(11)), '3', '2', U.DT_LEI "
        "FROM TABUNIDADE U CROSS JOIN CADCLI C WHERE U.LEI_NUMERO IS NOT NULL");
    // An empty result shows a message and returns before anything is reread or sent.
    if (rows.empty()) {
        r.mostra({"Informação", BoxIcon::Information, "Não há registros para importar!!!"});
        return;
    }
    // Another workstation may have added laws since the form opened: the number is unique
    // over what is stored now.
    r.reler();
    // Collects every law number now stored, whatever its company. Because the set ignores EMPRESA,
    // a number is imported only once, for the first company row that carries it.
    const auto& t = r.dados().tabela;
    const int cNum = t.field("LEI_NUMERO");
    std::set<int64_t> numeros;
    for (packet::RowId id : t.rows())
        if (!t.isNull(id, cNum)) numeros.insert(t.value(id, cNum).asInt());
    std::vector<Alteracao> novas;
    std::set<std::string> naoNumericos;
    // Each new row has one default Value per column of the data set. Only the six columns set
    // below get values.
    const size_t n = r.dados().colunas.size();
    auto col = [&](const char* nome) { return static_cast<size_t>(t.field(nome)); };
    for (const auto& row : rows) {
        const auto numero = numeroLeiImportada(row[1]);
        if (!numero) {
            // A row without a law has nothing to import and nothing to tell.
            if (const std::string texto = AllTrim(row[1].asString()); !texto.empty())
                naoNumericos.insert(texto);
            continue;
        }
        // Skips numbers already stored and numbers already queued from an earlier row.
        if (!numeros.insert(*numero).second) continue;
        std::vector<Value> v(n);
        v[col("EMPRESA")] = row[0];
        v[col("LEI_NUMERO")] = Value(*numero);
        v[col("ESFERA")] = Value("3-Municipal");
        v[col("NATUREZA")] = Value("5-Outros");
        v[col("LEI_ALTERA")] = Value("N");
        v[col("DATAAPROVACAO")] = row[4];
        // Each law is queued as an insertion with an empty key, and all of them are sent together
        // by one envia call.
        novas.push_back({Alteracao::Inclusao, {}, std::move(v)});
    }
    // When sending fails, the error is shown and the data is not reread.
    if (!r.envia(novas)) {
        r.mostra({"Erro", BoxIcon::Error, "Erro ao Efetuar a Importação!!!"});
        return;
    }
    // Rereads so the register shows the imported rows, then reports success. Any leftover
    // non-numeric laws are listed comma-separated in a second message.
    r.reler();
    r.mostra({"Informação", BoxIcon::Information, "Importação Efetuada com Sucesso!!!"});
    if (!naoNumericos.empty()) {
        std::string lista;
        for (const auto& l : naoNumericos) lista += (lista.empty() ? "" : ", ") + l;
        r.mostra({"Informação", BoxIcon::Information,
                  "Leis não importadas por não terem número inteiro: " + lista});
    }
}

}  // namespace aplicmt::registers
