/*
 * Builds a fresh database for each test and offers small helpers around it. TestDatabase either
 * creates a file inside its own QTemporaryDir, which goes away with the object, or, when
 * ZEL_TEST_SERVER is set, creates one on that server under a random name that the destructor
 * drops. shutDown and bringOnline run the gfix tool on the same path held in params_. database()
 * and connect() open new attachments from those params. The free helpers install a message
 * recorder, insert one row from a column map, run a program to capture its output, and point
 * printing at a test scheduler or at nowhere.
 */
#include "testdb.h"

#include <QProcess>
#include <QUuid>

#include "data/criacao.h"
#include "kit/core/messages.h"

// The file lives in dir_, so deleting the TestDatabase deletes the folder and the database with
// it; no drop is needed for this kind.
std::unique_ptr<TestDatabase> TestDatabase::embedded(bool demo) {
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    t->params_.database = t->dir_.filePath(QStringLiteral("teste.fdb"));
    data::createDatabase(t->params_, demo);
    return t;
}

bool TestDatabase::serverConfigured() {
    // An unset variable and an empty one both count as no server.
    return !qEnvironmentVariableIsEmpty("ZEL_TEST_SERVER");
}

std::unique_ptr<TestDatabase> TestDatabase::server(bool demo) {
    if (!serverConfigured())
        return nullptr;
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    t->onServer_ = true;
    // For example, ZEL_TEST_SERVER "host" and ZEL_TEST_SERVER_DIR "/srv/db" give "host:/srv/db/<32
    // hex digits>.fdb", because Id128 has no braces or dashes. A new UUID per call keeps
    // concurrent runs on separate files.
    t->params_.database = QStringLiteral("%1:%2/%3.fdb")
                              .arg(qEnvironmentVariable("ZEL_TEST_SERVER"),
                                   qEnvironmentVariable("ZEL_TEST_SERVER_DIR"),
                                   QUuid::createUuid().toString(QUuid::Id128));
    t->params_.password = qEnvironmentVariable("ZEL_TEST_SERVER_PASSWORD");
    data::createDatabase(t->params_, demo);
    return t;
}

TestDatabase::~TestDatabase() {
    // Only server databases are dropped by hand. Every exception is swallowed because a destructor
    // that throws would end the process.
    if (onServer_) {
        try {
            fb::Connection c(params_);
            c.drop();
        } catch (...) {
        }
    }
}

namespace {

// Runs as SYSDBA with the database path last. The result is true only if gfix started, ended
// normally within 30 seconds, and exited with 0.
bool gfix(const QString& database, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("gfix"),
            args + QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

bool TestDatabase::shutDown() const {
    // A full shutdown with a zero-second force, so current attachments are cut at once.
    return gfix(params_.database, {QStringLiteral("-shut"), QStringLiteral("full"),
                                   QStringLiteral("-force"), QStringLiteral("0")});
}

bool TestDatabase::bringOnline() const {
    return gfix(params_.database, {QStringLiteral("-online"), QStringLiteral("normal")});
}

std::unique_ptr<kit::Database> TestDatabase::database() const {
    // Each call gives a new, already opened kit::Database; if open() throws, the error reaches the
    // caller.
    auto db = std::make_unique<kit::Database>(params_);
    db->open();
    return db;
}

// All rows go in one transaction committed at the end, so a throwing statement leaves commit
// unreached. Parents come before the rows that name them: commitments 1 and 2 of 500 each for
// supplier 1, invoice 1 (100) under commitment 1 and invoice 2 (300) under commitment 2, both at
// locality 3.
void TestDatabase::addFixtureRows() {
    fb::Connection c(params_);
    fb::Transaction tr(c);
    for (const char* sql :
         {"INSERT INTO RECURSO (CDRECURSO, NOME, NUMCONTA, BANCO) VALUES (1, 'MOVIMENTO', "
          "'1234-5', 'BANCO DO BRASIL')",
          "INSERT INTO RECURSO (CDRECURSO, NOME, NUMCONTA, BANCO) VALUES (2, 'FUNDEB', '9876-0', "
          "'CAIXA')",
          "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME) VALUES (1, 'MATERIAL DE EXPEDIENTE')",
          "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME) VALUES (1, 'PAPELARIA CENTRAL')",
          "INSERT INTO LOCALIDADE (CDLOCAL, DESCRICAO) VALUES (3, 'C. INTERNO')",
          "INSERT INTO EMPENHO (CDEMPENHO, NUMEMPENHO, VALOREMPENHO, VALORPAGO, CDFORNECEDOR) "
          "VALUES (1, '10/2026', 500, 0, 1)",
          "INSERT INTO EMPENHO (CDEMPENHO, NUMEMPENHO, VALOREMPENHO, VALORPAGO, CDFORNECEDOR) "
          "VALUES (2, '11/2026', 500, 0, 1)",
          "INSERT INTO NOTA (CDNOTAS, CDEMPENHO, NUMNOTA, VALORBRUTO, SALDO, CDLOCAL) VALUES (1, "
          "1, '501', 100, 100, 3)",
          "INSERT INTO NOTA (CDNOTAS, CDEMPENHO, NUMNOTA, VALORBRUTO, SALDO, CDLOCAL) VALUES (2, "
          "2, '502', 300, 300, 3)"})
        tr.executeImmediate(QString::fromLatin1(sql));
    tr.commit();
}

kit::RecordingMessageService* recordMessages() {
    // Ownership passes to setMessageService; the returned raw pointer is not the caller's to
    // delete.
    auto recorder = std::make_unique<kit::RecordingMessageService>();
    kit::RecordingMessageService* raw = recorder.get();
    kit::setMessageService(std::move(recorder));
    return raw;
}

void insertRow(kit::Database& db, const QString& table, const QVariantMap& values) {
    QStringList cols, marks;
    kit::Params params;
    // QVariantMap iterates in sorted key order, so columns, placeholders and params line up. For
    // example, {NOME, CDRECURSO} gives "INSERT INTO T (CDRECURSO,NOME) VALUES (:CDRECURSO,:NOME)".
    // Keys enter the SQL text as they are; only values are bound.
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << it.key();
        marks << QLatin1Char(':') + it.key();
        params.append({it.key(), it.value()});
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               params);
}

QString runProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A start failure, a timeout or a crash gives an empty string. A nonzero exit code still
    // returns stdout, and stderr is never read.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void usePrintSchedulerForTests() {
    // Must run before anything reads these variables. Without a test scheduler, the socket path
    // leads nowhere and no default queue is left.
    if (!qEnvironmentVariableIsEmpty("ZEL_TEST_CUPS")) {
        qputenv("CUPS_SERVER", qgetenv("ZEL_TEST_CUPS"));
        qputenv("LPDEST", "TESTE");
    } else {
        qputenv("CUPS_SERVER", "/nonexistent/tesouraria-sem-impressora.sock");
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
    }
}
