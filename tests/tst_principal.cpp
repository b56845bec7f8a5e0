// The main window: menu, single instance of each screen, closing rule, focus
// colours, history rows and the application-wide error box.

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "app/UPrincipal.h"
#include "app/aplicacao.h"
#include "app/telas.h"
#include "kit/core/messages.h"
#include "kit/ui/widgets/editors.h"
#include "screens/base/UManutencao.h"
#include "screens/registries/UCadEmpresa.h"
#include "screens/treasury/UCadRapido.h"
#include "testdb.h"

// Runs the main window TFrmPrincipal through Qt Test against an embedded database, checking its
// menu tree, status bar, screen registry, closing rules, focus highlight, history rows, layout and
// error handling. initTestCase opens the database and the message recorder once for the whole run;
// init then builds and shows a fresh main window before each test function, and cleanup closes its
// sub-windows and deletes it. Screens are plugged in either with registerScreen and a factory
// lambda or with RegistraTelas, and opened through their menu action or openScreen. The window's
// message boxes land in messages_, whose answer(false) scripts a No to the next question, so
// refusal paths run without a person. The data-driven tests pair each `_data` slot with its test,
// and kMenuTable drives the row-by-row check of the whole menu.
class TstPrincipal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuEntries_data();
    void menuEntries();
    void menuTree();
    void menuTable_data();
    void menuTable();
    void closeRoutes_data();
    void closeRoutes();
    void oneHighlight_data();
    void oneHighlight();
    void highlightOnARegistryScreen();
    void layoutGeometry();
    void quickAddBoxes_data();
    void quickAddBoxes();
    void companyNameWidth();
    void statusBarAndUserLabels();
    void oneInstancePerScreen();
    void modalDialogsToo();
    void closingRule();
    void focusColours();
    void historyRows();
    void requiredFieldsNotice();
    void errorBox();

private:
    // Owns the embedded test database; it outlives every main window built by init.
    std::unique_ptr<TestDatabase> t_;
    // Connection handed to each TFrmPrincipal and used directly for inserts and queries; nothing
    // in init or cleanup resets the tables, so rows added by one test are still there for the
    // later ones.
    std::unique_ptr<kit::Database> db_;
    // Rebuilt by init and deleted by cleanup, so it is only valid inside a test function.
    TFrmPrincipal* main_ = nullptr;
    // Collects the messages the window shows instead of displaying them; it lives for the whole
    // run and is cleared in init.
    kit::RecordingMessageService* messages_ = nullptr;
};

// Runs once before any test, so the database and recorder are shared by every test function.
void TstPrincipal::initTestCase() {
    QVERIFY_DB(t_ = TestDatabase::embedded());
    db_ = t_->database();
    messages_ = recordMessages();
}

void TstPrincipal::init() {
    // Empties the recorder first, so counts such as the single message expected in closingRule
    // cover only the current test.
    messages_->clear();
    main_ = new TFrmPrincipal(*db_);
    main_->show();
    // Waits until the window is really on screen, which the focus, geometry and keyboard checks
    // need.
    QVERIFY(QTest::qWaitForWindowExposed(main_));
}

void TstPrincipal::cleanup() {
    // Closes any screens a test left open before the window goes; after closingRule the list is
    // already empty and this does nothing.
    main_->mdiArea()->closeAllSubWindows();
    delete main_;
    main_ = nullptr;
}

// Captions are compared exactly, trailing spaces included; in a fresh window only Relatorios,
// Equipe and Sair_ are enabled, the screen entries staying disabled until a screen is registered
// for them.
void TstPrincipal::menuEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("grupos") << "Manutencao_de_Grupos"
                            << "Manutenção de Grupos"
                            << "" << false;
    QTest::newRow("usuarios") << "Manutencao_de_Usuarios"
                              << "Manutenção de Usuários       "
                              << "" << false;
    QTest::newRow("recurso") << "Cadastro_de_Recurso"
                             << "Recurso                       "
                             << "" << false;
    QTest::newRow("funcionarios") << "FuncionarioDiarias"
                                  << "Funcionarios"
                                  << "" << false;
    QTest::newRow("lancamentos") << "Impressao_de_cheques_e_Lancamentos"
                                 << "Impressão de Cheques - Manutenção de Lançamentos             "
                                 << "Ctrl+L" << false;
    QTest::newRow("empenhos") << "Manutencao_de_Empenhos"
                              << "Manutenção de Empenhos"
                              << "Ctrl+E" << false;
    QTest::newRow("relatorios") << "Relatorios"
                                << "Relatórios  "
                                << "" << true;
    QTest::newRow("notas a enviar") << "Notas_a_Enviar_Contabilidade"
                                    << "Notas a Enviar Contabilidade (C. Interno)"
                                    << "" << false;
    QTest::newRow("grafico") << "Garfico_Comparativo_Analitico"
                             << "Gráfico Comparativo Analítico"
                             << "" << false;
    QTest::newRow("equipe") << "Equipe"
                            << "Equipe de Desenvolvimento           "
                            << "" << true;
    QTest::newRow("sair") << "Sair_"
                          << "Sair"
                          << "" << true;
}

void TstPrincipal::menuEntries() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    // findChild searches recursively, so an action nested in any submenu is found by its object
    // name alone.
    QAction* a = main_->findChild<QAction*>(name);
    // Names the missing action in the failure message instead of crashing on a null pointer below.
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->text(), caption);
    // An action without a shortcut gives an empty string here, which is what the rows with ""
    // expect.
    QCOMPARE(a->shortcut().toString(), shortcut);
    QCOMPARE(a->isEnabled(), enabled);
}

void TstPrincipal::menuTree() {
    const QStringList top = {"Controle_de_Acesso", "Cadastros_Base", "Movimento", "Relatorios",
                             "Configuracao",       "Sabre",          "Sair"};
    QStringList names;
    // The bar's actions come in display order, so the comparison checks both the set and the order
    // of the top-level menus.
    for (QAction* a : main_->menuBar()->actions()) names << a->objectName();
    QCOMPARE(names, top);
    // Lists a menu's entries by object name, leaving separators out so the lists match kMenuTable.
    auto childrenOf = [&](const char* menu) {
        QStringList out;
        for (QAction* a : main_->findChild<QMenu*>(QLatin1String(menu))->actions())
            if (!a->isSeparator())
                out << a->objectName();
        return out;
    };
    QCOMPARE(childrenOf("Cadastros_Base"),
             (QStringList{"Cadastro_de_Recurso", "Cadastro_de_Atividade", "Cadastro_de_Fornecedor",
                          "Cadastro_de_Localidade_Empenho", "Cadastro_de_Modalidade_Empenho",
                          "Secretarias1", "FuncionarioDiarias", "Cadastro_da_Prefeitura"}));
    QCOMPARE(
        childrenOf("Relatorio_da_Tesouraria"),
        (QStringList{"Lancamentos_por_Fornecedor", "Lancamentos_por_Atividade",
                     "Lancamentos_por_Recursos", "Lancamentos_Analitico", "Saldo_de_Recursos"}));
    // Ten entries under Movimento and seven under Graficos, the same counts kMenuTable gives those
    // menus.
    QCOMPARE(childrenOf("Movimento").size(), 10);
    QCOMPARE(childrenOf("Graficos").size(), 7);
    // F10 opens the first menu from the keyboard.
    QTest::keyClick(main_, Qt::Key_F10);
    // The keyboard press must select the first top-level entry, Controle_de_Acesso.
    QCOMPARE(main_->menuBar()->activeAction(), main_->menuBar()->actions().first());
    // The popup opens asynchronously, hence the retrying check.
    QTRY_VERIFY(main_->menuBar()->actions().first()->menu()->isVisible());
    // Closes the popup so it does not keep focus during the rest of the test.
    main_->menuBar()->actions().first()->menu()->close();
    // Separators are named N1 to N18.
    int separators = 0;
    for (QAction* a : main_->findChildren<QAction*>())
        if (a->isSeparator()) {
            ++separators;
            // Accepts N1 to N9 through the first branch and N10 to N18 through the second; N0, N19
            // or an unnamed separator fail.
            QVERIFY(QRegularExpression(QStringLiteral("^N([1-9]|1[0-8])$"))
                        .match(a->objectName())
                        .hasMatch());
        }
    // Together with the pattern, eighteen separators means each name from N1 to N18 is used once.
    QCOMPARE(separators, 18);
    QCOMPARE(main_->windowTitle(), QStringLiteral("qxTALOR"));
}

void TstPrincipal::statusBarAndUserLabels() {
    QStringList panels;
    // findChildren returns the labels in creation order, so the list also checks the order of the
    // panels left to right.
    for (QLabel* l : main_->statusBar()->findChildren<QLabel*>()) panels << l->text();
    // Six key panels followed by one empty panel; the keys F4 to F8 are the ones the registry
    // screens use for insert, edit, delete, save and cancel.
    QCOMPARE(panels,
             (QStringList{"Utilize as seguintes Teclas de Atalho p/ as operações", "<F4> Inserir",
                          "<F5> Alterar", "<F6> Deletar", "<F7> Gravar", "<F8> Cancelar", ""}));
    // The user labels stay hidden until MostraUsuarioLogado runs.
    QVERIFY(!main_->findChild<QLabel*>(QStringLiteral("lb_nome"))->isVisible());
    // Sets the logged user's name in the shared context, which MostraUsuarioLogado then reads.
    main_->contexto().usuario.nome = QStringLiteral("ADMINISTRADOR");
    main_->MostraUsuarioLogado();
    QCOMPARE(main_->findChild<QLabel*>(QStringLiteral("lb_nome"))->text(),
             QStringLiteral("Usuário:  "));
    QCOMPARE(main_->findChild<QLabel*>(QStringLiteral("Lb_nome1"))->text(),
             QStringLiteral("» ADMINISTRADOR"));
    QCOMPARE(main_->findChild<QLabel*>(QStringLiteral("lb_logado"))->text(),
             QStringLiteral("Logado Desde: "));
    // Expects the login time as hours and minutes, two spaces, then a two-digit day, month and
    // year, for example "» 09:05  14/03/24".
    QVERIFY(QRegularExpression(QStringLiteral("^» \\d\\d:\\d\\d  \\d\\d/\\d\\d/\\d\\d$"))
                .match(main_->findChild<QLabel*>(QStringLiteral("Lb_logado1"))->text())
                .hasMatch());
    QVERIFY(main_->findChild<QLabel*>(QStringLiteral("image_GR"))->isVisible());
    // The shared rows are open for the whole run.
    QVERIFY(main_->tb_geral().isActive());
    // The general settings row opened at start has code 1.
    QCOMPARE(main_->tb_geral().value(QStringLiteral("CDGERAL")).toInt(), 1);
    QVERIFY(main_->tb_Empresa().isActive());
}

void TstPrincipal::oneInstancePerScreen() {
    int created = 0;
    // Registering a factory is what enables the menu entry; menuEntries shows it disabled before.
    main_->registerScreen(QStringLiteral("Cadastro_de_Recurso"), TFrmPrincipal::ScreenKind::Child,
                          [&](TFrmPrincipal&) {
                              ++created;
                              auto* w = new QWidget;
                              w->setObjectName(QStringLiteral("FrmTeste"));
                              return w;
                          });
    QAction* entry = main_->findChild<QAction*>(QStringLiteral("Cadastro_de_Recurso"));
    QVERIFY(entry->isEnabled());
    // The first trigger calls the factory and places its widget in a new MDI sub-window.
    entry->trigger();
    QWidget* first = main_->screenInstance(QStringLiteral("Cadastro_de_Recurso"));
    QVERIFY(first);
    // A second trigger while the screen is open must reuse it: no new call to the factory and no
    // second sub-window, only activation of the existing one.
    entry->trigger();
    QCOMPARE(created, 1);
    QCOMPARE(main_->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(main_->mdiArea()->activeSubWindow()->widget(), first);
    // Closed, it is freed; the next click makes a fresh one.
    main_->mdiArea()->subWindowList().first()->close();
    // The instance is only forgotten once the close has been processed, so the check retries.
    QTRY_VERIFY(!main_->screenInstance(QStringLiteral("Cadastro_de_Recurso")));
    entry->trigger();
    // Opening after the close runs the factory again, raising the count to two.
    QCOMPARE(created, 2);
}

void TstPrincipal::modalDialogsToo() {
    int created = 0;
    QPointer<QDialog> shown;
    // Modal screens are not kept: each open builds a new dialog.
    main_->registerScreen(QStringLiteral("Configuracao_Backup"), TFrmPrincipal::ScreenKind::Modal,
                          [&](TFrmPrincipal& m) {
                              ++created;
                              auto* d = new QDialog(&m);
                              shown = d;
                              // The zero-delay timer only fires once the dialog's own event loop
                              // runs, so the dialog accepts itself and openScreen can return.
                              QTimer::singleShot(0, d, [d] { d->accept(); });
                              return static_cast<QWidget*>(d);
                          });
    main_->openScreen(QStringLiteral("Configuracao_Backup"));
    // openScreen has returned, so the dialog has already been shown and closed by this point.
    QCOMPARE(created, 1);
    QTRY_VERIFY(shown.isNull());  // freed when it closed
    // The freed dialog is not reused; the factory runs a second time.
    main_->openScreen(QStringLiteral("Configuracao_Backup"));
    QCOMPARE(created, 2);
}

void TstPrincipal::closingRule() {
    main_->registerScreen(QStringLiteral("Cadastro_de_Atividade"), TFrmPrincipal::ScreenKind::Child,
                          [](TFrmPrincipal&) { return new QWidget; });
    // An open child window is what makes the exit refuse.
    main_->openScreen(QStringLiteral("Cadastro_de_Atividade"));
    main_->findChild<QAction*>(QStringLiteral("Sair_"))->trigger();
    // The exit was refused, so the main window is still shown.
    QVERIFY(main_->isVisible());
    // Exactly one message, an information box, explains the refusal.
    QCOMPARE(messages_->messages.size(), size_t(1));
    QCOMPARE(messages_->messages[0].kind, kit::MessageService::Kind::Information);
    QCOMPARE(messages_->last(),
             QStringLiteral("ATENÇÃO : Existe(m) uma ou mais janelas abertas no momento !!!\n"
                            "Feche todas as janelas antes de encerrar a execução do Sistema ?"));
    // With every child closed, closing the main window is allowed.
    main_->mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(main_->mdiArea()->subWindowList().isEmpty());
    QVERIFY(main_->close());
    QVERIFY(!main_->isVisible());
    // Closing the main window also clears the global FrmPrincipal pointer.
    QCOMPARE(FrmPrincipal, nullptr);
}

void TstPrincipal::focusColours() {
    // A hand-built screen mixing boxes that take the highlight with ones that do not.
    auto* screen = new QWidget;
    auto* layout = new QVBoxLayout(screen);
    auto* edit1 = new QLineEdit(screen);
    auto* edit2 = new QLineEdit(screen);
    auto* date = new QDateEdit(screen);
    auto* combo = new QComboBox(screen);
    combo->setEditable(true);
    auto* button = new QPushButton(QStringLiteral("Gravar"), screen);
    auto* memo = new QTextEdit(screen);
    auto* grid = new QTableView(screen);
    for (QWidget* w :
         std::initializer_list<QWidget*>{edit1, edit2, date, combo, button, memo, grid})
        layout->addWidget(w);
    main_->registerScreen(QStringLiteral("Cadastro_de_Fornecedor"),
                          TFrmPrincipal::ScreenKind::Child,
                          [screen](TFrmPrincipal&) { return screen; });
    main_->openScreen(QStringLiteral("Cadastro_de_Fornecedor"));
    QVERIFY(QTest::qWaitForWindowActive(main_));
    // Base colours of the button and memo taken before any focus change, so it can be shown later
    // that focus never recolours them.
    const QColor buttonBase = button->palette().color(QPalette::Base);
    const QColor memoBase = memo->palette().color(QPalette::Base);
    auto base = [](QWidget* w) { return w->palette().color(QPalette::Base); };
    // The highlight colour the focused box must take.
    const QColor yellow(0xFF, 0xFF, 0xB0);

    edit1->setFocus();
    // The palette changes after the focus event is handled, so the comparison retries.
    QTRY_COMPARE(base(edit1), yellow);
    edit2->setFocus();
    QTRY_COMPARE(base(edit2), yellow);
    // Losing focus brings the previous box back to white; only one box is highlighted at a time.
    QCOMPARE(base(edit1), QColor(Qt::white));
    date->setFocus();
    QTRY_COMPARE(base(date), yellow);
    QCOMPARE(base(edit2), QColor(Qt::white));
    combo->setFocus();
    QTRY_COMPARE(base(combo), yellow);
    // A button takes focus but keeps its base colour; the combo it left goes back to white.
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    QCOMPARE(base(combo), QColor(Qt::white));
    QCOMPARE(base(button), buttonBase);
    // Focus passes through the memo to the grid; neither takes the highlight, so the memo's base
    // stays as it was.
    memo->setFocus();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(base(memo), memoBase);
    // recebeRealce is the rule that decides which widgets take the highlight; grids and memos are
    // left out.
    QVERIFY(!TFrmPrincipal::recebeRealce(grid));
    QVERIFY(!TFrmPrincipal::recebeRealce(memo));
}

void TstPrincipal::historyRows() {
    // The current user's code, which RegistraTelas writes to each history row as CDUSUARIO.
    main_->contexto().usuario.codigo = 1;
    // A resource and an entry with code 77 that the history rows point to.
    db_->execute(QStringLiteral("INSERT INTO RECURSO (CDRECURSO, NOME) VALUES (1, 'MOVIMENTO')"));
    db_->execute(
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, CDRECURSO) VALUES "
                       "(77, CURRENT_DATE, 'D', 1, 1)"));
    // One second of slack covers a timestamp stored without sub-second precision.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    main_->RegistraHistorico(QStringLiteral("L"), 77);
    // Calling twice with the same entry must add a second row, not merge with the first.
    main_->RegistraHistorico(QStringLiteral("L"), 77);
    kit::DataSet h(db_.get());
    h.setSql(QStringLiteral("SELECT * FROM HISTORICOUSUARIO ORDER BY CDHISTORICO"));
    h.open();
    QCOMPARE(h.recordCount(), 2);
    // The dataset sits on its first record, so these checks read the first history row.
    QCOMPARE(h.text(QStringLiteral("TIPO")), QStringLiteral("L"));
    QCOMPARE(h.value(QStringLiteral("CDUSUARIO")).toInt(), 1);
    QCOMPARE(h.value(QStringLiteral("CDLANC")).toInt(), 77);
    QCOMPARE(h.value(QStringLiteral("DATA")).toDate(), QDate::currentDate());
    QVERIFY(h.value(QStringLiteral("HORA")).toDateTime() >= before);
    // Each row gets its own history code, even for identical calls.
    QVERIFY(h.valueAt(1, QStringLiteral("CDHISTORICO")).toInt() !=
            h.valueAt(0, QStringLiteral("CDHISTORICO")).toInt());
    // The entry may still be deleted: the history keeps its code.
    db_->execute(QStringLiteral("DELETE FROM LANCAMENTO WHERE CDLANCAMENTO = 77"));
    // Nothing in the sequence, including the delete, produced a message.
    QVERIFY(messages_->messages.empty());
}

void TstPrincipal::requiredFieldsNotice() {
    // The argument is the list of fields placed inside the parentheses of the notice.
    main_->AvisoCamposObrigatorios(QStringLiteral("Data, Valor, Atividade ou Tipo"));
    // The notice is an information box, not an error.
    QCOMPARE(messages_->messages[0].kind, kit::MessageService::Kind::Information);
    QCOMPARE(messages_->last(),
             QStringLiteral("Peencha os campos! (Data, Valor, Atividade ou Tipo)"));
}

void TstPrincipal::errorBox() {
    // An error escaping an event handler reaches the error box, not the end of the program.
    auto* button = new QPushButton(main_);
    // The slot throws from inside Qt's event handling, which is what the application must catch.
    connect(button, &QPushButton::clicked,
            [] { throw fb::Error(QStringLiteral("falha de teste")); });
    // errorBox relies on main having built a TesourariaApplication, so this cast matches the real
    // object.
    auto* app = static_cast<TesourariaApplication*>(qApp);
    // Press and release at the same point inside the button make a click, which emits clicked and
    // so runs the throwing slot.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    button->show();
    // Calling notify directly sends the events through the application's own handler, where the
    // exception is caught.
    app->notify(button, &press);
    app->notify(button, &release);
    // The exception turns into one error box; the run continues, which the following checks prove.
    QCOMPARE(messages_->messages.size(), size_t(1));
    QCOMPARE(messages_->messages[0].kind, kit::MessageService::Kind::Error);
    // The box starts with the exception text, then a blank line and the technical support heading.
    QVERIFY(
        messages_->last().startsWith(QStringLiteral("falha de teste\n\n   Suporte técnico: \n")));
}

namespace {

// One expected menu entry: its object name, caption, the object name of the menu that holds it,
// its shortcut text, and whether it opens a submenu.
struct MenuRow {
    const char* name;
    const char* caption;
    // A null parent becomes an empty QString in menuTable_data, and entriesOf then reads the menu
    // bar.
    const char* parent;  // null: the menu bar
    const char* shortcut;
    // When true, the action's menu must carry the same object name as the action.
    bool submenu;
};

// The main menu as the operator must find it, in order (separators apart).
const MenuRow kMenuTable[] = {
    {"Controle_de_Acesso", "Controle de Acesso", nullptr, "", true},
    {"Manutencao_de_Grupos", "Manutenção de Grupos", "Controle_de_Acesso", "", false},
    {"Manutencao_de_Usuarios", "Manutenção de Usuários       ", "Controle_de_Acesso", "", false},
    {"Configura_Acesso_usuario", "Configura Acesso Usuário", "Controle_de_Acesso", "", false},
    {"Cadastros_Base", "Cadastros Base", nullptr, "", true},
    {"Cadastro_de_Recurso", "Recurso                       ", "Cadastros_Base", "", false},
    {"Cadastro_de_Atividade", "Atividade", "Cadastros_Base", "", false},
    {"Cadastro_de_Fornecedor", "Fornecedor", "Cadastros_Base", "", false},
    {"Cadastro_de_Localidade_Empenho", "Localidade Empenho", "Cadastros_Base", "", false},
    {"Cadastro_de_Modalidade_Empenho", "Modalidade Empenho", "Cadastros_Base", "", false},
    {"Secretarias1", "Secretarias", "Cadastros_Base", "", false},
    {"FuncionarioDiarias", "Funcionarios", "Cadastros_Base", "", false},
    {"Cadastro_da_Prefeitura", "Cadastro da Prefeitura", "Cadastros_Base", "", false},
    {"Movimento", "Lançamentos", nullptr, "", true},
    {"Impressao_de_cheques_e_Lancamentos",
     "Impressão de Cheques - Manutenção de Lançamentos             ", "Movimento", "Ctrl+L", false},
    {"Lancamentos_de_Despesas_Bancarias", "Lançamentos de Despesas Bancarias", "Movimento", "",
     false},
    {"Lancamento_de_Creditos_Bancarios", "Lançamentos de Creditos Bancarios", "Movimento", "",
     false},
    {"Lancamentos_de_Transferencias_Bancarias", "Lançamentos de Transferencias Bancarias",
     "Movimento", "", false},
    {"Baixa_de_Lancamentos_do_Recursos", "Conciliação Bancaria", "Movimento", "", false},
    {"Manutencao_de_Empenhos", "Manutenção de Empenhos", "Movimento", "Ctrl+E", false},
    {"ManutenodeContratos1", "Manutenção de Contratos", "Movimento", "", false},
    {"Manutencao_de_Notas", "Manutenção de Notas", "Movimento", "", false},
    {"Manutencao_de_Avisos", "Manutenção de Avisos", "Movimento", "", false},
    {"Solicitacao_de_Diarias", "Solicitação de Diarias", "Movimento", "", false},
    {"Relatorios", "Relatórios  ", nullptr, "", true},
    {"Relatorio_da_Tesouraria", "Tesouraria", "Relatorios", "", true},
    {"Lancamentos_por_Fornecedor", "Lançamentos por Fornecedor", "Relatorio_da_Tesouraria", "",
     false},
    {"Lancamentos_por_Atividade", "Lançamentos por Atividade", "Relatorio_da_Tesouraria", "",
     false},
    {"Lancamentos_por_Recursos", "Lançamentos por Recurso", "Relatorio_da_Tesouraria", "", false},
    {"Lancamentos_Analitico", "Lançamentos Analítico", "Relatorio_da_Tesouraria", "", false},
    {"Saldo_de_Recursos", "Saldo de Recursos", "Relatorio_da_Tesouraria", "", false},
    {"Relatorio_Pagamentos_por_Fornecedor", "Pagamentos por Fornecedor", "Relatorios", "", false},
    {"Relatorio_de_Empenhos_e_Contratos", "Empenhos/Contratos", "Relatorios", "", false},
    {"Relatorio_de_Notas_Com_Pendencias", "Notas Com Pendências", "Relatorios", "", false},
    {"Relatorio_Recibos", "Recibos", "Relatorios", "", true},
    {"Notas_a_Enviar_Contabilidade", "Notas a Enviar Contabilidade (C. Interno)",
     "Relatorio_Recibos", "", false},
    {"Contratos_a_Enviar_Contabilidade", "Contratos a Enviar Contabilidade (C. Interno)",
     "Relatorio_Recibos", "", false},
    {"Empenhos_a_Enviar_Tesouraria", "Empenhos a Enviar Tesouraria (Contabilidade)",
     "Relatorio_Recibos", "", false},
    {"Empenhos_a_Enviar_Contabilidade", "Empenhos a Enviar Contabilidade (Tesouraria)",
     "Relatorio_Recibos", "", false},
    {"Graficos", "Gráficos", "Relatorios", "", true},
    {"Garfico_Comparativo_de_Despesas_geral", "Gráfico Comparativo de Despesas Geral", "Graficos",
     "", false},
    {"Garfico_Comparativo_de_Despesas_por_Atividade",
     "Gráfico Comparativo de Despesas por Atividade", "Graficos", "", false},
    {"Garfico_Comparativo_de_Despesas_por_Fornecedor",
     "Gráfico Comparativo de Despesas por Fornecedor", "Graficos", "", false},
    {"Garfico_Comparativo_de_Despesas_por_Recurso", "Gráfico Comparativo de Despesas por Recurso",
     "Graficos", "", false},
    {"Garfico_Comparativo_de_Receitas_por_Recurso", "Gráfico Comparativo de Receitas por Recurso",
     "Graficos", "", false},
    {"Garfico_Comparativo_de_Receitas", "Gráfico Comparativo de Receitas", "Graficos", "", false},
    {"Garfico_Comparativo_Analitico", "Gráfico Comparativo Analítico", "Graficos", "", false},
    {"ContasaPagar1", "Contas a Pagar", "Relatorios", "", false},
    {"Configuracao", "Configuração", nullptr, "", true},
    {"Configuracao_Backup", "Configuração de Backup", "Configuracao", "", false},
    {"Sabre", "Sobre", nullptr, "", true},
    {"Equipe", "Equipe de Desenvolvimento           ", "Sabre", "", false},
    {"Sair", "Sair", nullptr, "", true},
    {"Sair_", "Sair", "Sair", "", false},
};

// The entries (separators apart) of a submenu, or of the menu bar.
QList<QAction*> entriesOf(TFrmPrincipal* main, const QString& parent) {
    // An empty parent selects the menu bar; otherwise the submenu is found by its object name.
    const QList<QAction*> all =
        parent.isEmpty() ? main->menuBar()->actions() : main->findChild<QMenu*>(parent)->actions();
    QList<QAction*> out;
    // Separators are skipped, so positions count entries only, as kMenuTable does.
    for (QAction* a : all)
        if (!a->isSeparator())
            out << a;
    return out;
}

// Counts the widgets under root that take the highlight and currently show the highlight colour;
// which, when given, receives the last one found.
int yellowBoxes(QWidget* root, QWidget** which = nullptr) {
    int n = 0;
    // findChildren is recursive, so boxes inside panels are counted too.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (TFrmPrincipal::recebeRealce(w) &&
            w->palette().color(QPalette::Base) == TFrmPrincipal::corRealce()) {
            ++n;
            if (which)
                *which = w;
        }
    return n;
}

// True when the box shows the text whole, without scrolling it.
bool showsWhole(QLineEdit* box, const QString& text) {
    // Measures the distance between the cursor at the start and at the end of the text and
    // compares it with the width the font gives the text.
    box->setText(text);
    box->home(false);
    (void)box->grab();
    // grab renders the box, so the cursor rectangle queried here reflects the cursor just moved to
    // the start.
    const int start = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    box->end(false);
    (void)box->grab();
    const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    const int advance = box->fontMetrics().horizontalAdvance(text);
    // If the box scrolled, the two cursor positions are closer than the text's full advance; for
    // example, start 4, end 303 and advance 300 give a difference of 1, which passes if 303 is
    // inside the box's width.
    return std::abs(end - start - advance) <= 2 && end < box->width();
}

}  // namespace

void TstPrincipal::menuTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("position");  // among the entries of its menu
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("submenu");
    // Per parent, the number of entries already seen, which gives each row its position among its
    // siblings.
    QHash<QString, int> next;
    int rows = 0;
    for (const MenuRow& r : kMenuTable) {
        const QString parent = r.parent ? QString::fromLatin1(r.parent) : QString();
        // next[parent]++ hands out 0, 1, 2 in table order; for example Cadastro_de_Recurso is
        // entry 0 of Cadastros_Base and Cadastro_de_Atividade entry 1.
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromUtf8(r.caption)
                              << parent << next[parent]++ << QString::fromLatin1(r.shortcut)
                              << r.submenu;
        ++rows;
    }
    // Fifty-four rows; adding or removing a table row must be matched here.
    QCOMPARE(rows, 54);
}

void TstPrincipal::menuTable() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, parent);
    QFETCH(int, position);
    QFETCH(QString, shortcut);
    QFETCH(bool, submenu);
    // The entries of the menu that should hold this action, in display order.
    const QList<QAction*> siblings = entriesOf(main_, parent);
    // Guards the index below, so a menu with fewer entries than expected fails instead of going
    // out of range.
    QVERIFY2(position < siblings.size(), qPrintable(parent));
    QAction* a = siblings.at(position);
    QCOMPARE(a->objectName(), name);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut().toString(), shortcut);
    QCOMPARE(a->menu() != nullptr, submenu);
    // For submenu entries the QMenu itself must be findable by the same name, which entriesOf and
    // childrenOf depend on.
    if (submenu)
        QCOMPARE(a->menu()->objectName(), name);
    // Nothing more in a menu than the table says.
    int inTable = 0;
    for (const MenuRow& r : kMenuTable)
        if (QString::fromLatin1(r.parent ? r.parent : "") == parent)
            ++inTable;
    // A menu with an extra entry the table does not list fails here.
    QCOMPARE(siblings.size(), inTable);
}

void TstPrincipal::closeRoutes_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("refuse");  // the screen is editing and the guard is answered No
    // Each closing route runs twice: once closing straight away and once after starting an edit
    // and answering No.
    for (const char* route :
         {"Sair", "Abandonar", "caixa de fechar", "menu da janela", "fechar janela ativa"}) {
        QTest::newRow(route) << QString::fromLatin1(route) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, recusado").arg(QLatin1String(route))))
            << QString::fromLatin1(route) << true;
    }
}

void TstPrincipal::closeRoutes() {
    QFETCH(QString, route);
    QFETCH(bool, refuse);
    // Registers the real screens, so the activity screen here is a full TFrmManutencao.
    RegistraTelas(*main_);
    const QString entry = QStringLiteral("Cadastro_de_Atividade");
    // Opens the screen through its menu entry and returns the registered instance, or null if it
    // is not a TFrmManutencao.
    auto open = [&] {
        main_->findChild<QAction*>(entry)->trigger();
        return qobject_cast<TFrmManutencao*>(main_->screenInstance(entry));
    };
    QPointer<TFrmManutencao> screen = open();
    QVERIFY(screen);
    QCOMPARE(main_->mdiArea()->subWindowList().size(), 1);
    // The frame is held separately from the screen, so it can be checked that both are deleted.
    QPointer<QMdiSubWindow> frame = main_->mdiArea()->subWindowList().first();
    auto close = [&] {
        if (route == QLatin1String("Sair")) {
            // Shows the record view before clicking its Sair button.
            screen->mostraCadastro();
            screen->findChild<QPushButton*>(QStringLiteral("Sair"))->click();
        } else if (route == QLatin1String("Abandonar")) {
            if (!screen->dataSet().isEditing())  // else the tab guard asks first
                screen->mostraConsulta();
            screen->findChild<QPushButton*>(QStringLiteral("Abandonar"))->click();
        } else if (route == QLatin1String("caixa de fechar")) {
            frame->close();
        } else if (route == QLatin1String("menu da janela")) {
            // Triggers any system menu entry that looks like Close, by the standard Close shortcut
            // or by its caption in English or Portuguese.
            for (QAction* a : frame->systemMenu()->actions())
                if (a->shortcut() == QKeySequence(QKeySequence::Close) ||
                    a->text().contains(QLatin1String("Close")) ||
                    a->text().contains(QLatin1String("Fechar")))
                    a->trigger();
        } else {
            // Makes this frame active first, since only the active sub-window is closed.
            main_->mdiArea()->setActiveSubWindow(frame);
            main_->mdiArea()->closeActiveSubWindow();
        }
    };
    if (refuse) {
        // Starts inserting, so the dataset is editing and closing has to ask first.
        screen->Inserir();
        // Scripts No as the reply to the next question.
        messages_->answer(false);
        close();
        // Gives any deferred deletion time to happen, so the checks below would see the screen or
        // frame gone had the close gone through.
        QTest::qWait(20);
        QVERIFY(screen);
        QVERIFY(frame);
        QCOMPARE(main_->mdiArea()->subWindowList().size(), 1);
        QVERIFY(screen->dataSet().isEditing());  // the change is still there
        QCOMPARE(frame->widget(), screen.data());
        // Leaves editing, so the next close goes ahead without a question.
        screen->Cancelar();
    }
    // Clears the refused run's messages, so the final check covers only the accepted close and the
    // exit.
    messages_->clear();
    close();
    // Both screen and frame are deleted after the close is processed, hence the retries.
    QTRY_VERIFY(!screen);
    QTRY_VERIFY(!frame);
    QVERIFY(main_->mdiArea()->subWindowList().isEmpty());
    // Reopened: one frame, one screen.
    screen = open();
    QVERIFY(screen);
    QCOMPARE(main_->mdiArea()->subWindowList().size(), 1);
    frame = main_->mdiArea()->subWindowList().first();
    close();
    QTRY_VERIFY(!frame);
    // And the program may end.
    QVERIFY(main_->close());
    QVERIFY(messages_->messages.empty());
}

void TstPrincipal::oneHighlight_data() {
    QTest::addColumn<QString>("how");
    // Each row is a different way the highlighted box edit1 can stop being the focused box.
    QTest::newRow("painel desabilitado") << "panel";
    QTest::newRow("caixa desabilitada") << "box";
    QTest::newRow("foco retirado") << "clear";
    QTest::newRow("caixa escondida") << "hide";
    QTest::newRow("outra caixa") << "other";
}

void TstPrincipal::oneHighlight() {
    QFETCH(QString, how);
    auto* screen = new QWidget;
    auto* layout = new QVBoxLayout(screen);
    // edit1 and edit2 sit in a panel, so disabling the panel disables them through their parent.
    auto* panel = new QFrame(screen);
    auto* pl = new QVBoxLayout(panel);
    auto* edit1 = new QLineEdit(panel);
    auto* edit2 = new QLineEdit(panel);
    pl->addWidget(edit1);
    pl->addWidget(edit2);
    auto* outside = new QLineEdit(screen);
    layout->addWidget(panel);
    layout->addWidget(outside);
    main_->registerScreen(QStringLiteral("Cadastro_de_Fornecedor"),
                          TFrmPrincipal::ScreenKind::Child,
                          [screen](TFrmPrincipal&) { return screen; });
    main_->openScreen(QStringLiteral("Cadastro_de_Fornecedor"));
    QVERIFY(QTest::qWaitForWindowActive(main_));
    edit1->setFocus();
    QTRY_VERIFY(edit1->hasFocus());
    QWidget* yellow = nullptr;
    // At the start exactly one box, the focused edit1, shows the highlight.
    QCOMPARE(yellowBoxes(screen, &yellow), 1);
    QCOMPARE(yellow, edit1);
    if (how == QLatin1String("panel"))
        panel->setEnabled(false);
    else if (how == QLatin1String("box"))
        edit1->setEnabled(false);
    else if (how == QLatin1String("clear"))
        edit1->clearFocus();
    else if (how == QLatin1String("hide"))
        edit1->hide();
    else
        outside->setFocus();
    // Lets the focus change and palette updates be handled before counting.
    QApplication::processEvents();
    QWidget* focused = QApplication::focusWidget();
    yellow = nullptr;
    const int n = yellowBoxes(screen, &yellow);
    // If focus moved to another box that takes the highlight, that box alone must be yellow;
    // otherwise no box may stay yellow.
    if (focused && TFrmPrincipal::recebeRealce(focused) && focused->isEnabled()) {
        QCOMPARE(n, 1);
        QCOMPARE(yellow, focused);
    } else {
        QCOMPARE(n, 0);
    }
    // Back to white, and a disabled box keeps the grey of disabled boxes.
    QCOMPARE(edit1->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    if (!edit1->isEnabled())
        QVERIFY(edit1->palette().color(QPalette::Base) != QColor(Qt::white));
}

void TstPrincipal::highlightOnARegistryScreen() {
    RegistraTelas(*main_);
    // One activity row, so there is a record to edit and save.
    db_->execute(QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME) VALUES (1, 'UM')"));
    main_->findChild<QAction*>(QStringLiteral("Cadastro_de_Atividade"))->trigger();
    auto* screen = qobject_cast<TFrmManutencao*>(
        main_->screenInstance(QStringLiteral("Cadastro_de_Atividade")));
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowActive(main_));
    auto check = [&](const char* step) {
        QWidget* focused = QApplication::focusWidget();
        QWidget* yellow = nullptr;
        const int n = yellowBoxes(screen, &yellow);
        // A box counts only when it has focus, takes the highlight and lies inside this screen;
        // anything else means no yellow box at all.
        const bool expected =
            focused && TFrmPrincipal::recebeRealce(focused) && screen->isAncestorOf(focused);
        QVERIFY2(n == (expected ? 1 : 0), step);
        if (expected)
            QVERIFY2(yellow == focused, step);
    };
    // Edit, save, edit again, cancel, insert, cancel: never more than the focused box.
    screen->mostraCadastro();
    screen->Alterar();
    check("F5");
    screen->Gravar();
    check("F7");
    screen->Alterar();
    check("F5 de novo");
    screen->Cancelar();
    check("F8");
    screen->Inserir();
    check("F4");
    screen->Cancelar();
    check("F8 de novo");
    // The step labels name the keys that run each action, as listed in the status bar.
    screen->close();
}

void TstPrincipal::layoutGeometry() {
    main_->showNormal();
    // 800 by 600 is the narrowest size checked; every top-level menu must still fit.
    main_->resize(800, 600);  // not maximised: as narrow as the window may be
    RegistraTelas(*main_);
    main_->contexto().usuario.nome = QStringLiteral("ADMINISTRADOR");
    main_->MostraUsuarioLogado();
    QApplication::processEvents();
    QMenuBar* bar = main_->menuBar();
    // Every top-level entry in the bar, none in an overflow.
    auto noOverflow = [bar] {
        // Qt shows this button when the menu bar runs out of room; absent or hidden means every
        // entry fits.
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        return !more || !more->isVisible();
    };
    QVERIFY(noOverflow());
    for (QAction* a : bar->actions()) {
        const QRect g = bar->actionGeometry(a);
        // Each entry has a non-empty place fully inside the bar.
        QVERIFY2(!g.isEmpty() && bar->rect().contains(g), qPrintable(a->objectName()));
    }
    // The user labels show, also with a maximised child.
    main_->findChild<QAction*>(QStringLiteral("Cadastro_de_Atividade"))->trigger();
    // A maximised child changes the bar, which must not push the user labels out of sight.
    main_->mdiArea()->subWindowList().first()->showMaximized();
    QApplication::processEvents();
    for (const char* name : {"lb_nome", "Lb_nome1", "lb_logado", "Lb_logado1", "image_GR"}) {
        auto* l = main_->findChild<QLabel*>(QLatin1String(name));
        // Visible and not covered: the visible region is empty when another widget hides the
        // label.
        QVERIFY2(l->isVisible() && !l->visibleRegion().isEmpty(), name);
        const QRect g(l->mapTo(main_, QPoint(0, 0)), l->size());
        QVERIFY2(main_->rect().contains(g), name);
        // A label with text must be wide enough to show all of it without clipping.
        if (!l->text().isEmpty())
            QVERIFY2(l->contentsRect().width() >= l->fontMetrics().horizontalAdvance(l->text()),
                     name);
    }
    // Checks again the entries whose menu has an object name, after the maximised child changed
    // the bar.
    for (QAction* a : bar->actions())
        if (a->menu() && !a->menu()->objectName().isEmpty()) {
            const QRect g = bar->actionGeometry(a);
            QVERIFY2(!g.isEmpty() && bar->rect().contains(g), qPrintable(a->objectName()));
        }
    QVERIFY(noOverflow());
    main_->mdiArea()->subWindowList().first()->close();
    QTRY_VERIFY(main_->mdiArea()->subWindowList().isEmpty());
    // The background whole and centred in the client area.
    QWidget* client = main_->mdiArea()->viewport();
    // The background picture's rectangle, in the client area's coordinates.
    const QRect bg = main_->backgroundRect();
    QVERIFY(!bg.isEmpty());
    QVERIFY(client->rect().contains(bg));
    // Centred to within one pixel on each axis, which allows for odd-size rounding.
    QVERIFY(std::abs(bg.center().x() - client->rect().center().x()) <= 1);
    QVERIFY(std::abs(bg.center().y() - client->rect().center().y()) <= 1);
    // The picture fills the client area in at least one direction; for example a 780 by 500 area
    // with a 625 by 500 picture passes on height.
    QVERIFY(bg.width() == client->width() || bg.height() == client->height());
    // The key panels side by side, each at least its width and as wide as its text.
    QList<QLabel*> panels;
    for (int i = 0; i < 7; ++i)
        panels << main_->statusBar()->findChild<QLabel*>(
            QStringLiteral("StatusBar1_Panel%1").arg(i));
    // Minimum widths of the seven panels: the wide hint panel first, then the five key panels,
    // then the last panel.
    const int atLeast[] = {330, 90, 90, 90, 90, 90, 50};
    for (int i = 0; i < panels.size(); ++i) {
        QLabel* p = panels[i];
        QVERIFY2(p->isVisible(), qPrintable(p->text()));
        QVERIFY2(p->width() >= atLeast[i], qPrintable(p->text()));
        QVERIFY2(p->contentsRect().width() >= p->fontMetrics().horizontalAdvance(p->text()),
                 qPrintable(p->text()));
        QVERIFY2(main_->statusBar()->rect().contains(p->geometry()), qPrintable(p->text()));
        if (i > 0)
            QVERIFY2(panels[i - 1]->geometry().right() < p->geometry().left(),
                     qPrintable(p->text()));
        // A screen reader reads each panel by its visible text.
        QCOMPARE(p->accessibleName(), p->text());
    }
}

void TstPrincipal::quickAddBoxes_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("atividade") << "ATIVIDADE";
    QTest::newRow("recurso") << "RECURSO";
    QTest::newRow("fornecedor") << "FORNECEDOR";
}

void TstPrincipal::quickAddBoxes() {
    QFETCH(QString, table);
    kit::DataSet list(db_.get());
    list.setSql(QStringLiteral("SELECT * FROM %1").arg(table));
    list.open();
    std::unique_ptr<TFrmCadRapido> dialog;
    // Picks the quick-add dialog for the table; each one gets the open list of that table's rows.
    if (table == QLatin1String("ATIVIDADE"))
        dialog = std::make_unique<TFrmCadAtiv>(list, main_);
    else if (table == QLatin1String("RECURSO"))
        dialog = std::make_unique<TFrmCadRec>(list, main_);
    else
        dialog = std::make_unique<TFrmCadFornec>(list, main_);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QList<QLineEdit*> boxes = dialog->findChildren<QLineEdit*>();
    // At least two boxes, so the loop below has something to check.
    QVERIFY(boxes.size() >= 2);
    for (QLineEdit* box : boxes) {
        // Its label names it, for the eye and for a screen reader.
        QLabel* label = nullptr;
        // The label whose buddy is this box; if several claim it, the last one found is used.
        for (QLabel* l : dialog->findChildren<QLabel*>())
            if (l->buddy() == box)
                label = l;
        QVERIFY2(label, qPrintable(box->objectName()));
        QCOMPARE(box->accessibleName(), label->text());
        // Wide enough for its longest value.
        const QString column = box->objectName().mid(5);
        // Code columns starting with CD, and AGENCIA, hold numbers and are left out of the width
        // check.
        const bool integer = column.startsWith(QLatin1String("CD")) || column == "AGENCIA";
        if (box->isEnabled() && !integer) {
            // A run of W, a wide letter, as long as the column's declared length must show whole.
            const int length = list.field(column).length;
            QVERIFY2(showsWhole(box, QString(length, QLatin1Char('W'))), qPrintable(column));
        }
    }
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        QCOMPARE(b->accessibleName(), b->text());
    // The NOME box must show 40 wide letters, whatever the column length is.
    QVERIFY(showsWhole(dialog->box(QStringLiteral("NOME")), QString(40, QLatin1Char('W'))));
    // Closes the dialog; the unique_ptr deletes it when the test ends.
    dialog->reject();
}

void TstPrincipal::companyNameWidth() {
    RegistraTelas(*main_);
    main_->findChild<QAction*>(QStringLiteral("Cadastro_da_Prefeitura"))->trigger();
    auto* screen = qobject_cast<TFrmCadEmpresa*>(
        main_->screenInstance(QStringLiteral("Cadastro_da_Prefeitura")));
    QVERIFY(screen);
    QApplication::processEvents();
    // editor returns the box bound to the column, cast here to a line edit for showsWhole.
    auto* name = qobject_cast<QLineEdit*>(screen->editor(QStringLiteral("NOME")));
    QVERIFY(showsWhole(name, QString(50, QLatin1Char('W'))));
    // A real long name, checked in addition to the run of W.
    QVERIFY(showsWhole(name, QStringLiteral("Prefeitura Municipal de São José do Rio Preto - SP")));
    auto* city = qobject_cast<QLineEdit*>(screen->editor(QStringLiteral("CIDADE")));
    QVERIFY(showsWhole(city, QString(30, QLatin1Char('W'))));
    screen->close();
}

int main(int argc, char** argv) {
    // errorBox casts qApp to this type, so the application must be created here before any test
    // runs.
    TesourariaApplication app(argc, argv);
    TstPrincipal test;
    // Runs the private slots in the order they are declared in the class, each with init before
    // and cleanup after.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_principal.moc"
