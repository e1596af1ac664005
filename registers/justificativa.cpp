/*
 * Edits the justification file of one send-type folder under an output root, keeping the whole
 * file in memory as a packet::Table. escolheTipo must come first: it sets pasta_, and carrega
 * loads the file or writes an empty one; until then incluir, alterar, excluir and limpar refuse.
 * incluir and alterar switch to edit mode with a per-column buffer that define fills and valor
 * reads; confirmar validates it, writes a modified copy of the table and only then adopts it,
 * while fechar discards it. origemJustificativa reads the root folder and month from the parameter
 * file.
 */
#include "registers/justificativa.h"

#include <system_error>

#include "data/config.h"
#include "data/funcoes.h"
#include "data/ini_file.h"
#include "data/packet/justificativa.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"

namespace aplicmt::registers {

namespace fs = std::filesystem;

namespace {

// The file as read, in the five columns of its layout (taken by name, case aside; a column
// the file lacks stays empty, one the layout lacks is dropped).
packet::Table nasColunas(const packet::Table& lida) {
    // Columns are matched by name through fieldIndex, a negative index marking a column the file
    // lacks; every non-null cell is copied as text into the layout's column.
    packet::Table t(packet::camposJustificativa());
    std::vector<int> origem;
    for (const auto& f : t.fields()) origem.push_back(lida.fieldIndex(f.name));
    for (packet::RowId id : lida.rows()) {
        const packet::RowId novo = t.append();
        for (int c = 0; c < t.fieldCount(); ++c)
            if (origem[c] >= 0 && !lida.isNull(id, origem[c]))
                t.set(novo, c, Value(std::string(lida.text(id, origem[c]))));
    }
    t.mergeChangeLog();
    return t;
}

// A free name beside `arquivo` for a file that could not be read, so that nothing typed into
// it is lost when the empty one takes its place.
fs::path nomeAoLado(const fs::path& arquivo) {
    // Tries "X.ilegivel", then "X.ilegivel-2", "-3" and so on, returning the first name that does
    // not exist.
    for (int i = 1;; ++i) {
        fs::path p = arquivo;
        p += ".ilegivel" + (i == 1 ? std::string() : "-" + std::to_string(i));
        std::error_code ec;
        if (!fs::exists(p, ec)) return p;
    }
}

int coluna(const packet::Table& t, std::string_view nome) {
    return t.field(nome);
}

}  // namespace

const std::vector<std::string>& itensTipoJustificativa() {
    static const std::vector<std::string> itens = {
        "1 - Arquivo PDF grande que inviabiliza o envio", "2 - Outras Justificativas"};
    return itens;
}

std::optional<OrigemJustificativa> origemJustificativa(const fs::path& ini, Interaction& ui) {
    std::error_code ec;
    // A missing parameter file reads as empty, so it ends in the same CAMINHO message.
    const IniFile f = fs::exists(ini, ec) ? IniFile(ini) : IniFile();
    const std::string caminho = AllTrim(f.read("TCEMT", "CAMINHO"));
    if (caminho.empty()) {
        ui.show({"Atenção", BoxIcon::Warning,
                 "Caminho de Gravação do XML não foi definido.\rEntre no Gerador de XML e defina "
                 "o Local onde será gravado os Arquivos XMLs gerados.\r\rProcesso Cancelado!"});
        return std::nullopt;
    }
    const auto mes = Decimal::parse(AllTrim(f.read("TCEMT", "REFERENCIA")));
    // REFERENCIA must be a whole number from 0 to 11: "3" gives 3, while "12", "-1" or a value
    // with decimals gives -1.
    const bool valido = mes && mes->scale == 0 && mes->units >= 0 && mes->units < 12;
    return OrigemJustificativa{pastaLocal(caminho), valido ? static_cast<int>(mes->units) : -1};
}

JustificaDoc::JustificaDoc(fs::path raiz, Interaction& ui)
    : raiz_(std::move(raiz)), ui_(ui), dados_(packet::camposJustificativa()) {}

fs::path JustificaDoc::arquivo() const {
    return pasta_.empty() ? fs::path() : pasta_ / std::string(packet::kArquivoJustificativa);
}

std::string JustificaDoc::status() const {
    return "  Caminho do XML: " + (pasta_.empty() ? std::string() : (pasta_ / "").string());
}

bool JustificaDoc::escolheTipo(TipoEnvio tipo, int mes) {
    // Refused while a row is being edited, so the pending buffer is not confirmed into another
    // type's file.
    if (modo_ == Modo::Edicao) return false;
    tipo_ = tipo;
    // The month is kept only for monthly sends; other types store -1.
    mes_ = tipo == TipoEnvio::Mensal ? mes : -1;
    const fs::path pasta = raiz_ / pastaEnvio(tipo_, mes_);
    std::error_code ec;
    fs::create_directories(pasta, ec);
    // create_directories reports errors through ec, so success is judged by whether the folder now
    // exists; on failure the state is reset, and the operations that need pasta_ refuse.
    if (!fs::is_directory(pasta, ec)) {
        pasta_.clear();
        dados_ = packet::Table(packet::camposJustificativa());
        atual_ = -1;
        ui_.show({"Erro", BoxIcon::Error,
                  "Não é possível criar o diretório: " + (pasta / "").string()});
        return false;
    }
    pasta_ = pasta;
    carrega();
    return true;
}

void JustificaDoc::carrega() {
    const fs::path arq = arquivo();
    // State is reset before reading, so a failed load does not show the previous type's rows.
    dados_ = packet::Table(packet::camposJustificativa());
    atual_ = -1;
    std::error_code ec;
    if (fs::exists(arq, ec)) {
        try {
            dados_ = nasColunas(packet::readPacket(arq));
        } catch (const std::exception&) {
            // The unreadable file is moved aside rather than overwritten; if the rename fails,
            // pasta_ is cleared and no empty file is written, leaving the original in place and
            // the editor without a file.
            const fs::path aLado = nomeAoLado(arq);
            fs::rename(arq, aLado, ec);
            if (ec) {
                ui_.show({"Erro", BoxIcon::Error,
                          "Não foi possível ler nem guardar o arquivo: " + arq.string()});
                pasta_.clear();
                return;
            }
            ui_.show({"Atenção", BoxIcon::Warning,
                      "O arquivo " + arq.filename().string() +
                          " não pôde ser lido e foi guardado como " + aLado.filename().string() +
                          ". Um arquivo vazio foi criado em seu lugar."});
            grava(dados_);
        }
    } else {
        grava(dados_);
    }
    // The first row becomes current when there is one.
    if (linhas() > 0) atual_ = 0;
}

bool JustificaDoc::grava(const packet::Table& t) {
    try {
        packet::savePacket(t, arquivo());
        return true;
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error,
                  "Erro ao gravar o arquivo " + arquivo().string() + ": " + e.what()});
        return false;
    }
}

void JustificaDoc::posiciona(int linha) {
    if (modo_ != Modo::Navegacao) return;
    // An out-of-range line clears the selection instead of keeping the old one.
    atual_ = (linha >= 0 && linha < static_cast<int>(linhas())) ? linha : -1;
}

Value JustificaDoc::valor(std::string_view nome) const {
    const int c = coluna(dados_, nome);
    // In edit mode the buffer answers, even for a new row that has no current position.
    if (modo_ == Modo::Edicao) return edicao_[c];
    if (atual_ < 0) return {};
    return dados_.value(dados_.row(atual_), c);
}

void JustificaDoc::define(std::string_view nome, Value v) {
    if (modo_ != Modo::Edicao) return;
    edicao_[coluna(dados_, nome)] = std::move(v);
}

int JustificaDoc::itemTipoJustificativa() const {
    const Value v = valor(packet::kJustCodigo);
    if (v.isNull()) return -1;
    const int64_t c = v.asInt();
    // Codes map to list positions by subtracting one: code 1 is item 0, code 2 item 1; null or any
    // other code gives -1.
    return (c >= 1 && c <= static_cast<int64_t>(itensTipoJustificativa().size()))
               ? static_cast<int>(c - 1)
               : -1;
}

void JustificaDoc::escolheTipoJustificativa(int item) {
    if (item < 0 || item >= static_cast<int>(itensTipoJustificativa().size())) {
        define(packet::kJustCodigo, Value());
        return;
    }
    // The code is the digit that starts the item's text: item 1, "2 - Outras Justificativas",
    // stores 2. An out-of-range item clears the code.
    define(packet::kJustCodigo, Value(int64_t{itensTipoJustificativa()[item][0] - '0'}));
}

bool JustificaDoc::incluir() {
    if (modo_ != Modo::Navegacao || pasta_.empty()) return false;
    // A new row starts as one null per column.
    edicao_.assign(dados_.fields().size(), Value());
    modo_ = Modo::Edicao;
    inserindo_ = true;
    return true;
}

bool JustificaDoc::alterar() {
    if (modo_ != Modo::Navegacao || pasta_.empty()) return false;
    if (atual_ < 0) {
        ui_.show(msg_.alterarVazio);
        return false;
    }
    edicao_.clear();
    // The buffer is a copy of the current row, so cancelling leaves the row as it was.
    for (int c = 0; c < dados_.fieldCount(); ++c)
        edicao_.push_back(dados_.value(dados_.row(atual_), c));
    modo_ = Modo::Edicao;
    inserindo_ = false;
    return true;
}

bool JustificaDoc::confirmar() {
    if (modo_ != Modo::Edicao) return false;
    auto vazio = [&](std::string_view c) {
        const Value v = valor(c);
        return v.isNull() || textoVazio(v.asString(), false);
    };
    const std::pair<std::string_view, const char*> checks[] = {
        {packet::kJustNomeArqPdf, "Campo \"Nome do Arquivo PDF\" Obrigatório!!!"},
        {packet::kJustCpf, "Campo \"CPF do Responsável\" Obrigatório!!!"},
        {packet::kJustCodigo, "Campo \"Tipo de Justificativa\" Obrigatório!!!"},
        {packet::kJustDescricao, "Campo \"Descrição da Justificativa\" Obrigatório!!!"}};
    // The first empty field in this order is reported and the row stays in edit mode.
    for (const auto& [c, m] : checks)
        if (vazio(c)) {
            ui_.show({"Atenção", BoxIcon::Warning, m});
            return false;
        }
    // The file is written from a copy: the rows in memory change only once it is on disk.
    packet::Table novo = dados_;
    const packet::RowId id = inserindo_ ? novo.append() : novo.row(atual_);
    // A value the column cannot take throws from set; the message is shown, edit mode is kept and
    // nothing is written.
    try {
        for (int c = 0; c < novo.fieldCount(); ++c) novo.set(id, c, edicao_[c]);
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
        return false;
    }
    novo.mergeChangeLog();
    if (!grava(novo)) return false;
    dados_ = std::move(novo);
    // An inserted row is appended last, so it becomes the current one.
    if (inserindo_) atual_ = static_cast<int>(linhas()) - 1;
    modo_ = Modo::Navegacao;
    inserindo_ = false;
    edicao_.clear();
    ui_.show(msg_.gravado);
    return true;
}

bool JustificaDoc::excluir() {
    if (modo_ != Modo::Navegacao || pasta_.empty()) return false;
    if (atual_ < 0) {
        ui_.show(msg_.excluirVazio);
        return false;
    }
    if (!ui_.ask(msg_.perguntaExcluir)) return false;
    packet::Table novo = dados_;
    novo.remove(novo.row(atual_));
    novo.mergeChangeLog();
    if (!grava(novo)) return false;
    dados_ = std::move(novo);
    // Keeps the same position, or the new last row when the last was removed: with 3 rows,
    // deleting row 2 leaves 1 current; deleting the only row leaves -1.
    atual_ = std::min(atual_, static_cast<int>(linhas()) - 1);
    ui_.show(msg_.excluido);
    return true;
}

bool JustificaDoc::limpar() {
    if (modo_ != Modo::Navegacao || pasta_.empty()) return false;
    if (!ui_.ask({"Atenção", BoxIcon::Question,
                  "Deseja Realmente Eliminar \"TODOS\" os Registros deste XML?"}))
        return false;
    // The empty file is written before the rows are dropped, so a failed write keeps them.
    packet::Table vazia(packet::camposJustificativa());
    if (!grava(vazia)) return false;
    dados_ = std::move(vazia);
    atual_ = -1;
    return true;
}

bool JustificaDoc::fechar() {
    // In edit mode the first press only cancels the edit and returns false; a second press closes.
    if (modo_ == Modo::Navegacao) return true;
    modo_ = Modo::Navegacao;
    inserindo_ = false;
    edicao_.clear();
    return false;
}

}  // namespace aplicmt::registers
