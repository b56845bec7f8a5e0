// The data-set layer: states, pending changes and their apply, filter,
// master-detail, lookups, and refusals surfacing through AplicaAtualizacoes.

#include <QtTest>

#include "data/U_Biblioteca.h"
#include "kit/core/decimal.h"
#include "kit/core/messages.h"
#include "kit/db/dataset.h"
#include "testdb.h"

using kit::DataSet;
using kit::Money;

// Test slots for kit::DataSet. They all share one embedded database that initTestCase builds once,
// so each slot deletes the rows it adds and puts back the rows it changes, leaving the fixture as
// the next slot expects it.
class TstDataSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void editingAndApplying();
    void keysAndColumnsOfTheUpdateTable();
    void filterMasterDetailAndLookups();
    void refusedDeleteComesBack();
    void refusedInsertIsDiscarded();
    void rowGoneElsewhere();
    void valuesCheckedAtTheField();
    void textRefusedBelowTheBoxes_data();
    void textRefusedBelowTheBoxes();
    void twoWorkstationsSameSupplier_data();
    void twoWorkstationsSameSupplier();
    void extraWrittenInTheSameTransaction();
    void refusalOutcomes_data();
    void refusalOutcomes();
    void refreshKeepsPendingRows();
    void pictureChangedElsewhere();
    void exactNumbersOfEveryScale_data();
    void exactNumbersOfEveryScale();
    void fetchProgressAndCancel();
    void valueWrittenElsewhereCountsAsRead();

private:
    // Test database factory. Each call to database() gives a separate kit::Database, which is how
    // the two-workstation tests get two independent writers, and connect() gives a raw connection
    // for checks made outside any data set.
    std::unique_ptr<TestDatabase> t_;
    // Shared database handle used by most slots, both for DataSets and for direct setup and
    // cleanup statements.
    std::unique_ptr<kit::Database> db_;
    // Recording message service that AplicaAtualizacoes reports refusals to. It is cleared before
    // every slot, so message counts and last() refer only to the current test.
    kit::RecordingMessageService* messages_ = nullptr;
};

// Runs once before all slots. Besides the fixture rows, it creates the ESCALAS table used only by
// exactNumbersOfEveryScale.
void TstDataSet::initTestCase() {
    QVERIFY_DB(t_ = TestDatabase::embedded());
    t_->addFixtureRows();
    db_ = t_->database();
    messages_ = recordMessages();
    // Exact numerics of every scale the reports may meet.
    db_->write([](fb::Transaction& tr) {
        tr.executeImmediate(QStringLiteral(
            "CREATE TABLE ESCALAS (ID INTEGER NOT NULL PRIMARY KEY, S0 NUMERIC(18,0), "
            "S1 NUMERIC(18,1), S2 NUMERIC(18,2), S3 NUMERIC(18,3), S4 NUMERIC(18,4), "
            "P2 NUMERIC(4,2), I INTEGER)"));
    });
    // ESCALAS holds exactly one row with every value column NULL. exactNumbersOfEveryScale updates
    // and reads it with no WHERE clause and relies on there being just this row.
    db_->execute(QStringLiteral("INSERT INTO ESCALAS (ID) VALUES (1)"));
}

// Runs before each slot, so a message left by one test cannot satisfy or break the message checks
// of the next.
void TstDataSet::init() {
    messages_->clear();
}

// The fixture has one ATIVIDADE row, CDATIVIDADE 1. The test inserts row 2, edits row 1, applies
// both, then deletes row 2 again so later slots see the original single row.
void TstDataSet::editingAndApplying() {
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM ATIVIDADE ORDER BY CDATIVIDADE"));
    ds.open();
    QCOMPARE(ds.state(), DataSet::State::Browse);
    QCOMPARE(ds.recordCount(), 1);
    ds.append();
    QVERIFY(EmEdicao(ds));
    QCOMPARE(ds.state(), DataSet::State::Insert);
    ds.setValue(QStringLiteral("CDATIVIDADE"), 2);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("combustível"));
    ds.post();
    QVERIFY(!EmEdicao(ds));
    ds.append();
    ds.setValue(QStringLiteral("CDATIVIDADE"), 3);
    ds.cancel();  // a cancelled insert leaves nothing
    // Two rows: the fixture row plus the posted row 2. The cancelled append of 3 added nothing.
    QCOMPARE(ds.recordCount(), 2);
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("EXPEDIENTE"));
    ds.post();
    // Two pending changes: the insert of 2 and the edit of 1. The cancelled insert does not count.
    QCOMPARE(ds.pendingCount(), 2);
    // Nothing reaches the database before the apply.
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM ATIVIDADE")).toInt(), 1);
    // Both pending changes are written in one apply. Afterwards the pending count drops to zero
    // and the database shows both the edited name and the new row.
    QVERIFY(AplicaAtualizacoes(ds));
    QCOMPARE(ds.pendingCount(), 0);
    QCOMPARE(
        db_->value(QStringLiteral("SELECT NOME FROM ATIVIDADE WHERE CDATIVIDADE = 1")).toString(),
        QStringLiteral("EXPEDIENTE"));
    QCOMPARE(
        db_->value(QStringLiteral("SELECT NOME FROM ATIVIDADE WHERE CDATIVIDADE = 2")).toString(),
        QStringLiteral("combustível"));
    // locate makes row 2 current, so remove deletes the inserted row and not the fixture row.
    ds.locate(QStringLiteral("CDATIVIDADE"), 2);
    ds.remove();
    QVERIFY(AplicaAtualizacoes(ds));
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM ATIVIDADE")).toInt(), 1);
    // A successful apply records no message at all.
    QVERIFY(messages_->messages.empty());
}

void TstDataSet::keysAndColumnsOfTheUpdateTable() {
    // A select with a join writes only its own table's columns, keyed on its key.
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral(
        "SELECT N.*, E.NUMEMPENHO AS EMP FROM NOTA N JOIN EMPENHO E ON E.CDEMPENHO = N.CDEMPENHO "
        "WHERE N.CDNOTAS = :PCDNOTAS"));
    // The update table and its key are given explicitly because the select joins EMPENHO. The
    // aliased EMP column is read but never written back.
    ds.setUpdateTable(QStringLiteral("NOTA"), {QStringLiteral("CDNOTAS")});
    ds.setParam(QStringLiteral("PCDNOTAS"), 1);
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    ds.edit();
    ds.setValue(QStringLiteral("HISTORICO"), QStringLiteral("MATERIAL"));
    ds.post();
    QVERIFY(AplicaAtualizacoes(ds));
    QCOMPARE(db_->value(QStringLiteral("SELECT HISTORICO FROM NOTA WHERE CDNOTAS = 1")).toString(),
             QStringLiteral("MATERIAL"));

    DataSet plain(db_.get());
    plain.setSql(QStringLiteral("SELECT * FROM CONFIGACESSO"));
    plain.open();
    // Without setUpdateTable, the table and key come from the plain select itself; for
    // CONFIGACESSO the key has two columns, in this order.
    QCOMPARE(plain.updateTable(), QStringLiteral("CONFIGACESSO"));
    QCOMPARE(plain.keyFields(), (QStringList{"CDGRUPO", "MENU"}));
}

void TstDataSet::filterMasterDetailAndLookups() {
    // A second invoice for commitment 1 with VALORBRUTO 5, so that commitment has two details and
    // the filter below has one row to drop. It is deleted at the end of the test.
    db_->execute(
        QStringLiteral("INSERT INTO NOTA (CDNOTAS, CDEMPENHO, NUMNOTA, VALORBRUTO, SALDO, CDLOCAL) "
                       "VALUES (3, 1, '503', 5, 5, 3)"));
    DataSet empenhos(db_.get()), notas(db_.get()), locais(db_.get());
    empenhos.setSql(QStringLiteral("SELECT * FROM EMPENHO ORDER BY CDEMPENHO"));
    locais.setSql(QStringLiteral("SELECT * FROM LOCALIDADE"));
    notas.setSql(QStringLiteral("SELECT * FROM NOTA ORDER BY CDNOTAS"));
    notas.addLookupField(QStringLiteral("localidade"), QStringLiteral("CDLOCAL"), &locais,
                         QStringLiteral("CDLOCAL"), QStringLiteral("DESCRICAO"));
    locais.open();
    empenhos.open();
    notas.open();
    // setMaster is called after all three are open. From then on notas shows only the rows whose
    // CDEMPENHO equals the master's current CDEMPENHO.
    notas.setMaster(&empenhos, {QStringLiteral("CDEMPENHO")}, {QStringLiteral("CDEMPENHO")});
    QCOMPARE(notas.recordCount(), 2);  // invoices 1 and 3 of commitment 1
    // The lookup field takes the current invoice's CDLOCAL, finds the matching row in locais and
    // returns its DESCRICAO.
    QCOMPARE(notas.value(QStringLiteral("localidade")).toString(), QStringLiteral("C. INTERNO"));
    // Moving the master re-filters the detail: commitment 2 has only invoice 502.
    empenhos.next();
    QCOMPARE(notas.recordCount(), 1);
    QCOMPARE(notas.value(QStringLiteral("NUMNOTA")).toString(), QStringLiteral("502"));
    notas.append();  // a new detail row takes the master's key
    // The new row's CDEMPENHO is 2, taken from the master's current row.
    QCOMPARE(notas.value(QStringLiteral("CDEMPENHO")).toInt(), 2);
    notas.cancel();
    empenhos.first();
    // With the master back on commitment 1, the filter keeps invoices with VALORBRUTO above 10.
    // Invoice 3, at 5, is dropped, which leaves one row.
    notas.setFilter([](const DataSet& d) {
        return d.value(QStringLiteral("VALORBRUTO")).value<Money>() > Money::fromReais(10);
    });
    // The filter takes effect only while setFiltered(true). Turning it off shows both detail rows
    // again without setting a new filter.
    notas.setFiltered(true);
    QCOMPARE(notas.recordCount(), 1);
    notas.setFiltered(false);
    QCOMPARE(notas.recordCount(), 2);
    db_->execute(QStringLiteral("DELETE FROM NOTA WHERE CDNOTAS = 3"));
}

void TstDataSet::refusedDeleteComesBack() {
    // A second supplier, so that removing supplier 1 still leaves one row visible and the restored
    // row can be checked by position.
    db_->execute(QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME) VALUES (2, 'OUTRO')"));
    // Entry 50 references supplier 1, so the database refuses to delete that supplier.
    db_->execute(QStringLiteral(
        "INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO, CDFORNECEDOR) "
        "VALUES (50, CURRENT_DATE, 'D', 1, 1, 1)"));
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM FORNECEDOR ORDER BY CDFORNECEDOR"));
    ds.open();
    ds.first();  // supplier 1, used by the entry
    ds.remove();
    // remove acts only locally: the data set drops to one row before anything reaches the
    // database.
    QCOMPARE(ds.recordCount(), 1);
    // The refused apply returns false and records exactly one Warning, with the text for records
    // that still have relationships.
    QVERIFY(!AplicaAtualizacoes(ds));
    QCOMPARE(messages_->messages.size(), size_t(1));
    QCOMPARE(messages_->messages[0].kind, kit::MessageService::Kind::Warning);
    QCOMPARE(messages_->last(), QStringLiteral("Não foi possível completar a operação!\nVocê está "
                                               "tentando remover ou alterar um registro que "
                                               "possui relacionamentos com outros registros no "
                                               "Banco de Dados. Por favor, remova todos os "
                                               "relacionamentos, antes de tentar novamente!"));
    // Back where it was, nothing pending, nothing half-written.
    QCOMPARE(ds.recordCount(), 2);
    // The deleted row comes back at index 0, its original position, and no delete stays pending.
    QCOMPARE(ds.valueAt(0, QStringLiteral("CDFORNECEDOR")).toInt(), 1);
    QCOMPARE(ds.pendingCount(), 0);
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM FORNECEDOR")).toInt(), 2);
    // Only the entry is removed. Supplier 2 stays in the database.
    db_->execute(QStringLiteral("DELETE FROM LANCAMENTO WHERE CDLANCAMENTO = 50"));
}

void TstDataSet::refusedInsertIsDiscarded() {
    // Two changes in one apply: the second is refused, so neither is written.
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM LOCALIDADE ORDER BY CDLOCAL"));
    ds.open();
    ds.append();
    // Code 4 is free, so this insert alone would succeed.
    ds.setValue(QStringLiteral("CDLOCAL"), 4);
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("ARQUIVO"));
    ds.post();
    ds.append();
    ds.setValue(QStringLiteral("CDLOCAL"), 3);  // already taken
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("REPETIDA"));
    ds.post();
    // Both inserts go in one apply. Because the second is refused, the first is not written
    // either.
    QVERIFY(!AplicaAtualizacoes(ds));
    // Only the fixture row remains: refused inserts of this kind are dropped from the data set,
    // not kept pending.
    QCOMPARE(ds.recordCount(), 1);
    // The database still holds only the one LOCALIDADE row. Row 4 was never committed.
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM LOCALIDADE")).toInt(), 1);
}

void TstDataSet::rowGoneElsewhere() {
    // Row 9 exists when the data set reads, then a direct delete removes it before the edit is
    // applied.
    db_->execute(
        QStringLiteral("INSERT INTO SECRETARIA (CDSECRETARIA, DESCRICAO) VALUES (9, 'OBRAS')"));
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM SECRETARIA"));
    ds.open();
    db_->execute(
        QStringLiteral("DELETE FROM SECRETARIA WHERE CDSECRETARIA = 9"));  // another workstation
    ds.edit();
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("OBRAS E VIAÇÃO"));
    ds.post();
    // applyUpdates returns the outcome as a value instead of recording a message. The test checks
    // that it failed and that the error text names the other user.
    const kit::ApplyResult r = ds.applyUpdates();
    QVERIFY(!r.ok);
    QVERIFY(r.error->message().contains(QStringLiteral("outro usuário")));
}

// setValue checks text against the field's type and length as the value is set, and throws
// DataSetError instead of storing or cutting anything.
void TstDataSet::valuesCheckedAtTheField() {
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM AVISO"));
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("CDAVISO"), 1);
    try {
        // Too many integer digits for the VALOR column: refused at the field.
        ds.setValue(QStringLiteral("VALOR"), QStringLiteral("10.000.000.000.000,00"));
        QFAIL("accepted");
    } catch (const kit::DataSetError&) {
    }
    try {
        // Non-numeric text is refused with a message naming the bad value.
        ds.setValue(QStringLiteral("VALOR"), QStringLiteral("12A"));
        QFAIL("accepted");
    } catch (const kit::DataSetError& e) {
        QVERIFY(e.message().contains(QStringLiteral("não é um valor válido")));
    }
    // Text with dot thousands separators and a comma decimal is accepted. It is checked after the
    // apply as 123456 cents.
    ds.setValue(QStringLiteral("VALOR"), QStringLiteral("1.234,56"));
    // Nothing is cut below the boxes: a text longer than the column is refused.
    QVERIFY_EXCEPTION_THROWN(
        ds.setValue(QStringLiteral("DESCRICAO"), QString(90, QLatin1Char('A'))), kit::DataSetError);
    ds.setValue(QStringLiteral("DESCRICAO"), QString(70, QLatin1Char('A')));
    QCOMPARE(ds.text(QStringLiteral("DESCRICAO")).size(), 70);  // the column's length
    // Text that is not an integer is refused for the integer key.
    QVERIFY_EXCEPTION_THROWN(ds.setValue(QStringLiteral("CDAVISO"), QStringLiteral("X1")),
                             kit::DataSetError);
    ds.post();
    QVERIFY(AplicaAtualizacoes(ds));
    QCOMPARE(db_->value(QStringLiteral("SELECT VALOR FROM AVISO")).value<Money>().cents(), 123456);
    // After post the row is no longer in edit, so setValue throws.
    QVERIFY_EXCEPTION_THROWN(ds.setValue(QStringLiteral("VALOR"), 1),
                             kit::DataSetError);  // not editing
}

// Rows give a FORNECEDOR field, the text to set, and the exact refusal message. An empty message
// means the text must be stored unchanged.
void TstDataSet::textRefusedBelowTheBoxes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: accepted as it is
    QTest::newRow("português") << "NOME" << QStringLiteral("AÇÃO Nº 1º § ÍNDIO") << QString();
    // Exactly 50 characters, the limit that the next row's message gives for NOME, is accepted. At
    // 51 the text is refused.
    QTest::newRow("no limite") << "NOME" << QString(50, QLatin1Char('X')) << QString();
    QTest::newRow("longo") << "NOME" << QString(51, QLatin1Char('X'))
                           << QStringLiteral(
                                  "O campo NOME aceita no máximo 50 caracteres "
                                  "(foram informados 51).");
    // Characters the column cannot store are listed after the colon, separated by spaces, as the
    // next row shows for three of them.
    QTest::newRow("emoji") << "CIDADE" << QStringLiteral("OK 😀")
                           << QStringLiteral(
                                  "O campo CIDADE contém caracteres que não podem ser "
                                  "gravados: 😀");
    QTest::newRow("aspas e euro") << "ENDERECO" << QStringLiteral("“A” 10 €")
                                  << QStringLiteral(
                                         "O campo ENDERECO contém caracteres que não "
                                         "podem ser gravados: “ ” €");
}

// Each row edits supplier 1 and cancels at the end, so nothing reaches the database and every row
// starts from the same stored values.
void TstDataSet::textRefusedBelowTheBoxes() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM FORNECEDOR WHERE CDFORNECEDOR = 1"));
    ds.open();
    ds.edit();
    // The text before the attempt is kept so a refusal can be shown to leave the field exactly as
    // it was.
    const QString before = ds.text(field);
    try {
        ds.setValue(field, text);
        // Getting here for a row that expects a message means the refusal did not happen.
        QVERIFY2(message.isEmpty(), "accepted");
        QCOMPARE(ds.text(field), text);  // exactly what was given
    } catch (const kit::DataSetError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(ds.text(field), before);  // nothing else stored instead
    }
    ds.cancel();
}

void TstDataSet::twoWorkstationsSameSupplier_data() {
    // Workstations A and B read supplier 7; A saves first, then B. Each change is
    // "COLUMN=VALUE" or "DELETE". refused: B's save is refused (nothing of B written,
    // B's typing kept); expected: the row in the database afterwards ("" = gone).
    QTest::addColumn<QString>("first");
    // In expected, an empty UF shows as nothing after the last bar. For example, "DA ESTAÇÃO
    // A|CAMPINAS|" means UF is NULL.
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("expected");  // "NOME|CIDADE|UF"
    QTest::newRow("mesmo campo") << "NOME=DA ESTAÇÃO A"
                                 << "NOME=DA ESTAÇÃO B" << true << "DA ESTAÇÃO A|CAMPINAS|";
    QTest::newRow("mesmo campo, ordem inversa")
        << "NOME=DA ESTAÇÃO B"
        << "NOME=DA ESTAÇÃO A" << true << "DA ESTAÇÃO B|CAMPINAS|";
    // Both workstations read UF as NULL. A writes SP, and B's MG is still refused: a NULL that was
    // read counts as a value the row must still hold.
    QTest::newRow("campo vazio lido") << "UF=SP"
                                      << "UF=MG" << true << "ORIGINAL|CAMPINAS|SP";
    QTest::newRow("excluído antes") << "DELETE"
                                    << "NOME=DA ESTAÇÃO B" << true << "";
    // A changes CIDADE, so B's delete of the row as B read it is refused and the row survives with
    // A's city.
    QTest::newRow("alterado antes de excluir") << "CIDADE=SANTOS"
                                               << "DELETE" << true << "ORIGINAL|SANTOS|";
    // Different columns of the same row: each workstation writes only what it changed
    // and both changes are kept (nothing of A is overwritten).
    QTest::newRow("campos diferentes") << "CIDADE=SANTOS"
                                       << "NOME=DA ESTAÇÃO B" << false << "DA ESTAÇÃO B|SANTOS|";
}

namespace {

// Applies one change string to the current row. "DELETE" removes it with no post. Otherwise the
// text before the first '=' is the column and everything after it is the value, so "NOME=DA
// ESTAÇÃO A" sets NOME to "DA ESTAÇÃO A".
void change(DataSet& ds, const QString& what) {
    if (what == QLatin1String("DELETE")) {
        ds.remove();
        return;
    }
    ds.edit();
    ds.setValue(what.section(QLatin1Char('='), 0, 0), what.section(QLatin1Char('='), 1));
    ds.post();
}

}  // namespace

// Supplier 7 is deleted and inserted again for every row, so each case starts from NOME ORIGINAL,
// CIDADE CAMPINAS and UF NULL.
void TstDataSet::twoWorkstationsSameSupplier() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, refused);
    QFETCH(QString, expected);
    db_->execute(QStringLiteral("DELETE FROM FORNECEDOR WHERE CDFORNECEDOR = 7"));
    db_->execute(
        QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CIDADE) VALUES (7, "
                       "'ORIGINAL', 'CAMPINAS')"));
    // Two separate Database objects stand for two workstations. Both data sets read the row before
    // either of them saves.
    auto dbA = t_->database();
    auto dbB = t_->database();
    DataSet a(dbA.get()), b(dbB.get());
    for (DataSet* ds : {&a, &b}) {
        ds->setSql(QStringLiteral("SELECT * FROM FORNECEDOR WHERE CDFORNECEDOR = 7"));
        ds->open();
    }
    change(a, first);
    change(b, second);
    // A saves first and is always accepted. Only B's save varies from row to row.
    QVERIFY(AplicaAtualizacoes(a));
    // Cleared so that the message count below covers only B's save.
    messages_->clear();
    QCOMPARE(AplicaAtualizacoes(b), !refused);
    if (refused) {
        QCOMPARE(messages_->messages.size(), size_t(1));
        QCOMPARE(messages_->last(), MensagemRegistroAlterado());
        // A refusal keeps B's pending change. Retrying it directly fails again as RowChanged,
        // after a single attempt, with no automatic retry.
        QVERIFY(b.hasPendingChanges());  // the operator's typing is kept
        const kit::ApplyResult again = b.applyUpdates();
        QVERIFY(!again.ok);
        QVERIFY(again.error->isRowChanged());
        QCOMPARE(again.attempts, 1);  // a changed row is refused, never replayed
    } else {
        QVERIFY(messages_->messages.empty());
    }
    // The final row is read through a fresh connection in a read-only transaction, independent of
    // both data sets.
    auto c = t_->connect();
    fb::Transaction tr(*c, fb::Transaction::Access::ReadOnly);
    fb::Statement s(
        tr, QStringLiteral("SELECT NOME, CIDADE, UF FROM FORNECEDOR WHERE CDFORNECEDOR = 7"));
    s.execute();
    // A missing row yields an empty string, which matches the expected "" of the rows where the
    // supplier is gone.
    const QString found = s.fetch()
                              ? s.value(0).toString() + QLatin1Char('|') + s.value(1).toString() +
                                    QLatin1Char('|') + s.value(2).toString()
                              : QString();
    QCOMPARE(found, expected);
}

void TstDataSet::extraWrittenInTheSameTransaction() {
    // The extra callback passed to AplicaAtualizacoes runs inside the transaction that writes the
    // data set's changes, before it commits.
    DataSet ds(db_.get());
    // The key 0 matches no row, which opens an empty data set just for inserting.
    ds.setSql(QStringLiteral("SELECT * FROM SECRETARIA WHERE CDSECRETARIA = 0"));
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("CDSECRETARIA"), 30);
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("SAÚDE"));
    ds.post();
    int runs = 0;
    QVERIFY(AplicaAtualizacoes(ds, [&](fb::Transaction& tr) {
        ++runs;
        // Sees the data set's row, in the same transaction, before the commit.
        fb::Statement s(tr,
                        QStringLiteral("SELECT COUNT(*) FROM SECRETARIA WHERE CDSECRETARIA = 30"));
        s.execute();
        s.fetch();
        QCOMPARE(s.value(0).toInt(), 1);
        // The history row written here must be committed together with the new SECRETARIA row, as
        // the count query below checks.
        GravaHistorico(tr, 1, QStringLiteral("L"), 30);
    }));
    // The callback ran exactly once, and the data set's change was marked applied.
    QCOMPARE(runs, 1);
    QVERIFY(!ds.hasPendingChanges());
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM HISTORICOUSUARIO WHERE CDLANC = 30 "
                                       "AND TIPO = 'L' AND CDUSUARIO = 1 AND DATA = CURRENT_DATE "
                                       "AND HORA IS NOT NULL"))
                 .toInt(),
             1);
    // Another data set's changes written by extra, marked applied after the commit.
    DataSet other(db_.get());
    other.setSql(QStringLiteral("SELECT * FROM SECRETARIA WHERE CDSECRETARIA = 30"));
    other.open();
    other.edit();
    other.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("SAÚDE PÚBLICA"));
    other.post();
    ds.edit();
    // The same value is set again. The work of this apply is other's change, which the callback
    // writes.
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("SAÚDE"));  // unchanged
    ds.post();
    // writePending writes other's pending rows in ds's transaction but leaves them marked pending.
    QVERIFY(AplicaAtualizacoes(ds, [&](fb::Transaction& tr) { other.writePending(tr); }));
    QVERIFY(other.hasPendingChanges());  // not until the caller says so
    // markApplied clears other's pending rows. The caller does this only after the commit
    // succeeded.
    other.markApplied();
    QVERIFY(!other.hasPendingChanges());
    QCOMPARE(db_->value(QStringLiteral("SELECT DESCRICAO FROM SECRETARIA WHERE CDSECRETARIA = 30"))
                 .toString(),
             QStringLiteral("SAÚDE PÚBLICA"));
    // History is deleted before the SECRETARIA row, leaving both tables as the fixture had them.
    db_->execute(QStringLiteral("DELETE FROM HISTORICOUSUARIO WHERE CDLANC = 30"));
    db_->execute(QStringLiteral("DELETE FROM SECRETARIA WHERE CDSECRETARIA = 30"));
}

void TstDataSet::refusalOutcomes_data() {
    // A new supplier is saved together with what extra writes; extra fails as the
    // row says. Nothing may be written; the message and whether the typing is kept
    // depend on the cause.
    QTest::addColumn<QString>("failure");  // a statement, or "throw:<codes>" / "kind:..."
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("kept");
    // Expected messages are built by MensagemRecusa from errors carrying the same status codes
    // that each failure raises, so the test compares against the exact refusal text.
    const QString overflow = MensagemRecusa(fb::Error({}, {335544321L, 335544916L}));
    const QString date = MensagemRecusa(fb::Error({}, {335544810L}));
    const QString truncation = MensagemRecusa(fb::Error({}, {335544321L, 335544914L}));
    const QString unique = MensagemRecusa(fb::Error({}, {335544665L}));
    const QString check = MensagemRecusa(fb::Error({}, {335544347L}));
    // kept says whether the new supplier stays pending in the data set after the refusal, or is
    // dropped.
    QTest::newRow("referência a nada: apagada em outra estação, a digitação fica")
        << "INSERT INTO HISTORICOUSUARIO (CDHISTORICO, CDUSUARIO) VALUES (901, 999)"
        << MensagemRecusa(fb::Error({}, {335544466L, 335544838L})) << true;
    // Deleting commitment 1, which has invoices, gives the relationships message and drops the new
    // supplier.
    QTest::newRow("registro com dependentes")
        << "DELETE FROM EMPENHO WHERE CDEMPENHO = 1" << MensagemRelacionamentos() << false;
    QTest::newRow("chave repetida")
        << "INSERT INTO LOCALIDADE (CDLOCAL) VALUES (3)" << unique << false;
    QTest::newRow("regra de valor")
        << "INSERT INTO AVISO (CDAVISO, VALOR) VALUES (901, 10000000000000.00)" << check << false;
    QTest::newRow("número grande demais")
        << "UPDATE ATIVIDADE SET CDATIVIDADE = 40000 WHERE CDATIVIDADE = 1" << overflow << true;
    QTest::newRow("data fora do intervalo")
        << "UPDATE GERAL SET DTBKUP = DATEADD(10 DAY TO DATE '9999-12-31')" << date << true;
    QTest::newRow("texto longo demais")
        << "UPDATE GERAL SET HOSTBKPAUTO = '123456789012345678901234567890'" << truncation << true;
    // "throw:" rows raise an fb::Error with the listed codes directly instead of running a
    // statement.
    QTest::newRow("conflito que persistiu")
        << "throw:335544336,335544451" << MensagemConflito() << true;
    QTest::newRow("conexão perdida") << "throw:335544721" << MensagemConexaoPerdida() << true;
    // "kind:" rows raise an error of that kind. For input, the DataSetError's own text is the
    // message shown.
    QTest::newRow("alterado em outra estação")
        << "kind:changed" << MensagemRegistroAlterado() << true;
    QTest::newRow("valor recusado antes do banco")
        << "kind:input" << QStringLiteral("O campo X foi recusado.") << true;
}

void TstDataSet::refusalOutcomes() {
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(bool, kept);
    // Attempts are capped at 3 during this test and set back to 8 afterwards. AplicaAtualizacoes
    // reports failure by its return value, so the reset always runs.
    db_->setMaxAttempts(3);
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM FORNECEDOR WHERE CDFORNECEDOR = 0"));
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("CDFORNECEDOR"), 90);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("NOVO"));
    ds.post();
    const bool ok = AplicaAtualizacoes(ds, [&](fb::Transaction& tr) {
        if (failure.startsWith(QLatin1String("throw:"))) {
            QVector<long> codes;
            // mid(6) skips the "throw:" prefix and the rest splits on commas. For example,
            // "throw:335544336,335544451" gives two codes.
            for (const QString& c : failure.mid(6).split(QLatin1Char(','))) codes << c.toLong();
            throw fb::Error(QStringLiteral("falha"), codes);
        }
        if (failure == QLatin1String("kind:changed"))
            throw fb::Error(QStringLiteral("alterado"), {}, 0, fb::Error::Kind::RowChanged);
        if (failure == QLatin1String("kind:input"))
            throw kit::DataSetError(QStringLiteral("O campo X foi recusado."));
        // Any other row's failure is an SQL statement run in the apply's transaction, so the
        // database itself refuses it.
        tr.executeImmediate(failure);
    });
    db_->setMaxAttempts(8);
    QVERIFY(!ok);
    QCOMPARE(messages_->messages.size(), size_t(1));
    QCOMPARE(messages_->last(), message);
    QCOMPARE(ds.hasPendingChanges(), kept);
    // A kept insert stays as the one row of the data set. A dropped one leaves it empty.
    QCOMPARE(ds.recordCount(), kept ? 1 : 0);
    // Whatever the cause, supplier 90 never reaches the database.
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM FORNECEDOR WHERE CDFORNECEDOR = 90"))
                 .toInt(),
             0);
}

void TstDataSet::refreshKeepsPendingRows() {
    // Rows 41 to 44 with descriptions S1 to S4, inserted through named parameters C and D.
    for (int i = 1; i <= 4; ++i)
        db_->execute(
            QStringLiteral("INSERT INTO SECRETARIA (CDSECRETARIA, DESCRICAO) VALUES (:C, "
                           ":D)"),
            {{QStringLiteral("C"), 40 + i}, {QStringLiteral("D"), QStringLiteral("S%1").arg(i)}});
    DataSet ds(db_.get());
    ds.setSql(
        QStringLiteral("SELECT * FROM SECRETARIA WHERE CDSECRETARIA > 40 ORDER BY CDSECRETARIA"));
    ds.open();
    // Three pending changes are made: an edit of 41, a delete of 42 and an insert of 49.
    ds.locate(QStringLiteral("CDSECRETARIA"), 41);
    ds.edit();
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("MUDADA"));
    ds.post();
    ds.locate(QStringLiteral("CDSECRETARIA"), 42);
    ds.remove();
    ds.append();
    ds.setValue(QStringLiteral("CDSECRETARIA"), 49);
    ds.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("NOVA"));
    ds.post();
    // Meanwhile, another workstation.
    db_->execute(
        QStringLiteral("UPDATE SECRETARIA SET DESCRICAO = 'DE FORA' WHERE CDSECRETARIA = 43"));
    db_->execute(
        QStringLiteral("INSERT INTO SECRETARIA (CDSECRETARIA, DESCRICAO) VALUES (45, 'S5')"));
    ds.edit();
    QVERIFY_EXCEPTION_THROWN(ds.refresh(), kit::DataSetError);  // not over a row in edit
    ds.cancel();
    // refresh re-reads the query and keeps the pending changes on top: 41 shows MUDADA, 42 stays
    // hidden, 43 picks up DE FORA, 45 appears and 49 is appended. The pending count stays at 3.
    ds.refresh();
    QCOMPARE(ds.pendingCount(), 3);
    QStringList seen;
    for (int i = 0; i < ds.recordCount(); ++i)
        seen << ds.valueAt(i, QStringLiteral("CDSECRETARIA")).toString() + QLatin1Char('=') +
                    ds.valueAt(i, QStringLiteral("DESCRICAO")).toString();
    QCOMPARE(seen, (QStringList{"41=MUDADA", "43=DE FORA", "44=S4", "45=S5", "49=NOVA"}));
    QCOMPARE(ds.text(QStringLiteral("DESCRICAO")), QStringLiteral("NOVA"));  // still current
    // After the apply, a fresh data set on the same SQL must show the same five rows and
    // descriptions.
    QVERIFY(AplicaAtualizacoes(ds));
    DataSet check(db_.get());
    check.setSql(ds.sql());
    check.open();
    QStringList stored;
    for (int i = 0; i < check.recordCount(); ++i)
        stored << check.valueAt(i, QStringLiteral("CDSECRETARIA")).toString() + QLatin1Char('=') +
                      check.valueAt(i, QStringLiteral("DESCRICAO")).toString();
    QCOMPARE(stored, seen);
    // Removes every row above 40, including 45 and 49.
    db_->execute(QStringLiteral("DELETE FROM SECRETARIA WHERE CDSECRETARIA > 40"));
}

void TstDataSet::exactNumbersOfEveryScale_data() {
    // A value written to a column and what the column then holds (as the database
    // writes it out itself), read back exactly; "recusado": refused before the
    // database with a message, nothing written.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("kind");  // money, decimal, integer
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    // Money is rounded half away from zero to the column's scale: 10,55 becomes 10.6 and -10,55
    // becomes -10.6.
    QTest::newRow("dinheiro em 1 casa") << "S1"
                                        << "money"
                                        << "10,55"
                                        << "10.6";
    QTest::newRow("dinheiro negativo em 1 casa") << "S1"
                                                 << "money"
                                                 << "-10,55"
                                                 << "-10.6";
    QTest::newRow("dinheiro em escala 0") << "S0"
                                          << "money"
                                          << "1,50"
                                          << "2";
    QTest::newRow("dinheiro em inteiro") << "I"
                                         << "money"
                                         << "2,50"
                                         << "3";
    QTest::newRow("dinheiro negativo em inteiro") << "I"
                                                  << "money"
                                                  << "-2,50"
                                                  << "-3";
    // 2,49 rounds down to 2, while 2,50 in the row above rounds up to 3.
    QTest::newRow("dinheiro abaixo da metade") << "I"
                                               << "money"
                                               << "2,49"
                                               << "2";
    QTest::newRow("dinheiro no limite") << "S2"
                                        << "money"
                                        << "9.999.999.999.999,99"
                                        << "9999999999999.99";
    QTest::newRow("3 casas em 2") << "S2"
                                  << "decimal"
                                  << "1,235"
                                  << "1.24";
    QTest::newRow("3 casas negativas em 2") << "S2"
                                            << "decimal"
                                            << "-1,235"
                                            << "-1.24";
    QTest::newRow("4 casas em 3") << "S3"
                                  << "decimal"
                                  << "1,0005"
                                  << "1.001";
    QTest::newRow("5 casas em 4") << "S4"
                                  << "decimal"
                                  << "0,00005"
                                  << "0.0001";
    QTest::newRow("1 casa em 4") << "S4"
                                 << "decimal"
                                 << "-123,4"
                                 << "-123.4000";
    QTest::newRow("inteiro em 3 casas") << "S3"
                                        << "integer"
                                        << "5"
                                        << "5.000";
    QTest::newRow("18 dígitos em 4 casas") << "S4"
                                           << "decimal"
                                           << "99999999999999,9999"
                                           << "99999999999999.9999";
    // 99999999999999,9999 rounded to 3 places carries to 100000000000000.000, which still fits 18
    // digits.
    QTest::newRow("18 dígitos arredondados") << "S3"
                                             << "decimal"
                                             << "99999999999999,9999"
                                             << "100000000000000.000";
    QTest::newRow("18 dígitos inteiros") << "S0"
                                         << "decimal"
                                         << "-999999999999999999"
                                         << "-999999999999999999";
    // 15 integer digits plus scale 4 need 19 digits, more than NUMERIC(18,4) holds, so it is
    // refused.
    QTest::newRow("19 dígitos em 4 casas") << "S4"
                                           << "decimal"
                                           << "999999999999999,999"
                                           << "recusado";
    // 400 at scale 2 is 400.00, five digits, more than NUMERIC(4,2) holds.
    QTest::newRow("além de numeric(4,2)") << "P2"
                                          << "decimal"
                                          << "400"
                                          << "recusado";
    // 2147483648 is one above the largest 32-bit signed integer, so the INTEGER column refuses it.
    QTest::newRow("além do inteiro") << "I"
                                     << "decimal"
                                     << "2147483648"
                                     << "recusado";
    QTest::newRow("dinheiro além do inteiro") << "I"
                                              << "integer"
                                              << "184467440737095516"
                                              << "recusado";
}

void TstDataSet::exactNumbersOfEveryScale() {
    QFETCH(QString, column);
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    // The column is reset to NULL first, so a refused value can be shown to have written nothing.
    db_->execute(QStringLiteral("UPDATE ESCALAS SET %1 = NULL").arg(column));
    QVariant v;
    // The string is parsed as money, as a decimal, or as a 64-bit integer according to kind, and
    // the parse result is dereferenced.
    if (kind == QLatin1String("money"))
        v = QVariant::fromValue(*Money::parse(value));
    else if (kind == QLatin1String("decimal"))
        v = QVariant::fromValue(*kit::Decimal::parse(value));
    else
        v = value.toLongLong();
    try {
        // Refused values must raise an fb::Error of kind Input, and the column must stay NULL.
        db_->execute(QStringLiteral("UPDATE ESCALAS SET %1 = :V").arg(column),
                     {{QStringLiteral("V"), v}});
        QVERIFY2(stored != QLatin1String("recusado"), "accepted");
    } catch (const fb::Error& e) {
        QVERIFY2(stored == QLatin1String("recusado"), qPrintable(e.message()));
        QCOMPARE(e.kind(), fb::Error::Kind::Input);
        QVERIFY(db_->value(QStringLiteral("SELECT %1 FROM ESCALAS").arg(column)).isNull());
        return;
    }
    // The CAST to VARCHAR gives the database's own text for the stored value, which is compared
    // with the stored column.
    QCOMPARE(db_->value(QStringLiteral("SELECT CAST(%1 AS VARCHAR(30)) FROM ESCALAS").arg(column))
                 .toString(),
             stored);
    // Read back exactly: scale 2 as money, any other scale as a decimal, integers as such.
    const QVariant back = db_->value(QStringLiteral("SELECT %1 FROM ESCALAS").arg(column));
    QString plain;
    if (column == QLatin1String("S2") || column == QLatin1String("P2"))
        plain = back.value<Money>().toPlain();
    else if (column == QLatin1String("I") || column == QLatin1String("S0"))
        plain = QString::number(back.toLongLong());
    else
        plain = back.value<kit::Decimal>().toPlain();
    // The variant type read back depends on the column: Money for S2, qlonglong for S0 and I, and
    // Decimal for the other scales.
    QCOMPARE(back.metaType(), column == QLatin1String("S2") ? QMetaType::fromType<Money>()
                              : column == QLatin1String("I") || column == QLatin1String("S0")
                                  ? QMetaType::fromType<qlonglong>()
                                  : QMetaType::fromType<kit::Decimal>());
    QCOMPARE(plain, stored);
    // Through a data set the same rounding happens at the field.
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM ESCALAS"));
    ds.open();
    ds.edit();
    // setValue rounds to the column's scale already at the field, so the value matches stored
    // before anything is written.
    ds.setValue(column, v);
    const QVariant field = ds.value(column);
    QString fieldPlain = field.metaType() == QMetaType::fromType<Money>()
                             ? field.value<Money>().toPlain()
                         : field.metaType() == QMetaType::fromType<kit::Decimal>()
                             ? field.value<kit::Decimal>().toPlain()
                             : QString::number(field.toLongLong());
    QCOMPARE(fieldPlain, stored);
    // Cancelled, so nothing is written through the data set.
    ds.cancel();
}

void TstDataSet::pictureChangedElsewhere() {
    // Blobs cannot be compared by the database: they are compared after a row lock.
    db_->execute(QStringLiteral("DELETE FROM EMPRESA"));
    db_->execute(QStringLiteral("INSERT INTO EMPRESA (CDEMPRESA, NOME, FOTO) VALUES (1, "
                                "'PREFEITURA', :F)"),
                 {{QStringLiteral("F"), QByteArray("logo antigo")}});
    auto dbA = t_->database();
    auto dbB = t_->database();
    DataSet a(dbA.get()), b(dbB.get());
    // Both workstations read the row and are in edit before either applies, so each holds "logo
    // antigo" as the value read.
    for (DataSet* ds : {&a, &b}) {
        ds->setSql(QStringLiteral("SELECT * FROM EMPRESA"));
        ds->open();
        ds->edit();
    }
    a.setValue(QStringLiteral("FOTO"), QByteArray("logo de A"));
    b.setValue(QStringLiteral("FOTO"), QByteArray("logo de B"));
    // A's picture is written. B's is then refused as RowChanged, because the stored picture no
    // longer matches what B read.
    QVERIFY(a.applyUpdates().ok);
    const kit::ApplyResult r = b.applyUpdates();
    QVERIFY(!r.ok);
    QVERIFY(r.error->isRowChanged());
    QCOMPARE(db_->value(QStringLiteral("SELECT FOTO FROM EMPRESA")).toByteArray(),
             QByteArray("logo de A"));
    // Deleting a row whose picture changed since it was read is refused as well.
    b.cancelUpdates();
    b.remove();
    QVERIFY(b.applyUpdates().error->isRowChanged());
    QCOMPARE(db_->value(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")).toInt(), 1);
    // Read again, B's change goes through.
    b.cancelUpdates();
    b.refresh();
    b.edit();
    b.setValue(QStringLiteral("FOTO"), QByteArray("logo de B"));
    QVERIFY(b.applyUpdates().ok);
    QCOMPARE(db_->value(QStringLiteral("SELECT FOTO FROM EMPRESA")).toByteArray(),
             QByteArray("logo de B"));
    db_->execute(QStringLiteral("DELETE FROM EMPRESA"));
}

void TstDataSet::fetchProgressAndCancel() {
    // The recursive CTE counts 1 to 40 and the cross join yields 1600 rows. ROWS 1200 caps the
    // result at 1200.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE N (R) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT R + 1 FROM N "
        "WHERE R < 40) SELECT A.R * 40 + B.R FROM N A CROSS JOIN N B ROWS 1200");
    DataSet ds(db_.get());
    ds.setSql(sql);
    QList<int> told;
    ds.fetchProgress = [&told](int rows) {
        told << rows;
        return true;
    };
    ds.open();
    QCOMPARE(ds.recordCount(), 1200);
    // Progress is reported at 500 and 1000 rows. No report comes for the final 1200.
    QCOMPARE(told, (QList<int>{500, 1000}));
    // Stopped at the first report: nothing kept, closed, and it opens again.
    ds.close();
    // Returning false at the first report stops the fetch: open throws FetchCancelled and the data
    // set is left inactive.
    ds.fetchProgress = [](int) { return false; };
    QVERIFY_THROWS_EXCEPTION(kit::FetchCancelled, ds.open());
    QVERIFY(!ds.isActive());
    // With no callback, open fetches all rows with no reports.
    ds.fetchProgress = nullptr;
    ds.open();
    QCOMPARE(ds.recordCount(), 1200);
}

void TstDataSet::valueWrittenElsewhereCountsAsRead() {
    DataSet ds(db_.get());
    ds.setSql(QStringLiteral("SELECT * FROM RECURSO ORDER BY CDRECURSO"));
    ds.open();
    // Counts rowChanged signals so setWrittenValue can be checked to emit exactly one.
    QSignalSpy changed(&ds, &DataSet::rowChanged);
    db_->execute(QStringLiteral("UPDATE RECURSO SET BANCO = 'ITAU' WHERE CDRECURSO = 2"));
    // The row at index 1 is given the value just written directly. The data set shows it and
    // treats it as read, so no pending change is created.
    ds.setWrittenValue(1, QStringLiteral("BANCO"), QStringLiteral("ITAU"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ds.valueAt(1, QStringLiteral("BANCO")).toString(), QStringLiteral("ITAU"));
    QVERIFY(!ds.hasPendingChanges());
    // A later change of the row compares with the value written, not the one read.
    ds.setCurrentIndex(1);
    ds.edit();
    ds.setValue(QStringLiteral("BANCO"), QStringLiteral("SANTANDER"));
    ds.post();
    QVERIFY(ds.applyUpdates().ok);
    QCOMPARE(db_->value(QStringLiteral("SELECT BANCO FROM RECURSO WHERE CDRECURSO = 2")).toString(),
             QStringLiteral("SANTANDER"));
    // Not on the row being edited, nor on a field that is not the table's.
    ds.edit();
    // setWrittenValue throws while a row is in edit, and also for NADA, which is not a field of
    // the table.
    QVERIFY_THROWS_EXCEPTION(kit::DataSetError,
                             ds.setWrittenValue(1, QStringLiteral("BANCO"), QStringLiteral("X")));
    ds.cancel();
    QVERIFY_THROWS_EXCEPTION(kit::DataSetError,
                             ds.setWrittenValue(1, QStringLiteral("NADA"), QStringLiteral("X")));
}

// Builds a main() that runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
