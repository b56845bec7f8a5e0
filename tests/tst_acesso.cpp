// Access control: the groups with their users and the rights a new group gets, the
// users with their passwords kept as hashes, the rights screen, the rights applied
// to the main menu, and the login that starts the program.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/UControleAcesso.h"
#include "app/ULogin.h"
#include "app/UPrincipal.h"
#include "app/aplicacao.h"
#include "data/senha.h"
#include "kit/core/messages.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/UCadAviso.h"
#include "telas.h"
#include "testdb.h"

// Qt Test calls init before and cleanup after every test function and every data row, so each one
// gets its own database, main window and message recorder.
class TstAcesso : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newGroupGetsEveryRight();
    void groupDeletionAndItsUsers();
    void usersAndPasswords();
    void rightsScreen();
    void rightsOnTheMenu_data();
    void rightsOnTheMenu();
    void loginRefusals_data();
    void loginRefusals();
    void loginSetsUserAndRights_data();
    void loginSetsUserAndRights();
    void noticesAtLogin_data();
    void noticesAtLogin();
    void failedAttemptsSlowDown();
    void programStartsOnlyAfterLogin_data();
    void programStartsOnlyAfterLogin();

private:
    // A user with a password kept as the program keeps it.
    void usuario(int cd, const QVariant& grupo, const QString& login, const QString& senhaTexto,
                 const QVariant& habilitado = QStringLiteral("S"),
                 const QString& master = QStringLiteral("N"),
                 const QString& veAviso = QStringLiteral("N")) {
        // Stores senha::hash of the text, so logins compare the same way the program does. NOME
        // becomes "USUÁRIO " plus the login, and ALTERAEMP_LICITACAO is always 'S', which
        // loginSetsUserAndRights reads back.
        QVERIFY_DB(db_->execute(
            QStringLiteral(
                "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, HABILITADO, "
                "MARTER, VEAVISO, ALTERAEMP_LICITACAO) VALUES (:C, :G, :N, :L, :S, :H, "
                ":M, :V, 'S')"),
            {{QStringLiteral("C"), cd},
             {QStringLiteral("G"), grupo},
             {QStringLiteral("N"), QStringLiteral("USUÁRIO ") + login},
             {QStringLiteral("L"), login},
             {QStringLiteral("S"), senha::hash(senhaTexto)},
             {QStringLiteral("H"), habilitado},
             {QStringLiteral("M"), master},
             {QStringLiteral("V"), veAviso}}));
    }
    // Types into the login as the operator does: the login, Enter, the password, Enter.
    static void digitaLogin(TFrm_Login& login, const QString& nome, const QString& senhaTexto) {
        auto* usuario = login.findChild<QLineEdit*>(QStringLiteral("E_Usuario"));
        auto* senhaBox = login.findChild<QLineEdit*>(QStringLiteral("E_Senha"));
        usuario->setFocus();
        // Selecting first lets a new attempt in the same window replace the text typed before.
        usuario->selectAll();
        // Each character is sent as text with Key_unknown, so quotes and letters outside the
        // keyboard layout, such as Cyrillic, still reach the box.
        for (QChar c : nome)
            QTest::sendKeyEvent(QTest::Click, usuario, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(usuario, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), senhaBox);
        senhaBox->selectAll();
        for (QChar c : senhaTexto)
            QTest::sendKeyEvent(QTest::Click, senhaBox, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QTest::keyClick(senhaBox, Qt::Key_Return);
    }

    // A NULL result reads as 0.
    int conta(const QString& sql) { return db_->value(sql).toInt(); }
    void key(int k) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k)); }

    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    kit::RecordingMessageService* messages_ = nullptr;
};

void TstAcesso::init() {
    // The recorder is installed first, so messages raised while the main window opens are recorded
    // too.
    messages_ = recordMessages();
    // A failure while creating the schema fails the test with the database's message instead of
    // throwing out of init.
    QVERIFY_DB(t_ = TestDatabase::embedded());
    db_ = t_->database();
    main_ = abrePrincipal(*db_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstAcesso::cleanup() {
    // The main window was built on *db_, so it closes first; db_ closes before the TestDatabase
    // deletes the file.
    fechaPrincipal(main_);
    db_.reset();
    t_.reset();
}

void TstAcesso::newGroupGetsEveryRight() {
    auto* s = abreTela<TFrmCadGrupoUsuario>(*main_, "Manutencao_de_Grupos");
    QVERIFY(s);
    s->grade()->setFocus();
    // F4 starts a new record and F7 saves it. With the description empty, the save is refused and
    // the field list in the message is empty.
    key(Qt::Key_F4);
    key(Qt::Key_F7);
    QCOMPARE(messages_->texts(), QStringList{"Peencha os campos! ()"});
    QTest::keyClicks(s->editor(QStringLiteral("DESCRICAO")), QStringLiteral("tesouraria"));
    key(Qt::Key_F7);
    const int grupo = s->dataSet().value(QStringLiteral("CDGRUPO")).toInt();
    // Saving a group writes one CONFIGACESSO row per walk entry, every one visible.
    QCOMPARE(
        conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = %1").arg(grupo)),
        PercursoDoMenu().size());
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = %1 AND "
                                  "VISIVEL <> 'S'")
                       .arg(grupo)),
             0);
    // The walk: top entries, separators left out, three levels at most.
    const QVector<EntradaMenu> walk = PercursoDoMenu();
    QCOMPARE(walk.first().nome, QStringLiteral("Controle_de_Acesso"));
    QCOMPARE(walk[1].nome, QStringLiteral("Manutencao_de_Grupos"));
    QCOMPARE(walk[1].nivel, 1);
    // No entry may be an N followed by at most two more characters.
    for (const EntradaMenu& e : walk)
        QVERIFY(!e.nome.startsWith(QLatin1Char('N')) || e.nome.size() > 3);
}

void TstAcesso::groupDeletionAndItsUsers() {
    QVERIFY_DB(
        db_->execute(QStringLiteral("INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'CAIXA')")));
    QVERIFY_DB(db_->execute(QStringLiteral(
        "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (2, 'Cadastros_Base', 'N')")));
    QVERIFY_DB(db_->execute(QStringLiteral(
        "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN) VALUES (2, 2, 'JOANA', 'JOANA')")));
    auto* s = abreTela<TFrmCadGrupoUsuario>(*main_, "Manutencao_de_Grupos");
    QVERIFY(s);
    QVERIFY(s->dataSet().locate(QStringLiteral("CDGRUPO"), 2));
    // TB_Usuarios lists the users of the current group, here JOANA.
    QCOMPARE(s->TB_Usuarios().recordCount(), 1);
    s->Deletar();
    // Refused before any confirmation is asked.
    QCOMPARE(messages_->texts(),
             QStringList{"Remova todos os usuários do grupo, antes de apagá-lo!!!"});
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE CDGRUPO = 2")), 1);
    // The user leaves the group, then the group goes with its rights.
    s->RemoverUsuario();
    QVERIFY(db_->value(QStringLiteral("SELECT CDGRUPO FROM USUARIO WHERE CDUSUARIO = 2")).isNull());
    QCOMPARE(s->TB_Usuarios().recordCount(), 0);
    // Any confirmation here is answered Yes by the recorder, so the group and all its rights rows
    // are deleted.
    s->Deletar();
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE CDGRUPO = 2")), 0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = 2")), 0);
}

void TstAcesso::usersAndPasswords() {
    auto* s = abreTela<TFrmCadUsuario>(*main_, "Manutencao_de_Usuarios");
    QVERIFY(s);
    s->grade()->setFocus();
    // A new user starts as not master and enabled.
    key(Qt::Key_F4);
    QCOMPARE(s->dataSet().value(QStringLiteral("MARTER")).toString(), QStringLiteral("N"));
    QCOMPARE(s->dataSet().value(QStringLiteral("HABILITADO")).toString(), QStringLiteral("S"));
    QTest::keyClicks(s->editor(QStringLiteral("NOME")), QStringLiteral("maria"));
    auto* grupo = qobject_cast<kit::LookupCombo*>(s->editor(QStringLiteral("CDGRUPO")));
    // The hook picks the ADMIN row inside the lookup dialog in place of an operator.
    grupo->dialogHook = [](kit::LookupDialog& d) { return d.locate(QStringLiteral("ADMIN")); };
    QVERIFY(grupo->showDialog());
    QTest::keyClicks(s->editor(QStringLiteral("LOGIN")), QStringLiteral("maria"));
    // Enter from LOGIN goes to SENHA, then to VÊ AVISO.
    s->editor(QStringLiteral("LOGIN"))->setFocus();
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->caixaSenha());
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("VEAVISO")));
    // No password: refused, the focus on the name.
    key(Qt::Key_F7);
    QCOMPARE(messages_->texts(), QStringList{"Peencha os campos! ((Nome, Grupo, Login, Senha))"});
    QCOMPARE(QApplication::focusWidget(), s->editor(QStringLiteral("NOME")));
    QVERIFY(s->caixaSenha()->isEnabled());
    QTest::keyClicks(s->caixaSenha(), QStringLiteral("c'ofre\"1"));
    // The box upper-cases what is typed; quotes stay as they are.
    QCOMPARE(s->caixaSenha()->text(), QStringLiteral("C'OFRE\"1"));
    key(Qt::Key_F7);
    // Still one message, so this save went through without a new one.
    QCOMPARE(messages_->texts().size(), 1);
    const QString guardada =
        db_->value(QStringLiteral("SELECT SENHA FROM USUARIO WHERE LOGIN = 'MARIA'")).toString();
    QVERIFY(senha::ehHash(guardada));
    QVERIFY(senha::confere(guardada, QStringLiteral("C'OFRE\"1")));
    QVERIFY(s->caixaSenha()->text().isEmpty());
    // A password typed and then cancelled is gone before the next user.
    s->Alterar();
    QTest::keyClicks(s->caixaSenha(), QStringLiteral("outra"));
    key(Qt::Key_F8);
    QVERIFY(s->caixaSenha()->text().isEmpty());
    // A change without a password keeps it; the box never shows it.
    QVERIFY(s->dataSet().locate(QStringLiteral("LOGIN"), QStringLiteral("MARIA")));
    s->Alterar();
    QVERIFY(s->caixaSenha()->text().isEmpty());
    QTest::keyClicks(s->editor(QStringLiteral("SETOR")), QStringLiteral("caixa"));
    key(Qt::Key_F7);
    QCOMPARE(
        db_->value(QStringLiteral("SELECT SENHA FROM USUARIO WHERE LOGIN = 'MARIA'")).toString(),
        guardada);
    QCOMPARE(
        db_->value(QStringLiteral("SELECT SETOR FROM USUARIO WHERE LOGIN = 'MARIA'")).toString(),
        QStringLiteral("CAIXA"));
}

void TstAcesso::rightsScreen() {
    QVERIFY_DB(
        db_->execute(QStringLiteral("INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'CAIXA')")));
    auto* s = abreTela<TFrmConfiguraAcesso>(*main_, "Configura_Acesso_usuario");
    QVERIFY(s);
    auto* gravar = s->findChild<QPushButton*>(QStringLiteral("B_Ok"));
    // Saving stays off until a group is chosen.
    QVERIFY(!gravar->isEnabled());
    // A group without rights rows cannot be configured.
    s->grupo()->setValue(2);
    // Called directly, as if the group had just been picked in the combo.
    s->escolheuGrupo();
    QVERIFY(gravar->isEnabled());
    QCOMPARE(s->findChild<QLabel*>(QStringLiteral("L_Grupo"))->text(),
             QStringLiteral("Grupo Selecionado : 2"));
    s->Gravar();
    QCOMPARE(messages_->texts(),
             QStringList{"O grupo 2 não está cadastrado na tabela de Acesso !!!\nContacte O "
                         "administrador!"});
    // Group 1 with a right for every entry: "Cadastros Base" unticked.
    messages_->clear();
    QVERIFY_DB(db_->execute(QStringLiteral(
        "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (1, 'Cadastros_Base', 'S')")));
    s->grupo()->setValue(1);
    s->escolheuGrupo();
    QListWidget* l = s->CheckListBox1();
    QCOMPARE(l->count(), PercursoDoMenu().size());
    // Entries below the top level are indented by five spaces; this one is at level 1.
    QCOMPARE(l->item(1)->text(), QStringLiteral("     Manutencao_de_Grupos"));
    int cadastros = -1;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text() == QLatin1String("Cadastros_Base"))
            cadastros = i;
    QVERIFY(cadastros >= 0);
    QCOMPARE(l->item(cadastros)->checkState(), Qt::Checked);
    QCOMPARE(l->item(0)->checkState(), Qt::Unchecked);  // no row: not ticked
    l->item(cadastros)->setCheckState(Qt::Unchecked);
    // Enter on "&Gravar" presses it.
    gravar->setFocus();
    QTest::keyClick(gravar, Qt::Key_Return);
    QCOMPARE(messages_->texts(), QStringList{"Suas configurações foram salvas com sucesso !!!"});
    QCOMPARE(db_->value(QStringLiteral("SELECT VISIVEL FROM CONFIGACESSO WHERE CDGRUPO = 1 AND "
                                       "MENU = 'Cadastros_Base'"))
                 .toString(),
             QStringLiteral("N"));
    // Saving fills in the missing rows, so group 1 ends with one row per walk entry.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = 1")),
             PercursoDoMenu().size());
    // Another window of the program, then back: the list is emptied, nothing to save.
    QVERIFY(abreTela<TFrmCadGrupoUsuario>(*main_, "Manutencao_de_Grupos"));
    // Opening another screen leaves this list untouched; only reactivating this window clears it.
    QCOMPARE(l->count(), PercursoDoMenu().size());
    main_->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s->parentWidget()));
    QCOMPARE(l->count(), 0);
    QVERIFY(!gravar->isEnabled());
}

void TstAcesso::rightsOnTheMenu_data() {
    QTest::addColumn<bool>("master");
    // With rows, every entry is "N" except Relatorios, which is "S".
    QTest::addColumn<bool>("linhas");  // the group has rows (all "N" but for one entry)
    QTest::addColumn<bool>("cadastrosVisivel");
    QTest::newRow("a group without rows sees everything") << false << false << true;
    QTest::newRow("a master user of an all-N group") << true << true << true;
    QTest::newRow("a clerk: Cadastros Base hidden") << false << true << false;
}

void TstAcesso::rightsOnTheMenu() {
    QFETCH(bool, master);
    QFETCH(bool, linhas);
    QFETCH(bool, cadastrosVisivel);
    // The entries of access control are on.
    for (const char* e :
         {"Manutencao_de_Grupos", "Manutencao_de_Usuarios", "Configura_Acesso_usuario"})
        QVERIFY2(main_->findChild<QAction*>(QLatin1String(e))->isEnabled(), e);
    QHash<QString, QString> direitos;
    if (linhas)
        for (const EntradaMenu& e : PercursoDoMenu())
            direitos.insert(e.nome, e.nome == QLatin1String("Relatorios") ? QStringLiteral("S")
                                                                          : QStringLiteral("N"));
    // An empty map leaves everything visible, and a master ignores the "N" rows. Relatorios,
    // marked "S", stays visible in every row.
    AplicaDireitosMenu(*main_, master, direitos);
    QAction* cadastros = main_->findChild<QMenu*>(QStringLiteral("Cadastros_Base"))->menuAction();
    QCOMPARE(cadastros->isVisible(), cadastrosVisivel);
    QVERIFY(main_->findChild<QMenu*>(QStringLiteral("Relatorios"))->menuAction()->isVisible());
}

QTEST_MAIN(TstAcesso)
#include "tst_acesso.moc"

void TstAcesso::loginRefusals_data() {
    QTest::addColumn<QString>("preparo");  // SQL run after the users below exist
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("senhaTexto");
    QTest::addColumn<QString>("mensagem");  // empty: logged in
    // The expected user code after the attempt; 0 means no one logged in.
    QTest::addColumn<int>("quem");
    const QString nc = QStringLiteral("Usuário não cadastrado !!!");
    const QString si = QStringLiteral("Senha Incorreta !!!");
    const QString nh = QStringLiteral("Usuário não habilitado !!!");
    // Typed text is upper-cased, so "maria"/"segredo" matches the stored MARIA and the hash of
    // SEGREDO.
    QTest::newRow("minúsculas viram maiúsculas") << ""
                                                 << "maria"
                                                 << "segredo"
                                                 << "" << 2;
    // "joao" stored in lowercase is never matched, because the typed "JOAO" differs.
    QTest::newRow("login guardado em minúsculas") << ""
                                                  << "joao"
                                                  << "x" << nc << 0;
    QTest::newRow("desconhecido") << ""
                                  << "NINGUEM"
                                  << "SEGREDO" << nc << 0;
    QTest::newRow("vazio") << ""
                           << ""
                           << "" << nc << 0;
    QTest::newRow("senha errada") << ""
                                  << "MARIA"
                                  << "SEGREDA" << si << 0;
    QTest::newRow("senha vazia") << ""
                                 << "MARIA"
                                 << "" << si << 0;
    QTest::newRow("HABILITADO nulo") << "UPDATE USUARIO SET HABILITADO = NULL WHERE CDUSUARIO = 2"
                                     << "MARIA"
                                     << "SEGREDO" << nh << 0;
    QTest::newRow("HABILITADO N") << "UPDATE USUARIO SET HABILITADO = 'N' WHERE CDUSUARIO = 2"
                                  << "MARIA"
                                  << "SEGREDO" << nh << 0;
    // A password kept in plain text, not as a hash, is refused even when typed exactly.
    QTest::newRow("senha guardada às claras")
        << "UPDATE USUARIO SET SENHA = 'SEGREDO' WHERE CDUSUARIO = 2"
        << "MARIA"
        << "SEGREDO" << si << 0;
    QTest::newRow("senha nula") << "UPDATE USUARIO SET SENHA = NULL WHERE CDUSUARIO = 2"
                                << "MARIA"
                                << "" << si << 0;
    // The first user with the login decides, as the program always did.
    QTest::newRow("login repetido: o primeiro") << ""
                                                << "DUPLO"
                                                << "SEGUNDA" << si << 0;
    // Quotes and an SQL comment in the login and password are taken as plain text and reach user
    // 5.
    QTest::newRow("aspas") << ""
                           << "D'AVILA"
                           << "A'B\"C;--"
                           << "" << 5;
    // Overlong and non-Latin-1 logins end as "not registered", like any unknown login.
    QTest::newRow("200 caracteres")
        << "" << QString(200, QLatin1Char('M')) << QString(200, 'x') << nc << 0;
    QTest::newRow("fora do Latin-1") << "" << QStringLiteral("МАРИЯ") << "SEGREDO" << nc << 0;
}

void TstAcesso::loginRefusals() {
    QFETCH(QString, preparo);
    QFETCH(QString, login);
    QFETCH(QString, senhaTexto);
    QFETCH(QString, mensagem);
    QFETCH(int, quem);
    usuario(2, 1, QStringLiteral("MARIA"), QStringLiteral("SEGREDO"));
    usuario(3, 1, QStringLiteral("joao"), QStringLiteral("X"));
    usuario(4, 1, QStringLiteral("DUPLO"), QStringLiteral("PRIMEIRA"));
    usuario(6, 1, QStringLiteral("DUPLO"), QStringLiteral("SEGUNDA"));
    usuario(5, 1, QStringLiteral("D'AVILA"), QStringLiteral("A'B\"C;--"));
    if (!preparo.isEmpty())
        QVERIFY_DB(db_->execute(preparo));
    // Resets the current user so a refused attempt leaves code 0.
    main_->contexto().usuario = {};
    TFrm_Login janela(*main_);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    digitaLogin(janela, login, senhaTexto);
    // A refusal shows exactly one message; a success shows none.
    QCOMPARE(messages_->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(janela.entrou(), mensagem.isEmpty());
    QCOMPARE(main_->contexto().usuario.codigo, quem);
    if (!mensagem.isEmpty()) {
        // The window stays, with the focus on a box to correct.
        QVERIFY(janela.isVisible());
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco && foco->isEnabled() && janela.isAncestorOf(foco));
        QVERIFY(qobject_cast<QLineEdit*>(foco));
    }
}

void TstAcesso::loginSetsUserAndRights_data() {
    QTest::addColumn<QString>("master");
    // Each entry gets this VISIVEL except Cadastros_Base, which takes cadastrosBase.
    QTest::addColumn<QString>("direitos");  // VISIVEL of every entry of group 2; empty: no rows
    QTest::addColumn<QString>("cadastrosBase");  // its own VISIVEL
    QTest::addColumn<bool>("veCadastros");
    QTest::addColumn<bool>("veAcesso");
    QTest::newRow("grupo sem linhas vê tudo") << "N"
                                              << ""
                                              << "" << true << true;
    QTest::newRow("Cadastros Base desmarcado") << "N"
                                               << "S"
                                               << "N" << false << true;
    QTest::newRow("tudo N") << "N"
                            << "N"
                            << "N" << false << false;
    // A master sees everything even in a group where all entries are "N".
    QTest::newRow("master num grupo todo N") << "S"
                                             << "N"
                                             << "N" << true << true;
}

void TstAcesso::loginSetsUserAndRights() {
    QFETCH(QString, master);
    QFETCH(QString, direitos);
    QFETCH(QString, cadastrosBase);
    QFETCH(bool, veCadastros);
    QFETCH(bool, veAcesso);
    QVERIFY_DB(
        db_->execute(QStringLiteral("INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'CAIXA')")));
    // An empty direitos leaves group 2 with no rows at all.
    for (const EntradaMenu& e : PercursoDoMenu())
        if (!direitos.isEmpty())
            QVERIFY_DB(db_->execute(
                QStringLiteral(
                    "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (2, :M, :V)"),
                {{QStringLiteral("M"), e.nome},
                 {QStringLiteral("V"),
                  e.nome == QLatin1String("Cadastros_Base") ? cadastrosBase : direitos}}));
    usuario(7, 2, QStringLiteral("ANA"), QStringLiteral("ANA"), QStringLiteral("S"), master);
    // The main window as the program starts it: its menu complete, no user yet.
    fechaPrincipal(main_);
    // Built directly instead of through abrePrincipal, so no user is set before the login.
    main_ = new TFrmPrincipal(*db_);
    RegistraTelas(*main_);
    {
        TFrm_Login janela(*main_);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QCOMPARE(janela.findChild<QLabel*>(QStringLiteral("Lb_Empresa"))->text(),
                 main_->tb_Empresa().text(QStringLiteral("NOME")));
        // Lowercase works because the stored login is ANA and the hash is of ANA.
        digitaLogin(janela, QStringLiteral("ana"), QStringLiteral("ana"));
        QVERIFY(janela.entrou());
        QVERIFY(!janela.isVisible());
    }
    QCOMPARE(messages_->texts(), QStringList());
    const Contexto::Usuario& u = main_->contexto().usuario;
    QCOMPARE(u.codigo, 7);
    QCOMPARE(u.nome, QStringLiteral("USUÁRIO ANA"));
    QCOMPARE(u.alteraEmpLicitacao, QStringLiteral("S"));
    // What the user changes is recorded under the user's code by the database itself.
    QVERIFY_DB(main_->DB_ZEL().execute(
        QStringLiteral("INSERT INTO RECURSO (CDRECURSO, NOME) VALUES (77, 'R')")));
    QVERIFY_DB(main_->DB_ZEL().execute(
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES "
                       "(9001, CURRENT_DATE, 'C', 1, 77)")));
    // The audit row for key 9001, read through the test's own connection, carries user 7.
    QCOMPARE(db_->value(QStringLiteral("SELECT CDUSUARIO FROM AUDITORIA WHERE TABELA = "
                                       "'LANCAMENTO' AND CHAVE = '9001'"))
                 .toInt(),
             7);
    QCOMPARE(main_->findChild<QLabel*>(QStringLiteral("Lb_nome1"))->text(),
             QStringLiteral("» USUÁRIO ANA"));
    auto visivel = [&](const char* nome) {
        return main_->findChild<QAction*>(QLatin1String(nome))->isVisible();
    };
    QCOMPARE(visivel("Cadastros_Base"), veCadastros);
    // Under a hidden entry nothing is reached, its shortcut keys included.
    QCOMPARE(visivel("Cadastro_de_Recurso"), veCadastros);
    // When Movimento is hidden, its items and shortcut keys must do nothing. Ctrl+E must not open
    // the commitments screen.
    if (!visivel("Movimento")) {
        QVERIFY(!visivel("Impressao_de_cheques_e_Lancamentos"));
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        QTest::keyClick(main_, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!main_->screenInstance(QStringLiteral("Manutencao_de_Empenhos")));
    }
    QCOMPARE(visivel("Controle_de_Acesso"), veAcesso);
    // Movimento is hidden only in the row where every entry is "N".
    QVERIFY(visivel("Movimento") || direitos == QLatin1String("N"));
}

void TstAcesso::noticesAtLogin_data() {
    QTest::addColumn<QString>("veAviso");
    QTest::addColumn<bool>("contrato");
    QTest::addColumn<bool>("aviso");
    QTest::newRow("vê avisos, há os dois") << "S" << true << true;
    QTest::newRow("vê avisos, só o aviso") << "S" << false << true;
    QTest::newRow("vê avisos, nada a mostrar") << "S" << false << false;
    QTest::newRow("não vê avisos") << "N" << true << true;
}

void TstAcesso::noticesAtLogin() {
    QFETCH(QString, veAviso);
    QFETCH(bool, contrato);
    QFETCH(bool, aviso);
    if (contrato)
        QVERIFY_DB(db_->execute(QStringLiteral(
            "INSERT INTO CONTRATO (CDCONTRATO, NUMCONTRATO, VENCIMENTO) VALUES (1, '12/2026', "
            "CURRENT_DATE)")));
    if (aviso)
        QVERIFY_DB(
            db_->execute(QStringLiteral("INSERT INTO AVISO (CDAVISO, DATA, DESCRICAO) VALUES (1, "
                                        "CURRENT_DATE, 'PAGAR INSS')")));
    usuario(2, 1, QStringLiteral("MARIA"), QStringLiteral("M"), QStringLiteral("S"),
            QStringLiteral("N"), veAviso);
    QStringList mostradas;
    // Records each modal window by object name and rejects dialogs, so the login goes on without
    // an operator.
    kit::setModalHandler([&](QWidget& w) {
        mostradas << w.objectName();
        if (auto* d = qobject_cast<QDialog*>(&w))
            d->reject();
    });
    TFrm_Login janela(*main_);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    digitaLogin(janela, QStringLiteral("MARIA"), QStringLiteral("M"));
    QVERIFY(janela.entrou());
    const bool ve = veAviso == QLatin1String("S");
    // The overdue-contract window appears only for a user who sees notices, when a contract is due
    // today.
    QCOMPARE(mostradas,
             ve && contrato ? QStringList{QStringLiteral("FrmAvisoAtraso")} : QStringList());
    // The notices screen may open after the login returns, so it is polled. It must appear only
    // when the user sees notices and one exists.
    QTRY_COMPARE(main_->screenInstance(QStringLiteral("Manutencao_de_Avisos")) != nullptr,
                 ve && aviso);
}

void TstAcesso::failedAttemptsSlowDown() {
    // None before the first failure, then doubling, never more than a few seconds.
    QCOMPARE(TFrm_Login::esperaAposFalhas(0), 0);
    QCOMPARE(TFrm_Login::esperaAposFalhas(1), 500);
    QCOMPARE(TFrm_Login::esperaAposFalhas(2), 1000);
    QCOMPARE(TFrm_Login::esperaAposFalhas(3), 2000);
    QCOMPARE(TFrm_Login::esperaAposFalhas(50), 8000);
    usuario(2, 1, QStringLiteral("MARIA"), QStringLiteral("M"));
    // The initial wait is a static setting; a short one keeps this test fast. The guard puts back
    // 500 so later tests see the default.
    TFrm_Login::setEsperaInicial(150);
    auto restaura = qScopeGuard([] { TFrm_Login::setEsperaInicial(500); });
    TFrm_Login janela(*main_);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    digitaLogin(janela, QStringLiteral("MARIA"), QStringLiteral("X"));  // no pause yet
    QCOMPARE(janela.falhas(), 1);
    digitaLogin(janela, QStringLiteral("MARIA"), QStringLiteral("Y"));
    // The attempt waits, its boxes off, then is checked.
    QVERIFY(janela.aguardando());
    QVERIFY(!janela.findChild<QLineEdit*>(QStringLiteral("E_Senha"))->isEnabled());
    // While the wait runs, the second refusal has not been shown yet.
    QCOMPARE(messages_->texts().size(), 1);
    QTRY_COMPARE(messages_->texts().size(), 2);
    QCOMPARE(janela.falhas(), 2);
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isEnabled());
    // The right password still needs its pause, then logs in; the count starts again.
    digitaLogin(janela, QStringLiteral("MARIA"), QStringLiteral("M"));
    // The count of failures is already 2, so even the right password waits before it is checked.
    QVERIFY(janela.aguardando());
    QTRY_VERIFY(janela.entrou());
    QCOMPARE(janela.falhas(), 0);
}

void TstAcesso::programStartsOnlyAfterLogin_data() {
    QTest::addColumn<QStringList>("tentativas");  // login, password, login, password...
    QTest::addColumn<int>("status");
    QTest::newRow("fechada sem tentar") << QStringList() << 0;
    QTest::newRow("fechada após falhar") << QStringList{"MARIA", "ERRADA"} << 0;
    QTest::newRow("entra depois de falhar")
        << QStringList{"MARIA", "ERRADA", "MARIA", "CERTA"} << 42;
}

void TstAcesso::programStartsOnlyAfterLogin() {
    QFETCH(QStringList, tentativas);
    QFETCH(int, status);
    usuario(2, 1, QStringLiteral("MARIA"), QStringLiteral("CERTA"));
    fechaPrincipal(main_);
    // The guard below reconnects and reopens the main window even if a check returns early, so
    // cleanup still finds them.
    db_.reset();  // the program makes its own connection
    auto reabre = qScopeGuard([this] {
        db_ = t_->database();
        main_ = abrePrincipal(*db_);
    });
    TFrm_Login::setEsperaInicial(0);
    auto restaura = qScopeGuard([] { TFrm_Login::setEsperaInicial(500); });
    QTemporaryDir dir;
    // The program reads the database path from SERVIDOR in section DADOS of this file.
    const QString ini = dir.filePath(QStringLiteral("ZELTESOURARIA.INI"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[DADOS]\nSERVIDOR=" + t_->params().database.toUtf8() + "\n");
    f.close();
    bool principalVisivel = false;
    bool principalAntes = false;
    kit::setModalHandler([&](QWidget& w) {
        auto* login = qobject_cast<TFrm_Login*>(&w);
        if (!login)
            return;
        // The main window must not be visible yet when the login appears.
        principalAntes = FrmPrincipal && FrmPrincipal->isVisible();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        // Attempts go in pairs; an odd last element is ignored.
        for (int i = 0; i + 1 < tentativas.size(); i += 2)
            digitaLogin(*login, tentativas[i], tentativas[i + 1]);
        if (!login->entrou()) {
            // Closing the window without a successful login ends the program with status 0.
            login->close();  // the close box
            return;
        }
        // Queued, so it runs after the login returns and the main window is shown; it records
        // that, then ends the event loop with 42.
        QTimer::singleShot(0, [&] {
            principalVisivel = FrmPrincipal && FrmPrincipal->isVisible();
            QCoreApplication::exit(42);
        });
    });
    const int r = ExecutaPrograma(*static_cast<TesourariaApplication*>(qApp), RegistraTelas,
                                  TFrm_Login::executa, ini);
    // Later modal windows must not reach this handler, which refers to locals of this test.
    kit::setModalHandler({});
    QCOMPARE(r, status);
    QVERIFY(!principalAntes);
    QCOMPARE(principalVisivel, status == 42);
    // One message per wrong attempt. For example, {MARIA, ERRADA, MARIA, CERTA} gives 4/2 − 1 = 1,
    // and {MARIA, ERRADA} gives 1.
    QCOMPARE(messages_->texts().size(), tentativas.size() / 2 - (status == 42 ? 1 : 0));
    // When the program returns, FrmPrincipal is null and neither window is left open.
    QVERIFY(!FrmPrincipal);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TFrmPrincipal*>(w) && !qobject_cast<TFrm_Login*>(w));
}
