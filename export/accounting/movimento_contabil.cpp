// The movement of every account of the court's chart in the month (the ledger-movement
// file, MOVIMENTO_CONTA_CONTABIL_TCEMT.XML) and the balances before the month.
//
// The file has one record per account at each of its eight levels, per movement type and
// date. The month's entries are read once, summed by the database per entity, account, date
// and type, and each sum is carried up to the eight level codes of its account here; the
// records come out in the order of entity, date, code, prefix and type, and a record whose
// account, type and date were already written is skipped, as the court's file requires.
#include <fmt/format.h>

#include <algorithm>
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

bool mensal(const ExportRun& run) {
    return run.TipoPasta == "MENSAL";
}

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

void SaldoMovimento::carrega() {
    fb::Connection& conn = run_.db().Conexao();
    for (const fb::Row& r : conn.query("SELECT BALCO, D_C FROM CONPLA_TCE"))
        lados_.emplace(r[0].asString(), r[1].asString());
    // One pass for the three rules, the entries read as they are and summed here: each is
    // counted under every rule it falls under (a grouped query would make the database sort
    // the whole ledger first).
    const Value mes = mesReferencia(run_);
    const int64_t mesNum = mes.asInt();
    struct Somas {
        std::string ug, balco;
        Decimal debito[3]{{0, 2}, {0, 2}, {0, 2}}, credito[3]{{0, 2}, {0, 2}, {0, 2}};
        int64_t nDebito[3]{}, nCredito[3]{};
        bool visto[3]{};
    };
    std::vector<Somas> somas;
    std::unordered_map<std::string, size_t> indice;
    std::string chave;
    fb::Transaction tx = conn.begin();
    fb::Cursor c = tx.open(
        "SELECT A.UG, A.BALCO, A.IE, A.DATAE, A.DEBIT, A.CREDI FROM CONDIA_TCE A WHERE A.UG IS "
        "NOT NULL AND A.BALCO IS NOT NULL AND (A.IE < 34 OR EXTRACT(MONTH FROM A.DATAE) < ?)",
        {mes});
    while (c.next()) {
        const auto& v = c.row().values();
        // As the database compares them: a null kind or date falls under no rule.
        const bool ie = !v[2].isNull();
        const int64_t tipo = ie ? v[2].asInt() : 0;
        const bool regra[3] = {ie && tipo < 4,
                               !v[3].isNull() && v[3].asDate().month < mesNum,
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
        auto [it, nova] = indice.try_emplace(chave, somas.size());
        if (nova) somas.push_back({v[0].asString(), v[1].asString()});
        Somas& s = somas[it->second];
        for (int i = 0; i < 3; ++i) {
            if (!regra[i]) continue;
            s.visto[i] = true;
            if (!v[4].isNull()) s.debito[i] = s.debito[i] + v[4].asDecimal(), ++s.nDebito[i];
            if (!v[5].isNull()) s.credito[i] = s.credito[i] + v[5].asDecimal(), ++s.nCredito[i];
        }
    }
    tx.commit();
    static constexpr PeriodoSaldo kRegras[] = {kAbertura, kMesesAnteriores, kAnoSemEncerramento};
    for (const Somas& s : somas)
        for (int i = 0; i < 3; ++i)
            if (s.visto[i])
                somas_[kRegras[i]][s.ug].push_back(
                    {s.balco, s.debito[i], s.credito[i], s.nDebito[i], s.nCredito[i]});
    for (auto& [regra, porEntidade] : somas_) {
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
    }
    carregado_ = true;
}

Decimal SaldoMovimento::saldo(std::string_view empresa, std::string_view prefixo,
                              std::string_view tmc, std::string_view codigo) {
    const PeriodoSaldo periodo = periodoSaldo(run_, tmc);
    if (periodo == kSemSaldo) return Decimal{0, 0};
    if (!carregado_) carrega();
    const PorEntidade& porEntidade = somas_[periodo];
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

// ---- the order of the database

// A text as the database compares it: as if both were padded with blanks.
int comparaTexto(std::string_view a, std::string_view b) {
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

template <class T>
int ordem(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// Two values of one column in ascending order: nulls first, numbers as numbers, dates as
// dates, texts padded.
int compara(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return ordem(!a.isNull(), !b.isNull());
    const auto& x = a.storage();
    const auto& y = b.storage();
    if (a.isText() && b.isText())
        return comparaTexto(std::get<std::string>(x), std::get<std::string>(y));
    if (x.index() == y.index()) {
        if (auto* i = std::get_if<int64_t>(&x)) return ordem(*i, std::get<int64_t>(y));
        if (auto* d = std::get_if<Date>(&x)) return ordem(*d, std::get<Date>(y));
        if (auto* t = std::get_if<Timestamp>(&x)) return ordem(*t, std::get<Timestamp>(y));
        if (auto* f = std::get_if<double>(&x)) return ordem(*f, std::get<double>(y));
    }
    return ordem(a.asDecimal(), b.asDecimal());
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
// (the `origem` of its rows, in the order the levels and groups are read).
struct Movimento {
    Value empresa, codigo, prefixo, data;  // data: null when every record has the same date
    std::string tmc;
    Decimal debito{0, 2}, credito{0, 2};
    int origem = 0;
};

Value parte(const Value& texto, size_t tamanho) {
    if (texto.isNull() || tamanho == std::string::npos) return texto;
    return Value(texto.asString().substr(0, tamanho));
}

// The month's (or the opening) entries summed per entity, account, date and type by the
// database, then carried to every level of their account and summed again.
class Somador {
  public:
    Somador(ExportRun& run, bool niveisDaConta)
        : run_(run), niveisDaConta_(niveisDaConta), porData_(dataPorLancamento(run)) {}

    std::vector<Movimento> soma() {
        consulta();
        QueryResult& q = run_.CdsGeral;
        const bool m = mensal(run_);
        std::string n = "N1";
        for (; !q.Eof(); run_.Incrementar()) {
            const std::string conta = q.AsString("CONTA");
            // The class groups of the month: every class but 3 and 4, then 3, then 4.
            const int grupo = !m || conta.empty() ? 0
                              : conta[0] == '3'   ? 1
                              : conta[0] == '4'   ? 2
                                                  : 0;
            Movimento base{q.FieldByName("EMPRESA"),
                           {},
                           {},
                           porData_ ? q.FieldByName("MCC_DATA") : Value(),
                           m ? Left(q.AsString("TMC_CODIGO"), 1) : "1"};
            const Value& debito = q.FieldByName("DEBITO");
            const Value& credito = q.FieldByName("CREDITO");
            for (int k = 0; k < 8; ++k) {
                base.origem = grupo * 8 + k;
                if (niveisDaConta_) {
                    const NivelDaConta& nv = kNiveisDaConta[k];
                    if (nv.quantos && !significativo(conta, nv)) continue;
                    const std::string prefixo = conta.substr(0, nv.tamanho);
                    base.prefixo = Value(prefixo);
                    base.codigo = Value(prefixo + std::string(11 - nv.tamanho, '0'));
                } else {
                    n[1] = static_cast<char>('1' + k);
                    base.codigo = q.FieldByName(n);
                    base.prefixo = parte(base.codigo, kPrefixoDoNivel[k]);
                }
                acumula(base, debito, credito);
            }
        }
        return std::move(linhas_);
    }

  private:
    // SUBSTRING(conta FROM de + 1 FOR quantos) <> '00' (or '0').
    static bool significativo(const std::string& conta, const NivelDaConta& nv) {
        const std::string_view parte =
            nv.de < conta.size() ? std::string_view(conta).substr(nv.de, nv.quantos) : "";
        return comparaTexto(parte, std::string(nv.quantos, '0')) != 0;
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
            sql += run_.TipoPasta == "CARGA INICIAL"
                       ? "A.IE IN (0,1,2) AND SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('1','2')"
                       : "A.EVENTO IN ('01.01','01.02')";
        }
        sql += " GROUP BY ";
        for (int i = 1; i <= colunas; ++i) sql += (i > 1 ? "," : "") + std::to_string(i);
        run_.SQL(sql, true, params);
    }

    void acumula(const Movimento& base, const Value& debito, const Value& credito) {
        std::string& chave = chave_;
        chave.assign(1, static_cast<char>(base.origem));
        for (const Value* v : {&base.empresa, &base.codigo, &base.prefixo, &base.data}) {
            chave += v->isNull() ? '\x1e' : '\x1f';
            chave += v->asString();
        }
        chave += '\x1f';
        chave += base.tmc;
        auto [it, nova] = indice_.try_emplace(chave, linhas_.size());
        if (nova) linhas_.push_back(base);
        Movimento& l = linhas_[it->second];
        if (!debito.isNull()) l.debito = l.debito + debito.asDecimal();
        if (!credito.isNull()) l.credito = l.credito + credito.asDecimal();
    }

    ExportRun& run_;
    const bool niveisDaConta_, porData_;
    std::vector<Movimento> linhas_;
    std::unordered_map<std::string, size_t> indice_;
    std::string chave_;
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
void ordena(std::vector<Movimento>& linhas, bool niveisDaConta) {
    std::sort(linhas.begin(), linhas.end(),
              [niveisDaConta](const Movimento& a, const Movimento& b) {
                  int c = compara(a.empresa, b.empresa);
                  if (niveisDaConta) {
                      if (!c) c = comparaTexto(a.tmc, b.tmc);
                      if (!c) c = compara(a.codigo, b.codigo);
                      if (!c) c = compara(a.prefixo, b.prefixo);
                      if (!c) c = compara(a.data, b.data);
                      if (!c) c = ordem(a.debito, b.debito);
                      if (!c) c = ordem(a.credito, b.credito);
                  } else {
                      if (!c) c = compara(a.data, b.data);
                      if (!c) c = compara(a.codigo, b.codigo);
                      if (!c) c = compara(a.prefixo, b.prefixo);
                      if (!c) c = comparaTexto(a.tmc, b.tmc);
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
        linhas_ = Somador(run_, niveisDaConta).soma();
        ordena(linhas_, niveisDaConta);
        data_ = mensal(run_) ? fimDoMes(run_) : "01/01/" + run_.Ano;
    }
    explicit operator bool() const { return static_cast<bool>(arq_); }

    // Every record in the file's order: those already in the file skipped, each other one
    // handed to `escreve` with its position (which it moves on when it takes the next one
    // too); then the file closed.
    void percorre(const std::function<void(const LinhaMovimento&, size_t&)>& escreve) {
        for (size_t i = 0; i < linhas_.size(); ++i) {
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
                m.prefixo.asString(),
                m.tmc,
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
    std::vector<Movimento> linhas_;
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
