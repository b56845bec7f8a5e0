/*
 * Keeps the database's history as numbered SQL scripts compiled into the program, and applies
 * them. schemaSteps loads the scripts once and attaches each step's options. splitScript cuts a
 * script into statements, and runStep executes them, then runs the step's after work and writes
 * its VERSAOBD row. upgradeSchema reads the recorded version, refuses unsuitable databases, and
 * runs every precheck before it runs any missing step. insertBaseRows needs the GERAL, GRUPO and
 * USUARIO tables, so it runs after the schema exists.
 */
#include "schema.h"

#include "data/senha.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <memory>

// Resources of a static library are registered by hand.
static void initSchemaResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper sits outside namespace
    // data.
    Q_INIT_RESOURCE(schema);
}

namespace data {

namespace {

// Contracts whose modality does not exist would make the reference refuse the step.
QString contractsWithoutModality(fb::Connection& connection) {
    fb::Transaction tr(connection, fb::Transaction::Access::ReadOnly);
    fb::Statement s(tr, QStringLiteral("SELECT C.CDMODALIDADE, COUNT(*) FROM CONTRATO C "
                                       "WHERE C.CDMODALIDADE IS NOT NULL AND NOT EXISTS "
                                       "(SELECT 1 FROM MODALIDADE M WHERE M.CDMODALIDADE = "
                                       "C.CDMODALIDADE) GROUP BY C.CDMODALIDADE ORDER BY 1"));
    s.execute();
    int rows = 0;
    QStringList codes;
    while (s.fetch()) {
        // The query returns one row per missing code, so rows is the total of contracts and codes
        // holds the codes in ascending order. For example, code 3 used by two contracts and code 7
        // used by one give "3 contrato(s)" with codes "3, 7".
        rows += s.value(1).toInt();
        codes << s.value(0).toString();
    }
    tr.commit();
    if (rows == 0)
        return {};
    return QStringLiteral(
               "%1 contrato(s) apontam para modalidades que não existem (código(s) "
               "de modalidade: %2). Cadastre essas modalidades ou corrija a "
               "modalidade desses contratos e atualize de novo.")
        .arg(rows)
        .arg(codes.join(QStringLiteral(", ")));
}

}  // namespace

// The passwords an older database kept as typed, replaced by their hashes.
void hashPlainPasswords(fb::Transaction& tr) {
    // The reading statement lives in its own block and is finished before any UPDATE runs, so no
    // row changes while its cursor is still open.
    QList<QPair<QVariant, QString>> plain;
    {
        fb::Statement s(
            tr, QStringLiteral("SELECT CDUSUARIO, SENHA FROM USUARIO WHERE SENHA IS NOT NULL"));
        s.execute();
        while (s.fetch()) {
            const QString stored = s.value(1).toString();
            // Values that are already hashes are skipped, so running this again on the same rows
            // changes nothing.
            if (!senha::ehHash(stored))
                plain.append({s.value(0), stored});
        }
    }
    fb::Statement up(tr, QStringLiteral("UPDATE USUARIO SET SENHA = :S WHERE CDUSUARIO = :C"));
    for (const auto& [cd, texto] : plain) {
        up.bind(QStringLiteral("S"), senha::hash(texto));
        up.bind(QStringLiteral("C"), cd);
        up.execute();
    }
}

const QVector<SchemaStep>& schemaSteps() {
    // The static local is built once, on first use. If a script is missing, the SchemaError
    // escapes the initializer and the next call tries again. Versions are list positions counted
    // from 1, so s[0] is version 1 and s[5] is version 6.
    static const QVector<SchemaStep> steps = [] {
        initSchemaResources();
        QVector<SchemaStep> s;
        const QStringList files = {QStringLiteral(":/schema/001-base.sql"),
                                   QStringLiteral(":/schema/002-contrato-modalidade.sql"),
                                   QStringLiteral(":/schema/003-travas-nota-empenho.sql"),
                                   QStringLiteral(":/schema/004-recurso-saldos.sql"),
                                   QStringLiteral(":/schema/005-cheques-impressos.sql"),
                                   QStringLiteral(":/schema/006-senhas.sql"),
                                   QStringLiteral(":/schema/007-copias.sql"),
                                   QStringLiteral(":/schema/008-auditoria.sql")};
        int version = 0;
        for (const QString& name : files) {
            QFile f(name);
            if (!f.open(QIODevice::ReadOnly))
                throw SchemaError(QStringLiteral("Script ausente: ") + name);
            s.append({++version, QString::fromUtf8(f.readAll())});
        }
        s[0].separateCommits = true;  // creates the tables, then the code that uses them
        s[1].precheck = contractsWithoutModality;
        s[5].separateCommits = true;  // the wider column, then the hashes written into it
        s[5].after = hashPlainPasswords;
        s[6].separateCommits = true;  // the new column, then its value
        s[7].separateCommits = true;  // the trail's tables, then the triggers writing it
        return s;
    }();
    return steps;
}

int programSchemaVersion() {
    // This holds only because the versions are numbered 1 to n without gaps; with eight scripts it
    // is 8.
    return schemaSteps().size();
}

QStringList splitScript(const QString& script) {
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = script.size();
    int i = 0;
    // A statement consisting of "SET TERM x" changes the terminator and is never returned. For
    // example, "SET TERM ^ ;" ends at ";" and sets "^". A procedure body then keeps its inner ";"
    // until "^", and "SET TERM ; ^" switches back. Empty pieces such as ";;" are dropped.
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty()) {
            static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const auto m = setTerm.match(s);
            if (m.hasMatch())
                terminator = m.captured(1);
            else
                statements << s;
        }
        current.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        // A quoted run is copied whole, up to and including its closing quote, so a terminator
        // inside a literal or quoted identifier never splits. A doubled quote just closes and
        // reopens the run. An unclosed quote takes the rest of the script.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = script.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end + 1;
            current += QStringView(script).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            const int end = script.indexOf(QLatin1Char('\n'), i);
            // The skip stops on the newline itself, so the newline is still copied and the lines
            // either side stay separated.
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            // A block comment becomes one space, so the words on each side of it do not run
            // together.
            current += QLatin1Char(' ');
        } else if (QStringView(script).mid(i).startsWith(terminator)) {
            i += terminator.size();
            flush();
        } else {
            current += c;
            ++i;
        }
    }
    // Text after the last terminator still counts as a statement.
    flush();
    return statements;
}

namespace {

void runStep(fb::Connection& connection, const SchemaStep& step) {
    // A step that creates objects and then uses them commits each statement on its
    // own: Firebird lets new objects be used only after the transaction that made
    // them has ended. Any other step is one transaction with its version row: all of
    // it or nothing.
    std::unique_ptr<fb::Transaction> whole;
    if (!step.separateCommits)
        whole = std::make_unique<fb::Transaction>(connection);
    for (const QString& statement : splitScript(step.script)) {
        std::unique_ptr<fb::Transaction> own;
        fb::Transaction& tr =
            whole ? *whole : *(own = std::make_unique<fb::Transaction>(connection));
        try {
            tr.executeImmediate(statement);
        } catch (const fb::Error& e) {
            // The rethrown error keeps the original codes and SQL code, so callers can still
            // classify it. It adds the version and at most the first 300 characters of the failing
            // statement.
            throw fb::Error(QStringLiteral("Erro na versão %1 do banco de dados:\n%2\n\n%3")
                                .arg(step.version)
                                .arg(e.message(), statement.left(300)),
                            e.codes(), e.sqlCode());
        }
        if (own)
            own->commit();
    }
    std::unique_ptr<fb::Transaction> own;
    // With separate commits, a fresh transaction holds both the after work and the version row, so
    // those two commit together. Statements committed earlier stay committed if a later one fails.
    fb::Transaction& tr = whole ? *whole : *(own = std::make_unique<fb::Transaction>(connection));
    if (step.after)
        step.after(tr);
    fb::Statement s(tr,
                    QStringLiteral("INSERT INTO VERSAOBD (VERSAO, DTATUALIZACAO) VALUES (:V, :T)"));
    s.bind(QStringLiteral("V"), step.version);
    s.bind(QStringLiteral("T"), QDateTime::currentDateTime());
    s.execute();
    tr.commit();
}

}  // namespace

int databaseVersion(fb::Connection& connection) {
    fb::Transaction tr(connection, fb::Transaction::Access::ReadOnly);
    fb::Statement exists(
        tr,
        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VERSAOBD'"));
    exists.execute();
    exists.fetch();
    // A database without the VERSAOBD table gets -1. A table with no rows makes MAX return NULL,
    // which is reported as 0.
    if (exists.value(0).toInt() == 0)
        return -1;
    fb::Statement s(tr, QStringLiteral("SELECT MAX(VERSAO) FROM VERSAOBD"));
    s.execute();
    s.fetch();
    const QVariant v = s.value(0);
    tr.commit();
    return v.isNull() ? 0 : v.toInt();
}

void createSchema(fb::Connection& connection, const QVector<SchemaStep>& steps) {
    for (const SchemaStep& step : steps) runStep(connection, step);
}

int upgradeSchema(fb::Connection& connection, const QVector<SchemaStep>& steps) {
    const int found = databaseVersion(connection);
    // An empty step list counts as version 0, so any database with a recorded version above 0 is
    // then refused as newer.
    const int latest = steps.isEmpty() ? 0 : steps.last().version;
    if (found < 0)
        throw SchemaError(QStringLiteral("O banco de dados \"%1\" não é um banco de dados da "
                                         "Tesouraria (não registra sua versão).")
                              .arg(connection.params().database));
    if (found > latest)
        throw SchemaError(
            QStringLiteral(
                "O banco de dados \"%1\" está na versão %2, mais nova que a deste programa "
                "(versão %3).\nAtualize o programa antes de usar este banco de dados.")
                .arg(connection.params().database)
                .arg(found)
                .arg(latest));
    // What would stop a step is found before the first one runs: a refused upgrade
    // leaves the database exactly at the version it had.
    QStringList problems;
    // Only the prechecks of steps still to run are asked. For example, a database at version 1
    // gets the contract-modality check of step 2, while one at version 2 or later skips it.
    for (const SchemaStep& step : steps)
        if (step.version > found && step.precheck) {
            const QString problem = step.precheck(connection);
            if (!problem.isEmpty())
                problems << problem;
        }
    if (!problems.isEmpty())
        throw SchemaError(
            QStringLiteral("O banco de dados \"%1\" não pode ser atualizado da versão %2 para "
                           "a versão %3:\n%4\nNada foi alterado: o banco de dados continua na "
                           "versão %2.")
                .arg(connection.params().database)
                .arg(found)
                .arg(latest)
                .arg(problems.join(QLatin1Char('\n'))));
    for (const SchemaStep& step : steps)
        if (step.version > found)
            runStep(connection, step);
    // The caller can compare this with the latest version: when they are equal, no step ran.
    return found;
}

void insertBaseRows(fb::Connection& connection, const QString& adminPassword) {
    // A database of a version before the hashes keeps the password as that version did
    // (its upgrade hashes it).
    const int room =
        fb::queryValue(connection,
                       QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                                      "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                      "WHERE RF.RDB$RELATION_NAME = 'USUARIO' AND "
                                      "RF.RDB$FIELD_NAME = 'SENHA'"))
            .toInt();
    fb::Transaction tr(connection);
    tr.executeImmediate(QStringLiteral(
        "INSERT INTO GERAL (CDGERAL, ATIVABKPAUTO, DIAS_AVISAVENC) VALUES (1, 'N', 15)"));
    tr.executeImmediate(
        QStringLiteral("INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (1, 'ADMINISTRADORES')"));
    fb::Statement admin(
        tr, QStringLiteral("INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, "
                           "HABILITADO, SETOR, VEAVISO, ALTERAEMP_LICITACAO) VALUES (1, 1, "
                           "'ADMINISTRADOR', 'ADMIN', :SENHA, 'S', 'S', 'TESOURARIA', 'S', 'S')"));
    admin.bind(QStringLiteral("SENHA"),
               room >= senha::kTamanho ? senha::hash(adminPassword) : adminPassword);
    admin.execute();
    tr.commit();
}

}  // namespace data
