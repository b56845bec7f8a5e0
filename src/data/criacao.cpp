/*
 * Creates a new database and gives the program's role and user what they need on it.
 * createDatabase settles the administrator password, creates the file, builds the schema and base
 * rows, optionally adds demonstration data, and finally grants the role; any failure drops the
 * half-made database. grantProgramRole can run again on an existing database: it creates the role
 * only if missing and grants per object read from the system tables. ensureProgramUser creates the
 * server user if missing and grants it the role and RDB$ADMIN. The helpers quote identifiers and
 * strings for statements built as text.
 */
#include "criacao.h"

#include <QRandomGenerator>

#include "demodata.h"
#include "schema.h"

namespace data {

namespace {

// Names are trimmed because the system tables store them padded with spaces.
QStringList userObjects(fb::Connection& connection, const QString& sql) {
    fb::Transaction tr(connection, fb::Transaction::Access::ReadOnly);
    fb::Statement s(tr, sql);
    s.execute();
    QStringList names;
    while (s.fetch()) names << s.value(0).toString().trimmed();
    tr.commit();
    return names;
}

// Doubles embedded quotes, so A"B becomes "A""B". Quoted names match exactly, so they must be
// passed as stored.
QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Doubles single quotes, so it's becomes 'it''s'.
QString sqlString(const QString& text) {
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

}  // namespace

QString generatePassword(int length) {
    // A 32-character alphabet; bounded(32) picks each character uniformly.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString p;
    for (int i = 0; i < length; ++i)
        p += alphabet.at(static_cast<int>(
            QRandomGenerator::system()->bounded(static_cast<quint32>(alphabet.size()))));
    return p;
}

QString checkAdminPassword(const QString& password) {
    if (password.isEmpty())
        return QStringLiteral("A senha do administrador não pode ser vazia.");
    if (password.size() > 8)
        return QStringLiteral("A senha do administrador tem no máximo 8 caracteres.");
    // Allowed characters are code points 0x20 to 0xFF with no whitespace; "ABC DEF" fails on the
    // space.
    for (const QChar c : password)
        if (c.isSpace() || c.unicode() > 0xFF || c.unicode() < 0x20)
            return QStringLiteral(
                "A senha do administrador não pode ter espaços nem "
                "caracteres especiais.");
    return {};
}

QString createDatabase(const fb::ConnectParams& params, bool withDemonstrationData,
                       const QString& adminPassword) {
    // Upper-cased before checking, so "abc" becomes "ABC". When empty, it is the demonstration
    // password or 8 random characters. The password is returned so the caller can show the one
    // actually set.
    QString password = adminPassword.toUpper();
    if (password.isEmpty())
        password =
            withDemonstrationData ? QString::fromLatin1(kDemoAdminPassword) : generatePassword(8);
    const QString problem = checkAdminPassword(password);
    if (!problem.isEmpty())
        throw SchemaError(problem);
    std::unique_ptr<fb::Connection> connection = fb::Connection::create(params);
    try {
        createSchema(*connection);
        insertBaseRows(*connection, password);
        if (withDemonstrationData)
            fillDemonstrationData(*connection);
        grantProgramRole(*connection);
    } catch (...) {
        try {
            connection->drop();
        } catch (...) {
        }
        throw;
    }
    return password;
}

void grantProgramRole(fb::Connection& connection) {
    const QString role = quoted(QString::fromLatin1(kProgramRole));
    // Looked up by the plain name, since system tables store it unquoted.
    const bool exists =
        fb::queryValue(connection,
                       QStringLiteral("SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME = :R"),
                       {{QStringLiteral("R"), QString::fromLatin1(kProgramRole)}})
            .toInt() > 0;
    if (!exists) {
        fb::Transaction tr(connection);
        tr.executeImmediate(QStringLiteral("CREATE ROLE ") + role);
        tr.commit();
    }
    const QStringList tables = userObjects(
        connection, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    const QStringList procedures = userObjects(
        connection, QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    const QStringList sequences = userObjects(
        connection, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    // The exceptions the tables' triggers raise: using them is a privilege too.
    const QStringList exceptions = userObjects(
        connection, QStringLiteral("SELECT RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    fb::Transaction tr(connection);
    // VERSAOBD and the AUDITORIA tables get SELECT only; every other user table gets full read and
    // write.
    for (const QString& t : tables)
        tr.executeImmediate(QStringLiteral("GRANT %1 ON %2 TO ROLE %3")
                                .arg(t == QLatin1String("VERSAOBD") || t.startsWith(QLatin1String("AUDITORIA"))
                                         ? QStringLiteral("SELECT")
                                         : QStringLiteral("SELECT, INSERT, UPDATE, DELETE"),
                                     quoted(t), role));
    for (const QString& p : procedures)
        tr.executeImmediate(
            QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO ROLE %2").arg(quoted(p), role));
    for (const QString& g : sequences)
        tr.executeImmediate(
            QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO ROLE %2").arg(quoted(g), role));
    for (const QString& x : exceptions)
        tr.executeImmediate(
            QStringLiteral("GRANT USAGE ON EXCEPTION %1 TO ROLE %2").arg(quoted(x), role));
    // The backups the program makes on a server: the engine lets only the owner or an
    // administrator of the database make them, so the program's users may also take
    // RDB$ADMIN (the program asks for it only for a backup; it works under its own role).
    const QStringList users = userObjects(
        connection,
        QStringLiteral("SELECT DISTINCT RDB$USER FROM RDB$USER_PRIVILEGES WHERE RDB$PRIVILEGE = "
                       "'M' AND RDB$RELATION_NAME = '%1' AND RDB$USER_TYPE = 8 ORDER BY 1")
            .arg(QString::fromLatin1(kProgramRole)));
    for (const QString& u : users)
        tr.executeImmediate(QStringLiteral("GRANT RDB$ADMIN TO USER %1").arg(quoted(u)));
    // All grants commit together in one transaction.
    tr.commit();
}

bool ensureProgramUser(fb::Connection& connection, const QString& user, const QString& password) {
    // Compared in upper case, the form the user is created in.
    const bool exists =
        fb::queryValue(connection,
                       QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = :U"),
                       {{QStringLiteral("U"), user.toUpper()}})
            .toInt() > 0;
    if (!exists) {
        fb::Transaction tr(connection);
        // The password goes in as a string literal with its quotes doubled.
        tr.executeImmediate(QStringLiteral("CREATE USER %1 PASSWORD %2")
                                .arg(quoted(user.toUpper()), sqlString(password)));
        tr.commit();
    }
    fb::Transaction tr(connection);
    tr.executeImmediate(
        QStringLiteral("GRANT %1 TO USER %2")
            .arg(quoted(QString::fromLatin1(kProgramRole)), quoted(user.toUpper())));
    // The grants are issued on every call. The return value is true only when the user was created
    // now.
    tr.executeImmediate(QStringLiteral("GRANT RDB$ADMIN TO USER %1").arg(quoted(user.toUpper())));
    tr.commit();
    return !exists;
}

}  // namespace data
