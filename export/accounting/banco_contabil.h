// The bank, cash and ledger files: the bank accounts opened and closed, their movement, the
// cash movement, the bank reconciliation, transfers between the entity's accounts and between
// entities, the month's ledger entries and the movement of every account of the court's chart.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/value.h"
#include "export/engine/export_run.h"

namespace aplicmt::accounting {

void CONTA_BANCARIA(engine::ExportRun& run);
void CONTA_BANCARIA_INATIVA(engine::ExportRun& run);
void MOVIMENTO_BANCO(engine::ExportRun& run);
void MOVIMENTO_CAIXA(engine::ExportRun& run);
void CONCILIACAO_BANCARIA(engine::ExportRun& run);
void TRANSFERENCIA_BANCARIA(engine::ExportRun& run);
void TRANSFERENCIA_FINANCEIRA_RLZD(engine::ExportRun& run);
void TRANSFERENCIA_FINANCEIRA_PRVST(engine::ExportRun& run);
void LANCAMENTO_CONTABIL_DIARIO_TCE(engine::ExportRun& run);
// The two writers of MOVIMENTO_CONTA_CONTABIL_TCEMT.XML, chosen by ComboMOV: the levels of
// the court's chart (the default), or the levels cut from the entry's own account.
void MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(engine::ExportRun& run);
void MOVIMENTO_CONTA_CONTABIL_TCEMT(engine::ExportRun& run);

// MOVIMENTO_BANCO from the rows `consulta` leaves in the run's CdsGeral (the columns of
// movimentoBancoSQL): each row checked and written. MOVIMENTO_BANCO passes its own query.
void escreveMOVIMENTO_BANCO(engine::ExportRun& run,
                            const std::function<void(engine::ExportRun&)>& consulta);
// The bank movement's query, one row per account of the period (B) with a line in the
// treasury book, read from `origem` (the FROM clause, B joined), with the SQL of its three
// amounts; `params` holds the parameters of the amounts and of `origem`, the period's are
// added after them. A caller that joins the book's lines themselves groups by the account.
std::string movimentoBancoSQL(const engine::ExportRun& run, std::string_view debito,
                              std::string_view credito, std::string_view saldo,
                              std::string_view origem, fb::Params& params);
// CONCILIACAO_BANCARIA from the rows `consulta` leaves in the run's CdsGeral (the columns of
// conciliacaoSelecao, sorted by account number, occurrence type and date): each row checked,
// dated and written. CONCILIACAO_BANCARIA passes its own query; the file is not opened when it
// is not chosen.
void escreveCONCILIACAO_BANCARIA(engine::ExportRun& run,
                                 const std::function<void(engine::ExportRun&)>& consulta);
// The reconciliation's select list over the procedure's rows (A) and the account (B), with
// the expressions of the date and the amount; the accounts' condition (parameters: the
// closing month, the date), the movement of an item, its amount on each side, the balance and
// the date of a balance row (parameter: the date of another year's balance).
std::string conciliacaoSelecao(const engine::ExportRun& run, std::string_view data,
                               std::string_view valor);
extern const char* const kConciliacaoContas;
extern const char* const kConciliacaoMovimento;
extern const char* const kConciliacaoCredito;
extern const char* const kConciliacaoDebito;
extern const char* const kConciliacaoSaldo;
extern const char* const kConciliacaoDataSaldo;
// The date the procedure is called with, and the date of a balance row of another year.
struct ConciliacaoDatas {
    Value data, outroAno;
};
ConciliacaoDatas conciliacaoDatas(const engine::ExportRun& run);

// LANCAMENTO_CONTABIL_DIARIO_TCE from the rows `consulta` leaves in the run's CdsGeral (the
// month's lines summed per entity, entry, [date,] account, history and movement type, in
// order of entry): each checked and written. The file's own read groups in the program
// (diarioSQL with ExportRun::SQLSomado); the file is not opened when it is not chosen.
void escreveLANCAMENTO_CONTABIL_DIARIO_TCE(engine::ExportRun& run,
                                           const std::function<void(engine::ExportRun&)>& consulta);
// The select list and source of the journal's lines: entity, entry, the date when each entry
// keeps its own, account, history, movement type, then the debit and the credit; the month's
// two dates are the parameters. `comPlano` joins the chart (only its accounts, once per chart
// row), which the file does in the program.
std::string diarioSQL(const engine::ExportRun& run, bool comPlano);

// The court's one-character type of a bank account, from the text "<class>-<chart prefix>"
// the bank queries select: a class other than 0 is the type itself ("2-3112" gives "2");
// class 0 goes by the prefix: 3114 "1", 3121 "4", anything else "3".
std::string AchaTipoContaContabil(std::string_view classeEPrefixo);
// The select-list expression of that text for a DESCON alias of the query ("A", "ORIG").
std::string tipoContaSQL(std::string_view alias);
// The DESCON column that holds a bank account's number, by TipoContaCorrente: "CONTAC" or
// "CONTA", one of two names, never data.
std::string contaCorrenteSQL(const engine::ExportRun& run);

// What the two ledger files share: the SQL of an entry's movement type ("3" for kind 34,
// "6" for a reversal, "2" otherwise); whether each entry keeps its own date (MENSAL with
// CheckData31 off); the month's last day as dd/mm/yyyy.
extern const char* const kTipoMovimentoSQL;
bool dataPorLancamento(const engine::ExportRun& run);
std::string fimDoMes(const engine::ExportRun& run);
// A ledger account as the labels and the list of skipped accounts show it: d.d.d.dd.dd.dd.dd.
std::string contaPontuada(std::string_view conta);

// The balance of a ledger account before the month, for an entity (UG), over the accounts
// that begin with `prefixo`, on the normal side of `codigo` in the court's chart. Outside
// MENSAL it is "0". January takes the opening entries (kinds below 4); movement type "3"
// every entry of the year that is not a closing one (kinds below 34); any other type the
// entries of the earlier months. One query per call: the text of the balance ("1234,56").
std::string FazSQLSaldoMovimento(engine::ExportRun& run, std::string_view empresa,
                                 std::string_view prefixo, std::string_view tmc,
                                 std::string_view codigo);

class MesDoRazao;

// The same balances for every row of a file: the ledger is read once (entity, account and the
// period rules each entry falls under, summed here), and each balance is a difference of
// running sums.
class SaldoMovimento {
  public:
    explicit SaldoMovimento(engine::ExportRun& run) : run_(run) {}
    Decimal saldo(std::string_view empresa, std::string_view prefixo, std::string_view tmc,
                  std::string_view codigo);
    // Reads the ledger now; with `mes`, the same read also hands it the month's entries and
    // the chart's levels (the ledger-movement file needs no read of its own).
    void carrega(MesDoRazao* mes = nullptr);

  private:
    // An entity's account under the three period rules: running sums over the entity's
    // accounts in the order of their codes, up to this one inclusive.
    struct Acumulado {
        std::string ug, balco;
        Decimal debito[3]{{0, 2}, {0, 2}, {0, 2}}, credito[3]{{0, 2}, {0, 2}, {0, 2}};
        int32_t nDebito[3]{}, nCredito[3]{};
    };

    engine::ExportRun& run_;
    std::vector<Acumulado> contas_;                                         // by entity, then code
    std::unordered_map<std::string, std::pair<size_t, size_t>> entidades_;  // ranges of contas_
    std::unordered_map<std::string, std::string> lados_;  // CONPLA_TCE: BALCO -> D_C
    bool carregado_ = false;
};

// Adds the exporters above to the program's registry; once, however often it is called.
void registerBancoContabil();

}  // namespace aplicmt::accounting
