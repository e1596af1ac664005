/*
 * Writes the per-diems and advances of May for the city hall and the chamber. It first fills in
 * derived columns: payment dates, liquidation payment dates, order sequence numbers and servant
 * registrations. It then reads the next keys and the entities' allocations, and builds each
 * commitment with INSERT … SELECT from that allocation, so its funding source is the allocation's.
 * Per-diem rows, accountabilities and advance documents attach to sub-commitment 1 of their
 * commitment. Cancellations and returns are further commitments tied back through ANULA or PKEMPA.
 */
#include "demo/gen_diaria_adiantamento.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/validadores.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

constexpr int kPrefeitura = 1, kCamara = 2;

class DiariasAdiantamentos : RowWriter {
  public:
    using RowWriter::RowWriter;

    void run() {
        datasEMatriculas();
        chaves();
        // Without three valid servants or an allocation for each entity nothing is written, not
        // even the report.
        if (servidores_.size() < 3 || !ficha_[kPrefeitura] || !ficha_[kCamara]) return;
        lei();
        classificacoes();
        diarias();
        adiantamento();
        falhasDaCamara();
        report();
    }

  private:
    // What the accounting system keeps beside the commitments: the date each was paid, the
    // date each liquidation was, the number of every payment order in the year's sequence and
    // the registration of every person who serves the municipality.
    void datasEMatriculas() {
        // Only positive splits count, so a cancelled payment never moves the date; a commitment
        // with no positive split gets NULL.
        tr_.execute(
            "UPDATE DESPES D SET DTPAG = (SELECT MAX(R.DTLAN) FROM RATEIO_PAGAMENTO R WHERE "
            "R.PKEMP = D.PKEMP AND R.VALOR > 0)");
        // A liquidation is matched to its payments through the sub-commitments whose NUMLIQ names
        // it; cancelling liquidations (VADEM ≤ 0) keep no payment date.
        tr_.execute(
            "UPDATE VIEWLIQ V SET DTPAG = (SELECT MAX(R.DTLAN) FROM DESSUB S INNER JOIN "
            "RATEIO_PAGAMENTO R ON R.PKEMP = S.PKEMP AND R.NUMSUB = S.NUMSUB WHERE S.PKEMP = "
            "V.PKEMP AND S.NUMLIQ = V.NUMSUB AND R.VALOR > 0) WHERE V.VADEM > 0");
        tr_.execute("UPDATE ORDPAG SET ORDPGSEQ = ORDPG");
        // The registration is the code left-padded to six digits, e.g. CODIF 457 becomes "000457",
        // the same form `matricula` builds below.
        tr_.execute("UPDATE DESFOR SET MATRICULA = LPAD(CODIF, 6, '0') WHERE CODTIP = '02'");
    }

    void chaves() {
        pkemp_ = static_cast<int>(one("SELECT MAX(PKEMP) FROM DESPES"));
        for (int empresa : {kPrefeitura, kCamara}) {
            nempg_[empresa] = static_cast<int>(
                one("SELECT MAX(A.NEMPG) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                    "WHERE B.EMPRESA = ?",
                    {Value(empresa)}));
            // The smallest budget allocation with a positive appropriation; every commitment of
            // the entity is written on it.
            ficha_[empresa] = static_cast<int>(
                one("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = ? AND EXTRA = 'N' AND DOTAC "
                    "> 0",
                    {Value(empresa)}));
        }
        // Servants known by a valid CPF; a company, which has no registration.
        for (const fb::Row& r :
             tr_.query("SELECT CODIF, INSMF FROM DESFOR WHERE CODTIP = '02' AND INSMF IS NOT "
                       "NULL ORDER BY CODIF")) {
            // The first three servants, in code order, whose CPF passes the check; the rest are
            // skipped.
            if (servidores_.size() == 3) break;
            if (ValidaCPF(r[1].asString()))
                servidores_.push_back({static_cast<int>(r[0].asInt()), r[1].asString()});
        }
        // The lowest-coded company with a tax number, used as the payee of the chamber's faulty
        // advance.
        empresa_ = static_cast<int>(
            one("SELECT MIN(CODIF) FROM DESFOR WHERE CODTIP = '01' AND INSMF IS NOT NULL"));
    }

    // The law that rules the advances of the city hall.
    void lei() {
        insert("TCEMT_LEI",
               {"EMPRESA", "LEI_NUMERO", "ESFERA", "NATUREZA", "DATAAPROVACAO", "LEI_ALTERA",
                "LEI_DATAPUBLICACAO", "LEI_VEICCOMUNICACAO", "DATACADASTRO"},
               {Value(kPrefeitura), Value(1150), Value("3-Municipal"), Value("09-Adiantamento"),
                Value(Date{2011, 3, 15}), Value("N"), Value(Date{2011, 3, 16}),
                Value("Diário Oficial dos Municípios de Mato Grosso"), Value(Date{2011, 3, 16})});
    }

    // The names of the classifications the receipts and advances of the month name.
    void classificacoes() {
        for (auto [catec, nome] :
             {std::pair{"3.3.90.14.00", "Diárias – Civil"},
              std::pair{"3.3.90.36.22", "Outros Serviços de Terceiros – Pessoa Física"},
              std::pair{"3.3.90.39.00", "Outros Serviços de Terceiros – Pessoa Jurídica"}}) {
            // Firebird's UPDATE OR INSERT keeps a classification that is already there, but it is
            // counted as one row either way.
            tr_.execute("UPDATE OR INSERT INTO TABCATEC (CATEC, NOME) VALUES (?, ?)",
                        {Value(catec), Value(nome)});
            count("TABCATEC", 1);
        }
    }

    struct Empenho {
        int pk = 0;
        int nempg = 0;
    };
    // A commitment of May on the entity's allocation, its funding source that of the
    // allocation; `catec` gives its element.
    Empenho empenho(int empresa, int d, const char* tpem, int64_t centavos, const std::string& catec,
                    const char* historico, int codif, Value dtpag, int64_t anula = 0,
                    Value pkempa = Value()) {
        // Both counters carry on from the keys read in `chaves`, so the keys follow those of the
        // earlier families.
        Empenho e{++pkemp_, ++nempg_[empresa]};
        // Characters 7–8 of the classification, e.g. "3.3.90.14.00" gives "14" and BALCO_TCE
        // "33390140000".
        const std::string elemento = catec.substr(7, 2);
        // If the allocation row is gone the SELECT yields nothing, so no commitment is written and
        // zero is counted.
        count("DESPES",
              tr_.execute(
                  "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, TPEM, VADEM, PRODU, CATEC, "
                  "LICIT, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CODIF, BALCO_TCE, "
                  "PKEMPA, ANULA, DTPAG, FRI, FRG, FRC, FONRO) SELECT ?, ?, FICHA, ?, ?, ?, ?, ?, "
                  "'DISPENSA', '3', '3', '90', ?, '00', ?, ?, ?, ?, ?, FONINDUSO, FONGRUPO, "
                  "FONCODIGO, FONRO FROM DESDIS WHERE FICHA = ?",
                  {Value(e.pk), Value(e.nempg), dia(d), Value(tpem), reais(centavos),
                   Value(historico), Value(catec), Value(elemento), Value(codif),
                   Value("33390" + elemento + "0000"), pkempa, reais(anula), dtpag,
                   Value(ficha_[empresa])}));
        return e;
    }

    struct Viagem {
        // Only the per-diems of the first two kinds in `diarias` use "1"; every other trip is
        // identified by CPF even though a registration is still passed.
        const char* tipo;  // "1" registration, "2" CPF
        Value matricula, cpf;
        Value saida, chegada;
        int64_t centavos;
        // Quantity in tenths of a day: 25 is written as Decimal 2.5.
        int64_t decimosDeDia;
        const char* cargo;
        const char* cidade;
        const char* motivo;
    };
    void diaria(const Empenho& e, const Viagem& v) {
        insert("TCMCE_DIARIA",
               {"PKEMP", "NUMSUB", "CPF", "MATRICULA", "TIPO_IDENTIF", "DT_SAIDA", "DT_CHEGADA",
                "VLR_TOTAL", "QTD", "TIPODIARIA", "NATUREZADIARIA", "CARGO_CODIGO",
                "DATADOCUMENTODIARIA", "CARGOLEICRIACAO", "CIDADE", "UF", "MOTIVO"},
               {Value(e.pk), Value(1), v.cpf, v.matricula, Value(v.tipo), v.saida, v.chegada,
                reais(v.centavos), Value(Decimal{v.decimosDeDia, 1}), Value("1"), Value("01"),
                Value(v.cargo), dia(2), Value("LC 45/2009"), Value(v.cidade), Value("MT"),
                Value(v.motivo)});
    }
    // TIPO is "D" for a per-diem's accountability and "A" for an advance's.
    void prestacao(const Empenho& e, int d, int64_t centavos, const char* tipo) {
        insert("DESPESAD", {"PKEMP", "NUMSUB", "DTPRESTACAO", "TOTALPRESTACAO", "TIPO"},
               {Value(e.pk), Value(1), dia(d), reais(centavos), Value(tipo)});
    }
    Value matricula(int i) const { return Value(fmt::format("{:06}", servidores_[i].codif)); }

    // The city hall's per-diems of May: a servant by registration with the post's data (2.5
    // days), one whose post has a five-digit code, and a trip by CPF whose commitment was
    // partly cancelled; the first two accounted for.
    void diarias() {
        const std::string catec = "3.3.90.14.00";
        const Empenho registro =
            empenho(kPrefeitura, 5, "OR", 90000, catec, "Diárias para entrega de documentos",
                    servidores_[0].codif, dia(8));
        // 900.00 for 2.5 days, from day 6 to day 8, accounted in full on day 20.
        diaria(registro, {"1", matricula(0), Value(servidores_[0].cpf), dia(6), dia(8), 90000,
                          25, "2521-05", "Cuiabá",
                          "Entrega da prestação de contas no Tribunal de Contas do Estado"});
        prestacao(registro, 20, 90000, "D");
        const Empenho cincoDigitos =
            empenho(kPrefeitura, 12, "OR", 36000, catec, "Diária para curso de capacitação",
                    servidores_[1].codif, dia(14));
        // Leaves and returns on day 15, for one day.
        diaria(cincoDigitos, {"1", matricula(1), Value(servidores_[1].cpf), dia(15), dia(15),
                              36000, 10, "41105", "Rondonópolis",
                              "Curso de capacitação em almoxarifado"});
        prestacao(cincoDigitos, 21, 36000, "D");
        // 720.00 committed with 180.00 cancelled, so the trip below is worth the 540.00 left, for
        // 1.5 days; no accountability follows.
        const Empenho porCpf =
            empenho(kPrefeitura, 13, "OR", 72000, catec, "Diárias para audiência na capital",
                    servidores_[2].codif, dia(16), 18000);
        diaria(porCpf, {"2", matricula(2), Value(servidores_[2].cpf), dia(19), dia(21), 54000, 15,
                        "", "Cuiabá", "Audiência na Secretaria de Estado de Saúde"});
    }

    // An advance for services of the city hall: its accountability lists two documents and
    // the balance not spent comes back at the end of the month.
    void adiantamento() {
        // No payment date is passed, so DTPAG is NULL.
        const Empenho adto = empenho(kPrefeitura, 9, "AD", 200000, "3.3.90.39.00",
                                     "Adiantamento para serviços de manutenção da frota",
                                     servidores_[0].codif, Value());
        // 1880.00 accounted, the sum of the two documents below (1200.00 + 680.00).
        prestacao(adto, 27, 188000, "A");
        for (auto [docum, nome, produ, centavos] :
             {std::tuple{"000123", "Auto Elétrica Boa Viagem Ltda", "Reparo do alternador",
                         int64_t{120000}},
              std::tuple{"NF 4587", "Borracharia Central", "Conserto de pneus", int64_t{68000}}})
            insert("DESPESADDOC", {"PKEMP", "NUMSUB", "DOCUM", "NOME", "PRODU", "TOTAL"},
                   {Value(adto.pk), Value(1), Value(docum), Value(nome), Value(produ),
                    reais(centavos)});
        // The unspent 2000.00 − 1880.00 = 120.00 comes back as a negative commitment tied to the
        // advance through PKEMPA.
        empenho(kPrefeitura, 29, "DA", -12000, "3.3.90.39.00",
                "Devolução do saldo não aplicado do adiantamento", servidores_[0].codif, Value(),
                0, Value(adto.pk));
    }

    // The chamber's faults: a trip that returns before it leaves, an advance to a company
    // (which has no registration), a cancellation of a per-diem whose CPF is not one.
    void falhasDaCamara() {
        const std::string catec = "3.3.90.14.00";
        // The same servant as the city hall's one-day course.
        const Empenho volta = empenho(kCamara, 14, "OR", 45000, catec,
                                      "Diárias para reunião da associação de câmaras",
                                      servidores_[1].codif, dia(16));
        // Leaves on day 20 and returns on day 18.
        diaria(volta, {"2", matricula(1), Value(servidores_[1].cpf), dia(20), dia(18), 45000, 15,
                       "", "Cuiabá", "Reunião da associação das câmaras municipais"});
        empenho(kCamara, 15, "AD", 50000, "3.3.90.30.00", "Adiantamento para material de copa",
                empresa_, Value());
        const Empenho cpfErrado =
            empenho(kCamara, 17, "OR", 30000, catec, "Diária para visita técnica",
                    servidores_[2].codif, Value(), 8000);
        // 80.00 of the 300.00 commitment is cancelled; the trip keeps its full 300.00.
        diaria(cpfErrado, {"2", Value("000457"), Value("12345678900"), dia(22), dia(22), 30000,
                           10, "", "Várzea Grande", "Visita técnica à câmara vizinha"});
    }

    // A servant's supplier code and CPF as read from DESFOR.
    struct Servidor {
        int codif;
        std::string cpf;
    };
    std::vector<Servidor> servidores_;
    int empresa_ = 0, pkemp_ = 0;
    std::map<int, int> nempg_, ficha_;
};

}  // namespace

// Writes everything on the caller's transaction and adds the rows to `stats`.
void generateDiariasAdiantamentos(fb::Transaction& tr, GeneratorStats& stats) {
    DiariasAdiantamentos(tr, stats).run();
}

}  // namespace aplicmt::demo
