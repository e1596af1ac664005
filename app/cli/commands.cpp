/*
 * Builds the single table of sub-commands that main searches by name. Each row pairs a name and a
 * one-line description with the function that binds the command's options into the shared
 * Invocation and the function that runs it from that Invocation. Each row also carries a help
 * footer with an example and the exit codes. Define functions run while the command line is read;
 * run functions receive the filled Invocation afterwards.
 */
#include "app/cli/commands.h"

namespace aplicmt::cli {

// Each sub-command is defined in its own source file (cmd_<name>.cpp): its options and what
// runs it. A new command adds its two functions here and a row to the table.
void defineExport(CLI::App& app, Invocation& inv);
int runExport(const Invocation& inv);
void defineLog(CLI::App& app, Invocation& inv);
int runLog(const Invocation& inv);
void defineView(CLI::App& app, Invocation& inv);
int runView(const Invocation& inv);
void defineDemo(CLI::App& app, Invocation& inv);
int runDemo(const Invocation& inv);
void defineLrf(CLI::App& app, Invocation& inv);
int runLrf(const Invocation& inv);
void defineDoctor(CLI::App& app, Invocation& inv);
int runDoctor(const Invocation& inv);
void defineAnnex(CLI::App& app, Invocation& inv);
int runAnnex(const Invocation& inv);
void defineDiff(CLI::App& app, Invocation& inv);
int runDiff(const Invocation& inv);
void defineVersion(CLI::App& app, Invocation& inv);
int runVersion(const Invocation& inv);

namespace {

// Said at the end of every command's help that can be stopped.
#define APLICMT_SINAIS "130 ou 143 SIGINT (Ctrl-C) ou SIGTERM o interrompeu; 64 erro de uso."

}  // namespace

// A function-local static, built once on the first call, so every caller gets a reference to the
// same table for the rest of the program.
const std::vector<Command>& commands() {
    // main runs the first row whose name equals inv.command, so names must be unique; a later
    // duplicate would never run. APLICMT_SINAIS joins each footer as an adjacent literal, and the
    // version footer leaves it out.
    static const std::vector<Command> table = {
        {"export", "Gera os arquivos de um tipo de geração para uma entidade e um período",
         defineExport, runExport,
         "Exemplo: aplicmt export --home ~/norva --type mensal --month 05 --out ~/aplic\n"
         "Saída: 0 todos os arquivos gravados (advertências permitidas); 1 arquivos retidos por "
         "erros ou um arquivo de --only que esta versão não gera; 2 uma verificação parou a "
         "geração antes dos arquivos; 3 um erro encerrou a geração; " APLICMT_SINAIS},
        {"log", "Mostra o log de erros e advertências da última geração (LOG_ERROS.XML)", defineLog,
         runLog,
         "Exemplo: aplicmt log --home ~/norva --log-format json\n"
         "Saída: 0 o log foi mostrado; 1 não há LOG_ERROS.XML na pasta do "
         "programa; " APLICMT_SINAIS},
        {"view", "Mostra os campos e os registros de um arquivo XML", defineView, runView,
         "Exemplo: aplicmt view ~/aplic/ORGAO.XML --format json\n"
         "Saída: 0 o arquivo foi mostrado; 1 a saída não pôde ser escrita; 2 o arquivo não é um "
         "pacote de dados legível; " APLICMT_SINAIS},
        {"demo", "Cria uma pasta de demonstração com um município fictício", defineDemo, runDemo,
         "Exemplo: aplicmt demo --home ~/demo\n"
         "Saída: 0 a pasta foi criada; 1 a pasta não pôde ser criada (ou é de outro "
         "programa); " APLICMT_SINAIS},
        {"lrf", "Gera os arquivos texto do LRF Cidadão de um bimestre", defineLrf, runLrf,
         "Exemplo: aplicmt lrf --home ~/norva --bimester 3 --out ~/lrf\n"
         "Saída: 0 todos os arquivos escolhidos gravados; 1 um arquivo não pôde ser gravado; 2 a "
         "pasta não existe; 3 uma consulta parou a geração; " APLICMT_SINAIS},
        {"doctor", "Verifica a instalação antes da primeira geração", defineDoctor, runDoctor,
         "Exemplo: aplicmt doctor --home ~/norva --out ~/aplic\n"
         "Saída: 0 todas as verificações passaram; 1 alguma falhou (cada uma diz o que "
         "fazer); " APLICMT_SINAIS},
        {"annex", "Imprime os anexos do TCE - MT de um mês em PDF", defineAnnex, runAnnex,
         "Exemplo: aplicmt annex --home ~/norva --annex all --month 05 --entity 1 --out ~/anexos\n"
         "Saída: 0 todos os anexos gravados; 2 entidade fora de TABEMPRESA; 3 um anexo não pôde "
         "ser impresso; " APLICMT_SINAIS},
        {"diff", "Compara duas gerações do mesmo mês: o que a nova muda na que foi enviada",
         defineDiff, runDiff,
         "Exemplo: aplicmt diff ~/enviado ~/refeito --only EMPENHO,ORGAO\n"
         "Saída: 0 as pastas são iguais; 1 diferem; 2 uma pasta ou um arquivo não pôde ser lido "
         "(o motivo é dito); " APLICMT_SINAIS},
        {"version", "Mostra a versão e a data de compilação", defineVersion, runVersion,
         "Exemplo: aplicmt version\nSaída: 0."},
    };
    return table;
}

}  // namespace aplicmt::cli
