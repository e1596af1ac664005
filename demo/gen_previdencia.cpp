/*
 * Writes the demo pension institute's rows into the open transaction through the RowWriter base.
 * The rows cover its laws, benefits and contribution rates, twelve months of insured payroll and
 * received contributions, an investment portfolio spread over load periods, and three new bank
 * accounts with their chart entries and balanced ledger postings. generatePrevidencia builds a
 * Previdencia and calls run, which fills the tables in one fixed sequence. contasDoGrupo reads
 * DESCON and CONDIA_TCE, so the institute's bank accounts and ledger entries must already be
 * stored. The new account numbers and ledger sequences continue after the largest ones found
 * there.
 */
#include "demo/gen_previdencia.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// Entity code under which every institute row is stored, whether the column is EMPRESA, ENTIDADE
// or UG; kCamara is the chamber's code, used only for the benefit row without a law.
constexpr int kInstituto = 3;
constexpr int kCamara = 2;
// Laws 1101 and 1102 are written to TCEMT_LEI by leis(); 1103 is cited by a contribution rate but
// leis() never inserts it.
constexpr int kLeiBeneficios = 1101;
constexpr int kLeiAliquotas = 1102;
constexpr int kLeiAusente = 1103;  // never registered

// Month labels indexed by month minus one, so month 1 reads kMeses[0] and month 12 reads
// kMeses[11].
constexpr std::array<const char*, 12> kMeses = {
    "01-Janeiro", "02-Fevereiro", "03-Março",    "04-Abril",   "05-Maio",     "06-Junho",
    "07-Julho",   "08-Agosto",    "09-Setembro", "10-Outubro", "11-Novembro", "12-Dezembro"};

// The managing units whose servants the institute insures, as the court codes them.
struct Unidade {
    const char* ug;
    const char* tipoEntidade;
    int centavos;  // the month's active payroll
};
// The institute's own unit must stay last: folhaERecursos takes it with back() for the retired and
// pensioner payrolls.
constexpr std::array<Unidade, 3> kUnidades = {{
    {"1110101", "1-Prefeitura", 184532077},
    {"1110102", "2-Câmara", 12874350},
    {"1110103", "3-Previdência Social", 2148866},
}};

// The investment group's accounts in the court's chart, with the parents the chart lacks.
constexpr std::array<const char*, 3> kContasGrupo = {"11114010100", "11114010200", "11114010300"};

// Each 12-digit base below goes through withCnpjCheckDigits and then MascaraCnpjCpfCei, so fund
// and institution numbers are stored masked.
std::string cnpj(const char* base) {
    return MascaraCnpjCpfCei(withCnpjCheckDigits(base));
}

// Inherits RowWriter privately along with its constructor; tr_, stats_, insert, one and count all
// come from that base.
class Previdencia : RowWriter {
  public:
    using RowWriter::RowWriter;

    // Each step writes its own tables exactly once; report, from the base, runs only after every
    // insert of this class.
    void run() {
        leis();
        beneficiosEAliquotas();
        folhaERecursos();
        investimentos();
        contasDoGrupo();
        report();
    }

  private:
    // Publication and registration dates are two days after approval, found by serial arithmetic:
    // approval 14 June 2011 gives 16 June 2011.
    void leis() {
        for (const auto& [numero, aprovada] : {std::pair{kLeiBeneficios, Date{2011, 6, 14}},
                                               std::pair{kLeiAliquotas, Date{2012, 3, 20}}}) {
            const Value publicada(Date::fromSerial(aprovada.serial() + 2));
            insert("TCEMT_LEI",
                   {"EMPRESA", "LEI_NUMERO", "ESFERA", "NATUREZA", "DATAAPROVACAO", "LEI_ALTERA",
                    "LEI_DATAPUBLICACAO", "LEI_VEICCOMUNICACAO", "DATACADASTRO"},
                   {Value(kInstituto), Value(numero), Value("3-Municipal"),
                    Value("03-Lei Ordinária"), Value(aprovada), Value("N"), publicada,
                    Value("Diário Oficial dos Municípios de Mato Grosso"), publicada});
        }
    }

    // The institute's benefits cite law 1101 with the two-digit year "11", while the chamber's row
    // carries law 0 and a null year.
    void beneficiosEAliquotas() {
        Inserter beneficio(tr_, stats_, "TCEMT_PREVBENEFICIO",
                           {"EMPRESA", "TIPOBENEFICIO", "LEI_NUMERO", "ANOLEI"});
        for (const char* tipo :
             {"01-Salário Família", "04-Auxílio Doença", "41-Assistência Pré - Escolar"})
            beneficio({Value(kInstituto), Value(tipo), Value(kLeiBeneficios), Value("11")});
        // Typed at the chamber without its law.
        beneficio({Value(kCamara), Value("01-Salário Família"), Value(0), Value()});

        // Each rate row cites law 1102 except the pensioner rate, whose law 1103 is absent from
        // TCEMT_LEI.
        Inserter aliquota(tr_, stats_, "TCEMT_PREVCONTRIBUICAO",
                          {"EMPRESA", "TIPOCONTRIBUICAO", "LEI_NUMERO", "ANOLEI", "ALIQUOTA"});
        // 22 and 11 are the same per cent that folhaERecursos applies to the payroll for the
        // employer's and the servants' shares.
        aliquota({Value(kInstituto), Value("1-Patronal"), Value(kLeiAliquotas), Value("2012"),
                  reais(2200)});
        aliquota({Value(kInstituto), Value("2-Servidor"), Value(kLeiAliquotas), Value("2012"),
                  reais(1100)});
        aliquota({Value(kInstituto), Value("3-Inativo"), Value(kLeiAliquotas), Value("2012"),
                  reais(1100)});
        // Under a law the register does not have: a warning, the row still sent.
        aliquota({Value(kInstituto), Value("4-Pensionista"), Value(kLeiAusente), Value("2013"),
                  reais(1100)});
    }

    // Registered by the institute for each unit, every month: the servants' payroll of each
    // unit, the institute's retired and pensioners; the servants' and the employer's part.
    void folhaERecursos() {
        // For each month, every unit gets one servant payroll row and two resource rows, and the
        // institute alone also gets a retired and a pensioner row: 5 payroll rows a month, 60 in
        // the year.
        Inserter folha(tr_, stats_, "TCEMT_PREVFOLHA",
                       {"EMPRESA", "UGCODIGO", "TIPOENTIDADE", "TIPORFOLHA", "MES", "VALOR"});
        Inserter recurso(
            tr_, stats_, "TCEMT_PREVRECURSO",
            {"EMPRESA", "UGCODIGO", "TIPOENTIDADE", "TIPORECURSO", "DATA", "MES", "VALOR"});
        for (int m = 1; m <= 12; ++m) {
            const Value mes(kMeses[static_cast<size_t>(m - 1)]);
            // Every month's contributions are dated the 20th of that month of 2014.
            const Value repasse(Date{2014, m, 20});
            for (const Unidade& u : kUnidades) {
                // The payroll grows 1531 cents a month: the city hall's January is 184532077 +
                // 1531 = 184533608 cents.
                const int64_t ativos = u.centavos + int64_t{m} * 1531;
                folha({Value(kInstituto), Value(u.ug), Value(u.tipoEntidade), Value("1-Servidor"),
                       mes, reais(ativos)});
                recurso({Value(kInstituto), Value(u.ug), Value(u.tipoEntidade), Value("1-Servidor"),
                         repasse, mes, reais(ativos * 11 / 100)});
                recurso({Value(kInstituto), Value(u.ug), Value(u.tipoEntidade), Value("2-Patronal"),
                         repasse, mes, reais(ativos * 22 / 100)});
            }
            const Unidade& instituto = kUnidades.back();
            folha({Value(kInstituto), Value(instituto.ug), Value(instituto.tipoEntidade),
                   Value("2-Inativo"), mes, reais(31245018 + int64_t{m} * 977)});
            folha({Value(kInstituto), Value(instituto.ug), Value(instituto.tipoEntidade),
                   Value("3-Pensionista"), mes, reais(8733120)});
        }
    }

    // The initial load's portfolio under "99", May's under "05" (one typed twice), others in
    // their months, and one left under "00" that no file takes.
    void investimentos() {
        Inserter invest(tr_, stats_, "TCEMT_INVEST",
                        {"ENTIDADE", "MES", "NUM_INVEST", "TIPO", "CNPJ_FUNDO", "CNPJ_FINAN"});
        // Both institution numbers are built once and held by reference in the table rows below,
        // so they must outlive the loop that reads them.
        const std::string bb = cnpj("000000000001"), caixa = cnpj("003604370001");
        const struct {
            const char* mes;
            const char* numero;
            int tipo;
            const char* fundo;
            const std::string& financeira;
        } carteira[] = {
            {"99", "00001/2013", 7, "113284650001", bb},
            {"99", "00002/2013", 8, "140158130001", caixa},
            {"01", "00001/2014", 7, "113284650001", bb},
            {"03", "00002/2014", 8, "140158130001", caixa},
            {"05", "00003/2014", 7, "136588440001", bb},
            {"05", "00003/2014", 7, "136588440001", bb},
            {"05", "00004/2014", 9, "109864010001", caixa},
            {"08", "00005/2014", 7, "113284650001", bb},
            {"00", "00006/2014", 7, "113284650001", bb},
        };
        // Each row's fund number is masked here, while the institution number is already masked;
        // the duplicated "05" row is inserted twice as it stands.
        for (const auto& i : carteira)
            invest({Value(kInstituto), Value(i.mes), Value(i.numero), Value(i.tipo),
                    Value(cnpj(i.fundo)), Value(i.financeira)});
    }

    // Three bank accounts of the institute mapped to the group, like its own account of the
    // branch the court knows; the group in the chart, marked 'P'; the opening balances and the
    // monthly moves between the funds, each entry balanced.
    void contasDoGrupo() {
        // New account numbers continue after the largest numeric CONTA in DESCON; each of the
        // three accounts takes the next one.
        int conta = static_cast<int>(one("SELECT MAX(CAST(CONTA AS INTEGER)) FROM DESCON"));
        for (size_t k = 0; k < kContasGrupo.size(); ++k) {
            ++conta;
            // The INSERT ... SELECT FIRST 1 copies the classification, opening date and source
            // fields from the institute's lowest-numbered open bank account. It sets bank '001'
            // and branch '1234-5'. If the institute has no such account, the select is empty and
            // no row is inserted. CONTAC runs "70310-3", "70311-4", "70312-5", and BALCO is "3113"
            // plus the account number padded to seven digits.
            count(
                "DESCON",
                tr_.execute(
                    "INSERT INTO DESCON (CONTA, CONTAC, EMPRESA, NOME, BANCO, AGENCIA, CLASSPI, "
                    "BALCO, BALCO_TCE, DTLAN, FONINDUSO, FONGRUPO, FONCODIGO, FONRO) SELECT "
                    "FIRST 1 ?, ?, EMPRESA, ?, '001', '1234-5', CLASSPI, ?, ?, DTLAN, FONINDUSO, "
                    "FONGRUPO, FONCODIGO, FONRO FROM DESCON WHERE EMPRESA = ? AND BANCO IS NOT "
                    "NULL AND DATA_ENCERRA IS NULL ORDER BY CAST(CONTA AS INTEGER)",
                    {Value(std::to_string(conta)), Value(fmt::format("7{:04}-{}", 310 + k, k + 3)),
                     Value(fmt::format("Aplicação Financeira RPPS {}", k + 1)),
                     Value(fmt::format("3113{:07}", conta)), Value(kContasGrupo[k]),
                     Value(kInstituto)}));
        }

        // Both parents are written as synthetic "S" accounts and the three fund accounts as
        // analytic "A".
        for (const char* c : {"11114000000", "11114010000"})
            planoDeContas(c, "Investimentos e Aplicações Temporárias do RPPS", "S");
        for (size_t k = 0; k < kContasGrupo.size(); ++k)
            planoDeContas(kContasGrupo[k], fmt::format("Aplicações do RPPS – Fundo {}", k + 1),
                          "A");

        // Sequences continue after the institute's largest SEQUENCIA, which keeps them clear of
        // the numbers the main generator's journal already gave this UG.
        int sequencia = static_cast<int>(
            one("SELECT MAX(SEQUENCIA) FROM CONDIA_TCE WHERE UG = ?", {Value(kInstituto)}));
        Inserter condia(tr_, stats_, "CONDIA_TCE",
                        {"UG", "SEQUENCIA", "DATAE", "BALCO", "DISCRI", "IE", "ESTORNO", "EVENTO",
                         "DEBIT", "CREDI"});
        // Each entry is two rows with one sequence: the debit row has the amount in DEBIT and zero
        // in CREDI, the credit row the reverse, so every entry balances.
        auto lancamento = [&](const Date& d, const char* debito, const char* credito,
                              int64_t centavos, const char* historico, const char* evento, int ie) {
            ++sequencia;
            for (const bool debita : {true, false})
                condia({Value(kInstituto), Value(sequencia), Value(d),
                        Value(debita ? debito : credito), Value(historico), Value(ie), Value("N"),
                        Value(evento), reais(debita ? centavos : 0), reais(debita ? 0 : centavos)});
        };
        // Opening balances in cents, one per fund account in kContasGrupo order.
        const int64_t abertura[] = {1854230017, 973411250, 412907733};
        // Opening entries use the same counterpart account, event "00.01" and IE 1 as the main
        // generator's opening balances.
        for (size_t k = 0; k < kContasGrupo.size(); ++k)
            lancamento(Date{2014, 1, 1}, kContasGrupo[k], "23711010000", abertura[k],
                       "Saldo de abertura do exercício", "00.01", 1);
        // Month m debits fund m % 3 and credits fund (m + 1) % 3. Month 1 moves 2510000 cents from
        // fund index 2 to index 1, and month 3 moves 2530000 from index 1 to index 0.
        for (int m = 1; m <= 12; ++m)
            lancamento(Date{2014, m, 15}, kContasGrupo[static_cast<size_t>(m % 3)],
                       kContasGrupo[static_cast<size_t>((m + 1) % 3)], 2500000 + int64_t{m} * 10000,
                       "Realocação entre fundos de investimento do RPPS", "05.01", 4);
    }

    // N1 to N8 are the code's first 1, 2, 3, 4, 5, 7, 9 and 11 digits padded with zeros to 11. For
    // 11114010100 they are 10000000000, 11000000000, 11100000000, 11110000000, 11114000000,
    // 11114010000, 11114010100, 11114010100. D_C is always "D" and IDENTIFICADOR_SUP_FINAN always
    // "P".
    void planoDeContas(const std::string& codigo, const std::string& nome, const char* tipo) {
        static constexpr int kFim[] = {1, 2, 3, 4, 5, 7, 9, 11};
        fb::Params p{Value(codigo), Value(nome), Value(tipo), Value("D"), Value("P")};
        for (int fim : kFim) {
            std::string n = codigo.substr(0, static_cast<size_t>(fim));
            n.resize(11, '0');
            p.emplace_back(n);
        }
        insert("CONPLA_TCE",
               {"BALCO", "NOME", "TIPO", "D_C", "IDENTIFICADOR_SUP_FINAN", "N1", "N2", "N3", "N4",
                "N5", "N6", "N7", "N8"},
               p);
    }
};

}  // namespace

// Takes the caller's transaction; nothing here commits it.
void generatePrevidencia(fb::Transaction& tr, GeneratorStats& stats) {
    Previdencia(tr, stats).run();
}

}  // namespace aplicmt::demo
