/*
 * Holds the fixed catalogue of XML files the exporter knows, each tagged with its exporter family,
 * a bit mask of the generation types that include it, and an optional mark, together with one
 * exporter call order per generation type, written as bare stems. Name lookups ignore case and the
 * ".XML" extension. They fold ASCII and accented Latin-1 letters, and they go through a map of
 * folded stems that is built once on first use. exporterOrder resolves every order list against
 * the table the first time it runs and throws std::logic_error if any stem is unknown; runPlan,
 * positionInOrder and producedBy all build on that resolved order. typeList builds each type's
 * display list, sorted in a case- and accent-blind order. SelectionList fills its checkable items
 * from that list and disables the items marked "(Vetado)" or "(Folha Pagto.)".
 */
#include "export/engine/catalogue.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

#include <fmt/format.h>

namespace aplicmt::engine {

namespace {

// One bit per generation type, shifted by the enum's value. The table's third column ORs these
// together, so an entry such as O | C | M appears in three lists, and hasType is asked for each
// type in turn.
constexpr std::uint8_t O = 1u << static_cast<int>(GenerationType::Orcamento);
// With four types indexing four-element arrays elsewhere in this file, the shifts stay below 4 and
// every mask fits in the uint8_t.
constexpr std::uint8_t C = 1u << static_cast<int>(GenerationType::CargaInicial);
// If Mensal has the value 2, M is 4, and a Mensal-only entry's mask is just 4.
constexpr std::uint8_t M = 1u << static_cast<int>(GenerationType::Mensal);
// Tempestivo alone marks most procurement-lot and personnel entries, so those entries appear only
// in that type's list.
constexpr std::uint8_t T = 1u << static_cast<int>(GenerationType::Tempestivo);

// Every file of the program, grouped by the family of its exporter.
constexpr CatalogueFile kFiles[] = {
    // Organisation
    {"AGENCIA.XML", Family::Organisation, O | C | M, Mark::None},
    {"BANCO_NAO_OFICIAL.XML", Family::Organisation, O | C | M, Mark::None},
    {"CADASTRO_GERAL.XML", Family::Organisation, C | M | T, Mark::None},
    {"CADASTRO_GERAL_SOCIO.XML", Family::Organisation, C | M | T, Mark::None},
    {"ORGAO.XML", Family::Organisation, O | C | M, Mark::None},
    {"ORGAO_TIPO.XML", Family::Organisation, O | M, Mark::None},
    {"PRODUTO_UNIDADE_MEDIDA.XML", Family::Organisation, O | M, Mark::None},
    {"UG_DESPESA.XML", Family::Organisation, M, Mark::None},
    {"UG_RECEITA.XML", Family::Organisation, M, Mark::None},
    {"UNIDADE_ORCAMENTARIA.XML", Family::Organisation, O | C | M, Mark::None},
    // Commitment
    {"ANULACAO_EMPENHO.XML", Family::Commitment, M, Mark::None},
    {"ANULACAO_LIQUIDACAO_EMPENHO.XML", Family::Commitment, M, Mark::None},
    {"ANULACAO_PAGAMENTO_EMPENHO.XML", Family::Commitment, M, Mark::None},
    {"EMPENHO.XML", Family::Commitment, M, Mark::None},
    {"EMPENHO_OBRA_PROJETO.XML", Family::Commitment, M, Mark::None},
    {"EMPENHO_SUBFUNCAO.XML", Family::Commitment, M, Mark::None},
    {"ITEM_LIQUIDACAO_EMPENHO.XML", Family::Commitment, M, Mark::None},
    {"LIQUIDACAO_EMPENHO.XML", Family::Commitment, M, Mark::None},
    {"NOTA_FISCAL.XML", Family::Commitment, M, Mark::None},
    {"PAGAMENTO_EMPENHO.XML", Family::Commitment, M, Mark::None},
    {"PAGAMENTO_EMPENHO_DOCUMENTO.XML", Family::Commitment, M, Mark::None},
    {"PAGAMENTO_EMPENHO_LIQUIDACAO.XML", Family::Commitment, M, Mark::None},
    // Deduction
    {"ANULACAO_ESTORNO_DESC_LIQUIDAD.XML", Family::Deduction, M, Mark::None},
    {"ANULACAO_ESTORNO_DESC_LIQ_PAGO.XML", Family::Deduction, M, Mark::None},
    {"CONSIGNACAO.XML", Family::Deduction, M, Mark::Novo2014},
    {"DESCONTO_LIQUIDADO.XML", Family::Deduction, M, Mark::None},
    {"DESCONTO_LIQUIDADO_PAGO.XML", Family::Deduction, M, Mark::None},
    {"INSCRICAO_RESTO_PAGAR.XML", Family::Deduction, C | M, Mark::None},
    {"ITEM_RESTO_PAGAR_NAO_PROCESSAD.XML", Family::Deduction, M, Mark::None},
    {"MOVIMENTO_RESTO_PAGAR.XML", Family::Deduction, M, Mark::None},
    // Revenue
    {"ANULACAO_ESTORNO_REC_ARREC_BCO.XML", Family::Revenue, M, Mark::None},
    {"ANULACAO_ESTORNO_REC_ARREC_OTR.XML", Family::Revenue, M, Mark::None},
    {"PREVISAO_RECEITA.XML", Family::Revenue, O | M, Mark::None},
    {"RECEITA_ARRECADADA_BCO.XML", Family::Revenue, M, Mark::None},
    {"RECEITA_ARRECADADA_OUTROS.XML", Family::Revenue, M, Mark::None},
    {"RECEITA_RESSARCIMENTO.XML", Family::Revenue, M, Mark::None},
    // BankLedger
    {"CONCILIACAO_BANCARIA.XML", Family::BankLedger, C | M, Mark::None},
    {"CONTA_BANCARIA.XML", Family::BankLedger, C | M, Mark::None},
    {"CONTA_BANCARIA_INATIVA.XML", Family::BankLedger, M, Mark::None},
    {"LANCAMENTO_CONTABIL_DIARIO_TCE.XML", Family::BankLedger, M, Mark::None},
    {"MOVIMENTO_BANCO.XML", Family::BankLedger, C | M, Mark::None},
    {"MOVIMENTO_CAIXA.XML", Family::BankLedger, C | M, Mark::None},
    {"MOVIMENTO_CONTA_CONTABIL_TCEMT.XML", Family::BankLedger, O | C | M, Mark::None},
    {"TRANSFERENCIA_BANCARIA.XML", Family::BankLedger, M, Mark::None},
    {"TRANSFERENCIA_FINANCEIRA_PRVST.XML", Family::BankLedger, O, Mark::None},
    {"TRANSFERENCIA_FINANCEIRA_RLZD.XML", Family::BankLedger, M, Mark::None},
    // Planning
    {"ALTERACAO_LDO.XML", Family::Planning, M, Mark::None},
    {"ALTERACAO_LOA.XML", Family::Planning, M, Mark::None},
    {"ALTERACAO_PPA.XML", Family::Planning, M, Mark::None},
    {"AUTORIZACAO_ABERTURA_CREDITO.XML", Family::Planning, M, Mark::None},
    {"DOTACAO.XML", Family::Planning, O | M, Mark::None},
    {"INICIATIVA_PROJETO_ATIVIDADE.XML", Family::Planning, O, Mark::Novo2014},
    {"LDO.XML", Family::Planning, O | M, Mark::None},
    {"LOA.XML", Family::Planning, O | M, Mark::None},
    {"PLANO_ESTRATEGICO_INDICADOR.XML", Family::Planning, O, Mark::Novo2014},
    {"PLANO_ESTRATEGICO_INICIATIVA.XML", Family::Planning, O, Mark::Novo2014},
    {"PLANO_ESTRATEGICO_META.XML", Family::Planning, O, Mark::Novo2014},
    {"PLANO_ESTRATEGICO_OBJETIVO.XML", Family::Planning, O, Mark::Novo2014},
    {"PLANO_ESTRATEGICO_PPA.XML", Family::Planning, O, Mark::Novo2014},
    {"PLANO_ESTRAT_INDIC_ACOMPANHAM.XML", Family::Planning, M, Mark::Novo2014},
    {"PLANO_ESTRAT_INDIC_INIC.XML", Family::Planning, O, Mark::Novo2014},
    {"PLANO_ESTRAT_META_ACOMPANHAM.XML", Family::Planning, M, Mark::Novo2014},
    {"PLANO_ESTRAT_OBJET_ACOMPANHAM.XML", Family::Planning, M, Mark::Novo2014},
    {"PLANO_ESTRAT_OBJET_ORGAO.XML", Family::Planning, O, Mark::Novo2014},
    {"PPA.XML", Family::Planning, O | M, Mark::None},
    {"PPA_EXECUCAO.XML", Family::Planning, M, Mark::None},
    {"PROGRAMA.XML", Family::Planning, O | M, Mark::None},
    {"PROGRAMA_CATEGORIA_ECONOMICA.XML", Family::Planning, O, Mark::Novo2014},
    {"PROJETO_ATIVIDADE.XML", Family::Planning, O | M, Mark::None},
    // FiscalAnnex
    {"LDO_AMF_COMPENSACAO.XML", Family::FiscalAnnex, O, Mark::None},
    {"LDO_AMF_META_FISCAL.XML", Family::FiscalAnnex, O, Mark::None},
    {"LDO_AMF_RENUNCIA_REC_AUMEN_DES.XML", Family::FiscalAnnex, O, Mark::None},
    {"LDO_ARF_PASSIVO_RISCOS.XML", Family::FiscalAnnex, O, Mark::None},
    {"LRF_AUDIENCIA_PUBLICA.XML", Family::FiscalAnnex, M, Mark::None},
    {"LRF_CRONOGRAMA_DESEMBOLSO.XML", Family::FiscalAnnex, M, Mark::None},
    {"LRF_ESTIMATIVA_IMPACTO.XML", Family::FiscalAnnex, O | M, Mark::None},
    {"LRF_META_ARRECADACAO.XML", Family::FiscalAnnex, M, Mark::None},
    {"LRF_PUBLICACAO_ANEXOS.XML", Family::FiscalAnnex, M, Mark::None},
    // PerDiem
    {"ADIANTAMENTO.XML", Family::PerDiem, M, Mark::None},
    {"ANULACAO_ESTORNO_DIARIA.XML", Family::PerDiem, M, Mark::None},
    {"DEVOLUCAO_ADIANTAMENTO.XML", Family::PerDiem, M, Mark::None},
    {"DIARIA.XML", Family::PerDiem, M, Mark::None},
    {"PRESTACAO_CONTAS_ADIANTAMENTO.XML", Family::PerDiem, M, Mark::None},
    {"PRESTACAO_CONTAS_ADIANT_DOC.XML", Family::PerDiem, M, Mark::None},
    {"PRESTACAO_CONTAS_DIARIA.XML", Family::PerDiem, M, Mark::None},
    {"RECIBO_PAGTO_EVENTUAL.XML", Family::PerDiem, M, Mark::None},
    {"SOLICITACAO.XML", Family::PerDiem, M, Mark::None},
    // Procurement
    {"COMISSAO_PROC_LICIT.XML", Family::Procurement, T, Mark::None},
    {"CONVIDADO_PROC_LICIT.XML", Family::Procurement, T, Mark::None},
    {"FORNECEDOR_SANCAO.XML", Family::Procurement, M, Mark::None},
    {"MEMBRO_COMISSAO_PROC_LICIT.XML", Family::Procurement, T, Mark::None},
    {"PROCESSO_LICITATORIO.XML", Family::Procurement, T, Mark::None},
    {"PROCESSO_LICITATORIO_DOCUMENTO.XML", Family::Procurement, T, Mark::None},
    {"PROCESSO_LICITATORIO_DOTACAO.XML", Family::Procurement, T, Mark::None},
    {"PROCESSO_LICITATORIO_SITUACAO.XML", Family::Procurement, T, Mark::None},
    {"PROC_LICIT_ABERTURA_RETIFIC.XML", Family::Procurement, T, Mark::None},
    // Contract
    {"CONTRATADO.XML", Family::Contract, C | M, Mark::None},
    {"CONTRATADO_CERTIDAO.XML", Family::Contract, C | M, Mark::None},
    {"CONTRATO.XML", Family::Contract, C | M, Mark::None},
    {"CONTRATO_ACOMPANHAMENTO.XML", Family::Contract, M, Mark::Novo2014},
    {"CONTRATO_APOSTILAMENTO.XML", Family::Contract, C | M, Mark::None},
    {"CONTRATO_DOTACAO.XML", Family::Contract, C | M, Mark::None},
    {"PARALISACAO_RESCISAO_CONTRATO.XML", Family::Contract, M, Mark::None},
    {"PUBLICACAO_CONTRATO.XML", Family::Contract, M, Mark::None},
    // Covenant
    {"CONVENIO.XML", Family::Covenant, C | M, Mark::None},
    {"PARTICIPANTE_CONVENIO.XML", Family::Covenant, C | M, Mark::None},
    {"PARTICIPANTE_CONVENIO_CERTIDAO.XML", Family::Covenant, C | M, Mark::None},
    {"PRESTACAO_CONTAS_CONVENIO.XML", Family::Covenant, M, Mark::None},
    {"PUBLICACAO_CONVENIO.XML", Family::Covenant, M, Mark::None},
    // Asset
    {"BAIXA_BENS_IMOVEIS.XML", Family::Asset, M, Mark::None},
    {"BAIXA_BENS_MOVEIS.XML", Family::Asset, M, Mark::None},
    {"BENS_IMOVEIS.XML", Family::Asset, C | M, Mark::None},
    {"BENS_IMOVEIS_EMPENHO.XML", Family::Asset, M, Mark::None},
    {"BENS_MOVEIS.XML", Family::Asset, C | M, Mark::None},
    {"BENS_MOVEIS_EMPENHO.XML", Family::Asset, M, Mark::None},
    {"COMODATO_BENS.XML", Family::Asset, C | M, Mark::None},
    {"ITEM_COMODATO_BENS_IMOVEIS.XML", Family::Asset, C | M, Mark::None},
    {"ITEM_COMODATO_BENS_MOVEIS.XML", Family::Asset, C | M, Mark::None},
    // Debt
    {"BAIXA_DIV_ATIVA_NAO_TRIBUT.XML", Family::Debt, M, Mark::None},
    {"BAIXA_DIV_ATIVA_TRIBUT.XML", Family::Debt, M, Mark::None},
    {"DIVIDA_PUBLICA.XML", Family::Debt, C | M, Mark::None},
    {"DIVIDA_PUBLICA_SALDO.XML", Family::Debt, C, Mark::None},
    {"EXECUCAO_DIV_ATIVA_NAO_TRIBUT.XML", Family::Debt, C | M, Mark::None},
    {"EXECUCAO_DIV_ATIVA_TRIBUTARIA.XML", Family::Debt, C | M, Mark::None},
    {"INSCRICAO_DIV_ATIVA_NAO_TRIBUT.XML", Family::Debt, C | M, Mark::None},
    {"INSCRICAO_DIV_ATIVA_TRIBUT.XML", Family::Debt, C | M, Mark::None},
    {"MOVIMENTO_DIVIDA_PUBLICA.XML", Family::Debt, M, Mark::None},
    {"RESPONSAVEL_SALDO_DIVIDA.XML", Family::Debt, M, Mark::None},
    // SocialSecurity
    {"PREVIDENCIA_BENEFICIO.XML", Family::SocialSecurity, M, Mark::None},
    {"PREVIDENCIA_CONTRIBUICAO.XML", Family::SocialSecurity, M, Mark::None},
    {"PREVIDENCIA_FOLHA_SEGURADO.XML", Family::SocialSecurity, M, Mark::None},
    {"PREVIDENCIA_ORIGEM_RECURSO.XML", Family::SocialSecurity, M, Mark::None},
    {"RPPS_INVESTIMENTO.XML", Family::SocialSecurity, C | M, Mark::Novo2014},
    {"RPPS_INVESTIMENTO_DOCUMENTO.XML", Family::SocialSecurity, C | M, Mark::Novo2014},
    {"RPPS_INVESTIMENTO_MOVIMENTACAO.XML", Family::SocialSecurity, C | M, Mark::Novo2014},
    {"RPPS_POLITICA_ANUAL_INVEST.XML", Family::SocialSecurity, C | M, Mark::Novo2014},
    {"RPPS_REL_AVALIACAO_INVEST.XML", Family::SocialSecurity, M, Mark::Novo2014},
    {"RPPS_RESPONSAVEL_INVESTIMENTO.XML", Family::SocialSecurity, C | M, Mark::Novo2014},
    {"RPPS_TITULOS_PUBLICOS.XML", Family::SocialSecurity, C | M, Mark::Novo2014},
    {"RPPS_TITULOS_PUBL_CUSTODIANTE.XML", Family::SocialSecurity, C | M, Mark::Novo2014},
    {"RPPS_TITULOS_PUBL_DOCUMENTO.XML", Family::SocialSecurity, C | M, Mark::Novo2014},
    {"RPPS_TITULOS_PUBL_MOVIMENTACAO.XML", Family::SocialSecurity, C | M, Mark::Novo2014},
    // Legislation
    {"DECLARACAO_BENS.XML", Family::Legislation, M, Mark::Novo2014},
    {"DECRETO.XML", Family::Legislation, C | M, Mark::None},
    {"DECRETO_LEGISLATIVO.XML", Family::Legislation, C, Mark::Novo2014},
    {"LEI.XML", Family::Legislation, O | C | M, Mark::None},
    {"LEI_ALTERADA.XML", Family::Legislation, O | C | M, Mark::None},
    {"REMUNERACAO_RESPONSAVEL.XML", Family::Legislation, C | M, Mark::None},
    {"RESPONSAVEL.XML", Family::Legislation, M, Mark::None},
    {"RESPONSAVEL_DECLARACAO_BEM.XML", Family::Legislation, M, Mark::None},
    {"RESPONSAVEL_PERIODO_ATIVIDADE.XML", Family::Legislation, M, Mark::None},
    // WithoutData
    {"ALTERACAO_CARGO_FUNCAO_PESSOAL.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"APROVADO_CONCURSO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"APROVADO_CONCURSO_SEM_POSSE.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"ATO_PESSOAL.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"BAIXA_CAUCAO_CONTRATO.XML", Family::WithoutData, M, Mark::None},
    {"BENEF_ASSISTENCIA_SOCIAL.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"BENEF_ASSISTENCIA_SOCIAL_EMP.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"BILHETE_PASSAGEM.XML", Family::WithoutData, M, Mark::None},
    {"CADASTRO_GERAL_SAD.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"CARGA_HORARIA_FUNCAO_PESSOAL.XML", Family::WithoutData, C | M, Mark::FolhaPagto},
    {"CARGO_FUNCAO_PESSOAL_DIARIA.XML", Family::WithoutData, C | M | T, Mark::FolhaPagto},
    {"CARGO_FUNCAO_PESSOAL_UG.XML", Family::WithoutData, C | M | T, Mark::FolhaPagto},
    {"CARGO_FUNCAO_PESSOAL_UG_PERFIL.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"CARGO_FUNC_PESSOAL_VAGA.XML", Family::WithoutData, C | M | T, Mark::FolhaPagto},
    {"CARGO_FUNC_PESS_UG_REMUNERAÇÃO.XML", Family::WithoutData, C | M | T, Mark::FolhaPagto},
    {"CARGO_FUNC_PESS_UG_TABELA.XML", Family::WithoutData, C | M | T, Mark::FolhaPagto},
    {"CAUCAO_CONTRATO.XML", Family::WithoutData, M, Mark::None},
    {"COMISSAO_CONCURSO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"CONCURSO.XML", Family::WithoutData, C | M | T, Mark::FolhaPagto},
    {"CONCURSO_ABERTURA_RETIFIC.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"CONCURSO_ABERTURA_RETIFIC_FASE.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"CONCURSO_DOCUMENTO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"CONCURSO_SITUACAO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"CONCURSO_VAGA.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"CONTRATO_PESSOAL_TEMPORARIO.XML", Family::WithoutData, C | M, Mark::FolhaPagto},
    {"CONVENIO_PLANILHA_ITEM.XML", Family::WithoutData, M, Mark::Vetado},
    {"EMPENHO_OBRA.XML", Family::WithoutData, M, Mark::Vetado},
    {"ENGENHEIRO.XML", Family::WithoutData, M, Mark::Vetado},
    {"FOLHA_PAGAMENTO_INSS.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"LEI_ALTERACAO_PCCS.XML", Family::WithoutData, C | M, Mark::None},
    {"LIQUIDACAO_EMPENHO_FONTE_REC.XML", Family::WithoutData, M, Mark::Vetado},
    {"MEMBRO_COM_INV_BENS_MOVEIS.XML", Family::WithoutData, M, Mark::None},
    {"NOTA_EXPLICATIVA.XML", Family::WithoutData, M, Mark::None},
    {"OBRA.XML", Family::WithoutData, M, Mark::Vetado},
    {"OBRA_ENGENHEIRO_FIM.XML", Family::WithoutData, M, Mark::Vetado},
    {"OBRA_ENGENHEIRO_INICIO.XML", Family::WithoutData, M, Mark::Vetado},
    {"OBRA_HISTORICO.XML", Family::WithoutData, M, Mark::Vetado},
    {"OBRA_ITEM.XML", Family::WithoutData, M, Mark::Vetado},
    {"OBRA_MEDICAO.XML", Family::WithoutData, M, Mark::Vetado},
    {"OBRA_MEDICAO_ITEM.XML", Family::WithoutData, M, Mark::Vetado},
    {"OBRA_MEDICAO_LIQUIDACAO.XML", Family::WithoutData, M, Mark::Vetado},
    {"OBRA_PLANILHA.XML", Family::WithoutData, M, Mark::Vetado},
    {"OBRA_PLANILHA_ITEM.XML", Family::WithoutData, M, Mark::Vetado},
    {"PESSOAL.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PESSOAL_APROVADO_CONCURSO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PESSOAL_CONTRATO_PTEMPORARIO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PESSOAL_DEPENDENTE.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PESSOAL_DESCONTO_FOLHA_PAGTO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PESSOAL_DOCUMENTO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PESSOAL_EM_DISPOSICAO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PESSOAL_FOLHA_PAGAMENTO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PESSOAL_PREVIDENCIA.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PREVIDENCIA_SEGURADO_CONTRIB.XML", Family::WithoutData, M, Mark::None},
    {"PROC_BENEFICIO_CERTIDAO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PROC_BENEFICIO_PESSOA.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PROC_BENEFICIO_PREVIDENCIARIO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PROC_BENEF_DESCONTO_TEMPO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PROC_BENEF_MEDIA_CONTRIBUTIVA.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PROC_BENEF_PERIODO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PROC_BENEF_PESSOA_REPRESENTADO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PROC_BENEF_PREVID_DOCUMENTO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PROC_BENEF_REMUNERAC_PROVENTO.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PROC_BENEF_VIDA_FUNCIONAL.XML", Family::WithoutData, T, Mark::FolhaPagto},
    {"PUBLICACAO_ATO_PESSOAL.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"PUBLICACAO_CONTRATO_PESSOAL.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"PUBLICACAO_PROC_LICIT.XML", Family::WithoutData, T, Mark::Vetado},
    {"RECIBO_PAGTO.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"RENUNCIA_RECEITA.XML", Family::WithoutData, M, Mark::None},
    {"RESCISAO_CONTRATO_PTEMPORARIO.XML", Family::WithoutData, M, Mark::None},
    {"RESCISAO_CONVENIO.XML", Family::WithoutData, M, Mark::None},
    {"RETORNO_PESSOAL_CEDIDO.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"RETORNO_PESSOAL_RECEBIDO.XML", Family::WithoutData, M, Mark::FolhaPagto},
    {"TITULO.XML", Family::WithoutData, M, Mark::None},
    {"TOMADA_CONTAS_ESPECIAL_FIM.XML", Family::WithoutData, M, Mark::None},
    {"TOMADA_CONTAS_ESPECIAL_INICIO.XML", Family::WithoutData, M, Mark::None},
    // ProcurementLot
    {"CANCELAMENTO_ITEM_PROC_LICIT.XML", Family::ProcurementLot, T, Mark::None},
    {"CANCELAMENTO_PROC_LICIT_LOTE.XML", Family::ProcurementLot, T, Mark::None},
    {"ITEM_PROC_LICIT.XML", Family::ProcurementLot, T, Mark::None},
    {"PARTICIPACAO_PROC_LICIT_ITEM.XML", Family::ProcurementLot, T, Mark::None},
    {"PARTICIPACAO_PROC_LICIT_LOTE.XML", Family::ProcurementLot, T, Mark::None},
    {"PARTICIPANTE_PROC_LICIT.XML", Family::ProcurementLot, T, Mark::None},
    {"PARTICIPANTE_PROC_LICIT_CERTID.XML", Family::ProcurementLot, T, Mark::None},
    {"PROC_LICIT_LOTE.XML", Family::ProcurementLot, T, Mark::None},
    {"SUBCONTRATACAO_PROC_LICIT.XML", Family::ProcurementLot, T, Mark::None},
    // AssetValuation
    {"COMISSAO_INV_BENS_MOVEIS.XML", Family::AssetValuation, C | M, Mark::None},
    {"COMISSAO_REAVALIACAO_BENS.XML", Family::AssetValuation, C | M, Mark::None},
    {"DEPRECIACAO_BENS_IMOVEIS.XML", Family::AssetValuation, M, Mark::None},
    {"DEPRECIACAO_BENS_MOVEIS.XML", Family::AssetValuation, M, Mark::None},
    {"INVENTARIO_BENS_MOVEIS.XML", Family::AssetValuation, M, Mark::None},
    {"ITEM_DEPRECIACAO_BENS_IMOVEIS.XML", Family::AssetValuation, M, Mark::None},
    {"ITEM_DEPRECIACAO_BENS_MOVEIS.XML", Family::AssetValuation, M, Mark::None},
    {"ITEM_REAVALIACAO_BENS_IMOVEIS.XML", Family::AssetValuation, M, Mark::None},
    {"ITEM_REAVALIACAO_BENS_MOVEIS.XML", Family::AssetValuation, M, Mark::None},
    {"MEMBRO_COMISSAO_REAVALIAC_BENS.XML", Family::AssetValuation, M, Mark::None},
    {"MEMBRO_INVENTARIO_BENS_MOVEIS.XML", Family::AssetValuation, M, Mark::None},
    {"REAVALIACAO_BENS.XML", Family::AssetValuation, M, Mark::None},
    // MaterialVehicle
    {"ALMOXARIFADO.XML", Family::MaterialVehicle, C | M, Mark::None},
    {"MOVIMENTO_MATERIAL.XML", Family::MaterialVehicle, C | M, Mark::None},
    {"MOVIMENTO_MATERIAL_REQUISICAO.XML", Family::MaterialVehicle, M, Mark::None},
    {"SEGURO_OBRIGATORIO_VEICULO.XML", Family::MaterialVehicle, M, Mark::None},
    {"USO_MENSAL_VEICULO.XML", Family::MaterialVehicle, M, Mark::None},
    {"VEICULO.XML", Family::MaterialVehicle, C | M, Mark::None},
    // DocumentCouncil
    {"CONSELHO_MUNICIPAL.XML", Family::DocumentCouncil, C | M, Mark::None},
    {"CONSORCIO_MUNICIPIOS_FIM.XML", Family::DocumentCouncil, M, Mark::None},
    {"CONSORCIO_MUNICIPIOS_INICIO.XML", Family::DocumentCouncil, C | M, Mark::None},
    {"CONTROLE_INTERNO_NORMAS.XML", Family::DocumentCouncil, C | M, Mark::None},
    {"CONTROLE_INTERNO_PLANO.XML", Family::DocumentCouncil, C | M, Mark::None},
    {"CONTROLE_INTERNO_SCI.XML", Family::DocumentCouncil, C | M, Mark::None},
    {"DOCUMENTO_DIVERSO.XML", Family::DocumentCouncil, O | M | T, Mark::None},
    {"DOCUMENTO_DIVERSO_PUBLICACAO.XML", Family::DocumentCouncil, M, Mark::Novo2014},
    {"JUSTIFICATIVA_NAO_ENVIO_DOC.XML", Family::DocumentCouncil, O | C | M | T, Mark::None},
    {"MEMBRO_CONSELHO_MUNICIPAL.XML", Family::DocumentCouncil, C | M, Mark::None},
    {"REUNIAO_CONSELHO_MUNICIPAL.XML", Family::DocumentCouncil, M, Mark::None},
};

// The exporter orders, exactly as the run calls them. Files marked "Folha Pagto." or
// "Vetado" keep their places although they are never produced.
// clang-format off
constexpr std::string_view kOrderOrcamento[] = {
    "AGENCIA", "BANCO_NAO_OFICIAL", "DOTACAO", "LDO", "LDO_AMF_META_FISCAL",
    "LDO_AMF_RENUNCIA_REC_AUMEN_DES", "LDO_AMF_COMPENSACAO", "LDO_ARF_PASSIVO_RISCOS", "LEI",
    "LEI_ALTERADA", "LOA", "LRF_ESTIMATIVA_IMPACTO", "MOVIMENTO_CONTA_CONTABIL_TCEMT", "ORGAO",
    "ORGAO_TIPO", "PPA", "PREVISAO_RECEITA", "PRODUTO_UNIDADE_MEDIDA", "PROGRAMA",
    "PROJETO_ATIVIDADE", "TRANSFERENCIA_FINANCEIRA_PRVST", "UNIDADE_ORCAMENTARIA",
    "PLANO_ESTRATEGICO_PPA", "PLANO_ESTRATEGICO_INICIATIVA", "PLANO_ESTRATEGICO_META",
    "PLANO_ESTRATEGICO_OBJETIVO", "PLANO_ESTRAT_OBJET_ORGAO", "INICIATIVA_PROJETO_ATIVIDADE",
    "PROGRAMA_CATEGORIA_ECONOMICA", "PLANO_ESTRATEGICO_INDICADOR", "PLANO_ESTRAT_INDIC_INIC",
    "DOCUMENTO_DIVERSO", "JUSTIFICATIVA_NAO_ENVIO_DOC"
};

// Every stem here must match a kFiles entry after folding, otherwise resolveOrder throws on the
// first exporterOrder call. The accented stem must also use the same UTF-8 bytes as its table
// entry, because folding changes only the case of those bytes.
constexpr std::string_view kOrderCargaInicial[] = {
    "AGENCIA", "ALMOXARIFADO", "BANCO_NAO_OFICIAL", "BENS_IMOVEIS", "BENS_MOVEIS",
    "CADASTRO_GERAL", "CADASTRO_GERAL_SOCIO", "CARGA_HORARIA_FUNCAO_PESSOAL",
    "CARGO_FUNC_PESS_UG_REMUNERAÇÃO", "CARGO_FUNC_PESS_UG_TABELA", "CARGO_FUNC_PESSOAL_VAGA",
    "CARGO_FUNCAO_PESSOAL_DIARIA", "CARGO_FUNCAO_PESSOAL_UG", "COMISSAO_INV_BENS_MOVEIS",
    "COMISSAO_REAVALIACAO_BENS", "COMODATO_BENS", "CONCILIACAO_BANCARIA", "CONCURSO",
    "CONSELHO_MUNICIPAL", "CONSORCIO_MUNICIPIOS_INICIO", "CONTA_BANCARIA", "CONTRATADO",
    "CONTRATADO_CERTIDAO", "CONTRATO", "CONTRATO_APOSTILAMENTO", "CONTRATO_DOTACAO",
    "CONTRATO_PESSOAL_TEMPORARIO", "CONTROLE_INTERNO_NORMAS", "CONTROLE_INTERNO_PLANO",
    "CONTROLE_INTERNO_SCI", "CONVENIO", "DECRETO", "DIVIDA_PUBLICA", "DIVIDA_PUBLICA_SALDO",
    "EXECUCAO_DIV_ATIVA_NAO_TRIBUT", "EXECUCAO_DIV_ATIVA_TRIBUTARIA",
    "INSCRICAO_DIV_ATIVA_NAO_TRIBUT", "INSCRICAO_DIV_ATIVA_TRIBUT", "INSCRICAO_RESTO_PAGAR",
    "ITEM_COMODATO_BENS_IMOVEIS", "ITEM_COMODATO_BENS_MOVEIS", "LEI", "LEI_ALTERACAO_PCCS",
    "LEI_ALTERADA", "MEMBRO_CONSELHO_MUNICIPAL", "MOVIMENTO_BANCO", "MOVIMENTO_CAIXA",
    "MOVIMENTO_CONTA_CONTABIL_TCEMT", "MOVIMENTO_MATERIAL", "ORGAO", "PARTICIPANTE_CONVENIO",
    "PARTICIPANTE_CONVENIO_CERTIDAO", "REMUNERACAO_RESPONSAVEL", "UNIDADE_ORCAMENTARIA",
    "VEICULO", "RPPS_INVESTIMENTO", "RPPS_INVESTIMENTO_DOCUMENTO",
    "RPPS_INVESTIMENTO_MOVIMENTACAO", "RPPS_TITULOS_PUBLICOS", "RPPS_TITULOS_PUBL_CUSTODIANTE",
    "RPPS_TITULOS_PUBL_DOCUMENTO", "RPPS_TITULOS_PUBL_MOVIMENTACAO",
    "RPPS_POLITICA_ANUAL_INVEST", "RPPS_RESPONSAVEL_INVESTIMENTO", "DECRETO_LEGISLATIVO",
    "JUSTIFICATIVA_NAO_ENVIO_DOC"
};

// The run order is not alphabetical. EMPENHO sits among the BENEF_/BENS_ names and the Novo 2014
// files come last, and an entry's index in this array is exactly what positionInOrder reports.
constexpr std::string_view kOrderMensal[] = {
    "ADIANTAMENTO", "AGENCIA", "ALMOXARIFADO", "ALTERACAO_CARGO_FUNCAO_PESSOAL",
    "ALTERACAO_LDO", "ALTERACAO_LOA", "ALTERACAO_PPA", "ANULACAO_EMPENHO",
    "ANULACAO_ESTORNO_DESC_LIQ_PAGO", "ANULACAO_ESTORNO_DESC_LIQUIDAD",
    "ANULACAO_ESTORNO_DIARIA", "ANULACAO_ESTORNO_REC_ARREC_BCO",
    "ANULACAO_ESTORNO_REC_ARREC_OTR", "ANULACAO_LIQUIDACAO_EMPENHO",
    "ANULACAO_PAGAMENTO_EMPENHO", "ATO_PESSOAL", "AUTORIZACAO_ABERTURA_CREDITO",
    "BAIXA_BENS_IMOVEIS", "BAIXA_BENS_MOVEIS", "BAIXA_CAUCAO_CONTRATO",
    "BAIXA_DIV_ATIVA_NAO_TRIBUT", "BAIXA_DIV_ATIVA_TRIBUT", "BANCO_NAO_OFICIAL",
    "BENEF_ASSISTENCIA_SOCIAL", "BENEF_ASSISTENCIA_SOCIAL_EMP", "EMPENHO", "BENS_IMOVEIS",
    "BENS_IMOVEIS_EMPENHO", "BENS_MOVEIS", "BENS_MOVEIS_EMPENHO", "BILHETE_PASSAGEM",
    "CADASTRO_GERAL", "CADASTRO_GERAL_SAD", "CADASTRO_GERAL_SOCIO",
    "CARGA_HORARIA_FUNCAO_PESSOAL", "CARGO_FUNC_PESS_UG_REMUNERAÇÃO",
    "CARGO_FUNC_PESS_UG_TABELA", "CARGO_FUNC_PESSOAL_VAGA", "CARGO_FUNCAO_PESSOAL_DIARIA",
    "CARGO_FUNCAO_PESSOAL_UG", "CAUCAO_CONTRATO", "COMISSAO_INV_BENS_MOVEIS",
    "COMISSAO_REAVALIACAO_BENS", "COMODATO_BENS", "CONCILIACAO_BANCARIA", "CONCURSO",
    "CONSELHO_MUNICIPAL", "CONSORCIO_MUNICIPIOS_FIM", "CONSORCIO_MUNICIPIOS_INICIO",
    "CONTA_BANCARIA", "CONTA_BANCARIA_INATIVA", "CONTRATADO", "CONTRATADO_CERTIDAO", "CONTRATO",
    "CONTRATO_APOSTILAMENTO", "CONTRATO_DOTACAO", "CONTRATO_PESSOAL_TEMPORARIO",
    "CONTROLE_INTERNO_NORMAS", "CONTROLE_INTERNO_PLANO", "CONTROLE_INTERNO_SCI", "CONVENIO",
    "CONVENIO_PLANILHA_ITEM", "DECRETO", "DEPRECIACAO_BENS_IMOVEIS", "DEPRECIACAO_BENS_MOVEIS",
    "DESCONTO_LIQUIDADO", "DESCONTO_LIQUIDADO_PAGO", "DEVOLUCAO_ADIANTAMENTO", "DIARIA",
    "DIVIDA_PUBLICA", "DOTACAO", "EMPENHO_OBRA", "EMPENHO_OBRA_PROJETO", "EMPENHO_SUBFUNCAO",
    "ENGENHEIRO", "EXECUCAO_DIV_ATIVA_NAO_TRIBUT", "EXECUCAO_DIV_ATIVA_TRIBUTARIA",
    "FOLHA_PAGAMENTO_INSS", "FORNECEDOR_SANCAO", "INSCRICAO_DIV_ATIVA_NAO_TRIBUT",
    "INSCRICAO_DIV_ATIVA_TRIBUT", "INSCRICAO_RESTO_PAGAR", "INVENTARIO_BENS_MOVEIS",
    "ITEM_COMODATO_BENS_IMOVEIS", "ITEM_COMODATO_BENS_MOVEIS", "ITEM_DEPRECIACAO_BENS_IMOVEIS",
    "ITEM_DEPRECIACAO_BENS_MOVEIS", "ITEM_LIQUIDACAO_EMPENHO", "ITEM_REAVALIACAO_BENS_IMOVEIS",
    "ITEM_REAVALIACAO_BENS_MOVEIS", "ITEM_RESTO_PAGAR_NAO_PROCESSAD",
    "LANCAMENTO_CONTABIL_DIARIO_TCE", "LDO", "LEI", "LEI_ALTERACAO_PCCS", "LEI_ALTERADA",
    "LIQUIDACAO_EMPENHO", "LIQUIDACAO_EMPENHO_FONTE_REC", "LOA", "LRF_AUDIENCIA_PUBLICA",
    "LRF_CRONOGRAMA_DESEMBOLSO", "LRF_ESTIMATIVA_IMPACTO", "LRF_META_ARRECADACAO",
    "LRF_PUBLICACAO_ANEXOS", "MEMBRO_COM_INV_BENS_MOVEIS", "MEMBRO_COMISSAO_REAVALIAC_BENS",
    "MEMBRO_CONSELHO_MUNICIPAL", "MEMBRO_INVENTARIO_BENS_MOVEIS", "MOVIMENTO_BANCO",
    "MOVIMENTO_CAIXA", "MOVIMENTO_CONTA_CONTABIL_TCEMT", "MOVIMENTO_DIVIDA_PUBLICA",
    "MOVIMENTO_MATERIAL", "MOVIMENTO_MATERIAL_REQUISICAO", "MOVIMENTO_RESTO_PAGAR",
    "NOTA_EXPLICATIVA", "NOTA_FISCAL", "OBRA", "OBRA_ENGENHEIRO_FIM", "OBRA_ENGENHEIRO_INICIO",
    "OBRA_HISTORICO", "OBRA_ITEM", "OBRA_MEDICAO", "OBRA_MEDICAO_ITEM",
    "OBRA_MEDICAO_LIQUIDACAO", "OBRA_PLANILHA", "OBRA_PLANILHA_ITEM", "ORGAO", "ORGAO_TIPO",
    "PAGAMENTO_EMPENHO", "PAGAMENTO_EMPENHO_DOCUMENTO", "PAGAMENTO_EMPENHO_LIQUIDACAO",
    "PARALISACAO_RESCISAO_CONTRATO", "PARTICIPANTE_CONVENIO", "PARTICIPANTE_CONVENIO_CERTIDAO",
    "PPA", "PPA_EXECUCAO", "PRESTACAO_CONTAS_ADIANT_DOC", "PRESTACAO_CONTAS_ADIANTAMENTO",
    "PRESTACAO_CONTAS_CONVENIO", "PRESTACAO_CONTAS_DIARIA", "PREVIDENCIA_BENEFICIO",
    "PREVIDENCIA_CONTRIBUICAO", "PREVIDENCIA_FOLHA_SEGURADO", "PREVIDENCIA_ORIGEM_RECURSO",
    "PREVIDENCIA_SEGURADO_CONTRIB", "PREVISAO_RECEITA", "PRODUTO_UNIDADE_MEDIDA", "PROGRAMA",
    "PROJETO_ATIVIDADE", "PUBLICACAO_ATO_PESSOAL", "PUBLICACAO_CONTRATO",
    "PUBLICACAO_CONTRATO_PESSOAL", "PUBLICACAO_CONVENIO", "REAVALIACAO_BENS",
    "RECEITA_ARRECADADA_BCO", "RECEITA_ARRECADADA_OUTROS", "RECEITA_RESSARCIMENTO",
    "RECIBO_PAGTO", "RECIBO_PAGTO_EVENTUAL", "REMUNERACAO_RESPONSAVEL", "RENUNCIA_RECEITA",
    "RESCISAO_CONTRATO_PTEMPORARIO", "RESCISAO_CONVENIO", "RESPONSAVEL",
    "RESPONSAVEL_DECLARACAO_BEM", "RESPONSAVEL_PERIODO_ATIVIDADE", "RESPONSAVEL_SALDO_DIVIDA",
    "RETORNO_PESSOAL_CEDIDO", "RETORNO_PESSOAL_RECEBIDO", "REUNIAO_CONSELHO_MUNICIPAL",
    "SEGURO_OBRIGATORIO_VEICULO", "SOLICITACAO", "TITULO", "TOMADA_CONTAS_ESPECIAL_FIM",
    "TOMADA_CONTAS_ESPECIAL_INICIO", "TRANSFERENCIA_BANCARIA", "TRANSFERENCIA_FINANCEIRA_RLZD",
    "UG_DESPESA", "UG_RECEITA", "USO_MENSAL_VEICULO", "UNIDADE_ORCAMENTARIA", "VEICULO",
    "DECLARACAO_BENS", "PLANO_ESTRAT_META_ACOMPANHAM", "PLANO_ESTRAT_OBJET_ACOMPANHAM",
    "PLANO_ESTRAT_INDIC_ACOMPANHAM", "RPPS_REL_AVALIACAO_INVEST", "CONTRATO_ACOMPANHAMENTO",
    "CONSIGNACAO", "RPPS_INVESTIMENTO", "RPPS_INVESTIMENTO_DOCUMENTO",
    "RPPS_INVESTIMENTO_MOVIMENTACAO", "RPPS_TITULOS_PUBLICOS", "RPPS_TITULOS_PUBL_MOVIMENTACAO",
    "RPPS_POLITICA_ANUAL_INVEST", "RPPS_RESPONSAVEL_INVESTIMENTO", "DOCUMENTO_DIVERSO",
    "DOCUMENTO_DIVERSO_PUBLICACAO", "JUSTIFICATIVA_NAO_ENVIO_DOC"
};

// Procurement files run first, then personnel and contest files, then benefit-process files, and
// the two document files shared with the other types close the run.
constexpr std::string_view kOrderTempestivo[] = {
    "CADASTRO_GERAL", "CADASTRO_GERAL_SOCIO", "COMISSAO_PROC_LICIT", "PROCESSO_LICITATORIO",
    "PROCESSO_LICITATORIO_DOTACAO", "PROCESSO_LICITATORIO_SITUACAO",
    "PROC_LICIT_ABERTURA_RETIFIC", "PROCESSO_LICITATORIO_DOCUMENTO", "CONVIDADO_PROC_LICIT",
    "PROC_LICIT_LOTE", "CANCELAMENTO_PROC_LICIT_LOTE", "ITEM_PROC_LICIT",
    "CANCELAMENTO_ITEM_PROC_LICIT", "MEMBRO_COMISSAO_PROC_LICIT", "PARTICIPANTE_PROC_LICIT",
    "PARTICIPANTE_PROC_LICIT_CERTID", "PARTICIPACAO_PROC_LICIT_ITEM",
    "PARTICIPACAO_PROC_LICIT_LOTE", "SUBCONTRATACAO_PROC_LICIT", "PUBLICACAO_PROC_LICIT",
    "COMISSAO_CONCURSO", "PESSOAL", "PESSOAL_APROVADO_CONCURSO", "PESSOAL_CONTRATO_PTEMPORARIO",
    "PESSOAL_DEPENDENTE", "PESSOAL_DESCONTO_FOLHA_PAGTO", "PESSOAL_DOCUMENTO",
    "PESSOAL_EM_DISPOSICAO", "PESSOAL_FOLHA_PAGAMENTO", "PESSOAL_PREVIDENCIA",
    "APROVADO_CONCURSO", "APROVADO_CONCURSO_SEM_POSSE", "CARGO_FUNC_PESS_UG_REMUNERAÇÃO",
    "CARGO_FUNC_PESS_UG_TABELA", "CARGO_FUNC_PESSOAL_VAGA", "CARGO_FUNCAO_PESSOAL_DIARIA",
    "CARGO_FUNCAO_PESSOAL_UG", "CARGO_FUNCAO_PESSOAL_UG_PERFIL", "CONCURSO",
    "CONCURSO_ABERTURA_RETIFIC", "CONCURSO_ABERTURA_RETIFIC_FASE", "CONCURSO_DOCUMENTO",
    "CONCURSO_SITUACAO", "CONCURSO_VAGA", "PROC_BENEF_DESCONTO_TEMPO",
    "PROC_BENEF_MEDIA_CONTRIBUTIVA", "PROC_BENEF_PERIODO", "PROC_BENEF_PESSOA_REPRESENTADO",
    "PROC_BENEF_PREVID_DOCUMENTO", "PROC_BENEF_REMUNERAC_PROVENTO", "PROC_BENEF_VIDA_FUNCIONAL",
    "PROC_BENEFICIO_CERTIDAO", "PROC_BENEFICIO_PESSOA", "PROC_BENEFICIO_PREVIDENCIARIO",
    "DOCUMENTO_DIVERSO", "JUSTIFICATIVA_NAO_ENVIO_DOC"
};
// clang-format on

constexpr std::string_view kMarkedStem = "CARGO_FUNC_PESS_UG_REMUNERAÇÃO";
// exporterName returns this in place of the accented stem kMarkedStem, where the two accented
// letters are replaced by a single underscore; no other stem is renamed this way.
constexpr std::string_view kMarkedStemExporter = "CARGO_FUNC_PESS_UG_REMUNERA_O";

// The marks that fileOfItem tries to strip, in this order; Mark::None is left out because its
// suffix is empty and would match every item.
constexpr Mark kMarks[] = {Mark::Novo2014, Mark::FolhaPagto, Mark::Vetado};

// Maps a generation type to its order list.
std::span<const std::string_view> orderNames(GenerationType type) {
    switch (type) {
        case GenerationType::Orcamento:
            return kOrderOrcamento;
        case GenerationType::CargaInicial:
            return kOrderCargaInicial;
        case GenerationType::Mensal:
            return kOrderMensal;
        case GenerationType::Tempestivo:
            // Tempestivo breaks out to the final return, which also catches any value outside the
            // four cases, so the function always returns one of the lists.
            break;
    }
    return kOrderTempestivo;
}

// Upper case of ASCII letters and of the accented Latin letters (UTF-8 "\xC3\xA0".."\xC3\xBE"
// but the division sign). Folding keeps the byte length, so names compare byte by byte.
char foldByte(char previous, char c) {
    // Works on unsigned bytes so the comparisons with 0xA0..0xBE are not thrown off by a signed
    // char.
    const auto u = static_cast<unsigned char>(c);
    // A byte that follows the lead byte 0xC3 is the second half of a two-byte UTF-8 letter in
    // U+00C0..U+00FF, and its lower case differs from the upper case by 0x20 in this byte alone.
    if (static_cast<unsigned char>(previous) == 0xC3) {
        // For example "ç" is C3 A7 and folds to C3 87, which is "Ç". 0xB7 is skipped so the
        // division sign does not turn into the multiplication sign, and 0xBF (ÿ) stays as it is.
        return (u >= 0xA0 && u <= 0xBE && u != 0xB7) ? static_cast<char>(u - 0x20) : c;
    }
    // Outside that case only ASCII a..z change; every other byte, including the 0xC3 lead byte
    // itself, passes through unchanged.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Returns a copy of the same byte length, used as the key of the name map.
std::string folded(std::string_view s) {
    std::string out(s);
    // Reads the previous byte from the unfolded input. Lead bytes never change anyway, so the
    // result is the same as reading it from out.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = foldByte(i ? s[i - 1] : '\0', s[i]);
    return out;
}

// Case-insensitive suffix test; a suffix longer than s never matches instead of underflowing the
// substr offset.
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    // The tail is compared on its own, so its first byte is folded as if nothing came before it.
    return s.size() >= suffix.size() && sameName(s.substr(s.size() - suffix.size()), suffix);
}

// "empenho.xml" becomes "empenho"; a name without the extension, in any case, is returned whole.
std::string_view withoutExtension(std::string_view name) {
    return endsWithNoCase(name, ".XML") ? name.substr(0, name.size() - 4) : name;
}

// Next code point of a UTF-8 text; a stray byte stands for itself.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    // Precondition: i < s.size(). Both callers check it before each call, and i is advanced past
    // everything consumed.
    const auto b = static_cast<unsigned char>(s[i++]);
    // The lead byte gives the number of continuation bytes: 0xF0 and up means 3, 0xE0 and up means
    // 2, 0xC0 and up means 1, and ASCII or a lone continuation byte means 0.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A truncated sequence at the end of the text returns just the lead byte as its own code point
    // and consumes only that byte.
    if (extra == 0 || i + extra > s.size()) return b;
    // 0x3F >> extra keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t cp = b & (0x3F >> extra);
    // Continuation bytes contribute their low six bits each, and their high bits are not checked.
    // For example C3 87 gives (0x03 << 6) | 0x07 = 0xC7, which is "Ç".
    for (; extra > 0; --extra) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// Primary weight of a character in the list's alphabetical order: case and accents aside,
// the blank first, then punctuation, digits and letters.
int collationWeight(char32_t cp) {
    // Base letters of U+00C0..U+00DF; '*' is the multiplication sign.
    constexpr std::string_view kLatin = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTS";
    // Lower-case Latin-1 letters (U+00E0..U+00FF) move down to their upper-case forms; U+00F7, the
    // division sign, is excluded.
    if (cp >= 0xE0 && cp <= 0xFF && cp != 0xF7) cp -= 0x20;
    // The accented capitals are then replaced by their base letters from kLatin; for example
    // U+00C7 is index 7, which is 'C'. U+00D7 is excluded, so it keeps its code point and its
    // weight.
    if (cp >= 0xC0 && cp <= 0xDF && cp != 0xD7) cp = static_cast<char32_t>(kLatin[cp - 0xC0]);
    // ASCII lower case folds to upper case, so case never decides the primary weight.
    if (cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
    // The blank weighs 1, below everything else, so "X (Novo 2014)" sorts before "X_ANYTHING".
    if (cp == ' ') return 1;
    // Letters sit in the top ASCII band, so "PESSOAL_A" sorts before "PESSOALA" because '_' lands
    // in the punctuation band below.
    if (cp >= 'A' && cp <= 'Z') return 0x300 + static_cast<int>(cp);
    // Digits come after punctuation and before letters.
    if (cp >= '0' && cp <= '9') return 0x200 + static_cast<int>(cp);
    // The remaining ASCII characters (punctuation, '_', '(' and '.') weigh 0x100 plus their code.
    if (cp < 0x80) return 0x100 + static_cast<int>(cp);
    // Other non-ASCII code points come after all letters, ordered by code point.
    return 0x400 + static_cast<int>(cp);
}

// Strict weak ordering used by typeList's std::sort.
bool listOrderLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Both sides advance one code point per round, so multi-byte letters line up with their
        // single-byte base letters.
        const int wa = collationWeight(nextCodePoint(a, i));
        const int wb = collationWeight(nextCodePoint(b, j));
        // The first differing weight decides; for example "CONSIGNACAO" and "CONSÓRCIO" differ at
        // the S/Ó position, where O outranks S... only if those positions line up.
        if (wa != wb) return wa < wb;
    }
    // If one string ran out first it is a prefix under these weights and sorts first, so "LDO"
    // comes before "LDO_AMF_COMPENSACAO".
    if ((i < a.size()) != (j < b.size())) return j < b.size();
    // Names that differ only in case or accent weigh the same throughout, so a plain byte
    // comparison breaks the tie. "C" (0x43) then sorts before "Ç" (0xC3 ...), which keeps the
    // order strict and repeatable.
    return a < b;
}

// The map is built once, on the first call, as a function-local static, which C++ initialises only
// once even under concurrent first calls.
const std::unordered_map<std::string, const CatalogueFile*>& filesByName() {
    static const auto map = [] {
        std::unordered_map<std::string, const CatalogueFile*> m;
        // Keys are folded stems without ".XML". If two stems folded to the same key, emplace would
        // keep the first. The stored pointers refer to the static kFiles array and stay valid for
        // the whole program.
        for (const auto& f : kFiles) m.emplace(folded(f.stem()), &f);
        return m;
    }();
    return map;
}

// Turns one order list of stems into table pointers, keeping the list's order.
std::vector<const CatalogueFile*> resolveOrder(GenerationType type) {
    std::vector<const CatalogueFile*> order;
    for (auto stem : orderNames(type)) {
        const CatalogueFile* f = findFile(stem);
        // Any stem missing from the table aborts the whole resolution, and the message names the
        // missing stem.
        if (!f) throw std::logic_error(fmt::format("exporter order names unknown file {}", stem));
        order.push_back(f);
    }
    return order;
}

}  // namespace

// Display label with accents for the combo; the array follows the enum's value order.
std::string_view comboItem(GenerationType type) {
    // "ORÇAMENTO" carries the cedilla while tipoPasta's label does not, so these labels cannot be
    // used for folder lookups.
    constexpr std::string_view kItems[] = {"ORÇAMENTO", "CARGA INICIAL", "MENSAL", "TEMPESTIVO"};
    return kItems[static_cast<int>(type)];
}

// Plain-ASCII folder label; generationTypeOfPasta inverts it.
std::string_view tipoPasta(GenerationType type) {
    constexpr std::string_view kLabels[] = {"ORCAMENTO", "CARGA INICIAL", "MENSAL", "TEMPESTIVO"};
    return kLabels[static_cast<int>(type)];
}

// The mapping goes through a table because the two enums list their members in different orders.
TipoEnvio tipoEnvio(GenerationType type) {
    // The export form lists the budget first, the send-type lists the initial load first.
    constexpr TipoEnvio kEnvio[] = {TipoEnvio::Orcamento, TipoEnvio::CargaInicial,
                                    TipoEnvio::Mensal, TipoEnvio::Tempestivo};
    // Indexed by the GenerationType value, so each type gets its own TipoEnvio member whatever
    // that member's numeric value is.
    return kEnvio[static_cast<int>(type)];
}

// Reverse of tipoPasta: it returns the first type whose label matches exactly.
std::optional<GenerationType> generationTypeOfPasta(std::string_view pasta) {
    for (const GenerationType t : kGenerationTypes)
        if (tipoPasta(t) == pasta) return t;
    return std::nullopt;
}

// Converts a combo index to a type. Any index outside 0..3, such as -1 for no selection, gives
// nullopt.
std::optional<GenerationType> generationTypeOfIndex(int index) {
    if (index < 0 || index > 3) return std::nullopt;
    return static_cast<GenerationType>(index);
}

// Each suffix begins with a blank and is appended directly to the stem by itemText; findListItem
// and fileOfItem rely on these same strings.
std::string_view markSuffix(Mark mark) {
    switch (mark) {
        case Mark::Novo2014:
            return " (Novo 2014)";
        case Mark::FolhaPagto:
            return " (Folha Pagto.)";
        case Mark::Vetado:
            return " (Vetado)";
        // None falls out of the switch to the empty view, so an unmarked item text is the bare
        // stem.
        case Mark::None:
            break;
    }
    return {};
}

// For example CONSIGNACAO.XML with Novo2014 gives "CONSIGNACAO (Novo 2014)".
std::string CatalogueFile::itemText() const {
    std::string text(stem());
    text += markSuffix(mark);
    return text;
}

// Exposes the whole table in its declared order, which is grouped by family and is not
// alphabetical.
std::span<const CatalogueFile> catalogue() {
    return kFiles;
}

// Case-insensitive equality over ASCII and Latin-1 letters in UTF-8.
bool sameName(std::string_view a, std::string_view b) {
    // Folding never changes the length, so strings of different lengths can never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Each byte is folded using the previous byte of its own string, so both sides decode
        // their own UTF-8 pairs; "remuneração" equals "REMUNERAÇÃO".
        if (foldByte(i ? a[i - 1] : '\0', a[i]) != foldByte(i ? b[i - 1] : '\0', b[i])) {
            return false;
        }
    }
    return true;
}

// Accepts a name with or without ".XML", in any case, and returns nullptr for names that are not
// in the table.
const CatalogueFile* findFile(std::string_view name) {
    const auto& map = filesByName();
    // "empenho.xml" is looked up as "EMPENHO", the same folded form the map was keyed with.
    const auto it = map.find(folded(withoutExtension(name)));
    return it == map.end() ? nullptr : it->second;
}

// Builds all four display lists on the first call and returns a reference that stays valid for the
// program's lifetime.
const std::vector<std::string>& typeList(GenerationType type) {
    static const auto lists = [] {
        std::array<std::vector<std::string>, 4> all;
        for (auto t : kGenerationTypes) {
            auto& list = all[static_cast<int>(t)];
            for (const auto& f : kFiles) {
                // An entry joins a type's list when its mask includes that type, and the item text
                // carries the mark suffix, so marked files show their tag.
                if (f.hasType(t)) list.push_back(f.itemText());
            }
            // Sorted with the collation above, so suffixed texts sort by their stem first: "X
            // (Vetado)" sorts before "X_Y".
            std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
                return listOrderLess(a, b);
            });
        }
        return all;
    }();
    return lists[static_cast<int>(type)];
}

// All four orders are resolved in one static initialisation, so an unknown stem in any list makes
// every call throw. If the initialiser throws, C++ retries it on the next call.
std::span<const CatalogueFile* const> exporterOrder(GenerationType type) {
    static const std::array<std::vector<const CatalogueFile*>, 4> orders = {
        resolveOrder(GenerationType::Orcamento), resolveOrder(GenerationType::CargaInicial),
        resolveOrder(GenerationType::Mensal), resolveOrder(GenerationType::Tempestivo)};
    // The returned span views a static vector, so it stays valid for as long as the program runs.
    return orders[static_cast<int>(type)];
}

// Returns the zero-based run index of a file within a type's order; for Orcamento, "agencia.xml"
// gives 0.
std::optional<std::size_t> positionInOrder(GenerationType type, std::string_view name) {
    const CatalogueFile* f = findFile(name);
    const auto order = exporterOrder(type);
    const auto it = std::find(order.begin(), order.end(), f);
    // The result is nullopt both for names missing from the table and for files that this type's
    // order does not call.
    if (!f || it == order.end()) return std::nullopt;
    return static_cast<std::size_t>(it - order.begin());
}

// Index 1 selects the _NOVO exporter. Every other value, including 0 and -1, selects the plain
// one.
std::string_view ledgerMovementExporter(int comboMovIndex) {
    return comboMovIndex == 1 ? "MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO"
                              : "MOVIMENTO_CONTA_CONTABIL_TCEMT";
}

// The checks run in this order: the ledger movement file follows the combo, then the accented stem
// gets its ASCII exporter name, and every other file uses its stem.
std::string_view exporterName(const CatalogueFile& file, int comboMovIndex) {
    if (file.file == kLedgerMovementFile) return ledgerMovementExporter(comboMovIndex);
    if (file.stem() == kMarkedStem) return kMarkedStemExporter;
    return file.stem();
}

// Returns an empty string for files produced without data; callers can treat that as "no dataset".
std::string layoutDatasetName(const CatalogueFile& file) {
    if (file.producedWithoutData()) return {};
    // These three files have fixed dataset names that the title-case rule below would not produce.
    if (file.file == "CONTRATO.XML") return "Contratos";
    if (file.file == "LEI_ALTERADA.XML") return "Lei_Altera";
    if (file.file == kLedgerMovementFile) return "Movimento_Conta_Contabil_TCEMT";
    // The remaining stems are title-cased around underscores: "ITEM_LIQUIDACAO_EMPENHO" becomes
    // "Item_Liquidacao_Empenho".
    std::string name(file.stem());
    bool first = true;
    for (char& c : name) {
        // Only ASCII capitals are lowered, so the bytes of accented letters pass through
        // unchanged.
        if (!first && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // This is set after the current character is handled, so only the character right after an
        // underscore, and the very first character, keep their upper case.
        first = c == '_';
    }
    return name;
}

// One step per entry of the type's exporter order, in run order, including the files that yield no
// data.
std::vector<RunStep> runPlan(GenerationType type, int comboMovIndex) {
    std::vector<RunStep> plan;
    for (const CatalogueFile* f : exporterOrder(type)) {
        // Files produced without data still get a step, but with AccountOnly instead of Export, so
        // the run keeps their positions.
        plan.push_back({f, exporterName(*f, comboMovIndex),
                        f->producedWithoutData() ? StepAction::AccountOnly : StepAction::Export});
    }
    return plan;
}

// True only when the type's order calls the file and the file actually produces data.
bool producedBy(GenerationType type, const CatalogueFile& file) {
    // Looks the file up again by its full name, so this matches positionInOrder's case-insensitive
    // lookup.
    return !file.producedWithoutData() && positionInOrder(type, file.file).has_value();
}

// Returns the key columns for files with a declared primary key, separated by ';'; every other
// file gets an empty view.
std::string_view chavePrimaria(const CatalogueFile& file) {
    struct Chave {
        std::string_view file, colunas;
    };
    static constexpr Chave kChaves[] = {
        {"MOVIMENTO_MATERIAL_REQUISICAO.XML",
         "ORG_Codigo;UNOR_Codigo;ELDE_Codigo;SELDE_Codigo;DELDE_Codigo;MVMAT_Data;MVMAT_Tipo;"
         "MVMAT_NumRequisicao"},
    };
    // A linear scan over the key table, matching on the exact file name with ".XML".
    for (const Chave& c : kChaves)
        if (c.file == file.file) return c.colunas;
    return {};
}

// Inverse of itemText: it strips one known mark suffix, in any case, and appends ".XML".
std::string fileOfItem(std::string_view item) {
    for (Mark m : kMarks) {
        // Only the first matching suffix is removed; "CONSIGNACAO (Novo 2014)" becomes
        // "CONSIGNACAO.XML".
        if (endsWithNoCase(item, markSuffix(m))) {
            item.remove_suffix(markSuffix(m).size());
            break;
        }
    }
    // Item texts without a mark simply gain the extension: "EMPENHO" becomes "EMPENHO.XML".
    return std::string(item) + ".XML";
}

// The suffixes are tested without their leading blank. "(Novo 2014)" items stay selectable, while
// Vetado and Folha Pagto items do not.
bool itemSelectable(std::string_view item) {
    return !endsWithNoCase(item, "(Vetado)") && !endsWithNoCase(item, "(Folha Pagto.)");
}

// Rebuilds the items from the type's sorted list; with no type the list stays empty.
void SelectionList::fill(std::optional<GenerationType> type, bool markAllItems) {
    items_.clear();
    if (type) {
        // Whatever flags this brace list sets, markAll below recomputes both enabled and checked
        // for every item.
        for (const auto& text : typeList(*type)) items_.push_back({text, true, false});
    }
    // Runs even on an empty list, where it does nothing.
    markAll(markAllItems);
}

// enabled is recomputed from the item text each time, so disabled items stay disabled whatever was
// set earlier.
void SelectionList::markAll(bool checked) {
    for (auto& item : items_) {
        item.enabled = itemSelectable(item.text);
        // A disabled item is never left checked, so markAll(true) checks every item except the
        // Vetado and Folha Pagto ones.
        item.checked = item.enabled && checked;
    }
}

namespace {

// VerificaSeFazXML's look-up: the bare name first, then each mark appended.
template <class Items>
auto* findListItem(Items& items, std::string_view file) {
    // The ".XML" extension is dropped so the stem can be compared with the item texts.
    const std::string stem(withoutExtension(file));
    // The bare stem is tried first, then the stem with each mark. "CONSIGNACAO.XML" misses on the
    // first pass and matches "CONSIGNACAO (Novo 2014)" on the second.
    for (std::string_view suffix : {std::string_view{}, markSuffix(Mark::Novo2014),
                                    markSuffix(Mark::FolhaPagto), markSuffix(Mark::Vetado)}) {
        const std::string text = stem + std::string(suffix);
        for (auto& item : items) {
            // The first case-insensitive match wins. Each suffix pass scans the whole list, so a
            // miss costs four full scans.
            if (sameName(item.text, text)) return &item;
        }
    }
    // nullptr is cast to the type of &items[0], so a const list yields const Item* and a mutable
    // list yields Item*, which lets one template serve both callers.
    return static_cast<decltype(&items[0])>(nullptr);
}

}  // namespace

// Const look-up by file name; it returns nullptr when the file is not in the current list.
const SelectionList::Item* SelectionList::findItem(std::string_view file) const {
    return findListItem(items_, file);
}

// Reports why a change was refused instead of ignoring it silently.
SelectionList::Result SelectionList::setChecked(std::string_view file, bool checked) {
    Item* item = findListItem(items_, file);
    if (!item) return Result::NotInList;
    // Disabled items keep their checked state, so marked files cannot be turned on by name.
    if (!item->enabled) return Result::Disabled;
    item->checked = checked;
    return Result::Done;
}

// A file that is absent from the list counts as not selected.
bool SelectionList::isSelected(std::string_view file) const {
    const Item* item = findItem(file);
    return item && item->checked;
}

// Counts every checked item; disabled items never count, because markAll and setChecked never
// leave them checked.
int SelectionList::checkedCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.checked; }));
}

}  // namespace aplicmt::engine
