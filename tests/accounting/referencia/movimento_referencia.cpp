/*
 * Builds a reference version of the accounting-account movement export and compares its output
 * byte for byte with the real exporter's. consulta puts one UNION ALL query together from a list
 * of account levels. movimentoReferencia runs that query through run.SQL and walks run.CdsGeral
 * row by row. Escritor sends repeated keys to an optional duplicate list and writes every other
 * row to the XML layout along with a cached prior balance. diferencasDaReferencia runs both
 * versions into separate subfolders, restores run.Caminho and reports the first differing byte of
 * each of the four captured outputs.
 */
#include "tests/accounting/referencia/movimento_referencia.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "data/atomic_file.h"
#include "data/funcoes.h"
#include "export/accounting/banco_contabil.h"
#include "export/accounting/exportador.h"

namespace aplicmt::accounting {

namespace {

bool mensal(const ExportRun& run) {
    return run.TipoPasta == "MENSAL";
}

// Only monthly runs without CheckData31 take each entry's own date; in every other case le builds
// a fixed date.
bool dataPorLancamento(const ExportRun& run) {
    return mensal(run) && !run.CheckData31;
}

// A column of the selects: the expression and its alias.
struct Coluna {
    std::string expr;
    std::string alias;
};

// One level: the account code, the prefix its balance is taken over, and for the levels
// cut from the entry's own account the condition that keeps it.
struct Nivel {
    std::string codigo, prefixo, condicao;
};

// Keeps the SQL text and its positional parameters together, so each select's parameters land in
// the same order as that select's placeholders in the final union.
struct Consulta {
    std::string sql;
    fb::Params params;

    // Appends one SELECT of the given columns plus the two sums and groups by column positions
    // 1..n, so the sums stay ungrouped; with three columns the tail is GROUP BY 1,2,3.
    void select(const std::vector<Coluna>& colunas, std::string_view debito,
                std::string_view credito, const std::string& onde, const fb::Params& p) {
        // Every select after the first is joined with UNION ALL, so identical rows coming from
        // different levels are all kept.
        if (!sql.empty()) sql += " UNION ALL ";
        sql += "SELECT ";
        for (const Coluna& c : colunas) sql += c.expr + " AS " + c.alias + ", ";
        sql += fmt::format(
            "{} AS MCC_VALORDEBITO, {} AS MCC_VALORCREDITO FROM CONDIA_TCE A INNER JOIN "
            "CONPLA_TCE B ON B.BALCO = A.BALCO WHERE {} GROUP BY ",
            debito, credito, onde);
        for (size_t i = 1; i <= colunas.size(); ++i) sql += (i > 1 ? "," : "") + std::to_string(i);
        // p is appended once per select to match the placeholders that the repeated where clause
        // carries each time.
        params.insert(params.end(), p.begin(), p.end());
    }
    // ORDER BY the positions of the aliases that the selects carry.
    void ordena(const std::vector<Coluna>& colunas, std::initializer_list<std::string_view> ordem) {
        std::string por;
        for (std::string_view alias : ordem) {
            auto it = std::find_if(colunas.begin(), colunas.end(),
                                   [&](const Coluna& c) { return c.alias == alias; });
            // The sums come right after the columns, at positions n+1 and n+2. An alias that is
            // neither among the columns nor one of the sums gets position 0 and is left out; for
            // example, MCC_DATA is skipped when dataPorLancamento is false.
            size_t pos = 0;
            if (it != colunas.end())
                pos = static_cast<size_t>(it - colunas.begin()) + 1;
            else if (alias == "MCC_VALORDEBITO")
                pos = colunas.size() + 1;
            else if (alias == "MCC_VALORCREDITO")
                pos = colunas.size() + 2;
            if (pos) por += (por.empty() ? "" : ",") + std::to_string(pos);
        }
        // EMPRESA is in every column list, so por is never empty for the calls in consulta.
        sql += " ORDER BY " + por + " ASC";
    }
};

// Emits one select per group and level, groups in the outer loop. Monthly runs have three groups
// and other runs have one, so eight levels give 24 selects in a monthly run and 8 otherwise.
Consulta consulta(const ExportRun& run, const std::vector<Nivel>& niveis, bool antigo) {
    Consulta c;
    const bool m = mensal(run);
    std::vector<std::string> grupos;
    std::string onde, debito, credito;
    fb::Params p;
    if (m) {
        onde =
            "A.IE IN (33,32,10,4,34) AND EXTRACT(MONTH FROM A.DATAE) = ? AND EXTRACT(YEAR FROM "
            "A.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)";
        // The month is bound again for every select because p is passed to each one; the year is
        // read from CADCLI.
        p.push_back(mesReferencia(run));
        // The groups split accounts by first digit: classes other than 3 and 4, then class 3, then
        // class 4.
        grupos = {" AND SUBSTRING(A.BALCO FROM 1 FOR 1) NOT IN ('3','4')",
                  " AND SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('3')",
                  " AND SUBSTRING(A.BALCO FROM 1 FOR 1) IN ('4')"};
        debito = "COALESCE(SUM(CAST(A.DEBIT AS NUMERIC(18,2))),0)";
        credito = "COALESCE(SUM(CAST(A.CREDI AS NUMERIC(18,2))),0)";
    } else {
        // Any non-monthly run other than CARGA INICIAL filters by event code instead of by IE.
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
            // The old layout puts the prefix first and the new one puts the company first. ordena
            // uses the list from the last iteration, which has the same aliases in the same order
            // as every other level's list.
            colunas = antigo ? std::vector<Coluna>{prefixo, codigo, empresa}
                             : std::vector<Coluna>{empresa, codigo, prefixo};
            if (dataPorLancamento(run)) colunas.push_back({"A.DATAE", "MCC_DATA"});
            // IE 34 gives type '3', a reversal gives '6', and anything else gives '2'.
            if (m)
                colunas.push_back(
                    {"CASE WHEN A.IE = 34 THEN '3' WHEN A.ESTORNO = 'S' THEN '6' ELSE '2' END",
                     "TMC_CODIGO"});
            c.select(colunas, debito, credito,
                     onde + grupo + (n.condicao.empty() ? "" : " AND " + n.condicao), p);
        }
    }
    // The old order ends with the two sums as tie-breakers. The new order ends with TMC_CODIGO,
    // which only monthly runs carry.
    if (antigo)
        c.ordena(colunas, {"EMPRESA", "TMC_CODIGO", "ECTCE_CODIGO", "BALCO", "MCC_DATA",
                           "MCC_VALORDEBITO", "MCC_VALORCREDITO"});
    else
        c.ordena(colunas, {"EMPRESA", "MCC_DATA", "ECTCE_CODIGO", "BALCO", "TMC_CODIGO"});
    return c;
}

// Returns eight levels over plan columns N1..N8. Level k groups by the first kPrefixo[k-1]
// characters of Nk, so level 4 uses SUBSTRING(B.N4 FROM 1 FOR 5), while level 8 takes all of N8
// and never indexes the array. No level has a condition.
std::vector<Nivel> niveisDoPlano() {
    static constexpr int kPrefixo[] = {1, 2, 3, 5, 7, 9, 11};
    std::vector<Nivel> niveis;
    for (int k = 1; k <= 8; ++k) {
        const std::string n = "B.N" + std::to_string(k);
        niveis.push_back(
            {n, k == 8 ? n : fmt::format("SUBSTRING({} FROM 1 FOR {})", n, kPrefixo[k - 1]), ""});
    }
    return niveis;
}

// Returns eight levels cut from the entry's own 11-character account: the full account, then
// prefixes of 9, 7, 5, 4, 3, 2 and 1 characters padded back to 11 with zeros. For example, the
// 5-character level yields the prefix followed by '000000'. The full account and the 9-, 7-, 5-
// and 4-character levels keep a row only when the digits just past their cut are not zero.
std::vector<Nivel> niveisDaConta() {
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
    return niveis;
}

// One result row read into strings, with the sums kept as raw values so that null stays
// distinguishable.
struct Linha {
    std::string empresa, codigo, balco, tmc, data;
    Value debito, credito;
};

// Monthly runs without per-entry dates use day PegaDia(month, year) of the run's month, and other
// runs use 01/01 of the run year. The type is '1' outside monthly runs, and the code is cut to 11
// characters.
Linha le(const ExportRun& run, const QueryResult& q) {
    std::string data;
    if (dataPorLancamento(run))
        data = q.AsString("MCC_DATA");
    else if (mensal(run))
        data = PegaDia(static_cast<int>(Value(run.Mes).asInt()),
                       static_cast<int>(Value(run.Ano).asInt())) +
               "/" + run.Mes + "/" + run.Ano;
    else
        data = "01/01/" + run.Ano;
    return {q.AsString("EMPRESA"),
            Left(q.AsString("ECTCE_CODIGO"), 11),
            q.AsString("BALCO"),
            mensal(run) ? Left(q.AsString("TMC_CODIGO"), 1) : "1",
            data,
            q.FieldByName("MCC_VALORDEBITO"),
            q.FieldByName("MCC_VALORCREDITO")};
}

// A null sum counts as zero with two decimals.
Decimal decimal(const Value& v) {
    return v.isNull() ? Decimal{0, 2} : v.asDecimal();
}

// Owns the XML output and, in developer runs, an atomic CONTA_DUPLICADA.TXT in run.Caminho; fecha
// must be called to commit both of them.
class Escritor {
  public:
    explicit Escritor(ExportRun& run)
        : run_(run), arq_(run, *engine::findLayout("MOVIMENTO_CONTA_CONTABIL_TCEMT.XML")) {
        // The list is opened only when the XML file opened too.
        if (run_.Desenvolvedor && arq_)
            lista_.emplace(std::filesystem::path(run_.Caminho) / "CONTA_DUPLICADA.TXT");
    }
    explicit operator bool() const { return static_cast<bool>(arq_); }

    // The key joins company, code, type and date with a unit separator. The first row with a key
    // returns false and records it; later rows with the same key return true.
    bool duplicada(const Linha& l) {
        return !chaves_.insert(l.empresa + '\x1f' + l.codigo + '\x1f' + l.tmc + '\x1f' + l.data)
                    .second;
    }
    // Without a developer list the row is simply dropped.
    void ignora(const Linha& l) {
        if (lista_)
            lista_->write(contaPontuada(l.codigo) +
                          " - Debito: " + Formatar("###.###.##0,00", decimal(l.debito)) +
                          " - Credito: " + Formatar("###.###.##0,00", decimal(l.credito)) + "\r\n");
    }
    void escreve(const Linha& l, const std::string& prefixo) {
        // The same question asked again gets the same answer: each is asked once.
        const auto chave = std::tuple{l.empresa, prefixo, l.tmc == "3", l.codigo};
        // The key keeps only whether the type is '3', so types '2' and '6' share one cached
        // balance for the same company, prefix and code.
        auto it = saldos_.find(chave);
        if (it == saldos_.end())
            it =
                saldos_
                    .emplace(chave, FazSQLSaldoMovimento(run_, l.empresa, prefixo, l.tmc, l.codigo))
                    .first;
        // Company and prefix only choose the balance; they are not written.
        arq_.add({{"ECTCE_Codigo", l.codigo},
                  {"MCC_Data", l.data},
                  {"TMC_Codigo", l.tmc},
                  {"MCC_ValorDebito", Ret("V", l.debito, 2)},
                  {"MCC_ValorCredito", Ret("V", l.credito, 2)},
                  {"MCC_ValorSaldoAnterior", Ret("V", it->second, 2)}});
    }
    void fecha() {
        if (lista_) lista_->commit();
        arq_.fecha();
    }

  private:
    ExportRun& run_;
    ArquivoXML arq_;
    std::unordered_set<std::string> chaves_;
    std::map<std::tuple<std::string, std::string, bool, std::string>, std::string> saldos_;
    std::optional<AtomicFile> lista_;
};

}  // namespace

void movimentoReferencia(ExportRun& run, bool antigo) {
    Escritor e(run);
    // Returns with no output when the layout file did not open.
    if (!e) return;
    const Consulta c = consulta(run, antigo ? niveisDaConta() : niveisDoPlano(), antigo);
    run.SQL(c.sql, true, c.params);
    QueryResult& q = run.CdsGeral;
    // The new path advances after each row, including skipped duplicates. It strips a trailing 00
    // from BALCO before asking for the balance, so 123400 becomes 1234.
    if (!antigo) {
        for (; !q.Eof(); run.Incrementar()) {
            const Linha l = le(run, q);
            if (e.duplicada(l)) {
                e.ignora(l);
                continue;
            }
            const std::string& b = l.balco;
            e.escreve(l, b.ends_with("00") ? b.substr(0, b.size() - 2) : b);
        }
        e.fecha();
        return;
    }
    while (!q.Eof()) {
        const Linha l = le(run, q);
        // Advancing before handling the row leaves q on the next row, which lets le peek at it
        // below.
        run.Incrementar();
        if (e.duplicada(l)) {
            e.ignora(l);
            continue;
        }
        // For these two codes, a following row with the same code and company replaces this one.
        // It is written with this row's date, and both rows are consumed.
        if (l.codigo == "33370000000" || l.codigo == "33190000000") {
            std::optional<Linha> proxima;
            if (!q.Eof()) proxima = le(run, q);
            if (proxima && proxima->codigo == l.codigo && proxima->empresa == l.empresa) {
                proxima->data = l.data;
                e.escreve(*proxima, proxima->balco);
                run.Incrementar();
                continue;
            }
            // Otherwise 33370000000 is written only when the next row is 33370100000 or
            // 33370410000, and is sent to the list in every other case. The peeked row is not
            // consumed, so the loop reads it again.
            if (l.codigo == "33370000000" && !(proxima && (proxima->codigo == "33370100000" ||
                                                           proxima->codigo == "33370410000"))) {
                e.ignora(l);
                continue;
            }
        }
        e.escreve(l, l.balco);
    }
    e.fecha();
}

namespace {

// The four outputs of one run, held as text for comparison.
struct Feito {
    std::string arquivo, lista, log, linha;
};

std::string conteudo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A missing file reads as the marker (ausente), so a file absent on both sides compares equal.
    if (!in) return "(ausente)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points run.Caminho at the given folder and clears the log, file list and caches first, so each
// exporter starts from the same state and records only its own entries.
Feito faz(ExportRun& run, const std::filesystem::path& caminho, void (*exportador)(ExportRun&)) {
    run.Caminho = caminho.string();
    std::filesystem::create_directories(run.outputFolder());
    run.CdsLog.clear();
    run.clearFileList();
    run.clearCaches();
    exportador(run);
    Feito f;
    f.arquivo = conteudo(run.outputFolder() / "MOVIMENTO_CONTA_CONTABIL_TCEMT.XML");
    // The duplicate list is read from caminho, the folder Escritor writes it to once run.Caminho
    // has been set.
    f.lista = conteudo(caminho / "CONTA_DUPLICADA.TXT");
    for (const auto& e : run.CdsLog.entries())
        f.log += fmt::format("{}|{}|{}|{}|{}|{}\n", e.STATUS, e.TIPOARQUIVO, e.ARQUIVO, e.REGISTRO,
                             e.DESCRICAO, e.RESOLVER);
    for (const auto& l : run.LstArqs())
        f.linha += fmt::format("{}|{}|{}|{}|{}\n", l.arquivo, l.registros, l.status,
                               static_cast<int>(l.image), l.written);
    return f;
}

void referenciaNova(ExportRun& run) {
    movimentoReferencia(run, false);
}
void referenciaAntiga(ExportRun& run) {
    movimentoReferencia(run, true);
}

}  // namespace

// Runs the reference first and the exporter second, then restores run.Caminho. Returns an empty
// string when all four outputs match.
std::string diferencasDaReferencia(ExportRun& run, bool antigo,
                                   const std::filesystem::path& pasta) {
    const std::string caminho = run.Caminho;
    const Feito ref = faz(run, pasta / "referencia", antigo ? referenciaAntiga : referenciaNova);
    const Feito exp =
        faz(run, pasta / "exportador",
            antigo ? MOVIMENTO_CONTA_CONTABIL_TCEMT : MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO);
    run.Caminho = caminho;
    std::string d;
    auto compara = [&d](const char* o_que, const std::string& a, const std::string& b) {
        if (a == b) return;
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        // i is the first differing byte, or the shorter length when one output is a prefix of the
        // other. The excerpt starts up to 80 bytes earlier and spans 200 bytes, so a difference at
        // byte 500 shows bytes 420 to 619.
        const size_t de = i > 80 ? i - 80 : 0;
        d += fmt::format(
            "{} difere no byte {} ({} e {} bytes):\n  referência: {}\n  exportador: {}\n", o_que, i,
            a.size(), b.size(), a.substr(de, 200), b.substr(de, 200));
    };
    compara("o arquivo", ref.arquivo, exp.arquivo);
    compara("a lista de contas ignoradas", ref.lista, exp.lista);
    compara("o log", ref.log, exp.log);
    compara("a linha da lista de arquivos", ref.linha, exp.linha);
    return d;
}

}  // namespace aplicmt::accounting
