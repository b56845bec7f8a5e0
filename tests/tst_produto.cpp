// The program as a municipality installs it: where the configuration is found, the
// first start that writes it, the help on every screen and the About box.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QtTest>

#include "app/UAjuda.h"
#include "app/UPrimeiroUso.h"
#include "app/UPrincipal.h"
#include "app/USobre.h"
#include "data/conexao.h"
#include "data/menu.h"
#include "data/schema.h"
#include "kit/core/messages.h"
#include "telas.h"
#include "testdb.h"

// Each private slot is a Qt Test function, and each `_data` slot supplies the rows for the test of
// the same name. The two fields hold state that is set once in initTestCase and then shared by
// every test.
class TstProduto : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void configSearchOrder_data();
    void configSearchOrder();
    void firstRunCreatesADatabase();
    void firstRunRefusals_data();
    void firstRunRefusals();
    void everyScreenHasItsHelpPage();
    void f1OpensTheScreensPage();
    void helpSearch();
    void aboutBox();

private:
    // The database is created once in initTestCase. It is reused wherever a test opens the main
    // window or needs the path of a database file that already exists.
    std::unique_ptr<TestDatabase> t_;
    // The message recorder comes from recordMessages. Tests clear it before acting, then read
    // texts(), last() or messages to see what the screens reported.
    kit::RecordingMessageService* messages_ = nullptr;
};

void TstProduto::initTestCase() {
    messages_ = recordMessages();
    QVERIFY_DB(t_ = TestDatabase::embedded());
}

// Each row lists, by the names the test creates, the folders that get a config file, plus the
// folder whose file must win. A "pasta-" prefix makes a folder with the config file's name instead
// of a file.
void TstProduto::configSearchOrder_data() {
    QTest::addColumn<QString>("presentes");  // which folders hold a file
    QTest::addColumn<QString>("vence");
    QTest::newRow("só ao lado do programa") << "programa"
                                            << "programa";
    QTest::newRow("só na pasta do usuário") << "usuario"
                                            << "usuario";
    QTest::newRow("só em /etc") << "etc"
                                << "etc";
    QTest::newRow("programa antes do usuário") << "programa usuario etc"
                                               << "programa";
    QTest::newRow("usuário antes de /etc") << "usuario etc"
                                           << "usuario";
    QTest::newRow("nenhum") << ""
                            << "";
    QTest::newRow("uma pasta com o nome do arquivo não conta") << "pasta-programa etc"
                                                               << "etc";
}

// Three folders are made in a fixed order (programa, usuario, etc) and passed in that order to
// findConfigFile. The winner is read back as the name of the folder holding the found file, or an
// empty string when nothing was found.
void TstProduto::configSearchOrder() {
    QFETCH(QString, presentes);
    QFETCH(QString, vence);
    QTemporaryDir dir;
    QStringList pastas;
    for (const char* nome : {"programa", "usuario", "etc"}) {
        const QString pasta = dir.filePath(QLatin1String(nome));
        QVERIFY(QDir().mkpath(pasta));
        pastas << pasta;
        const QString arquivo = QDir(pasta).filePath(QLatin1String(data::kConfigFileName));
        // Splitting on spaces matters here. For "pasta-programa etc" the list is
        // {"pasta-programa", "etc"}, which does not contain "programa", so no real file is written
        // there. Only the next branch fires for that folder.
        if (presentes.split(QLatin1Char(' ')).contains(QLatin1String(nome))) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (presentes.contains(QStringLiteral("pasta-") + QLatin1String(nome))) {
            // In the last row, programa gets a directory with the config file's name while etc
            // gets a real file. Since etc is expected to win, an entry that is a directory is
            // skipped.
            QVERIFY(QDir().mkpath(arquivo));
        }
    }
    const QString achado = data::findConfigFile(pastas);
    QCOMPARE(achado.isEmpty() ? QString() : QFileInfo(achado).dir().dirName(), vence);
    // The real order: the program's folder, the user's (XDG_CONFIG_HOME, else
    // ~/.config), /etc.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
    // With XDG_CONFIG_HOME set, the user folder becomes $XDG_CONFIG_HOME/tesouraria. It sits
    // between the program folder that was passed in and /etc/tesouraria.
    QCOMPARE(data::configFolders(QStringLiteral("/opt/x")),
             (QStringList{QStringLiteral("/opt/x"), dir.filePath(QStringLiteral("xdg/tesouraria")),
                          QStringLiteral("/etc/tesouraria")}));
    // Once the variable is removed, the user folder falls back to ~/.config/tesouraria.
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(data::userConfigFolder(), QDir::home().filePath(QStringLiteral(".config/tesouraria")));
}

void TstProduto::firstRunCreatesADatabase() {
    QTemporaryDir dir;
    // Both the config path ("configuração") and the database folder ("dados da prefeitura")
    // contain non-ASCII characters or spaces. The database folder does not exist yet.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("configuração")).toUtf8());
    // The guard unsets the variable even when a QVERIFY returns early, so later tests see the real
    // environment.
    auto volta = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
    messages_->clear();
    TFrmPrimeiroUso janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    auto* arquivo = janela.findChild<QLineEdit*>(QStringLiteral("Edit_Arquivo"));
    QVERIFY(arquivo->text().endsWith(QStringLiteral("tesouraria/tesouraria.fdb")));
    const QString banco = dir.filePath(QStringLiteral("dados da prefeitura/tesouraria.fdb"));
    arquivo->setText(banco);
    QTest::mouseClick(janela.findChild<QCheckBox*>(QStringLiteral("Ck_Demo")), Qt::LeftButton, {},
                      QPoint(4, 4));
    // Once Ck_Demo is ticked, the admin password box is disabled, so this save supplies no
    // password.
    QVERIFY(!janela.findChild<QLineEdit*>(QStringLiteral("Edit_SenhaAdmin"))->isEnabled());
    janela.findChild<QPushButton*>(QStringLiteral("Bt_Gravar"))->click();
    // An empty message list together with a hidden window shows the save went through without any
    // complaint.
    QCOMPARE(messages_->texts(), QStringList());
    QVERIFY(!janela.isVisible());
    const QString ini = janela.arquivoConfiguracao();
    QCOMPARE(ini, dir.filePath(QStringLiteral("configuração/tesouraria/ZELTESOURARIA.INI")));
    // In QFileDevice, 0x0077 covers every group and others bit. An empty result means only the
    // owner has any rights to the written file.
    QCOMPARE(QFileInfo(ini).permissions() & 0x0077, QFileDevice::Permissions());
    // The program finds it there and opens the new database.
    QCOMPARE(data::findConfigFile(data::configFolders(dir.filePath(QStringLiteral("x")))), ini);
    const data::ConnectionConfig config = data::readConnectionConfig(ini);
    QVERIFY2(config.ok(), qPrintable(config.error));
    QCOMPARE(config.params.database, banco);
    fb::Connection c(config.params);
    // The new database is at the schema version the program expects. LANCAMENTO already has rows,
    // as the demo option was ticked.
    QCOMPARE(data::databaseVersion(c), data::programSchemaVersion());
    QVERIFY(fb::queryValue(c, QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")).toInt() > 0);
}

// Each row names a case that firstRunRefusals sets up, along with a fragment that the last
// recorded message must contain.
void TstProduto::firstRunRefusals_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pasta de configuração sem escrita")
        << "config"
        << "Não foi possível criar a pasta de configuração";
    QTest::newRow("arquivo que já existe") << "existe"
                                           << "Já existe";
    QTest::newRow("senha do administrador com espaço") << "senha"
                                                       << "espaços";
    QTest::newRow("confirmação diferente") << "confirma"
                                           << "confirmação";
    QTest::newRow("senha longa demais, não cortada") << "longa"
                                                     << "no máximo 8";
    QTest::newRow("existente: uma pasta") << "pasta"
                                          << "é uma pasta";
    QTest::newRow("existente: não é banco") << "naoebanco"
                                            << "não é um banco de dados";
}

void TstProduto::firstRunRefusals() {
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    QTemporaryDir dir;
    // In the "config" case the config home points under /proc/self, where no folder can be
    // created. Every other case uses a writable temporary folder.
    qputenv("XDG_CONFIG_HOME", caso == QLatin1String("config")
                                   ? QByteArray("/proc/self/nao-ha")
                                   : dir.filePath(QStringLiteral("cfg")).toUtf8());
    auto volta = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
    messages_->clear();
    TFrmPrimeiroUso janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    auto* arquivo = janela.findChild<QLineEdit*>(QStringLiteral("Edit_Arquivo"));
    // The "existe" case types the path of the shared test database, a file that is already
    // present. The other cases use novo.fdb in the temporary folder.
    arquivo->setText(caso == QLatin1String("existe") ? t_->params().database
                                                     : dir.filePath(QStringLiteral("novo.fdb")));
    // "A B" contains a space. "SEGURA123" has 9 characters, one more than the limit of 8 named in
    // the expected message, and it must be refused rather than cut down to 8. Every other case
    // uses "SEGREDO".
    const QString senhaAdmin = caso == QLatin1String("senha")   ? QStringLiteral("A B")
                               : caso == QLatin1String("longa") ? QStringLiteral("SEGURA123")
                                                                : QStringLiteral("SEGREDO");
    janela.findChild<QLineEdit*>(QStringLiteral("Edit_SenhaAdmin"))->setText(senhaAdmin);
    // Typed in lower case, the confirmation still matches (letters count as capitals).
    janela.findChild<QLineEdit*>(QStringLiteral("Edit_ConfirmaSenha"))
        ->setText(caso == QLatin1String("confirma") ? QStringLiteral("SEGREDA")
                                                    : senhaAdmin.toLower());
    // The "pasta" and "naoebanco" cases switch to an existing database and test it first. The
    // location is either the temporary directory itself or a 20000-byte file of 'x' characters.
    // Bt_Testar must record exactly one error before saving is tried as well.
    if (caso == QLatin1String("pasta") || caso == QLatin1String("naoebanco")) {
        janela.findChild<QRadioButton*>(QStringLiteral("Rb_Existente"))->click();
        QString local = dir.path();
        if (caso == QLatin1String("naoebanco")) {
            local = dir.filePath(QStringLiteral("texto.fdb"));
            QFile f(local);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(20000, 'x'));
        }
        janela.findChild<QLineEdit*>(QStringLiteral("Edit_Local"))->setText(local);
        janela.findChild<QPushButton*>(QStringLiteral("Bt_Testar"))->click();
        QCOMPARE(messages_->messages.size(), size_t(1));
        QCOMPARE(messages_->messages[0].kind, kit::MessageService::Kind::Error);
    }
    janela.findChild<QPushButton*>(QStringLiteral("Bt_Gravar"))->click();
    QVERIFY(!messages_->texts().isEmpty());
    // The check uses last() rather than the only message, because the Bt_Testar path has already
    // recorded one before the save.
    QVERIFY2(messages_->last().contains(mensagem), qPrintable(messages_->last()));
    // Nothing written, the window still there with the focus on a box to correct.
    QVERIFY(janela.isVisible());
    QVERIFY(janela.arquivoConfiguracao().isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("cfg/tesouraria/ZELTESOURARIA.INI"))));
    // Some enabled widget must hold focus, so the user lands on a box to correct.
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isEnabled());
    // No database made that no configuration names.
    if (caso != QLatin1String("existe"))
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("novo.fdb"))));
}

void TstProduto::everyScreenHasItsHelpPage() {
    // The main window's and every page a screen names; each page has its title.
    QVERIFY(!ajuda::pagina(ajuda::kTopicoPrincipal).isEmpty());
    auto db = t_->database();
    TFrmPrincipal* main = abrePrincipal(*db);
    auto fecha = qScopeGuard([&] { fechaPrincipal(main); });
    QStringList semPagina;
    // The test walks every menu entry, skipping actions that are absent, open a submenu, or are
    // disabled, plus Sair_ and Equipe. Any entry whose topic is not positive or whose page is
    // empty is collected, so a failure lists them all at once.
    for (const EntradaMenu& e : PercursoDoMenu()) {
        QAction* a = main->findChild<QAction*>(e.nome);
        if (!a || a->menu() || !a->isEnabled() || e.nome == QLatin1String("Sair_") ||
            e.nome == QLatin1String("Equipe"))
            continue;
        const int topico = ajuda::topicoDaEntrada(e.nome);
        if (topico <= 0 || ajuda::pagina(topico).isEmpty())
            semPagina << e.nome;
    }
    // These topics are checked by number, in addition to those reached from menu entries.
    for (int t : {150, 160, 310, 320, 411, 412, 810})
        if (ajuda::pagina(t).isEmpty())
            semPagina << QString::number(t);
    QCOMPARE(semPagina, QStringList());
    // Every topic the help knows must also have a title, and a failure reports the topic number.
    for (int t : ajuda::topicos())
        QVERIFY2(!ajuda::titulo(t).isEmpty(), qPrintable(QString::number(t)));
}

void TstProduto::f1OpensTheScreensPage() {
    auto db = t_->database();
    TFrmPrincipal* main = abrePrincipal(*db);
    // The help window is deleted before the main window is closed, and only if it is still open,
    // since the last step of the test closes it with Esc.
    auto fecha = qScopeGuard([&] {
        if (TFrmAjuda::instancia())
            delete TFrmAjuda::instancia();
        fechaPrincipal(main);
    });
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // On the main window itself.
    QTest::keyClick(main, Qt::Key_F1);
    QVERIFY(TFrmAjuda::instancia());
    // F1 on the main window itself opens help at the main topic, and the page text must show it.
    QCOMPARE(TFrmAjuda::instancia()->topicoAtual(), ajuda::kTopicoPrincipal);
    QVERIFY(TFrmAjuda::instancia()->texto()->toPlainText().contains(
        QStringLiteral("Janela principal")));
    // On a screen, from a box of it; then on the entry screen's list.
    main->findChild<QAction*>(QStringLiteral("Baixa_de_Lancamentos_do_Recursos"))->trigger();
    QWidget* tela = main->screenInstance(QStringLiteral("Baixa_de_Lancamentos_do_Recursos"));
    QVERIFY(tela);
    main->activateWindow();
    QWidget* caixa = tela->findChild<QLineEdit*>();
    QVERIFY(caixa);
    caixa->setFocus();
    // F1 from a line edit inside the Baixa screen opens that screen's topic 450, not the main
    // page.
    QTest::keyClick(caixa, Qt::Key_F1);
    QCOMPARE(TFrmAjuda::instancia()->topicoAtual(), 450);
    // The menu's shortcut keys work from an edit box too (Ctrl+E is also its end of line).
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    caixa->setFocus();
    QTest::keyClick(caixa, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(main->screenInstance(QStringLiteral("Manutencao_de_Empenhos")));
    QCOMPARE(TFrmAjuda::instancia()->windowTitle(), QStringLiteral("Ajuda"));
    main->findChild<QAction*>(QStringLiteral("Impressao_de_cheques_e_Lancamentos"))->trigger();
    QWidget* lancamentos =
        main->screenInstance(QStringLiteral("Impressao_de_cheques_e_Lancamentos"));
    QWidget* lista = lancamentos->findChild<QWidget*>(QStringLiteral("wwDBGrid_Lancamentos"));
    QVERIFY(lista);
    // F1 on the entries list gives 411, that screen's topic, even though the widget is a grid and
    // not an edit box.
    QTest::keyClick(lista, Qt::Key_F1);
    QCOMPARE(TFrmAjuda::instancia()->topicoAtual(), 411);
    // A link between pages moves the index with it.
    TFrmAjuda::instancia()->texto()->setSource(QUrl(QStringLiteral("qrc:/ajuda/520.html")));
    // Setting the browser's source to the qrc page for 520 also updates topicoAtual. It moves the
    // index selection to the item titled ajuda::titulo(520).
    QCOMPARE(TFrmAjuda::instancia()->topicoAtual(), 520);
    QCOMPARE(TFrmAjuda::instancia()->findChild<QListWidget*>()->currentItem()->text(),
             ajuda::titulo(520));
    // Back to the page before; Esc closes the window.
    TFrmAjuda::instancia()->findChild<QPushButton*>(QStringLiteral("Bt_Voltar"))->click();
    // Bt_Voltar returns to 411, the page shown before the link was followed.
    QCOMPARE(TFrmAjuda::instancia()->topicoAtual(), 411);
    QTest::keyClick(TFrmAjuda::instancia()->texto(), Qt::Key_Escape);
    // The check polls until instancia() is null, giving the close triggered by Esc time to
    // complete through the event loop.
    QTRY_VERIFY(!TFrmAjuda::instancia());
}

void TstProduto::helpSearch() {
    // Accents and case do not matter; every word must be on the page.
    const QList<int> cheque = ajuda::procura(QStringLiteral("CONCILIACAO bancária"));
    QVERIFY(cheque.contains(450));
    QVERIFY(ajuda::procura(QStringLiteral("xyzzy inexistente")).isEmpty());
    // An empty query matches every topic, so the result has as many entries as topicos().
    QCOMPARE(ajuda::procura(QString()).size(), ajuda::topicos().size());
}

void TstProduto::aboutBox() {
    auto db = t_->database();
    TFrmPrincipal* main = abrePrincipal(*db);
    auto fecha = qScopeGuard([&] { fechaPrincipal(main); });
    QString versaoBanco;
    QString banco;
    QString motor;
    // The handler receives the modal widget that is shown, which must be a TFrmSobre. It copies
    // three labels, checks that the text browser mentions libsodium, and accepts the dialog so the
    // trigger returns.
    kit::setModalHandler([&](QWidget& w) {
        auto* s = qobject_cast<TFrmSobre*>(&w);
        QVERIFY(s);
        versaoBanco = s->findChild<QLabel*>(QStringLiteral("Lb_VersaoBanco"))->text();
        banco = s->findChild<QLabel*>(QStringLiteral("Lb_Banco"))->text();
        motor = s->findChild<QLabel*>(QStringLiteral("Lb_Firebird"))->text();
        QVERIFY(s->findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("libsodium")));
        s->accept();
    });
    // Equipe, which the help test skips, is the action that opens the About box.
    main->findChild<QAction*>(QStringLiteral("Equipe"))->trigger();
    // The labels must begin with the program's schema version, the open database's path, and a
    // Firebird 3 engine version. On failure, the engine label is printed.
    QVERIFY(versaoBanco.startsWith(QString::number(data::programSchemaVersion())));
    QVERIFY(banco.startsWith(t_->params().database));
    QVERIFY2(motor.startsWith(QStringLiteral("Firebird 3.")), qPrintable(motor));
}

QTEST_MAIN(TstProduto)
#include "tst_produto.moc"
