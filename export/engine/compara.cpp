/*
 * Compares two folders of exported APLIC files record by record. comparaPastas pairs the ".xml"
 * files of both folders by folded name. comparaArquivos classifies each pair as outside the
 * catalogue, unreadable, new, removed or present on both sides, and comparaTabelas matches the
 * records of two read tables by a comparison key. Within one key, identical records cancel out and
 * the rest pair as altered or stay as excluded or included. ComparacaoPastas then counts the
 * outcomes.
 */
#include "export/engine/compara.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "data/errors.h"
#include "data/packet/reader.h"
#include "data/packet/utf8.h"
#include "export/engine/catalogue.h"

namespace aplicmt::engine {

namespace fs = std::filesystem;
using packet::RowId;
using packet::Table;

// A value outside the enumeration yields an empty view.
std::string_view textoSituacao(Situacao situacao) {
    switch (situacao) {
        case Situacao::Igual:
            return "igual";
        case Situacao::Alterado:
            return "alterado";
        case Situacao::Novo:
            return "novo";
        case Situacao::Removido:
            return "removido";
        case Situacao::ForaDoCatalogo:
            return "fora do catálogo";
        case Situacao::Ilegivel:
            return "ilegível";
    }
    return {};
}

// Counts files per situation and adds up every file's record lists. Only files read on both sides
// through comparaTabelas carry non-empty lists.
TotaisComparacao ComparacaoPastas::totais() const {
    TotaisComparacao t;
    for (const ComparacaoArquivo& a : arquivos) {
        switch (a.situacao) {
            case Situacao::Igual:
                ++t.iguais;
                break;
            case Situacao::Alterado:
                ++t.alterados;
                break;
            case Situacao::Novo:
                ++t.novos;
                break;
            case Situacao::Removido:
                ++t.removidos;
                break;
            case Situacao::ForaDoCatalogo:
                ++t.foraDoCatalogo;
                break;
            case Situacao::Ilegivel:
                ++t.ilegiveis;
                break;
        }
        t.registrosIncluidos += a.incluidos.size();
        t.registrosExcluidos += a.excluidos.size();
        t.registrosAlterados += a.alterados.size();
    }
    return t;
}

bool ComparacaoPastas::iguais() const {
    const TotaisComparacao t = totais();
    // Files outside the catalogue are left out of this sum, so folders that differ only by extra
    // files still compare equal.
    return t.alterados + t.novos + t.removidos + t.ilegiveis == 0;
}

bool ComparacaoPastas::temIlegivel() const {
    return totais().ilegiveis > 0;
}

namespace {

// Whether a column's name says it identifies the record: the court names columns
// PREFIX_Part, and the identifying parts are codes, numbers, types, identifications, the
// record's own date, its sequence, exercise and month.
bool identifica(std::string_view nome) {
    // Without "_" the whole name is the part. For example "EMP_Data" identifies, "EMP_DataPagto"
    // does not, and "ORG_CodOrgao" folds to "codorgao" and matches "cod".
    const size_t sep = nome.find('_');
    const std::string parte =
        packet::foldCase(sep == std::string_view::npos ? nome : nome.substr(sep + 1));
    if (parte == "data") return true;
    for (std::string_view inicio : {"cod", "num", "tipo", "identific", "sequencial", "exercicio",
                                    "anoexercicio", "mes", "matricula", "competencia"})
        if (parte.starts_with(inicio)) return true;
    return false;
}

// Keeps empty parts: "A;B" gives two parts, "A;" gives "A" and an empty part, and an empty text
// gives one empty part.
std::vector<std::string> separa(std::string_view texto, char sep) {
    std::vector<std::string> partes;
    for (size_t inicio = 0; inicio <= texto.size();) {
        const size_t fim = std::min(texto.find(sep, inicio), texto.size());
        partes.emplace_back(texto.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    return partes;
}

// One table seen through the columns of both: `cols[u]` is the table's index of the u-th
// column of the union, -1 when it lacks it.
struct Lado {
    // A reference: a Lado must not outlive the table it views.
    const Table& t;
    std::vector<int> cols;

    // (null, text) of a cell.
    std::pair<bool, std::string_view> ver(size_t pos, size_t u) const {
        // pos is a position in the table's row order, not a RowId. A column the table lacks reads
        // as null.
        const RowId id = t.rows()[pos];
        const int c = cols[u];
        if (c < 0 || t.isNull(id, c)) return {true, {}};
        return {false, t.text(id, c)};
    }
    Celula celula(size_t pos, size_t u) const {
        auto [nulo, texto] = ver(pos, u);
        return nulo ? Celula{} : Celula{std::string(texto)};
    }
};

// Walks the listed union columns in turn, and the first difference decides. A null sorts before
// any text, and texts compare byte by byte. An empty column list makes every pair equal.
int compara(const Lado& a, size_t pa, const Lado& b, size_t pb, const std::vector<size_t>& us) {
    for (size_t u : us) {
        auto [na, ta] = a.ver(pa, u);
        auto [nb, tb] = b.ver(pb, u);
        if (na != nb) return na ? -1 : 1;
        if (const int c = ta.compare(tb)) return c < 0 ? -1 : 1;
    }
    return 0;
}

// Positions of a side ordered by the given columns, file order among equals.
std::vector<size_t> ordenaPelaChave(const Lado& l, std::vector<size_t> pos, const std::vector<size_t>& us) {
    // stable_sort keeps records with equal keys in file order.
    std::stable_sort(pos.begin(), pos.end(),
                     [&](size_t x, size_t y) { return compara(l, x, l, y, us) < 0; });
    return pos;
}

std::vector<size_t> todas(const Lado& l) {
    std::vector<size_t> pos(l.t.rowCount());
    for (size_t i = 0; i < pos.size(); ++i) pos[i] = i;
    return pos;
}

}  // namespace

std::vector<std::string> chaveDeComparacao(std::string_view arquivo, const Table& antes,
                                           const Table& depois) {
    std::vector<std::string> chave;
    auto emAmbas = [&](std::string_view c) {
        return antes.fieldIndex(c) >= 0 && depois.fieldIndex(c) >= 0;
    };
    // A key declared in the catalogue wins even when none of its columns is in both tables. The
    // key is then empty, and all records fall into one group. Only files without a declared key
    // get the name heuristic, read over the new table's columns.
    if (const CatalogueFile* f = findFile(arquivo); f && !chavePrimaria(*f).empty()) {
        for (const std::string& c : separa(chavePrimaria(*f), ';'))
            if (emAmbas(c)) chave.push_back(c);
        return chave;
    }
    for (const packet::Field& f : depois.fields())
        if (identifica(f.name) && emAmbas(f.name)) chave.push_back(f.name);
    return chave;
}

ComparacaoArquivo comparaTabelas(std::string arquivo, const Table& antes, const Table& depois) {
    ComparacaoArquivo r;
    // Computed before arquivo is moved into the result.
    r.chave = chaveDeComparacao(arquivo, antes, depois);
    r.arquivo = std::move(arquivo);
    r.registrosAntes = antes.rowCount();
    r.registrosDepois = depois.rowCount();

    // The columns of both: the new table's, then those only the old one has.
    std::vector<std::string> nomes;
    for (const packet::Field& f : depois.fields()) nomes.push_back(f.name);
    for (const packet::Field& f : antes.fields())
        if (depois.fieldIndex(f.name) < 0) nomes.push_back(f.name);
    Lado a{antes, {}}, b{depois, {}};
    std::vector<size_t> todasColunas, colunasChave;
    for (size_t u = 0; u < nomes.size(); ++u) {
        a.cols.push_back(antes.fieldIndex(nomes[u]));
        b.cols.push_back(depois.fieldIndex(nomes[u]));
        todasColunas.push_back(u);
        // Key columns follow union order, not declared order; this changes only the sort order of
        // groups.
        if (std::find(r.chave.begin(), r.chave.end(), nomes[u]) != r.chave.end())
            colunasChave.push_back(u);
    }

    auto chaveDe = [&](const Lado& l, size_t pos) {
        std::vector<std::pair<std::string, Celula>> chave;
        for (size_t u : colunasChave) chave.emplace_back(nomes[u], l.celula(pos, u));
        return chave;
    };
    // Line numbers are 1-based; 0 marks the side where the record is absent.
    auto excluido = [&](size_t pa) { r.excluidos.push_back({pa + 1, 0, chaveDe(a, pa), {}}); };
    auto incluido = [&](size_t pb) { r.incluidos.push_back({0, pb + 1, chaveDe(b, pb), {}}); };
    auto alterado = [&](size_t pa, size_t pb) {
        // An altered record carries its key as the new file has it. It lists only the columns
        // whose text or nullness differs.
        RegistroComparado reg{pa + 1, pb + 1, chaveDe(b, pb), {}};
        for (size_t u : todasColunas)
            if (compara(a, pa, b, pb, {u}) != 0)
                reg.colunas.push_back({nomes[u], a.celula(pa, u), b.celula(pb, u)});
        r.alterados.push_back(std::move(reg));
    };

    // The records of one key on each side, in file order.
    auto grupo = [&](std::vector<size_t> ga, std::vector<size_t> gb) {
        // A key found once on each side pairs directly and is reported only when some column
        // differs.
        if (ga.size() == 1 && gb.size() == 1) {
            if (compara(a, ga[0], b, gb[0], todasColunas) != 0) alterado(ga[0], gb[0]);
            return;
        }
        // Identical records pair first, whatever their order.
        const std::vector<size_t> sa = ordenaPelaChave(a, ga, todasColunas);
        const std::vector<size_t> sb = ordenaPelaChave(b, gb, todasColunas);
        std::vector<size_t> restoA, restoB;
        size_t i = 0, j = 0;
        // Merge over both fully sorted sides: equal records cancel, and the smaller one on either
        // side becomes a leftover.
        while (i < sa.size() || j < sb.size()) {
            const int c = i == sa.size()   ? 1
                          : j == sb.size() ? -1
                                           : compara(a, sa[i], b, sb[j], todasColunas);
            if (c == 0) {
                ++i;
                ++j;
            } else if (c < 0) {
                restoA.push_back(sa[i++]);
            } else {
                restoB.push_back(sb[j++]);
            }
        }
        // Leftovers return to file order and pair position by position. For example, old rows 3
        // and 7 against new row 4 give altered (3,4) and excluded 7.
        std::sort(restoA.begin(), restoA.end());
        std::sort(restoB.begin(), restoB.end());
        const size_t pares = std::min(restoA.size(), restoB.size());
        for (size_t k = 0; k < pares; ++k) alterado(restoA[k], restoB[k]);
        for (size_t k = pares; k < restoA.size(); ++k) excluido(restoA[k]);
        for (size_t k = pares; k < restoB.size(); ++k) incluido(restoB[k]);
    };

    // Merge-join on the key. Each pass takes the group of the smallest key from one or both sides:
    // c < 0 takes it from the old side alone, c > 0 from the new side alone, and 0 from both.
    const std::vector<size_t> oa = ordenaPelaChave(a, todas(a), colunasChave);
    const std::vector<size_t> ob = ordenaPelaChave(b, todas(b), colunasChave);
    size_t i = 0, j = 0;
    while (i < oa.size() || j < ob.size()) {
        // Once one side is exhausted, c is forced so that only the other side is consumed.
        const int c = i == oa.size()   ? 1
                      : j == ob.size() ? -1
                                       : compara(a, oa[i], b, ob[j], colunasChave);
        std::vector<size_t> ga, gb;
        if (c <= 0) {
            const size_t primeiro = oa[i];
            while (i < oa.size() && compara(a, oa[i], a, primeiro, colunasChave) == 0)
                ga.push_back(oa[i++]);
        }
        if (c >= 0) {
            const size_t primeiro = ob[j];
            while (j < ob.size() && compara(b, ob[j], b, primeiro, colunasChave) == 0)
                gb.push_back(ob[j++]);
        }
        grupo(std::move(ga), std::move(gb));
    }

    auto porLinha = [](auto campo) {
        return [campo](const RegistroComparado& x, const RegistroComparado& y) {
            return x.*campo < y.*campo;
        };
    };
    // Results are ordered by old line for excluded and altered records, and by new line for
    // included ones.
    std::sort(r.excluidos.begin(), r.excluidos.end(), porLinha(&RegistroComparado::linhaAntes));
    std::sort(r.alterados.begin(), r.alterados.end(), porLinha(&RegistroComparado::linhaAntes));
    std::sort(r.incluidos.begin(), r.incluidos.end(), porLinha(&RegistroComparado::linhaDepois));
    // The file is Igual only when no record was excluded, altered or included.
    r.situacao = r.excluidos.empty() && r.alterados.empty() && r.incluidos.empty()
                     ? Situacao::Igual
                     : Situacao::Alterado;
    return r;
}

ComparacaoArquivo comparaArquivos(const fs::path& antes, const fs::path& depois) {
    std::error_code ec;
    // An error while checking existence counts as the file being absent.
    const bool temAntes = fs::exists(antes, ec);
    const bool temDepois = fs::exists(depois, ec);
    ComparacaoArquivo r;
    // The name is taken from the new side unless only the old file exists.
    r.arquivo = (temDepois || !temAntes ? depois : antes).filename().string();
    // Files outside the catalogue are not read at all, so an unreadable extra file is still
    // reported as outside the catalogue.
    if (!findFile(r.arquivo)) {
        r.situacao = Situacao::ForaDoCatalogo;
        return r;
    }
    Table ta, tb;
    // A PacketError from either side marks the whole file illegible, keeping its message; other
    // exceptions propagate.
    try {
        if (temAntes) ta = packet::readPacket(antes);
        if (temDepois) tb = packet::readPacket(depois);
    } catch (const packet::PacketError& e) {
        r.situacao = Situacao::Ilegivel;
        r.motivo = e.what();
        return r;
    }
    // A file present on one side only gets record counts but no record lists.
    if (!temAntes || !temDepois) {
        r.situacao = temDepois ? Situacao::Novo : Situacao::Removido;
        r.registrosAntes = ta.rowCount();
        r.registrosDepois = tb.rowCount();
        return r;
    }
    return comparaTabelas(std::move(r.arquivo), ta, tb);
}

namespace {

// The ".XML" files of a folder by their folded name.
std::map<std::string, std::string> arquivosXml(const fs::path& pasta) {
    std::error_code ec;
    // A missing folder is a configuration error, not a comparison outcome.
    if (!fs::is_directory(pasta, ec)) throw ConfigError("Pasta não encontrada: " + pasta.string());
    std::map<std::string, std::string> nomes;
    fs::directory_iterator it(pasta, ec);
    // Iteration stops at the first error, which is then thrown below.
    for (const fs::directory_iterator fim; !ec && it != fim; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        const std::string chave = packet::foldCase(nome);
        // The size check rejects a bare ".xml". Of two names that fold alike, the first one met is
        // kept.
        if (chave.size() > 4 && chave.ends_with(".xml") && it->is_regular_file(ec))
            nomes.emplace(chave, nome);
    }
    if (ec)
        throw ConfigError("Não foi possível ler a pasta " + pasta.string() + ": " + ec.message());
    return nomes;
}

}  // namespace

ComparacaoPastas comparaPastas(const fs::path& antes, const fs::path& depois,
                               const std::vector<std::string>& somente) {
    const auto a = arquivosXml(antes);
    const auto b = arquivosXml(depois);
    // Keyed by folded name, so files come out in folded-name order; an empty name marks the side
    // that lacks the file.
    std::map<std::string, std::pair<std::string, std::string>> todos;  // folded: (old, new)
    for (const auto& [chave, nome] : a) todos[chave].first = nome;
    for (const auto& [chave, nome] : b) todos[chave].second = nome;

    auto escolhido = [&](std::string_view nome) {
        if (somente.empty()) return true;
        for (const std::string& s : somente) {
            // Filter names may omit ".XML": "orgao" becomes "orgao.XML" and matches "ORGAO.XML"
            // after folding.
            const std::string comXml = packet::foldCase(s).ends_with(".xml") ? s : s + ".XML";
            if (packet::foldCase(comXml) == packet::foldCase(nome)) return true;
        }
        return false;
    };
    ComparacaoPastas r;
    for (const auto& [chave, nomes] : todos) {
        const auto& [velho, novo] = nomes;
        // An empty filter list selects every file.
        if (!escolhido(novo.empty() ? velho : novo)) continue;
        // The missing side is looked for under the other side's name.
        r.arquivos.push_back(comparaArquivos(antes / (velho.empty() ? novo : velho),
                                             depois / (novo.empty() ? velho : novo)));
    }
    return r;
}

}  // namespace aplicmt::engine
