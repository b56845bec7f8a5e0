// Deployment and start-up: the configuration file, the reasons given for a
// database that cannot be opened, the embedded engine's private configuration,
// the connection request's limits, signals at start-up and the credentials.

#include <sys/stat.h>
#include <unistd.h>
#include <QProcess>
#include <QUuid>
#include <QtTest>

#include <cerrno>
#include <csignal>

#include "data/conexao.h"
#include "data/copia.h"
#include "data/criacao.h"
#include "data/schema.h"
#include "data/senha.h"
#include "kit/db/database.h"
#include "testdb.h"

// Qt Test runs each private slot as a test case, and a slot whose name ends in _data first
// supplies the rows that the slot of the same name reads with QFETCH.
class TstImplantacao : public QObject {
    Q_OBJECT
private slots:
    // Records whether FIREBIRD was already in the environment when the test process began;
    // processesShareAnEmbeddedFile checks this to skip its checks of a per-process configuration
    // folder.
    void initTestCase() { firebirdPreset_ = qEnvironmentVariableIsSet("FIREBIRD"); }
    void iniEncodings_data();
    void iniEncodings();
    void connectionReasons_data();
    void connectionReasons();
    void adminCheckErrorAfterConnecting();
    void oversizedConnectionValues_data();
    void oversizedConnectionValues();
    void programUserOnServer();
    void plantedConfigurationFolderRefused_data();
    void plantedConfigurationFolderRefused();
    void processesShareAnEmbeddedFile();
    void terminationSignalDuringStartUpError_data();
    void terminationSignalDuringStartUpError();
    void passwordInConfigurationFile_data();
    void passwordInConfigurationFile();
    void firstAdministratorPassword_data();
    void firstAdministratorPassword();

private:
    bool firebirdPreset_ = false;  // then the process uses that configuration as it is
    // Resolves the helper programs beside the test executable, so tesouraria and tesouraria-admin
    // must be built into the same directory as this test.
    static QString buildPath(const char* name) {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    }
};

// Every row holds the same path, with a cedilla and an accented capital, written as UTF-8 or
// Latin-1, with LF or CRLF endings, with a byte-order mark or without a final newline, and each
// must read back as the identical QString.
void TstImplantacao::iniEncodings_data() {
    QTest::addColumn<QByteArray>("content");
    // The two arrays differ only in the accented letters, which take two bytes each in UTF-8 and
    // one in Latin-1, so the reader must tell the encodings apart.
    const QByteArray utf8 = QStringLiteral("/dados/finanças/Tesouraria Ágil.fdb").toUtf8();
    const QByteArray latin1 = QStringLiteral("/dados/finanças/Tesouraria Ágil.fdb").toLatin1();
    QTest::newRow("utf-8, LF") << "[DADOS]\nSERVIDOR=" + utf8 + "\n";
    QTest::newRow("utf-8, CRLF") << "[DADOS]\r\nSERVIDOR=" + utf8 + "\r\n";
    // These three bytes are the UTF-8 byte-order mark; the row passes only if the reader gets past
    // them to the "[DADOS]" section header.
    QTest::newRow("utf-8 com BOM") << "\xEF\xBB\xBF[DADOS]\r\nSERVIDOR=" + utf8 + "\r\n";
    QTest::newRow("latin-1, CRLF") << "[DADOS]\r\nSERVIDOR=" + latin1 + "\r\n";
    // With no newline after the value, the last line must still be taken as complete.
    QTest::newRow("latin-1, LF, sem fim de linha") << "[DADOS]\nSERVIDOR=" + latin1;
}

// The content is written as raw bytes so that Qt applies no encoding of its own, and the result is
// then compared with the Unicode literal.
void TstImplantacao::iniEncodings() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ZELTESOURARIA.INI"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const data::ConnectionConfig c = data::readConnectionConfig(ini);
    QVERIFY2(c.ok(), qPrintable(c.error));
    QCOMPARE(c.params.database, QStringLiteral("/dados/finanças/Tesouraria Ágil.fdb"));
}

// Each row gives a location, the engine status codes of the failure and a fragment that the
// produced description must contain.
void TstImplantacao::connectionReasons_data() {
    // Refusals that used to fall back to a generic text.
    QTest::addColumn<QString>("location");
    // The codes travel as a QVariantList of 64-bit literals and are converted to long in the test
    // method, which is the type fb::Error takes.
    QTest::addColumn<QVariantList>("codes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("conexão rejeitada")
        << "srv:/dados/x.fdb" << QVariantList{335544421LL} << "O servidor recusou a conexão";
    QTest::newRow("sem permissão")
        << "srv:/dados/x.fdb" << QVariantList{335544352LL} << "não tem permissão para abrir";
    QTest::newRow("fechado para manutenção")
        << "srv:/dados/x.fdb" << QVariantList{335544528LL} << "fechado para manutenção";
    QTest::newRow("arquivo inexistente no servidor")
        << "srv:/dados/x.fdb" << QVariantList{335544344LL, 335544734LL} << "não existe no servidor";
    // A code with no specific text of its own: the expected text shows that the first line of the
    // engine's message is quoted after a fixed prefix, and the second line is left out.
    QTest::newRow("outra causa") << "srv:/dados/x.fdb" << QVariantList{335544999LL}
                                 << "O Firebird recusou a abertura: motivo do motor";
}

void TstImplantacao::connectionReasons() {
    QFETCH(QString, location);
    QFETCH(QVariantList, codes);
    QFETCH(QString, reason);
    QVector<long> list;
    for (const QVariant& c : codes) list << static_cast<long>(c.toLongLong());
    // Only the row that carries this code also gets ENOENT as its operating-system error, so the
    // "does not exist" reason can rely on both values.
    const int os = list.contains(335544734L) ? ENOENT : 0;
    // The error is built by hand, with no engine call, and uses two message lines, so the test can
    // see that only the first line is quoted.
    const fb::Error e(QStringLiteral("motivo do motor\nsegunda linha"), list, -902,
                      fb::Error::Kind::Database, os);
    const QString text = data::describeConnectionError(location, e);
    QVERIFY2(text.contains(reason), qPrintable(text));
    // No row may produce the generic sentence followed by a line break, which would put the engine
    // text beneath a vague opener.
    QVERIFY(!text.contains(QStringLiteral("não pôde ser aberto.\n")));
}

// Builds a file that has only VERSAOBD, holding the current version. The admin tool's check must
// connect and then fail on a missing table, with exit code 1 and a database error rather than a
// connection error.
void TstImplantacao::adminCheckErrorAfterConnecting() {
    // A Firebird database that claims this program's version but lacks its tables:
    // the check connects, then fails; that is not a connection failure.
    QTemporaryDir dir;
    // Only the database is set; user and password keep their ConnectParams defaults for the
    // embedded file.
    fb::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("incompleto.fdb"));
    {
        auto c = fb::Connection::create(p);
        fb::Transaction tr(*c);
        tr.executeImmediate(QStringLiteral(
            "CREATE TABLE VERSAOBD (VERSAO INTEGER NOT NULL, DTATUALIZACAO TIMESTAMP)"));
        // The table is committed in its own transaction; the insert then runs in a second
        // transaction against the committed table.
        tr.commit();
        fb::Transaction t2(*c);
        // The row carries programSchemaVersion(), so the version test passes and any failure must
        // come from the checks that follow it.
        t2.executeImmediate(QStringLiteral("INSERT INTO VERSAOBD VALUES (%1, CURRENT_TIMESTAMP)")
                                .arg(data::programSchemaVersion()));
        t2.commit();
    }
    QProcess admin;
    admin.start(buildPath("tesouraria-admin"), {QStringLiteral("check"), p.database});
    QVERIFY(admin.waitForFinished(60000));
    const QString text = QString::fromUtf8(admin.readAllStandardError());
    QCOMPARE(admin.exitCode(), 1);
    QVERIFY2(!text.contains(QStringLiteral("Não foi possível conectar")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Erro no banco de dados")), qPrintable(text));
    // Either table name is accepted, whichever one the check finds missing first.
    QVERIFY2(text.contains(QStringLiteral("LANCAMENTO")) || text.contains(QStringLiteral("SALDO")),
             qPrintable(text));

    // And one that is not a treasury database is named so, not as "version -1".
    fb::ConnectParams other;
    other.database = dir.filePath(QStringLiteral("outro.fdb"));
    // An empty database with no VERSAOBD; the connection is discarded, and the reused QProcess
    // starts again after its first run has finished.
    fb::Connection::create(other);
    admin.start(buildPath("tesouraria-admin"), {QStringLiteral("check"), other.database});
    QVERIFY(admin.waitForFinished(60000));
    QVERIFY(QString::fromUtf8(admin.readAllStandardError())
                .contains(QStringLiteral("não é um banco de dados da Tesouraria")));
}

// Each of the three fields is tried at 255, 256 and 70000 characters; 255 is the longest length
// that must pass this layer.
void TstImplantacao::oversizedConnectionValues_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("refused");
    for (const char* field : {"usuario", "senha", "papel"}) {
        QTest::addRow("%s de 255", field) << QString::fromLatin1(field) << 255 << false;
        QTest::addRow("%s de 256", field) << QString::fromLatin1(field) << 256 << true;
        QTest::addRow("%s de 70000", field) << QString::fromLatin1(field) << 70000 << true;
    }
}

// Sets the one named field to length copies of 'A', opens a connection directly and classifies
// whatever is thrown.
void TstImplantacao::oversizedConnectionValues() {
    QFETCH(QString, field);
    QFETCH(int, length);
    QFETCH(bool, refused);
    // Static, so one embedded database serves every data row: it is created on the first row and
    // kept until the process exits.
    static std::unique_ptr<TestDatabase> t = TestDatabase::embedded();
    fb::ConnectParams p = t->params();
    const QString value(length, QLatin1Char('A'));
    if (field == QLatin1String("usuario"))
        p.user = value;
    else if (field == QLatin1String("senha"))
        p.password = value;
    else
        p.role = value;
    try {
        fb::Connection c(p);
        // Reached only if the connection opened; a row that expects a refusal fails here.
        QVERIFY2(!refused, "accepted");
    } catch (const fb::Error& e) {
        if (!refused) {  // it reached the engine intact, which may refuse it itself
            QVERIFY2(e.kind() == fb::Error::Kind::Database, qPrintable(e.message()));
            return;
        }
        // Refused by this layer, before the client library, with a message saying so.
        QCOMPARE(e.kind(), fb::Error::Kind::Input);
        QVERIFY2(e.message().contains(QStringLiteral("no máximo 255")), qPrintable(e.message()));
        // The user-facing description must carry the limit as well, not only the exception
        // message.
        QVERIFY(data::describeConnectionError(p.database, e).contains(QStringLiteral("255")));
    }
}

// Needs the server named by ZEL_TEST_SERVER. It creates a fresh database with the tool's init and
// --usuario-programa, then checks what that user can and cannot do through the program's role.
void TstImplantacao::programUserOnServer() {
    if (!TestDatabase::serverConfigured())
        QSKIP("no Firebird server configured (the test command starts one: ZEL_TEST_SERVER)");
    // Ten uppercased hex digits of a fresh UUID, such as "3F9A0C12BE"; the user becomes
    // "T3F9A0C12BE" and the database file "3F9A0C12BE.fdb", so concurrent runs do not collide.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    const QString user = QStringLiteral("T") + tag;
    // For example, server "localhost" and directory "/srv/fb" give
    // "localhost:/srv/fb/3F9A0C12BE.fdb".
    const QString database = QStringLiteral("%1:%2/%3.fdb")
                                 .arg(qEnvironmentVariable("ZEL_TEST_SERVER"),
                                      qEnvironmentVariable("ZEL_TEST_SERVER_DIR"), tag);
    fb::ConnectParams admin;
    admin.database = database;
    admin.password = qEnvironmentVariable("ZEL_TEST_SERVER_PASSWORD");
    // Runs on every exit, including a failed QVERIFY that returns early. It drops the user and
    // then the database, and swallows exceptions so that cleanup never replaces the test's own
    // verdict.
    auto cleanUp = qScopeGuard([&] {
        try {
            fb::Connection c(admin);
            fb::Transaction tr(c);
            // The user is dropped by its own statement because it exists on the server apart from
            // the database file dropped next.
            tr.executeImmediate(QStringLiteral("DROP USER ") + user);
            tr.commit();
            c.drop();
        } catch (...) {
        }
    });
    // The administrator's password from the environment, never on the command line.
    QProcess init;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TESOURARIA_SENHA carries the server administrator's password; TESOURARIA_SENHA_ADMIN sets
    // the program's first ADMIN password, which is checked further down against the stored hash.
    env.insert(QStringLiteral("TESOURARIA_SENHA"), admin.password);
    env.insert(QStringLiteral("TESOURARIA_SENHA_ADMIN"), QStringLiteral("PRIMEIRA"));
    init.setProcessEnvironment(env);
    init.start(buildPath("tesouraria-admin"),
               {QStringLiteral("init"), database, QStringLiteral("--usuario-programa"), user});
    // Closing stdin means the tool reads end of input instead of waiting for typed answers.
    init.closeWriteChannel();
    QVERIFY(init.waitForFinished(120000));
    const QString printed = QString::fromUtf8(init.readAllStandardOutput());
    QVERIFY2(init.exitCode() == 0, qPrintable(printed + init.readAllStandardError()));
    // It prints the lines of the configuration file; the program reads them.
    const int at = printed.indexOf(QStringLiteral("[DADOS]"));
    QVERIFY2(at >= 0, qPrintable(printed));
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ZELTESOURARIA.INI"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(printed.mid(at).toUtf8());
    f.close();
    // The file holds a password, and readConnectionConfig refuses one that group or others can
    // read (see passwordInConfigurationFile), so the file is restricted to its owner.
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const data::ConnectionConfig config = data::readConnectionConfig(ini);
    QVERIFY2(config.ok(), qPrintable(config.error));
    QCOMPARE(config.params.user, user);
    // The generated password must be at least 12 characters long.
    QVERIFY(config.params.password.size() >= 12);
    QCOMPARE(config.params.role, QString::fromLatin1(data::kProgramRole));

    // Through the role it does what the program does: codes, rows, the balance upkeep.
    kit::Database db(config.params);
    QVERIFY_DB(db.open());
    // Must succeed under the program's role, which, as checked further down, cannot create tables.
    QVERIFY_DB(data::upgradeSchema(db.connection()));
    QVERIFY_DB(db.execute(QStringLiteral("INSERT INTO RECURSO (CDRECURSO, NOME) VALUES (1, 'R')")));
    int code = 0;
    // The procedure returns the next entry code in its CODIGO output. The assignment sits inside
    // QVERIFY_DB, so a failure of the call is reported by that macro.
    QVERIFY_DB(code = db.callProcedure(QStringLiteral("INCREMENTA_CD_LANCAMENTO"))
                          .value(QStringLiteral("CODIGO"))
                          .toInt());
    QVERIFY_DB(db.execute(QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, "
                                         "CDRECURSO) VALUES (:C, CURRENT_DATE, 'C', 12.5, 1)"),
                          {{QStringLiteral("C"), code}}));
    // A single 'C' entry of 12.5 on a new database must leave the cash balance at 12.50, which is
    // 1250 cents.
    QVERIFY_DB(QCOMPARE(
        db.value(QStringLiteral("SELECT SALDOATUAL FROM SALDOCAIXA")).value<kit::Money>().cents(),
        1250));
    // The trail of that entry was written by the database, under the program's user; the
    // program's role may read it, never change it.
    QVERIFY_DB(QCOMPARE(db.value(QStringLiteral("SELECT USUARIOBD FROM AUDITORIA WHERE TABELA = "
                                                "'LANCAMENTO' AND CHAVE = :C"),
                                 {{QStringLiteral("C"), QString::number(code)}})
                            .toString(),
                        user));
    QVERIFY_EXCEPTION_THROWN(db.execute(QStringLiteral("DELETE FROM AUDITORIA")), fb::Error);
    // The administrator's password is kept as its hash, never as typed.
    const QString guardada =
        db.value(QStringLiteral("SELECT SENHA FROM USUARIO WHERE LOGIN = 'ADMIN'")).toString();
    QVERIFY(guardada != QStringLiteral("PRIMEIRA"));
    // The stored hash must accept the exact password and reject it in lower case, so the
    // comparison keeps case.
    QVERIFY(senha::confere(guardada, QStringLiteral("PRIMEIRA")));
    QVERIFY(!senha::confere(guardada, QStringLiteral("primeira")));
    // The register of printed cheques: a print written and voided; a delete refused in
    // the register's own words (the program may raise its exception).
    QVERIFY_DB(db.execute(QStringLiteral(
        "INSERT INTO CHEQUEIMPRESSO (CD, DATAHORA, MODELO, NUMCHEQUE, VALOR, CDRECURSO) VALUES "
        "(NEXT VALUE FOR GEN_CHEQUEIMPRESSO, CURRENT_TIMESTAMP, 'TFRM_IMP', 1001, 10, 1)")));
    // No WHERE clause is needed here, because the register holds only the row just inserted.
    QVERIFY_DB(
        db.execute(QStringLiteral("UPDATE CHEQUEIMPRESSO SET CANCELADO = 'S', MOTIVO = "
                                  "'RASGADO', DTCANCELAMENTO = CURRENT_TIMESTAMP")));
    // The delete must throw the register's own message; if it succeeds, the test reaches QFAIL.
    try {
        db.execute(QStringLiteral("DELETE FROM CHEQUEIMPRESSO"));
        QFAIL("the register was deleted");
    } catch (const fb::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("não pode ser apagado")),
                 qPrintable(e.message()));
    }
    // The role may write print adjustments, negative offsets included; MATCHING makes a repeat run
    // update the same row.
    QVERIFY_DB(db.execute(QStringLiteral(
        "UPDATE OR INSERT INTO AJUSTEIMPRESSAO (MODELO, IMPRESSORA, DIREITA, ABAIXO) VALUES "
        "('TFRM_IMP', 'PDF', 1.5, -0.8) MATCHING (MODELO, IMPRESSORA)")));
    // Nothing more: no changes to the structure, no version rows.
    QVERIFY_EXCEPTION_THROWN(db.execute(QStringLiteral("CREATE TABLE INTRUSA (X INTEGER)")),
                             fb::Error);
    QVERIFY_EXCEPTION_THROWN(db.execute(QStringLiteral("DELETE FROM VERSAOBD")), fb::Error);
    // The program's own backup, as the program's user through its role.
    const QString copia = dir.filePath(QStringLiteral("copia.fbk"));
    try {
        // fazCopia reports failure by throwing CopiaError, whose message becomes the test's
        // failure text.
        data::fazCopia(config.params, copia);
    } catch (const data::CopiaError& e) {
        QFAIL(qPrintable(e.message()));
    }
    // A size above 10000 bytes shows that a real backup was written, not an empty file.
    QVERIFY(QFileInfo(copia).size() > 10000);
    // Without the role it reaches no rows at all.
    fb::ConnectParams bare = config.params;
    // Same user and password without the role: the connection still opens, but the query must be
    // refused.
    bare.role.clear();
    fb::Connection c(bare);
    QVERIFY_EXCEPTION_THROWN(fb::queryValue(c, QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")),
                             fb::Error);
}

// Four plantings, each with the reason the refusal must give: a folder owned by someone else, a
// folder writable by all, a symbolic link, and a lock subfolder owned by someone else.
void TstImplantacao::plantedConfigurationFolderRefused_data() {
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("reason");
    QTest::newRow("de outro dono") << "owner"
                                   << "pertence a outro usuário";
    QTest::newRow("gravável por todos") << "mode"
                                        << "pode ser alterada por outros usuários";
    QTest::newRow("um link") << "link"
                             << "não é uma pasta";
    QTest::newRow("pasta de travas de outro dono") << "lock"
                                                   << "pertence a outro usuário";
}

// Points the tool's TMPDIR at a temporary folder where the engine's configuration folder has
// already been planted, with FIREBIRD and FIREBIRD_LOCK removed. The check must exit with code 1,
// give the reason and write nothing.
void TstImplantacao::plantedConfigurationFolderRefused() {
    QFETCH(QString, plant);
    QFETCH(QString, reason);
    auto t = TestDatabase::embedded();
    // Another local user got there first and prepared the folder the engine's
    // configuration would go in, with a configuration of its own.
    QTemporaryDir tmp;
    // The name the tool is expected to look for under TMPDIR; with effective uid 1000 it is
    // "tesouraria-firebird-1000".
    const QString base = tmp.filePath(QStringLiteral("tesouraria-firebird-%1").arg(::geteuid()));
    const QString elsewhere = tmp.filePath(QStringLiteral("alheia"));
    QVERIFY(QDir().mkpath(elsewhere));
    QFile conf(elsewhere + QStringLiteral("/firebird.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("ServerMode = Super\n");
    conf.close();
    if (plant == QLatin1String("link")) {
        // The link row makes the expected folder a symbolic link to the foreign folder.
        QVERIFY(QFile::link(elsewhere, base));
    } else {
        QVERIFY(QDir().mkpath(base + QStringLiteral("/lock")));
        const QString target =
            plant == QLatin1String("lock") ? base + QStringLiteral("/lock") : base;
        if (plant == QLatin1String("mode")) {
            QVERIFY(::chmod(QFile::encodeName(base).constData(), 0777) == 0);
        } else {
            // Giving a folder to another uid needs root, so the owner and lock rows are skipped
            // for other users.
            if (::geteuid() != 0)
                QSKIP("giving a folder to another owner needs root");
            QVERIFY(::chown(QFile::encodeName(target).constData(), 65534, 65534) == 0);
        }
    }
    QProcess admin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    admin.setProcessEnvironment(env);
    // The database itself is sound, so the refusal can only come from the planted folder.
    admin.start(buildPath("tesouraria-admin"), {QStringLiteral("check"), t->params().database});
    QVERIFY(admin.waitForFinished(60000));
    const QString text = QString::fromUtf8(admin.readAllStandardError());
    QCOMPARE(admin.exitCode(), 1);
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("não pôde ser preparada com segurança")),
             qPrintable(text));
    // Nothing was written into the planted folders.
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("firebird.conf")});
}

// The test process keeps an embedded database open inside a transaction while separate admin
// processes check it, back it up and restore it.
void TstImplantacao::processesShareAnEmbeddedFile() {
    // This process holds the file open while the administration tool checks it and
    // copies it: each process has its own configuration folder, the same content and
    // the user's one lock folder.
    auto t = TestDatabase::embedded(true);
    auto holder = t->connect();
    fb::Transaction open(*holder);
    // Running a statement makes the file really in use, not merely attached.
    QVERIFY_DB(fb::Statement(open, QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")).execute());
    const QString own = qEnvironmentVariable("FIREBIRD");
    // A preset FIREBIRD points at a shared folder rather than a per-process one, so the folder
    // checks below would not apply.
    if (firebirdPreset_)
        QSKIP("FIREBIRD was set before the test started");
    // The folder name must embed this process's pid, so pid 4321 must give a path containing
    // "/conf-4321-".
    QVERIFY(own.contains(QStringLiteral("/conf-%1-").arg(QCoreApplication::applicationPid())));
    // In QFileDevice::Permissions, 0x0077 covers every group and other bit; the masked result must
    // be empty, so the folder gives nothing to others.
    QCOMPARE(QFileInfo(own).permissions() & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(own + QStringLiteral("/..")).ownerId(), ::geteuid());
    // The file must not be a symbolic link that could point outside the folder.
    QVERIFY(!QFileInfo(own + QStringLiteral("/intl/libfbintl.so")).isSymLink());

    // Started on its own, as an operator starts it: it finds its way by itself.
    QProcess admin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables, the tool has to prepare its own configuration folder, as it does
    // when started by hand.
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    admin.setProcessEnvironment(env);
    admin.start(buildPath("tesouraria-admin"), {QStringLiteral("check"), t->params().database});
    QVERIFY(admin.waitForFinished(60000));
    QVERIFY2(admin.exitCode() == 0,
             qPrintable(admin.readAllStandardOutput() + admin.readAllStandardError()));
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copia.fbk"));
    // The backup runs while this process still holds its transaction open on the same file.
    admin.start(buildPath("tesouraria-admin"),
                {QStringLiteral("backup"), t->params().database, copy});
    QVERIFY(admin.waitForFinished(120000));
    QVERIFY2(admin.exitCode() == 0, qPrintable(admin.readAllStandardError()));
    QVERIFY(QFileInfo(copy).size() > 10000);
    // Restored into a new database; never over one that exists.
    const QString restored = dir.filePath(QStringLiteral("restaurado.fdb"));
    // The first restore must succeed with exit code 0. The second, aimed at the same target, must
    // fail with exit code 1 and say that the file already exists.
    for (int expected : {0, 1}) {
        admin.start(buildPath("tesouraria-admin"), {QStringLiteral("restore"), copy, restored});
        QVERIFY(admin.waitForFinished(120000));
        const QString said = QString::fromUtf8(admin.readAllStandardError());
        QVERIFY2(admin.exitCode() == expected, qPrintable(said));
        QVERIFY2(expected == 0 || said.contains(QStringLiteral("já existe")), qPrintable(said));
    }
    // The tool's own configuration folder went with it.
    const QStringList left =
        QDir(QFileInfo(own).absolutePath())
            .entryList({QStringLiteral("conf-%1-*").arg(admin.processId())}, QDir::Dirs);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    // The commit comes only here, so the file stayed in use through every run of the tool.
    open.commit();
}

// Three termination signals with no database named, and SIGTERM once after a working start-up.
void TstImplantacao::terminationSignalDuringStartUpError_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("working");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGTERM com a janela principal aberta") << SIGTERM << true;
}

// Copies the program into a temporary folder beside its configuration file, runs it offscreen,
// waits while it stays up and then signals it. It must exit by itself with code 128 plus the
// signal.
void TstImplantacao::terminationSignalDuringStartUpError() {
    // The program, with a configuration file that names no database, shows its
    // start-up error box and waits; a termination signal ends it at once.
    QFETCH(int, signal);
    QFETCH(bool, working);
    std::unique_ptr<TestDatabase> t;
    // Only working rows create a database; otherwise t stays null and SERVIDOR is written empty.
    if (working)
        QVERIFY_DB(t = TestDatabase::embedded(true));
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("tesouraria"));
    // A copy in its own folder makes the configuration file written next to it the one the program
    // sees.
    QVERIFY(QFile::copy(buildPath("tesouraria"), program));
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QFile ini(dir.filePath(QString::fromLatin1(data::kConfigFileName)));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[DADOS]\nSERVIDOR=" + (t ? t->params().database.toUtf8() : QByteArray()) + "\n");
    ini.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the GUI run with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program, {});
    QVERIFY(p.waitForStarted());
    // Long enough to be in the box's loop; a signal before that is covered too.
    QVERIFY(!p.waitForFinished(working ? 4000 : 1500));
    ::kill(static_cast<pid_t>(p.processId()), signal);
    QVERIFY2(p.waitForFinished(5000), "still running after the signal");
    // A normal exit with 128 plus the signal number (SIGTERM 15 gives 143) shows that the program
    // handled the signal itself; a process killed by the signal would report CrashExit.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 128 + signal);
}

// Each row holds the file content, its permission mode, a fragment the error must contain (empty
// when the file is accepted) and the user that must result.
void TstImplantacao::passwordInConfigurationFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("error");  // empty: accepted
    QTest::addColumn<QString>("user");
    // Rows built on this content name a server location with "srv:", and with that kind of
    // location a password is required.
    const QByteArray server = "[DADOS]\nSERVIDOR=srv:/dados/zel.fdb\n";
    // A password readable by the owner alone is accepted, and the user defaults to TESOURARIA.
    QTest::newRow("senha, só o dono lê") << server + "SENHA=x\n"
                                         << 0600 << ""
                                         << "TESOURARIA";
    // Group read access is enough for a refusal, and the message tells the operator to run "chmod
    // 600".
    QTest::newRow("senha, o grupo lê") << server + "SENHA=x\n"
                                       << 0640 << "chmod 600"
                                       << "";
    QTest::newRow("senha, todos leem") << server + "SENHA=x\n"
                                       << 0644 << "chmod 600"
                                       << "";
    // A local path needs no password, so a world-readable file passes, and the user is SYSDBA.
    QTest::newRow("sem senha, todos leem")
        << QByteArray("[DADOS]\nSERVIDOR=/dados/zel.fdb\n") << 0644 << ""
        << "SYSDBA";
    // A server location without SENHA is refused, and the message names the missing key.
    QTest::newRow("servidor sem senha") << server << 0600 << "SENHA"
                                        << "";
    // An explicit USUARIO overrides the default user for server locations.
    QTest::newRow("SYSDBA quando pedido") << server + "USUARIO=SYSDBA\nSENHA=x\n"
                                          << 0600 << ""
                                          << "SYSDBA";
}

void TstImplantacao::passwordInConfigurationFile() {
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QString, error);
    QFETCH(QString, user);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ZELTESOURARIA.INI"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    // The exact mode bits come from the row as an octal number, such as 0640.
    QVERIFY(::chmod(QFile::encodeName(ini).constData(), static_cast<mode_t>(mode)) == 0);
    const data::ConnectionConfig c = data::readConnectionConfig(ini);
    if (error.isEmpty()) {
        QVERIFY2(c.ok(), qPrintable(c.error));
        QCOMPARE(c.params.user, user);
    } else {
        QVERIFY(!c.ok());
        QVERIFY2(c.error.contains(error), qPrintable(c.error));
        // The error must also name the file, so the operator knows which one to fix.
        QVERIFY(c.error.contains(ini));
    }
}

// With no source, the password is generated and printed. An environment value is stored in upper
// case, so "Cofre9" logs in as "COFRE9". With --demo, the fixed demonstration password is used.
void TstImplantacao::firstAdministratorPassword_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fromEnvironment");
    QTest::addColumn<QString>("expected");  // empty: generated, printed once
    QTest::newRow("gerada") << QStringList{} << ""
                            << "";
    QTest::newRow("do operador") << QStringList{} << "Cofre9"
                                 << "COFRE9";
    QTest::newRow("demonstração") << QStringList{QStringLiteral("--demo")} << ""
                                  << QString::fromLatin1(data::kDemoAdminPassword);
}

// Runs init on a new local file with stdin closed, reads back ADMIN's stored password and checks
// it against the row's expectation.
void TstImplantacao::firstAdministratorPassword() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, fromEnvironment);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    fb::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("novo.fdb"));
    QProcess admin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Any inherited value is removed, so only the row decides where the password comes from.
    env.remove(QStringLiteral("TESOURARIA_SENHA_ADMIN"));
    if (!fromEnvironment.isEmpty())
        env.insert(QStringLiteral("TESOURARIA_SENHA_ADMIN"), fromEnvironment);
    admin.setProcessEnvironment(env);
    admin.start(buildPath("tesouraria-admin"),
                QStringList{QStringLiteral("init"), p.database} + arguments);
    admin.closeWriteChannel();  // no terminal: nothing is asked
    QVERIFY(admin.waitForFinished(120000));
    const QString printed = QString::fromUtf8(admin.readAllStandardOutput());
    QVERIFY2(admin.exitCode() == 0, qPrintable(printed + admin.readAllStandardError()));
    fb::Connection c(p);
    const QString stored =
        fb::queryValue(c, QStringLiteral("SELECT SENHA FROM USUARIO WHERE LOGIN = 'ADMIN'"))
            .toString();
    // Kept as its hash: the password is what logs in, never what is stored.
    QVERIFY(senha::ehHash(stored));
    if (expected.isEmpty()) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("senha (\\S{8})")).match(printed);
        QVERIFY2(m.hasMatch(), qPrintable(printed));
        // A generated password must never equal the demonstration one.
        QVERIFY(m.captured(1) != QLatin1String(data::kDemoAdminPassword));
        QVERIFY(senha::confere(stored, m.captured(1)));
    } else {
        QVERIFY(senha::confere(stored, expected));
    }
}

// A QCoreApplication is enough here and supplies applicationDirPath for buildPath; the included
// .moc is needed because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TstImplantacao)
#include "tst_implantacao.moc"
