/*
 * Builds the printable document of each annex. A static table gives every annex its caption,
 * layout flags and the function that fills its columns and rows. montaAnexo checks the month and
 * the entity, fills the shared header, then calls that function. The fillers here query the
 * database directly: officials from TABEMPRESA, pension totals from per-annex tables, typed
 * annexes through their register description, and the cash statement from ORDCAI. Each filler
 * limits rows by entity through filtroDaEntidade, which receives the parameter list along with the
 * SQL it extends, so it is called after the statement's own placeholders are bound.
 */
#include "reports/anexos.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "data/funcoes.h"
#include "export/engine/filtro_entidade.h"
#include "reports/anexos_comum.h"
#include "reports/anexos_contabeis.h"
#include "reports/anexos_digitados.h"
#include "reports/anexos_licitacao.h"
#include "reports/extenso.h"

namespace aplicmt::reports {

namespace {

// ---- Anexo I: the officials of each entity ----------------------------------------------

void anexoI(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
            DocumentoAnexo& doc) {
    // These are nine columns for the nine values each row carries after EMPRESA and ORDEM; the row
    // loop skips those two.
    doc.colunas = {
        {"NOME", 3},     {"CARGO", 2},      {"RG", 1.2},     {"CPF", 1.4},
        {"ENDERECO", 3}, {"TELEFONE", 1.3}, {"FILIAÇÃO", 3}, {"PERÍODO CARGO/MANDATO", 1.6},
        {"E-MAIL", 2.2}};
    // The roles, from a fixed list; the accountant's office is the literal the court knows.
    struct Papel {
        const char* sufixo;
        const char* cargo;
    };
    // The position in this list becomes ORDEM, so within one entity the officials print in this
    // order; cargo is spliced into the SQL as is, either a column or a quoted literal.
    static const Papel kPapeis[] = {{"AUTORID", "A.CARGO_AUTORID"},
                                    {"CONT", "'CONTADOR'"},
                                    {"TESOU", "A.CARGO_TESOU"},
                                    {"ORDENA", "A.CARGO_ORDENA"},
                                    {"FINAN", "A.CARGO_FINAN"}};
    std::string sql;
    fb::Params params;
    int ordem = 0;
    // One SELECT per role, joined by UNION ALL; each branch reads the columns ending in the role's
    // suffix, such as NOME_TESOU and CPF_TESOU.
    for (const Papel& p : kPapeis) {
        const std::string s = p.sufixo;
        if (!sql.empty()) sql += " UNION ALL ";
        // MANDATO is empty when both mandate fields are NULL, otherwise "Mandato <start>/<end>"
        // with a missing side left blank. The entity filter is appended to every branch, so its
        // bound values appear once per role in params.
        sql += "SELECT A.EMPRESA, " + std::to_string(ordem++) + " AS ORDEM, A.NOME_" + s +
               " AS NOME, CAST(" + p.cargo + " AS VARCHAR(45)) AS CARGO, A.RG_" + s +
               " AS RG, A.CPF_" + s + " AS CPF, A.END_" + s + " AS ENDERECO, A.FONE_" + s +
               " AS TELEFONE, A.FILIACAO_" + s + " AS FILIACAO, CASE WHEN A.INIMANDATO_" + s +
               " IS NULL AND A.FIMMANDATO_" + s +
               " IS NULL THEN '' ELSE 'Mandato ' || COALESCE(A.INIMANDATO_" + s +
               ", '') || '/' || COALESCE(A.FIMMANDATO_" + s + ", '') END AS MANDATO, A.EMAIL_" + s +
               " AS EMAIL FROM TABEMPRESA A WHERE A.NOME_" + s + " IS NOT NULL" +
               engine::filtroDaEntidade(par.CodEMP, "A.EMPRESA", params);
    }
    // Sorted by entity, then by role position.
    sql += " ORDER BY 1, 2";
    for (const fb::Row& r : conn.query(sql, params)) {
        LinhaAnexo l;
        // Row column 5 is the CPF, masked by MascaraCnpjCpfCei before trimming.
        for (size_t c = 2; c < r.size(); ++c) {
            QString t = textoAnexo(r[c].asString());
            if (c == 5) t = textoAnexo(MascaraCnpjCpfCei(r[c].asString()));
            l.celulas << t;
        }
        doc.linhas.push_back(std::move(l));
    }
}

// ---- VII and VIII: the pension contribution grid ----------------------------------------

void previdencia(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
                 DocumentoAnexo& doc) {
    // One filler serves both VII and VIII; only the Fundeb/Fundef label and the source table
    // TCEMT_ANX_<numero> differ.
    const bool rpps = std::string_view(def.numero) == "VII";
    static const char* const kGrupos[] = {"ED", "SA", "FU", "DE"};
    const QStringList rotulos = {"Educação", "Saúde", rpps ? "Fundeb 60%" : "Fundef 60%",
                                 "Demais Segurados"};
    doc.colunas = {{"", 1.6},
                   {"Patronal: Saldo Anterior não Transferido", 1, true},
                   {"Liquidado no Mês", 1, true},
                   {"Transferido no Mês", 1, true},
                   {"Saldo Devedor p/Mês seguinte", 1, true},
                   {"Servidor: Saldo Anterior não Recolhido", 1, true},
                   {"Retido no Mês", 1, true},
                   {"Recolhido no Mês", 1, true},
                   {"Saldo Devedor p/Mês seguinte", 1, true}};
    std::string campos;
    // This builds 32 sums, grouped by kind: ED_VALOR1 to ED_VALOR8, then SA, FU and DE. Value v of
    // group g therefore sits at index g*8+v; for example, FU_VALOR3 is at 2*8+2 = 18.
    for (const char* g : kGrupos)
        for (int v = 1; v <= 8; ++v)
            campos += std::string(campos.empty() ? "" : ", ") + "SUM(" + g + "_VALOR" +
                      std::to_string(v) + ")";
    // The month is bound as two digits and the year as text; March becomes "03".
    fb::Params params{mesAnexo(par.mes).toStdString(), std::to_string(exercicioAnexo(conn))};
    const std::string sql = "SELECT " + campos + " FROM TCEMT_ANX_" + def.numero +
                            " WHERE MES = ? AND ANO = ?" +
                            engine::filtroDaEntidade(par.CodEMP, "ENTIDADE", params);
    const auto rows = conn.query(sql, params);
    // An aggregate without GROUP BY returns one row even when nothing matches, with every sum
    // NULL.
    if (rows.empty()) return;
    const fb::Row& r = rows.front();
    for (size_t g = 0; g < 4; ++g) {
        LinhaAnexo l;
        l.celulas << rotulos[static_cast<int>(g)];
        for (size_t v = 0; v < 8; ++v) {
            const Value& x = r[g * 8 + v];
            // A NULL sum prints as zero under the annex mask, unlike valorAnexo, which leaves NULL
            // cells empty.
            l.celulas << (x.isNull() ? textoAnexo(Formatar(kMascaraAnexo, Decimal{}))
                                     : valorAnexo(x));
        }
        doc.linhas.push_back(std::move(l));
    }
}

// ---- The typed annexes: the rows of their table, with the form's grid columns -------------

void digitado(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
              DocumentoAnexo& doc) {
    // An annex without a typed-register description cannot be printed and raises
    // AnexoIndisponivel.
    const registers::Descricao* d = digitacaoDoAnexo(def.numero);
    if (!d) throw AnexoIndisponivel(std::string("Anexo ") + def.numero + " sem tabela digitada.");
    // Every column of the table the entity types (the form's grid shows only some), under
    // the grid's title, else the editor's label; a grid title that is another column's label
    // (XXIX shows the reason under "Responsável") gives way to the column's own label.
    std::map<std::string, std::string> rotulos;
    std::vector<std::string> colunas, valores = d->colunasValor;
    std::set<std::string> usados;
    // All editor labels are collected first, so a grid title is checked against every label and
    // not only the earlier ones.
    for (const auto& c : d->campos) usados.insert(c.rotulo);
    for (const auto& c : d->campos) {
        const auto t = d->titulosGrade.find(c.coluna);
        // A column whose grid title "Y" equals another column's label, while its own label is "X",
        // prints under "X"; a title that matches its own label or no label is kept.
        rotulos[c.coluna] =
            t != d->titulosGrade.end() && (t->second == c.rotulo || !usados.count(t->second))
                ? t->second
                : c.rotulo;
        colunas.push_back(c.coluna);
        // Decimal columns are added to the numeric list; a repeat does no harm because the list is
        // only searched.
        if (c.tipo == registers::TipoCampo::Decimal) valores.push_back(c.coluna);
    }
    // Key and period columns are removed from the printed columns and so from the SELECT list.
    std::erase_if(colunas, [](const std::string& c) {
        return c == "MES" || c == "ANO" || c == "CODIGO" || c == "ENTIDADE";
    });
    std::string lista;
    for (const auto& c : colunas) {
        lista += (lista.empty() ? "" : ", ") + c;
        const bool numero = std::find(valores.begin(), valores.end(), c) != valores.end();
        // The numeric flag later decides whether a cell goes through valorAnexo or plain trimmed
        // text.
        doc.colunas.push_back({textoAnexo(rotulos[c]), numero ? 1.0 : 2.0, numero});
    }
    // Month tables are kept by MES and ANO; the others by the date of the row.
    const bool porMes = std::find_if(d->campos.begin(), d->campos.end(), [](const auto& c) {
                            return c.coluna == "MES";
                        }) != d->campos.end();
    fb::Params params;
    std::string sql = "SELECT " + lista + " FROM " + d->tabela;
    if (porMes) {
        sql += " WHERE MES = ? AND ANO = ?";
        params = {mesAnexo(par.mes).toStdString(), std::to_string(exercicioAnexo(conn))};
    } else {
        // Other tables keep rows whose DATA lies in the month of the exercise year, from the first
        // day to the last.
        const auto [ini, fim] = periodoAnexo(conn, par.mes);
        sql += " WHERE DATA BETWEEN ? AND ?";
        params = {ini, fim};
    }
    // The entity filter comes after the period placeholders, matching the order of params.
    sql += engine::filtroDaEntidade(par.CodEMP, "ENTIDADE", params);
    for (const fb::Row& r : conn.query(sql, params)) {
        LinhaAnexo l;
        for (size_t c = 0; c < colunas.size(); ++c)
            l.celulas << (doc.colunas[c].numero ? valorAnexo(r[c]) : textoAnexo(r[c].asString()));
        doc.linhas.push_back(std::move(l));
    }
}

// ---- XXXX: the cash verification statement ------------------------------------------------

QString reais(const Decimal& v) {
    // "R$,0.00": the currency sign glued to the amount, thousands dotted, decimal comma.
    return "R$" + textoAnexo(Formatar("###.###.###.###.##0,00", v)) + " (" +
           QString::fromStdString(ValorExtenso(v)) + ")";
}

// Sums credits minus debits of ORDCAI entries up to the month's last day. Accounts whose BALCO
// starts with 3111 count as cash; all the others, including a NULL BALCO, count as the bank
// balance.
void termo(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
           DocumentoAnexo& doc) {
    const auto [ini, fim] = periodoAnexo(conn, par.mes);
    fb::Params params{fim};
    const std::string sql =
        "SELECT COALESCE(SUM(CASE WHEN D.BALCO LIKE '3111%' THEN O.CREDI - O.DEBIT END), 0), "
        "COALESCE(SUM(CASE WHEN D.BALCO IS NULL OR D.BALCO NOT LIKE '3111%' "
        "THEN O.CREDI - O.DEBIT END), 0) "
        "FROM ORDCAI O JOIN DESCON D ON D.CONTA = O.CONTA WHERE O.DTLAN <= ?" +
        engine::filtroDaEntidade(par.CodEMP, "D.EMPRESA", params);
    const auto rows = conn.query(sql, params);
    // With no rows, both balances are zero.
    const Decimal caixa = rows.empty() ? Decimal{} : rows.front()[0].asDecimal();
    const Decimal corrente = rows.empty() ? Decimal{} : rows.front()[1].asDecimal();
    const Decimal total = caixa + corrente;
    QString texto = QString::fromUtf8(
        "Nesta data, em comprimento as exigências contidas na Resolução 02 de 21 de maio de "
        "2002 do Egrégio Tribunal de Contas do Estado do Mato Grosso, o abaixo assinado, que o "
        "presente sobscreve designado para fim que especifica, procedeu a verificacao do saldo "
        "de Caixa da presente instituição, tendo encontrado em moeda corrente a importância de "
        "<saldocaixa>, da mesma, conferindo as conciliações bancárias e balancete financeiro "
        "encontramos um saldo bancário na importância de <saldocorrente>, totalizando um saldo "
        "financeiro disponível no valor de <saldototal>.");
    // Each amount goes in as the R$ figure followed by the amount in words, through reais.
    texto.replace("<saldocaixa>", reais(caixa))
        .replace("<saldocorrente>", reais(corrente))
        .replace("<saldototal>", reais(total))
        .replace("<ano>", QString::number(ini.year))
        .replace("<mes>", QString::fromStdString(MesExtenso(par.mes)));
    QString cidade;
    // The city comes from the first CADCLI row; an empty client table leaves the last paragraph
    // empty.
    if (const auto c = conn.query("SELECT CID FROM CADCLI"); !c.empty())
        cidade = textoAnexo(c.front()[0].asString());
    // The first and third paragraphs start with a tab.
    doc.paragrafos = {"\t" + texto, QStringLiteral("Por ser verdade, firmamos o presente."),
                      QString::fromUtf8("\tO Valor constante em Caixa foi contado por mim "
                                        "Tesoureiro, conferido pelo servidor responsável pela "
                                        "apuração dos saldos e visado pelo Chefe deste poder."),
                      cidade};
}

}  // namespace

// Trims both ends, which removes the padding of CHAR columns and any leading spaces.
QString textoAnexo(const std::string& s) {
    return QString::fromStdString(s).trimmed();
}

// NULL gives an empty string rather than a formatted zero.
QString valorAnexo(const Value& v) {
    return v.isNull() ? QString() : textoAnexo(Formatar(kMascaraAnexo, v.asDecimal()));
}

// Queried on each call: montaAnexo and periodoAnexo each read it again, and a missing exercise
// stops the report with an exception.
int exercicioAnexo(fb::Connection& conn) {
    const auto rows = conn.query("SELECT MEXER FROM CADCLI");
    if (rows.empty() || rows.front()[0].isNull())
        throw std::runtime_error("Cadastro do cliente (CADCLI) sem o exercício.");
    return static_cast<int>(rows.front()[0].asInt());
}

std::pair<Date, Date> periodoAnexo(fb::Connection& conn, int mes) {
    const int ano = exercicioAnexo(conn);
    // The last day comes from Retorna_ultimo_dia_mes for that month and the exercise year.
    return {Date{ano, mes, 1}, Date{ano, mes, Retorna_ultimo_dia_mes(mes, ano)}};
}

QString mesAnexo(int mes) {
    // Zero-padded to two digits: 5 gives "05".
    return QString::fromStdString(IntZero(2, mes));
}

const std::vector<DefinicaoAnexo>& definicoesAnexos() {
    // Entries list item, numero, caption, form, retrato, sempreConsolidado, zoom, saidaArquivo and
    // filler, with items 0 to 30 in list order. XXXX is the only portrait entry and the only one
    // without file output. XVI is the only one always consolidated. XVI, XVII and XIX preview at
    // 99. Several annexes share a filler.
    static const std::vector<DefinicaoAnexo> lista = {
        {0, "I", "Anexo I - Cadastro dos Responsáveis", "TFrmAnexoI", false, false, 80, true,
         anexoI},
        {1, "II", "Anexo II - Balancete de Verificação do Sistema Financeiro", "TFrmAnexoII", false,
         false, 80, true, anexoII},
        {2, "III", "Anexo III - Balancete de Verificação do Sistema Orçamentário", "TFrmAnexoIII",
         false, false, 80, true, anexoIII},
        {3, "IV",
         "Anexo IV - Identificação das Ocorrências Mensais Relativas aos Repasses Concedidos",
         "TFrmAnexoIV", false, false, 80, true, anexoIV},
        {4, "V", "Anexo V - Demonstrativo Analítico dos Repasses Recebidos", "TFrmAnexoV", false,
         false, 80, true, anexoV},
        {5, "VI",
         "Anexo VI - Demonstrativo Analítico das Ocorrências Mensais relativas as Receitas e "
         "Despesas Extra-Orçamentárias",
         "TFrmAnexoVI", false, false, 80, true, anexoVI},
        {6, "VII",
         "Anexo VII - Demonstrativo Analítico das Ocorrências Mensais relativas às Contribuições "
         "Previdenciárias ao RPPS",
         "TFrmAnexoVII", false, false, 80, true, previdencia},
        {7, "VIII",
         "Anexo VIII - Demonstrativo Analítico das Ocorrências Mensais relativas às Contribuições "
         "Previdenciárias ao RGPS - INSS",
         "TFrmAnexoVIII", false, false, 80, true, previdencia},
        {8, "IX",
         "Anexo IX - Demonstrativo Analítico das Ocorrências Mensais relativas a Adiantamentos "
         "Concedidos",
         "TFrmAnexoIX", false, false, 80, true, anexoIX},
        {9, "X",
         "Anexo X - Demonstrativo Analítico das Ocorrências Mensais Relativas a Diárias Concedidas",
         "TFrmAnexoX", false, false, 80, true, anexoX},
        {10, "XVI",
         "Anexo XVI - Demonstrativo Analítico das Ocorrências Mensais relativas aos Procedimentos "
         "Licitatórios Abertos",
         "TFrmAnexoXVI", false, true, 99, true, anexoXVI},
        {11, "XVII",
         "Anexo XVII - Demonstrativo Analítico das Ocorrências Mensais relativas aos Procedimentos "
         "Licitatórios Homologados",
         "TFrmAnexoXVII", false, false, 99, true, anexoXVII},
        {12, "XVIII",
         "Anexo XVIII - Demonstrativo Analítico das Ocorrências Mensais relativas a Contratos e "
         "Instrumentos Congêneres",
         "TFrmAnexoXVIII", false, false, 80, true, anexoXVIII},
        {13, "XIX",
         "Anexo XIX - Demonstrativo Analítico das Ocorrências Mensais relativas a Alterações "
         "Contratuais",
         "TFrmAnexoXIX", false, false, 99, true, anexoXIX},
        {14, "XX",
         "Anexo XX - Demonstrativo Analítico das Ocorrências Mensais Relativas a Convênios",
         "TFrmAnexoXX", false, false, 80, true, anexoXX},
        {15, "XXI",
         "Anexo XXI - Demonstrativo Analítico das Ocorrências Mensais Relativas a Alterações de "
         "Convênios",
         "TFrmAnexoXXI", false, false, 80, true, anexoXXI},
        {16, "XXII",
         "Anexo XXII - Demonstrativo Analítico das Ocorrências Mensais relativas a Transferências "
         "de Convênios - Recebidas e Concedidas",
         "TFrmAnexoXXII", false, false, 80, true, anexoXXII},
        {17, "XXIII",
         "Anexo XXIII - Demonstrativo Analítico das Execuções Fiscais Iniciadas no Exercício",
         "TFrmAnexoXXIII", false, false, 80, true, digitado},
        {18, "XXIV",
         "Anexo XXIV - Demonstrativo Analítico das Ocorrências Mensais relativas a Benefícios "
         "Fiscais Concedidos",
         "TFrmAnexoXXIV", false, false, 80, true, digitado},
        {19, "XXV",
         "Anexo XXV - Demonstrativo Analítico do Cadastro de Beneficiários de Benefícios Fiscais",
         "TFrmAnexoXXV", false, false, 80, true, digitado},
        {20, "XXVI",
         "Anexo XXVI - Demonstrativo Analítico das Ocorrências Mensais relativas a Bens Móveis e "
         "Imóveis Adquiridos",
         "TFrmAnexoXXVI", false, false, 80, true, anexoBens},
        {21, "XXVII",
         "Anexo XXVII - Demonstrativo Analítico das Ocorrências Mensais relativas a Bens Móveis e "
         "Imóveis Baixados",
         "TFrmAnexoXXVII", false, false, 80, true, anexoBens},
        {22, "XXVIII", "Anexo XXVIII - Demonstrativo Analítico das Contas Bancárias",
         "TFrmAnexoXXVIII", false, false, 80, true, anexoXXVIII},
        {23, "XXIX",
         "Anexo XXIX - Demonstrativo dos Processos de Tomadas de Contas Especiais Iniciados no Mês",
         "TFrmAnexoXXIX", false, false, 80, true, digitado},
        {24, "XXX",
         "Anexo XXX - Demonstrativo dos Processos de Tomadas de Contas Especiais Concluídos do Mês",
         "TFrmAnexoXXX", false, false, 80, true, digitado},
        {25, "XXXII", "Anexo XXXII - Demonstrativo Analítico da Utilização dos Recursos",
         "TFrmAnexoXXXII", false, false, 80, true, digitado},
        {26, "XXXIII",
         "Anexo XXXIII - Demonstrativo do Valor Total da Remuneração Utilizada como Base de "
         "Cálculo da Contribuição Previdenciária",
         "TFrmAnexoXXXIII", false, false, 80, true, digitado},
        {27, "XXXIV", "Anexo XXXIV - Demonstrativo das Alíquotas de Contribuição ao RPPS",
         "TFrmAnexoXXXIV", false, false, 80, true, digitado},
        {28, "XLI", "Anexo XLI - Demosntrativo das Despesas com Manutenção do RPPS no Exercício",
         "TFrmAnexoXLI", false, false, 80, true, digitado},
        {29, "XLII", "Anexo XLII - Justificativas para o não-envio dos Documentos/Informações",
         "TFrmAnexoXLII", false, false, 80, true, digitado},
        {30, "XXXX", "Anexo XXXX - Termo de Verificação de Saldo", "TFrmTermo", true, false, 80,
         false, termo},
    };
    return lista;
}

const DefinicaoAnexo* anexoPorNumero(std::string_view numero) {
    std::string n(numero);
    // Uppercased so that "xxxx" finds "XXXX"; the search is linear over the 31 entries.
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& d : definicoesAnexos())
        if (n == d.numero) return &d;
    return nullptr;
}

std::optional<std::string> normalizaEntidade(std::string_view digitado) {
    // Empty input means the consolidated statement.
    if (digitado.empty()) return "0";
    // At most nine digits keeps stol within range; signs, spaces and other characters are
    // rejected. "0012" gives "12" and "000" gives "0".
    if (digitado.size() > 9 || !std::all_of(digitado.begin(), digitado.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    return std::to_string(std::stol(std::string(digitado)));
}

QString Retorna_Entidade(fb::Connection& conn, std::string_view CodEMP) {
    const std::optional<std::string> n = normalizaEntidade(CodEMP);
    // Only a specific entity is looked up, and its name is used only when MNOME is 'T'; otherwise
    // the client's name is used.
    if (n && *n != "0") {
        const auto rows = conn.query("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?", {std::stoi(*n)});
        if (!rows.empty() && rows.front().has("MNOME") &&
            textoAnexo(rows.front()["MNOME"].asString()) == "T")
            return textoAnexo(rows.front()["NOME"].asString()) + "  (Cód. TCE - " +
                   textoAnexo(rows.front()["COD_TCE"].asString()) + ")";
    }
    // The client row, with the TCE code of the client's own entity.
    const auto cli = conn.query(
        "SELECT C.CLNT1, E.COD_TCE FROM CADCLI C LEFT JOIN TABEMPRESA E ON E.EMPRESA = C.EMPRESA");
    // Without a client row, the name is empty.
    if (cli.empty()) return {};
    QString nome = textoAnexo(cli.front()[0].asString());
    // The LEFT JOIN keeps the client's name even when its entity is missing; the TCE suffix is
    // added only when a code is found.
    if (const QString cod = textoAnexo(cli.front()[1].asString()); !cod.isEmpty())
        nome += "  (Cód. TCE - " + cod + ")";
    return nome;
}

DocumentoAnexo montaAnexo(fb::Connection& conn, const DefinicaoAnexo& def,
                          const ParametrosAnexo& entrada) {
    // An annex with no filler is rejected before its parameters are checked.
    if (!def.monta)
        throw AnexoIndisponivel(std::string("O relatório do Anexo ") + def.numero +
                                " ainda não está disponível nesta versão.");
    // The month must be 1 to 12.
    if (entrada.mes < 1 || entrada.mes > 12)
        throw std::invalid_argument("Mês inválido: " + std::to_string(entrada.mes));
    ParametrosAnexo par = entrada;
    const std::optional<std::string> cod = normalizaEntidade(par.CodEMP);
    if (!cod) throw std::invalid_argument("Entidade inválida: \"" + par.CodEMP + "\"");
    // Always-consolidated annexes ignore the typed entity, although it is still checked.
    par.CodEMP = def.sempreConsolidado ? "0" : *cod;

    DocumentoAnexo doc;
    doc.numero = QStringLiteral("ANEXO ") + def.numero;
    QString titulo = QString::fromUtf8(def.legenda);
    // The caption after the first " - " becomes the title: "Anexo I - Cadastro dos Responsáveis"
    // gives "Cadastro dos Responsáveis".
    if (const int i = titulo.indexOf(" - "); i >= 0) titulo = titulo.mid(i + 3);
    doc.titulo = titulo;
    doc.retrato = def.retrato;
    // The exercise year is read here, so a client row without it throws before the filler runs.
    doc.mesAno = "Mês/Ano: " + mesAnexo(par.mes) + "/" + QString::number(exercicioAnexo(conn));
    doc.entidade = Retorna_Entidade(conn, par.CodEMP);
    doc.assinaturas = par.assinaturas;
    // The filler runs last, with the normalized parameters and the header already set.
    def.monta(conn, def, par, doc);
    return doc;
}

}  // namespace aplicmt::reports
