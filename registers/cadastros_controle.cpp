// The registers of internal control, responsible officials and public debt, described for the
// engine, with the hooks of their own: the officials' document checks, the availability of the
// public debt's fields by its type, the law of the internal-control system.
#include <algorithm>

#include "data/errors.h"
#include "data/funcoes.h"
#include "data/validadores.h"
#include "registers/cadastros.h"
#include "registers/cadastros_kit.h"
#include "registers/pesquisas.h"

namespace aplicmt::registers {

namespace kit {

// Builds the field as a code list and then switches its kind to Opcoes, so the radio buttons keep
// the pairing of item and code that listaCodigos sets up: choosing "1 - Poder Executivo" in the
// SCI register stores "1".
Campo opcoes(std::string coluna, std::string rotulo, std::vector<std::string> itens,
             std::vector<std::string> valores) {
    Campo c = listaCodigos(std::move(coluna), std::move(rotulo), std::move(itens),
                           std::move(valores));
    c.tipo = TipoCampo::Opcoes;
    return c;
}

// Takes the field by value and returns the changed copy, so the caller's field is untouched. The
// look-up action returns whether a row was chosen, and the exit hook's Saida is handed back when
// the field is left.
Campo comPesquisa(Campo c, std::function<bool(Registro&)> acao, std::function<Saida(Registro&)> sair) {
    c.pesquisa = TipoPesquisa::Propria;
    c.acaoPesquisa = std::move(acao);
    c.aoSair = std::move(sair);
    // The text beside the field is where the exit hooks of this file show the row they found, such
    // as a supplier's NOME.
    c.rotuloAoLado = true;
    return c;
}

// The date, decimal and number fields differ only in the TipoCampo handed to comTipo.
Campo data(std::string coluna, std::string rotulo) {
    return comTipo(std::move(coluna), std::move(rotulo), TipoCampo::Data);
}

Campo valor(std::string coluna, std::string rotulo) {
    return comTipo(std::move(coluna), std::move(rotulo), TipoCampo::Decimal);
}

Campo numero(std::string coluna, std::string rotulo) {
    return comTipo(std::move(coluna), std::move(rotulo), TipoCampo::Numero);
}

// Returns a null Value in two cases: the column is null, or its text, with surrounding blanks
// removed, does not parse as a Date. Callers test isNull before binding the result to a query, so
// a half-typed date never reaches the database.
Value dataDigitada(const Registro& r, const std::string& coluna) {
    const Value v = r.valor(coluna);
    if (v.isNull()) return {};
    if (auto d = Date::parse(AllTrim(v.asString()))) return Value(*d);
    return {};
}

// Replaces any condition the check already had instead of combining with it, so wrapping a check
// that has its own quando drops the old one.
Verificacao quando(Verificacao v, std::function<bool(Registro&)> cond) {
    v.quando = std::move(cond);
    return v;
}

// The code is read through inteiroDigitado, so DESFOR is queried with an integer value rather than
// the raw text, and the supplier's NOME is the column shown beside it.
Saida fornecedorAoSair(Registro& r, const std::string& coluna) {
    return confereAoSair(r, coluna, "select * FROM DESFOR where CODIF = ?",
                         inteiroDigitado(r, coluna), "NOME");
}

Campo fornecedor(std::string coluna, std::string rotulo, std::string titulo,
                 std::string ordem) {
    // The column name is copied before coluna is moved into numero, because both lambdas need it
    // and the order in which comPesquisa's arguments are built is unspecified.
    const std::string col = coluna;
    // titulo and ordem are captured by value, so the look-up keeps them after this call has
    // returned.
    return comPesquisa(
        numero(std::move(coluna), std::move(rotulo)),
        [col, titulo, ordem](Registro& r) { return pesquisaFornecedor(r, col, titulo, ordem); },
        [col](Registro& r) { return fornecedorAoSair(r, col); });
}

}  // namespace kit

namespace {

using namespace kit;

// Stored as typed: the hooks below compare the field's text literally with "SIM" and "NÃO", so the
// accented spelling must match these items.
const std::vector<std::string> kSimNao = {"SIM", "NÃO"};
// Shared note text: sci and remResp show it in this order, ciPlano with the two lines swapped.
const std::vector<std::string> kNotasMesAno = {"Mês/Ano: 99/ANO (Carga Inicial)",
                                               "Mês/Ano: MÊS/ANO (Mensal)"};

// ------------------------------------------------------------------ internal control

Descricao sci() {
    // The list opens with the highest CODIGO first.
    Descricao d = comCodigo(
        base("10.01", "TFrmSci", "Controle Interno SCI", "TCEMT_SCI", "CODIGO DESCENDING"));
    Campo implantado = lista("IMPLANTADO", "Implantado", kSimNao);
    // Leaving the field with "NÃO" disables ORGAO and wipes its value; any other text, an empty
    // one included, enables it again.
    implantado.aoSair = [](Registro& r) -> Saida {
        if (r.texto("IMPLANTADO") == "NÃO")
            r.desligaELimpa("ORGAO");
        else
            r.habilita("ORGAO", true);
        return {};
    };
    // The law look-up: the law's number and its approval date.
    Campo lei = texto("LEI", "Lei");
    lei.pesquisa = TipoPesquisa::Propria;
    // Lets the user pick a row of TCEMT_LEI ordered by entity and number. On cancel it returns
    // false and leaves LEI and DTLEI as they were; on a pick both come from the same row, so
    // number and date always belong to one law.
    lei.acaoPesquisa = [](Registro& r) {
        auto l = r.escolhe(TipoEscolha::Pesquisa, "Pesquisar Leis",
                           "SELECT * FROM TCEMT_LEI ORDER BY EMPRESA, LEI_NUMERO");
        if (!l) return false;
        // LEI is a text field, so the number is stored as its string form.
        r.define("LEI", Value((*l)["LEI_NUMERO"].asString()));
        r.define("DTLEI", (*l)["DATAAPROVACAO"]);
        return true;
    };
    // ORGAO's buttons store "1", "2" or "3", the codes given after the items.
    campos(d, {entidade(), texto("MES", "Mês"), texto("ANO", "Ano"), implantado,
               opcoes("ORGAO", "Orgão Central",
                      {"1 - Poder Executivo", "2 - Poder Legislativo (sem subordinação às normas)",
                       "3 - Poder Legislativo (com subordinação às normas)"},
                      {"1", "2", "3"}),
               lei, data("DTLEI", "Data Lei")});
    d.notas = kNotasMesAno;
    // A new record starts with ORGAO "1", the first button.
    d.aoIncluir = [](Registro& r) { r.define("ORGAO", Value("1")); };
    // Opening an existing record only toggles ORGAO's availability and never clears it, unlike the
    // exit hook, so a stored ORGAO stays visible although disabled when IMPLANTADO is "NÃO".
    d.aoAlterar = [](Registro& r) { r.habilita("ORGAO", r.texto("IMPLANTADO") != "NÃO"); };
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"MES", "Campo Mês Obrigatório!!!"},
                     {"ANO", "Campo Ano Obrigatório!!!"},
                     {"IMPLANTADO", "Campo Implantado Obrigatório!!!"}});
    // Only the exact text "SIM" makes the law required; IMPLANTADO itself is checked as required
    // just above, so an empty value is reported there instead.
    auto sim = [](Registro& r) { return r.texto("IMPLANTADO") == "SIM"; };
    d.verificacoes.push_back(quando(obrigatorio("LEI", "Campo Lei Obrigatório!!!"), sim));
    d.verificacoes.push_back(quando(obrigatorio("DTLEI", "Campo Data da Lei Obrigatório!!!"), sim));
    // The law of that number approved on exactly that date.
    Verificacao lei2 =
        obrigatorio("LEI", "Campo de LEI e Ano da Lei não existem no cadastro de LEIS!!!");
    lei2.icone = BoxIcon::Error;
    lei2.quando = sim;
    // Fails when the law number or the date cannot be read into a value, or when the query finds
    // no row. Example: law 12 exists but DTLEI differs from its DATAAPROVACAO by a day; the query
    // returns nothing and the error icon is shown.
    lei2.falha = [](Registro& r) {
        const Value n = inteiroDigitado(r, "LEI"), dt = dataDigitada(r, "DTLEI");
        return n.isNull() || dt.isNull() ||
               r.consulta("Select LEI_NUMERO from TCEMT_LEI where LEI_Numero = ? and "
                          "DATAAPROVACAO = ?",
                          {n, dt})
                   .empty();
    };
    d.verificacoes.push_back(lei2);
    return d;
}

// Court-code field SADM read from SISTEMA_ADMINISTRATIVO.XML, shared by the norms and plan
// registers so both offer the same code list.
Campo sistemaAdministrativo() {
    return courtCode("SADM", "Sist.Administ.", TipoCampo::CodigoTI, "SISTEMA_ADMINISTRATIVO.XML",
                     "SADMIN_CODIGO", "SADMIN_DESCRICAO", "T.I. SISTEMA ADMINISTRATIVO");
}

Descricao ciNormas() {
    Descricao d = comCodigo(base("10.02", "TFrmCiNormas", "Cadatro de Controle Interno Normas",
                                 "TCEMT_CINORMAS", "CODIGO DESCENDING"));
    campos(d, {entidade(), data("DATA_CADASTRO", "Data Referência"), sistemaAdministrativo(),
               texto("ASSUNTO", "Assunto/Norma")});
    d.notas = {"Se Informar a Data em 01/01 o registro", "será enviado na Carga Inicial"};
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"DATA_CADASTRO", "Campo Data de Cadastro Obrigatório!!!"},
                     {"SADM", "Campo Sistema Administrativo Obrigatório!!!"},
                     {"ASSUNTO", "Campo Assunto/Norma Obrigatório!!!"}});
    return d;
}

Descricao ciPlano() {
    Descricao d = comCodigo(base("10.03", "TFrmCiPlano", "Controle Interno Plano", "TCEMT_CIPLANO",
                                 "CODIGO DESCENDING"));
    campos(d, {entidade(), sistemaAdministrativo(), texto("MES", "Mês"), texto("ANO", "Ano"),
               valor("PERC", "Perc. Conclusão")});
    // The two notes are swapped relative to sci and remResp.
    d.notas = {kNotasMesAno[1], kNotasMesAno[0]};
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"SADM", "Campo Sistema Administrativo Obrigatório!!!"},
                     {"MES", "Campo Mês Obrigatório!!!"},
                     {"ANO", "Campo Ano Obrigatório!!!"},
                     {"PERC", "Campo Percentual Conclusão Obrigatório!!!"}});
    return d;
}

// ------------------------------------------------------------------ officials

Descricao cadResp() {
    // Not built with comCodigo: this register is keyed by PESS_MATRICULA, which the user types,
    // and its list runs by NOME.
    Descricao d =
        base("11.01", "TFrmCadResp", "Cadastro de Responsáveis", "TCEMT_RESP", "NOME ASCENDING");
    d.chave = {"PESS_MATRICULA"};
    Campo cpfConjuge = texto("CPFCONJUGUE", "CPF Conjuge");
    // The spouse's CPF gets only the input mask; unlike CPF it has no exit hook and no digit
    // check.
    cpfConjuge.mascara = "000.000.000-00";
    Campo cep = texto("CEP", "CEP");
    cep.mascara = "00000-000";
    Campo cpf = texto("CPF", "CPF");
    // On leaving, a non-empty CPF is rewritten by MascaraCnpjCpfCei; the checks below read the
    // length of that rewritten text to tell a CPF from a CNPJ.
    cpf.aoSair = [](Registro& r) -> Saida {
        if (!r.vazio("CPF")) r.define("CPF", Value(MascaraCnpjCpfCei(r.texto("CPF"))));
        return {};
    };
    campos(d, {texto("PESS_MATRICULA", "Matricula"), texto("NOME", "Nome"), texto("RG", "RG"),
               lista("CASADO", "Casado", kSimNao), texto("CONJUGUE", "Conjuge"), cpfConjuge,
               texto("NOMEPAI", "Pai"), texto("NOMEMAE", "Mãe"), texto("ENDERECO", "Endereço"),
               texto("COMPLEMENTO", "Complemento"), texto("BAIRRO", "Bairro"), cep,
               texto("FONE", "Telefone"), texto("CELULAR", "Celular"), texto("EMAIL", "Email"),
               texto("CRC", "CRC"), cpf,
               lista("TIPO", "Tipo", {"1 - SERVIDOR", "2 - NÃO SERVIDOR"})});
    // New officials start as married, which makes the spouse's name and CPF required until CASADO
    // is changed.
    d.aoIncluir = [](Registro& r) { r.define("CASADO", Value("SIM")); };
    obrigatorios(d, {{"PESS_MATRICULA", "Campo \"Matricula\" Obrigatório!!!"}});
    Verificacao semCpf = obrigatorio("CPF", "Campo \"CPF\" Obrigatório!!!");
    // Counts only digits, so a CPF made of blanks and punctuation alone still counts as missing.
    semCpf.falha = [](Registro& r) { return OnlyDigit(r.texto("CPF")).empty(); };
    // charCount of the formatted text: 14 characters, the length of the mask 000.000.000-00,
    // routes to the CPF digit check, 18 to the CNPJ digit check, and any other length fails the
    // format check. Example: "123" has 3 characters, so of the three only formato runs, and it
    // fails.
    auto tamanho = [](Registro& r) { return charCount(r.texto("CPF")); };
    Verificacao digitosCpf = obrigatorio("CPF", "CPF do Responsavel Inválido");
    digitosCpf.quando = [tamanho](Registro& r) { return tamanho(r) == 14; };
    digitosCpf.falha = [](Registro& r) { return !ValidaCPF(r.texto("CPF")); };
    Verificacao formato = obrigatorio("CPF", "CPF/CNPJ do Responsavel Inválido");
    formato.quando = [tamanho](Registro& r) { return tamanho(r) != 14; };
    formato.falha = [tamanho](Registro& r) { return tamanho(r) != 18; };
    Verificacao digitosCnpj = obrigatorio("CPF", "CNPJ do Responsavel Inválido");
    digitosCnpj.quando = [tamanho](Registro& r) { return tamanho(r) == 18; };
    digitosCnpj.falha = [](Registro& r) { return !ValidaCNPJ(r.texto("CPF")); };
    // The four CPF checks are added together, so they sit after the matrícula check and before the
    // TIPO check in the list.
    d.verificacoes.insert(d.verificacoes.end(), {semCpf, digitosCpf, formato, digitosCnpj});
    obrigatorios(d, {{"TIPO", "Campo \"TIPO\" é Obrigatório!!!"}});
    Verificacao unica = obrigatorio("PESS_MATRICULA", "Matrícula já Cadastrada!!!");
    // Runs on insert, or on edit only when the matrícula differs from the value read, so saving an
    // unchanged record is not refused for finding its own row in TCEMT_RESP.
    unica.quando = [](Registro& r) {
        return r.inserindo() || r.texto("PESS_MATRICULA") != r.valorLido("PESS_MATRICULA").asString();
    };
    // Fails when any row of TCEMT_RESP already has the typed matrícula.
    unica.falha = [](Registro& r) {
        return !r.consulta("SELECT * FROM TCEMT_RESP WHERE PESS_MATRICULA = ?",
                           {Value(r.texto("PESS_MATRICULA"))})
                    .empty();
    };
    d.verificacoes.push_back(unica);
    obrigatorios(d, {{"NOME", "Campo \"Nome\" Obrigatório!!!"}, {"RG", "Campo \"RG\" Obrigatório!!!"}});
    // The spouse's name and CPF are required only while CASADO is exactly "SIM".
    auto casado = [](Registro& r) { return r.texto("CASADO") == "SIM"; };
    d.verificacoes.push_back(
        quando(obrigatorio("CONJUGUE", "Campo \"Nome do Conjugue\" Obrigatório!!!"), casado));
    d.verificacoes.push_back(
        quando(obrigatorio("CPFCONJUGUE", "Campo \"CPF do Conjugue\" Obrigatório!!!"), casado));
    obrigatorios(d, {{"NOMEMAE", "Campo \"Nãe\" Obrigatório!!!"},
                     {"ENDERECO", "Campo \"Endereço\" Obrigatório!!!"},
                     {"BAIRRO", "Campo \"Bairro\" Obrigatório!!!"},
                     {"CEP", "Campo \"CEP\" Obrigatório!!!"},
                     {"FONE", "Campo \"TELEFONE\" é Obrigatório!!!"},
                     {"CELULAR", "Campo \"CELULAR\" é Obrigatório!!!"},
                     {"EMAIL", "Campo \"E-MAIL\" é Obrigatório!!!"}});
    // Deletion is allowed only when no activity period in TCEMT_RESPATIV refers to the matrícula;
    // otherwise the dependency message is shown and false cancels the deletion.
    d.podeExcluir = [](Registro& r) {
        if (r.consulta("SELECT * FROM TCEMT_RESPATIV where pess_matricula = ?",
                       {Value(r.texto("PESS_MATRICULA"))})
                .empty())
            return true;
        r.mostra({"Dependência", BoxIcon::Warning,
                  "Existem registros para excluir no Menu Periodo Atividade.\rAntes de Excluir "
                  "remova os registros ligados a este lançamento.\r\rProcesso Cancelado!!!"});
        return false;
    };
    return d;
}

// Court-code field TIPO_RESP from TIPO_RESPONSAVEL.XML; callers pass only the look-up title.
Campo tipoResponsavel(std::string titulo) {
    return courtCode("TIPO_RESP", "Tipo Resp.", TipoCampo::CodigoTI, "TIPO_RESPONSAVEL.XML",
                     "TRESP_CODIGO", "TRESP_DESCRICAO", std::move(titulo));
}

Descricao remResp() {
    Descricao d = comCodigo(base("11.02", "TFrmRemResp", "Remuneração Responsável",
                                 "TCEMT_REMRESP", "CODIGO DESCENDING"));
    Campo tipo = tipoResponsavel("T.I. TIPO RESPONSÁVEL");
    // This register stores the type in TIPO, so the shared field's column is renamed before it is
    // added.
    tipo.coluna = "TIPO";
    campos(d, {entidade(), tipo, texto("MES", "Mês"), texto("ANO", "Ano"), texto("LEI", "Lei"),
               data("DTLEI", "Data Lei"), data("DTVIG", "Vig.Subsidio"), valor("VALOR", "Valor")});
    d.notas = kNotasMesAno;
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"TIPO", "Campo Tipo do Responsável Obrigatório!!!"},
                     {"MES", "Campo Mês Obrigatório!!!"},
                     {"ANO", "Campo Ano Obrigatório!!!"},
                     {"LEI", "Campo Lei Obrigatório!!!"},
                     {"DTLEI", "Campo Data da Lei Obrigatório!!!"},
                     {"DTVIG", "Campo Data da Vigência Obrigatório!!!"},
                     {"VALOR", "Campo Valor Obrigatório!!!"}});
    return d;
}

Descricao respAtiv() {
    Descricao d = comCodigo(base("11.03", "TFrmRespAtiv", "Responsável Período Atividade",
                                 "TCEMT_RESPATIV", "CODIGO DESCENDING"));
    // The exit check trims the typed matrícula before looking it up in TCEMT_RESP and shows the
    // official's NOME beside it.
    Campo resp = comPesquisa(
        texto("PESS_MATRICULA", "Responsável"),
        [](Registro& r) { return pesquisaResponsavel(r, "PESS_MATRICULA"); },
        [](Registro& r) {
            return confereAoSair(r, "PESS_MATRICULA",
                                 "select * from TCEMT_RESP where PESS_MATRICULA = ?",
                                 Value(AllTrim(r.texto("PESS_MATRICULA"))), "NOME");
        });
    // The organ is checked in TABORGAO by ORGAO, its trimmed code bound as text, and its name is
    // shown beside it.
    Campo orgao = comPesquisa(
        texto("ORG_CODIGO", "Orgão"), [](Registro& r) { return pesquisaOrgao(r, "ORG_CODIGO"); },
        [](Registro& r) {
            return confereAoSair(r, "ORG_CODIGO",
                                 "select distinct ORGAO,nome from TABORGAO where ORGAO = ?",
                                 Value(AllTrim(r.texto("ORG_CODIGO"))), "NOME");
        });
    campos(d, {resp, tipoResponsavel("T.I. TIPO DE RESPONSÁVEL"),
               opcoes("TIPO_ATIV", "Tipo de Atividade", {"1-Inicio Atividade", "2-Fim Atividade"},
                      {"1", "2"}),
               data("DATA_REF", "Data Inicio/Fim"), orgao, lista("ORDENADOR", "Ordenador", kSimNao)});
    // New periods default to the start of activity, code "1", and to ORDENADOR "NÃO".
    d.aoIncluir = [](Registro& r) {
        r.define("TIPO_ATIV", Value("1"));
        r.define("ORDENADOR", Value("NÃO"));
    };
    obrigatorios(d, {{"PESS_MATRICULA", "Campo \"Responsável\" Obrigatório!!!"},
                     {"TIPO_RESP", "Campo \"Tipo Responsável\" Obrigatório!!!"},
                     {"DATA_REF", "Campo \"Data Inicio/Fim\" Obrigatório!!!"},
                     {"ORG_CODIGO", "Campo \"Orgão\" Obrigatório!!!"}});
    return d;
}

// Officials whose assets are declared: the types the court asks a declaration of.
const std::vector<std::string> kTiposDeclaram = {"03", "04", "05", "10", "11"};

// An activity period of one of `tipos` (empty: of any type), by its code.
std::string sqlAtividade(const std::vector<std::string>& tipos) {
    // With an empty list only the code is matched, so respDiv's field accepts a period of any
    // type; otherwise the clause built by tiposEmLista limits TIPO_RESP to the given codes.
    return "select * FROM TCEMT_RESPATIV WHERE CODIGO = ?" +
           (tipos.empty() ? std::string() : " AND TIPO_RESP IN " + tiposEmLista(tipos));
}

// The look-up lists periods of the given types and the exit hook checks the typed code against the
// same statement, showing the period's PESS_MATRICULA beside it.
Campo atividade(std::string rotulo, std::vector<std::string> tipos) {
    return comPesquisa(
        numero("CODATIV", std::move(rotulo)),
        [tipos](Registro& r) { return pesquisaAtividade(r, "CODATIV", tipos); },
        [tipos](Registro& r) {
            return confereAoSair(r, "CODATIV", sqlAtividade(tipos), inteiroDigitado(r, "CODATIV"),
                                 "PESS_MATRICULA");
        });
}

Descricao respBem() {
    Descricao d = comCodigo(base("11.04", "TFrmRespBem", "Declaração Bem Responsável",
                                 "TCEMT_RESPBEM", "CODIGO"));
    // kTiposDeclaram limits both the look-up and the exit check of the activity field to the
    // declaring types.
    campos(d, {atividade("Resp. Ativ.", kTiposDeclaram), data("DATA_DECL", "Data Declaração"),
               courtCode("TIPO_BEM", "Tipo de Bem", TipoCampo::CodigoTI, "TIPO_BEM.XML",
                         "BEM_CODIGO", "BEM_DESCRICAO", "T.I. TIPO DE BEM"),
               texto("COMPL_BEM", "Complemento"), texto("REG_CARTORIO", "Reg.Cartório"),
               texto("CARTORIO", "Cartório"), texto("ENDERECO", "Endereço Cartório"),
               data("DTAQUISICAO", "Data Aquisição"),
               fornecedor("CODIF", "Fornecedor", "Pesquisar Fornecedor", "NOME"),
               valor("VALOR", "Valor")});
    obrigatorios(d, {{"CODATIV", "Campo \"Responsável\" Obrigatório!!!"}});
    // A period typed and kept although its look-up was cancelled is refused here too.
    Verificacao tipo = obrigatorio(
        "CODATIV", "Período de Atividade não é de um responsável que declara bens (tipos 03, "
                   "04, 05, 10 e 11)!!!");
    // Fails when the code cannot be read as an integer or no period with that code has one of the
    // declaring types, whatever the look-up did before.
    tipo.falha = [](Registro& r) {
        const Value c = inteiroDigitado(r, "CODATIV");
        return c.isNull() || r.consulta(sqlAtividade(kTiposDeclaram), {c}).empty();
    };
    d.verificacoes.push_back(tipo);
    obrigatorios(d, {{"DATA_DECL", "Campo \"Data de Inscrição\" Obrigatório!!!"},
                     {"TIPO_BEM", "Campo \"Tipo de Bem\" Obrigatório!!!"}});
    return d;
}

Descricao respDiv() {
    Descricao d = comCodigo(base("11.05", "TFrmRespDiv", "Responsável Saldo Dívida",
                                 "TCEMT_RESPDIV", "CODIGO"));
    // An empty type list: a debt balance may belong to a period of any responsible type.
    campos(d, {atividade("Resp.Ativ.", {}), data("DATASALDO", "Data Saldo"),
               comTipo("ORIGEM_DIVIDA", "Descrição da Origem da Dívida", TipoCampo::Memo),
               valor("VALOR", "Valor")});
    obrigatorios(d, {{"CODATIV", "Campo \"Resp.Ativ.\" Obrigatório!!!"},
                     {"DATASALDO", "Campo \"Data Saldo\" Obrigatório!!!"},
                     {"ORIGEM_DIVIDA", "Campo \"Origem da Dívida\" Obrigatório!!!"},
                     {"VALOR", "Campo \"Valor\" Obrigatório!!!"}});
    return d;
}

// ------------------------------------------------------------------ public debt

// The debt type as the rules read it: blanks removed, two digits.
std::string tipoDivida(const Registro& r) {
    std::string t = r.texto("TIPO");
    // Every blank is removed, not only the outer ones, and StrZero makes the text two digits, so
    // "1" compares as "01" with the rule lists.
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return StrZero(2, t);
}

// A rule applies when the type's presence in its list equals quandoNaLista. Example: with tipos
// {"11"} and quandoNaLista false, type "05" is outside the list, false equals false, so the rule
// applies; type "11" is inside, true differs from false, so it does not.
bool aplica(const RegraTipoDivida& regra, const std::string& tipo) {
    const bool dentro =
        std::find(regra.tipos.begin(), regra.tipos.end(), tipo) != regra.tipos.end();
    return dentro == regra.quandoNaLista;
}

// Returns the first rule that lists the field. A field in no rule throws ConfigError, and since
// seAplica calls this inside a check's condition, the error surfaces when that condition is
// evaluated, not when the description is built.
const RegraTipoDivida& regraDe(const std::string& campo) {
    for (const auto& r : regrasTipoDivida())
        if (std::find(r.campos.begin(), r.campos.end(), campo) != r.campos.end()) return r;
    throw ConfigError("Campo sem regra: " + campo);
}

// Fields that apply enabled; the others disabled (and cleared, where the rule says so).
void aplicaRegras(Registro& r, bool limpa) {
    // The type is read once and each field of each rule is set from it. A field whose rule has
    // limpa false is only disabled, even when limpa is true here.
    const std::string tipo = tipoDivida(r);
    for (const auto& regra : regrasTipoDivida())
        for (const auto& c : regra.campos) {
            if (aplica(regra, tipo))
                r.habilita(c, true);
            else if (limpa && regra.limpa)
                r.desligaELimpa(c);
            else
                r.habilita(c, false);
        }
}

// "1" enables CONTRATO and disables NUMINICIAL without clearing it; any other value disables and
// clears CONTRATO and enables NUMINICIAL only for "2". Example: "0" leaves both disabled, with
// CONTRATO emptied.
void aplicaContratoTitulo(Registro& r) {
    const std::string ct = r.texto("CONTRATOTITULO");
    if (ct == "1") {
        r.habilita("CONTRATO", true);
        r.habilita("NUMINICIAL", false);
    } else {
        r.desligaELimpa("CONTRATO");
        r.habilita("NUMINICIAL", ct == "2");
    }
}

// The field name is copied out of v before v is returned, and the condition looks the rule up at
// each evaluation, so the check is required exactly when aplicaRegras would enable the field for
// the current type.
Verificacao seAplica(Verificacao v) {
    const std::string campo = v.campo;
    v.quando = [campo](Registro& r) { return aplica(regraDe(campo), tipoDivida(r)); };
    return v;
}

Descricao dividaPublica() {
    Descricao d = comCodigo(base("12.01", "TFrmDividaPublica",
                                 "Lançamento de Inscrição da Dívida Pública",
                                 "TCEMT_DIVIDAPUBLICA", "CODIGO DESCENDING"));
    // The buttons store "1", "2" and "0", the codes aplicaContratoTitulo and the checks below
    // compare with.
    Campo ct = opcoes("CONTRATOTITULO", "Contrato/Título",
                      {"1 - Contrato", "2 - Titulo da Dívida ou Letra do Tesouro", "0 - Nenhum"},
                      {"1", "2", "0"});
    ct.aoSair = [](Registro& r) -> Saida {
        aplicaContratoTitulo(r);
        return {};
    };
    Campo tipo = courtCode("TIPO", "Tipo Dívida", TipoCampo::CodigoTI, "TIPO_DIVIDA_PUBLICA.XML",
                           "TDVPB_CODIGO", "TDVPB_DESCRICAO", "T.I. TIPO DA DÍVIDA PÚBLICA");
    // Changing the type re-evaluates availability and clears the fields whose rules allow
    // clearing.
    tipo.aoSair = [](Registro& r) -> Saida {
        aplicaRegras(r, true);
        return {};
    };
    // The exit check looks the trimmed code up in CONTRATOS and shows the contract's OBJETO beside
    // it.
    Campo contrato = comPesquisa(
        texto("CONTRATO", "Contrato"), [](Registro& r) { return pesquisaContrato(r, "CONTRATO"); },
        [](Registro& r) {
            return confereAoSair(r, "CONTRATO", "select * FROM CONTRATOS where CODIGO = ?",
                                 Value(AllTrim(r.texto("CONTRATO"))), "OBJETO");
        });
    contrato.mascara = "0000/00";
    campos(d, {entidade(), ct, texto("LEI", "Lei"), data("DTLEI", "Data da Lei"), tipo,
               texto("OUTRO_TIPO", "Outro Tipo de Dívida"),
               texto("NUMDOCUMENTO", "Núm. Documento"),
               courtCode("TIPOMOEDA", "Tipo Moeda", TipoCampo::CodigoTI, "TIPO_MOEDA.XML",
                         "TMO_CODIGO", "TMO_DESCRICAO", "T.I. TIPO DA MOEDA"),
               valor("VALORAUTORIZADO", "Valor Autorizado Lei"),
               valor("VALORCONTRATADO", "Valor Contratado"), numero("QTDPARCELA", "Qtd.Parcela"),
               valor("VALORPARCELA", "Valor Parcela"), data("DTPRIMEIRAPARCELA", "Data 1ª Parcela"),
               fornecedor("CODIF", "Credor", "Pesquisar Fornecedor "),
               courtCode("BANCO", "Banco", TipoCampo::CodigoTI, "BANCO.XML", "BCO_CODIGO",
                         "BCO_NOME", "T.I. BANCO"),
               contrato, numero("NUMINICIAL", "Num.Inicial"), data("DATAINSC", "Data Inscr/Liber."),
               numero("SEQPRECATORIO", "Seq.Insc.Precatório")});
    // CONTRATO starts disabled on a new record; only leaving CONTRATOTITULO with "1" enables it.
    d.aoIncluir = [](Registro& r) { r.habilita("CONTRATO", false); };
    // The fields that do not apply to the stored type are offered disabled, not cleared.
    d.aoAlterar = [](Registro& r) {
        aplicaRegras(r, false);
        // Sets CONTRATO's availability like aplicaContratoTitulo, but without clearing it and
        // without touching NUMINICIAL.
        r.habilita("CONTRATO", r.texto("CONTRATOTITULO") == "1");
    };
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"TIPO", "Campo Tipo da Dívida Obrigatório!!!"}});
    // Each seAplica check reads the rule of its own field, so LEI is required only for the types
    // its rule treats as applicable.
    d.verificacoes.push_back(seAplica(obrigatorio("LEI", "Campo \"Lei\" Obrigatório!!!")));
    d.verificacoes.push_back(seAplica(obrigatorio("DTLEI", "Campo \"Data da Lei\" Obrigatório!!!")));
    d.verificacoes.push_back(
        seAplica(obrigatorio("OUTRO_TIPO", "Campo \"Outro Tipo da Dívida\" Obrigatório!!!")));
    d.verificacoes.push_back(
        seAplica(obrigatorio("NUMDOCUMENTO", "Campo \"Num.Documento\" Obrigatório!!!")));
    // TIPOMOEDA and the contracted values below are required for every debt type.
    obrigatorios(d, {{"TIPOMOEDA", "Campo \"Tipo Moeda\" Obrigatório!!!"}});
    d.verificacoes.push_back(
        seAplica(obrigatorio("VALORAUTORIZADO", "Campo \"Valor Autorizado Lei\" Obrigatório!!!")));
    d.verificacoes.push_back(seAplica(obrigatorio(
        "SEQPRECATORIO", "Campo \"Sequência de Inscrição do Precatório\" Obrigatório!!!")));
    obrigatorios(d, {{"VALORCONTRATADO", "Campo \"Valor Contratado\" Obrigatório!!!"},
                     {"QTDPARCELA", "Campo \"Qtd.Parcela\" Obrigatório!!!"},
                     {"VALORPARCELA", "Campo \"Valor Parcela\" Obrigatório!!!"},
                     {"DTPRIMEIRAPARCELA", "Campo \"Data da 1ª Parcela\" Obrigatório!!!"}});
    d.verificacoes.push_back(seAplica(obrigatorio("CODIF", "Campo \"Credor\" Obrigatório!!!")));
    d.verificacoes.push_back(seAplica(obrigatorio("BANCO", "Campo \"Banco\" Obrigatório!!!")));
    // CONTRATO and NUMINICIAL follow CONTRATOTITULO rather than the type rules: required for "1"
    // and for "2" respectively, neither for "0".
    d.verificacoes.push_back(quando(obrigatorio("CONTRATO", "Campo \"Contrato\" Obrigatório!!!"),
                                    [](Registro& r) { return r.texto("CONTRATOTITULO") == "1"; }));
    d.verificacoes.push_back(
        quando(obrigatorio("NUMINICIAL", "Campo \"Num.Inicial\" Obrigatório!!!"),
               [](Registro& r) { return r.texto("CONTRATOTITULO") == "2"; }));
    obrigatorios(d, {{"DATAINSC", "Campo \"Data da Inscrição\" Obrigatório!!!"}});
    return d;
}

Descricao dividaSaldo() {
    Descricao d = base("12.02", "TFrmDividaSaldo", "Lançamento de Saldo da Dívida Pública",
                       "TCEMT_DIVIDASALDO", "DATAREF ASCENDING");
    // Not built with comCodigo: a balance is keyed by the debt and its reference date together,
    // and its list runs by date.
    d.chave = {"CODDIVIDA", "DATAREF"};
    Campo divida = comPesquisa(
        numero("CODDIVIDA", "Dívida"),
        [](Registro& r) {
            return pesquisaEm(r, "CODDIVIDA", TipoEscolha::Pesquisa, "Pesquisar Divida",
                              "SELECT * FROM TCEMT_DIVIDAPUBLICA ORDER BY CODIGO", "CODIGO");
        },
        [](Registro& r) {
            // The typed code is bound as an integer and no column is named to show beside it.
            return confereAoSair(r, "CODDIVIDA",
                                 "select * from TCEMT_DIVIDAPUBLICA where CODIGO = ?",
                                 inteiroDigitado(r, "CODDIVIDA"));
        });
    campos(d, {divida, data("DATAREF", "Data de Ref."), valor("VALOR", "Valor"),
               numero("QTDPARCELA", "Qtd.Parcela")});
    obrigatorios(d, {{"CODDIVIDA", "Campo Dívida Obrigatório!!!"},
                     {"DATAREF", "Campo Data de Referencia Obrigatório!!!"},
                     {"VALOR", "Campo Valor Obrigatório!!!"},
                     {"QTDPARCELA", "Campo Quantidade Obrigatório!!!"}});
    // Built directly instead of through obrigatorio, so it carries no message of its own; the
    // failure shows the warning itself before reporting the fault.
    Verificacao unica;
    unica.campo = "CODDIVIDA";
    // Runs on insert, or when either key part differs from what was read, so an unchanged record
    // does not collide with its own row.
    unica.quando = [](Registro& r) {
        return r.inserindo() || r.texto("CODDIVIDA") != r.valorLido("CODDIVIDA").asString() ||
               r.texto("DATAREF") != r.valorLido("DATAREF").asString();
    };
    // An unreadable code or date returns false here and is left to the required-field checks
    // above; a row of TCEMT_DIVIDASALDO with the same pair shows the warning with the typed date
    // and fails.
    unica.falha = [](Registro& r) {
        const Value c = inteiroDigitado(r, "CODDIVIDA"), dt = dataDigitada(r, "DATAREF");
        if (c.isNull() || dt.isNull() ||
            r.consulta("SELECT * FROM TCEMT_DIVIDASALDO WHERE CODDIVIDA = ? AND DATAREF = ?",
                       {c, dt})
                .empty())
            return false;
        r.mostra({"Atenção", BoxIcon::Warning,
                  "Dívida já Cadatrada na data de " + r.texto("DATAREF") + "!!!"});
        return true;
    };
    d.verificacoes.push_back(unica);
    return d;
}

}  // namespace

// Each field passed to seAplica in dividaPublica must appear in some rule here, since regraDe
// throws for any other. A field listed twice would be governed by its first rule in the checks,
// while aplicaRegras would set it once per rule, the later rule winning.
const std::vector<RegraTipoDivida>& regrasTipoDivida() {
    static const std::vector<RegraTipoDivida> regras = {
        {{"OUTRO_TIPO"}, {"99"}, true, true},
        {{"SEQPRECATORIO"}, {"11"}, true, false},
        {{"LEI", "DTLEI", "VALORAUTORIZADO"}, {"11"}, false, true},
        {{"NUMDOCUMENTO"}, {"01", "06", "07", "08", "09", "10", "11", "12"}, true, true},
        {{"CODIF"}, {"02", "11", "16", "17"}, true, true},
        {{"BANCO"}, {"01", "08", "09"}, true, true},
    };
    return regras;
}

// Built once, on the first call: each description function runs a single time and the list keeps
// the registers in their order, from 10.01 to 12.02.
const std::vector<Descricao>& cadastrosControle() {
    static const std::vector<Descricao> todos = {sci(),      ciNormas(), ciPlano(),
                                                 cadResp(),  remResp(),  respAtiv(),
                                                 respBem(),  respDiv(),  dividaPublica(),
                                                 dividaSaldo()};
    return todos;
}

}  // namespace aplicmt::registers
