/*
 * Builds the descriptions of the tax ("09.01") and non-tax ("09.02") active-debt windows and runs
 * the window's state over them. Each window has three Descricao: the inscriptions, and the
 * write-offs and executions that take the current inscription's CODIGO as their CODINSC parameter.
 * DividaAtiva owns a Registro per section. Every action first refuses while any section is in edit
 * mode, and saving a detail stamps it with the inscription's code. sincroniza re-reads the details
 * whenever the inscription current in browse mode differs from the one they were read for.
 */
#include "registers/divida_ativa.h"

#include "data/funcoes.h"
#include "registers/cadastros_kit.h"
#include "registers/pesquisas.h"

namespace aplicmt::registers {

namespace {

using namespace kit;

// The revenue codes an active debt may be inscribed under: those whose number is an analytic
// revenue account of the court's chart.
constexpr const char* kSqlReceita =
    "SELECT A.* FROM RECTAB A WHERE A.CODRENUMERO IN (SELECT SUBSTRING(B.BALCO FROM 2 FOR 10) "
    "FROM CONPLA_TCE B WHERE B.BALCO LIKE '4%' AND B.TIPO = 'A') and a.codre = ?";

// Leaving the field runs confereAoSair with kSqlReceita, the typed code as its only parameter and
// NOMRE passed alongside. The mask gives the code the dotted form that the non-tax process check
// compares against.
Campo receita() {
    Campo c = texto("CODRE", "Receita");
    c.mascara = "0000.00.00.00";
    c.pesquisa = TipoPesquisa::Receita;
    c.rotuloAoLado = true;
    c.aoSair = [](Registro& r) {
        return confereAoSair(r, "CODRE", kSqlReceita, Value(r.texto("CODRE")), "NOMRE");
    };
    return c;
}

// Every section starts from base with a code field, relabelled per section, and its Confirmar
// button captioned Gravar.
Descricao secao(const char* codigo, const char* classe, const char* cabecalho, std::string tabela,
                const char* rotuloCodigo) {
    Descricao d = comCodigo(base(codigo, classe, cabecalho, tabela));
    d.campos[0].rotulo = rotuloCodigo;
    d.legendaConfirmar = "Gravar";
    return d;
}

// Write-offs and executions list the rows of one inscription only. releDetalhes supplies the
// CODINSC parameter, and with a null code the comparison matches no row.
Descricao detalhe(const char* codigo, const char* classe, const char* cabecalho,
                  const std::string& tabela, const char* rotuloCodigo) {
    Descricao d = secao(codigo, classe, cabecalho, tabela, rotuloCodigo);
    d.sql = "SELECT * FROM " + tabela + " WHERE CODINSC = ? ORDER BY CODINSC, CODIGO";
    return d;
}

// An inscription with write-offs or executions is kept: they would be left pointing nowhere
// and vanish from the files.
std::function<bool(Registro&)> semDetalhes(std::string baixas, std::string execucoes) {
    // One query counts both detail tables by selecting from the single-row RDB$DATABASE. With 2
    // write-offs and 0 executions the sum is 2, and the deletion is refused. An empty result
    // counts as no dependants.
    return [baixas, execucoes](Registro& r) {
        const Value codigo = r.valor("CODIGO");
        const auto rows = r.consulta("SELECT (SELECT COUNT(*) FROM " + baixas +
                                         " WHERE CODINSC = ?) + (SELECT COUNT(*) FROM " +
                                         execucoes + " WHERE CODINSC = ?) FROM RDB$DATABASE",
                                     {codigo, codigo});
        if (rows.empty() || rows[0][0].asInt() == 0) return true;
        r.mostra({"Dependência", BoxIcon::Warning,
                  "Existem registros de Baixa ou Execução ligados a esta Inscrição.\rAntes de "
                  "Excluir remova os registros ligados a este lançamento.\r\rProcesso "
                  "Cancelado!!!"});
        return false;
    };
}

// Appended to the SQL built by secao, so inscriptions are listed with the highest code first. Both
// kinds check these five fields.
void inscricaoComum(Descricao& d) {
    d.sql += " ORDER BY CODIGO DESCENDING";
    d.mensagens.alterarVazio.text = "Não existem registros de Inscrição para alterar!!!";
    obrigatorios(d, {{"EMPRESA", "Campo Entidade Obrigatório!!!"},
                     {"DATAINSCRICAO", "Campo Data de Inscrição Obrigatório!!!"},
                     {"ANOREF", "Campo Ano de Referência Obrigatório!!!"},
                     {"CODRE", "Campo Receita Obrigatório!!!"},
                     {"VALOR", "Campo Valor Obrigatório!!!"}});
}

// Compares the stored text exactly: "1" to "3" qualify, while "01" or " 1" would not.
bool modalidadeComLei(Registro& r) {
    const std::string m = r.texto("MODALIDADE");
    return m == "1" || m == "2" || m == "3";
}

// Keeps obrigatorio's message but inverts its test: falha is true when the field is filled, so the
// check passes only on an empty field.
Verificacao vazioObrigatorio(const char* campo, const char* mensagem) {
    Verificacao v = obrigatorio(campo, mensagem);
    v.falha = [c = std::string(campo)](Registro& r) { return !r.vazio(c); };
    return v;
}

Descricao baixa(const char* codigo, const char* classe, const char* cabecalho,
                const std::string& tabela, bool tributaria) {
    Descricao d = detalhe(codigo, classe, cabecalho, tabela, "Cód. Baixa");
    // The tax window picks the modality from the court's XML list and searches the law register;
    // the non-tax one takes free text and has no law search.
    Campo modalidade = tributaria ? courtCode("MODALIDADE", "Modalidade", TipoCampo::CodigoTI,
                                              "MODALIDADE_BAIXA_DIVIDA_ATIVA.XML", "MBDA_CODIGO",
                                              "MBDA_DESCRICAO", "T.I. MODALIDADE BAIXA")
                                  : texto("MODALIDADE", "Modalidade");
    Campo lei = numero("LEI_NUMERO", "Lei");
    if (tributaria) lei.pesquisa = TipoPesquisa::Lei;
    campos(d, {modalidade, valor("VLRPRINCIPAL", "Vlr.Principal"),
               valor("VLRENCARGOS", "Vlr.Encargos"), lei, texto("ANOLEI", "Ano Lei"),
               texto("MOTIVO", "Motivo"), data("DTBAIXA", "Data Baixa")});
    d.grade = {"CODIGO", "MODALIDADE", "DTBAIXA", "VLRPRINCIPAL", "VLRENCARGOS",
               "MOTIVO", "LEI_NUMERO", "ANOLEI", "CODINSC"};
    d.mensagens.alterarVazio.text = "Não existem registros de Baixas para alterar!!!";
    // Only the tax write-offs replace the deletion messages; the non-tax ones keep those of base.
    if (tributaria) {
        d.mensagens.excluirVazio.text = "Não existem registros de Baixa para excluir!!!";
        d.mensagens.perguntaExcluir.text = "Deseja realmente Excluir este Registro de Baixa?";
        d.mensagens.excluido.text = "Registro de Baixa Excluído com Sucesso!!!";
        d.mensagens.erroExcluir.text = "Erro ao Excluir o Regitro de Baixa!!!";
    }
    obrigatorios(d, {{"MODALIDADE", "Campo Modalidade Obrigatório!!!"},
                     {"VLRPRINCIPAL", "Campo Vlr.Principal Obrigatório!!!"},
                     {"VLRENCARGOS", "Campo Vlr.Encargos Obrigatório!!!"},
                     {"DTBAIXA", "Campo Data da Baixa Obrigatório!!!"}});
    // Modalities 1 to 3 are granted by a law, which must be in the register; the others
    // carry none.
    auto semLei = [](Registro& r) { return !modalidadeComLei(r); };
    // Each law check is paired with its opposite. Modality "2" needs LEI_NUMERO and ANOLEI and a
    // law that verificaLei accepts, while modality "5" must leave both empty.
    d.verificacoes.push_back(quando(obrigatorio("LEI_NUMERO", "Campo Lei Obrigatório!!!"),
                                    modalidadeComLei));
    d.verificacoes.push_back(quando(obrigatorio("ANOLEI", "Campo Ano Lei Obrigatório!!!"),
                                    modalidadeComLei));
    d.verificacoes.push_back(quando(verificaLei(), modalidadeComLei));
    d.verificacoes.push_back(quando(
        vazioObrigatorio("LEI_NUMERO", "Campo Lei não deve ser preenchido quando as Modalidade "
                                       "da Baixa for diferente de 1, 2 e 3!!!"),
        semLei));
    d.verificacoes.push_back(quando(
        vazioObrigatorio("ANOLEI", "Campo Ano Lei não deve ser preenchido quando as Modalidade "
                                   "da Baixa for diferente de 1, 2 e 3!!!"),
        semLei));
    // The motive follows its own set, 1 to 3 plus 7: modality "7" needs a motive yet must leave
    // the law empty.
    auto comMotivo = [](Registro& r) { return modalidadeComLei(r) || r.texto("MODALIDADE") == "7"; };
    d.verificacoes.push_back(
        quando(obrigatorio("MOTIVO", "Campo Motivo Obrigatório!!!"), comMotivo));
    d.verificacoes.push_back(
        quando(vazioObrigatorio("MOTIVO", "Campo Motivo não deve ser preenchido quando a "
                                          "Modalidade da Baixar for diferente de 1, 2, 3 e 7!!!"),
               [comMotivo](Registro& r) { return !comMotivo(r); }));
    return d;
}

Campo situacao() {
    return listaCodigos("SITUACAO", "Situação da Execução", {"1 - Judicial", "2 - Extrajudicial"},
                        {"1", "2"});
}

Descricao execucao(const char* codigo, const char* classe, const char* cabecalho,
                   const std::string& tabela) {
    Descricao d = detalhe(codigo, classe, cabecalho, tabela, "Cód. Exec.");
    d.mensagens.alterarVazio.text = "Não existem registros de Execução para alterar!!!";
    d.mensagens.excluirVazio.text = "Não existem registros de Execução para excluir!!!";
    d.mensagens.excluido.text = "Registro de Execução Excluído com Sucesso!!!";
    d.mensagens.erroExcluir.text = "Erro ao Excluir o Regitro de Execução!!!";
    return d;
}

// Only the window's identity is set here; the callers fill the three descriptions.
DescricoesDivida janela(const char* codigo, const char* classe, const char* cabecalho,
                        bool tributaria) {
    DescricoesDivida dd;
    dd.codigo = codigo;
    dd.classe = classe;
    dd.cabecalho = cabecalho;
    dd.tributaria = tributaria;
    return dd;
}

DescricoesDivida tributaria() {
    const char* c = "09.01";
    const char* k = "TFrmInscDivTrib";
    const char* h = "Lançamento de Inscrição de Dívida Ativa Tributária";
    DescricoesDivida dd = janela(c, k, h, true);

    Descricao& i = dd.inscricao = secao(c, k, h, "TCEMT_INSCDIVTRIB", "Cód. Inscrição");
    campos(i, {entidade(), data("DATAINSCRICAO", "Data de Inscrição"), texto("ANOREF", "Ano Ref."),
               receita(), valor("VALOR", "Valor"),
               listaCodigos("TIPO", "Tipo de Inscrição",
                            {"1 - Tributária de Contribuição de Melhoria",
                             "2 - Tributária de Impostos", "3 - Tributária de Taxas",
                             "4 - Inscrição de dívida atualizada e parcelada(renegociação)"},
                            {"1", "2", "3", "4"})});
    // A new tax inscription starts as type 1.
    i.aoIncluir = [](Registro& r) { r.define("TIPO", Value("1")); };
    i.podeExcluir = semDetalhes("TCEMT_BXDIVTRIB", "TCEMT_EXECDIVTRIB");
    inscricaoComum(i);

    dd.baixa = baixa(c, k, h, "TCEMT_BXDIVTRIB", true);

    Descricao& e = dd.execucao = execucao(c, k, h, "TCEMT_EXECDIVTRIB");
    campos(e, {fornecedor("CODIF", "Contribuinte", "Pesquisar Contribuintes"),
               valor("VALOREXEC", "Valor Execução"), texto("NUMPROTOC", "Nº Protocolo"),
               data("DATAEXEC", "Data Execução"), situacao()});
    e.mensagens.perguntaExcluir.text = "Deseja realmente Excluir este Registro de Execução?";
    obrigatorios(e, {{"CODIF", "Campo Contribuinte Obrigatório!!!"},
                     {"VALOREXEC", "Campo Valor da Execução Obrigatório!!!"},
                     {"SITUACAO", "Campo Situação da Execução Obrigatório!!!"},
                     {"DATAEXEC", "Campo Data da Execução Obrigatório!!!"}});
    return dd;
}

DescricoesDivida naoTributaria() {
    const char* c = "09.02";
    const char* k = "TFrmInscDivNTrib";
    const char* h = "Lançamento de Inscrição de Dívida Ativa não Tributária";
    DescricoesDivida dd = janela(c, k, h, false);

    Descricao& i = dd.inscricao = secao(c, k, h, "TCEMT_INSCDIVNTRIB", "Cód. Inscrição");
    campos(i, {entidade(), data("DATAINSCRICAO", "Data de Inscrição"), texto("ANOREF", "Ano Ref."),
               receita(), valor("VALOR", "Valor"), texto("PROCESSOTCE", "Processo TCE"),
               texto("DESCRICAO", "Descrição"),
               fornecedor("CODIF", "Devedor", "Pesquisar Fornecedores")});
    i.podeExcluir = semDetalhes("TCEMT_BXDIVNTRIB", "TCEMT_EXECDIVNTRIB");
    inscricaoComum(i);
    // The revenues of fines and refunds the court imposed name its process.
    i.verificacoes.push_back(quando(
        obrigatorio("PROCESSOTCE", "Número do Processo TCE Obrigatório para esta receita!!!"),
        [](Registro& r) {
            const std::string re = r.texto("CODRE");
            return re == "1921.06.51.00" || re == "1932.99.51.01";
        }));
    // Non-tax inscriptions add the debtor to the fields required of both kinds.
    obrigatorios(i, {{"CODIF", "Campo Devedor Obrigatório!!!"}});

    dd.baixa = baixa(c, k, h, "TCEMT_BXDIVNTRIB", false);

    Descricao& e = dd.execucao = execucao(c, k, h, "TCEMT_EXECDIVNTRIB");
    campos(e, {valor("VALOREXEC", "Valor Execução"), texto("NUMPROTOC", "Nº Protocolo"),
               data("DATAEXEC", "Data Execução"), situacao()});
    e.mensagens.perguntaExcluir.text = "Deseja realmente Excluir o Registro de Execução?";
    // Non-tax executions have no taxpayer field; the protocol number is required instead.
    obrigatorios(e, {{"NUMPROTOC", "Campo Numero do Protocolo Obrigatório!!!"},
                     {"VALOREXEC", "Campo Vlr.Execução Obrigatório!!!"},
                     {"DATAEXEC", "Campo Data da Execução Obrigatório!!!"}});
    return dd;
}

}  // namespace

// Built on the first call; later calls return the same instance.
const DescricoesDivida& dividaAtivaTributaria() {
    static const DescricoesDivida d = tributaria();
    return d;
}

const DescricoesDivida& dividaAtivaNaoTributaria() {
    static const DescricoesDivida d = naoTributaria();
    return d;
}

// Matches the item code exactly ("09.01" or "09.02"); any other code yields nullptr.
const DescricoesDivida* dividaAtivaDoItem(std::string_view codigo) {
    for (const auto* d : {&dividaAtivaTributaria(), &dividaAtivaNaoTributaria()})
        if (d->codigo == codigo) return d;
    return nullptr;
}

// ---------------------------------------------------------------- the window's state

DividaAtiva::DividaAtiva(const DescricoesDivida& d, fb::Connection& conn, Interaction& ui,
                         Escolhas& escolhas, std::string pathAplic)
    : d_(d),
      inscricao_(std::make_unique<Registro>(d.inscricao, conn, ui, escolhas, pathAplic)),
      baixa_(std::make_unique<Registro>(d.baixa, conn, ui, escolhas, pathAplic)),
      execucao_(std::make_unique<Registro>(d.execucao, conn, ui, escolhas, pathAplic)) {}

// Inscricao breaks out of the switch and reaches the final return.
Registro& DividaAtiva::secao(Secao s) {
    switch (s) {
        case Secao::Baixa: return *baixa_;
        case Secao::Execucao: return *execucao_;
        case Secao::Inscricao: break;
    }
    return *inscricao_;
}

// If more than one section were in edit mode, the first in the order inscription, write-off,
// execution would be reported.
std::optional<Secao> DividaAtiva::emEdicao() const {
    if (inscricao_->modo() == Modo::Edicao) return Secao::Inscricao;
    if (baixa_->modo() == Modo::Edicao) return Secao::Baixa;
    if (execucao_->modo() == Modo::Edicao) return Secao::Execucao;
    return std::nullopt;
}

// False when nothing is being edited or when s itself is the section in edit mode.
bool DividaAtiva::bloqueada(Secao s) const {
    const auto e = emEdicao();
    return e && *e != s;
}

// The inscriptions are read first, so the details are read for the inscription now current.
void DividaAtiva::abrir() {
    inscricao_->abrir();
    releDetalhes();
}

void DividaAtiva::releDetalhes() {
    // With no current inscription the code is null, and the details read no rows.
    codigoLido_ = inscricao_->atual() >= 0 ? inscricao_->valor("CODIGO") : Value();
    for (Registro* r : {baixa_.get(), execucao_.get()}) {
        r->defineParametros({codigoLido_});
        r->abrir();
    }
    // Because of this flag, the first sincroniza reads the details even when the code equals the
    // default null Value.
    detalhesLidos_ = true;
}

void DividaAtiva::sincroniza() {
    // While the inscription is added or edited, its current row can change without the details
    // following; they catch up on the next call in browse mode.
    if (inscricao_->modo() != Modo::Navegacao) return;
    const Value codigo = inscricao_->atual() >= 0 ? inscricao_->valor("CODIGO") : Value();
    if (!detalhesLidos_ || codigo != codigoLido_) releDetalhes();
}

bool DividaAtiva::incluir(Secao s) {
    // incluir, alterar, excluir, gravar and fechar each clear the flag, so it reports only the
    // check of the latest gravar.
    focoIncluir_ = false;
    // Refused while any section is in edit mode, this one included.
    if (emEdicao()) return false;
    return secao(s).incluir();
}

bool DividaAtiva::alterar(Secao s) {
    focoIncluir_ = false;
    if (emEdicao()) return false;
    return secao(s).alterar();
}

bool DividaAtiva::excluir(Secao s) {
    focoIncluir_ = false;
    if (emEdicao()) return false;
    const bool ok = secao(s).excluir();
    // Deleting an inscription can move the current row, so the details are synchronised. A refused
    // deletion leaves the code unchanged, so nothing is re-read.
    sincroniza();
    return ok;
}

// The tax window asks only for a saved inscription, a non-null CODIGO. The non-tax window checks
// the fields in order and shows only the first one missing, with no current row counting as
// missing. A missing entity also asks for the inscription's Incluir to be focused.
bool DividaAtiva::inscricaoPreenchida() {
    Registro& i = *inscricao_;
    auto falta = [&](const char* campo, const char* mensagem) {
        if (i.atual() >= 0 && !i.vazio(campo)) return false;
        i.mostra({"Atenção", BoxIcon::Warning, mensagem});
        return true;
    };
    if (d_.tributaria) {
        if (i.atual() >= 0 && !i.valor("CODIGO").isNull()) return true;
        i.mostra({"Atenção", BoxIcon::Warning, "Dados da Inscrição da Divida são Obrigatórios!!!"});
        focoIncluir_ = true;
        return false;
    }
    if (falta("EMPRESA", "Dados da Inscrição da Divida são Obrigatórios!!!")) {
        focoIncluir_ = true;
        return false;
    }
    return !falta("DATAINSCRICAO", "Campo Data de Inscrição Obrigatório!!!") &&
           !falta("ANOREF", "Campo Ano de Referência Obrigatório!!!") &&
           !falta("CODRE", "Campo Receita Obrigatório!!!");
}

bool DividaAtiva::gravar(Secao s) {
    focoIncluir_ = false;
    // Nothing is saved when no section is in edit mode or when another one is.
    if (emEdicao() != s) return false;
    Registro& r = secao(s);
    if (s != Secao::Inscricao) {
        if (!inscricaoPreenchida()) return false;
        // The detail takes the current inscription's code just before its checks and save, so it
        // joins the inscription shown.
        r.define("CODINSC", inscricao_->valor("CODIGO"));
    }
    const bool ok = r.confirmar();
    // A saved inscription may now be current with a new code, so the details follow it.
    if (ok) sincroniza();
    return ok;
}

// Returns false after cancelling, so the window stays open. The inscriptions are read again, and
// the details with them, dropping the edited values.
bool DividaAtiva::fechar() {
    focoIncluir_ = false;
    if (!emEdicao()) return true;
    for (Registro* r : {inscricao_.get(), baixa_.get(), execucao_.get()})
        if (r->modo() == Modo::Edicao) r->fechar();
    inscricao_->reler();
    releDetalhes();
    return false;
}

// The button reads as cancel while any section is in edit mode, and as close otherwise.
std::string DividaAtiva::legendaFechar() const {
    return emEdicao() ? "Cancela&r" : "Fecha&r";
}

}  // namespace aplicmt::registers
