// The audit trail the database writes itself: each insert, change and delete of the
// money tables with the changed columns' old and new values and the program's user,
// and audit rows no one may change or delete.

#include <QtTest>

#include "kit/db/database.h"
#include "kit/db/dataset.h"
#include "testdb.h"

class TstAuditoria : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachChangeRecorded_data();
    void eachChangeRecorded();
    void trailCannotBeChanged_data();
    void trailCannotBeChanged();
    void sessionVariableSurvivesAReconnect();

private:
    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
};

void TstAuditoria::initTestCase() {
    QVERIFY_DB(t_ = TestDatabase::embedded(true));
    QVERIFY_DB(db_ = t_->database());
    QVERIFY_DB(db_->setSessionVariable(QStringLiteral("CDUSUARIO"), QStringLiteral("7")));
    QVERIFY_DB(db_->execute(QStringLiteral(
        "INSERT INTO AUDITORIA_SELO (ID, ATE, LINHAS, HASH, DATAHORA) VALUES (-1, 0, 0, '0', "
        "CURRENT_TIMESTAMP)")));
}

void TstAuditoria::eachChangeRecorded_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QStringList>("contem");     // lines the row's values hold
    QTest::addColumn<QStringList>("naoContem");  // columns that did not change
    QTest::newRow("lançamento incluído")
        << "INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES (900001, "
           "'2026-12-01', 'C', 12.5, 1)"
        << "LANCAMENTO"
        << "I" << QStringList{"CDLANCAMENTO:  -> 900001", "VALOR:  -> 12.50"} << QStringList();
    QTest::newRow("lançamento alterado")
        << "UPDATE LANCAMENTO SET VALOR = 13 WHERE CDLANCAMENTO = 900001"
        << "LANCAMENTO"
        << "U" << QStringList{"VALOR: 12.50 -> 13.00"} << QStringList{"DATA:", "TIPO:"};
    QTest::newRow("lançamento apagado")
        << "DELETE FROM LANCAMENTO WHERE CDLANCAMENTO = 900001"
        << "LANCAMENTO"
        << "D" << QStringList{"VALOR: 13.00 -> ", "DATA: 2026-12-01 -> "} << QStringList();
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
    const qint64 antes =
        db_->value(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM AUDITORIA")).toLongLong();
    QVERIFY_DB(db_->execute(sql));
    kit::DataSet linhas(db_.get());
    linhas.setSql(QStringLiteral("SELECT * FROM AUDITORIA WHERE ID > :A ORDER BY ID"));
    linhas.setParam(QStringLiteral("A"), antes);
    QVERIFY_DB(linhas.open());
    QCOMPARE(linhas.recordCount(), 1);
    QCOMPARE(linhas.text(QStringLiteral("TABELA")), tabela);
    QCOMPARE(linhas.text(QStringLiteral("OPERACAO")), operacao);
    QCOMPARE(linhas.value(QStringLiteral("CDUSUARIO")).toInt(), 7);
    QCOMPARE(linhas.text(QStringLiteral("USUARIOBD")), QStringLiteral("SYSDBA"));
    QVERIFY(!linhas.text(QStringLiteral("CHAVE")).isEmpty());
    QVERIFY(linhas.value(QStringLiteral("DATAHORA")).toDateTime().isValid());
    const QString valores = linhas.text(QStringLiteral("VALORES"));
    for (const QString& c : contem) QVERIFY2(valores.contains(c), qPrintable(valores));
    for (const QString& c : naoContem) QVERIFY2(!valores.contains(c), qPrintable(valores));
}

void TstAuditoria::trailCannotBeChanged_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("alterar") << "UPDATE AUDITORIA SET CDUSUARIO = 1";
    QTest::newRow("apagar") << "DELETE FROM AUDITORIA";
    QTest::newRow("apagar um selo") << "DELETE FROM AUDITORIA_SELO";
}

void TstAuditoria::trailCannotBeChanged() {
    QFETCH(QString, sql);
    const int antes = db_->value(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA")).toInt();
    QVERIFY(antes > 0);
    // Refused in the trail's own words, even for the database's owner.
    try {
        db_->execute(sql);
        QFAIL("the trail was changed");
    } catch (const fb::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("não pode ser alterada nem apagada")),
                 qPrintable(e.message()));
    }
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA")).toInt(), antes);
}

void TstAuditoria::sessionVariableSurvivesAReconnect() {
    auto db = t_->database();
    QVERIFY_DB(db->setSessionVariable(QStringLiteral("CDUSUARIO"), QStringLiteral("42")));
    db->connection().reconnect();
    // A reconnection the data layer makes itself (after a lost connection) sets it again.
    db->close();
    QVERIFY_DB(db->open());
    QCOMPARE(db->value(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'CDUSUARIO') FROM "
                                      "RDB$DATABASE"))
                 .toString(),
             QStringLiteral("42"));
}

QTEST_GUILESS_MAIN(TstAuditoria)
#include "tst_auditoria.moc"
