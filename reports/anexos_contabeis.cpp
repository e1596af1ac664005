/*
 * Fills the accounting annexes by querying the database and turning each result row into a
 * LinhaAnexo of formatted cells appended to the DocumentoAnexo. The two trial balances share
 * balancete, which first gathers every account's debits and credits from the first month up to the
 * chosen one into a map. It then reads the chosen month's rows per account and merges the two,
 * with only first-level accounts feeding page sums and totals. The transfer annexes share
 * repasses, each caller giving its own SELECT, date column and grouping, while the others each set
 * their columns and run one query bounded by the month or its period. Every query takes its entity
 * condition from filtroDaEntidade, which is handed the same Params after the month or period
 * values, matching the order of the placeholders.
 */
#include "reports/anexos_contabeis.h"

#include <map>
#include <set>
#include <string>

#include "data/funcoes.h"
#include "export/engine/filtro_entidade.h"
#include "reports/anexos_comum.h"

namespace aplicmt::reports {

namespace {

// A null column counts as zero with two decimal places, so sums and formatting never receive a
// null.
Decimal decimal(const Value& v) {
    return v.isNull() ? Decimal{0, 2} : v.asDecimal();
}
Decimal absoluto(const Decimal& d) {
    return d.isNegative() ? -d : d;
}
// Every amount cell goes through the same annex mask, so all value columns print alike.
QString valor(const Decimal& d) {
    return textoAnexo(Formatar(kMascaraAnexo, d));
}
// A null column becomes an empty cell rather than text.
QString texto(const Value& v) {
    return v.isNull() ? QString() : textoAnexo(v.asString());
}

// ---- II and III: the trial balances ------------------------------------------------------

struct Movimento {
    // Both sides start at zero, so an account with no accumulated movement still prints zeros
    // instead of being skipped.
    Decimal debito{0, 2}, credito{0, 2};
};

// The accounts of the first level: only they add to the page sums and the totals, the
// accounts below them are already inside their amounts.
bool contaDeClasse(const QString& conta) {
    // Only the first five characters of the cell are compared, and that cell begins with the
    // account code. An account starting "10000" counts, while one starting "11100" is left out of
    // the sums.
    static const std::set<QString> kClasses = {"10000", "20000", "30000", "40000", "50000",
                                               "60000", "70000", "80000", "90000"};
    return kClasses.count(conta.left(5)) > 0;
}

// Builds annex II when orcamentario is false and annex III when it is true; both use the same nine
// columns and the same two queries.
void balancete(fb::Connection& conn, const ParametrosAnexo& par, DocumentoAnexo& doc,
               bool orcamentario) {
    doc.colunas = {{"Conta", 3.4},
                   {"Saldo Anterior\nCredor", 1, true},
                   {"Saldo Anterior\nDevedor", 1, true},
                   {"Débito\naté o Mês", 1, true},
                   {"Débito\nno Mês", 1, true},
                   {"Crédito\nno Mês", 1, true},
                   {"Crédito\naté o Mês", 1, true},
                   {"Saldo Atual\nCredor", 1, true},
                   {"Saldo Atual\nDevedor", 1, true}};
    // Indexes 1 to 8 are the eight value columns; column 0, the account label, is never summed.
    doc.colunasSomadas = {1, 2, 3, 4, 5, 6, 7, 8};
    doc.mascaraSoma = kMascaraAnexo;
    // Page subtotals only when asked for; the grand total is always printed.
    doc.somaPorPagina = par.subTotais;
    doc.totalGeral = true;
    // The budget system's accounts always in III; in II only with the analytic option.
    const std::string grupo = orcamentario            ? " AND B.GRUPO = 'O'"
                              : par.somenteAnaliticas ? " AND B.GRUPO = 'F'"
                                                      : "";

    // The movement from the first month to this one, for every account at once.
    fb::Params pa{par.mes};
    // Month 0 rows are excluded, so only months 1 up to par.mes add to the accumulated debit and
    // credit.
    const std::string ate =
        "SELECT A.BALCO, SUM(A.DEBIT), SUM(A.CREDI) FROM CONPLA_TCE_MES A INNER JOIN "
        "CONPLA_TCE B ON B.BALCO = A.BALCO WHERE A.MES <> 0 AND A.MES <= ?" +
        grupo + engine::filtroDaEntidade(par.CodEMP, "A.UG", pa) + " GROUP BY A.BALCO";
    // Keyed by the account code as text, the same form the month query returns, so the later
    // lookup matches.
    std::map<std::string, Movimento> acumulado;
    for (const fb::Row& r : conn.query(ate, pa))
        acumulado[r[0].asString()] = {decimal(r[1]), decimal(r[2])};

    // Each query gets its own Params, built the same way, because the entity filter adds to the
    // Params it is given.
    fb::Params pm{par.mes};
    // Ordered by account so the lines print in account order; the D_C column gives the nature the
    // budget system needs.
    const std::string mes =
        "SELECT A.BALCO, B.TITCO, B.D_C, SUM(A.SALDO_INICIAL), SUM(A.DEBIT), SUM(A.CREDI), "
        "SUM(A.SALDO_FINAL) FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO "
        "WHERE A.MES = ?" +
        grupo + engine::filtroDaEntidade(par.CodEMP, "A.UG", pm) +
        " GROUP BY A.BALCO, B.TITCO, B.D_C ORDER BY A.BALCO";
    for (const fb::Row& r : conn.query(mes, pm)) {
        const std::string balco = r[0].asString();
        const bool credora = textoAnexo(r[2].asString()) == "C";
        const Decimal inicial = decimal(r[3]), final = decimal(r[6]);
        // A balance goes to its side: by its sign in the financial system, by the account's
        // nature (as an absolute amount) in the budget system.
        auto lados = [&](const Decimal& saldo) -> std::pair<Decimal, Decimal> {
            const Decimal zero{0, 2};
            if (orcamentario)
                return credora ? std::pair{absoluto(saldo), zero}
                               : std::pair{zero, absoluto(saldo)};
            return saldo.isNegative() ? std::pair{-saldo, zero} : std::pair{zero, saldo};
        };
        const auto [antC, antD] = lados(inicial);
        const auto [atuC, atuD] = lados(final);
        const auto it = acumulado.find(balco);
        // An account with movement only in this month, or none at all, gets zero accumulated
        // amounts.
        const Movimento a = it != acumulado.end() ? it->second : Movimento{};
        LinhaAnexo l;
        // The order must match columns 1 to 8: previous credit and debit, accumulated debit, month
        // debit, month credit, accumulated credit, current credit and debit.
        l.valores = {antC, antD, a.debito, decimal(r[4]), decimal(r[5]), a.credito, atuC, atuD};
        l.celulas << textoAnexo(balco) + " - " + texto(r[1]);
        for (const Decimal& v : l.valores) l.celulas << valor(v);
        // Marks the line for page sums and the total only when it is a first-level account.
        l.soma = contaDeClasse(l.celulas[0]);
        doc.linhas.push_back(std::move(l));
    }
}

// ---- IV and V: the transfers granted and received ----------------------------------------

const std::vector<ColunaAnexo> kColunasRepasse = {{"Data", 1},
                                                  {"Entidade Beneficiária", 3},
                                                  {"Valor", 1.2, true},
                                                  {"Finalidade", 3},
                                                  {"Fundamento Legal", 4}};

// The transfers of the month: `selecao` gives date, entity, account title, text and amount of
// the allocations' rows (B), `data` names the date column, `resto` groups and orders.
void repasses(fb::Connection& conn, const ParametrosAnexo& par, const std::string& selecao,
              const char* data, const char* resto, DocumentoAnexo& doc) {
    // Only the columns are set here; no sums or totals are asked for.
    doc.colunas = kColunasRepasse;
    // The two bounds of the chosen month's period feed the BETWEEN on the date column.
    const auto [ini, fim] = periodoAnexo(conn, par.mes);
    fb::Params p{ini, fim};
    // The WHERE is appended right after selecao, so each caller's SELECT must end at its joins,
    // with the allocations table aliased as B.
    const std::string sql = selecao + " WHERE B.EXTRA = 'S' AND B.BALCO LIKE '3237%' AND " + data +
                            " BETWEEN ? AND ?" +
                            engine::filtroDaEntidade(par.CodEMP, "B.EMPRESA", p) + resto;
    for (const fb::Row& r : conn.query(sql, p)) {
        LinhaAnexo l;
        // The cells take result columns in the order 0, 1, 4, 2, 3: the amount is read from the
        // fifth column, the account title goes under Finalidade and the text under Fundamento
        // Legal.
        l.celulas << texto(r[0]) << texto(r[1]) << valor(decimal(r[4])) << texto(r[2])
                  << texto(r[3]);
        doc.linhas.push_back(std::move(l));
    }
}

}  // namespace

// Annex II: the financial system's trial balance.
void anexoII(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
             DocumentoAnexo& doc) {
    balancete(conn, par, doc, false);
}

// Annex III: the budget system's trial balance.
void anexoIII(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
              DocumentoAnexo& doc) {
    balancete(conn, par, doc, true);
}

void anexoIV(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
             DocumentoAnexo& doc) {
    // The description is trimmed and cut to 255 characters so it can be grouped; "4" in the GROUP
    // BY refers to that expression. PKEMP is grouped on so each commitment keeps its own line,
    // although it is not printed.
    repasses(conn, par,
             "SELECT A.DATAE, F.NOME, T.TITCO, CAST(SUBSTRING(TRIM(TRAILING FROM A.PRODU) FROM 1 "
             "FOR 255) AS "
             "VARCHAR(255)), SUM(A.VADEM), A.PKEMP FROM DESPES A INNER JOIN DESDIS B ON B.FICHA "
             "= A.FICHA LEFT JOIN DESFOR F ON F.CODIF = A.CODIF LEFT JOIN CONPLA_TCE T ON "
             "T.BALCO = B.BALCO",
             "A.DATAE", " GROUP BY A.DATAE, F.NOME, T.TITCO, A.PKEMP, 4 ORDER BY A.DATAE, A.PKEMP",
             doc);
}

// The inner join with TRANSFENTIDADE keeps only receipts linked to a transfer record.
void anexoV(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
            DocumentoAnexo& doc) {
    // The entity named is the one the transfer came from.
    repasses(conn, par,
             "SELECT A.DTLAN, E.NOME, T.TITCO, A.HISTO, SUM(A.VAREC) FROM RECEIT A INNER JOIN "
             "RECDIS B ON B.FICHA = A.FICHA INNER JOIN TRANSFENTIDADE X ON X.TRANSFENTIDADE = "
             "A.TRANSFENTIDADE LEFT JOIN TABEMPRESA E ON E.EMPRESA = X.ENTIDADEORIGEM LEFT JOIN "
             "CONPLA_TCE T ON T.BALCO = B.BALCO",
             "A.DTLAN", " GROUP BY A.DTLAN, E.NOME, T.TITCO, A.HISTO ORDER BY A.DTLAN, E.NOME",
             doc);
}

void anexoVI(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
             DocumentoAnexo& doc) {
    doc.colunas = {{"Identificação Individualizada", 4},
                   {"Saldo Mês Anterior", 1, true},
                   {"Retenções no Mês", 1, true},
                   {"Recolhimento no Mês", 1, true},
                   {"Saldo até o Mês", 1, true}};
    fb::Params p{par.mes};
    // The EXISTS keeps only accounts referenced from EXTRA. Credits are read before debits, since
    // withholdings raise the balance and payments lower it.
    const std::string sql =
        "SELECT A.BALCO, B.TITCO, B.D_C, SUM(A.SALDO_INICIAL), SUM(A.CREDI), SUM(A.DEBIT), "
        "SUM(A.SALDO_FINAL) FROM CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO "
        "WHERE A.MES = ? AND EXISTS (SELECT 1 FROM EXTRA X WHERE X.BALCO_TCE = A.BALCO)" +
        engine::filtroDaEntidade(par.CodEMP, "A.UG", p) +
        " GROUP BY A.BALCO, B.TITCO, B.D_C ORDER BY A.BALCO";
    for (const fb::Row& r : conn.query(sql, p)) {
        // Withholdings are owed: their balances print on the side of the account's nature,
        // so that the balance is the previous one plus withholdings less payments.
        const bool credora = textoAnexo(r[2].asString()) == "C";
        // For a credit-nature account the stored balance is negated: -500.00 prints as 500.00,
        // while month credits and debits print as stored.
        auto saldo = [&](const Value& v) { return credora ? -decimal(v) : decimal(v); };
        LinhaAnexo l;
        l.celulas << textoAnexo(r[0].asString()) + " - " + texto(r[1]) << valor(saldo(r[3]))
                  << valor(decimal(r[4])) << valor(decimal(r[5])) << valor(saldo(r[6]));
        doc.linhas.push_back(std::move(l));
    }
}

void anexoIX(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
             DocumentoAnexo& doc) {
    doc.colunas = {{"Nº Empenho", 1},
                   {"Data", 1},
                   {"Beneficiário", 4},
                   {"Elemento Despesa", 1.6},
                   {"Valor R$", 1.2, true},
                   {"Data Recebimento", 1.2},
                   {"Prazo Prestação de Contas", 1.4}};
    // Same period bounds as the transfer annexes.
    const auto [ini, fim] = periodoAnexo(conn, par.mes);
    fb::Params p{ini, fim};
    // An advance shows once it has an accountability, however many it has.
    const std::string sql =
        "SELECT A.NEMPG, A.DATAE, F.NOME, A.CATEC, A.VADEM FROM DESPES A INNER JOIN DESFOR F "
        "ON F.CODIF = A.CODIF INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE A.TPEM = 'AD' AND "
        "A.DATAE BETWEEN ? AND ? AND EXISTS (SELECT 1 FROM DESPESAD D WHERE D.PKEMP = "
        "A.PKEMP)" +
        engine::filtroDaEntidade(par.CodEMP, "C.EMPRESA", p) + " ORDER BY A.NEMPG, A.PKEMP";
    // The deadline printed is the period's end, the same for every line.
    const QString prazo = QString::fromStdString(fim.toString());
    for (const fb::Row& r : conn.query(sql, p)) {
        LinhaAnexo l;
        l.celulas << texto(r[0]) << texto(r[1]) << texto(r[2]) << texto(r[3])
                  << valor(decimal(r[4])) << texto(r[1]) << prazo;
        doc.linhas.push_back(std::move(l));
    }
}

void anexoX(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
            DocumentoAnexo& doc) {
    doc.colunas = {{"Nº Empenho", 1},     {"Data", 1},
                   {"Beneficiário", 3},   {"Valor R$", 1.2, true},
                   {"Motivo Viagem", 4},  {"Localidade/Destino", 2},
                   {"Período Viagem", 2}, {"Qtde.\nDiárias", 0.8, true}};
    const auto [ini, fim] = periodoAnexo(conn, par.mes);
    fb::Params p{ini, fim};
    // The join with TCMCE_DIARIA gives one line per per-diem record, so a commitment with several
    // trips prints several lines, ordered by departure.
    const std::string sql =
        "SELECT A.NEMPG, A.DATAE, F.NOME, D.VLR_TOTAL, D.MOTIVO, D.CIDADE, D.UF, D.DT_SAIDA, "
        "D.DT_CHEGADA, D.QTD FROM DESPES A INNER JOIN TCMCE_DIARIA D ON D.PKEMP = A.PKEMP "
        "INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT JOIN DESFOR F ON F.CODIF = A.CODIF "
        "WHERE A.CATEC LIKE '%3.3.90.14%' AND A.DATAE BETWEEN ? AND ?" +
        engine::filtroDaEntidade(par.CodEMP, "B.EMPRESA", p) + " ORDER BY A.NEMPG, D.DT_SAIDA, D.ID";
    for (const fb::Row& r : conn.query(sql, p)) {
        LinhaAnexo l;
        const QString cidade = texto(r[5]), uf = texto(r[6]);
        // The destination prints as "city - UF", or the city alone when UF is empty. The quantity
        // is formatted with one decimal place.
        l.celulas << texto(r[0]) << texto(r[1]) << texto(r[2]) << valor(decimal(r[3]))
                  << texto(r[4]) << (uf.isEmpty() ? cidade : cidade + " - " + uf)
                  << texto(r[7]) + " a " + texto(r[8])
                  << QString::fromStdString(decimal(r[9]).format(1));
        doc.linhas.push_back(std::move(l));
    }
}

void anexoXXVIII(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
                 DocumentoAnexo& doc) {
    doc.colunas = {{"Banco", 0.8},
                   {"Agência", 1},
                   {"Conta Corrente", 1.4},
                   {"Denominação", 4},
                   {"Saldo Final Disponível", 1.3, true},
                   {"Saldo Final Aplicação Financeira", 1.3, true},
                   {"Conciliado", 1.3, true}};
    // Only the period's end is used: both the reconciliation and the balances are taken up to that
    // day.
    const auto [ini, fim] = periodoAnexo(conn, par.mes);
    // The reconciliation of every account at the month end, asked for once.
    std::map<std::string, Decimal> conciliado;
    // CONCILIA is read once for the whole month; its account numbers are trimmed through
    // textoAnexo so they match the keys built in the loop below.
    for (const fb::Row& r :
         conn.query("SELECT CONTA, SALDO FROM CONCILIA(?) WHERE GRUPO = '5'", {fim}))
        conciliado[textoAnexo(r[0].asString()).toStdString()] = decimal(r[1]);
    // The number at the bank or the accounting system's, as the client row chooses.
    const auto cli = conn.query("SELECT TCEMT_CONTA FROM CADCLI");
    // If CADCLI has no row, or its flag is anything but "C", the bank account number A.CONTA is
    // printed.
    const bool contac = !cli.empty() && textoAnexo(cli.front()[0].asString()) == "C";

    fb::Params p{fim};
    // The balance is credits less debits up to the period's end; an account with no movement gives
    // 0 through COALESCE. Accounts with no BALCO are kept.
    const std::string sql =
        "SELECT A.CONTA, A.CONTAC, A.BANCO, A.AGENCIA, A.RECUR, A.BALCO, "
        "COALESCE(SUM(O.CREDI), 0) - COALESCE(SUM(O.DEBIT), 0) FROM DESCON A LEFT JOIN ORDCAI "
        "O ON O.CONTA = A.CONTA AND O.DTLAN <= ? WHERE (A.BALCO IS NULL OR A.BALCO NOT LIKE "
        "'3111%')" +
        engine::filtroDaEntidade(par.CodEMP, "A.EMPRESA", p) +
        " GROUP BY A.CONTA, A.CONTAC, A.BANCO, A.AGENCIA, A.RECUR, A.BALCO "
        "ORDER BY A.BANCO, A.AGENCIA, A.CONTA";
    for (const fb::Row& r : conn.query(sql, p)) {
        const std::string conta = textoAnexo(r[0].asString()).toStdString();
        // The BALCO prefix decides which of the two balance columns gets the amount; the other
        // stays empty.
        const bool aplicacao = textoAnexo(r[5].asString()).startsWith("3114");
        const Decimal saldo = decimal(r[6]);
        // An account absent from CONCILIA leaves the reconciled cell empty.
        const auto c = conciliado.find(conta);
        QString agencia = texto(r[3]);
        // An empty agency prints as "00000".
        if (agencia.isEmpty()) agencia = "00000";
        LinhaAnexo l;
        l.celulas << texto(r[2]) << agencia
                  << (contac ? texto(r[1]) : QString::fromStdString(conta)) << texto(r[4])
                  << (aplicacao ? QString() : valor(saldo))
                  << (aplicacao ? valor(saldo) : QString())
                  << (c != conciliado.end() ? valor(c->second) : QString());
        doc.linhas.push_back(std::move(l));
    }
}

}  // namespace aplicmt::reports
