#include "export/accounting/receita.h"

#include "data/funcoes.h"

namespace aplicmt::accounting {

bool ReceitaTCE::DEVOLVE_CODRE(std::string& codre) {
    if (!contas_) {
        contas_.emplace();
        for (const auto& r :
             run_.db().Conexao().query("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '4%'"))
            contas_->insert(RTrim(r[0].asString()));
    }

    const std::string digitos = OnlyDigit(codre);
    std::string conta;
    if (digitos.starts_with("951"))
        conta = "4972" + digitos.substr(3, 10);
    else if (digitos.starts_with("95"))
        conta = "497" + digitos.substr(2, 10);
    else
        conta = "4" + digitos.substr(0, 10);
    if (conta.size() < 11) conta.append(11 - conta.size(), '0');

    const bool achou = contas_->count(conta) != 0;
    codre = AchaCODRE(achou ? conta.substr(1) : digitos);
    return achou;
}

std::string ReceitaTCE::ProcuraReceitaManual(std::string_view codre) {
    std::string codigo(codre);
    const bool convertido = DEVOLVE_CODRE(codigo);
    if (!convertido ||
        run_.ArqAplicIndex("ESPECIFICACAO_RECEITA", {"ESPRC_CODIGO"}).find({codigo}).empty()) {
        // An error, although its text says otherwise: the file is withheld.
        run_.Advertencia = false;
        run_.Log("ADVERTÊNCIA: Cód. Receita \"" + codigo +
                     "\"  não foi encontrado na tabela de ESPECIFICACAO_RECEITA do sistema APLIC.",
                 "Verifique a conta utilizada. Se for uma conta inválida para o aplic tente "
                 "parametriza-la em Configurações > Receitas > Aba Todas as Receitas. Encontre a "
                 "conta inválida e troque-a por uma valida. (Verifique tambem as contas de "
                 "dedução desta mesma tela na Aba Deduções)",
                 run_.CdsGeral.RecNo());
    }
    return codigo;
}

}  // namespace aplicmt::accounting
