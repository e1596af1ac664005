/*
 * Fills the demo's procurement records for 2014 through one transaction: reference tables, then
 * five processes sent to the court on 15 May with their items, lots, commission, sessions, opinion
 * and printed documents, then a scaled series of processes sent on other days, then the contracts
 * and supplier blocks in force. Licitacoes keeps the transaction, the stats every Inserter reports
 * to, and the scale, and run calls the four steps in a fixed order. Item rows take budget lines
 * from the city hall's DESDIS rows if any exist; without them, no item is tied to a line.
 */
#include "demo/gen_licitacao.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// Every date here falls in 2014, taking month then day, so dia(5, 15) is 15 May 2014.
Value dia(int mes, int d) {
    return Value(Date{2014, mes, d});
}

class Licitacoes {
  public:
    // A scale below 1 is raised to 1, so outrasDatas always writes at least four processes.
    Licitacoes(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o)
        : tr_(tr), stats_(stats), scale_(std::max(1, o.scale)) {}

    // tabelas goes first because the items and printed documents written later use the product and
    // template codes it inserts.
    void run() {
        tabelas();
        enviadasNaData();
        outrasDatas();
        bloqueios();
    }

  private:
    // The varying fields of one CADLIC row. centro fills both EMPRESA and CODCCUSTO, and a null
    // date leaves its column null.
    struct Processo {
        int numlic;
        const char* proclic;
        const char* licit;
        int centro;  // cost centre = entity
        int comp;
        const char* criterio;
        Value dtenv, dthom, dtadj, dtenc;
        const char* objeto;
    };

    void tabelas() {
        // Cost centres 1 and 4 are the only centro values the processes below use.
        Inserter centro(tr_, stats_, "CENTROCUSTO", {"CODCCUSTO", "EMPRESA", "DESCR"});
        centro({Value(1), Value(1), Value("Secretaria de Administração")});
        centro({Value(4), Value(4), Value("Fundo Municipal de Saúde")});
        Inserter param(tr_, stats_, "PARAMCOPRAS", {"ID", "AGRUPACAO"});
        param({Value(1), Value("2")});
        // Templates of the printed documents and the court's type of each; 90 has none and
        // 91 a type the court's table does not know.
        Inserter modelo(tr_, stats_, "MODELO_RTF", {"CODIGO", "DESCRICAO", "CODIGO_TCE"});
        // Each tuple holds code, name and court type; the DOCUMENTOS_RTF rows below use these
        // codes as TIPO.
        for (auto [codigo, nome, tce] : {std::tuple{4, "Edital", Value(4)},
                                         {5, "Aviso de Licitação", Value(5)},
                                         {6, "Carta Convite", Value(6)},
                                         {7, "Recibo do Convite", Value(7)},
                                         {13, "Termo de Homologação", Value(13)},
                                         {17, "Ata de Licitação Deserta", Value(17)},
                                         {26, "Outros Documentos", Value(26)},
                                         {90, "Declaração Avulsa", Value()},
                                         {91, "Modelo Antigo", Value(31)}})
            modelo({Value(codigo), Value(nome), tce});
        // These codes are the CADPRO values that every item row below names; all five have TIPOPRO
        // "C".
        Inserter produto(tr_, stats_, "CADEST", {"CADPRO", "DISC1", "UNID1", "TIPOPRO"});
        for (auto [codigo, nome, un] :
             {std::tuple{"001.0001", "Arroz tipo 1, pacote de 5 kg", "PCT"},
              {"001.0002", "Feijão carioca, pacote de 1 kg", "PCT"},
              {"002.0001", "Papel A4, caixa com 10 resmas", "CX"},
              {"003.0001", "Cimento Portland, saco de 50 kg", "UN"},
              {"003.0002", "Areia média lavada", "M"}})
            produto({Value(codigo), Value(nome), Value(un), Value("C")});
    }

    // Budget lines of the city hall (the first allocations of its budget).
    std::vector<int> fichas(int empresa) {
        std::vector<int> out;
        // FIRST 3 with ORDER BY gives at most three lines, lowest FICHA first. The result is empty
        // when the entity has no allocations.
        for (const fb::Row& r :
             tr_.query("SELECT FIRST 3 FICHA FROM DESDIS WHERE EMPRESA = ? ORDER BY FICHA",
                       {Value(empresa)}))
            out.push_back(static_cast<int>(r[0].asInt()));
        return out;
    }

    void processo(Inserter& cadlic, const Processo& p, const Value& envio) {
        // DATAE comes from the number: 10 + numlic % 10 gives 11 March for process 1, and 10 to 19
        // March for processes 100 to 109. DTPUB is 12 March for every process. VALOR is (48000 +
        // 1000 × numlic) × 100 at two decimals, so process 1 is 49,000.00 and process 100 is
        // 148,000.00.
        cadlic({Value(p.numlic), Value(p.centro), Value(p.proclic), dia(3, 10 + p.numlic % 10),
                envio, Value(p.licit), Value(p.objeto), Value(p.criterio), Value(p.comp),
                dia(3, 12), p.dthom, p.dtadj, p.dtenc, p.dtenv, Value("N"), Value(1),
                Value(p.centro), Value(Decimal{int64_t(48000 + 1000 * p.numlic) * 100, 2})});
    }

    void enviadasNaData() {
        Inserter cadlic(tr_, stats_, "CADLIC",
                        {"NUMLIC", "EMPRESA", "PROCLIC", "DATAE", "DTENVIO_TCE", "LICIT", "DISCR",
                         "DISCR7", "COMP", "DTPUB", "DTHOM", "DTADJ", "DTENC", "DTENV",
                         "REGISTROPRECO", "MICROEMPRESA", "CODCCUSTO", "VALOR"});
        // The demo's date: all five processes are sent to the court that day, and outrasDatas
        // never sends on the 15th.
        const Value envio = dia(5, 15);
        const std::vector<Processo> processos = {
            // A pregão by item, homologated.
            {1, "000012", "PREGÃO PRESENCIAL", 1, 3, "Menor Preco por Item", dia(4, 22), dia(5, 12),
             dia(5, 12), dia(4, 22), "Aquisição de gêneros alimentícios para a merenda escolar"},
            // A global one by lot, just opened.
            {2, "000015", "MAT / SERV - TOMADA", 1, 1, "Menor Preco Global", dia(6, 2), Value(),
             Value(), Value(), "Aquisição de material de expediente para as secretarias"},
            // An invitation.
            {3, "000018", "MAT / SERV - CONVITE", 1, 1, "Menor Preco por Item", dia(5, 28), Value(),
             Value(), Value(), "Aquisição de papel para a gráfica municipal"},
            // A global one by lot that nobody bid for.
            {4, "000021", "OBRA TOMADA", 1, 3, "Menor Preco Global", dia(4, 30), dia(5, 9), Value(),
             dia(4, 30), "Reforma da Escola Municipal São Benedito"},
            // Another entity's purchase without any publication.
            {5, "000003", "DISPENSA DE LICITAÇÃO", 4, 1, "Menor Preco por Item", dia(5, 20),
             Value(), Value(), Value(), "Aquisição emergencial de medicamentos"},
        };
        for (const Processo& p : processos) processo(cadlic, p, envio);

        Inserter publ(tr_, stats_, "PUBLICLIC",
                      {"NUMLIC", "SITUACAOTCE", "DTPUB", "HORPUB", "NOMPUBL"});
        const Value diario("Diário Oficial dos Municípios de Mato Grosso");
        // Process 5 gets no publication. Processes 1 and 4 each get a March publication and a
        // second one in May under another situation code.
        for (auto [numlic, situacao, quando] : {std::tuple{1, 1, dia(3, 12)},
                                                {1, 5, dia(5, 13)},
                                                {2, 1, dia(5, 14)},
                                                {3, 1, dia(5, 14)},
                                                {4, 1, dia(3, 20)},
                                                {4, 8, dia(5, 9)}})
            publ({Value(numlic), Value(situacao), quando, Value("09:00"), diario});

        // Items: by item in the pregão and the invitation, by lot in the global ones.
        const std::vector<int> linhas = fichas(1);
        Inserter orc(tr_, stats_, "ICADORC_FIC", {"NUMORC", "ITEM", "FICHA", "DESDOBRO"});
        Inserter item(tr_, stats_, "CADPROLIC",
                      {"NUMLIC", "ITEM", "ITEM_AG", "LOTELIC", "CADPRO", "QUAN1", "VAMED1",
                       "VATOMED1", "MICROEMPRESA", "NUMORC", "ITEMORC", "CODCCUSTO"});
        Inserter lote(tr_, stats_, "CADLOTELIC", {"NUMLIC", "LOTELIC", "DESCR", "MICROEMPRESA"});
        // Each item is 100 units at 25.50 for a total of 2,550.00, with quantity and unit price at
        // four decimals and the total at two. NUMORC is the process number and ITEMORC the item
        // number.
        auto poe = [&](int numlic, int n, Value codLote, const char* produto, int centro) {
            const int numorc = numlic;
            item({Value(numlic), Value(n), Value(n), codLote, Value(produto),
                  Value(Decimal{100 * 10000, 4}), Value(Decimal{2550 * 100, 4}),
                  Value(Decimal{255000, 2}), Value("S"), Value(numorc), Value(n), Value(centro)});
            // Only the city hall's items are tied to a budget line, chosen as linhas[n % size].
            // With three lines, item 1 takes the second and item 2 the third; with none, no row is
            // written.
            if (!linhas.empty() && centro == 1)
                orc({Value(numorc), Value(n), Value(linhas[size_t(n) % linhas.size()]),
                     Value("00")});
        };
        poe(1, 1, Value(), "001.0001", 1);
        poe(1, 2, Value(), "001.0002", 1);
        // Process 2 puts one item in each of its two lots. Process 4 puts both items in lot "1",
        // the only lot with MICROEMPRESA "N".
        poe(2, 1, Value("L-001"), "002.0001", 1);
        poe(2, 2, Value("L-002"), "002.0001", 1);
        lote({Value(2), Value("L-001"), Value("Papel e envelopes"), Value("S")});
        lote({Value(2), Value("L-002"), Value("Pastas e arquivos"), Value("S")});
        poe(3, 1, Value(), "002.0001", 1);
        poe(4, 1, Value("1"), "003.0001", 1);
        poe(4, 2, Value("1"), "003.0002", 1);
        lote({Value(4), Value("1"), Value("Material de construção"), Value("N")});
        poe(5, 1, Value(), "001.0001", 4);

        // The 2014 commission judges the pregão and the tenders; the invitation has none.
        Inserter comissao(tr_, stats_, "COMISSAO", {"CODCOMISS", "PORTARIA", "DATA", "NOME"});
        comissao({Value(1), Value("Portaria 15/2014"), dia(1, 6),
                  Value("Comissão Permanente de Licitação")});
        Inserter licitcomiss(tr_, stats_, "LICITCOMISS", {"NUMLIC", "CODCOMISS"});
        // Process 3, the invitation, is left out of the commission.
        for (int n : {1, 2, 4, 5}) licitcomiss({Value(n), Value(1)});
        Inserter membro(tr_, stats_, "MEMBROS", {"CODCOMISS", "CODIGO", "CARGO", "CPF", "NOME"});
        // Each member's CPF gets check digits computed from its nine-digit base and is then
        // masked.
        for (auto [codigo, cargo, base, nome] :
             {std::tuple{1, "PRESIDENTE", "381725946", "Rosângela Brandão Peixoto"},
              {2, "PREGOEIRO", "204617358", "Vinícius Araújo Leão"},
              {3, "SECRETÁRIO", "573920481", "Tânia Simões Monteiro"},
              {4, "MEMBRO", "826153709", "Benedito Nóbrega Falcão"}})
            membro({Value(1), Value(codigo), Value(cargo),
                    Value(MascaraCnpjCpfCei(withCpfCheckDigits(base))), Value(nome)});

        // Sessions, participants and the lawyer's opinion of the tender by lot.
        Inserter sessao(tr_, stats_, "CADLIC_SESSAO", {"NUMLIC", "SESSAO", "DTREAL"});
        Inserter prolics(tr_, stats_, "PROLICS", {"NUMLIC", "SESSAO", "CODIF", "STATUS"});
        Inserter prolic(tr_, stats_, "PROLIC", {"NUMLIC", "CODIF"});
        // Each supplier is written both as a session participant with status "A" and as a process
        // participant. Process 4's list is empty, so its session has no participants, and process
        // 5 gets no session.
        for (auto [numlic, quando, fornecedores] :
             {std::tuple{1, dia(4, 22), std::vector<int>{1, 2, 5}},
              {2, dia(5, 14), std::vector<int>{2, 6}},
              {3, dia(5, 14), std::vector<int>{6, 9}},
              {4, dia(4, 30), std::vector<int>{}}}) {
            sessao({Value(numlic), Value(1), quando});
            for (int codif : fornecedores) {
                prolics({Value(numlic), Value(1), Value(codif), Value("A")});
                prolic({Value(numlic), Value(codif)});
            }
        }
        Inserter parecer(tr_, stats_, "PARECERLIC",
                         {"CODPARECER", "NUMLIC", "SESSAO", "PARECER", "PARECERRESP",
                          "PARECERRESPTPDOC", "PARECERRESPDOC"});
        // The only opinion is on process 2's first session.
        parecer({Value(1), Value(2), Value(1), Value("J"), Value("Célia Guimarães Assunção"),
                 Value("O"), Value("MT-12.457")});

        // Printed documents. The invitation letters carry the invited supplier's code; 11 was
        // invited but never took part, so the supplier register of the date lacks it. The type-5
        // notice of the homologated pregão is no longer sent.
        Inserter doc(tr_, stats_, "DOCUMENTOS_RTF", {"NUMLIC", "TIPO", "NUMERO", "DATADOC"});
        // In process 3 the type-6 letters carry 6 and 9, the suppliers who took part, while the
        // type-7 receipt carries 11, which appears in no PROLIC row. Process 4's type-26 document
        // has no number, and process 5 uses templates 90 and 91.
        for (auto [numlic, modelo, numero, quando] :
             {std::tuple{1, 13, Value("013/2014"), dia(5, 12)},
              {1, 5, Value("005/2014"), dia(3, 12)},
              {2, 4, Value("015/2014"), dia(5, 14)},
              {2, 5, Value("016/2014"), dia(5, 14)},
              {3, 4, Value("012/2014"), dia(5, 14)},
              {3, 6, Value("6"), dia(5, 14)},
              {3, 6, Value("9"), dia(5, 14)},
              {3, 7, Value("11"), dia(5, 15)},
              {4, 17, Value("021/2014"), dia(5, 9)},
              {4, 26, Value(), dia(5, 9)},
              {5, 90, Value("001/2014"), dia(5, 20)},
              {5, 91, Value("002/2014"), dia(5, 20)}})
            doc({Value(numlic), Value(modelo), numero, quando});
    }

    // Procurements of the rest of the year, more of them the larger the municipality.
    void outrasDatas() {
        Inserter cadlic(tr_, stats_, "CADLIC",
                        {"NUMLIC", "EMPRESA", "PROCLIC", "DATAE", "DTENVIO_TCE", "LICIT", "DISCR",
                         "DISCR7", "COMP", "DTPUB", "DTHOM", "DTADJ", "DTENC", "DTENV",
                         "REGISTROPRECO", "MICROEMPRESA", "CODCCUSTO", "VALOR"});
        Inserter publ(tr_, stats_, "PUBLICLIC",
                      {"NUMLIC", "SITUACAOTCE", "DTPUB", "HORPUB", "NOMPUBL"});
        Inserter item(tr_, stats_, "CADPROLIC",
                      {"NUMLIC", "ITEM", "ITEM_AG", "CADPRO", "QUAN1", "CODCCUSTO"});
        // n = 4 × scale, so scale 1 writes processes 100 to 103, falling in January to April.
        const int n = 4 * scale_;
        for (int i = 0; i < n; ++i) {
            const int numlic = 100 + i;
            // Months wrap after twelve, so at scale 4 processes 112 to 115 fall again in January
            // to April.
            const int mes = 1 + i % 12;
            // The number is zero-padded to six digits, e.g. 000100. p keeps a pointer into this
            // string, so p must be used within the same iteration.
            const std::string proclic = fmt::format("{:06}", 100 + i);
            // Every third process starting at i = 0 is a tender; the rest are pregões.
            const Processo p{numlic,
                             proclic.c_str(),
                             i % 3 ? "PREGÃO PRESENCIAL" : "MAT / SERV - TOMADA",
                             1,
                             3,
                             "Menor Preco por Item",
                             dia(mes, 20),
                             dia(mes, 25),
                             dia(mes, 25),
                             dia(mes, 20),
                             "Aquisição de material de consumo"};
            // None falls on the demo's date: the 15th is kept for the processes above.
            processo(cadlic, p, dia(mes, 1 + i % 14));
            // Each process is published on the 2nd of its month and gets three items of 50 units
            // of the same product in cost centre 1, none tied to a budget line.
            publ({Value(numlic), Value(1), dia(mes, 2), Value("09:00"), Value("Diário Oficial")});
            for (int k = 1; k <= 3; ++k)
                item({Value(numlic), Value(k), Value(k), Value("001.0001"),
                      Value(Decimal{50 * 10000, 4}), Value(1)});
        }
    }

    // Contracts in force and the blocks of their suppliers: an open-ended one on the city
    // hall's supplier from the demo's date, and one of a type the court does not know on the
    // health fund's supplier.
    void bloqueios() {
        // Contract 801 is the city hall's with supplier 1, running 1 February to 31 December.
        // Contract 802 is the health fund's with supplier 10, running 15 January to 30 November.
        // Both carry TIPOCO "01", and each legal representative's CPF gets check digits from its
        // base.
        Inserter contrato(tr_, stats_, "CONTRATOS",
                          {"CODIGO", "EMPRESA", "ANO", "TIPOCO", "OBJETO", "CODIF", "CPFLEG",
                           "VIGENI", "VIGENF"});
        contrato({Value("801"), Value(1), Value(2014), Value("01"),
                  Value("Fornecimento de gêneros alimentícios"), Value(1),
                  Value(MascaraCnpjCpfCei(withCpfCheckDigits("418205937"))), dia(2, 1),
                  dia(12, 31)});
        contrato({Value("802"), Value(4), Value(2014), Value("01"),
                  Value("Fornecimento de medicamentos"), Value(10),
                  Value(MascaraCnpjCpfCei(withCpfCheckDigits("843120569"))), dia(1, 15),
                  dia(11, 30)});
        Inserter aditivo(
            tr_, stats_, "CONTRATOSADITAMENTO",
            {"CONTRATO", "TERMO", "DESCRICAO", "DTLAN", "DATAENCERRAMENTO", "TIPOHIST"});
        // Both amendments are on contract 801, and each keeps its end date at 31 December.
        aditivo({Value("801"), Value("00001/14"), Value("Acréscimo de quantitativos"), dia(3, 3),
                 dia(12, 31), Value("2")});
        aditivo({Value("801"), Value("00002/14"), Value("Reajuste de preços"), dia(4, 7),
                 dia(12, 31), Value("3")});
        Inserter bloqueio(
            tr_, stats_, "DESFOR_BLOQUEIOHIS",
            {"CODIGO", "CODIF", "CODPENALIDADE", "DATA_BLOQ", "DATA_BLOQ_FIM", "MOTIVO"});
        // Supplier 1's block starts on the demo's date and has no end. Supplier 10's block runs 1
        // April to 30 June, covering that date. Supplier 2's block ended on 10 February.
        bloqueio({Value(1), Value(1), Value("3"), dia(5, 15), Value(),
                  Value("Atraso reiterado na entrega")});
        bloqueio({Value(2), Value(10), Value("9"), dia(4, 1), dia(6, 30),
                  Value("Entrega fora da especificação")});
        bloqueio({Value(3), Value(2), Value("2"), dia(1, 10), dia(2, 10),
                  Value("Multa contratual quitada")});
    }

    // tr_ and stats_ are references, so the transaction and stats must outlive the object. scale_
    // is at least 1.
    fb::Transaction& tr_;
    GeneratorStats& stats_;
    int scale_;
};

}  // namespace

// Runs the four steps in order on tr; from o, only the scale is used.
void generateLicitacoes(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o) {
    Licitacoes(tr, stats, o).run();
}

}  // namespace aplicmt::demo
