// The movement of every account of the court's chart in the month (the ledger-movement
// file, MOVIMENTO_CONTA_CONTABIL_TCEMT.XML) and the balances before the month.
//
// The file has one record per account at each of its eight levels, per movement type and
// date. In the month, the ledger is read once for both: the month's entries are summed here per
// entity, account, date and type as they pass, beside the balances before the month; each sum
// is carried up to the eight level codes of its account (the budget and the opening load are
// summed by the database, in one query each); the
// records come out in the order of entity, date, code, prefix and type, and a record whose
// account, type and date were already written is skipped, as the court's file requires.
#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/atomic_file.h"
#include "data/funcoes.h"
#include "export/accounting/banco_contabil.h"
#include "export/accounting/exportador.h"
#include "export/engine/layout.h"

namespace aplicmt::accounting {

namespace {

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

// The month's entries of the ledger-movement file, gathered in the read of the balances and
// summed per entity, account, date and type, as the database would group them after joining
// each to its accounts in the court's chart.
class MesDoRazao {
  public:
    explicit MesDoRazao(ExportRun& run)
        : porData_(dataPorLancamento(run)),
          inicio_(periodoDoMes(run)[0].asDate()),
          fim_(periodoDoMes(run)[1].asDate()) {}

    // A group of the month: its sums are null while no entry brought a value.
    struct Grupo {
        Value empresa, data;
        std::string conta;
        Decimal debito{0, 2}, credito{0, 2};
        bool temDebito = false, temCredito = false;
        char tmc = '2';
    };
    // An account of the chart: its BALCO (as compared, without trailing blanks) and N1 to N8.
    struct Conta {
        std::vector<Value> niveis;
    };

    // An account of the chart with its levels (N1 to N8), kept when the month has entries in
    // it; the chart is read after the ledger.
    void conta(const fb::Row& r) {
        if (r[0].isNull()) return;
        auto it = contas_.find(RTrim(r[0].asString()));
        if (it != contas_.end()) it->second.push_back({{r.values().begin() + 2, r.values().end()}});
    }

    // An entry of the ledger: UG, BALCO, IE, DATAE, DEBIT, CREDI, ESTORNO.
    void entrada(const std::vector<Value>& v) {
        if (!usavel_ || v[1].isNull() || v[2].isNull() || v[3].isNull()) return;
        const int64_t ie = v[2].asInt();
        if (ie != 33 && ie != 32 && ie != 10 && ie != 4 && ie != 34) return;
        const Date dia = v[3].asDate();
        if (dia < inicio_ || !(dia < fim_)) return;
        // The database casts each amount to two decimals before summing; an amount kept with
        // more would be rounded there, so such a ledger is left to the database.
        if (!exato(v[4]) || !exato(v[5])) {
            usavel_ = false;
            return;
        }
        const char* tmc = ie == 34                                            ? "3"
                          : (!v[6].isNull() && RTrim(v[6].asString()) == "S") ? "6"
                                                                              : "2";
        chave_.clear();
        chave_ += v[0].isNull() ? '\x1e' : '\x1f';
        chave_ += v[0].asString();
        chave_ += '\x1f';
        chave_ += RTrim(v[1].asString());
        if (porData_) chave_ += dia.toString();
        chave_ += tmc;
        auto [it, nova] = indice_.try_emplace(chave_, grupos_.size());
        if (nova) {
            grupos_.push_back({v[0], porData_ ? v[3] : Value(), v[1].asString()});
            grupos_.back().tmc = tmc[0];
        }
        Grupo& g = grupos_[it->second];
        if (!v[4].isNull()) g.debito = g.debito + v[4].asDecimal(), g.temDebito = true;
        if (!v[5].isNull()) g.credito = g.credito + v[5].asDecimal(), g.temCredito = true;
    }

    // The groups are complete: their index is no longer needed, and the accounts they name
    // are the ones whose levels the chart must give.
    void fimDaLeitura() {
        indice_ = {};
        for (const Grupo& g : grupos_) contas_.try_emplace(RTrim(g.conta));
    }
    // False when the month must be summed by the database after all.
    bool usavel() const { return usavel_; }
    std::deque<Grupo>& grupos() { return grupos_; }
    // The accounts of the chart an entry's account joins to (none: the entry is left out).
    const std::vector<Conta>* contas(const std::string& balco) const {
        auto it = contas_.find(RTrim(balco));
        return it == contas_.end() ? nullptr : &it->second;
    }

  private:
    static bool exato(const Value& v) {
        if (v.isNull() || std::holds_alternative<int64_t>(v.storage())) return true;
        const auto* d = std::get_if<Decimal>(&v.storage());
        return d && d->scale <= 2;
    }

    const bool porData_;
    const Date inicio_, fim_;
    bool usavel_ = true;
    std::deque<Grupo> grupos_;
    std::unordered_map<std::string, size_t> indice_;
    std::unordered_map<std::string, std::vector<Conta>> contas_;
    std::string chave_;
};

void SaldoMovimento::carrega(MesDoRazao* mes) {
    fb::Connection& conn = run_.db().Conexao();
    // One pass for the three rules, the entries read as they are and summed here: each is
    // counted under every rule it falls under (a grouped query would make the database sort
    // the whole ledger first). The month's own entries come in the same pass.
    const Value mesRef = mesReferencia(run_);
    const int64_t mesNum = mesRef.asInt();
    std::unordered_map<std::string, size_t> indice;
    std::string chave;
    const char* const razao =
        mes ? "SELECT A.UG, A.BALCO, A.IE, A.DATAE, A.DEBIT, A.CREDI, A.ESTORNO FROM CONDIA_TCE A "
              "WHERE A.BALCO IS NOT NULL AND (A.IE <= 34 OR EXTRACT(MONTH FROM A.DATAE) < ?)"
            : "SELECT A.UG, A.BALCO, A.IE, A.DATAE, A.DEBIT, A.CREDI FROM CONDIA_TCE A WHERE A.UG "
              "IS NOT NULL AND A.BALCO IS NOT NULL AND (A.IE < 34 OR EXTRACT(MONTH FROM A.DATAE) "
              "< ?)";
    const char* const planoSql = mes ? "SELECT BALCO, D_C, N1, N2, N3, N4, N5, N6, N7, N8 FROM "
                                       "CONPLA_TCE"
                                     : "SELECT BALCO, D_C FROM CONPLA_TCE";
    // Both reads are the file's queries: the run's observer sees them as such.
    run_.observer().queryOpened(razao, {mesRef});
    run_.observer().queryOpened(planoSql, {});
    fb::Transaction tx = conn.begin();
    fb::Cursor c = tx.open(razao, {mesRef});
    while (c.next()) {
        if (run_.Parar.load()) throw engine::RunCancelled();
        const auto& v = c.row().values();
        if (mes) {
            mes->entrada(v);
            if (v[0].isNull()) continue;
        }
        // As the database compares them: a null kind or date falls under no rule.
        const bool ie = !v[2].isNull();
        const int64_t tipo = ie ? v[2].asInt() : 0;
        const bool regra[3] = {ie && tipo < 4, !v[3].isNull() && v[3].asDate().month < mesNum,
                               ie && tipo < 34};
        if (!regra[0] && !regra[1] && !regra[2]) continue;
        // The key without a copy of the cells: the entity's number (or text) and the account.
        const auto* ugNum = std::get_if<int64_t>(&v[0].storage());
        const auto* balcoTxt = std::get_if<std::string>(&v[1].storage());
        chave.clear();
        if (ugNum)
            chave.append(reinterpret_cast<const char*>(ugNum), sizeof *ugNum);
        else
            chave.append(v[0].asString()).append(1, '\x1f');
        if (balcoTxt)
            chave.append(*balcoTxt);
        else
            chave.append(v[1].asString());
        auto [it, nova] = indice.try_emplace(chave, contas_.size());
        if (nova) contas_.push_back({v[0].asString(), v[1].asString()});
        Acumulado& s = contas_[it->second];
        for (int i = 0; i < 3; ++i) {
            if (!regra[i]) continue;
            if (!v[4].isNull()) s.debito[i] = s.debito[i] + v[4].asDecimal(), ++s.nDebito[i];
            if (!v[5].isNull()) s.credito[i] = s.credito[i] + v[5].asDecimal(), ++s.nCredito[i];
        }
    }
    indice = {};
    if (mes) mes->fimDaLeitura();
    fb::Cursor plano = tx.open(planoSql, {});
    while (plano.next()) {
        if (run_.Parar.load()) throw engine::RunCancelled();
        const fb::Row& r = plano.row();
        lados_.emplace(r[0].asString(), r[1].asString());
        if (mes) mes->conta(r);
    }
    tx.commit();
    // An account with no entry under a rule adds nothing to that rule's sums: it stands in the
    // same list as the others.
    std::sort(contas_.begin(), contas_.end(), [](const Acumulado& x, const Acumulado& y) {
        return x.ug != y.ug ? x.ug < y.ug : x.balco < y.balco;
    });
    for (size_t ini = 0, fim = 0; ini < contas_.size(); ini = fim) {
        for (fim = ini + 1; fim < contas_.size() && contas_[fim].ug == contas_[ini].ug; ++fim) {
            Acumulado& conta = contas_[fim];
            const Acumulado& anterior = contas_[fim - 1];
            for (int i = 0; i < 3; ++i) {
                conta.debito[i] = conta.debito[i] + anterior.debito[i];
                conta.credito[i] = conta.credito[i] + anterior.credito[i];
                conta.nDebito[i] += anterior.nDebito[i];
                conta.nCredito[i] += anterior.nCredito[i];
            }
        }
        entidades_.emplace(contas_[ini].ug, std::pair{ini, fim});
    }
    carregado_ = true;
}

Decimal SaldoMovimento::saldo(std::string_view empresa, std::string_view prefixo,
                              std::string_view tmc, std::string_view codigo) {
    const PeriodoSaldo periodo = periodoSaldo(run_, tmc);
    if (periodo == kSemSaldo) return Decimal{0, 0};
    if (!carregado_) carrega();
    const int regra = periodo == kAbertura ? 0 : periodo == kMesesAnteriores ? 1 : 2;
    auto e = entidades_.find(std::string(empresa));
    if (e == entidades_.end()) return Decimal{0, 2};
    const auto inicio = contas_.begin() + static_cast<ptrdiff_t>(e->second.first);
    const auto final = contas_.begin() + static_cast<ptrdiff_t>(e->second.second);
    // The accounts that begin with the prefix are one run of the sorted list.
    auto menor = [](const Acumulado& a, std::string_view p) { return a.balco < p; };
    const auto ini = std::lower_bound(inicio, final, prefixo, menor);
    const auto fim = std::partition_point(ini, final, [&](const Acumulado& a) {
        return std::string_view(a.balco).starts_with(prefixo);
    });
    if (ini == fim) return Decimal{0, 2};
    const Acumulado& ultimo = *(fim - 1);
    const Acumulado* antes = ini == inicio ? nullptr : &*(ini - 1);
    const Decimal debito =
        antes ? ultimo.debito[regra] - antes->debito[regra] : ultimo.debito[regra];
    const Decimal credito =
        antes ? ultimo.credito[regra] - antes->credito[regra] : ultimo.credito[regra];
    const int64_t nDebito = ultimo.nDebito[regra] - (antes ? antes->nDebito[regra] : 0);
    const int64_t nCredito = ultimo.nCredito[regra] - (antes ? antes->nCredito[regra] : 0);
    // As SUM does: a side with no value at all makes the difference null, and the balance 0.
    if (nDebito == 0 || nCredito == 0) return Decimal{0, 2};
    auto dc = lados_.find(std::string(codigo));
    return ladoCredor(dc == lados_.end() ? "" : dc->second, codigo) ? credito - debito
                                                                    : debito - credito;
}

namespace {

// ---- the order of the database

template <class T>
int ordem(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// ---- the month's movement summed per level

// The levels of the court's chart: the code is N1 to N8 of the account, the prefix its
// first characters.
constexpr size_t kPrefixoDoNivel[] = {1, 2, 3, 5, 7, 9, 11, std::string::npos};

// The levels cut from the entry's own account: its first `tamanho` characters completed
// with zeros, kept where the characters from `de` (`quantos` of them) are not zeros.
struct NivelDaConta {
    size_t tamanho, de, quantos;
};
constexpr NivelDaConta kNiveisDaConta[] = {{11, 9, 2}, {9, 7, 2}, {7, 5, 2}, {5, 3, 2},
                                           {4, 3, 1},  {3, 0, 0}, {2, 0, 0}, {1, 0, 0}};

// A record of the file before the duplicate test: the sums of one level of one class group
// (the `origem` of its rows, in the order the levels and groups are read). Its prefix is the
// first `prefixo` characters of its code (kCodigoInteiro: all of it; none when the code is
// null).
struct Movimento {
    Value empresa, codigo, data;  // data: null when every record has the same date
    Decimal debito{0, 2}, credito{0, 2};
    uint8_t prefixo = 0, origem = 0;
    char tmc = '1';
};
constexpr uint8_t kCodigoInteiro = 255;

std::string_view textoDe(const Value& v) {
    const auto* t = std::get_if<std::string>(&v.storage());
    return t ? std::string_view(*t) : std::string_view();
}

std::string_view prefixoDe(const Movimento& m) {
    const std::string_view codigo = textoDe(m.codigo);
    return m.prefixo == kCodigoInteiro ? codigo : codigo.substr(0, m.prefixo);
}

int comparaPrefixo(const Movimento& a, const Movimento& b) {
    if (a.codigo.isNull() || b.codigo.isNull())
        return ordem(!a.codigo.isNull(), !b.codigo.isNull());
    return engine::comparaTextoNaBase(prefixoDe(a), prefixoDe(b));
}

size_t hashDe(const Value& v) {
    const auto& s = v.storage();
    if (const auto* i = std::get_if<int64_t>(&s)) return std::hash<int64_t>()(*i);
    if (const auto* t = std::get_if<std::string>(&s)) return std::hash<std::string>()(*t);
    if (const auto* d = std::get_if<Date>(&s)) return std::hash<int64_t>()(d->serial());
    return v.isNull() ? 0x9e3779b9u : std::hash<std::string>()(v.asString());
}

// Two records that go into one: the same class group and level, entity, code, prefix, date
// and type.
bool mesmoMovimento(const Movimento& a, const Movimento& b) {
    return a.origem == b.origem && a.tmc == b.tmc && a.prefixo == b.prefixo &&
           a.empresa.storage() == b.empresa.storage() && a.codigo.storage() == b.codigo.storage() &&
           a.data.storage() == b.data.storage();
}

// The month's (or the opening) entries summed per entity, account, date and type (by the
// database, or as they passed in the read of the balances), then carried to every level of
// their account and summed again.
class Somador {
  public:
    Somador(ExportRun& run, bool niveisDaConta)
        : run_(run), niveisDaConta_(niveisDaConta), porData_(dataPorLancamento(run)) {}

    std::deque<Movimento> soma(MesDoRazao* mes) {
        if (mes && mes->usavel())
            somaDoMes(*mes);
        else
            somaDaConsulta();
        return std::move(linhas_);
    }

  private:
    void somaDaConsulta() {
        consulta();
        QueryResult& q = run_.CdsGeral;
        const bool m = mensal(run_);
        std::vector<Value> niveis(niveisDaConta_ ? 0 : 8);
        std::string n = "N1";
        for (; !q.Eof(); run_.Incrementar()) {
            for (size_t k = 0; k < niveis.size(); ++k) {
                n[1] = static_cast<char>('1' + k);
                niveis[k] = q.FieldByName(n);
            }
            // The type is one character of the query's CASE.
            const std::string tmc = m ? q.AsString("TMC_CODIGO") : "1";
            carrega(q.FieldByName("EMPRESA"), q.AsString("CONTA"),
                    porData_ ? q.FieldByName("MCC_DATA") : Value(), tmc.empty() ? ' ' : tmc[0],
                    niveis, q.FieldByName("DEBITO"), q.FieldByName("CREDITO"));
        }
    }

    // Each group of the month once for every account of the chart it joins to, as the
    // database's join and grouping would count it; the entity chosen as the query's is. The
    // groups are let go as they are summed.
    void somaDoMes(MesDoRazao& mes) {
        run_.observer().stepText("Gravando o Arquivo => " + run_.ArqXML);
        const std::vector<Value> semNiveis;
        std::deque<MesDoRazao::Grupo>& grupos = mes.grupos();
        const size_t total = grupos.size();
        for (size_t i = 0; !grupos.empty(); ++i, grupos.pop_front()) {
            const MesDoRazao::Grupo& g = grupos.front();
            if (run_.Parar.load()) throw engine::RunCancelled();
            if ((i & 1023) == 0) run_.observer().rowsProgress(i, total + 1);
            if (!daEntidade(run_, g.empresa)) continue;
            const auto* contas = mes.contas(g.conta);
            if (!contas) continue;
            const Value debito = g.temDebito ? Value(g.debito) : Value();
            const Value credito = g.temCredito ? Value(g.credito) : Value();
            for (const MesDoRazao::Conta& c : *contas)
                carrega(g.empresa, g.conta, g.data, g.tmc, niveisDaConta_ ? semNiveis : c.niveis,
                        debito, credito);
        }
    }

    // One summed row carried to the eight levels of its account: the class groups of the
    // month are every class but 3 and 4, then 3, then 4.
    void carrega(const Value& empresa, const std::string& conta, const Value& data, char tmc,
                 const std::vector<Value>& niveis, const Value& debito, const Value& credito) {
        const int grupo = !mensal(run_) || conta.empty() ? 0
                          : conta[0] == '3'              ? 1
                          : conta[0] == '4'              ? 2
                                                         : 0;
        Movimento base{empresa, {}, data};
        base.tmc = tmc;
        for (int k = 0; k < 8; ++k) {
            base.origem = static_cast<uint8_t>(grupo * 8 + k);
            if (niveisDaConta_) {
                const NivelDaConta& nv = kNiveisDaConta[k];
                if (nv.quantos && !significativo(conta, nv)) continue;
                const std::string prefixo = conta.substr(0, nv.tamanho);
                base.prefixo = static_cast<uint8_t>(prefixo.size());
                base.codigo = Value(prefixo + std::string(11 - nv.tamanho, '0'));
            } else {
                base.codigo = niveis[static_cast<size_t>(k)];
                // The chart's levels are texts; anything else is compared as its text.
                if (!base.codigo.isNull() && !base.codigo.isText())
                    base.codigo = Value(base.codigo.asString());
                base.prefixo = kPrefixoDoNivel[k] == std::string::npos
                                   ? kCodigoInteiro
                                   : static_cast<uint8_t>(kPrefixoDoNivel[k]);
            }
            acumula(base, debito, credito);
        }
    }

    // SUBSTRING(conta FROM de + 1 FOR quantos) <> '00' (or '0').
    static bool significativo(const std::string& conta, const NivelDaConta& nv) {
        const std::string_view parte =
            nv.de < conta.size() ? std::string_view(conta).substr(nv.de, nv.quantos) : "";
        return engine::comparaTextoNaBase(parte, std::string(nv.quantos, '0')) != 0;
    }

    void consulta() {
        const bool m = mensal(run_);
        std::string sql = "SELECT A.UG AS EMPRESA, A.BALCO AS CONTA";
        int colunas = 2;
        if (porData_) sql += ", A.DATAE AS MCC_DATA", ++colunas;
        if (m) sql += std::string(", ") + kTipoMovimentoSQL + " AS TMC_CODIGO", ++colunas;
        if (!niveisDaConta_)
            for (int k = 1; k <= 8; ++k) sql += fmt::format(", B.N{}", k), ++colunas;
        fb::Params params;
        if (m) {
            sql +=
                ", SUM(CAST(A.DEBIT AS NUMERIC(18,2))) AS DEBITO, SUM(CAST(A.CREDI AS "
                "NUMERIC(18,2))) AS CREDITO FROM CONDIA_TCE A INNER JOIN CONPLA_TCE B ON B.BALCO "
                "= A.BALCO WHERE A.IE IN (33,32,10,4,34) AND " +
                noPeriodo("A.DATAE");
            params = periodoDoMes(run_);
        } else {
            sql +=
                ", SUM(A.DEBIT) AS DEBITO, SUM(A.CREDI) AS CREDITO FROM CONDIA_TCE A INNER JOIN "
                "CONPLA_TCE B ON B.BALCO = A.BALCO WHERE ";
            sql += cargaInicial(run_)
                       ? "A.IE IN (0,1,2) AND SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('1','2')"
                       : "A.EVENTO IN ('01.01','01.02')";
        }
        sql += " GROUP BY ";
        for (int i = 1; i <= colunas; ++i) sql += (i > 1 ? "," : "") + std::to_string(i);
        run_.SQL(sql, true, params);
    }

    void acumula(const Movimento& base, const Value& debito, const Value& credito) {
        // The record goes in at the end; if it was already there, its sums go to the first.
        linhas_.push_back(base);
        const auto [it, nova] = indice_.insert(static_cast<uint32_t>(linhas_.size() - 1));
        if (!nova) linhas_.pop_back();
        Movimento& l = linhas_[*it];
        if (!debito.isNull()) l.debito = l.debito + debito.asDecimal();
        if (!credito.isNull()) l.credito = l.credito + credito.asDecimal();
    }

    struct Hash {
        const std::deque<Movimento>* linhas;
        size_t operator()(uint32_t i) const {
            const Movimento& m = (*linhas)[i];
            size_t h = hashDe(m.empresa);
            for (size_t x : {hashDe(m.codigo), hashDe(m.data),
                             size_t{m.origem} << 16 | size_t{m.prefixo} << 8 |
                                 static_cast<unsigned char>(m.tmc)})
                h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            return h;
        }
    };
    struct Igual {
        const std::deque<Movimento>* linhas;
        bool operator()(uint32_t a, uint32_t b) const {
            return mesmoMovimento((*linhas)[a], (*linhas)[b]);
        }
    };

    ExportRun& run_;
    const bool niveisDaConta_, porData_;
    // Chunks, not one block: the records are many and their number unknown until the end.
    std::deque<Movimento> linhas_;
    std::unordered_set<uint32_t, Hash, Igual> indice_{64, Hash{&linhas_}, Igual{&linhas_}};
};

// How the database orders rows whose sort keys are equal: by the columns left out of the
// keys, the last first, each by the bytes of its stored amount (a negative sum after every
// positive one).
int ordemDoRestante(const Decimal& a, const Decimal& b) {
    return ordem(static_cast<uint64_t>(a.rescaled(2).units),
                 static_cast<uint64_t>(b.rescaled(2).units));
}

// The order of the file: entity, date, code, prefix and type, then credit and debit as the
// database leaves them; for the levels cut from the account, entity, type, code, prefix, date
// and the two sums.
void ordena(std::deque<Movimento>& linhas, bool niveisDaConta) {
    std::sort(linhas.begin(), linhas.end(),
              [niveisDaConta](const Movimento& a, const Movimento& b) {
                  int c = engine::comparaNaBase(a.empresa, b.empresa);
                  if (niveisDaConta) {
                      if (!c) c = ordem(a.tmc, b.tmc);
                      if (!c) c = engine::comparaNaBase(a.codigo, b.codigo);
                      if (!c) c = comparaPrefixo(a, b);
                      if (!c) c = engine::comparaNaBase(a.data, b.data);
                      if (!c) c = ordem(a.debito, b.debito);
                      if (!c) c = ordem(a.credito, b.credito);
                  } else {
                      if (!c) c = engine::comparaNaBase(a.data, b.data);
                      if (!c) c = engine::comparaNaBase(a.codigo, b.codigo);
                      if (!c) c = comparaPrefixo(a, b);
                      if (!c) c = ordem(a.tmc, b.tmc);
                      if (!c) c = ordemDoRestante(a.credito, b.credito);
                      if (!c) c = ordemDoRestante(a.debito, b.debito);
                  }
                  return c ? c < 0 : a.origem < b.origem;
              });
}

// A record as the file takes it.
struct LinhaMovimento {
    std::string empresa, codigo, balco, tmc, data;
    Decimal debito, credito;
};

const char* const kIgnoradaDuplicada = " Conta Ignorada duplicada - Conta: ";
const char* const kIgnoradaSemFilho = " Conta Ignorada Sem registro Filho - Conta: ";

// What both ledger-movement writers share: the records in the file's order, the duplicate
// test, the previous balance, the labels and the developer's list of skipped accounts.
class MovimentoContaContabil {
  public:
    MovimentoContaContabil(ExportRun& run, bool niveisDaConta)
        : run_(run),
          arq_(run, *engine::findLayout("MOVIMENTO_CONTA_CONTABIL_TCEMT.XML")),
          saldos_(run) {
        if (!arq_) return;
        if (run_.Desenvolvedor)
            duplicadas_.emplace(std::filesystem::path(run_.Caminho) / "CONTA_DUPLICADA.TXT");
        run_.observer().accountText("");
        // In the month the balances' read of the ledger also brings the month's entries.
        std::optional<MesDoRazao> mes;
        if (mensal(run_)) {
            run_.CdsGeral.clear();  // the previous file's rows: no query of its own here
            mes.emplace(run_);
            saldos_.carrega(&*mes);
        }
        linhas_ = Somador(run_, niveisDaConta).soma(mes ? &*mes : nullptr);
        mes.reset();
        ordena(linhas_, niveisDaConta);
        data_ = mensal(run_) ? fimDoMes(run_) : "01/01/" + run_.Ano;
    }
    explicit operator bool() const { return static_cast<bool>(arq_); }

    // Every record in the file's order: those already in the file skipped, each other one
    // handed to `escreve` with its position (which it moves on when it takes the next one
    // too); then the file closed.
    void percorre(const std::function<void(const LinhaMovimento&, size_t&)>& escreve) {
        for (size_t i = 0; i < linhas_.size(); ++i) {
            if (run_.Parar.load()) throw engine::RunCancelled();
            const LinhaMovimento l = linha(i);
            run_.observer().rowsProgress(i + 1, linhas_.size() + 1);
            run_.observer().accountText(" Inserindo Conta: " + contaPontuada(l.codigo));
            if (duplicada(l))
                ignora(l, kIgnoradaDuplicada);
            else
                escreve(l, i);
        }
        if (duplicadas_) duplicadas_->commit();
        arq_.fecha();
    }

    size_t size() const { return linhas_.size(); }
    LinhaMovimento linha(size_t i) const {
        const Movimento& m = linhas_[i];
        return {m.empresa.asString(),
                Left(m.codigo.asString(), 11),
                std::string(prefixoDe(m)),
                std::string(1, m.tmc),
                m.data.isNull() ? data_ : m.data.asString(),
                m.debito,
                m.credito};
    }
    // A record with the same entity, account, type and date is already in the file. The
    // entity is part of the key: with every entity chosen, each keeps its own rows.
    bool duplicada(const LinhaMovimento& l) {
        return !chaves_.insert(l.empresa + '\x1f' + l.codigo + '\x1f' + l.tmc + '\x1f' + l.data)
                    .second;
    }

    void ignora(const LinhaMovimento& l, std::string_view motivo) {
        ++ignoradas_;
        if (duplicadas_)
            duplicadas_->write(contaPontuada(l.codigo) +
                               " - Debito: " + Formatar("###.###.##0,00", l.debito) +
                               " - Credito: " + Formatar("###.###.##0,00", l.credito) + "\r\n");
        run_.observer().skippedText(std::to_string(ignoradas_) + std::string(motivo) +
                                    contaPontuada(l.codigo));
    }

    void escreve(const LinhaMovimento& l, std::string_view prefixoSaldo) {
        const Decimal saldo = saldos_.saldo(l.empresa, prefixoSaldo, l.tmc, l.codigo);
        arq_.add({{"ECTCE_Codigo", l.codigo},
                  {"MCC_Data", l.data},
                  {"TMC_Codigo", l.tmc},
                  {"MCC_ValorDebito", Ret("V", Value(l.debito), 2)},
                  {"MCC_ValorCredito", Ret("V", Value(l.credito), 2)},
                  {"MCC_ValorSaldoAnterior", Ret("V", Value(saldo), 2)}});
    }

  private:
    ExportRun& run_;
    ArquivoXML arq_;
    SaldoMovimento saldos_;
    std::deque<Movimento> linhas_;
    std::string data_;  // the date of every record when they share one
    std::unordered_set<std::string> chaves_;
    std::optional<AtomicFile> duplicadas_;
    int ignoradas_ = 0;
};

}  // namespace

std::string contaPontuada(std::string_view conta) {
    std::string out;
    size_t i = 0;
    for (size_t n : {1, 1, 1, 2, 2, 2, 2}) {
        if (i >= conta.size()) break;
        if (!out.empty()) out += ".";
        out += conta.substr(i, n);
        i += n;
    }
    return out;
}

void MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(ExportRun& run) {
    MovimentoContaContabil movimento(run, false);
    if (!movimento) return;
    movimento.percorre([&](const LinhaMovimento& l, size_t&) {
        // A prefix that ends in "00" loses those two zeros for the balance.
        const std::string_view balco = l.balco;
        movimento.escreve(l, balco.ends_with("00") ? balco.substr(0, balco.size() - 2) : balco);
    });
}

void MOVIMENTO_CONTA_CONTABIL_TCEMT(ExportRun& run) {
    MovimentoContaContabil movimento(run, true);
    if (!movimento) return;
    movimento.percorre([&](const LinhaMovimento& l, size_t& i) {
        // Two totals go with the record that follows them: 33370000000 only above one of
        // its two children, and either is replaced by a record of the same account that
        // follows.
        if (l.codigo == "33370000000" || l.codigo == "33190000000") {
            std::optional<LinhaMovimento> proxima;
            if (i + 1 < movimento.size()) proxima = movimento.linha(i + 1);
            if (proxima && proxima->codigo == l.codigo && proxima->empresa == l.empresa) {
                proxima->data = l.data;
                movimento.escreve(*proxima, proxima->balco);
                ++i;
                return;
            }
            if (l.codigo == "33370000000" && !(proxima && (proxima->codigo == "33370100000" ||
                                                           proxima->codigo == "33370410000"))) {
                movimento.ignora(l, kIgnoradaSemFilho);
                return;
            }
        }
        movimento.escreve(l, l.balco);
    });
}

}  // namespace aplicmt::accounting
