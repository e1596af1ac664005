#include "export/engine/faz_ajustes.h"

#include <string>
#include <vector>

#include "data/base_dados.h"
#include "data/firebird.h"

namespace aplicmt::engine {

namespace {

// A code is "long" past the 13 characters of 9999.99.99.99; characters 15-16 are its fifth
// group ("9999.99.99.99.NN"). Counted without trailing blanks: in a CHAR column every code
// has the column's length, and a short one would lose its last group.
constexpr const char* kLongo = "CHAR_LENGTH(TRIM(TRAILING FROM CODRE)) > 13";
constexpr const char* kQuintoZero = "SUBSTRING(CODRE FROM 15 FOR 2) = '00'";
constexpr const char* kPlaceholder = "9999.99.99.99";

bool existe(BaseDados& dm, const std::string& sql) {
    try {
        return !dm.Conexao().query(sql).empty();
    } catch (const std::exception&) {
        return false;
    }
}

bool temCodigosLongos(BaseDados& dm) {
    const std::string w = std::string(" WHERE ") + kLongo;
    return existe(dm, "SELECT FIRST 1 1 FROM RECTAB" + w) ||
           existe(dm, "SELECT FIRST 1 1 FROM RECORC" + w) ||
           existe(dm, "SELECT FIRST 1 1 FROM RECDIS" + w);
}

// Codes in RECTAB (with "00" in the fifth group) that RECDIS or RECORC do not use.
std::string semUsoEmDisOuOrc() {
    return "(NOT EXISTS (SELECT 1 FROM RECDIS D WHERE D.CODRE = RECTAB.CODRE) OR "
           "NOT EXISTS (SELECT 1 FROM RECORC O WHERE O.CODRE = RECTAB.CODRE))";
}

// Runs `passos` in one transaction on the main connection: all of them or none.
template <class F>
void numaTransacao(BaseDados& dm, F&& passos) {
    fb::Transaction t = dm.Conexao().begin();
    passos(t);
    t.commit();
}

// Each statement is a repair of its own, committed alone; the first that fails ends them.
bool normalizaCodigos(BaseDados& dm) {
    const std::string longo = kLongo, zero = kQuintoZero;
    const std::string statements[] = {
        // the fifth group replaces the fourth when it carries the detail
        "UPDATE RECTAB SET CODRE = SUBSTRING(CODRE FROM 1 FOR 11) || SUBSTRING(CODRE FROM 15 FOR 2) "
        "WHERE " + longo + " AND SUBSTRING(CODRE FROM 15 FOR 2) <> '00'",
        "UPDATE RECTAB SET CODRE = SUBSTRING(CODRE FROM 1 FOR 11) || SUBSTRING(CODRE FROM 15 FOR 2) "
        "WHERE " + longo + " AND " + zero + " AND NOT EXISTS (SELECT 1 FROM RECTAB X WHERE "
        "X.CODRE = SUBSTRING(RECTAB.CODRE FROM 1 FOR 11) || SUBSTRING(RECTAB.CODRE FROM 15 FOR 2))",
        "UPDATE RECDIS SET CODRE = SUBSTRING(CODRE FROM 1 FOR 13) WHERE " + longo + " AND " + zero +
            " AND EXISTS (SELECT 1 FROM RECTAB T WHERE T.CODRE = SUBSTRING(RECDIS.CODRE FROM 1 FOR 13))",
        "UPDATE RECORC SET CODRE = SUBSTRING(CODRE FROM 1 FOR 13) WHERE " + longo + " AND " + zero +
            " AND EXISTS (SELECT 1 FROM RECTAB T WHERE T.CODRE = SUBSTRING(RECORC.CODRE FROM 1 FOR 13))",
        "UPDATE RECTAB SET CODRE = SUBSTRING(CODRE FROM 1 FOR 13) WHERE " + longo + " AND " + zero +
            " AND " + semUsoEmDisOuOrc(),
        "UPDATE RECTAB SET CODRE = SUBSTRING(CODRE FROM 1 FOR 13) WHERE " + longo + " AND " + zero,
        "DELETE FROM RECTAB WHERE " + longo + " AND " + zero + " AND " + semUsoEmDisOuOrc(),
    };
    for (const auto& sql : statements)
        if (!dm.ExecutaSQL(sql)) return false;
    return true;
}

// When the normalisation fails (two codes meet on the same short form), every long code of
// the budget tables is parked on a placeholder, RECTAB is reduced, and the budget rows return
// to the short code that now exists. The parking and the return share one transaction, so no
// budget row is ever left on the placeholder.
void contingencia(fb::Transaction& t) {
    const std::string longo = kLongo;
    t.execute(
        "INSERT INTO RECTAB (CODRE, NOMRE, NIVEL, CODRENUMERO, VALIDO, TIPO, IMPORTADO) "
        "VALUES (?, ?, 7, '999999999999', 'S', 'A', 'N')",
        {kPlaceholder, "NÃO DEFINIDO"});
    for (const char* tabela : {"RECDIS", "RECORC"})
        t.execute(std::string("UPDATE ") + tabela +
                      " SET CODRE_ANTES2 = CODRE, CODRE = ? WHERE " + longo,
                  {kPlaceholder});
    // One code at a time: two long codes may share their first 13 characters.
    std::vector<std::string> longos;
    for (const auto& r : t.query("SELECT CODRE FROM RECTAB WHERE " + longo))
        longos.push_back(r[0].asString());
    for (const auto& codigo : longos) {
        const std::string curto = codigo.substr(0, 13);
        if (!t.query("SELECT 1 FROM RECTAB WHERE CODRE = ?", {curto}).empty())
            t.execute("DELETE FROM RECTAB WHERE CODRE = ?", {codigo});
        else
            t.execute("UPDATE RECTAB SET CODRE = ? WHERE CODRE = ?", {curto, codigo});
    }
    for (const char* tabela : {"RECORC", "RECDIS"})
        t.execute(std::string("UPDATE ") + tabela +
                      " SET CODRE = SUBSTRING(CODRE_ANTES2 FROM 1 FOR 13) WHERE CODRE = ? AND "
                      "EXISTS (SELECT 1 FROM RECTAB T WHERE T.CODRE = SUBSTRING(" +
                      tabela + ".CODRE_ANTES2 FROM 1 FOR 13))",
                  {kPlaceholder});
    t.execute("DELETE FROM RECTAB WHERE CODRE = ?", {kPlaceholder});
}

}  // namespace

std::optional<std::string> ajustaCodigosReceitaLongos(BaseDados& dm) {
    if (!temCodigosLongos(dm)) return std::nullopt;
    if (normalizaCodigos(dm) || !temCodigosLongos(dm)) return std::nullopt;
    // The column that keeps the old code; already there after an earlier contingency.
    dm.ExecutaSQL("ALTER TABLE RECDIS ADD CODRE_ANTES2 VARCHAR(20)");
    dm.ExecutaSQL("ALTER TABLE RECORC ADD CODRE_ANTES2 VARCHAR(20)");
    try {
        numaTransacao(dm, contingencia);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string("Não foi possível ajustar os códigos de receita com mais de 13 "
                           "caracteres; nenhum código foi alterado.\r\r") +
               e.what();
    }
}

std::optional<std::string> FazAjustes(BaseDados& dm) {
    dm.ExecutaSQL("update conpla_tce a set a.n8 = a.balco where (a.n8 is null) or (a.n8 = '') ");
    dm.ExecutaSQL(
        "UPDATE PT_MOVBEM SET CODIGO_COM_MOV = (SELECT FIRST 1 C.CODIGO_COM FROM PT_COMISSAO_REAV C "
        "ORDER BY C.DTPORTARIA_COM DESC) WHERE CODIGO_COM_MOV IS NULL");
    dm.ExecutaSQL(
        "UPDATE TCEMT_LEI SET NATUREZA = '0' || NATUREZA WHERE SUBSTRING(NATUREZA FROM 2 FOR 1) = '-'");
    dm.ExecutaSQL("UPDATE CONTRATOS C SET C.TIPOCO = '06' where C.TIPOCO > '21' OR C.TIPOCO < '01' ");
    dm.ExecutaSQL("UPDATE TCEMT_LEI T SET t.natureza = null where t.natureza = '05-Outros' ");
    dm.ExecutaSQL(
        "UPDATE TCEMT_LEI T SET t.lei_altera = 'N' where t.lei_altera = 'S' and t.lei_Numeroalt is "
        "null ");
    if (!existe(dm, "SELECT 1 FROM RECTAB WHERE CODRE = '1721.01.02.00'"))
        dm.ExecutaSQL("INSERT INTO RECTAB (CODRE, NOMRE, NIVEL, CODRENUMERO) VALUES (?, ?, 6, ?)",
                      {"1721.01.02.00", "Cota-Parte do Fundo de Participação dos Municípios",
                       "1721010200"});
    dm.ExecutaSQL(
        "UPDATE RECTAB SET CODRE_ORIGEM = SUBSTRING(CODRE_ORIGEM FROM 1 FOR 13) WHERE "
        "CHAR_LENGTH(TRIM(TRAILING FROM CODRE_ORIGEM)) > 13");
    return ajustaCodigosReceitaLongos(dm);
}

}  // namespace aplicmt::engine
