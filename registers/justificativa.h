// The justification of documents not sent: the file JUSTIFICATIVA_NAO_ENVIO_DOC.XML of one
// send-type folder under the output folder, edited in place. No database is involved; every
// confirmed change rewrites the whole file at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/envio.h"
#include "data/interaction.h"
#include "data/packet/table.h"
#include "registers/registro.h"

namespace aplicmt::registers {

// "1 - Arquivo PDF grande que inviabiliza o envio", "2 - Outras Justificativas".
const std::vector<std::string>& itensTipoJustificativa();

// Where the manual-entry list opens the editor: the output folder CAMINHO of the parameter
// file (as a folder of this machine) and the run's month REFERENCIA (-1 when none). Without
// CAMINHO the user is told to set it in the export form, and nullopt returned.
struct OrigemJustificativa {
    std::string raiz;
    int mes = -1;
};
std::optional<OrigemJustificativa> origemJustificativa(const std::filesystem::path& ini,
                                                       Interaction& ui);

class JustificaDoc {
  public:
    // `raiz` is the output folder (CAMINHO of the parameter file).
    JustificaDoc(std::filesystem::path raiz, Interaction& ui);

    // Opens the file of a send type (`mes` 0-11 for a monthly send, the run's month folder):
    // the folder is created when missing, a missing file is written empty, a file that cannot
    // be read is put aside under another name and replaced by an empty one. False, after the
    // message, when the folder cannot be created; the editor then has no file.
    bool escolheTipo(TipoEnvio tipo, int mes = -1);
    TipoEnvio tipo() const { return tipo_; }
    int mes() const { return mes_; }
    // The type folder and its file; empty before a type was opened.
    const std::filesystem::path& pasta() const { return pasta_; }
    std::filesystem::path arquivo() const;
    // "  Caminho do XML: " and the type folder.
    std::string status() const;

    const packet::Table& dados() const { return dados_; }
    size_t linhas() const { return dados_.rowCount(); }
    int atual() const { return atual_; }  // -1: none
    void posiciona(int linha);            // browse mode only
    Modo modo() const { return modo_; }
    bool inserindo() const { return inserindo_; }

    // The record in the editors: the current row, or the row being edited.
    Value valor(std::string_view coluna) const;
    std::string texto(std::string_view coluna) const { return valor(coluna).asString(); }
    void define(std::string_view coluna, Value v);  // edit mode only
    // The position of the record's justification code in itensTipoJustificativa(), -1 none.
    int itemTipoJustificativa() const;
    // A list item chosen: the code is the item's first character.
    void escolheTipoJustificativa(int item);

    bool incluir();
    bool alterar();
    bool confirmar();
    bool excluir();
    // "Limpar XML": after the question, every row removed and the empty file written.
    bool limpar();
    // Closing button: true when the form is to close; in edit mode the pending row is dropped.
    bool fechar();

  private:
    // Writes `t` to the file; on failure the message is shown and false returned.
    bool grava(const packet::Table& t);
    void carrega();

    std::filesystem::path raiz_, pasta_;
    Interaction& ui_;
    TipoEnvio tipo_ = TipoEnvio::Mensal;
    int mes_ = -1;
    packet::Table dados_;
    int atual_ = -1;
    Modo modo_ = Modo::Navegacao;
    bool inserindo_ = false;
    std::vector<Value> edicao_;
    Mensagens msg_;
};

}  // namespace aplicmt::registers
