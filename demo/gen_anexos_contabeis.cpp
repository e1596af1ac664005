/*
 * Derives the demo's accounting-annex data from rows the earlier generators wrote, all in the
 * caller's transaction. AnexosContabeis uses RowWriter's transaction, stats and helpers, and run()
 * calls its steps in a fixed order. The chart is completed first because saldosMensais walks its
 * account hierarchy. repasses sets the commitment-key counter that adiantamentos reuses through
 * empenho, and diarias reads the commitments present by then. The counters pkemp_ and nempg_ and
 * the per-entity allocation caches are the state the steps share.
 */
#include "demo/gen_anexos_contabeis.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/funcoes.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// The ledger accounts of the transfers between the municipality's entities.
constexpr const char* kConcedido = "32370100000";
// Both accounts are added to the chart by plano. They become the BALCO of the granting allocation
// (kConcedido) and of the receiving allocation (kRecebido).
constexpr const char* kRecebido = "32370200000";

// The text without the spaces around it (the inner ones stay).
std::string apara(const Value& v) {
    // Account codes from CONPLA_TCE and CONDIA_TCE are trimmed before they are compared or used as
    // map keys.
    return Trim(v.asString());
}

// A null sum counts as 0,00, so it adds nothing to a balance.
Decimal decimal(const Value& v) {
    return v.isNull() ? Decimal{0, 2} : v.asDecimal();
}

class AnexosContabeis : RowWriter {
  public:
    using RowWriter::RowWriter;

    // Step order matters: plano before saldosMensais, and repasses before adiantamentos, because
    // the latter's empenho needs pkemp_ set.
    void run() {
        plano();
        saldosMensais();
        // One EXTRA row for each analytic (TIPO 'A') chart account under 21881.
        count("EXTRA", tr_.execute("INSERT INTO EXTRA (BALCO_TCE) SELECT BALCO FROM CONPLA_TCE "
                                   "WHERE BALCO LIKE '21881%' AND TIPO = 'A'"));
        repasses();
        adiantamentos();
        diarias();
        // Copies CIDADE into CID for every client row.
        tr_.execute("UPDATE CADCLI SET CID = CIDADE");
        // The funds each bank account holds: its source's, or the ordinary ones.
        tr_.execute(
            "UPDATE DESCON D SET RECUR = COALESCE((SELECT F.DESCRICAO FROM FONRO F WHERE "
            "F.FONRO = D.FONRO AND F.FONRO <> '000000'), 'Recursos Ordinários') || ' – ' || "
            "D.NOME");
        report();
    }

  private:
    // The chart's titles and systems: classes 5 and 6 the budget's, 7 and 8 control, the
    // others the financial system's; and the accounts of the transfers between entities.
    void plano() {
        // The UPDATE runs before the two conta calls, which write TITCO and GRUPO for their own
        // rows.
        tr_.execute(
            "UPDATE CONPLA_TCE SET TITCO = NOME, GRUPO = CASE SUBSTRING(BALCO FROM 1 FOR 1) "
            "WHEN '5' THEN 'O' WHEN '6' THEN 'O' WHEN '7' THEN 'C' WHEN '8' THEN 'C' ELSE 'F' "
            "END");
        conta(kConcedido, "Repasse Financeiro Concedido a Entidade do Município");
        conta(kRecebido, "Repasse Financeiro Recebido de Entidade do Município");
    }

    // Level n keeps the first kFim[n] digits and pads with zeros to 11. For "32370100000", level 5
    // gives "32370000000", and levels 6 to 8 all give the full code. n must stay within 0..8.
    static std::string nivel(const std::string& codigo, int n) {
        static constexpr int kFim[] = {0, 1, 2, 3, 4, 5, 7, 9, 11};
        std::string c = codigo.substr(0, static_cast<size_t>(kFim[n]));
        c.resize(11, '0');
        return c;
    }
    // An account of the chart with the accounts above it that the chart lacks.
    void conta(const std::string& codigo, const std::string& titulo) {
        // Levels run from the top down; a level already in the chart is skipped. For kConcedido,
        // level 6 inserts the full code as analytic, and levels 7 and 8 then find it and skip.
        // Every missing level above it is inserted as synthetic 'S' and named "Conta <code>".
        for (int n = 1; n <= 8; ++n) {
            const std::string c = nivel(codigo, n);
            if (one("SELECT COUNT(*) FROM CONPLA_TCE WHERE BALCO = ?", {Value(c)})) continue;
            const std::string nome = c == codigo ? titulo : "Conta " + c;
            fb::Params p{Value(c),   Value(nome), Value(nome), Value(c == codigo ? "A" : "S"),
                         Value("D"), Value("F")};
            for (int k = 1; k <= 8; ++k) p.emplace_back(nivel(c, k));
            insert("CONPLA_TCE",
                   {"BALCO", "NOME", "TITCO", "TIPO", "D_C", "GRUPO", "N1", "N2", "N3", "N4", "N5",
                    "N6", "N7", "N8"},
                   p);
        }
    }

    // Each entity's balance of every account and of the accounts above it, month by month:
    // month 0 the opening entries of the exercise, then the journal of each month.
    void saldosMensais() {
        // Each account maps to the distinct, non-empty codes among itself and N1..N8. The set
        // stops an amount from being added twice when a level repeats the account.
        std::map<std::string, std::vector<std::string>> contas;  // an account and those above
        for (const fb::Row& r :
             tr_.query("SELECT BALCO, N1, N2, N3, N4, N5, N6, N7, N8 FROM CONPLA_TCE")) {
            std::set<std::string> s;
            for (size_t i = 0; i < r.size(); ++i)
                if (const std::string c = apara(r[i]); !c.empty()) s.insert(c);
            contas[apara(r[0])] = {s.begin(), s.end()};
        }
        struct Movimento {
            Decimal debit{0, 2}, credi{0, 2};
        };
        // The key is (UG, account), with 13 slots: 0 for the opening entries and 1..12 for the
        // months.
        std::map<std::pair<int, std::string>, std::array<Movimento, 13>> movimento;
        // Journal rows lacking UG or BALCO are ignored. Entries with IE 0, 1 or 2 go to slot 0
        // whatever their date.
        for (const fb::Row& r : tr_.query(
                 "SELECT UG, BALCO, CASE WHEN IE IN (0, 1, 2) THEN 0 ELSE EXTRACT(MONTH FROM "
                 "DATAE) END, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE WHERE UG IS NOT NULL AND "
                 "BALCO IS NOT NULL GROUP BY 1, 2, 3")) {
            const int ug = static_cast<int>(r[0].asInt());
            const std::string balco = apara(r[1]);
            const auto mes = static_cast<size_t>(r[2].asInt());
            // Guards the 13-slot array. A negative value cast to size_t becomes huge and is
            // skipped too.
            if (mes > 12) continue;
            const auto it = contas.find(balco);
            // An account missing from the chart only adds to its own balance.
            for (const std::string& c :
                 it != contas.end() ? it->second : std::vector<std::string>{balco}) {
                Movimento& m = movimento[{ug, c}][mes];
                m.debit = m.debit + decimal(r[3]);
                m.credi = m.credi + decimal(r[4]);
            }
        }
        Inserter ins(tr_, stats_, "CONPLA_TCE_MES",
                     {"UG", "BALCO", "MES", "SALDO_INICIAL", "DEBIT", "CREDI", "SALDO_FINAL"});
        // The balance carries over: final = opening + debit − credit. With 1 000,00 debited in
        // slot 0 and nothing after, every month 1..12 still gets a row, because its opening
        // balance is 1 000,00.
        for (const auto& [chave, meses] : movimento) {
            Decimal saldo{0, 2};
            for (int m = 0; m <= 12; ++m) {
                const Movimento& x = meses[static_cast<size_t>(m)];
                const Decimal final = saldo + x.debit - x.credi;
                // A month without a balance or a movement has nothing to show.
                if (!saldo.isZero() || !x.debit.isZero() || !x.credi.isZero())
                    ins({Value(chave.first), Value(chave.second), Value(m), Value(saldo),
                         Value(x.debit), Value(x.credi), Value(final)});
                saldo = final;
            }
        }
    }

    // The supplier that stands for an entity of the municipality (by its CNPJ), added once.
    int fornecedorDaEntidade(int empresa) {
        const Value e(empresa);
        if (const int codif = static_cast<int>(
                one("SELECT MIN(F.CODIF) FROM DESFOR F INNER JOIN TABEMPRESA E ON E.CGC = "
                    "F.INSMF WHERE E.EMPRESA = ?",
                    {e})))
            return codif;
        // The new supplier takes the next code, the entity's name cut to 60 characters, and its
        // CGC.
        const int codif = static_cast<int>(one("SELECT MAX(CODIF) FROM DESFOR")) + 1;
        count("DESFOR", tr_.execute("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, "
                                    "TIPO_EMPRESA_TCE, CEPCI, UF, DTCAD) SELECT ?, SUBSTRING("
                                    "NOME FROM 1 FOR 60), CGC, '01', 0, 'Santa Aurora do "
                                    "Pantanal', 'MT', ? FROM TABEMPRESA WHERE EMPRESA = ?",
                                    {Value(codif), Value(Date{2009, 2, 10}), e}));
        return codif;
    }

    // The extra-budgetary allocations of an entity's transfers: granted (expenditure) and
    // received (revenue), made on the first use.
    int alocacaoConcedida(int empresa) {
        // f refers into concedida_, so the FICHA is remembered per entity; 0 means it has not been
        // made yet. The row copies the entity's first extra-budgetary allocation with BALCO
        // kConcedido, FICHA_EXTRA equal to its own FICHA, and DOTAC 0.
        int& f = concedida_[empresa];
        if (f) return f;
        f = static_cast<int>(one("SELECT MAX(FICHA) FROM DESDIS")) + 1;
        count("DESDIS",
              tr_.execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, BALCO, "
                          "EXTRA, FICHA_EXTRA, TIPO, DOTAC, REABERTURA, FONINDUSO, FONGRUPO, "
                          "FONCODIGO, FONRO) SELECT FIRST 1 ?, EMPRESA, PODER, ORGAO, UNIDADE, "
                          "?, 'S', ?, TIPO, 0, REABERTURA, FONINDUSO, FONGRUPO, FONCODIGO, "
                          "FONRO FROM DESDIS WHERE EMPRESA = ? AND EXTRA = 'S' ORDER BY FICHA",
                          {Value(f), Value(kConcedido), Value(f), Value(empresa)}));
        return f;
    }
    // Same scheme over RECDIS: it copies the entity's first revenue allocation by FICHA, with
    // BALCO kRecebido.
    int alocacaoRecebida(int empresa) {
        int& f = recebida_[empresa];
        if (f) return f;
        f = static_cast<int>(one("SELECT MAX(FICHA) FROM RECDIS")) + 1;
        count("RECDIS",
              tr_.execute("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, BALCO, "
                          "FONINDUSO, FONGRUPO, FONCODIGO, FONRO) SELECT FIRST 1 ?, EMPRESA, "
                          "'S', ?, ?, FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM RECDIS WHERE "
                          "EMPRESA = ? ORDER BY FICHA",
                          {Value(f), Value(f), Value(kRecebido), Value(empresa)}));
        return f;
    }

    // A commitment on an allocation, its classification and source taken from it.
    int empenho(int empresa, int ficha, const Date& data, const char* tpem, const Decimal& valor,
                const std::string& historico, int codif) {
        // nempg_ is loaded from the entity's current maximum on first use and pre-incremented: a
        // maximum of 57 gives 58, then 59. CATEC is built from the allocation's nature only when
        // ELEMENTO is not null.
        const int pk = ++pkemp_;
        int& nempg = nempg_[empresa];
        if (!nempg)
            nempg = static_cast<int>(
                one("SELECT MAX(A.NEMPG) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = "
                    "A.FICHA WHERE B.EMPRESA = ?",
                    {Value(empresa)}));
        count("DESPES",
              tr_.execute(
                  "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, TPEM, VADEM, PRODU, CATEC, "
                  "LICIT, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CODIF, FRI, FRG, "
                  "FRC, FONRO) SELECT ?, ?, FICHA, ?, ?, ?, ?, CASE WHEN ELEMENTO IS NOT NULL "
                  "THEN CATEGORIA || '.' || GRUPO || '.' || MODALIDADE || '.' || ELEMENTO || "
                  "'.00' END, 'NÃO SE APLICA', CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
                  "DESDOBRO, ?, FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM DESDIS WHERE FICHA "
                  "= ?",
                  {Value(pk), Value(++nempg), Value(data), Value(tpem), Value(valor),
                   Value(historico), Value(codif), Value(ficha)}));
        return pk;
    }

    // Every transfer between entities is a commitment of the granting entity's extra-budgetary
    // allocation and a revenue posting of the receiving one's. The chamber gives back to the
    // city hall what was left of April's duodécimo.
    void repasses() {
        // Every later empenho call, including those from adiantamentos, pre-increments from this
        // maximum.
        pkemp_ = static_cast<int>(one("SELECT MAX(PKEMP) FROM DESPES"));
        // Adds a transfer of 3 250,00 from entity 2 to entity 1, keyed at the current maximum plus
        // one.
        insert("TRANSFENTIDADE",
               {"TRANSFENTIDADE", "ENTIDADEORIGEM", "ENTIDADEDESTINO", "DTLAN", "VALOR", "HISTO"},
               {Value(one("SELECT MAX(TRANSFENTIDADE) FROM TRANSFENTIDADE") + 1), Value(2),
                Value(1), dia(28), reais(325000),
                Value("Devolução do saldo não aplicado do duodécimo de abril/2014")});
        int nlanc = static_cast<int>(one("SELECT MAX(NLANC) FROM RECEIT"));
        // Every transfer in the table is posted, the one just added included, in key order.
        for (const fb::Row& t :
             tr_.query("SELECT TRANSFENTIDADE, ENTIDADEORIGEM, ENTIDADEDESTINO, DTLAN, VALOR, "
                       "HISTO FROM TRANSFENTIDADE ORDER BY TRANSFENTIDADE")) {
            const int origem = static_cast<int>(t[1].asInt());
            const int destino = static_cast<int>(t[2].asInt());
            const Date data = t[3].asDate();
            const std::string historico = apara(t[5]);
            // The granting side: an "OR" commitment on its extra-budgetary allocation, owed to the
            // supplier that stands for the receiving entity.
            empenho(origem, alocacaoConcedida(origem), data, "OR", t[4].asDecimal(),
                    historico + ", conforme a Lei Orçamentária Anual de 2014 (Lei nº 1290/2013)",
                    fornecedorDaEntidade(destino));
            // The receiving entity's first bank account whose BALCO is outside 3111; null when
            // there is none.
            const auto conta = tr_.query(
                "SELECT FIRST 1 CONTA FROM DESCON WHERE EMPRESA = ? AND BALCO NOT LIKE '3111%' "
                "ORDER BY CONTA",
                {Value(destino)});
            // The receiving side: a revenue posting of the transfer's value, received at midnight
            // of its date, with the history cut to 120 bytes.
            insert(
                "RECEIT",
                {"NLANC", "FICHA", "CONTA", "DTLAN", "DTREC", "VAREC", "HISTO", "TRANSFENTIDADE"},
                {Value(++nlanc), Value(alocacaoRecebida(destino)),
                 conta.empty() ? Value() : conta[0][0], Value(data), Value(Timestamp{data, Time{}}),
                 t[4], Value(historico.substr(0, 120)), t[0]});
        }
    }

    // Advances of May to servants of the city hall for small purchases: the first accounted
    // for, the second not yet (it stays out of the annex until it is).
    void adiantamentos() {
        // Prefers entity 1's first ordinary allocation with element 30 and falls back to its first
        // ordinary allocation.
        int ficha = static_cast<int>(
            one("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'N' AND ELEMENTO = "
                "'30'"));
        if (!ficha)
            ficha = static_cast<int>(
                one("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'N'"));
        std::vector<int> servidores;
        // The first two type '02' suppliers with a tax number, leaving out codes 3, 8, 13 and any
        // multiple of 97.
        for (const fb::Row& r :
             tr_.query("SELECT FIRST 2 CODIF FROM DESFOR WHERE CODTIP = '02' AND INSMF IS NOT "
                       "NULL AND CODIF NOT IN (3, 8, 13) AND MOD(CODIF, 97) <> 0 ORDER BY CODIF"))
            servidores.push_back(static_cast<int>(r[0].asInt()));
        // With no allocation or fewer than two servants, no advance is made.
        if (!ficha || servidores.size() < 2) return;
        // 1 500,00 on 7 May; its key is kept for the accountability row.
        const int prestado = empenho(
            1, ficha, Date{2014, 5, 7}, "AD", Decimal{150000, 2},
            "Adiantamento para despesas de pronto pagamento da Secretaria de Obras", servidores[0]);
        empenho(1, ficha, Date{2014, 5, 14}, "AD", Decimal{80000, 2},
                "Adiantamento para despesas miúdas da Secretaria de Saúde", servidores[1]);
        // Accounts 1 480,00 of the first advance as sub-item 1. The 800,00 advance gets no
        // DESPESAD row.
        insert("DESPESAD", {"PKEMP", "NUMSUB", "DTPRESTACAO", "TOTALPRESTACAO", "TIPO"},
               {Value(prestado), Value(1), dia(28), reais(148000), Value("A")});
    }

    // The per-diems of every per-diem commitment: who travelled, where, why and how long.
    void diarias() {
        count("TCMCE_DIARIA",
              tr_.execute(
                  "INSERT INTO TCMCE_DIARIA (PKEMP, NUMSUB, CPF, MATRICULA, TIPO_IDENTIF, "
                  "DT_SAIDA, DT_CHEGADA, VLR_TOTAL, QTD, TIPODIARIA, NATUREZADIARIA, "
                  "CARGO_CODIGO, DATADOCUMENTODIARIA, CARGOLEICRIACAO, CIDADE, UF, MOTIVO) "
                  "SELECT A.PKEMP, 1, F.INSMF, LPAD(A.CODIF, 6, '0'), '2', A.DATAE + 1, "
                  "A.DATAE + 1 + MOD(A.PKEMP, 3), A.VADEM, MOD(A.PKEMP, 3) + 0.5, '1', '01', "
                  "'2521.05', A.DATAE, '0000001234', CASE MOD(A.PKEMP, 3) WHEN 0 THEN 'Cuiabá' "
                  "WHEN 1 THEN 'Brasília' ELSE 'Rondonópolis' END, CASE MOD(A.PKEMP, 3) WHEN 1 "
                  "THEN 'DF' ELSE 'MT' END, CASE MOD(A.PKEMP, 3) WHEN 0 THEN 'Entrega da "
                  "prestação de contas no Tribunal de Contas do Estado' WHEN 1 THEN 'Audiência "
                  "no Ministério da Saúde para habilitação de programa' ELSE 'Curso de "
                  "capacitação em contabilidade pública' END FROM DESPES A LEFT JOIN DESFOR F "
                  "ON F.CODIF = A.CODIF WHERE A.CATEC LIKE '3.3.90.14%' AND A.VADEM > 0"));
    }

    // The last PKEMP used; empenho pre-increments it.
    int pkemp_ = 0;
    // The last commitment number per entity, and each entity's granted and received allocation
    // FICHA (0 when absent).
    std::map<int, int> nempg_, concedida_, recebida_;
};

}  // namespace

// A fresh AnexosContabeis for each call, so its counters and caches start empty.
void generateAnexosContabeis(fb::Transaction& tr, GeneratorStats& stats) {
    AnexosContabeis(tr, stats).run();
}

}  // namespace aplicmt::demo
