// Backups: made through the engine while others write, proved by a restore before they
// take their name, failures that leave nothing behind and record nothing, the names of
// the files, the automatic daily copy of the designated computer and the pruning of
// old copies, and the configuration window as the operator uses it.

#include <sys/resource.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <thread>

#include "app/UConfBkup.h"
#include "app/UPrincipal.h"
#include "data/copia.h"
#include "data/verificacao.h"
#include "kit/core/messages.h"
#include "telas.h"
#include "testdb.h"

// A backup or restore that must succeed; its failure's text when it does not.
#define QVERIFY_COPIA(statement)               \
    do {                                       \
        try {                                  \
            statement;                         \
        } catch (const data::CopiaError& e_) { \
            QFAIL(qPrintable(e_.message()));   \
        } catch (const fb::Error& e_) {        \
            QFAIL(qPrintable(e_.message()));   \
        }                                      \
    } while (false)

// Qt Test runs these private slots in the order they are declared, and each slot ending in _data
// supplies the rows for the slot of the same name. demo_ is built once in initTestCase and shared
// by the slots that use it. restoreRefusesAndDrops only backs it up and checks that it is
// unchanged. Every test that writes, shuts an engine down or needs particular settings builds its
// own database, so no test depends on another's leftovers.
class TstCopia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileNames_data();
    void fileNames();
    void automaticIsDue_data();
    void automaticIsDue();
    void oldCopiesPruned();
    void backupWhileAnotherConnectionWrites();
    void failuresLeaveNothing_data();
    void failuresLeaveNothing();
    void restoreRefusesAndDrops();
    void serverBackupComesToTheWorkstation();
    void configurationWindow();
    void onDemandBackup_data();
    void onDemandBackup();
    void automaticBackupOncePerDayOnTheDesignatedComputer();

private:
    // A new connection on every call, so the count sees every row committed by other connections.
    // The first column of the first row is read as an int, which fits the COUNT(*) queries used
    // here.
    static int conta(const fb::ConnectParams& p, const QString& sql) {
        fb::Connection c(p);
        return fb::queryValue(c, sql).toInt();
    }
    // What a folder holds, the files only.
    static QStringList arquivos(const QString& pasta) {
        // The list is sorted by name, case-sensitively, and compared as a whole, so the order in
        // the expected lists matters. Hidden files are included, so a leftover dot-file from a
        // failed or partial copy would also make a comparison fail. Folders are not listed.
        return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Shared by every slot, so no slot may change it.
    std::unique_ptr<TestDatabase> demo_;
    // Installed once for the whole run, so messages from one test stay recorded until cleared.
    // Each test that checks messages clears them before it acts.
    kit::RecordingMessageService* messages_ = nullptr;
};

void TstCopia::initTestCase() {
    messages_ = recordMessages();
    QVERIFY_DB(demo_ = TestDatabase::embedded(true));
}

void TstCopia::fileNames_data() {
    QTest::addColumn<bool>("automatica");
    QTest::addColumn<bool>("comData");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("nome");
    // An automatic name is the upper-case prefix, then the day and month, a double underscore, and
    // the hour and minute. For example, 2026-03-07 08:05 gives 07_03__08_05.
    QTest::newRow("automática") << true << false << ""
                                << "ZELTESOURARIA_07_03__08_05.fbk";
    QTest::newRow("sem data nem texto") << false << false << ""
                                        << "ZELTesouraria_.fbk";
    QTest::newRow("com data") << false << true << ""
                              << "ZELTesouraria_07_03_.fbk";
    QTest::newRow("com texto") << false << false << "fim do mês"
                               << "ZELTesouraria_fim do mês.fbk";
    // The C++ literal is ../a/b\c. Both slashes and the backslash become underscores, giving
    // .._a_b_c. The dots are kept, yet the name cannot leave the chosen folder.
    QTest::newRow("barras não viram pastas") << false << true << "../a/b\\c"
                                             << "ZELTesouraria_07_03_.._a_b_c.fbk";
}

void TstCopia::fileNames() {
    QFETCH(bool, automatica);
    QFETCH(bool, comData);
    QFETCH(QString, texto);
    QFETCH(QString, nome);
    // The folder has a space and an accent, and the expected result is exactly folder + '/' +
    // name, so neither may be escaped or altered.
    const QString pasta = QStringLiteral("/tmp/cópias de segurança");
    const QString feito =
        automatica ? data::nomeCopiaAutomatica(pasta, QDateTime(QDate(2026, 3, 7), QTime(8, 5)))
                   : data::nomeCopiaManual(pasta, comData, texto, QDate(2026, 3, 7));
    QCOMPARE(feito, pasta + QLatin1Char('/') + nome);
}

void TstCopia::automaticIsDue_data() {
    QTest::addColumn<QString>("ativa");
    QTest::addColumn<QDate>("ultima");
    QTest::addColumn<QString>("designado");
    QTest::addColumn<QString>("este");
    QTest::addColumn<bool>("devida");
    const QDate hoje(2026, 12, 13);
    const QDate ontem = hoje.addDays(-1);
    QTest::newRow("desligada") << "N" << ontem << "10.0.0.5"
                               << "10.0.0.5" << false;
    QTest::newRow("nula") << "" << ontem << "10.0.0.5"
                          << "10.0.0.5" << false;
    QTest::newRow("já feita hoje") << "S" << hoje << "10.0.0.5"
                                   << "10.0.0.5" << false;
    // A last copy three days ahead is still not due. Only a last date before today, or none at
    // all, makes a copy due.
    QTest::newRow("data futura") << "S" << hoje.addDays(3) << "10.0.0.5"
                                 << "10.0.0.5" << false;
    QTest::newRow("outro computador") << "S" << ontem << "10.0.0.6"
                                      << "10.0.0.5" << false;
    // The two addresses are equal but empty, and that must not count as a match.
    QTest::newRow("endereço não achado") << "S" << ontem << ""
                                         << "" << false;
    QTest::newRow("devida") << "S" << ontem << "10.0.0.5"
                            << "10.0.0.5" << true;
    // The designated address has a trailing blank and still matches, so surrounding spaces must
    // not stop the copy.
    QTest::newRow("nunca feita") << "S" << QDate() << "10.0.0.5 "
                                 << "10.0.0.5" << true;
}

void TstCopia::automaticIsDue() {
    QFETCH(QString, ativa);
    QFETCH(QDate, ultima);
    QFETCH(QString, designado);
    QFETCH(QString, este);
    QFETCH(bool, devida);
    QCOMPARE(data::copiaAutomaticaDevida(ativa, ultima, QDate(2026, 12, 13), designado, este),
             devida);
}

// Four automatic copies and two other files. Only the two oldest automatic copies may go, and
// files not named like automatic copies stay even though they are older.
void TstCopia::oldCopiesPruned() {
    QTemporaryDir dir;
    const QDateTime agora = QDateTime::currentDateTime();
    const QStringList automaticas = {
        "ZELTESOURARIA_01_12__08_00.fbk", "ZELTESOURARIA_02_12__08_00.fbk",
        "ZELTESOURARIA_03_12__08_00.fbk", "ZELTESOURARIA_04_12__08_00.fbk"};
    const QStringList outras = {"ZELTesouraria_.fbk", "ZELTESOURARIA_notas.txt"};
    // It is decremented after use, so copies 01 to 04 are dated 10, 9, 8 and 7 days ago. The other
    // two files are dated 30 days ago.
    int dia = 10;
    for (const QString& n : automaticas + outras) {
        QFile f(dir.filePath(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Flushing first makes the byte reach the file before its time is set. If it were written
        // on close instead, the modification time would move back to now.
        QVERIFY(f.flush());
        // Written in the order of their names, days ago; the other files oldest.
        QVERIFY(f.setFileTime(agora.addDays(-(outras.contains(n) ? 30 : dia--)),
                              QFileDevice::FileModificationTime));
    }
    // Keeping 2 removes copies 01 and 02, the oldest by modification time. The expected list at
    // 161 puts ZELTESOURARIA_notas.txt before ZELTesouraria_.fbk because 'E' sorts before 'e'.
    const QStringList removidas = data::removeCopiasAntigas(dir.path(), 2);
    QCOMPARE(removidas.size(), 2);
    QCOMPARE(arquivos(dir.path()),
             (QStringList{"ZELTESOURARIA_03_12__08_00.fbk", "ZELTESOURARIA_04_12__08_00.fbk",
                          "ZELTESOURARIA_notas.txt", "ZELTesouraria_.fbk"}));
}

// Uses its own database, because a second connection keeps inserting into LANCAMENTO for the whole
// time the backup runs.
void TstCopia::backupWhileAnotherConnectionWrites() {
    auto t = TestDatabase::embedded(true);
    const int antes = conta(t->params(), QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO"));
    // Both flags are read and written from two threads, so they are atomic. erroEscritor is plain,
    // and it is read only after join, which orders the thread's write before the read.
    std::atomic_bool parar{false};
    std::atomic_int escritos{0};
    QString erroEscritor;
    // One row per transaction, each committed at once, so the backup always runs against a stream
    // of new commits.
    std::thread escritor([&] {
        try {
            fb::Connection c(t->params());
            while (!parar) {
                fb::Transaction tr(c);
                tr.executeImmediate(QStringLiteral(
                    "INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES "
                    "(NEXT VALUE FOR GEN_LANCAMENTO, CURRENT_DATE, 'D', 1.25, 1)"));
                tr.commit();
                ++escritos;
            }
        } catch (const fb::Error& e) {
            erroEscritor = e.message();
        }
    });
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("cópia de segurança.fbk"));
    QString fases;
    QString erro;
    try {
        data::fazCopia(t->params(), arquivo, [&](const QString& fase, qint64 feito, qint64) {
            // A phase is added only when it differs from the last one recorded. For example, the
            // calls Copiando, Copiando, Verificando build " Copiando Verificando", with the
            // leading space coming from the concatenation.
            if (!fases.endsWith(fase))
                fases += QLatin1Char(' ') + fase;
            // Returning true lets the copy go on. Every non-negative progress value continues it.
            return feito >= 0;
        });
    } catch (const data::CopiaError& e) {
        erro = e.message();
    }
    // The writer is stopped and joined before any check. A failed QVERIFY returns at once, and a
    // std::thread destroyed while still joinable ends the process.
    parar = true;
    escritor.join();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    QVERIFY2(erroEscritor.isEmpty(), qPrintable(erroEscritor));
    QVERIFY(escritos > 0);
    QCOMPARE(fases, QStringLiteral(" Copiando Verificando"));
    // Only the final file is in the folder, so any working file the copy used is gone once it
    // finishes.
    QCOMPARE(arquivos(dir.path()), QStringList{QStringLiteral("cópia de segurança.fbk")});
    // The copy restores into a database that passes the check, with the rows committed
    // when it began and perhaps some written meanwhile.
    fb::ConnectParams restaurado;
    restaurado.database = dir.filePath(QStringLiteral("restaurado.fdb"));
    QVERIFY_COPIA(data::restauraCopia(arquivo, restaurado));
    const int depois = conta(restaurado, QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO"));
    // The restored count lies between the rows present before the writer began and those plus
    // every row the writer committed. For example, with 40 before and 12 written, any count from
    // 40 to 52 passes.
    QVERIFY(depois >= antes && depois <= antes + escritos);
}

// Each row names the failure to provoke and a fragment that the error message must contain.
void TstCopia::failuresLeaveNothing_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pasta inexistente") << "inexistente"
                                       << "não existe";
    QTest::newRow("pasta sem escrita") << "somente-leitura"
                                       << "Não é possível gravar na pasta";
    QTest::newRow("disco cheio") << "cheio"
                                 << "Verifique se há espaço no disco";
    QTest::newRow("banco fora do ar no meio") << "fora"
                                              << "não foi feita";
    QTest::newRow("interrompida") << "interrompida"
                                  << "interrompida";
}

void TstCopia::failuresLeaveNothing() {
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    auto t = TestDatabase::embedded(true);
    QTemporaryDir dir;
    QString pasta = dir.path();
    if (caso == QLatin1String("inexistente"))
        pasta = dir.filePath(QStringLiteral("não há"));
    else if (caso == QLatin1String("somente-leitura"))
        pasta = QStringLiteral("/proc/self");  // not even root writes there
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("ZELTesouraria_.fbk"));
    // The disk fills up once the copy has begun: no file of this process grows past
    // 100 KB from then on (the copy is larger; the engine's own files are open and
    // sized by then).
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    bool limitado = false;
    auto enche = [&] {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process. Only the soft limit is lowered, and the hard limit is kept from antes.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit pouco = antes;
        pouco.rlim_cur = 100 * 1024;
        limitado = setrlimit(RLIMIT_FSIZE, &pouco) == 0;
    };
    bool derrubado = false;
    QString erro;
    try {
        // The callback acts on its first call only. For "fora", the engine is shut down; derrubado
        // becomes true only if that succeeds, otherwise the next call tries again. For "cheio",
        // the file-size limit is set once. Returning false for "interrompida" cancels the copy.
        data::fazCopia(t->params(), arquivo, [&](const QString&, qint64, qint64) {
            if (caso == QLatin1String("fora") && !derrubado)
                derrubado = t->shutDown();
            if (caso == QLatin1String("cheio") && !limitado)
                enche();
            return caso != QLatin1String("interrompida");
        });
    } catch (const data::CopiaError& e) {
        erro = e.message();
    }
    // The limit and the engine are restored before any check, because a failing check returns at
    // once and would leave them changed for the tests after it.
    if (limitado)
        setrlimit(RLIMIT_FSIZE, &antes);
    if (derrubado)
        QVERIFY(t->bringOnline());
    QVERIFY2(erro.contains(mensagem), qPrintable(erro));
    // There must be no target file after any failure, even a partial one.
    QVERIFY(!QFileInfo::exists(arquivo));
    // For /proc/self the temporary folder was never the target, so only the absence of the file is
    // checked.
    if (caso != QLatin1String("somente-leitura"))
        QCOMPARE(arquivos(dir.path()), QStringList());
    // The database itself is untouched.
    fb::Connection c(t->params());
    // An empty list from verifyDerivedValues means every check passed on the source database after
    // the failed copy.
    QCOMPARE(data::verifyDerivedValues(c), QStringList());
}

void TstCopia::restoreRefusesAndDrops() {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("c.fbk"));
    QVERIFY_COPIA(data::fazCopia(demo_->params(), arquivo));
    // Over an existing database: refused, the database left alone.
    QVERIFY_EXCEPTION_THROWN(data::restauraCopia(arquivo, demo_->params()), data::CopiaError);
    QCOMPARE(conta(demo_->params(), QStringLiteral("SELECT COUNT(*) FROM RECURSO")), 6);
    // A truncated copy: refused, nothing left of the database it began.
    const QString truncada = dir.filePath(QStringLiteral("truncada.fbk"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QFile g(truncada);
    QVERIFY(g.open(QIODevice::WriteOnly));
    // Only the first third of the bytes is copied. For example, a copy of 300000 bytes gives a
    // file of 100000.
    g.write(f.read(f.size() / 3));
    g.close();
    fb::ConnectParams novo;
    novo.database = dir.filePath(QStringLiteral("novo.fdb"));
    try {
        data::restauraCopia(truncada, novo);
        QFAIL("a truncated copy was restored");
    } catch (const data::CopiaError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("incompleta ou danificada")),
                 qPrintable(e.message()));
    }
    // The refused restore must also leave no database file at the path it was given.
    QVERIFY(!QFileInfo::exists(novo.database));
}

void TstCopia::serverBackupComesToTheWorkstation() {
    std::unique_ptr<TestDatabase> t;
    // server returns null when no server is configured, and the test is then skipped.
    QVERIFY_DB(t = TestDatabase::server(true));
    if (!t)
        QSKIP("no Firebird server configured (the test command starts one: ZEL_TEST_SERVER)");
    // The copy is written here, by this process, not on the server's disk.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("do servidor.fbk"));
    QVERIFY_COPIA(data::fazCopia(t->params(), arquivo));
    // The check needs a real copy larger than 10000 bytes, owned by this process's effective user,
    // so the copy was written here and not by the server.
    QVERIFY(QFileInfo(arquivo).size() > 10000);
    QCOMPARE(QFileInfo(arquivo).ownerId(), ::geteuid());
    // Never restored over the database on the server, which stays whole.
    QVERIFY_EXCEPTION_THROWN(data::restauraCopia(arquivo, t->params()), data::CopiaError);
    QCOMPARE(conta(t->params(), QStringLiteral("SELECT COUNT(*) FROM RECURSO")), 6);
    fb::ConnectParams local;
    local.database = dir.filePath(QStringLiteral("local.fdb"));
    QVERIFY_COPIA(data::restauraCopia(arquivo, local));
    // The restored database holds as many LANCAMENTO rows as the server's.
    QCOMPARE(conta(local, QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")),
             conta(t->params(), QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")));
}

// Two openings of the configuration window, driven through the handler. The first saves the
// settings; the second changes the address and cancels. The loop at 382 checks the stored GERAL
// row after each opening.
void TstCopia::configurationWindow() {
    auto t = TestDatabase::embedded();
    auto db = t->database();
    TFrmPrincipal* main = abrePrincipal(*db);
    auto fecha = qScopeGuard([&] { fechaPrincipal(main); });
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("cópias automáticas"));
    QVERIFY(QDir().mkpath(local));
    const QString ip = EnderecoIPLocal();
    messages_->clear();
    int passo = 0;
    // The handler runs each time the window is opened modally, and passo counts the openings. A
    // failed check inside it returns only from the handler, so the count checked at 384 shows
    // whether it ran.
    kit::setModalHandler([&](QWidget& w) {
        auto* s = qobject_cast<TFrmconfBkup*>(&w);
        QVERIFY(s);
        QVERIFY(QTest::qWaitForWindowExposed(s));
        auto* ativar = s->findChild<QCheckBox*>(QStringLiteral("CkBox_ativar"));
        auto* grupo = s->findChild<QGroupBox*>(QStringLiteral("GBox_confBkup"));
        auto* host = s->findChild<QLineEdit*>(QStringLiteral("DBEdit_host"));
        auto* salvar = s->findChild<QPushButton*>(QStringLiteral("Btn_salvar"));
        if (passo++ == 0) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Configuração de Backup"));
            QCOMPARE(s->findChild<QLabel*>(QStringLiteral("Lb_data"))->text(),
                     QStringLiteral("    DATA: "));
            QVERIFY(!ativar->isChecked());
            QVERIFY(!grupo->isEnabled());
            // The first tick after opening with the backup off keeps the address.
            QTest::keyClick(ativar, Qt::Key_Space);
            QVERIFY(grupo->isEnabled());
            QCOMPARE(s->geral().text(QStringLiteral("ATIVABKPAUTO")), QStringLiteral("S"));
            QCOMPARE(host->text(), QString());
            salvar->click();
            QCOMPARE(messages_->texts(),
                     QStringList{"Preecha Todos os Campos! (Local de Gravação e Nome da Máquina)"});
            QVERIFY(s->isVisible());
            // Unticked, then ticked again: this computer becomes the designated one.
            QTest::keyClick(ativar, Qt::Key_Space);
            QVERIFY(!grupo->isEnabled());
            QCOMPARE(s->geral().text(QStringLiteral("ATIVABKPAUTO")), QStringLiteral("N"));
            QTest::keyClick(ativar, Qt::Key_Space);
            QCOMPARE(host->text(), ip);
            // The automatic folder is chosen through the window's own method, and the folder edit
            // must then show it.
            s->escolhePastaAutomatica(local);
            QCOMPARE(s->findChild<QLineEdit*>(QStringLiteral("DBEdit_local"))->text(), local);
            salvar->click();
        } else {
            // Opened again: ticked as stored, the address as it was (no click made yet).
            QVERIFY(ativar->isChecked());
            QVERIFY(grupo->isEnabled());
            QCOMPARE(host->text(), ip);
            // The address is replaced by typing, and the window is then cancelled. The loop's
            // second pass proves the stored address is still this computer's.
            host->clear();
            QTest::keyClicks(host, QStringLiteral("10.1.1.9"));
            // Cancelled: nothing kept.
            s->findChild<QPushButton*>(QStringLiteral("Btn_cancelar"))->click();
        }
    });
    // After each opening the row must hold S, this computer's address and the chosen folder. After
    // the second opening, this shows that cancelling kept nothing.
    for (int i = 0; i < 2; ++i) {
        main->findChild<QAction*>(QStringLiteral("Configuracao_Backup"))->trigger();
        QCOMPARE(passo, i + 1);
        QCOMPARE(db->value(QStringLiteral("SELECT ATIVABKPAUTO FROM GERAL")).toString(),
                 QStringLiteral("S"));
        QCOMPARE(db->value(QStringLiteral("SELECT HOSTBKPAUTO FROM GERAL")).toString(), ip);
        QCOMPARE(db->value(QStringLiteral("SELECT LOCALBKPAUTO FROM GERAL")).toString(), local);
    }
    // No window of this type is left under the main window, so each closing destroys it.
    QVERIFY(!main->findChild<TFrmconfBkup*>());
}

void TstCopia::onDemandBackup_data() {
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("arquivo");  // empty: fails
    // An empty arquivo means the backup must fail; otherwise it is the only file expected in the
    // folder.
    QTest::newRow("sem data nem texto") << ""
                                        << "ZELTesouraria_.fbk";
    // The text is typed as "dezembro" and expected in upper case. nomeCopiaManual keeps "fim do
    // mês" as given in fileNames, so the upper-casing happens before the name is built.
    QTest::newRow("com texto") << "texto"
                               << "ZELTesouraria_DEZEMBRO.fbk";
    // The quoted parts are literal and the rest is the date. For example, 7 March gives
    // ZELTesouraria_07_03_.fbk, the same form fileNames checks.
    QTest::newRow("com data") << "data"
                              << QDate::currentDate().toString(
                                     QStringLiteral("'ZELTesouraria_'dd_MM_'.fbk'"));
    QTest::newRow("pasta apagada") << "apagada"
                                   << "";
}

// The folder is chosen through the window and a naming option is picked, and Btn_efetuar runs the
// copy. On success the date label shows today, and focus then returns to an enabled control inside
// the window. Btn_salvar closes the window before the stored date and the messages are checked.
void TstCopia::onDemandBackup() {
    QFETCH(QString, como);
    QFETCH(QString, arquivo);
    auto t = TestDatabase::embedded(true);
    auto db = t->database();
    TFrmPrincipal* main = abrePrincipal(*db);
    auto fecha = qScopeGuard([&] { fechaPrincipal(main); });
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("Cópias à mão"));
    QVERIFY(QDir().mkpath(pasta));
    messages_->clear();
    kit::setModalHandler([&](QWidget& w) {
        auto* s = qobject_cast<TFrmconfBkup*>(&w);
        QVERIFY(s);
        QVERIFY(QTest::qWaitForWindowExposed(s));
        s->escolhePasta(pasta);
        QCOMPARE(s->pastaEscolhida(), pasta);
        if (como == QLatin1String("texto")) {
            s->findChild<QRadioButton*>(QStringLiteral("RBtn_texto"))->click();
            QTest::keyClicks(s->findChild<QLineEdit*>(QStringLiteral("Edit_addtexto")),
                             QStringLiteral("dezembro"));
        } else if (como == QLatin1String("data")) {
            s->findChild<QRadioButton*>(QStringLiteral("RBtn_data"))->click();
        } else if (como == QLatin1String("apagada")) {
            // The folder is deleted after being chosen, so it is gone when the copy runs.
            QVERIFY(QDir(pasta).removeRecursively());
        }
        s->findChild<QPushButton*>(QStringLiteral("Btn_efetuar"))->click();
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(s->findChild<QLabel*>(QStringLiteral("Lb_data"))->text(),
                 QStringLiteral("    DATA: ") + (arquivo.isEmpty() ? QString() : hoje));
        // QTRY_VERIFY processes events and retries until the condition holds or its timeout
        // passes.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isEnabled() &&
                    s->isAncestorOf(QApplication::focusWidget()));
        s->findChild<QPushButton*>(QStringLiteral("Btn_salvar"))->click();
    });
    main->findChild<QAction*>(QStringLiteral("Configuracao_Backup"))->trigger();
    const QVariant data = db->value(QStringLiteral("SELECT DTBKUP FROM GERAL"));
    if (arquivo.isEmpty()) {
        // A failure gives exactly one message, of kind Error, naming the missing folder. DTBKUP
        // stays null, so a failed copy records no date.
        QCOMPARE(messages_->messages.size(), size_t(1));
        QCOMPARE(messages_->messages[0].kind, kit::MessageService::Kind::Error);
        QVERIFY2(messages_->last().contains(QStringLiteral("não existe")),
                 qPrintable(messages_->last()));
        QVERIFY(data.isNull());
        return;
    }
    QCOMPARE(messages_->texts(), QStringList{"Copia De Segurança ExecuTada Com Sucesso!"});
    QCOMPARE(arquivos(pasta), QStringList{arquivo});
    QCOMPARE(data.toDate(), QDate::currentDate());
}

// Four settings in turn. Only "o computador designado" must start a copy, and pruning then leaves
// the new copy and the newer old one.
void TstCopia::automaticBackupOncePerDayOnTheDesignatedComputer() {
    const QString ip = EnderecoIPLocal();
    if (ip.isEmpty())
        QSKIP("this machine has no IPv4 address");
    auto t = TestDatabase::embedded(true);
    auto db = t->database();
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("automáticas"));
    QVERIFY(QDir().mkpath(pasta));
    // Two older automatic copies; two are kept.
    for (int i = 1; i <= 2; ++i) {
        QFile f(QDir(pasta).filePath(QStringLiteral("ZELTESOURARIA_0%1_01__08_00.fbk").arg(i)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-10 + i),
                              QFileDevice::FileModificationTime));
    }
    // The address and folder are bound as parameters. The date is appended to the SQL because it
    // is an expression such as CURRENT_DATE - 1, not a value.
    auto configura = [&](const QString& host, const QString& quando, const QString& onde) {
        QVERIFY_DB(db->execute(
            QStringLiteral("UPDATE GERAL SET ATIVABKPAUTO = 'S', HOSTBKPAUTO = :H, LOCALBKPAUTO "
                           "= :L, QTDBKPAUTO = 2, DTBKUP = ") +
                quando,
            {{QStringLiteral("H"), host}, {QStringLiteral("L"), onde}}));
    };
    struct Caso {
        const char* nome;
        QString host;
        QString quando;
        QString onde;
        bool faz;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"outro computador", QStringLiteral("10.255.255.254"), QStringLiteral("CURRENT_DATE - 1"),
         pasta, false, nullptr},
        {"sem local de gravação", ip, QStringLiteral("CURRENT_DATE - 1"), QString(), false,
         "não tem local de gravação"},
        {"o computador designado", ip, QStringLiteral("CURRENT_DATE - 1"), pasta, true, nullptr},
        {"já feita hoje", ip, QStringLiteral("CURRENT_DATE"), pasta, false, nullptr},
    };
    for (const Caso& c : casos) {
        configura(c.host, c.quando, c.onde);
        messages_->clear();
        // A new context for each case reads GERAL after it has been changed. inicia returns null
        // when no copy is started; "sem local de gravação" must also report one message.
        Contexto ctx(*db);
        ctx.abreTabelasGerais();
        std::unique_ptr<CopiaAutomatica> copia(CopiaAutomatica::inicia(ctx, nullptr));
        QVERIFY2((copia != nullptr) == c.faz, c.nome);
        QCOMPARE(messages_->texts().size(), c.mensagem ? 1 : 0);
        QVERIFY(!c.mensagem || messages_->last().contains(QString::fromUtf8(c.mensagem)));
        if (!copia)
            continue;
        // The copy finishes asynchronously. terminada carries its success as the first argument,
        // and the wait allows it up to 60 s.
        QSignalSpy fim(copia.get(), &CopiaAutomatica::terminada);
        QVERIFY(fim.wait(60000));
        QCOMPARE(fim.first().at(0).toBool(), true);
        QCOMPARE(messages_->texts(), QStringList());
        QCOMPARE(db->value(QStringLiteral("SELECT DTBKUP FROM GERAL")).toDate(),
                 QDate::currentDate());
        // The date must be updated both in the database and in the context's own copy of GERAL.
        QCOMPARE(ctx.tb_geral().value(QStringLiteral("DTBKUP")).toDate(), QDate::currentDate());
        // The new copy and the newest old one.
        const QStringList ficou = arquivos(pasta);
        QCOMPARE(ficou.size(), 2);
        QVERIFY(ficou.contains(QFileInfo(copia->arquivo()).fileName()));
        QVERIFY(ficou.contains(QStringLiteral("ZELTESOURARIA_02_01__08_00.fbk")));
    }
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstCopia)
#include "tst_copia.moc"
