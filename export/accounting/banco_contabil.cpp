/*
 * Writes the bank, cash, reconciliation, transfer and daily-ledger files. Each exporter follows
 * the same steps: open an ArquivoXML on a layout registered at static initialisation, and return
 * at once when it is falsy. Then run one statement into run.CdsGeral, walk it with Incrementar,
 * log each problem with a menu hint and the row's RecNo, add a row to the file and close it with
 * fecha. Every check only logs, so a faulty row is still written. Several exporters split into a
 * query lambda and a shared escreve* writer, so any query that yields the same columns reuses the
 * checks and the file. registerBancoContabil adds them all to the registry once.
 */
#include "export/accounting/banco_contabil.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/atomic_file.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::accounting {

using engine::registerLayout;

namespace {

// One column per line, in file order, as the court's layout lists them.
// clang-format off
const Layout& kContaBancaria = registerLayout("CONTA_BANCARIA.XML", {
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("CCBCO_Numero", 16),
    Column::text("CCBCO_Tipo", 1),
    Column::text("CCBCO_DataAbertura", 10),
    Column::text("CG_Identificacao", 20),
    Column::text("CB_ContaUG", 1),
    Column::integer("CCBCO_NaturezaRecurso"),
    Column::text("ECTCE_Codigo", 11),
});

// Shares the four account key columns (bank, branch, number, type) with CONTA_BANCARIA,
// MOVIMENTO_BANCO and CONCILIACAO_BANCARIA, so every file names an account the same way.
const Layout& kContaBancariaInativa = registerLayout("CONTA_BANCARIA_INATIVA.XML", {
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("CCBCO_Numero", 16),
    Column::text("CCBCO_Tipo", 1),
    Column::text("CCBCOI_DataInativacao", 10),
    Column::text("CCBCOI_MotivoInativacao", 120),
});

const Layout& kMovimentoBanco = registerLayout("MOVIMENTO_BANCO.XML", {
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("CCBCO_Numero", 16),
    Column::text("CCBCO_Tipo", 1),
    Column::text("MOVBC_MesReferencia", 2),
    Column::text("MOVBC_ValDebito", 17),
    Column::text("MOVBC_ValCredito", 17),
    Column::text("MOVBC_Saldo", 17),
});

const Layout& kMovimentoCaixa = registerLayout("MOVIMENTO_CAIXA.XML", {
    Column::text("MOVCX_MesReferencia", 2),
    Column::text("MOVCX_ValDebito", 17),
    Column::text("MOVCX_ValCredito", 17),
    Column::text("MOVCX_Saldo", 17),
});

const Layout& kConciliacaoBancaria = registerLayout("CONCILIACAO_BANCARIA.XML", {
    Column::text("CNBCO_Data", 10),
    Column::integer("CNBCO_Sequencial"),
    Column::text("CNBCO_TipoOcorrencia", 1),
    Column::text("CNBCO_TipoDocumento", 1),
    Column::text("CNBCO_NumeroDocumento", 20),
    Column::text("CNBCO_Valor", 17),
    Column::text("CNBCO_Descricao", 50),
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("CCBCO_Numero", 16),
    Column::text("CCBCO_Tipo", 1),
});

// The account key appears twice, once for the origin and once for the destination.
const Layout& kTransferenciaBancaria = registerLayout("TRANSFERENCIA_BANCARIA.XML", {
    Column::text("BCO_CodigoOrigem", 3),
    Column::text("AGN_CodigoOrigem", 10),
    Column::text("CCBCO_NumeroOrigem", 16),
    Column::text("CCBCO_TipoOrigem", 1),
    Column::text("BCO_CodigoDestino", 3),
    Column::text("AGN_CodigoDestino", 10),
    Column::text("CCBCO_NumeroDestino", 16),
    Column::text("CCBCO_TipoDestino", 1),
    Column::text("TBANC_Data", 10),
    Column::integer("TBANC_NumSequencial"),
    Column::text("TBANC_Valor", 17),
    Column::text("TBANC_Motivo", 255),
});

const Layout& kTransferenciaRealizada = registerLayout("TRANSFERENCIA_FINANCEIRA_RLZD.XML", {
    Column::text("TTRF_Tipo", 1),
    Column::text("TRFREAL_Data", 10),
    Column::text("TRFREAL_Cod_Entidade", 7),
    Column::integer("TRFREAL_NumSequencial"),
    Column::text("TRFREAL_Finalidade", 255),
    Column::text("TRFREAL_Valor", 17),
    Column::text("TRFREAL_Competencia", 7),
});

const Layout& kTransferenciaPrevista = registerLayout("TRANSFERENCIA_FINANCEIRA_PRVST.XML", {
    Column::text("TTRF_Tipo", 1),
    Column::text("TRFPREV_Cod_Entidade", 7),
    Column::text("TRFPREV_Valor", 17),
});

// Shares the account, date and movement-type key with MOVIMENTO_CONTA_CONTABIL_TCEMT.
const Layout& kLancamentoDiario = registerLayout("LANCAMENTO_CONTABIL_DIARIO_TCE.XML", {
    Column::text("ECTCE_Codigo", 11),
    Column::text("MCC_Data", 10),
    Column::text("TMC_Codigo", 1),
    Column::integer("LCDTCE_NumSequencial"),
    Column::text("LCDTCE_ValorDebito", 17),
    Column::text("LCDTCE_ValorCredito", 17),
    Column::text("LCDTCE_Historico", 255),
});

const Layout& kMovimentoContaContabil = registerLayout("MOVIMENTO_CONTA_CONTABIL_TCEMT.XML", {
    Column::text("ECTCE_Codigo", 11),
    Column::text("MCC_Data", 10),
    Column::text("TMC_Codigo", 1),
    Column::text("MCC_ValorDebito", 17),
    Column::text("MCC_ValorCredito", 17),
    Column::text("MCC_ValorSaldoAnterior", 17),
});
// clang-format on

const char* const H = "Módulo Contas > Conta Corrente > Manutenção";

int inteiro(std::string_view texto) {
    // Converts run.Ano and run.Mes, which are text, for building dates.
    return static_cast<int>(Value(std::string(texto)).asInt());
}

Value fimDoMesData(const ExportRun& run) {
    // Retorna_ultimo_dia_mes takes the month first, then the year.
    return Value(Date{inteiro(run.Ano), inteiro(run.Mes),
                      Retorna_ultimo_dia_mes(inteiro(run.Mes), inteiro(run.Ano))});
}

// The bank checks every bank file makes, with the messages of each file.
struct ChecaBanco {
    ExportRun& run;
    // The court's bank table indexed by BCO_CODIGO; a bank code is present when a lookup on it
    // returns any row.
    const packet::Index& bancos;

    // Empty code, or a code missing from the court's bank table.
    void banco(const std::string& codigo, const std::string& vazio, const std::string& ausente,
               std::string_view hintAusente = H) {
        // An empty code always gets the plain hint H; only a missing code uses hintAusente.
        if (Empty(codigo))
            run.Log(vazio, H, run.CdsGeral.RecNo());
        else if (bancos.find({codigo}).empty())
            run.Log(ausente, hintAusente, run.CdsGeral.RecNo());
    }
};

ChecaBanco checaBanco(ExportRun& run) {
    // Indexes the "banco" table once per exporter call, so the loop looks codes up instead of
    // scanning the table for every row.
    return {run, run.ArqAplicIndex("banco", {"BCO_CODIGO"})};
}

std::string naConta(std::string_view texto, const std::string& conta) {
    // naConta("X", "123") gives "X (Conta: 123)".
    return std::string(texto) + " (Conta: " + conta + ")";
}

const char* const kBancoVazio = "Codigo do Banco não pode ser vazio";
const char* const kBancoAusente = "Codigo do Banco não encontrado nas Tabela de Bancos do Aplic";
const char* const kAgenciaVazia = "Codigo do Agência não pode ser vazio";

// Per row of the account files: the checks of the bank and the branch of the account, the
// account named in the messages of the empty codes (`contaNaMensagem`) and in the hint of a
// bank missing from the court's table (`contaNaDica`).
void checaContaBancaria(ChecaBanco& checa, const QueryResult& q, bool contaNaMensagem,
                        bool contaNaDica) {
    const std::string conta = q.AsString("CCBCO_NUMERO");
    // CONTA_BANCARIA puts the account in both the message and the hint, CONTA_BANCARIA_INATIVA
    // only in the message, and MOVIMENTO_BANCO in neither.
    const std::string vazio = contaNaMensagem ? naConta(kBancoVazio, conta) : kBancoVazio;
    checa.banco(q.AsString("BCO_CODIGO"), vazio, kBancoAusente,
                contaNaDica ? naConta(H, conta) : H);
    if (Empty(q.AsString("AGN_CODIGO")))
        checa.run.Log(contaNaMensagem ? naConta(kAgenciaVazia, conta) : kAgenciaVazia, H,
                      q.RecNo());
}

}  // namespace

std::string AchaTipoContaContabil(std::string_view classeEPrefixo) {
    // The input is tipoContaSQL's "CLASSPI-BALCO prefix" text, so "2-1111" gives "2". An empty
    // input gives "", since it does not start with "0".
    const std::string primeiro(classeEPrefixo.substr(0, 1));
    if (primeiro != "0") return primeiro;
    const std::string_view prefixo =
        classeEPrefixo.size() > 2 ? classeEPrefixo.substr(2, 4) : std::string_view();
    if (prefixo == "3114") return "1";
    if (prefixo == "3121") return "4";
    return "3";  // 3112, 3113 and any other prefix
}

std::string contaCorrenteSQL(const ExportRun& run) {
    // The result is pasted after an alias as a column name of DESCON, so it must stay one of these
    // two names.
    return run.TipoContaCorrente == "CONTAC" ? "CONTAC" : "CONTA";
}

std::string fimDoMes(const ExportRun& run) {
    // Text in day/Mes/Ano form, with the day from PegaDia for the run's month and year.
    return PegaDia(inteiro(run.Mes), inteiro(run.Ano)) + "/" + run.Mes + "/" + run.Ano;
}

std::string tipoContaSQL(std::string_view alias) {
    const std::string a(alias);
    // A null CLASSPI becomes 0, so BALCO "11112..." gives "0-1111", which AchaTipoContaContabil
    // then maps.
    return "COALESCE(" + a + ".CLASSPI, 0)||'-'||SUBSTRING(" + a + ".BALCO FROM 1 FOR 4)";
}

const char* const kTipoMovimentoSQL =
    "CASE WHEN A.IE = 34 THEN '3' WHEN A.ESTORNO = 'S' THEN '6' ELSE '2' END";

bool dataPorLancamento(const ExportRun& run) {
    // In MENSAL without CheckData31 the daily ledger carries each line's own date; otherwise every
    // line takes the month's last day.
    return mensal(run) && !run.CheckData31;
}

void CONTA_BANCARIA(ExportRun& run) {
    ArquivoXML arq(run, kContaBancaria);
    if (!arq) return;
    std::string filtro;
    fb::Params params;
    // Accounts whose BALCO starts with 3111 are left out in both branches by the WHERE below.
    if (mensal(run)) {
        // The accounts opened in the month; never those dated 1 January 2009.
        filtro = " AND " + noPeriodo("A.DTLAN") + " AND A.DTLAN <> '01.01.2009'";
        params = periodoDoMes(run);
    } else {
        // Outside MENSAL, every account opened up to the start of the exercise, with one
        // parameter.
        filtro = " AND A.DTLAN <= ?";
        params.push_back(inicioDoAno(run));
    }
    run.SQL("SELECT A.EMPRESA, A.BANCO AS BCO_CODIGO, A.AGENCIA AS AGN_CODIGO, A." +
                contaCorrenteSQL(run) + " AS CCBCO_NUMERO, " + tipoContaSQL("A") +
                " AS CCBCO_TIPO, CAST(A.DTLAN AS DATE) AS CCBCO_DATAABERTURA, B.CGC AS "
                "CG_IDENTIFICACAO, 'S' AS CB_CONTAUG, CASE "
                "WHEN A.BALCO_TCE IN ('11112030301','11113030301') THEN 1 "
                "WHEN A.BALCO_TCE IN ('11112030302','11112030303','11112030304','11112030399') "
                "THEN 2 "
                "WHEN A.BALCO_TCE IN ('11113030302','11113030303','11113030304','11113030399') "
                "THEN 2 "
                "WHEN A.BALCO_TCE LIKE '111120302%' THEN 3 WHEN A.BALCO_TCE LIKE '1111302%' THEN 3 "
                "WHEN A.BALCO_TCE LIKE '111120301%' THEN 4 WHEN A.BALCO_TCE = '11112010101' THEN 6 "
                "WHEN A.BALCO_TCE = '11112010102' THEN 7 WHEN A.BALCO_TCE = '11112010103' THEN 8 "
                "ELSE 5 END AS CCBCO_NATUREZARECURSO, A.BALCO_TCE AS ECTCE_CODIGO FROM DESCON A "
                "INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA WHERE NOT A.BALCO LIKE '3111%'" +
                filtro,
            true, params);
    ChecaBanco checa = checaBanco(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string conta = q.AsString("CCBCO_NUMERO");
        // VarCPFCNPJ is state on the run, written for each row and used in CG_Identificacao below.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string tipo = AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        if (Empty(run.VarCPFCNPJ))
            run.Log(naConta("CNPJ da Entidade não pode ser vazio", conta), H, q.RecNo());
        checaContaBancaria(checa, q, true, true);
        arq.add({{"BCO_Codigo", q.AsString("BCO_CODIGO")},
                 {"AGN_Codigo", q.AsString("AGN_CODIGO")},
                 {"CCBCO_Numero", conta},
                 {"CCBCO_Tipo", tipo},
                 {"CCBCO_DataAbertura", Ret("D", q.FieldByName("CCBCO_DATAABERTURA"), 10)},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"CB_ContaUG", "S"},
                 {"CCBCO_NaturezaRecurso", Ret("I", q.FieldByName("CCBCO_NATUREZARECURSO"), 0)},
                 {"ECTCE_Codigo", q.AsString("ECTCE_CODIGO")}});
    }
    arq.fecha();
}

void CONTA_BANCARIA_INATIVA(ExportRun& run) {
    // Only accounts closed within the month's period, whatever the kind of run, with the motive
    // fixed as text.
    ArquivoXML arq(run, kContaBancariaInativa);
    if (!arq) return;
    run.SQL("SELECT A.EMPRESA, A.BANCO AS BCO_CODIGO, A.AGENCIA AS AGN_CODIGO, A." +
                contaCorrenteSQL(run) + " AS CCBCO_NUMERO, " + tipoContaSQL("A") +
                " AS CCBCO_TIPO, CAST(A.DATA_ENCERRA AS DATE) AS CCBCOI_DATAINATIVACAO, "
                "CAST('CONTA DESATIVADA' AS VARCHAR(30)) AS CCBCOI_MOTIVOINATIVACAO FROM DESCON A "
                "WHERE NOT A.BALCO LIKE '3111%' AND " +
                noPeriodo("A.DATA_ENCERRA"),
            true, periodoDoMes(run));
    ChecaBanco checa = checaBanco(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string tipo = AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        checaContaBancaria(checa, q, true, false);
        arq.add({{"BCO_Codigo", q.AsString("BCO_CODIGO")},
                 {"AGN_Codigo", q.AsString("AGN_CODIGO")},
                 {"CCBCO_Numero", q.AsString("CCBCO_NUMERO")},
                 {"CCBCO_Tipo", tipo},
                 {"CCBCOI_DataInativacao", Ret("D", q.FieldByName("CCBCOI_DATAINATIVACAO"), 10)},
                 {"CCBCOI_MotivoInativacao", q.AsString("CCBCOI_MOTIVOINATIVACAO")}});
    }
    arq.fecha();
}

std::string movimentoBancoSQL(const ExportRun& run, std::string_view debito,
                              std::string_view credito, std::string_view saldo,
                              std::string_view origem, fb::Params& params) {
    // A null date is replaced by the parameter itself, so an account never closed passes the
    // closing test and one with no opening date passes the opening test.
    auto anoMes = [](std::string_view data) {
        const std::string d(data);
        return "COALESCE(EXTRACT(YEAR FROM " + d + ")||LPAD(EXTRACT(MONTH FROM " + d +
               "),2,'0'), CAST(? AS VARCHAR(6)))";
    };
    const std::string ano = run.Ano;
    // Outside MENSAL, closing at or after January and opening up to month "99" of the exercise
    // admits every account alive at any point of the year. In MENSAL, month "05" needs closing at
    // or after <Ano>05 and opening at or before it.
    const std::string encerra = mensal(run) ? ano + run.Mes : ano + "01";
    const std::string abertura = mensal(run) ? ano + run.Mes : ano + "99";
    // Pushed in text order: the closing default, the closing bound, the opening default and the
    // opening bound. Any parameters of `origem` must already be in `params`, and the debit, credit
    // and balance expressions must hold no `?`, since they come first in the text.
    for (const std::string& v : {encerra, encerra, abertura, abertura}) params.emplace_back(v);
    return fmt::format(
        "SELECT DISTINCT B.EMPRESA AS EMPRESA, B.BANCO AS BCO_CODIGO, B.AGENCIA AS AGN_CODIGO, "
        "B.{} AS CCBCO_NUMERO, {} AS CCBCO_TIPO, {} AS MOVBC_VALDEBITO, {} AS MOVBC_VALCREDITO, "
        "{} AS MOVBC_SALDO FROM {} WHERE B.BALCO NOT LIKE '3111%' AND {} >= CAST(? AS "
        "VARCHAR(6)) AND {} <= CAST(? AS VARCHAR(6))",
        contaCorrenteSQL(run), tipoContaSQL("B"), debito, credito, saldo, origem,
        anoMes("B.DATA_ENCERRA"), anoMes("B.DTLAN"));
}

void MOVIMENTO_BANCO(ExportRun& run) {
    // The book is summed per account in one pass (the account index gives the lines in order,
    // no sort), each sum over the lines of its period, and the accounts joined to the sums: the
    // same amounts as a sub-select per account and amount over the book.
    escreveMOVIMENTO_BANCO(run, [](ExportRun& r) {
        auto soma = [](std::string_view coluna, std::string_view periodo) {
            return fmt::format("SUM(CASE WHEN {} THEN A.{} END)", periodo, coluna);
        };
        auto valor = [](const std::string& expr) {
            return "CAST(COALESCE(" + expr + ",0) AS NUMERIC(14,2))";
        };
        const bool m = mensal(r);
        // `mes` sums the month's own lines. `ate` sums up to the month in MENSAL, and outside
        // MENSAL only lines dated exactly at the start of the exercise.
        const std::string mes = "EXTRACT(MONTH FROM A.DTLAN) = ?";
        const std::string ate = m ? "EXTRACT(MONTH FROM A.DTLAN) <= ?" : "A.DTLAN = ?";
        const Value periodo = m ? mesReferencia(r) : inicioDoAno(r);
        fb::Params params;
        std::string linhas = "SELECT A.CONTA, ";
        if (m) {
            linhas += soma("DEBIT", mes) + " AS DEBITO, " + soma("CREDI", mes) + " AS CREDITO, ";
            // The month's debit and credit come first in the SELECT list, so their two values
            // precede the two of the running sums.
            params = {periodo, periodo};
        }
        linhas += soma("CREDI", ate) + " AS CREDITO_ATE, " + soma("DEBIT", ate) +
                  " AS DEBITO_ATE FROM ORDCAI A GROUP BY A.CONTA";
        params.insert(params.end(), {periodo, periodo});
        // COALESCE turns an account with lines only outside the period into zeros. An account with
        // no ORDCAI line at all is absent from the inner join. Outside MENSAL the debit and credit
        // are the constant 0, and the balance is credits minus debits.
        const std::string sql = movimentoBancoSQL(
            r, m ? valor("L.DEBITO") : "(0)", m ? valor("L.CREDITO") : "(0)",
            valor("L.CREDITO_ATE - L.DEBITO_ATE"),
            "(" + linhas + ") L INNER JOIN DESCON B ON B.CONTA = L.CONTA", params);
        r.SQL(sql, true, params);
    });
}

// `consulta` must leave in CdsGeral the columns BCO_CODIGO, AGN_CODIGO, CCBCO_NUMERO, CCBCO_TIPO
// and the three MOVBC_ amounts. The file is opened first, so a file that is not to be written
// skips the query.
void escreveMOVIMENTO_BANCO(ExportRun& run, const std::function<void(ExportRun&)>& consulta) {
    ArquivoXML arq(run, kMovimentoBanco);
    if (!arq) return;
    consulta(run);
    ChecaBanco checa = checaBanco(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string tipo = AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        checaContaBancaria(checa, q, false, false);
        arq.add({{"BCO_Codigo", q.AsString("BCO_CODIGO")},
                 {"AGN_Codigo", q.AsString("AGN_CODIGO")},
                 {"CCBCO_Numero", q.AsString("CCBCO_NUMERO")},
                 {"CCBCO_Tipo", tipo},
                 {"MOVBC_MesReferencia", mensal(run) ? run.Mes : "99"},
                 {"MOVBC_ValDebito", Ret("V", q.FieldByName("MOVBC_VALDEBITO"), 2)},
                 {"MOVBC_ValCredito", Ret("V", q.FieldByName("MOVBC_VALCREDITO"), 2)},
                 {"MOVBC_Saldo", Ret("V", q.FieldByName("MOVBC_SALDO"), 2)}});
    }
    arq.fecha();
}

void MOVIMENTO_CAIXA(ExportRun& run) {
    ArquivoXML arq(run, kMovimentoCaixa);
    if (!arq) return;
    if (mensal(run)) {
        // The balance is the cash account's own: its entity's opening and movement of the
        // exercise up to the month's end, the month included.
        run.SQL(
            "SELECT A.UG AS EMPRESA, SUM(A.DEBIT) AS MOVBC_VALDEBITO, SUM(A.CREDI) AS "
            "MOVBC_VALCREDITO, (SELECT COALESCE(SUM(Z.DEBIT),0) - COALESCE(SUM(Z.CREDI),0) "
            "FROM CONDIA_TCE Z WHERE Z.UG = A.UG AND Z.BALCO = A.BALCO AND Z.DATAE BETWEEN ? "
            "AND ?) AS MOVBC_SALDO FROM CONDIA_TCE A WHERE A.BALCO LIKE '11111%' AND "
            "EXTRACT(YEAR FROM A.DATAE) <= (SELECT CADCLI.MEXER FROM CADCLI) AND "
            "EXTRACT(MONTH FROM A.DATAE) = ? GROUP BY A.UG, A.BALCO",
            true, {inicioDoAno(run), fimDoMesData(run), mesReferencia(run)});
    } else {
        // Outside MENSAL, the debits and credits are 0 and the balance is the credits minus the
        // debits of the opening entries of cash accounts, per entity.
        run.SQL(
            "SELECT B.EMPRESA, 0 AS MOVBC_VALDEBITO, 0 AS MOVBC_VALCREDITO, SUM(A.CREDI) - "
            "SUM(A.DEBIT) AS MOVBC_SALDO FROM ORDCAI A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
            "WHERE A.DTLAN = ? AND B.BALCO_TCE LIKE '11111%' GROUP BY B.EMPRESA",
            true, {inicioDoAno(run)});
    }
    run.ArqAplic("banco");  // read, as it always was, though no check needs it
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        arq.add({{"MOVCX_MesReferencia", mensal(run) ? run.Mes : "99"},
                 {"MOVCX_ValDebito", Ret("V", q.FieldByName("MOVBC_VALDEBITO"), 2)},
                 {"MOVCX_ValCredito", Ret("V", q.FieldByName("MOVBC_VALCREDITO"), 2)},
                 {"MOVCX_Saldo", Ret("V", q.FieldByName("MOVBC_SALDO"), 2)}});
    }
    arq.fecha();
}

std::string conciliacaoSelecao(const ExportRun& run, std::string_view data,
                               std::string_view valor) {
    // The column positions matter: the ORDER BY in CONCILIACAO_BANCARIA sorts by 9, 3 and 2, which
    // are the account number, the occurrence type and the date. Groups 0 to 5 map to occurrences
    // 1, 2, 4, 5, 3 and 6; any other group gives null. Only groups 1 to 4 get a document type and
    // a cheque number, '0' when absent.
    return fmt::format(
        "SELECT B.EMPRESA, {} AS CNBCO_DATA, CASE A.GRUPO WHEN '0' THEN '1' WHEN '1' THEN '2' "
        "WHEN '2' THEN '4' WHEN '3' THEN '5' WHEN '4' THEN '3' WHEN '5' THEN '6' END AS "
        "CNBCO_TIPOOCORRENCIA, CASE WHEN A.GRUPO IN ('1','2','3','4') THEN CAST('1' AS "
        "VARCHAR(1)) ELSE '' END AS CNBCO_TIPODOCUMENTO, CASE WHEN A.GRUPO IN ('1','2','3','4') "
        "THEN COALESCE(TRIM(TRAILING FROM A.CHEQN),'0') ELSE CAST('' AS VARCHAR(1)) END AS "
        "CNBCO_NUMERODOCUMENTO, {} AS CNBCO_VALOR, B.BANCO AS BCO_CODIGO, B.AGENCIA AS AGN_CODIGO, "
        "B.{} AS CCBCO_NUMERO, {} AS CCBCO_TIPO, TRIM(TRAILING FROM A.NOME) AS CNBCO_DESCRICAO",
        data, valor, contaCorrenteSQL(run), tipoContaSQL("B"));
}

// Two parameters: the month of reference for the closing month, and the cut-off for the opening
// date. An account never closed passes.
const char* const kConciliacaoContas =
    "B.BALCO NOT LIKE '3111%' AND ((B.DATA_ENCERRA IS NULL) OR (EXTRACT(MONTH FROM "
    "B.DATA_ENCERRA) >= ?)) AND B.DTLAN <= ?";
// Leaves out lines with neither a debit nor a credit.
const char* const kConciliacaoMovimento = "(COALESCE(A.DEBIT,0) <> 0 OR COALESCE(A.CREDI,0) <> 0)";
// Groups 1 and 4 use credit minus debit; the others use debit minus credit.
const char* const kConciliacaoCredito =
    "CAST(COALESCE(A.CREDI,0) AS NUMERIC(18,2)) - CAST(COALESCE(A.DEBIT,0) AS NUMERIC(18,2))";
const char* const kConciliacaoDebito =
    "CAST(COALESCE(A.DEBIT,0) AS NUMERIC(18,2)) - CAST(COALESCE(A.CREDI,0) AS NUMERIC(18,2))";
const char* const kConciliacaoSaldo = "CAST(COALESCE(A.SALDO,0) AS NUMERIC(18,2))";
// One parameter: a balance line of the exercise year keeps its own date, and a line of any other
// year takes the given date.
const char* const kConciliacaoDataSaldo =
    "CAST(CASE WHEN EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) THEN CAST(A.DTLAN "
    "AS DATE) ELSE CAST(? AS DATE) END AS DATE)";

ConciliacaoDatas conciliacaoDatas(const ExportRun& run) {
    const bool m = mensal(run);
    // Balance rows of another year: 1 January of the exercise, or 31 January of the year
    // before in MENSAL (the file dates balance rows itself when it writes them).
    return {m ? fimDoMesData(run) : inicioDoAno(run),
            m ? Value(Date{inteiro(run.Ano) - 1, 1, 31}) : inicioDoAno(run)};
}

void CONCILIACAO_BANCARIA(ExportRun& run) {
    // The procedure is read once: each of its rows gives the item (K 1: groups 1 to 4, and the
    // movement of the balance groups 0 and 5) and, for the balance groups, the balance (K 2),
    // as the four selects of the description would; the left joins keep the procedure the
    // outer stream, so the database does not run it again for every account. Ties of account,
    // type and date keep the order of those selects and of the procedure's rows.
    escreveCONCILIACAO_BANCARIA(run, [](ExportRun& r) {
        const ConciliacaoDatas d = conciliacaoDatas(r);
        // The S join doubles every procedure row: K 1 carries the line's date and its movement,
        // and K 2 carries the balance date and the balance, kept only for groups 0 and 5. The
        // WHERE tests DESCON columns, so a procedure row with no matching account is dropped
        // despite the left join.
        const std::string sql =
            conciliacaoSelecao(r,
                               std::string("CASE WHEN S.K = 1 THEN CAST(A.DTLAN AS DATE) ELSE ") +
                                   kConciliacaoDataSaldo + " END",
                               std::string("CASE WHEN S.K = 2 THEN ") + kConciliacaoSaldo +
                                   " WHEN A.GRUPO IN ('1','4') THEN " + kConciliacaoCredito +
                                   " ELSE " + kConciliacaoDebito + " END") +
            " FROM (SELECT P.*, ROW_NUMBER() OVER () AS RN FROM CONCILIA(?) P) A LEFT JOIN "
            "DESCON B ON B.CONTA = A.CONTA LEFT JOIN (SELECT 1 AS K FROM RDB$DATABASE UNION "
            "ALL SELECT 2 FROM RDB$DATABASE) S ON 1 = 1 WHERE " +
            kConciliacaoContas + " AND ((S.K = 1 AND A.GRUPO IN ('0','1','2','3','4','5') AND " +
            kConciliacaoMovimento +
            ") OR (S.K = 2 AND A.GRUPO IN ('0','5'))) ORDER BY 9,3,2,S.K,A.RN";
        // In text order: the balance date's other-year date, the procedure's argument, then the
        // month and the opening cut-off; the same date serves as the procedure's argument and as
        // the cut-off.
        r.SQL(sql, true, {d.outroAno, d.data, mesReferencia(r), d.data});
    });
}

void escreveCONCILIACAO_BANCARIA(ExportRun& run, const std::function<void(ExportRun&)>& consulta) {
    ArquivoXML arq(run, kConciliacaoBancaria);
    if (!arq) return;
    const bool m = mensal(run);
    consulta(run);

    const std::string hint = "Contas > Conta Corrente > 4 - Conciliação Bancária";
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string tipo = AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        const int n = q.RecNo();
        // Occurrences 2 to 5 are pending items; 1 and 6 are balances.
        const std::string ocorrencia = AllTrim(q.AsString("CNBCO_TIPOOCORRENCIA"));
        const std::string dataItemTexto = q.AsString("CNBCO_DATA");
        const std::string quando = "Conciliação Bancária de data \"" + dataItemTexto +
                                   "\" e Conta \"" + q.AsString("CCBCO_NUMERO") + "\" não foi ";
        const bool pendencia = ocorrencia.size() == 1 &&
                               std::string_view("2345").find(ocorrencia[0]) != std::string::npos;
        // A missing document type or number is only logged; the item is still written.
        if (pendencia) {
            if (Empty(q.AsString("CNBCO_TIPODOCUMENTO")))
                run.Log("O Tipo do Documento referente a " + quando + "Informado.", hint, n);
            if (Empty(q.AsString("CNBCO_NUMERODOCUMENTO")))
                run.Log("O Numero do Documento referente a " + quando +
                            "Informado e é Necessário para Tipos de Ocorrências 2,3,4,5.",
                        hint, n);
        }
        // A pending item of an earlier month is shown on the first day of the month; the
        // balances on its last day.
        std::string dataTexto = Ret("D", q.FieldByName("CNBCO_DATA"), 10);
        if (pendencia && m) {
            const Value& d = q.FieldByName("CNBCO_DATA");
            const Date item = d.isNull() ? Date{} : d.asDate();
            // Outside MENSAL a pending item keeps its own date. Since the check is `year < Ano`,
            // an item dated in a later year of another month also moves to the first day.
            if (item.year < inteiro(run.Ano) || item.month != inteiro(run.Mes))
                dataTexto = "01/" + run.Mes + "/" + run.Ano;
        } else if (ocorrencia == "1" || ocorrencia == "6") {
            // Balances are dated on the month's last day in MENSAL, and otherwise on 1 January of
            // the exercise.
            dataTexto = m ? fimDoMes(run) : "01/01/" + run.Ano;
        }
        arq.add({{"CNBCO_Data", dataTexto},
                 {"CNBCO_Sequencial", std::to_string(n) + StrZero(4, run.Mes)},
                 {"CNBCO_TipoOcorrencia", q.AsString("CNBCO_TIPOOCORRENCIA")},
                 {"CNBCO_TipoDocumento", q.AsString("CNBCO_TIPODOCUMENTO")},
                 {"CNBCO_NumeroDocumento", q.AsString("CNBCO_NUMERODOCUMENTO")},
                 {"CNBCO_Valor", Ret("V", q.FieldByName("CNBCO_VALOR"), 2)},
                 {"CNBCO_Descricao", q.AsString("CNBCO_DESCRICAO")},
                 {"BCO_Codigo", q.AsString("BCO_CODIGO")},
                 {"AGN_Codigo", q.AsString("AGN_CODIGO")},
                 {"CCBCO_Numero", q.AsString("CCBCO_NUMERO")},
                 {"CCBCO_Tipo", tipo}});
    }
    arq.fecha();
}

void TRANSFERENCIA_BANCARIA(ExportRun& run) {
    ArquivoXML arq(run, kTransferenciaBancaria);
    if (!arq) return;
    // With CONTAC the numbers come from each account's CONTAC column; otherwise from the
    // transfer's own origin and destination columns.
    const bool contac = contaCorrenteSQL(run) == "CONTAC";
    run.SQL(
        "SELECT A.NTRANSF, ORIG.EMPRESA, ORIG.BANCO AS BCO_CODIGOORIGEM, ORIG.AGENCIA AS "
        "AGN_CODIGOORIGEM, " +
            std::string(contac ? "ORIG.CONTAC" : "A.CONTAORIGEM") + " AS CCBCO_NUMEROORIGEM, " +
            tipoContaSQL("ORIG") +
            " AS CCBCO_TIPOORIGEM, DEST.BANCO AS BCO_CODIGODESTINO, DEST.AGENCIA AS "
            "AGN_CODIGODESTINO, " +
            std::string(contac ? "DEST.CONTAC" : "A.CONTADESTINO") + " AS CCBCO_NUMERODESTINO, " +
            tipoContaSQL("DEST") +
            " AS CCBCO_TIPODESTINO, A.DTLAN AS TBANC_DATA, CAST('TRANSFERENCIA ENTRE CONTAS ' AS VARCHAR(27)) AS "
            "TBANC_MOTIVO, SUM(A.VALOR) AS TBANC_VALOR FROM TRANSFERENCIA A INNER JOIN DESCON "
            "DEST ON DEST.CONTA = A.CONTADESTINO INNER JOIN DESCON ORIG ON ORIG.CONTA = "
            "A.CONTAORIGEM WHERE NOT DEST.BALCO LIKE '3111%' AND NOT ORIG.BALCO LIKE '3111%' "
            "AND " +
            noPeriodo("A.DTLAN") +
            " GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12 ORDER BY 1,2,3,4,5,6,7,8,9,10,11,12",
        true, periodoDoMes(run));
    ChecaBanco checa = checaBanco(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string origem = q.AsString("CCBCO_NUMEROORIGEM");
        const std::string destino = q.AsString("CCBCO_NUMERODESTINO");
        const std::string tipoOrigem = AchaTipoContaContabil(q.AsString("CCBCO_TIPOORIGEM"));
        const std::string tipoDestino = AchaTipoContaContabil(q.AsString("CCBCO_TIPODESTINO"));
        checa.banco(q.AsString("BCO_CODIGOORIGEM"), naConta(kBancoVazio, origem),
                    naConta(kBancoAusente, origem));
        // The branch counts as empty when it has no digit at all, a stricter test than the Empty
        // used by the account files.
        if (OnlyDigit(q.AsString("AGN_CODIGOORIGEM")).empty())
            run.Log(kAgenciaVazia, naConta(H, origem), q.RecNo());
        checa.banco(q.AsString("BCO_CODIGODESTINO"), naConta(kBancoVazio, destino),
                    naConta(kBancoAusente, destino));
        if (OnlyDigit(q.AsString("AGN_CODIGODESTINO")).empty())
            run.Log(std::string(kAgenciaVazia) + "  (Conta: " + destino + ")", H, q.RecNo());
        arq.add({{"BCO_CodigoOrigem", q.AsString("BCO_CODIGOORIGEM")},
                 {"AGN_CodigoOrigem", q.AsString("AGN_CODIGOORIGEM")},
                 {"CCBCO_NumeroOrigem", origem},
                 {"CCBCO_TipoOrigem", tipoOrigem},
                 {"BCO_CodigoDestino", q.AsString("BCO_CODIGODESTINO")},
                 {"AGN_CodigoDestino", q.AsString("AGN_CODIGODESTINO")},
                 {"CCBCO_NumeroDestino", destino},
                 {"CCBCO_TipoDestino", tipoDestino},
                 {"TBANC_Data", q.AsString("TBANC_DATA")},
                 {"TBANC_NumSequencial", Ret("I", q.FieldByName("NTRANSF"), 0)},
                 {"TBANC_Valor", Ret("V", q.FieldByName("TBANC_VALOR"), 2)},
                 {"TBANC_Motivo", q.AsString("TBANC_MOTIVO")}});
    }
    arq.fecha();
}

namespace {

// The ledger's sum of one column over some accounts of the ledger-movement file.
Decimal somaRazao(const packet::Table& t, std::string_view coluna,
                  std::initializer_list<std::string_view> contas) {
    // Only rows whose ECTCE_Codigo equals one of `contas` exactly count, and values Decimal::parse
    // rejects are skipped.
    const int conta = t.field("ECTCE_Codigo");
    const int valor = t.field(coluna);
    Decimal soma{0, 4};
    for (packet::RowId r : t.rows()) {
        if (std::find(contas.begin(), contas.end(), t.text(r, conta)) == contas.end()) continue;
        // Each amount is rescaled to 4 before adding, so the total compares with the XML's totals
        // on the same scale.
        if (auto v = Decimal::parse(t.text(r, valor))) soma = soma + v->rescaled(4);
    }
    return soma;
}

}  // namespace

void TRANSFERENCIA_FINANCEIRA_RLZD(ExportRun& run) {
    ArquivoXML arq(run, kTransferenciaRealizada);
    if (!arq) return;
    // Kind 1 the transfers the entity granted (the receiver's court code), kind 2 those it
    // received (the granter's). With every entity chosen, all transfers of both kinds.
    fb::Params params;
    // Each select first pushes the period's values, then whatever filtroEntidade appends for its
    // entity column, matching noPeriodo coming before the filter in the text.
    auto select = [&](int tipo, std::string_view entidade, std::string_view codigo) {
        for (const Value& v : periodoDoMes(run)) params.push_back(v);
        const std::string filtro =
            engine::filtroEntidade(run, "A." + std::string(entidade), params);
        return fmt::format(
            "SELECT A.ENTIDADEORIGEM, A.ENTIDADEDESTINO, CAST({} AS INTEGER) AS TTRF_TIPO, "
            "A.DTLAN AS TRFREAL_DATA, {}.COD_TCE AS TRFREAL_COD_ENTIDADE, A.TRANSFENTIDADE AS "
            "TRFREAL_NUMSEQUENCIAL, A.VALOR AS TRFREAL_VALOR, A.HISTO AS TRFREAL_FINALIDADE, "
            "CAST(EXTRACT(YEAR FROM A.DTLAN)||'/'||LPAD(EXTRACT(MONTH FROM A.DTLAN),2,'0') AS "
            "VARCHAR(7)) AS TRFREAL_COMPETENCIA FROM TRANSFENTIDADE A INNER JOIN TABEMPRESA B ON "
            "B.EMPRESA = A.ENTIDADEORIGEM INNER JOIN TABEMPRESA C ON C.EMPRESA = "
            "A.ENTIDADEDESTINO WHERE {} AND A.VALOR > 0{}",
            tipo, codigo, noPeriodo("A.DTLAN"), filtro);
    };
    // Kind 1 filters on the granting entity and reports the receiver's code (C); kind 2 filters on
    // the receiver and reports the granter's (B). Only positive values are sent.
    const std::string sql =
        select(1, "ENTIDADEORIGEM", "C") + " UNION ALL " + select(2, "ENTIDADEDESTINO", "B");
    run.SQL(sql, false, params);

    const bool dezembro = run.Mes == "12";
    Decimal concedidoRazao{0, 4}, recebidoRazao{0, 4}, concedido{0, 4}, recebido{0, 4};
    if (dezembro) {
        const std::string movimento(engine::kLedgerMovementFile);
        // The ledger file must already be in the output folder. Without it the ledger sums stay
        // zero, so the comparisons below still run and log any non-zero total.
        if (!packet::findFileNoCase(run.outputFolder(), movimento)) {
            run.Log(
                "Para Dezembro é necessário ter o xml \"MOVIMENTO_CONTA_CONTABIL_TCEMT\" gerado "
                "para comparar o movimento devedor das Transferencias Financerias Concedidas e "
                "credor das Transferencias Financeiras Recebidas.",
                "Gere o Movimento_conta_contabil_TCEMT", 0);
        } else {
            const packet::Table& t = run.AbreXML("MOVIMENTO_CONTA_CONTABIL_TCEMT");
            concedidoRazao = somaRazao(
                t, "MCC_ValorDebito", {"35112010100", "35112010200", "35112010300", "35112020100"});
            recebidoRazao = somaRazao(t, "MCC_ValorCredito",
                                      {"45112010100", "45112010200", "45112010300", "45112020100"});
        }
    }

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string tipo = q.AsString("TTRF_TIPO");
        // The entity whose court code is missing: the receiver of a grant, the granter of
        // a receipt.
        if (Empty(q.AsString("TRFREAL_COD_ENTIDADE")))
            run.Log("Codigo da Entidade(TCE MT) não foi encontrado (Entidade NORVA: " +
                        q.AsString(tipo == "1" ? "ENTIDADEDESTINO" : "ENTIDADEORIGEM") + ")",
                    "Módulo TCE-MT > Configurações > Entidade", q.RecNo());
        arq.add({{"TTRF_Tipo", tipo},
                 {"TRFREAL_Data", Ret("D", q.FieldByName("TRFREAL_DATA"), 10)},
                 {"TRFREAL_Cod_Entidade", q.AsString("TRFREAL_COD_ENTIDADE")},
                 {"TRFREAL_NumSequencial", Ret("I", q.FieldByName("TRFREAL_NUMSEQUENCIAL"), 0)},
                 {"TRFREAL_Finalidade", q.AsString("TRFREAL_FINALIDADE")},
                 {"TRFREAL_Valor", Ret("V", q.FieldByName("TRFREAL_VALOR"), 2)},
                 {"TRFREAL_Competencia", q.AsString("TRFREAL_COMPETENCIA")}});
        // Null values are left out of the totals; every kind other than "1" counts as received.
        if (dezembro && !q.FieldByName("TRFREAL_VALOR").isNull()) {
            Decimal& total = tipo == "1" ? concedido : recebido;
            total = total + q.FieldByName("TRFREAL_VALOR").asDecimal().rescaled(4);
        }
    }
    if (dezembro) {
        // Both sides are scaled to 4, so a difference in the fourth decimal is enough to log.
        if (concedido != concedidoRazao)
            run.Log(
                "O movimento contábil devedor de transferências financeiras concedidas (tabela "
                "MOVIMENTO_CONTA_CONTABIL, conta 51211000000) deverá ser igual à soma das "
                "transferências financeiras realizadas deste XML.",
                "Verifique no Modulo Contas se foi concedidas transferencias de valores para "
                "outra entidade.",
                0);
        if (recebido != recebidoRazao)
            run.Log(
                "O movimento contábil devedor de transferências financeiras recebida (tabela "
                "MOVIMENTO_CONTA_CONTABIL, conta 61211000000) deverá ser igual à soma das "
                "transferências financeiras recebidas deste XML.",
                "Verifique no Modulo Contas se foi recebida transferencias de valores de outras "
                "entidades.",
                0);
    }
    arq.fecha();
}

void TRANSFERENCIA_FINANCEIRA_PRVST(ExportRun& run) {
    ArquivoXML arq(run, kTransferenciaPrevista);
    if (!arq) return;
    run.SQL(
        "SELECT CASE WHEN A.STATUS = 'À REPASSAR' THEN 1 ELSE 2 END AS TTRF_TIPO, B.COD_TCE AS "
        "TRFPREV_COD_ENTIDADE, A.TOTAL AS TRFPREV_VALOR FROM CROTRAN A INNER JOIN TABEMPRESA B "
        "ON B.EMPRESA = A.EMPRESA",
        false);
    const QueryResult& q = run.CdsGeral;
    // An empty result is logged once, and the loop below then writes nothing before the file is
    // closed.
    if (q.RecordCount() == 0)
        run.Log("Transferencia Financeira Prevista esta sem lançamento e é necessário.",
                "Orçamento > Cronograma > Cronograma de Transferencia Financeiras", q.RecNo());
    for (; !q.Eof(); run.Incrementar())
        arq.add({{"TTRF_Tipo", q.AsString("TTRF_TIPO")},
                 {"TRFPREV_Cod_Entidade", q.AsString("TRFPREV_COD_ENTIDADE")},
                 {"TRFPREV_Valor", Ret("V", q.FieldByName("TRFPREV_VALOR"), 2)}});
    arq.fecha();
}

std::string diarioSQL(const ExportRun& run, bool comPlano) {
    // The column order fixes the positions SQLSomado uses: the account is at position 2, or at 3
    // when the date is present, followed by the history, the type, the debit and the credit.
    // noPeriodo needs periodoDoMes's parameters.
    return std::string("SELECT A.UG AS EMPRESA, A.SEQUENCIA, ") +
           (dataPorLancamento(run) ? "A.DATAE AS MCC_DATA, " : "") +
           "A.BALCO AS ECTCE_CODIGO, A.DISCRI AS LCDTCE_HISTORICO, " + kTipoMovimentoSQL +
           " AS TMC_CODIGO, CAST(A.DEBIT AS NUMERIC(18,2)) AS MCC_VALORDEBITO, CAST(A.CREDI AS "
           "NUMERIC(18,2)) AS MCC_VALORCREDITO FROM CONDIA_TCE A " +
           (comPlano ? "INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO " : "") + "WHERE " +
           noPeriodo("A.DATAE") + " AND A.IE IN (33,32,10,4,34)";
}

void LANCAMENTO_CONTABIL_DIARIO_TCE(ExportRun& run) {
    // The month's lines summed per entity, entry, [date,] account, history and type, in the
    // order of the entries; the lines of one entry follow in the order of those columns, the
    // same from run to run. Only accounts of the chart count, each once per chart row that has
    // it (as the join on the account gives): the chart's few thousand accounts are read once
    // instead of being looked up for every line.
    escreveLANCAMENTO_CONTABIL_DIARIO_TCE(run, [](ExportRun& r) {
        std::unordered_map<std::string, int> plano;
        for (const fb::Row& conta :
             r.consulta("SELECT BALCO FROM CONPLA_TCE WHERE BALCO IS NOT NULL"))
            ++plano[RTrim(conta[0].asString())];
        // Position of ECTCE_CODIGO in diarioSQL's row. balco + 3 is then the position of
        // MCC_VALORDEBITO in either shape (5 or 6).
        const size_t balco = dataPorLancamento(r) ? 3 : 2;
        std::string chave;
        r.SQLSomado(diarioSQL(r, false), true, periodoDoMes(r), balco + 3, 1,
                    [&](const std::vector<Value>& linha) {
                        const Value& conta = linha[balco];
                        // A null account weighs 0, so its line is dropped like one missing from
                        // the chart.
                        if (conta.isNull()) return 0;
                        const auto* texto = std::get_if<std::string>(&conta.storage());
                        // `chave` is reused across lines so each lookup does not allocate; text
                        // values are copied directly, without asString.
                        chave.assign(texto ? *texto : conta.asString());
                        // An all-space account gives npos, and npos + 1 wraps to 0, so the key
                        // becomes empty.
                        chave.erase(chave.find_last_not_of(' ') + 1);
                        const auto it = plano.find(chave);
                        return it == plano.end() ? 0 : it->second;
                    });
    });
}

void escreveLANCAMENTO_CONTABIL_DIARIO_TCE(ExportRun& run,
                                           const std::function<void(ExportRun&)>& consulta) {
    ArquivoXML arq(run, kLancamentoDiario);
    if (!arq) return;
    // With CheckData31 every entry carries the month's last day, so the date is not a column.
    const bool porData = dataPorLancamento(run);
    consulta(run);
    const std::string fimMes = fimDoMes(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // An empty history is only logged; the entry is still written.
        if (Empty(q.AsString("LCDTCE_HISTORICO")))
            run.Log(
                "Descrição do Lançamento \"" + q.AsString("SEQUENCIA") + "\" não pode ser vazio",
                "Módulo Diario > Lançamento de Rotina > Manutenção > Procure o lançamento e "
                "insira uma descrição.",
                q.RecNo());
        arq.add({{"ECTCE_Codigo", q.AsString("ECTCE_CODIGO")},
                 {"MCC_Data", porData ? q.AsString("MCC_DATA") : fimMes},
                 {"TMC_Codigo", q.AsString("TMC_CODIGO")},
                 {"LCDTCE_NumSequencial", Ret("I", q.FieldByName("SEQUENCIA"), 0)},
                 {"LCDTCE_ValorDebito", Ret("V", q.FieldByName("MCC_VALORDEBITO"), 2)},
                 {"LCDTCE_ValorCredito", Ret("V", q.FieldByName("MCC_VALORCREDITO"), 2)},
                 {"LCDTCE_Historico", q.AsString("LCDTCE_HISTORICO")}});
    }
    arq.fecha();
}

void registerBancoContabil() {
    static std::once_flag once;
    // The list is registered once per process even when registerAccounting is called again, or
    // from several threads at once.
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"CONTA_BANCARIA", &CONTA_BANCARIA},
                 std::pair{"CONTA_BANCARIA_INATIVA", &CONTA_BANCARIA_INATIVA},
                 std::pair{"MOVIMENTO_BANCO", &MOVIMENTO_BANCO},
                 std::pair{"MOVIMENTO_CAIXA", &MOVIMENTO_CAIXA},
                 std::pair{"CONCILIACAO_BANCARIA", &CONCILIACAO_BANCARIA},
                 std::pair{"TRANSFERENCIA_BANCARIA", &TRANSFERENCIA_BANCARIA},
                 std::pair{"TRANSFERENCIA_FINANCEIRA_RLZD", &TRANSFERENCIA_FINANCEIRA_RLZD},
                 std::pair{"TRANSFERENCIA_FINANCEIRA_PRVST", &TRANSFERENCIA_FINANCEIRA_PRVST},
                 std::pair{"LANCAMENTO_CONTABIL_DIARIO_TCE", &LANCAMENTO_CONTABIL_DIARIO_TCE},
                 std::pair{"MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO",
                           &MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO},
                 std::pair{"MOVIMENTO_CONTA_CONTABIL_TCEMT", &MOVIMENTO_CONTA_CONTABIL_TCEMT},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::accounting
