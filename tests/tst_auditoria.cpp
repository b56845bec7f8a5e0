// The audit trail the database writes itself: each insert, change and delete of the
// money tables with the changed columns' old and new values and the program's user,
// and audit rows no one may change or delete.

#include <QtTest>

#include "data/auditoria.h"
#include "data/copia.h"
#include "kit/db/database.h"
#include "kit/db/dataset.h"
#include "testdb.h"

// Each private slot is one Qt Test case, run in the order declared, and a slot ending in _data
// feeds its rows to the slot of the same name without that suffix. Later cases depend on earlier
// ones: trailCannotBeChanged needs the audit rows that eachChangeRecorded leaves.
class TstAuditoria : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachChangeRecorded_data();
    void eachChangeRecorded();
    void trailCannotBeChanged_data();
    void trailCannotBeChanged();
    void sessionVariableSurvivesAReconnect();
    void sealsFindTampering_data();
    void sealsFindTampering();
    void backupSealsTheTrail();

private:
    // Owns the test database shared by the cases that don't build their own. It is made once in
    // initTestCase and kept for the whole run.
    std::unique_ptr<TestDatabase> t_;
    // Connection used by the shared cases. Its CDUSUARIO session variable is set to 7 once, and
    // eachChangeRecorded expects that value in every audit row.
    std::unique_ptr<kit::Database> db_;
};

void TstAuditoria::initTestCase() {
    QVERIFY_DB(t_ = TestDatabase::embedded(true));
    QVERIFY_DB(db_ = t_->database());
    // The triggers copy this session value into the CDUSUARIO column of each audit row, which is
    // how the program's user, not the database login, is recorded.
    QVERIFY_DB(db_->setSessionVariable(QStringLiteral("CDUSUARIO"), QStringLiteral("7")));
    // Gives AUDITORIA_SELO at least one row, so the seal delete in trailCannotBeChanged has a row
    // on which it can be refused.
    QVERIFY_DB(db_->execute(QStringLiteral(
        "INSERT INTO AUDITORIA_SELO (ID, ATE, LINHAS, HASH, DATAHORA) VALUES (-1, 0, 0, '0', "
        "CURRENT_TIMESTAMP)")));
}

// Rows run in order on the same LANCAMENTO 900001: inserted, then changed, then deleted. The
// second and third rows depend on the rows before them. The contem entries follow the "COLUMN: old
// -> new" form.
void TstAuditoria::eachChangeRecorded_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QStringList>("contem");     // lines the row's values hold
    QTest::addColumn<QStringList>("naoContem");  // columns that did not change
    // On an insert the old side is empty, which leaves two spaces before the arrow. The value 12.5
    // is written with two decimals as 12.50.
    QTest::newRow("lançamento incluído")
        << "INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES (900001, "
           "'2026-12-01', 'C', 12.5, 1)"
        << "LANCAMENTO"
        << "I" << QStringList{"CDLANCAMENTO:  -> 900001", "VALOR:  -> 12.50"} << QStringList();
    // Only VALOR changed, so DATA and TIPO must not be listed at all.
    QTest::newRow("lançamento alterado")
        << "UPDATE LANCAMENTO SET VALOR = 13 WHERE CDLANCAMENTO = 900001"
        << "LANCAMENTO"
        << "U" << QStringList{"VALOR: 12.50 -> 13.00"} << QStringList{"DATA:", "TIPO:"};
    // On a delete the old values are listed with an empty new side, and unchanged columns such as
    // DATA appear too.
    QTest::newRow("lançamento apagado")
        << "DELETE FROM LANCAMENTO WHERE CDLANCAMENTO = 900001"
        << "LANCAMENTO"
        << "D" << QStringList{"VALOR: 13.00 -> ", "DATA: 2026-12-01 -> "} << QStringList();
    // This row and the three after it change the lowest-coded row already in each table, so they
    // rely on the rows the shared database starts with.
    QTest::newRow("cheque")
        << "UPDATE CHEQUE SET DESCRICAO = 'AUDITADO' WHERE CD = (SELECT MIN(CD) "
           "FROM CHEQUE)"
        << "CHEQUE"
        << "U" << QStringList{" -> AUDITADO"} << QStringList{"VALOR:"};
    QTest::newRow("nota") << "UPDATE NOTA SET HISTORICO = 'AUDITADA' WHERE CDNOTAS = (SELECT "
                             "MIN(CDNOTAS) FROM NOTA)"
                          << "NOTA"
                          << "U" << QStringList{" -> AUDITADA"} << QStringList{"VALORNOTA:"};
    QTest::newRow("empenho") << "UPDATE EMPENHO SET TIPOLICITACAO = 'PREGÃO' WHERE CDEMPENHO = "
                                "(SELECT MIN(CDEMPENHO) FROM EMPENHO)"
                             << "EMPENHO"
                             << "U" << QStringList{" -> PREGÃO"} << QStringList();
    // Checks only that HISTORICO is listed, not its old value.
    QTest::newRow("contrato") << "UPDATE CONTRATO SET HISTORICO = 'ADITIVO' WHERE CDCONTRATO = "
                                 "(SELECT MIN(CDCONTRATO) FROM CONTRATO)"
                              << "CONTRATO"
                              << "U" << QStringList{"HISTORICO: "} << QStringList{"VALORCONTRATO:"};
}

void TstAuditoria::eachChangeRecorded() {
    QFETCH(QString, sql);
    QFETCH(QString, tabela);
    QFETCH(QString, operacao);
    QFETCH(QStringList, contem);
    QFETCH(QStringList, naoContem);
    // Highest audit ID before the statement, or 0 on an empty trail. Only rows above it are read
    // back.
    const qint64 antes =
        db_->value(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM AUDITORIA")).toLongLong();
    QVERIFY_DB(db_->execute(sql));
    kit::DataSet linhas(db_.get());
    linhas.setSql(QStringLiteral("SELECT * FROM AUDITORIA WHERE ID > :A ORDER BY ID"));
    linhas.setParam(QStringLiteral("A"), antes);
    QVERIFY_DB(linhas.open());
    // Exactly one new row: one statement on one row must write one audit row, not one per column.
    QCOMPARE(linhas.recordCount(), 1);
    QCOMPARE(linhas.text(QStringLiteral("TABELA")), tabela);
    QCOMPARE(linhas.text(QStringLiteral("OPERACAO")), operacao);
    QCOMPARE(linhas.value(QStringLiteral("CDUSUARIO")).toInt(), 7);
    // USUARIOBD is the database login, kept apart from the program's user in CDUSUARIO.
    QCOMPARE(linhas.text(QStringLiteral("USUARIOBD")), QStringLiteral("SYSDBA"));
    QVERIFY(!linhas.text(QStringLiteral("CHAVE")).isEmpty());
    QVERIFY(linhas.value(QStringLiteral("DATAHORA")).toDateTime().isValid());
    const QString valores = linhas.text(QStringLiteral("VALORES"));
    // On failure the whole VALORES text is printed, so a wrong format can be seen at once.
    for (const QString& c : contem) QVERIFY2(valores.contains(c), qPrintable(valores));
    for (const QString& c : naoContem) QVERIFY2(!valores.contains(c), qPrintable(valores));
}

// Statements that must be refused on both the trail and its seals.
void TstAuditoria::trailCannotBeChanged_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("alterar") << "UPDATE AUDITORIA SET CDUSUARIO = 1";
    QTest::newRow("apagar") << "DELETE FROM AUDITORIA";
    QTest::newRow("apagar um selo") << "DELETE FROM AUDITORIA_SELO";
}

void TstAuditoria::trailCannotBeChanged() {
    QFETCH(QString, sql);
    const int antes = db_->value(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA")).toInt();
    // The count is above zero only because earlier cases and the starting data already wrote audit
    // rows.
    QVERIFY(antes > 0);
    // Refused in the trail's own words, even for the database's owner.
    try {
        // If this returns instead of throwing, the case fails. The catch then checks the trail's
        // own refusal text rather than any error.
        db_->execute(sql);
        QFAIL("the trail was changed");
    } catch (const fb::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("não pode ser alterada nem apagada")),
                 qPrintable(e.message()));
    }
    // The count is unchanged, so nothing of a refused statement was kept.
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA")).toInt(), antes);
}

void TstAuditoria::sessionVariableSurvivesAReconnect() {
    // A separate database object, so the value 7 that db_ holds is left alone.
    auto db = t_->database();
    QVERIFY_DB(db->setSessionVariable(QStringLiteral("CDUSUARIO"), QStringLiteral("42")));
    // A USER_SESSION context value belongs to one Firebird attachment and is lost with it. After
    // both this reconnect and the close and reopen, the value read back must have been set again.
    db->connection().reconnect();
    // A reconnection the data layer makes itself (after a lost connection) sets it again.
    db->close();
    QVERIFY_DB(db->open());
    QCOMPARE(db->value(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'CDUSUARIO') FROM "
                                      "RDB$DATABASE"))
                 .toString(),
             QStringLiteral("42"));
}

// Each row tampers with a fresh database after its seal. problema is the exact message
// verificaAuditoria must return, or empty when nothing was touched.
void TstAuditoria::sealsFindTampering_data() {
    QTest::addColumn<QString>("adulteracao");  // done behind the database's back
    QTest::addColumn<QString>("problema");     // empty: the trail is whole
    QTest::newRow("íntegra") << ""
                             << "";
    QTest::newRow("valor alterado")
        << "UPDATE AUDITORIA SET VALORES = 'VALOR: 1.00 -> 1.00' WHERE ID = 3"
        << "A linha 3 da trilha de auditoria foi alterada.";
    QTest::newRow("usuário trocado") << "UPDATE AUDITORIA SET CDUSUARIO = 1 WHERE ID = 2"
                                     << "A linha 2 da trilha de auditoria foi alterada.";
    QTest::newRow("linha removida") << "DELETE FROM AUDITORIA WHERE ID = 2"
                                    << "A linha 2 da trilha de auditoria foi removida.";
    QTest::newRow("linha incluída fora de ordem")
        << "INSERT INTO AUDITORIA (ID, TABELA, CHAVE, OPERACAO, DATAHORA) VALUES (0, "
           "'LANCAMENTO', '9', 'D', CURRENT_TIMESTAMP)"
        << "A linha 0 da trilha de auditoria foi incluída fora de ordem (depois de selada a "
           "sua faixa).";
    QTest::newRow("selo alterado") << "UPDATE AUDITORIA_SELO SET HASH = 'abc' WHERE ID = 1"
                                   << "O selo 1 da trilha de auditoria foi alterado.";
    // Removing row 4 together with its AUDITORIA_CADEIA entry is not reported as a removal. It is
    // reported as a change at row 5, the row after the gap.
    QTest::newRow("linha e elo removidos juntos")
        << "DELETE FROM AUDITORIA WHERE ID = 4; DELETE FROM AUDITORIA_CADEIA WHERE ID = 4"
        << "A linha 5 da trilha de auditoria foi alterada.";
}

void TstAuditoria::sealsFindTampering() {
    QFETCH(QString, adulteracao);
    QFETCH(QString, problema);
    // Its own database for each row, so the tampering never reaches the shared one.
    auto t = TestDatabase::embedded();
    auto db = t->database();
    QVERIFY_DB(db->setSessionVariable(QStringLiteral("CDUSUARIO"), QStringLiteral("3")));
    QVERIFY_DB(
        db->execute(QStringLiteral("INSERT INTO RECURSO (CDRECURSO, NOME) VALUES (1, 'R')")));
    // Six audited inserts. The seal below covers exactly these, as the check that linhas is 6
    // shows.
    for (int i = 1; i <= 6; ++i)
        QVERIFY_DB(db->execute(
            QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) "
                           "VALUES (:C, CURRENT_DATE, 'C', :V, 1)"),
            {{QStringLiteral("C"), i}, {QStringLiteral("V"), i}}));
    data::SeloAuditoria selo;
    QVERIFY_DB(selo = data::selaAuditoria(db->connection(), 0));
    QCOMPARE(selo.linhas, qint64(6));
    // The seal's hash is stored as a text of 64 characters.
    QCOMPARE(selo.hash.size(), 64);
    // One more row after the seal: not sealed yet, not a fault.
    QVERIFY_DB(
        db->execute(QStringLiteral("UPDATE LANCAMENTO SET VALOR = 9 WHERE CDLANCAMENTO = 6")));
    // Before this, the update of code 6 has added one row after the seal. That row is what
    // naoSeladas counts as 1 in every data row.
    if (!adulteracao.isEmpty()) {
        // The guards off, as someone with the database file and isql could do.
        for (const char* g :
             {"AUDITORIA_GUARDA", "AUDITORIA_SELO_GUARDA", "AUDITORIA_CADEIA_GUARDA"})
            QVERIFY_DB(
                db->execute(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QLatin1String(g))));
        // Splitting on "; " lets one data row run several statements, as in the row that removes a
        // line and its link together.
        for (const QString& sql : adulteracao.split(QStringLiteral("; ")))
            QVERIFY_DB(db->execute(sql));
    }
    data::VerificacaoAuditoria v;
    QVERIFY_DB(v = data::verificaAuditoria(db->connection()));
    QCOMPARE(v.problema, problema);
    QCOMPARE(v.ok, problema.isEmpty());
    // Whatever the tampering, the unsealed count and the seal count stay the same, so only
    // problema and ok tell the rows apart.
    QCOMPARE(v.naoSeladas, qint64(1));
    QCOMPARE(v.selos, 1);
}

void TstAuditoria::backupSealsTheTrail() {
    // A new database, so the seal sums below count only this trail's rows.
    auto t = TestDatabase::embedded(true);
    auto db = t->database();
    const int linhas = db->value(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA")).toInt();
    QVERIFY(linhas > 0);
    // The seal leaves out the last few seconds' rows (transactions that may still be
    // open): the demonstration's rows are made older than that first.
    QTest::qWait(5500);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("c.fbk"));
    try {
        // Making the copy also seals the trail. A CopiaError turns into a test failure with its
        // message.
        data::fazCopia(t->params(), arquivo);
    } catch (const data::CopiaError& e) {
        QFAIL(qPrintable(e.message()));
    }
    // The seals' LINHAS must add up to every row counted before the wait, so no row is left
    // unsealed.
    QCOMPARE(db->value(QStringLiteral("SELECT SUM(LINHAS) FROM AUDITORIA_SELO")).toInt(), linhas);
    // The copy holds the trail and its seal, whole.
    fb::ConnectParams restaurado;
    restaurado.database = dir.filePath(QStringLiteral("r.fdb"));
    try {
        data::restauraCopia(arquivo, restaurado);
    } catch (const data::CopiaError& e) {
        QFAIL(qPrintable(e.message()));
    }
    // The restored file is opened with a plain fb::Connection and checked. Every row must be
    // verified and whole.
    fb::Connection c(restaurado);
    const data::VerificacaoAuditoria v = data::verificaAuditoria(c);
    QVERIFY2(v.ok, qPrintable(v.problema));
    QCOMPARE(v.verificadas, qint64(linhas));
}

QTEST_GUILESS_MAIN(TstAuditoria)
#include "tst_auditoria.moc"
