// Access control: the groups with their users and the rights a new group gets, the
// users with their passwords kept as hashes, the rights screen, and the rights applied
// to the main menu.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/UControleAcesso.h"
#include "app/UPrincipal.h"
#include "data/senha.h"
#include "kit/core/messages.h"
#include "kit/ui/widgets/lookup.h"
#include "telas.h"
#include "testdb.h"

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

private:
    int conta(const QString& sql) { return db_->value(sql).toInt(); }
    void key(int k) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k)); }

    std::unique_ptr<TestDatabase> t_;
    std::unique_ptr<kit::Database> db_;
    TFrmPrincipal* main_ = nullptr;
    kit::RecordingMessageService* messages_ = nullptr;
};

void TstAcesso::init() {
    messages_ = recordMessages();
    QVERIFY_DB(t_ = TestDatabase::embedded());
    db_ = t_->database();
    main_ = abrePrincipal(*db_);
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstAcesso::cleanup() {
    fechaPrincipal(main_);
    db_.reset();
    t_.reset();
}

void TstAcesso::newGroupGetsEveryRight() {
    auto* s = abreTela<TFrmCadGrupoUsuario>(*main_, "Manutencao_de_Grupos");
    QVERIFY(s);
    s->grade()->setFocus();
    key(Qt::Key_F4);
    key(Qt::Key_F7);
    QCOMPARE(messages_->texts(), QStringList{"Peencha os campos! ()"});
    QTest::keyClicks(s->editor(QStringLiteral("DESCRICAO")), QStringLiteral("tesouraria"));
    key(Qt::Key_F7);
    const int grupo = s->dataSet().value(QStringLiteral("CDGRUPO")).toInt();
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
    QCOMPARE(s->TB_Usuarios().recordCount(), 1);
    s->Deletar();
    QCOMPARE(messages_->texts().last(),
             QStringLiteral("Remova todos os usuários do grupo, antes de apagá-lo!!!"));
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE CDGRUPO = 2")), 1);
    // The user leaves the group, then the group goes with its rights.
    s->RemoverUsuario();
    QVERIFY(db_->value(QStringLiteral("SELECT CDGRUPO FROM USUARIO WHERE CDUSUARIO = 2")).isNull());
    QCOMPARE(s->TB_Usuarios().recordCount(), 0);
    s->Deletar();
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE CDGRUPO = 2")), 0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = 2")), 0);
}

void TstAcesso::usersAndPasswords() {
    auto* s = abreTela<TFrmCadUsuario>(*main_, "Manutencao_de_Usuarios");
    QVERIFY(s);
    s->grade()->setFocus();
    key(Qt::Key_F4);
    QCOMPARE(s->dataSet().value(QStringLiteral("MARTER")).toString(), QStringLiteral("N"));
    QCOMPARE(s->dataSet().value(QStringLiteral("HABILITADO")).toString(), QStringLiteral("S"));
    QTest::keyClicks(s->editor(QStringLiteral("NOME")), QStringLiteral("maria"));
    auto* grupo = qobject_cast<kit::LookupCombo*>(s->editor(QStringLiteral("CDGRUPO")));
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
    QCOMPARE(s->caixaSenha()->text(), QStringLiteral("C'OFRE\"1"));
    key(Qt::Key_F7);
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
    QVERIFY(!gravar->isEnabled());
    // A group without rights rows cannot be configured.
    s->grupo()->setValue(2);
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
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = 1")),
             PercursoDoMenu().size());
    // Another window of the program, then back: the list is emptied, nothing to save.
    QVERIFY(abreTela<TFrmCadGrupoUsuario>(*main_, "Manutencao_de_Grupos"));
    QCOMPARE(l->count(), PercursoDoMenu().size());
    main_->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s->parentWidget()));
    QCOMPARE(l->count(), 0);
    QVERIFY(!gravar->isEnabled());
}

void TstAcesso::rightsOnTheMenu_data() {
    QTest::addColumn<bool>("master");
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
    AplicaDireitosMenu(*main_, master, direitos);
    QAction* cadastros = main_->findChild<QMenu*>(QStringLiteral("Cadastros_Base"))->menuAction();
    QCOMPARE(cadastros->isVisible(), cadastrosVisivel);
    QVERIFY(main_->findChild<QMenu*>(QStringLiteral("Relatorios"))->menuAction()->isVisible());
}

QTEST_MAIN(TstAcesso)
#include "tst_acesso.moc"
