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
void defineVersion(CLI::App& app, Invocation& inv);
int runVersion(const Invocation& inv);

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"export", "Gera os arquivos de um tipo de geração para uma entidade e um período",
         defineExport, runExport},
        {"log", "Mostra o log de erros e advertências da última geração (LOG_ERROS.XML)", defineLog,
         runLog},
        {"view", "Mostra os campos e os registros de um arquivo XML", defineView, runView},
        {"demo", "Cria uma pasta de demonstração com um município fictício", defineDemo, runDemo},
        {"lrf", "Gera os arquivos texto do LRF Cidadão de um bimestre", defineLrf, runLrf},
        {"doctor", "Verifica a instalação antes da primeira geração", defineDoctor, runDoctor},
        {"annex", "Imprime os anexos do TCE - MT de um mês em PDF", defineAnnex, runAnnex},
        {"version", "Mostra a versão e a data de compilação", defineVersion, runVersion},
    };
    return table;
}

}  // namespace aplicmt::cli
