/*
 * Seeds the transparency registers of the demo's city hall through RowWriter inside the
 * generator's transaction. These cover miscellaneous documents of the budget, May and June runs,
 * municipal councils with their members and meetings, and consortium memberships. Several rows
 * carry the gaps that the comments at each table mark as faults, such as a null document type, a
 * council without its law, or a meeting without a sequence number. writeJustificativas works
 * outside the database: it builds one packet of two justification rows and saves it into four run
 * folders, leaving any file already there in place.
 */
#include "demo/gen_conselhos.h"

#include <string>

#include "data/envio.h"
#include "data/packet/justificativa.h"
#include "data/packet/table.h"
#include "data/packet/writer.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// The only entity these rows use; every council, member, meeting and consortium row names it.
constexpr int kPrefeitura = 1;
constexpr const char* kDiario = "Diário Oficial dos Municípios de Mato Grosso";

// Wraps a full year, month and day into a date Value for the rows below, including the dates
// outside 2014.
Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}

// Describes one TCEMT_DOCDIVERSOS row. Its null pointers and null Values become null columns when
// the row is inserted.
struct Documento {
    const char* numero;
    int mes;             // month of competence
    Value tipo;          // the court's document type; null is a fault
    const char* pdf;     // the document's PDF
    const char* pasta;   // the run it belongs to
    const char* mesRun;  // the run's month as the register keeps it
    Value dataTemp;      // the event date of a TEMPESTIVO document
    int local;           // place of publication, 0 none
    const char* localPublicacao;
    // Kept as 'dd/mm/yyyy' text and written exactly as given, not as a Date.
    const char* dataPublicacao;
    // Name of the publication's proof file; null leaves the column empty.
    const char* pdfPublicacao;
};

// Describes one TCEMT_CONSMUNIC row. A null anoLei writes a null ANOLEI.
struct Conselho {
    int codigo;
    const char* tipo;
    const char* natureza;
    Value inicio;
    Value lei;  // null: none typed (a fault)
    const char* anoLei;
};

class Documentos : RowWriter {
  public:
    using RowWriter::RowWriter;

    void run() {
        documents();
        councils();
        consortia();
        report();
    }

  private:
    // Writes eight documents: two budget documents with month 0, three of May and three of June.
    void documents() {
        // Only the TEMPESTIVO document carries a DATA_TEMP. Only the rows with a place of
        // publication (local 1 or 2) give a place and date of publication.
        const Documento docs[] = {
            {"LOA-2014/01", 0, Value(101), "DD_201400_00001.PDF", "ORCAMENTO", "0", Value(), 0,
             nullptr, nullptr, nullptr},
            {"ORC-2014/02", 0, Value(102), "DD_201400_00002.PDF", "ORCAMENTO", "0", Value(), 0,
             nullptr, nullptr, nullptr},
            // May: a document published in the gazette (type 110 needs no proof) and one kept
            // without a place of publication.
            {"MAI-2014/01", 5, Value(110), "DD_201405_00001.PDF", "MENSAL", "5", Value(), 2,
             kDiario, "20/05/2014", nullptr},
            {"MAI-2014/02", 5, Value(105), "DD_201405_00002.PDF", "MENSAL", "5", Value(), 0,
             nullptr, nullptr, nullptr},
            {"TEMP-2014/01", 5, Value(103), "DD_201405_00003.PDF", "TEMPESTIVO", "5",
             data(2014, 5, 15), 0, nullptr, nullptr, nullptr},
            // June's faults: no type; a 107 publication without its proof's name; a 108 one
            // whose proof is not in the folder.
            {"JUN-2014/01", 6, Value(), "DD_201406_00001.PDF", "MENSAL", "6", Value(), 0, nullptr,
             nullptr, nullptr},
            {"JUN-2014/02", 6, Value(107), "DD_201406_00002.PDF", "MENSAL", "6", Value(), 2,
             kDiario, "10/06/2014", nullptr},
            {"JUN-2014/03", 6, Value(108), "DD_201406_00003.PDF", "MENSAL", "6", Value(), 1,
             "Mural da Prefeitura", "12/06/2014", "PUBL_201406_00003"},
        };
        // Code 0: the register's next free code, after the documents already there.
        for (const Documento& d : docs)
            insert("TCEMT_DOCDIVERSOS",
                   {"CODIGO", "DD_NUMERO", "DD_EXERCICIO", "DD_MESCOMPETENCIA", "TDD_CODIGO",
                    "DD_NOMEARQPDF", "TIPO", "DATA_TEMP", "LCPUBL_CODIGO", "DDP_LOCALPUBLICACAO",
                    "DDP_DATAPUBLICACAO", "DDP_NOMEARQPDF", "MES"},
                   {Value(0), Value(d.numero), Value("2014"), Value(d.mes), d.tipo, Value(d.pdf),
                    Value(d.pasta), d.dataTemp, Value(d.local),
                    d.localPublicacao ? Value(d.localPublicacao) : Value(),
                    d.dataPublicacao ? Value(d.dataPublicacao) : Value(),
                    d.pdfPublicacao ? Value(d.pdfPublicacao) : Value(), Value(d.mesRun)});
    }

    void councils() {
        // Law 1398 of 2014 was never registered: the May run warns of it. The June council has
        // no law at all.
        const Conselho conselhos[] = {
            {1, "01-Saúde", "04-Deliberativo", data(2013, 3, 12), Value(1180), "2012"},
            {2, "02-Educação", "02-Consultivo", data(2014, 5, 6), Value(1275), "2013"},
            {3, "05-Assistência Social", "04-Deliberativo", data(2014, 5, 20), Value(1398), "2014"},
            {4, "07-Meio Ambiente", "03-Normativo", data(2014, 6, 10), Value(), nullptr},
        };
        // Council 4 passes a null lei and a null anoLei, so both LEI_NUMERO and ANOLEI stay empty.
        for (const Conselho& c : conselhos)
            insert("TCEMT_CONSMUNIC",
                   {"CODIGO", "EMPRESA", "TIPO_CONSELHO", "NATUREZA", "DATAINICIO", "LEI_NUMERO",
                    "ANOLEI"},
                   {Value(c.codigo), Value(kPrefeitura), Value(c.tipo), Value(c.natureza), c.inicio,
                    c.lei, c.anoLei ? Value(c.anoLei) : Value()});

        struct Membro {
            int conselho;
            const char* documento;
            const char* cpf;
            const char* nome;
            const char* tipo;
            Value vigencia;
            const char* representa;
            Value dataDocumento;
        };
        // Councils 1 and 2 get two members each, and councils 3 and 4 get one each. The members of
        // one council share the decree number and its dates.
        const Membro membros[] = {
            {1, "112", "529.982.247-25", "Ana Paula Ribeiro", "T-Titular", data(2013, 3, 15),
             "Usuários do SUS", data(2013, 3, 14)},
            {1, "112", "111.444.777-35", "Carlos Eduardo Lima", "S-Suplente", data(2013, 3, 15),
             "Trabalhadores da saúde", data(2013, 3, 14)},
            {2, "87", "390.533.447-05", "Márcia Souza Campos", "T-Titular", data(2014, 5, 8),
             "Professores da rede municipal", data(2014, 5, 7)},
            {2, "87", "248.438.034-80", "João Batista Nunes", "T-Titular", data(2014, 5, 8),
             "Pais de alunos", data(2014, 5, 7)},
            {3, "95", "987.654.321-00", "Rita de Cássia Prado", "T-Titular", data(2014, 5, 21),
             "Entidades de assistência", data(2014, 5, 20)},
            {4, "130", "123.456.789-09", "Pedro Henrique Alves", "T-Titular", data(2014, 6, 12),
             "Sociedade civil", data(2014, 6, 11)},
        };
        // TIPODOCUMENTO is always 'D-Decreto'. In every row, DATAVIGENCIA falls one day after
        // DATADOCUMENTO.
        for (const Membro& m : membros)
            insert("TCEMT_CONSMEMBRO",
                   {"EMPRESA", "COD_CONSELHO", "NUMDOCUMENTO", "CPF", "NOME", "TIPO_MEMBRO",
                    "DATAVIGENCIA", "REPRESENTATIVIDADE", "TIPODOCUMENTO", "DATADOCUMENTO"},
                   {Value(kPrefeitura), Value(m.conselho), Value(m.documento), Value(m.cpf),
                    Value(m.nome), Value(m.tipo), m.vigencia, Value(m.representa),
                    Value("D-Decreto"), m.dataDocumento});

        // May's meetings, and June's without its sequence number.
        const struct {
            int conselho;
            Value data;
            const char* tipo;
            Value sequencial;
        } reunioes[] = {
            {1, data(2014, 5, 14), "O-Ordinária", Value(3)},
            {2, data(2014, 5, 27), "E-Extraordinária", Value(1)},
            {1, data(2014, 6, 11), "O-Ordinária", Value()},
        };
        // A null sequencial passes through as a null NUMSEQUENCIAL.
        for (const auto& r : reunioes)
            insert("TCEMT_CONSREUNIAO",
                   {"EMPRESA", "COD_CONSELHO", "DATAREUNIAO", "TIPOREUNIAO", "NUMSEQUENCIAL"},
                   {Value(kPrefeitura), Value(r.conselho), r.data, Value(r.tipo), r.sequencial});
    }

    void consortia() {
        // Joined before 2014 and leaving at its end; joined in May; joined in 2012 and left in
        // May.
        const struct {
            const char* municipio;
            Value inicio, fim;
        } consorcios[] = {
            {"5101001", data(2011, 3, 1), data(2014, 12, 31)},
            {"5100250", data(2014, 5, 12), Value()},
            {"5100300", data(2012, 8, 1), data(2014, 5, 31)},
        };
        // The null end date of the May membership leaves its DATAFIM empty.
        for (const auto& c : consorcios)
            insert("TCEMT_CONSORCIO", {"EMPRESA", "CODIGOMUNICIPIO", "DATAINICIO", "DATAFIM"},
                   {Value(kPrefeitura), Value(c.municipio), c.inicio, c.fim});
    }
};

}  // namespace

// A temporary Documentos writes through the caller's transaction and stats.
void generateConselhos(fb::Transaction& tr, GeneratorStats& stats) {
    Documentos(tr, stats).run();
}

void writeJustificativas(const std::filesystem::path& saida) {
    // The columns come from camposJustificativa, so each append lists its five values in that
    // field order.
    packet::Table t(packet::camposJustificativa());
    t.append({Value("PARECER_CONTROLE_INTERNO.PDF"), Value(1),
              Value("Parecer ainda em elaboração pela unidade de controle interno"),
              Value("03.746.518/0001-04"), Value("https://transparencia.santaaurora.mt.gov.br")});
    t.append({Value("ATA_AUDIENCIA_PUBLICA.PDF"), Value(2),
              Value("Audiência pública adiada por falta de quórum"), Value("03.746.518/0001-04"),
              Value("https://transparencia.santaaurora.mt.gov.br")});
    t.mergeChangeLog();
    // A justification already there is the user's and stays.
    for (const std::string& pasta :
         {pastaEnvio(TipoEnvio::Orcamento, -1), pastaEnvio(TipoEnvio::CargaInicial, -1),
          pastaEnvio(TipoEnvio::Mensal, 4), pastaEnvio(TipoEnvio::Tempestivo, -1)}) {
        // The monthly folder is requested with 4 and the other three kinds with -1, and the same
        // table is saved into each of them.
        const std::filesystem::path arquivo =
            saida / pasta / std::string(packet::kArquivoJustificativa);
        if (std::filesystem::exists(arquivo)) continue;
        // The run folder is created before saving, so a fresh output tree still gets the file.
        std::filesystem::create_directories(arquivo.parent_path());
        packet::savePacket(t, arquivo);
    }
}

}  // namespace aplicmt::demo
