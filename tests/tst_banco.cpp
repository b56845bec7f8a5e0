// The database: schema from scratch, versions, key procedures, references, text and
// money at the edges, and the messages for databases that cannot be opened.

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtConcurrent/QtConcurrent>
#include <QtTest>

#include "data/conexao.h"
#include "data/criacao.h"
#include "data/schema.h"
#include "data/senha.h"
#include "kit/db/database.h"
#include "testdb.h"

using kit::Money;

// Cases share db_ and run in the order declared. Some change fixture rows and restore them, so
// later cases still see the names and values they expect.
class TstBanco : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void schemaFromScratch();
    void keyProceduresUniqueAcrossConnections();
    void keyProcedureStepsOverTakenCodes();
    void referencesRefused();
    void versionUpgradeAndNewerRefused();
    void textOutsideLatin1IsRefused();
    void moneyExactAndBounded();
    void everyReferenceOfTheSchema();
    void upgradeRefusedForContractsWithoutModality();
    void oversizedValuesRefusedBeforeTheClient_data();
    void oversizedValuesRefusedBeforeTheClient();
    void blobRoundTrip();
    void databasesThatCannotBeOpened_data();
    void databasesThatCannotBeOpened();

private:
    // Shared test database. Cases that need a particular schema version or a fresh file make their
    // own.
    std::unique_ptr<TestDatabase> db_;
};

void TstBanco::initTestCase() {
    QVERIFY_DB(db_ = TestDatabase::embedded());
    // The cases below expect rows from it, such as supplier 1 named PAPELARIA CENTRAL and resource
    // 1.
    db_->addFixtureRows();
}

void TstBanco::schemaFromScratch() {
    auto c = db_->connect();
    QCOMPARE(data::databaseVersion(*c), data::programSchemaVersion());
    // Every table with its columns, and the database's character set.
    const QList<QPair<QString, int>> tables = {
        {"GERAL", 8},       {"EMPRESA", 9},      {"USUARIO", 10},
        {"GRUPO", 2},       {"CONFIGACESSO", 3}, {"HISTORICOUSUARIO", 6},
        {"ATIVIDADE", 3},   {"RECURSO", 6},      {"FORNECEDOR", 6},
        {"LOCALIDADE", 2},  {"MODALIDADE", 2},   {"SECRETARIA", 2},
        {"FUNCIONARIO", 9}, {"AVISO", 4},        {"LANCAMENTO", 22},
        {"CHEQUE", 22},     {"SALDOCAIXA", 5},   {"EMPENHO", 11},
        {"NOTA", 23},       {"CONTRATO", 16}};
    // Counts the table's rows in RDB$RELATION_FIELDS, that is, its columns. A missing table gives
    // 0 and fails with its name.
    for (const auto& [table, columns] : tables) {
        const QVariant n = fb::queryValue(
            *c,
            QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T"),
            {{QStringLiteral("T"), table}});
        QVERIFY2(n.toInt() == columns,
                 qPrintable(QStringLiteral("%1: %2 columns").arg(table).arg(n.toInt())));
    }
    // The database stores text as ISO8859_1, which is why textOutsideLatin1IsRefused expects
    // characters outside Latin-1 to be refused.
    QCOMPARE(
        fb::queryValue(*c, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"))
            .toString(),
        QStringLiteral("ISO8859_1"));
    QCOMPARE(fb::queryValue(*c, QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")).toInt(),
             3);
    const QVariant scale = fb::queryValue(
        *c,
        QStringLiteral("SELECT F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                       "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                       "WHERE R.RDB$RELATION_NAME = 'LANCAMENTO' AND R.RDB$FIELD_NAME = 'VALOR'"));
    // A scale of -2 means VALOR keeps two decimal places, as in a numeric(15,2).
    QCOMPARE(scale.toInt(), -2);
}

void TstBanco::keyProceduresUniqueAcrossConnections() {
    // Two workstations draw codes at the same time from each procedure.
    for (const char* proc :
         {"INCREMENTA_CD_LANCAMENTO", "INCREMENTA_CD_NOTA", "INCREMENTA_CD_EMPENHO",
          "INCREMENTA_CD_CONTRATO", "INCREMENTA_CD_HISTORICOUSU"}) {
        // Each run opens its own database object, so the two threads draw codes over separate
        // connections.
        auto draw = [&] {
            auto db = db_->database();
            QList<int> codes;
            for (int i = 0; i < 200; ++i)
                codes << db->callProcedure(QString::fromLatin1(proc))
                             .value(QStringLiteral("CODIGO"))
                             .toInt();
            return codes;
        };
        QFuture<QList<int>> a = QtConcurrent::run(draw);
        QFuture<QList<int>> b = QtConcurrent::run(draw);
        // result() blocks until each thread has drawn its 200 codes.
        const QList<int> all = a.result() + b.result();
        // A QSet drops repeats, so a size of 400 from 2 × 200 draws means no code was given twice.
        QCOMPARE(QSet<int>(all.begin(), all.end()).size(), 400);
        // No procedure may hand out zero or a negative code.
        QVERIFY(*std::min_element(all.begin(), all.end()) > 0);
    }
}

void TstBanco::keyProcedureStepsOverTakenCodes() {
    auto db = db_->database();
    const int next = db->callProcedure(QStringLiteral("INCREMENTA_CD_NOTA"))
                         .value(QStringLiteral("CODIGO"))
                         .toInt();
    // Rows brought in with the next codes already taken.
    db->execute(QStringLiteral("INSERT INTO NOTA (CDNOTAS, NUMNOTA) VALUES (:A, 'X')"),
                {{QStringLiteral("A"), next + 1}});
    // Both codes after the one just drawn are now taken by rows inserted directly. For example, a
    // draw of 10 is followed by rows 11 and 12.
    db->execute(QStringLiteral("INSERT INTO NOTA (CDNOTAS, NUMNOTA) VALUES (:A, 'Y')"),
                {{QStringLiteral("A"), next + 2}});
    // The procedure must step over the taken codes. After 10, 11 and 12 it returns 13.
    QCOMPARE(db->callProcedure(QStringLiteral("INCREMENTA_CD_NOTA"))
                 .value(QStringLiteral("CODIGO"))
                 .toInt(),
             next + 3);
}

void TstBanco::referencesRefused() {
    auto db = db_->database();
    // Row 900 puts resource 1, activity 1 and supplier 1 in use, so deleting or renumbering them
    // must be refused.
    db->execute(
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO, "
                       "CDATIVIDADE, CDFORNECEDOR) "
                       "VALUES (900, CURRENT_DATE, 'D', 10, 1, 1, 1)"));
    // The last statement is refused the other way round: resource 99 does not exist.
    const QStringList refused = {
        QStringLiteral("DELETE FROM FORNECEDOR WHERE CDFORNECEDOR = 1"),
        QStringLiteral("DELETE FROM ATIVIDADE WHERE CDATIVIDADE = 1"),
        QStringLiteral("UPDATE RECURSO SET CDRECURSO = 7 WHERE CDRECURSO = 1"),
        QStringLiteral("DELETE FROM EMPENHO WHERE CDEMPENHO = 1"),
        QStringLiteral("DELETE FROM LOCALIDADE WHERE CDLOCAL = 3"),
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDRECURSO) VALUES (901, 99)")};
    for (const QString& sql : refused) {
        try {
            db->execute(sql);
            QFAIL(qPrintable(QStringLiteral("accepted: ") + sql));
        } catch (const fb::Error& e) {
            // Each statement must fail as a constraint violation, not just fail.
            QVERIFY2(e.isConstraintViolation(), qPrintable(e.message()));
        }
    }
    // Removes row 900, so later cases find those fixture rows free of it.
    db->execute(QStringLiteral("DELETE FROM LANCAMENTO WHERE CDLANCAMENTO = 900"));
}

void TstBanco::versionUpgradeAndNewerRefused() {
    // Its own database, because this case adds a column and raises the version.
    auto t = TestDatabase::embedded();
    auto c = t->connect();
    // A later version of the program adds a step: an older database is brought up to it.
    QVector<data::SchemaStep> steps = data::schemaSteps();
    // The new step is numbered one past the last. With the program's steps that makes it
    // programSchemaVersion() + 1.
    steps.append({static_cast<int>(steps.size()) + 1,
                  QStringLiteral("ALTER TABLE GERAL ADD OBSERVACAO VARCHAR(20);")});
    // upgradeSchema returns the version the database had before. Here that is the program's
    // version, and the database ends one above it.
    QCOMPARE(data::upgradeSchema(*c, steps), data::programSchemaVersion());
    QCOMPARE(data::databaseVersion(*c), data::programSchemaVersion() + 1);
    QCOMPARE(
        fb::queryValue(
            *c, QStringLiteral(
                    "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'GERAL' "
                    "AND RDB$FIELD_NAME = 'OBSERVACAO'"))
            .toInt(),
        1);
    // This program meets that newer database and refuses it.
    try {
        // Without a step list the program's own steps are used, and the database is now one
        // version ahead of them.
        data::upgradeSchema(*c);
        QFAIL("newer database accepted");
    } catch (const data::SchemaError& e) {
        QVERIFY(e.message().contains(QStringLiteral("mais nova que a deste programa")));
    }
    // A Firebird database that is not ours.
    QTemporaryDir dir;
    fb::ConnectParams other;
    other.database = dir.filePath(QStringLiteral("outro.fdb"));
    // A database created on the spot, with no tables of this program, must also be refused with a
    // SchemaError.
    auto oc = fb::Connection::create(other);
    QVERIFY_EXCEPTION_THROWN(data::upgradeSchema(*oc), data::SchemaError);
}

void TstBanco::textOutsideLatin1IsRefused() {
    auto db = db_->database();
    // Nothing is replaced or dropped below the boxes: the value is refused, named.
    try {
        // The value mixes accented letters that Latin-1 holds with characters it doesn't. The
        // message names parameter N and lists only the refused characters, in order.
        db->execute(QStringLiteral("UPDATE FORNECEDOR SET NOME = :N WHERE CDFORNECEDOR = 1"),
                    {{QStringLiteral("N"), QStringLiteral("“CAFÉ” — AÇÚCAR € 😀")}});
        QFAIL("accepted");
    } catch (const fb::Error& e) {
        QCOMPARE(e.kind(), fb::Error::Kind::Input);
        QCOMPARE(e.message(), QStringLiteral("O texto informado para N contém caracteres que o "
                                             "banco de dados não aceita: “ ” — € 😀"));
    }
    // The refused update left the stored name as it was.
    QCOMPARE(
        db->value(QStringLiteral("SELECT NOME FROM FORNECEDOR WHERE CDFORNECEDOR = 1")).toString(),
        QStringLiteral("PAPELARIA CENTRAL"));
    // Accented letters, º and § are all in Latin-1, so they are stored and come back unchanged.
    db->execute(QStringLiteral("UPDATE FORNECEDOR SET NOME = :N WHERE CDFORNECEDOR = 1"),
                {{QStringLiteral("N"), QStringLiteral("CAFÉ AÇÚCAR Nº 1º §")}});
    QCOMPARE(
        db->value(QStringLiteral("SELECT NOME FROM FORNECEDOR WHERE CDFORNECEDOR = 1")).toString(),
        QStringLiteral("CAFÉ AÇÚCAR Nº 1º §"));
    // Puts back the fixture name that other cases expect.
    db->execute(
        QStringLiteral("UPDATE FORNECEDOR SET NOME = 'PAPELARIA CENTRAL' WHERE "
                       "CDFORNECEDOR = 1"));
}

void TstBanco::moneyExactAndBounded() {
    auto db = db_->database();
    // Values that a binary double cannot hold exactly come back to the centavo.
    for (qint64 cents : {115LL, 1LL, 999999999999999LL, -123456789LL, 10LL}) {
        // AVISO is emptied on each pass, so the SELECT below reads only the row just written.
        db->execute(QStringLiteral("DELETE FROM AVISO"));
        // 999999999999999 cents is the largest value a numeric(15,2) holds.
        db->execute(QStringLiteral("INSERT INTO AVISO (CDAVISO, VALOR) VALUES (1, :V)"),
                    {{QStringLiteral("V"), QVariant::fromValue(Money::fromCents(cents))}});
        // The last pass leaves 10 cents in AVISO, the value that every refused update below must
        // leave in place.
        QCOMPARE(db->value(QStringLiteral("SELECT VALOR FROM AVISO")).value<Money>().cents(),
                 cents);
    }
    // Beyond numeric(15,2): refused before the database with a clear message.
    try {
        // Money beyond kMaxCents is refused on the client, with an Input kind, before anything is
        // sent.
        db->execute(
            QStringLiteral("UPDATE AVISO SET VALOR = :V"),
            {{QStringLiteral("V"), QVariant::fromValue(Money::fromCents(Money::kMaxCents + 1))}});
        QFAIL("out of range accepted");
    } catch (const fb::Error& e) {
        QCOMPARE(e.kind(), fb::Error::Kind::Input);
        QCOMPARE(e.message(), kit::moneyOutOfRangeMessage());
    }
    // A whole number of reais that would wrap around 64 bits when made centavos
    // (184467440737095516 * 100 is -16 modulo 2^64).
    try {
        // A plain integer is taken as whole reais. The range check must see the overflow, not the
        // wrapped value.
        db->execute(QStringLiteral("UPDATE AVISO SET VALOR = :V"),
                    {{QStringLiteral("V"), 184467440737095516LL}});
        QFAIL("out of range accepted");
    } catch (const fb::Error& e) {
        QCOMPARE(e.kind(), fb::Error::Kind::Input);
        QCOMPARE(e.message(), kit::moneyOutOfRangeMessage());
    }
    // And by the database itself for any other client.
    QVERIFY_EXCEPTION_THROWN(
        db->execute(QStringLiteral("UPDATE AVISO SET VALOR = 10000000000000.00")), fb::Error);
    // After all three refusals the value is still the 10 cents of the last loop pass.
    QCOMPARE(db->value(QStringLiteral("SELECT VALOR FROM AVISO")).value<Money>().cents(), 10);
}

void TstBanco::blobRoundTrip() {
    auto db = db_->database();
    QByteArray picture;
    // 200000 bytes from a formula rather than one repeated byte, so a change in length, order or
    // any value fails the comparison.
    for (int i = 0; i < 200000; ++i) picture.append(static_cast<char>(i * 7919 % 251));
    db->execute(
        QStringLiteral("INSERT INTO EMPRESA (CDEMPRESA, NOME, FOTO) VALUES (1, 'PREFEITURA', :F)"),
        {{QStringLiteral("F"), picture}});
    QCOMPARE(
        db->value(QStringLiteral("SELECT FOTO FROM EMPRESA WHERE CDEMPRESA = 1")).toByteArray(),
        picture);
}

// The rows named NOT_A_DATABASE, SHORT_FILE and FOLDER are placeholders. The test function swaps
// them for files it makes in a temporary folder. reason is a phrase the described error must
// contain.
void TstBanco::databasesThatCannotBeOpened_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    QTest::newRow("caminho inexistente") << "/nao/existe/tesouraria.fdb"
                                         << ""
                                         << "não existe";
    QTest::newRow("não é banco") << "NOT_A_DATABASE"
                                 << ""
                                 << "não é um banco de dados Firebird válido";
    QTest::newRow("arquivo curto que não é banco") << "SHORT_FILE"
                                                   << ""
                                                   << "não é um banco de dados Firebird válido";
    QTest::newRow("uma pasta") << "FOLDER"
                               << ""
                               << "é uma pasta";
    QTest::newRow("pasta inexistente") << "/nao/existe/tesouraria.fdb"
                                       << ""
                                       << "A pasta \"/nao/existe\" não existe";
    // A server address where the connection attempt gets no answer.
    QTest::newRow("servidor que não responde") << "127.0.0.1/3199:/tmp/x.fdb"
                                               << ""
                                               << "não respondeu";
    // Added only when a test server is configured through the environment, since a refused
    // password needs a real server.
    if (TestDatabase::serverConfigured())
        QTest::newRow("senha recusada") << QStringLiteral("%1:%2/x.fdb")
                                               .arg(qEnvironmentVariable("ZEL_TEST_SERVER"),
                                                    qEnvironmentVariable("ZEL_TEST_SERVER_DIR"))
                                        << "errada"
                                        << "recusou o usuário ou a senha";
}

void TstBanco::databasesThatCannotBeOpened() {
    QFETCH(QString, location);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    if (location == QLatin1String("NOT_A_DATABASE")) {
        location = dir.filePath(QStringLiteral("texto.fdb"));
        QFile f(location);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 20000 bytes of 'x', a file large enough yet not a Firebird database.
        f.write(QByteArray(20000, 'x'));
    } else if (location == QLatin1String("SHORT_FILE")) {
        location = dir.filePath(QStringLiteral("curto.fdb"));
        QFile f(location);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A short text file, so a file too small to hold a database header gets the same message.
        f.write("não é um banco de dados\n");
    } else if (location == QLatin1String("FOLDER")) {
        location = dir.filePath(QStringLiteral("pasta.fdb"));
        // A folder whose name ends in .fdb.
        QVERIFY(QDir().mkdir(location));
    }
    fb::ConnectParams p;
    p.database = location;
    // An empty password leaves the ConnectParams default in place.
    if (!password.isEmpty())
        p.password = password;
    try {
        fb::Connection c(p);
        QFAIL("opened");
    } catch (const fb::Error& e) {
        // The described text must hold both the expected reason and the location as given, so the
        // user sees which path failed.
        const QString text = data::describeConnectionError(location, e);
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY(text.contains(location));
    }
}

void TstBanco::everyReferenceOfTheSchema() {
    // Every reference between tables, as the database reports its foreign keys.
    // HISTORICOUSUARIO.CDLANC is a record of what was done and deliberately none.
    const QSet<QString> expected = {
        "USUARIO.CDGRUPO>GRUPO",
        "CONFIGACESSO.CDGRUPO>GRUPO",
        "HISTORICOUSUARIO.CDUSUARIO>USUARIO",
        "LANCAMENTO.CDRECURSO>RECURSO",
        "LANCAMENTO.CDATIVIDADE>ATIVIDADE",
        "LANCAMENTO.CDFORNECEDOR>FORNECEDOR",
        "LANCAMENTO.CDEMPENHO>EMPENHO",
        "LANCAMENTO.CDNOTAS>NOTA",
        "LANCAMENTO.CDUSUARIO>USUARIO",
        "CHEQUE.CDRECURSO>RECURSO",
        "CHEQUE.CDATIVIDADE>ATIVIDADE",
        "CHEQUE.CDFORNECEDOR>FORNECEDOR",
        "CHEQUE.CDEMPENHO>EMPENHO",
        "CHEQUE.CDNOTAS>NOTA",
        "SALDOCAIXA.CDRECURSO>RECURSO",
        "EMPENHO.CDFORNECEDOR>FORNECEDOR",
        "EMPENHO.CDUSUARIO>USUARIO",
        "EMPENHO.CDCONTRATO>CONTRATO",
        "EMPENHO.CDSECRETARIA>SECRETARIA",
        "NOTA.CDEMPENHO>EMPENHO",
        "NOTA.CDFORNECEDOR>FORNECEDOR",
        "NOTA.CDLOCAL>LOCALIDADE",
        "NOTA.CDUSUARIO>USUARIO",
        "NOTA.CDRECURSO>RECURSO",
        "CONTRATO.CDFORNECEDOR>FORNECEDOR",
        "CONTRATO.CDMODALIDADE>MODALIDADE",
        "CONTRATO.CDUSUARIO>USUARIO",
    };
    auto c = db_->connect();
    fb::Transaction tr(*c, fb::Transaction::Access::ReadOnly);
    // Follows each foreign key to the constraint it references. It pairs the columns of the two
    // indexes by position, so a key of several columns gives one row per column pair.
    fb::Statement s(
        tr,
        QStringLiteral(
            "SELECT TRIM(FK.RDB$RELATION_NAME), TRIM(SEG.RDB$FIELD_NAME), "
            "TRIM(PK.RDB$RELATION_NAME), TRIM(PKSEG.RDB$FIELD_NAME) "
            "FROM RDB$RELATION_CONSTRAINTS FK "
            "JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = FK.RDB$CONSTRAINT_NAME "
            "JOIN RDB$RELATION_CONSTRAINTS PK ON PK.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ "
            "JOIN RDB$INDEX_SEGMENTS SEG ON SEG.RDB$INDEX_NAME = FK.RDB$INDEX_NAME "
            "JOIN RDB$INDEX_SEGMENTS PKSEG ON PKSEG.RDB$INDEX_NAME = PK.RDB$INDEX_NAME "
            "AND PKSEG.RDB$FIELD_POSITION = SEG.RDB$FIELD_POSITION "
            "WHERE FK.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"));
    s.execute();
    QSet<QString> found;
    while (s.fetch()) {
        found << s.value(0).toString() + QLatin1Char('.') + s.value(1).toString() +
                     QLatin1Char('>') + s.value(2).toString();
        // Every reference points at the referenced table's key column of the same name.
        QCOMPARE(s.value(3).toString(), s.value(1).toString());
    }
    // Only reads were made, and the read-only transaction is ended here.
    tr.commit();
    QStringList missing = QStringList(expected.begin(), expected.end());
    QStringList extra = QStringList(found.begin(), found.end());
    // Keeps only the expected references that were not found. The next erase keeps only the found
    // ones that were not expected.
    missing.erase(std::remove_if(missing.begin(), missing.end(),
                                 [&](const QString& r) { return found.contains(r); }),
                  missing.end());
    extra.erase(std::remove_if(extra.begin(), extra.end(),
                               [&](const QString& r) { return expected.contains(r); }),
                extra.end());
    missing.sort();
    extra.sort();
    // Both lists are sorted so the failure message is stable and easy to read.
    QVERIFY2(missing.isEmpty() && extra.isEmpty(),
             qPrintable(QStringLiteral("missing: %1; not expected: %2")
                            .arg(missing.join(QLatin1Char(' ')), extra.join(QLatin1Char(' ')))));
}

void TstBanco::upgradeRefusedForContractsWithoutModality() {
    // A database of the first version, whose contracts point at modalities 7 and 9
    // that do not exist (that version let them).
    QTemporaryDir dir;
    fb::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("antigo.fdb"));
    auto c = fb::Connection::create(p);
    // Only the first schema step, so the file is a database of version 1 with no foreign key on
    // CONTRATO.CDMODALIDADE.
    data::createSchema(*c, data::schemaSteps().mid(0, 1));
    // At version 1 the password ADMIN is stored as plain text, as the check before the upgrade
    // shows.
    data::insertBaseRows(*c, QStringLiteral("ADMIN"));
    {
        fb::Transaction tr(*c);
        tr.executeImmediate(QStringLiteral(
            "INSERT INTO MODALIDADE (CDMODALIDADE, DESCRICAO) VALUES (1, 'CONVITE')"));
        // Contract 2 points at modality 7 and contracts 3 and 4 at 9. Contract 5 has none and is
        // not counted. That gives 3 contracts, with codes 7 and 9 each listed once.
        for (const char* sql : {"INSERT INTO CONTRATO (CDCONTRATO, CDMODALIDADE) VALUES (1, 1)",
                                "INSERT INTO CONTRATO (CDCONTRATO, CDMODALIDADE) VALUES (2, 7)",
                                "INSERT INTO CONTRATO (CDCONTRATO, CDMODALIDADE) VALUES (3, 9)",
                                "INSERT INTO CONTRATO (CDCONTRATO, CDMODALIDADE) VALUES (4, 9)",
                                "INSERT INTO CONTRATO (CDCONTRATO) VALUES (5)"})
            tr.executeImmediate(QString::fromLatin1(sql));
        tr.commit();
    }
    QCOMPARE(data::databaseVersion(*c), 1);
    try {
        data::upgradeSchema(*c);
        QFAIL("upgraded");
    } catch (const data::SchemaError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("3 contrato(s) apontam para modalidades que "
                                                     "não existem (código(s) de modalidade: 7, "
                                                     "9)")),
                 qPrintable(e.message()));
        // The message also tells the user that the database was left at version 1.
        QVERIFY(e.message().contains(QStringLiteral("continua na versão 1")));
    }
    // Exactly as it was: its version, no reference, no later step.
    QCOMPARE(data::databaseVersion(*c), 1);
    const auto count = [&](const QString& sql) { return fb::queryValue(*c, sql).toInt(); };
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE "
                                  "RDB$CONSTRAINT_NAME = 'FK_CONTRATO_MODALIDADE'")),
             0);
    // VERSAOBD still holds one row, so no later step was recorded.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM VERSAOBD")), 1);
    // Once the modalities exist, the upgrade goes through.
    {
        // Adding modality 7 and moving the contracts on 9 to modality 1 leaves no contract
        // pointing at a missing modality.
        fb::Transaction tr(*c);
        tr.executeImmediate(QStringLiteral(
            "INSERT INTO MODALIDADE (CDMODALIDADE, DESCRICAO) VALUES (7, 'PREGÃO')"));
        tr.executeImmediate(
            QStringLiteral("UPDATE CONTRATO SET CDMODALIDADE = 1 WHERE "
                           "CDMODALIDADE = 9"));
        tr.commit();
    }
    QCOMPARE(fb::queryValue(*c, QStringLiteral("SELECT SENHA FROM USUARIO")).toString(),
             QStringLiteral("ADMIN"));
    // Returns 1, the version the database was upgraded from.
    QCOMPARE(data::upgradeSchema(*c), 1);
    QCOMPARE(data::databaseVersion(*c), data::programSchemaVersion());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE "
                                  "RDB$CONSTRAINT_NAME = 'FK_CONTRATO_MODALIDADE'")),
             1);
    // The plain password of that version is now its hash, and still the same password.
    const QString guardada =
        fb::queryValue(*c, QStringLiteral("SELECT SENHA FROM USUARIO")).toString();
    // The upgrade replaced the plain password with a hash, and that hash must still match ADMIN.
    QVERIFY(senha::ehHash(guardada));
    QVERIFY(senha::confere(guardada, QStringLiteral("ADMIN")));
    // A modality in use can no longer be deleted.
    try {
        // Modality 7 is still used by contract 2, so the new foreign key refuses the delete.
        fb::Transaction tr(*c);
        tr.executeImmediate(QStringLiteral("DELETE FROM MODALIDADE WHERE CDMODALIDADE = 7"));
        tr.commit();
        QFAIL("modality in use deleted");
    } catch (const fb::Error& e) {
        QVERIFY2(e.isReferenceViolation(), qPrintable(e.message()));
    }
}

void TstBanco::oversizedValuesRefusedBeforeTheClient_data() {
    QTest::addColumn<QString>("where");  // text parameter or blob
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("message");  // empty: accepted
    // 32765 characters is the limit for a text parameter, and the message gives the length that
    // was sent.
    const QString text = QStringLiteral(
        "O texto informado para N é longo demais (%1 caracteres; "
        "o máximo é 32765).");
    QTest::newRow("texto no limite") << "texto" << 32765 << QString();
    QTest::newRow("texto de 32 766") << "texto" << 32766 << text.arg(32766);
    QTest::newRow("texto de 32 768") << "texto" << 32768 << text.arg(32768);
    QTest::newRow("texto de 70 000") << "texto" << 70000 << text.arg(70000);
    // A blob is not held to the text limit, so 70000 bytes are accepted.
    QTest::newRow("blob de 70 000") << "blob" << 70000 << QString();
    // User names and passwords: tst_implantacao::oversizedConnectionValues.
}

void TstBanco::oversizedValuesRefusedBeforeTheClient() {
    QFETCH(QString, where);
    QFETCH(int, bytes);
    QFETCH(QString, message);
    // All 'A', one byte each in Latin-1, so the byte count and the character count are the same.
    const QString value(bytes, QLatin1Char('A'));
    try {
        if (where == QLatin1String("blob")) {
            auto db = db_->database();
            db->execute(QStringLiteral("UPDATE EMPRESA SET FOTO = :N"),
                        {{QStringLiteral("N"), value.toLatin1()}});
        } else {
            auto db = db_->database();
            // The text passes through a VARCHAR(32765) cast and comes back measured by the server.
            // An accepted value must arrive whole.
            QCOMPARE(
                db->value(QStringLiteral("SELECT CHAR_LENGTH(CAST(:N AS VARCHAR(32765)) || '') "
                                         "FROM RDB$DATABASE"),
                          {{QStringLiteral("N"), value}})
                    .toInt(),
                bytes);
        }
        // Reached only when nothing threw, which passes only if no message was expected.
        QVERIFY2(message.isEmpty(), "accepted");
    } catch (const fb::Error& e) {
        // The exact message and an Input kind show that the client refused the value before the
        // server saw it.
        QCOMPARE(e.message(), message);
        QCOMPARE(e.kind(), fb::Error::Kind::Input);
    }
}

QTEST_GUILESS_MAIN(TstBanco)
#include "tst_banco.moc"
