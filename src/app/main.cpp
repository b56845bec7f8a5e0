/*
 * Entry point of the program. It answers --version and --help on standard output and returns 0
 * before any application object or database exists. Otherwise it blocks the termination signals,
 * creates the application, installs dialog-based messages and hands over to ExecutaPrograma,
 * passing the screen registrations and the login.
 */
#include <cstdio>
#include <cstring>

#include "app/ULogin.h"
#include "app/aplicacao.h"
#include "app/telas.h"
#include "app/versao.h"
#include "kit/core/messages.h"
#include "kit/ui/dialogmessages.h"

int main(int argc, char** argv) {
    // Answered before any window or database is touched.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tesouraria %s (compilado em %s)\n", TESOURARIA_VERSAO,
                        TESOURARIA_DATA_COMPILACAO);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "Uso: tesouraria [--version] [--help]\n"
                "Sistema de Tesouraria da Prefeitura (qxTALOR). Abre o banco de dados indicado\n"
                "em ZELTESOURARIA.INI (seção [DADOS], chave SERVIDOR) e pede o login.\n");
            return 0;
        }
    }
    // This must come before the application is created, so every thread Qt starts afterwards
    // inherits the mask.
    BloqueiaSinaisDeTermino();
    TesourariaApplication app(argc, argv);
    // This is installed before ExecutaPrograma, because its start-up errors are reported through
    // kit::messages().
    kit::setMessageService(std::make_unique<kit::DialogMessageService>());
    return ExecutaPrograma(app, RegistraTelas, TFrm_Login::executa);
}
