// tesouraria-admin: creates, checks, upgrades and copies treasury databases.

#include <termios.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <iostream>
#include <string>

#include "app/versao.h"
#include "data/auditoria.h"
#include "data/conexao.h"
#include "data/copia.h"
#include "data/criacao.h"
#include "data/demodata.h"
#include "data/schema.h"
#include "data/verificacao.h"

namespace {

// Both this and err() keep one stream per process, built on the first call and reused, so
// everything written to stdout or stderr goes through the same buffer and stays in order.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Writes the help to the given stream and returns the status. The defaults make a bare `return
// usage();` report a bad command line on stderr with exit code 2, while --help passes stdout and
// 0.
int usage(QTextStream& onde = err(), int status = 2) {
    onde << "Uso:\n"
            "  tesouraria-admin init BANCO [--demo] [opções]\n"
            "      cria um banco de dados novo (arquivo local ou \"servidor:/caminho\"), com\n"
            "      dados de demonstração quando --demo é dado; num servidor cria também o\n"
            "      usuário do programa e mostra as linhas do ZELTESOURARIA.INI\n"
            "  tesouraria-admin check BANCO [opções]\n"
            "      recalcula saldos diários, saldos das notas e valores pagos dos empenhos\n"
            "      e lista as diferenças (código de saída 0 só quando tudo confere)\n"
            "  tesouraria-admin upgrade BANCO [opções]\n"
            "      atualiza a estrutura de um banco de dados de versão anterior\n"
            "  tesouraria-admin backup BANCO ARQUIVO.fbk [opções]\n"
            "      cópia de segurança do Firebird (como o gbak), também com o programa aberto\n"
            "      no banco; o arquivo fica neste computador, também quando o banco está num\n"
            "      servidor, e só é gravado depois de restaurado num banco provisório que\n"
            "      passou na verificação dos saldos\n"
            "  tesouraria-admin restore ARQUIVO.fbk BANCO [opções]\n"
            "      cria o BANCO (que não pode existir) a partir da cópia e verifica os saldos\n"
            "  tesouraria-admin audit seal BANCO [opções]\n"
            "      sela a trilha de auditoria: encadeia o hash SHA-256 das linhas novas\n"
            "  tesouraria-admin audit verify BANCO [opções]\n"
            "      refaz a cadeia e aponta a primeira linha alterada, removida ou incluída\n"
            "      fora de ordem (código de saída 0 só quando tudo confere)\n"
            "  tesouraria-admin sql BANCO [opções]\n"
            "      abre o isql-fb no banco, também com o programa aberto nele\n"
            "Opções:\n"
            "  --usuario U            usuário do Firebird (SYSDBA quando omitido)\n"
            "  --senha-arquivo F      lê a senha da primeira linha do arquivo F\n"
            "  --senha S              a senha na linha de comando (visível a outros usuários;\n"
            "                         prefira TESOURARIA_SENHA, --senha-arquivo ou a pergunta)\n"
            "  --senha-admin-arquivo F  (init) senha do primeiro administrador do programa\n"
            "  --usuario-programa U   (init) usuário do programa no servidor (TESOURARIA)\n"
            "Num servidor, sem senha dada, ela vem de TESOURARIA_SENHA ou é perguntada.\n"
            "Sem --demo, a senha do administrador (login ADMIN) vem de --senha-admin-arquivo,\n"
            "de TESOURARIA_SENHA_ADMIN ou da pergunta; sem terminal, é gerada e mostrada.\n"
            "  tesouraria-admin --version   mostra a versão\n"
            "  tesouraria-admin --help      mostra esta ajuda\n";
    return status;
}

// Only the first line counts, with every CR and LF removed, so a file saved with Windows line
// endings gives the same password. When the file can't be opened, *ok is false and the result is
// empty. An empty file opens fine and gives an empty password with *ok true.
QString firstLineOf(const QString& path, bool* ok) {
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(f.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))
               : QString();
}

// Asks on the terminal without echo; null when there is no terminal.
QString prompt(const QString& question) {
    // Without a terminal the result is a null string; callers only test isEmpty, so this is
    // handled like an empty answer.
    if (!::isatty(STDIN_FILENO))
        return {};
    // The question goes to stderr, so stdout carries only results, and it is flushed so it appears
    // before the read blocks.
    err() << question << Qt::flush;
    termios old{};
    // If the terminal settings can't be read, echo stays on but the line is still read.
    const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        // Only ECHO is cleared; canonical mode stays, so getline still gets a whole line ended by
        // Enter.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    // The saved settings are put back even when getline hit end of input, which leaves the line
    // empty.
    if (tty)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The Enter the operator typed wasn't echoed, so the newline is written here.
    err() << "\n" << Qt::flush;
    return QString::fromStdString(line);
}

// An external Firebird tool run on the database, with the embedded engine's
// configuration of this process (so that it shares a file the program has open)
// or the credentials in its environment (never on its command line).
int runTool(const QString& tool, QStringList arguments, const fb::ConnectParams& params) {
    // For a local database the embedded engine's environment is prepared first; if that fails, the
    // message is printed and the tool isn't started.
    if (!params.isRemote()) {
        try {
            fb::prepareEmbeddedEnvironment();
        } catch (const fb::Error& e) {
            err() << e.message() << "\n";
            return 1;
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // FIREBIRD, FIREBIRD_LOCK
    // The user is always set. An empty password removes any inherited ISC_PASSWORD, so a value
    // from the caller's shell isn't used in its place.
    env.insert(QStringLiteral("ISC_USER"), params.user);
    if (!params.password.isEmpty())
        env.insert(QStringLiteral("ISC_PASSWORD"), params.password);
    else
        env.remove(QStringLiteral("ISC_PASSWORD"));
    QProcess p;
    p.setProcessEnvironment(env);
    // Output, errors and input all stay on this terminal, so an interactive tool such as isql-fb
    // can talk to the operator directly.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ForwardedInputChannel);
    p.start(tool, arguments);
    // Failure to start usually means the program isn't installed or isn't on the PATH.
    if (!p.waitForStarted()) {
        err() << "Não foi possível executar " << tool
              << " (pacote firebird3.0-utils instalado?).\n";
        return 1;
    }
    // -1 waits with no time limit, since an interactive session can last any length of time.
    p.waitForFinished(-1);
    // A crash is reported as 1; otherwise the tool's own exit code becomes this program's.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // --version and --help are honoured anywhere on the line and before any other checking, so
    // they work even alongside otherwise invalid arguments.
    if (args.contains(QLatin1String("--version"))) {
        out() << "tesouraria-admin " << TESOURARIA_VERSAO << " (compilado em "
              << TESOURARIA_DATA_COMPILACAO << ")\n";
        return 0;
    }
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h")))
        return usage(out(), 0);
    // At least a command and a database (or, for restore, a file) are needed.
    if (args.size() < 2)
        return usage();
    // Arguments are consumed from the front, so what is left after the positionals is read as
    // options.
    QString command = args.takeFirst();
    // "audit seal BANCO" and "audit verify BANCO".
    if (command == QLatin1String("audit")) {
        // "audit" needs a subcommand plus the database.
        if (args.size() < 2)
            return usage();
        const QString sub = args.takeFirst();
        if (sub != QLatin1String("seal") && sub != QLatin1String("verify"))
            return usage();
        // Merging the two words into one command lets the dispatch below use single string
        // comparisons.
        command = QStringLiteral("audit-") + sub;
    }
    fb::ConnectParams params;
    // For restore the first positional is the backup file. For example, with "restore copia.fbk
    // novo.fdb" database is "copia.fbk" and backupFile is "novo.fdb" until the swap below
    // exchanges them.
    params.database = args.takeFirst();
    QString backupFile;
    if (command == QLatin1String("backup") || command == QLatin1String("restore")) {
        if (args.isEmpty())
            return usage();
        backupFile = args.takeFirst();
        if (command == QLatin1String("restore"))
            std::swap(backupFile, params.database);  // restore FILE DATABASE
    }
    bool demo = false;
    bool passwordGiven = false;
    QString adminPassword;
    // The program user defaults to data::kProgramUser; --usuario-programa overrides it,
    // upper-cased.
    QString programUser = QString::fromLatin1(data::kProgramUser);
    // An option that needs a value but comes last, an unknown option or an extra positional all
    // end in usage with exit code 2.
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        bool ok = true;
        if (a == QLatin1String("--demo"))
            demo = true;
        else if (a == QLatin1String("--usuario") && !args.isEmpty())
            params.user = args.takeFirst();
        else if (a == QLatin1String("--senha") && !args.isEmpty()) {
            params.password = args.takeFirst();
            // Counts as given even when empty, so an explicit empty --senha or an empty first line
            // in the file skips the environment and the prompt.
            passwordGiven = true;
        } else if (a == QLatin1String("--senha-arquivo") && !args.isEmpty()) {
            const QString file = args.takeFirst();
            params.password = firstLineOf(file, &ok);
            passwordGiven = true;
            if (!ok) {
                err() << "O arquivo de senha \"" << file << "\" não pôde ser lido.\n";
                return 1;
            }
        } else if (a == QLatin1String("--senha-admin-arquivo") && !args.isEmpty()) {
            const QString file = args.takeFirst();
            adminPassword = firstLineOf(file, &ok);
            if (!ok) {
                err() << "O arquivo de senha \"" << file << "\" não pôde ser lido.\n";
                return 1;
            }
        } else if (a == QLatin1String("--usuario-programa") && !args.isEmpty())
            programUser = args.takeFirst().toUpper();
        else
            return usage();
    }
    // Only a remote database falls back to TESOURARIA_SENHA and then the prompt; a local one uses
    // whatever password was given, possibly none.
    if (!passwordGiven && params.isRemote()) {
        if (qEnvironmentVariableIsSet("TESOURARIA_SENHA"))
            params.password = qEnvironmentVariable("TESOURARIA_SENHA");
        else
            params.password = prompt(QStringLiteral("Senha de %1 no servidor: ").arg(params.user));
    }

    if (command == QLatin1String("backup") || command == QLatin1String("restore")) {
        QString fase;
        // Prints each phase name once, when it changes, ignores both counts and returns true every
        // time.
        const data::ProgressoCopia progresso = [&](const QString& f, qint64, qint64) {
            if (f != fase)
                err() << (fase = f) << "...\n" << Qt::flush;
            return true;
        };
        // Both kinds of error end with the message on stderr and exit code 1; the success line is
        // printed only when the call returned normally.
        try {
            if (command == QLatin1String("backup"))
                data::fazCopia(params, backupFile, progresso);
            else
                data::restauraCopia(backupFile, params, progresso);
        } catch (const data::CopiaError& e) {
            err() << e.message() << "\n";
            return 1;
        } catch (const fb::Error& e) {
            err() << e.message() << "\n";
            return 1;
        }
        out() << (command == QLatin1String("backup")
                      ? QStringLiteral("Cópia de segurança gravada e verificada: %1\n")
                            .arg(backupFile)
                      : QStringLiteral("Banco restaurado e verificado: %1\n").arg(params.database));
        return 0;
    }
    // The database is the only argument; credentials reach isql-fb through the environment set up
    // in runTool.
    if (command == QLatin1String("sql"))
        return runTool(QStringLiteral("isql-fb"), {params.database}, params);

    if (command == QLatin1String("init")) {
        // The demo data brings its own fixed logins, so no admin password is sought. Otherwise the
        // order is the file option, then TESOURARIA_SENHA_ADMIN, then the prompt.
        if (!demo && adminPassword.isEmpty()) {
            adminPassword = qEnvironmentVariable("TESOURARIA_SENHA_ADMIN");
            if (adminPassword.isEmpty()) {
                adminPassword = prompt(QStringLiteral(
                    "Senha do administrador do programa (login ADMIN, até 8 caracteres; "
                    "vazia para gerar uma): "));
            }
        }
        // Only a password actually supplied is checked, and a rejected one stops before anything
        // is created. An empty one reaches createDatabase as is, and its return value is then
        // shown as the generated password.
        if (!adminPassword.isEmpty()) {
            const QString problem = data::checkAdminPassword(adminPassword);
            if (!problem.isEmpty()) {
                err() << problem << "\n";
                return 1;
            }
        }
        QString used;
        try {
            // `used` is printed only in the branch where no admin password was supplied.
            used = data::createDatabase(params, demo, adminPassword);
        } catch (const fb::Error& e) {
            err() << data::describeConnectionError(params.database, e) << "\n";
            return 1;
        } catch (const data::SchemaError& e) {
            err() << e.message() << "\n";
            return 1;
        }
        out() << "Banco de dados criado: " << params.database
              << (demo ? " (com dados de demonstração)" : "") << "\n";
        if (demo)
            out() << "Administrador do programa: login " << data::kDemoAdminLogin << ", senha "
                  << data::kDemoAdminPassword << " (demonstração).\n"
                  << "Operador da tesouraria (menu restrito): login " << data::kDemoClerkLogin
                  << ", senha " << data::kDemoClerkPassword << ".\n";
        else if (adminPassword.isEmpty())
            out() << "Administrador do programa: login ADMIN, senha " << used
                  << " (gerada agora; anote-a, ela não será mostrada de novo).\n";
        else
            out() << "Administrador do programa: login ADMIN, com a senha informada.\n";
        // A local database needs no program user: the INI lines name only the file.
        if (!params.isRemote()) {
            out() << "\nLinhas do ZELTESOURARIA.INI:\n[DADOS]\nSERVIDOR=" << params.database
                  << "\n";
            return 0;
        }
        // The program's own user on the server, with the role's rights only.
        try {
            fb::Connection connection(params);
            // TESOURARIA_SENHA_PROGRAMA, when set, fixes the program user's password; otherwise a
            // 16-character one is generated.
            QString programPassword = qEnvironmentVariable("TESOURARIA_SENHA_PROGRAMA");
            if (programPassword.isEmpty())
                programPassword = data::generatePassword(16);
            // When the user already existed its password is left unchanged, so the INI shows a
            // placeholder instead of the unused new password.
            const bool created = data::ensureProgramUser(connection, programUser, programPassword);
            out() << (created ? "Usuário do programa criado no servidor: "
                              : "Usuário do programa já existia no servidor (senha mantida): ")
                  << programUser << "\n";
            out() << "\nLinhas do ZELTESOURARIA.INI (proteja o arquivo: chmod 600):\n[DADOS]\n"
                  << "SERVIDOR=" << params.database << "\nUSUARIO=" << programUser << "\nSENHA="
                  << (created ? programPassword
                              : QStringLiteral("<a senha já definida para ") + programUser +
                                    QLatin1Char('>'))
                  << "\nPAPEL=" << data::kProgramRole << "\n";
        } catch (const fb::Error& e) {
            // At this point the database itself already exists; only the program user is missing,
            // yet the exit code is 1.
            err() << data::describeDatabaseError(params.database, e) << "\n"
                  << "O usuário do programa não foi criado; o banco de dados foi criado.\n";
            return 1;
        }
        return 0;
    }

    if (command == QLatin1String("audit-seal") || command == QLatin1String("audit-verify")) {
        try {
            fb::Connection c(params);
            if (command == QLatin1String("audit-seal")) {
                const data::SeloAuditoria s = data::selaAuditoria(c);
                // Nothing new to seal is not an error: exit code 0.
                if (s.linhas == 0)
                    out() << "Nada a selar: nenhuma linha nova na trilha de auditoria.\n";
                else
                    out() << "Trilha de auditoria selada: " << s.linhas << " linha(s), até a "
                          << s.ate << "; selo " << s.hash << "\n";
                return 0;
            }
            const data::VerificacaoAuditoria v = data::verificaAuditoria(c);
            // A broken chain is reported on stdout with exit code 1, so scripts can test the
            // result.
            if (!v.ok) {
                out() << v.problema << "\n";
                return 1;
            }
            out() << "Trilha de auditoria íntegra: " << v.verificadas << " linha(s) sob " << v.selos
                  << " selo(s); " << v.naoSeladas << " linha(s) ainda sem selo.\n";
            return 0;
        } catch (const fb::Error& e) {
            err() << data::describeConnectionError(params.database, e) << "\n";
            return 1;
        }
    }
    // Anything other than check or upgrade reaching here is unknown: the message is printed, then
    // usage with exit code 2.
    if (command != QLatin1String("check") && command != QLatin1String("upgrade")) {
        err() << "Comando desconhecido: " << command << "\n\n";
        return usage();
    }
    // The connection is opened in its own try so that failing to connect is described with
    // describeConnectionError. Errors during check or upgrade use describeDatabaseError.
    std::unique_ptr<fb::Connection> connection;
    try {
        connection = std::make_unique<fb::Connection>(params);
    } catch (const fb::Error& e) {
        err() << data::describeConnectionError(params.database, e) << "\n";
        return 1;
    }
    try {
        if (command == QLatin1String("check")) {
            // A negative version means the database records none.
            const int version = data::databaseVersion(*connection);
            if (version < 0) {
                err() << "O banco de dados \"" << params.database
                      << "\" não é um banco de dados da Tesouraria (não registra sua versão).\n";
                return 1;
            }
            // Values are only compared on the schema this program knows; any other version, older
            // or newer, exits 1 pointing to upgrade.
            if (version != data::programSchemaVersion()) {
                err() << "Versão do banco de dados: " << version << "; este programa usa a versão "
                      << data::programSchemaVersion()
                      << ". Atualize-o com: tesouraria-admin upgrade.\n";
                return 1;
            }
            // Every difference is printed; exit code 0 only when the list is empty.
            const QStringList differences = data::verifyDerivedValues(*connection);
            for (const QString& d : differences) out() << d << "\n";
            if (differences.isEmpty()) {
                out() << "Tudo confere: saldos diários, saldos das notas e valores pagos dos "
                         "empenhos.\n";
                return 0;
            }
            out() << differences.size() << " diferença(s) encontrada(s).\n";
            return 1;
        }
        // The role's grants are applied after every upgrade call, whatever version was found.
        const int found = data::upgradeSchema(*connection);
        data::grantProgramRole(*connection);
        out() << "Banco de dados na versão " << data::programSchemaVersion()
              << " (estava na versão " << found << ").\n";
        return 0;
    } catch (const fb::Error& e) {
        err() << data::describeDatabaseError(params.database, e) << "\n";
        return 1;
    } catch (const data::SchemaError& e) {
        err() << e.message() << "\n";
        return 1;
    }
}
