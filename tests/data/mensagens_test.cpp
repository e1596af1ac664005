// What the user reads when the database or the disk refuses: the cause and the remedy, in
// Portuguese, never the system's English alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "data/trava_motor.h"

using namespace aplicmt;

TEST(Mensagens, ADatabaseHeldByAnotherProgramNamesTheFileTheCauseAndTheRemedy) {
    // The engine's own words when another process opened the file without a server.
    const std::string motor =
        "I/O error during \"lock\" operation for file \"/dados/NORVA2014.FDB\"\n-Database "
        "already opened with engine instance, incompatible with current";
    EXPECT_EQ(fb::mensagemMotor(motor),
              "A base de dados /dados/NORVA2014.FDB está aberta por outro programa (o "
              "aplicmt-desktop, outra execução do aplicmt ou o sistema de contabilidade), que a "
              "abriu sem servidor: assim ela serve a um programa de cada vez. O que fazer: feche o "
              "outro programa e tente de novo; para usar a base em vários programas ao mesmo "
              "tempo, use um servidor Firebird (Servidor no NORVA.INI).");
    // Any other engine message passes as it is.
    EXPECT_EQ(fb::mensagemMotor("Table unknown\n-XYZ"), "Table unknown\n-XYZ");
}

TEST(Mensagens, FileSystemFailuresNameThePathTheCauseAndTheRemedy) {
    struct Caso {
        int erro;
        const char* causa;
        const char* remedio;
    };
    const Caso casos[] = {
        {EROFS, "o disco ou a pasta compartilhada só permite leitura",
         "escolha uma pasta em que se possa gravar"},
        {ENOSPC, "não há espaço livre no disco (ou a cota do usuário acabou)",
         "libere espaço no disco e tente de novo"},
        {ENOTDIR, "um arquivo ocupa o lugar de uma das pastas do caminho",
         "renomeie ou apague esse arquivo, ou escolha outra pasta"},
        {EBUSY, "o arquivo está em uso por outro programa",
         "feche o programa que o usa e tente de novo"},
        {ENAMETOOLONG, "o caminho é longo demais", "escolha uma pasta de caminho mais curto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.erro);
        EXPECT_EQ(fb::mensagemArquivo("apagar o arquivo", "/saida/EMPENHO.XML",
                                      std::error_code(c.erro, std::generic_category())),
                  std::string("Não foi possível apagar o arquivo '/saida/EMPENHO.XML': ") +
                      c.causa + ". O que fazer: " + c.remedio + ".");
    }
    // Permission: the user is named, for whoever gives the permission.
    const std::string negado = fb::mensagemArquivo(
        "criar a pasta", "/saida/MENSAL", std::error_code(EACCES, std::generic_category()));
    EXPECT_EQ(negado.rfind("Não foi possível criar a pasta '/saida/MENSAL': o usuário ", 0), 0u)
        << negado;
    EXPECT_NE(negado.find("não tem permissão para isso nesta pasta. O que fazer: peça a "
                          "permissão de escrita na pasta ou escolha outra pasta."),
              std::string::npos)
        << negado;
}
