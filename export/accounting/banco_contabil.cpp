#include "export/accounting/banco_contabil.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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

bool mensal(const ExportRun& run) {
    return run.TipoPasta == "MENSAL";
}

int inteiro(std::string_view texto) {
    return static_cast<int>(Value(std::string(texto)).asInt());
}

// The last day of the month of reference: dd/mm/yyyy.
std::string fimDoMes(const ExportRun& run) {
    return PegaDia(inteiro(run.Mes), inteiro(run.Ano)) + "/" + run.Mes + "/" + run.Ano;
}

Value fimDoMesData(const ExportRun& run) {
    return Value(Date{inteiro(run.Ano), inteiro(run.Mes),
                      Retorna_ultimo_dia_mes(inteiro(run.Mes), inteiro(run.Ano))});
}

// The bank checks every bank file makes, with the messages of each file.
struct ChecaBanco {
    ExportRun& run;
    const packet::Index& bancos;

    // Empty code, or a code missing from the court's bank table.
    void banco(const std::string& codigo, const std::string& vazio, const std::string& ausente,
               std::string_view hintAusente = H) {
        if (Empty(codigo))
            run.Log(vazio, H, run.CdsGeral.RecNo());
        else if (bancos.find({codigo}).empty())
            run.Log(ausente, hintAusente, run.CdsGeral.RecNo());
    }
};

ChecaBanco checaBanco(ExportRun& run) {
    return {run, run.ArqAplicIndex("banco", {"BCO_CODIGO"})};
}

std::string naConta(std::string_view texto, const std::string& conta) {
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
    const std::string vazio = contaNaMensagem ? naConta(kBancoVazio, conta) : kBancoVazio;
    checa.banco(q.AsString("BCO_CODIGO"), vazio, kBancoAusente,
                contaNaDica ? naConta(H, conta) : H);
    if (Empty(q.AsString("AGN_CODIGO")))
        checa.run.Log(contaNaMensagem ? naConta(kAgenciaVazia, conta) : kAgenciaVazia, H,
                      q.RecNo());
}

// ---- the ledger movement

enum PeriodoSaldo : int { kSemSaldo, kAbertura, kMesesAnteriores, kAnoSemEncerramento };

PeriodoSaldo periodoSaldo(const ExportRun& run, std::string_view tmc) {
    if (!mensal(run)) return kSemSaldo;
    if (run.Mes == "01") return kAbertura;
    return tmc == "3" ? kAnoSemEncerramento : kMesesAnteriores;
}

// The condition of a period rule on CONDIA_TCE A; kMesesAnteriores takes mesReferencia.
std::string clausulaSaldo(PeriodoSaldo p) {
    switch (p) {
        case kAbertura:
            return " AND A.IE < 4";
        case kAnoSemEncerramento:
            return " AND A.IE < 34";
        default:
            return " AND EXTRACT(MONTH FROM A.DATAE) < ?";
    }
}

// The normal side of an account: its D_C, else credit for classes 2, 4, 6 and 8.
bool ladoCredor(std::string_view dc, std::string_view codigo) {
    const std::string lado = AllTrim(dc);
    if (!lado.empty()) return lado == "C";
    return !codigo.empty() && std::string_view("2468").find(codigo[0]) != std::string_view::npos;
}

}  // namespace

std::string AchaTipoContaContabil(std::string_view classeEPrefixo) {
    const std::string primeiro(classeEPrefixo.substr(0, 1));
    if (primeiro != "0") return primeiro;
    const std::string_view prefixo =
        classeEPrefixo.size() > 2 ? classeEPrefixo.substr(2, 4) : std::string_view();
    if (prefixo == "3114") return "1";
    if (prefixo == "3121") return "4";
    return "3";  // 3112, 3113 and any other prefix
}

std::string contaCorrenteSQL(const ExportRun& run) {
    return run.TipoContaCorrente == "CONTAC" ? "CONTAC" : "CONTA";
}

std::string tipoContaSQL(std::string_view alias) {
    const std::string a(alias);
    return "COALESCE(" + a + ".CLASSPI, 0)||'-'||SUBSTRING(" + a + ".BALCO FROM 1 FOR 4)";
}

std::string FazSQLSaldoMovimento(ExportRun& run, std::string_view empresa, std::string_view prefixo,
                                 std::string_view tmc, std::string_view codigo) {
    const PeriodoSaldo periodo = periodoSaldo(run, tmc);
    if (periodo == kSemSaldo) return "0";
    fb::Connection& conn = run.db().Conexao();
    const auto dc = conn.query("SELECT D_C FROM CONPLA_TCE WHERE BALCO = ?", {Value(codigo)});
    const std::string saldo = ladoCredor(dc.empty() ? "" : dc.front()["D_C"].asString(), codigo)
                                  ? "COALESCE(SUM(A.CREDI) - SUM(A.DEBIT), 0)"
                                  : "COALESCE(SUM(A.DEBIT) - SUM(A.CREDI), 0)";
    fb::Params params{Value(empresa), Value(prefixo)};
    if (periodo == kMesesAnteriores) params.push_back(mesReferencia(run));
    const auto r = conn.query("SELECT " + saldo +
                                  " AS SALDO FROM CONDIA_TCE A WHERE A.UG = ? AND A.BALCO "
                                  "STARTING WITH ?" +
                                  clausulaSaldo(periodo),
                              params);
    return r.front()["SALDO"].asString();
}

const SaldoMovimento::PorEntidade& SaldoMovimento::somas(int periodo) {
    auto it = somas_.find(periodo);
    if (it != somas_.end()) return it->second;
    PorEntidade& porEntidade = somas_[periodo];
    const auto p = static_cast<PeriodoSaldo>(periodo);
    fb::Params params;
    if (p == kMesesAnteriores) params.push_back(mesReferencia(run_));
    fb::Transaction tx = run_.db().Conexao().begin();
    fb::Cursor c = tx.open(
        "SELECT A.UG, A.BALCO, SUM(A.DEBIT), SUM(A.CREDI), COUNT(A.DEBIT), COUNT(A.CREDI) "
        "FROM CONDIA_TCE A WHERE A.UG IS NOT NULL AND A.BALCO IS NOT NULL" +
            clausulaSaldo(p) + " GROUP BY A.UG, A.BALCO",
        params);
    while (c.next()) {
        const fb::Row& r = c.row();
        const auto& v = r.values();
        Acumulado a{v[1].asString(), v[2].isNull() ? Decimal{0, 2} : v[2].asDecimal(),
                    v[3].isNull() ? Decimal{0, 2} : v[3].asDecimal(), v[4].asInt(), v[5].asInt()};
        porEntidade[v[0].asString()].push_back(std::move(a));
    }
    tx.commit();
    for (auto& [ug, contas] : porEntidade) {
        std::sort(contas.begin(), contas.end(),
                  [](const Acumulado& x, const Acumulado& y) { return x.balco < y.balco; });
        for (size_t i = 1; i < contas.size(); ++i) {
            contas[i].debito = contas[i].debito + contas[i - 1].debito;
            contas[i].credito = contas[i].credito + contas[i - 1].credito;
            contas[i].nDebito += contas[i - 1].nDebito;
            contas[i].nCredito += contas[i - 1].nCredito;
        }
    }
    return porEntidade;
}

Decimal SaldoMovimento::saldo(std::string_view empresa, std::string_view prefixo,
                              std::string_view tmc, std::string_view codigo) {
    const PeriodoSaldo periodo = periodoSaldo(run_, tmc);
    if (periodo == kSemSaldo) return Decimal{0, 0};
    if (!ladosLidos_) {
        for (const fb::Row& r : run_.db().Conexao().query("SELECT BALCO, D_C FROM CONPLA_TCE"))
            lados_.emplace(r[0].asString(), r[1].asString());
        ladosLidos_ = true;
    }
    const PorEntidade& porEntidade = somas(periodo);
    auto e = porEntidade.find(std::string(empresa));
    if (e == porEntidade.end()) return Decimal{0, 2};
    const std::vector<Acumulado>& contas = e->second;
    // The accounts that begin with the prefix are one run of the sorted list.
    auto menor = [](const Acumulado& a, std::string_view p) { return a.balco < p; };
    const auto ini = std::lower_bound(contas.begin(), contas.end(), prefixo, menor);
    const auto fim = std::partition_point(ini, contas.end(), [&](const Acumulado& a) {
        return std::string_view(a.balco).starts_with(prefixo);
    });
    if (ini == fim) return Decimal{0, 2};
    const Acumulado& ultimo = *(fim - 1);
    const Acumulado* antes = ini == contas.begin() ? nullptr : &*(ini - 1);
    const Decimal debito = antes ? ultimo.debito - antes->debito : ultimo.debito;
    const Decimal credito = antes ? ultimo.credito - antes->credito : ultimo.credito;
    const int64_t nDebito = ultimo.nDebito - (antes ? antes->nDebito : 0);
    const int64_t nCredito = ultimo.nCredito - (antes ? antes->nCredito : 0);
    // As SUM does: a side with no value at all makes the difference null, and the balance 0.
    if (nDebito == 0 || nCredito == 0) return Decimal{0, 2};
    auto dc = lados_.find(std::string(codigo));
    return ladoCredor(dc == lados_.end() ? "" : dc->second, codigo) ? credito - debito
                                                                    : debito - credito;
}

namespace {

// ---- queries of the ledger files

// The entry's movement type.
const char* const kTipoMovimento =
    "CASE WHEN A.IE = 34 THEN '3' WHEN A.ESTORNO = 'S' THEN '6' ELSE '2' END";

// A column of the ledger-movement selects: the expression and its alias.
struct Coluna {
    std::string expr;
    std::string alias;
};

// The ledger-movement query: one select per level and class group, each grouped on every
// column but the two sums, joined by UNION ALL and ordered by the aliases of `ordem` (those
// that the selects carry). The date (CheckData31 or outside MENSAL) and the type (outside
// MENSAL) are the same on every row: they are not selected but filled by the exporter.
struct ConsultaMovimento {
    std::string sql;
    fb::Params params;

    void select(const std::vector<Coluna>& colunas, std::string_view debito,
                std::string_view credito, const std::string& onde, const fb::Params& p) {
        if (!sql.empty()) sql += " UNION ALL ";
        sql += "SELECT ";
        for (const Coluna& c : colunas) sql += c.expr + " AS " + c.alias + ", ";
        sql += fmt::format(
            "{} AS MCC_VALORDEBITO, {} AS MCC_VALORCREDITO FROM CONDIA_TCE A INNER JOIN "
            "CONPLA_TCE B ON B.BALCO = A.BALCO WHERE {} GROUP BY ",
            debito, credito, onde);
        for (size_t i = 1; i <= colunas.size(); ++i) sql += (i > 1 ? "," : "") + std::to_string(i);
        params.insert(params.end(), p.begin(), p.end());
    }
    void ordena(const std::vector<Coluna>& colunas, std::initializer_list<std::string_view> ordem) {
        std::string por;
        for (std::string_view alias : ordem) {
            auto it = std::find_if(colunas.begin(), colunas.end(),
                                   [&](const Coluna& c) { return c.alias == alias; });
            size_t pos = 0;
            if (it != colunas.end())
                pos = static_cast<size_t>(it - colunas.begin()) + 1;
            else if (alias == "MCC_VALORDEBITO")
                pos = colunas.size() + 1;
            else if (alias == "MCC_VALORCREDITO")
                pos = colunas.size() + 2;
            if (pos) por += (por.empty() ? "" : ",") + std::to_string(pos);
        }
        sql += " ORDER BY " + por + " ASC";
    }
};

bool dataPorLancamento(const ExportRun& run) {
    return mensal(run) && !run.CheckData31;
}

// The date text of a ledger row: the entry's own date, the month's last day, or 1 January.
std::string dataLancamento(const ExportRun& run, const QueryResult& q) {
    if (dataPorLancamento(run)) return q.AsString("MCC_DATA");
    if (mensal(run)) return fimDoMes(run);
    return "01/01/" + run.Ano;
}

// One level of the chart: the account code and the prefix its balance is taken over, and,
// for the levels cut from the entry's own account, the condition that keeps it.
struct Nivel {
    std::string codigo, prefixo, condicao;
};

// The selects of every level, for each class group of the generation type.
ConsultaMovimento consultaMovimento(const ExportRun& run, const std::vector<Nivel>& niveis,
                                    bool niveisDoLancamento) {
    ConsultaMovimento c;
    const bool m = mensal(run);
    std::vector<std::string> grupos;
    std::string onde, debito, credito;
    fb::Params p;
    if (m) {
        onde = "A.IE IN (33,32,10,4,34) AND " + noMes("A.DATAE");
        p.push_back(mesReferencia(run));
        grupos = {" AND SUBSTRING(A.BALCO FROM 1 FOR 1) NOT IN ('3','4')",
                  " AND SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('3')",
                  " AND SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('4')"};
        debito = "COALESCE(SUM(CAST(A.DEBIT AS NUMERIC(18,2))),0)";
        credito = "COALESCE(SUM(CAST(A.CREDI AS NUMERIC(18,2))),0)";
    } else {
        onde = run.TipoPasta == "CARGA INICIAL"
                   ? "A.IE IN (0,1,2) AND SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('1','2')"
                   : "A.EVENTO IN ('01.01','01.02')";
        grupos = {""};
        debito = "COALESCE(SUM(A.DEBIT),0)";
        credito = "COALESCE(SUM(A.CREDI),0)";
    }
    std::vector<Coluna> colunas;
    for (const std::string& grupo : grupos) {
        for (const Nivel& n : niveis) {
            const Coluna codigo{"CAST(" + n.codigo + " AS VARCHAR(11))", "ECTCE_CODIGO"};
            const Coluna prefixo{"CAST(" + n.prefixo + " AS VARCHAR(11))", "BALCO"};
            const Coluna empresa{"A.UG", "EMPRESA"};
            colunas = niveisDoLancamento ? std::vector<Coluna>{prefixo, codigo, empresa}
                                         : std::vector<Coluna>{empresa, codigo, prefixo};
            if (dataPorLancamento(run)) colunas.push_back({"A.DATAE", "MCC_DATA"});
            if (m) colunas.push_back({kTipoMovimento, "TMC_CODIGO"});
            c.select(colunas, debito, credito,
                     onde + grupo + (n.condicao.empty() ? "" : " AND " + n.condicao), p);
        }
    }
    if (niveisDoLancamento)
        c.ordena(colunas, {"EMPRESA", "TMC_CODIGO", "ECTCE_CODIGO", "BALCO", "MCC_DATA",
                           "MCC_VALORDEBITO", "MCC_VALORCREDITO"});
    else
        c.ordena(colunas, {"EMPRESA", "MCC_DATA", "ECTCE_CODIGO", "BALCO", "TMC_CODIGO"});
    return c;
}

// A row of the ledger-movement query as the file takes it.
struct LinhaMovimento {
    std::string empresa, codigo, balco, tmc, data;
    Value debito, credito;
};

LinhaMovimento leMovimento(const ExportRun& run, const QueryResult& q) {
    return {q.AsString("EMPRESA"),
            Left(q.AsString("ECTCE_CODIGO"), 11),
            q.AsString("BALCO"),
            mensal(run) ? Left(q.AsString("TMC_CODIGO"), 1) : "1",
            dataLancamento(run, q),
            q.FieldByName("MCC_VALORDEBITO"),
            q.FieldByName("MCC_VALORCREDITO")};
}

// d.d.d.dd.dd.dd.dd
std::string contaPontuada(std::string_view conta) {
    std::string out;
    size_t i = 0;
    for (size_t n : std::initializer_list<size_t>{1, 1, 1, 2, 2, 2, 2}) {
        if (i >= conta.size()) break;
        if (!out.empty()) out += ".";
        out += conta.substr(i, n);
        i += n;
    }
    return out;
}

// What both ledger-movement writers share: the duplicate test, the previous balance, the
// record and the developer's list of skipped accounts.
class MovimentoContaContabil {
  public:
    explicit MovimentoContaContabil(ExportRun& run) : run_(run), saldos_(run) {
        if (run_.Desenvolvedor)
            duplicadas_.emplace(std::filesystem::path(run_.Caminho) / "CONTA_DUPLICADA.TXT");
    }

    // A record with the same entity, account, type and date is already in the file. The
    // entity is part of the key: with every entity chosen, each keeps its own rows.
    bool duplicada(const LinhaMovimento& l) {
        return !chaves_.insert(l.empresa + '\x1f' + l.codigo + '\x1f' + l.tmc + '\x1f' + l.data)
                    .second;
    }

    void ignora(const LinhaMovimento& l, std::string_view motivo) {
        ++ignoradas_;
        if (!duplicadas_) return;
        duplicadas_->write(contaPontuada(l.codigo) +
                           " - Debito: " + Formatar("###.###.##0,00", decimal(l.debito)) +
                           " - Credito: " + Formatar("###.###.##0,00", decimal(l.credito)) +
                           "\r\n");
        run_.observer().stepText(std::to_string(ignoradas_) + std::string(motivo) +
                                 contaPontuada(l.codigo));
    }

    void escreve(ArquivoXML& arq, const LinhaMovimento& l, std::string_view prefixoSaldo) {
        const Decimal saldo = saldos_.saldo(l.empresa, prefixoSaldo, l.tmc, l.codigo);
        arq.add({{"ECTCE_Codigo", l.codigo},
                 {"MCC_Data", l.data},
                 {"TMC_Codigo", l.tmc},
                 {"MCC_ValorDebito", Ret("V", l.debito, 2)},
                 {"MCC_ValorCredito", Ret("V", l.credito, 2)},
                 {"MCC_ValorSaldoAnterior", Ret("V", Value(saldo), 2)}});
    }

    void fecha(ArquivoXML& arq) {
        if (duplicadas_) duplicadas_->commit();
        arq.fecha();
    }

  private:
    static Decimal decimal(const Value& v) { return v.isNull() ? Decimal{0, 2} : v.asDecimal(); }

    ExportRun& run_;
    SaldoMovimento saldos_;
    std::unordered_set<std::string> chaves_;
    std::optional<AtomicFile> duplicadas_;
    int ignoradas_ = 0;
};

const char* const kIgnoradaDuplicada = " Conta Ignorada duplicada - Conta: ";
const char* const kIgnoradaSemFilho = " Conta Ignorada Sem registro Filho - Conta: ";

}  // namespace

void CONTA_BANCARIA(ExportRun& run) {
    ArquivoXML arq(run, kContaBancaria);
    if (!arq) return;
    std::string filtro;
    fb::Params params;
    if (mensal(run)) {
        // The accounts opened in the month; never those dated 1 January 2009.
        filtro = " AND " + noMes("A.DTLAN") + " AND A.DTLAN <> '01.01.2009'";
        params.push_back(mesReferencia(run));
    } else {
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
    ArquivoXML arq(run, kContaBancariaInativa);
    if (!arq) return;
    run.SQL("SELECT A.EMPRESA, A.BANCO AS BCO_CODIGO, A.AGENCIA AS AGN_CODIGO, A." +
                contaCorrenteSQL(run) + " AS CCBCO_NUMERO, " + tipoContaSQL("A") +
                " AS CCBCO_TIPO, CAST(A.DATA_ENCERRA AS DATE) AS CCBCOI_DATAINATIVACAO, "
                "CAST('CONTA DESATIVADA' AS VARCHAR(30)) AS CCBCOI_MOTIVOINATIVACAO FROM DESCON A "
                "WHERE NOT A.BALCO LIKE '3111%' AND " +
                noMes("A.DATA_ENCERRA"),
            true, {mesReferencia(run)});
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

void MOVIMENTO_BANCO(ExportRun& run) {
    ArquivoXML arq(run, kMovimentoBanco);
    if (!arq) return;
    const std::string cc = contaCorrenteSQL(run);
    auto anoMes = [](std::string_view data) {
        const std::string d(data);
        return "COALESCE(EXTRACT(YEAR FROM " + d + ")||LPAD(EXTRACT(MONTH FROM " + d +
               "),2,'0'), CAST(? AS VARCHAR(6)))";
    };
    // An amount of the account's own book lines: same account, same class and chart prefix.
    auto soma = [](std::string_view expr, std::string_view periodo) {
        return fmt::format(
            "(SELECT CAST({} AS NUMERIC(14,2)) FROM ORDCAI AA INNER JOIN DESCON BB ON "
            "BB.CONTA = AA.CONTA WHERE BB.CONTA = B.CONTA AND {} = {} AND {})",
            expr, tipoContaSQL("BB"), tipoContaSQL("B"), periodo);
    };
    std::string debito, credito, saldo;
    fb::Params params;
    std::string encerra, abertura;
    const std::string ano = run.Ano;
    if (mensal(run)) {
        debito = soma("COALESCE(SUM(AA.DEBIT),0)", "EXTRACT(MONTH FROM AA.DTLAN) = ?");
        credito = soma("COALESCE(SUM(AA.CREDI),0)", "EXTRACT(MONTH FROM AA.DTLAN) = ?");
        saldo =
            soma("COALESCE(SUM(AA.CREDI) - SUM(AA.DEBIT),0)", "EXTRACT(MONTH FROM AA.DTLAN) <= ?");
        params = {mesReferencia(run), mesReferencia(run), mesReferencia(run)};
        encerra = abertura = ano + run.Mes;
    } else {
        debito = credito = "(0)";
        saldo = soma("COALESCE(SUM(AA.CREDI) - SUM(AA.DEBIT),0)", "AA.DTLAN = ?");
        params = {inicioDoAno(run)};
        encerra = ano + "01";
        abertura = ano + "99";
    }
    for (const std::string& v : {encerra, encerra, abertura, abertura}) params.emplace_back(v);
    run.SQL(
        "SELECT DISTINCT B.EMPRESA AS EMPRESA, B.BANCO AS BCO_CODIGO, B.AGENCIA AS "
        "AGN_CODIGO, B." +
            cc + " AS CCBCO_NUMERO, " + tipoContaSQL("B") + " AS CCBCO_TIPO, " + debito +
            " AS MOVBC_VALDEBITO, " + credito + " AS MOVBC_VALCREDITO, " + saldo +
            " AS MOVBC_SALDO FROM ORDCAI A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
            "WHERE B.BALCO NOT LIKE '3111%' AND " +
            anoMes("B.DATA_ENCERRA") + " >= CAST(? AS VARCHAR(6)) AND " + anoMes("B.DTLAN") +
            " <= CAST(? AS VARCHAR(6)) GROUP BY B.EMPRESA, B.BANCO, B.AGENCIA, B.CONTA, B." + cc +
            ", B.CLASSPI, B.BALCO",
        true, params);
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

void CONCILIACAO_BANCARIA(ExportRun& run) {
    ArquivoXML arq(run, kConciliacaoBancaria);
    if (!arq) return;
    const bool m = mensal(run);
    const Value data = m ? fimDoMesData(run) : inicioDoAno(run);
    // The balance rows of another year: 1 January of the exercise, or 31 January of the
    // year before in MENSAL (the file dates balance rows itself below).
    const Value outroAno = m ? Value(Date{inteiro(run.Ano) - 1, 1, 31}) : inicioDoAno(run);
    const std::string colunas =
        "SELECT B.EMPRESA, {data} AS CNBCO_DATA, CASE A.GRUPO WHEN '0' THEN '1' WHEN '1' THEN "
        "'2' WHEN '2' THEN '4' WHEN '3' THEN '5' WHEN '4' THEN '3' WHEN '5' THEN '6' END AS "
        "CNBCO_TIPOOCORRENCIA, CASE WHEN A.GRUPO IN ('1','2','3','4') THEN '1' ELSE '' END AS "
        "CNBCO_TIPODOCUMENTO, CASE WHEN A.GRUPO IN ('1','2','3','4') THEN COALESCE(A.CHEQN,'0') "
        "ELSE '' END AS CNBCO_NUMERODOCUMENTO, {valor} AS CNBCO_VALOR, B.BANCO AS BCO_CODIGO, "
        "B.AGENCIA AS AGN_CODIGO, B." +
        contaCorrenteSQL(run) + " AS CCBCO_NUMERO, " + tipoContaSQL("B") +
        " AS CCBCO_TIPO, A.NOME AS CNBCO_DESCRICAO FROM CONCILIA(?) A INNER JOIN DESCON B ON "
        "B.CONTA = A.CONTA WHERE B.BALCO NOT LIKE '3111%' AND ((B.DATA_ENCERRA IS NULL) OR "
        "(EXTRACT(MONTH FROM B.DATA_ENCERRA) >= ?)) AND B.DTLAN <= ? AND A.GRUPO IN ({grupos})";
    const std::string movimento = " AND (COALESCE(A.DEBIT,0) <> 0 OR COALESCE(A.CREDI,0) <> 0)";
    const std::string credito =
        "CAST(COALESCE(A.CREDI,0) AS NUMERIC(18,2)) - CAST(COALESCE(A.DEBIT,0) AS NUMERIC(18,2))";
    const std::string debito =
        "CAST(COALESCE(A.DEBIT,0) AS NUMERIC(18,2)) - CAST(COALESCE(A.CREDI,0) AS NUMERIC(18,2))";
    const std::string dataItem = "CAST(A.DTLAN AS DATE)";
    auto select = [&](const std::string& dataExpr, const std::string& valor,
                      const std::string& grupos) {
        return fmt::format(fmt::runtime(colunas), fmt::arg("data", dataExpr),
                           fmt::arg("valor", valor), fmt::arg("grupos", grupos));
    };
    const std::string sql =
        select(dataItem, credito, "'1','4'") + movimento + " UNION ALL " +
        select(dataItem, debito, "'2','3'") + movimento + " UNION ALL " +
        select(dataItem, debito, "'0','5'") + movimento + " UNION ALL " +
        select(
            "CAST(CASE WHEN EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI) "
            "THEN A.DTLAN ELSE CAST(? AS DATE) END AS DATE)",
            "CAST(COALESCE(A.SALDO,0) AS NUMERIC(18,2))", "'0','5'") +
        " ORDER BY 9,3,2";
    const fb::Params contas{data, mesReferencia(run), data};
    fb::Params params;
    for (int i = 0; i < 3; ++i) params.insert(params.end(), contas.begin(), contas.end());
    params.push_back(outroAno);
    params.insert(params.end(), contas.begin(), contas.end());
    run.SQL(sql, true, params);

    const std::string hint = "Contas > Conta Corrente > 4 - Conciliação Bancária";
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string tipo = AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        const int n = q.RecNo();
        const std::string ocorrencia = AllTrim(q.AsString("CNBCO_TIPOOCORRENCIA"));
        const std::string dataItemTexto = q.AsString("CNBCO_DATA");
        const std::string quando = "Conciliação Bancária de data \"" + dataItemTexto +
                                   "\" e Conta \"" + q.AsString("CCBCO_NUMERO") + "\" não foi ";
        const bool pendencia = ocorrencia.size() == 1 &&
                               std::string_view("2345").find(ocorrencia[0]) != std::string::npos;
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
            if (item.year < inteiro(run.Ano) || item.month != inteiro(run.Mes))
                dataTexto = "01/" + run.Mes + "/" + run.Ano;
        } else if (ocorrencia == "1" || ocorrencia == "6") {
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
            " AS CCBCO_TIPODESTINO, A.DTLAN AS TBANC_DATA, 'TRANSFERENCIA ENTRE CONTAS ' AS "
            "TBANC_MOTIVO, SUM(A.VALOR) AS TBANC_VALOR FROM TRANSFERENCIA A INNER JOIN DESCON "
            "DEST ON DEST.CONTA = A.CONTADESTINO INNER JOIN DESCON ORIG ON ORIG.CONTA = "
            "A.CONTAORIGEM WHERE NOT DEST.BALCO LIKE '3111%' AND NOT ORIG.BALCO LIKE '3111%' "
            "AND " +
            noMes("A.DTLAN") +
            " GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12 ORDER BY 1,2,3,4,5,6,7,8,9,10,11,12",
        true, {mesReferencia(run)});
    ChecaBanco checa = checaBanco(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string origem = q.AsString("CCBCO_NUMEROORIGEM");
        const std::string destino = q.AsString("CCBCO_NUMERODESTINO");
        const std::string tipoOrigem = AchaTipoContaContabil(q.AsString("CCBCO_TIPOORIGEM"));
        const std::string tipoDestino = AchaTipoContaContabil(q.AsString("CCBCO_TIPODESTINO"));
        checa.banco(q.AsString("BCO_CODIGOORIGEM"), naConta(kBancoVazio, origem),
                    naConta(kBancoAusente, origem));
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
    const int conta = t.field("ECTCE_Codigo");
    const int valor = t.field(coluna);
    Decimal soma{0, 4};
    for (packet::RowId r : t.rows()) {
        if (std::find(contas.begin(), contas.end(), t.text(r, conta)) == contas.end()) continue;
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
    const bool todas = run.Entidade.empty() || run.Entidade == "0";
    fb::Params params;
    auto select = [&](int tipo, std::string_view entidade, std::string_view codigo) {
        params.push_back(mesReferencia(run));
        if (!todas) params.emplace_back(run.Entidade);
        return fmt::format(
            "SELECT A.ENTIDADEORIGEM, A.ENTIDADEDESTINO, CAST({} AS INTEGER) AS TTRF_TIPO, "
            "A.DTLAN AS TRFREAL_DATA, {}.COD_TCE AS TRFREAL_COD_ENTIDADE, A.TRANSFENTIDADE AS "
            "TRFREAL_NUMSEQUENCIAL, A.VALOR AS TRFREAL_VALOR, A.HISTO AS TRFREAL_FINALIDADE, "
            "CAST(EXTRACT(YEAR FROM A.DTLAN)||'/'||LPAD(EXTRACT(MONTH FROM A.DTLAN),2,'0') AS "
            "VARCHAR(7)) AS TRFREAL_COMPETENCIA FROM TRANSFENTIDADE A INNER JOIN TABEMPRESA B ON "
            "B.EMPRESA = A.ENTIDADEORIGEM INNER JOIN TABEMPRESA C ON C.EMPRESA = "
            "A.ENTIDADEDESTINO WHERE {} AND A.VALOR > 0{}",
            tipo, codigo, noMes("A.DTLAN"),
            todas ? std::string() : " AND A." + std::string(entidade) + " = ?");
    };
    const std::string sql =
        select(1, "ENTIDADEORIGEM", "C") + " UNION ALL " + select(2, "ENTIDADEDESTINO", "B");
    run.SQL(sql, false, params);

    const bool dezembro = run.Mes == "12";
    Decimal concedidoRazao{0, 4}, recebidoRazao{0, 4}, concedido{0, 4}, recebido{0, 4};
    if (dezembro) {
        const std::string movimento(engine::kLedgerMovementFile);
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
        if (dezembro && !q.FieldByName("TRFREAL_VALOR").isNull()) {
            Decimal& total = tipo == "1" ? concedido : recebido;
            total = total + q.FieldByName("TRFREAL_VALOR").asDecimal().rescaled(4);
        }
    }
    if (dezembro) {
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
    if (q.RecordCount() == 0)
        run.Log("Transferencia Financeira Prevista esta sem lançamento e é necessário.",
                "Orçamento > Cronograma > Cronograma de Transferencia Financeiras", q.RecNo());
    for (; !q.Eof(); run.Incrementar())
        arq.add({{"TTRF_Tipo", q.AsString("TTRF_TIPO")},
                 {"TRFPREV_Cod_Entidade", q.AsString("TRFPREV_COD_ENTIDADE")},
                 {"TRFPREV_Valor", Ret("V", q.FieldByName("TRFPREV_VALOR"), 2)}});
    arq.fecha();
}

void LANCAMENTO_CONTABIL_DIARIO_TCE(ExportRun& run) {
    ArquivoXML arq(run, kLancamentoDiario);
    if (!arq) return;
    // With CheckData31 every entry carries the month's last day, so the date is not a column.
    const bool porData = dataPorLancamento(run);
    run.SQL(std::string("SELECT A.UG AS EMPRESA, A.SEQUENCIA, ") +
                (porData ? "A.DATAE AS MCC_DATA, " : "") +
                "A.BALCO AS ECTCE_CODIGO, A.DISCRI AS LCDTCE_HISTORICO, " + kTipoMovimento +
                " AS TMC_CODIGO, COALESCE(SUM(CAST(A.DEBIT AS NUMERIC(18,2))),0) AS "
                "MCC_VALORDEBITO, COALESCE(SUM(CAST(A.CREDI AS NUMERIC(18,2))),0) AS "
                "MCC_VALORCREDITO FROM CONDIA_TCE A INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO "
                "WHERE " +
                noMes("A.DATAE") + " AND A.IE IN (33,32,10,4,34) GROUP BY " +
                (porData ? "1,2,3,4,5,6" : "1,2,3,4,5") + " ORDER BY A.SEQUENCIA ASC",
            true, {mesReferencia(run)});
    const std::string fimMes = fimDoMes(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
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

void MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(ExportRun& run) {
    ArquivoXML arq(run, kMovimentoContaContabil);
    if (!arq) return;
    // The eight levels of the court's chart, each summed over its own prefix.
    static constexpr int kPrefixo[] = {1, 2, 3, 5, 7, 9, 11};
    std::vector<Nivel> niveis;
    for (int k = 1; k <= 8; ++k) {
        const std::string n = "B.N" + std::to_string(k);
        niveis.push_back(
            {n, k == 8 ? n : fmt::format("SUBSTRING({} FROM 1 FOR {})", n, kPrefixo[k - 1]), ""});
    }
    const ConsultaMovimento c = consultaMovimento(run, niveis, false);
    MovimentoContaContabil movimento(run);
    run.SQL(c.sql, true, c.params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const LinhaMovimento l = leMovimento(run, q);
        if (movimento.duplicada(l)) {
            movimento.ignora(l, kIgnoradaDuplicada);
            continue;
        }
        // A prefix that ends in "00" loses those two zeros for the balance.
        const std::string_view balco = l.balco;
        movimento.escreve(arq, l,
                          balco.ends_with("00") ? balco.substr(0, balco.size() - 2) : balco);
    }
    movimento.fecha(arq);
}

void MOVIMENTO_CONTA_CONTABIL_TCEMT(ExportRun& run) {
    ArquivoXML arq(run, kMovimentoContaContabil);
    if (!arq) return;
    // The levels cut from the entry's own account, each kept where it is significant.
    std::vector<Nivel> niveis{{"A.BALCO", "A.BALCO", "SUBSTRING(A.BALCO FROM 10 FOR 2) <> '00'"}};
    static constexpr struct {
        int tamanho;
        const char* condicao;
    } kNiveis[] = {{9, "SUBSTRING(A.BALCO FROM 8 FOR 2) <> '00'"},
                   {7, "SUBSTRING(A.BALCO FROM 6 FOR 2) <> '00'"},
                   {5, "SUBSTRING(A.BALCO FROM 4 FOR 2) <> '00'"},
                   {4, "SUBSTRING(A.BALCO FROM 4 FOR 1) <> '0'"},
                   {3, ""},
                   {2, ""},
                   {1, ""}};
    for (const auto& n : kNiveis) {
        const std::string prefixo = fmt::format("SUBSTRING(A.BALCO FROM 1 FOR {})", n.tamanho);
        niveis.push_back(
            {prefixo + "||'" + std::string(static_cast<size_t>(11 - n.tamanho), '0') + "'", prefixo,
             n.condicao});
    }
    const ConsultaMovimento c = consultaMovimento(run, niveis, true);
    MovimentoContaContabil movimento(run);
    run.SQL(c.sql, true, c.params);
    QueryResult& q = run.CdsGeral;
    while (!q.Eof()) {
        const LinhaMovimento l = leMovimento(run, q);
        run.Incrementar();
        if (movimento.duplicada(l)) {
            movimento.ignora(l, kIgnoradaDuplicada);
            continue;
        }
        // Two totals go with the row that follows them: 33370000000 only above one of its
        // two children, and either is replaced by a row of the same account that follows.
        if (l.codigo == "33370000000" || l.codigo == "33190000000") {
            std::optional<LinhaMovimento> proxima;
            if (!q.Eof()) proxima = leMovimento(run, q);
            if (proxima && proxima->codigo == l.codigo && proxima->empresa == l.empresa) {
                proxima->data = l.data;
                movimento.escreve(arq, *proxima, proxima->balco);
                run.Incrementar();
                continue;
            }
            if (l.codigo == "33370000000" && !(proxima && (proxima->codigo == "33370100000" ||
                                                           proxima->codigo == "33370410000"))) {
                movimento.ignora(l, kIgnoradaSemFilho);
                continue;
            }
        }
        movimento.escreve(arq, l, l.balco);
    }
    movimento.fecha(arq);
}

void registerBancoContabil() {
    static std::once_flag once;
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
