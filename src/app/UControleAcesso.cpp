/*
 * Provides the maintenance windows for user groups and for users, both built on TFrmManutencao
 * from the definitions below, plus the window that sets which menu entries each group sees. The
 * group window shows the current group's users in a second grid linked by CDGRUPO. It seeds the
 * group's CONFIGACESSO rows the first time the group is saved, and deletes those rows together
 * with the group. The user window adds a password box outside the data set, which is hashed into
 * SENHA on save. The rights window lists PercursoDoMenu's entries with a check each, loads a
 * chosen group's VISIVEL values, and writes them all back in one transaction.
 */
#include "app/UControleAcesso.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/UPrincipal.h"
#include "data/U_Biblioteca.h"
#include "data/senha.h"
#include "kit/core/messages.h"
#include "kit/edit/editstate.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"

namespace {

using Kind = TFrmManutencao::FieldKind;

// Groups: the code is shown read-only, and DESCRICAO is the required column.
TFrmManutencao::Definition grupos() {
    TFrmManutencao::Definition d;
    d.objectName = QStringLiteral("FrmCadGrupoUsuario");
    d.caption = QStringLiteral("Manutenção de Grupos");
    d.sql = QStringLiteral("SELECT * FROM GRUPO");
    d.codeColumn = QStringLiteral("CDGRUPO");
    d.maxSql = QStringLiteral("select max(CDGrupo) as MAXID from Grupo");
    d.grid = {{"CDGRUPO", "CÓDIGO", 8}, {"DESCRICAO", "DESCRIÇÃO GRUPO", 40}};
    TFrmManutencao::Field codigo("CÓDIGO", "CDGRUPO", Kind::Integer);
    codigo.readOnly = true;
    d.fields = {codigo, {"DESCRIÇÃO DO GRUPO", "DESCRICAO", Kind::Text}};
    d.requiredColumn = QStringLiteral("DESCRICAO");
    d.requiredList = QString();
    return d;
}

// Users: the grid's "Grupo" column is the lookup field declared in lookupFields, keyed by CDGRUPO.
TFrmManutencao::Definition usuarios() {
    TFrmManutencao::Definition d;
    d.objectName = QStringLiteral("FrmCadUsuario");
    d.caption = QStringLiteral("Manutenção de Usuários");
    d.sql = QStringLiteral("SELECT * FROM USUARIO");
    d.codeColumn = QStringLiteral("CDUSUARIO");
    d.maxSql = QStringLiteral("select max(CDUsuario) as MAXID from usuario");
    kit::GridColumn habilitado("HABILITADO", "HABILITADO", 10);
    habilitado.checkBox = true;
    kit::GridColumn master("MARTER", "MASTER", 8);
    master.checkBox = true;
    kit::GridColumn aviso("VEAVISO", "VÊ AVISO", 8);
    aviso.checkBox = true;
    d.grid = {{"NOME", "NOME", 35},  {"Grupo", "GRUPO", 25}, habilitado, master, aviso,
              {"SETOR", "SETOR", 25}};
    TFrmManutencao::Field codigo("CÓDIGO", "CDUSUARIO", Kind::Integer);
    codigo.readOnly = true;
    // The group is chosen from GRUPO ordered by description and stored as CDGRUPO.
    TFrmManutencao::Field grupo("GRUPO", "CDGRUPO", Kind::Lookup, "ACESSO AO SISTEMA");
    grupo.lookup = {QStringLiteral("SELECT * FROM GRUPO ORDER BY DESCRICAO"),
                    QStringLiteral("CDGRUPO"),
                    QStringLiteral("DESCRICAO"),
                    QStringLiteral("Grupos"),
                    {kit::GridColumn("DESCRICAO", "DESCRIÇÃO", 40)}};
    d.fields = {
        codigo,
        {"NOME USUARIO", "NOME"},
        {"SETOR", "SETOR"},
        grupo,
        {"USUARIO HABILITADO", "HABILITADO", Kind::Check, "ACESSO AO SISTEMA"},
        {"MASTER", "MARTER", Kind::Check, "ACESSO AO SISTEMA", true},
        {"ALTERA  LICITAÇÃO", "ALTERAEMP_LICITACAO", Kind::Check, "ACESSO AO SISTEMA", true},
        {"LOGIN", "LOGIN", Kind::Text, "ACESSO AO SISTEMA"},
        {"VÊ AVISO", "VEAVISO", Kind::Check, "ACESSO AO SISTEMA"}};
    d.lookupFields = {{QStringLiteral("Grupo"), QStringLiteral("CDGRUPO"),
                       QStringLiteral("CDGRUPO"), QStringLiteral("DESCRICAO")}};
    d.focusColumn = QStringLiteral("NOME");
    // This is the text podeGravar's warning shows. The password it names is checked there, outside
    // the data set's fields.
    d.requiredList = QStringLiteral("(Nome, Grupo, Login, Senha)");
    return d;
}

}  // namespace

// ---------------------------------------------------------------- groups

TFrmCadGrupoUsuario::TFrmCadGrupoUsuario(Contexto& contexto, QWidget* parent)
    : TFrmManutencao(contexto, grupos(), nullptr, parent) {
    dataSet().setObjectName(QStringLiteral("Tb_Grupos"));
    grade()->setObjectName(QStringLiteral("DBGrid2"));
    // A detail data set: setMaster ties it to the group data set by CDGRUPO, so it holds the
    // current group's users.
    usuarios_ = std::make_unique<kit::DataSet>(&contexto.DB_ZEL());
    usuarios_->setObjectName(QStringLiteral("TB_Usuarios"));
    usuarios_->setSql(QStringLiteral("SELECT * FROM USUARIO"));
    usuarios_->setMaster(&dataSet(), {QStringLiteral("CDGRUPO")}, {QStringLiteral("CDGRUPO")});
    // A failed open is shown and the window still opens. The set then stays inactive, which keeps
    // removal disabled.
    try {
        usuarios_->open();
    } catch (const fb::Error& e) {
        contexto.MostraErroBanco(e);
    }
    auto* caixa = new QGroupBox(QStringLiteral("Usuarios Pertencentes ao Grupo Atual"), this);
    auto* cl = new QVBoxLayout(caixa);
    grade_ = new kit::DataGrid(usuarios_.get(), {{"CDUSUARIO", "CÓDIGO", 8}, {"NOME", "NOME", 40}},
                               caixa);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setAccessibleName(caixa->title());
    grade_->setContextMenuPolicy(Qt::ActionsContextMenu);
    remover_ = new QAction(QStringLiteral("Remover usuário do grupo"), grade_);
    remover_->setObjectName(QStringLiteral("RemoverUsuario"));
    connect(remover_, &QAction::triggered, this, &TFrmCadGrupoUsuario::RemoverUsuario);
    grade_->addAction(remover_);
    // Removing is offered only while the detail set is open and has a row. The four signals below
    // re-check this whenever its rows or its current row change.
    const auto atualiza = [this] {
        remover_->setEnabled(usuarios_->isActive() && !usuarios_->isEmpty());
    };
    for (auto sinal : {&kit::DataSet::rowsReset, &kit::DataSet::currentChanged})
        connect(usuarios_.get(), sinal, remover_, atualiza);
    for (auto sinal : {&kit::DataSet::rowRemoved, &kit::DataSet::rowInserted})
        connect(usuarios_.get(), sinal, remover_, atualiza);
    atualiza();
    cl->addWidget(grade_);
    consultaLayout()->addWidget(caixa);
    // F5 shows the edit page first, as the double click does.
    estado().setKeyAction(Qt::Key_F5, [this] {
        mostraCadastro();
        if (cadastroVisivel())
            Alterar();
    });
    mostraConsulta();
}

TFrmCadGrupoUsuario::~TFrmCadGrupoUsuario() {
    // usuarios_ is a member, and it is destroyed before the QWidget base deletes its children, so
    // the grid has to go first.
    delete grade_;  // before the list it shows
    grade_ = nullptr;
}

void TFrmCadGrupoUsuario::RemoverUsuario() {
    if (!usuarios_->isActive() || usuarios_->isEmpty())
        return;
    // The user row stays; only its CDGRUPO is set to null, then posted and applied.
    usuarios_->edit();
    usuarios_->setValue(QStringLiteral("CDGRUPO"), QVariant());
    usuarios_->post();
    // When applying fails, the pending changes are dropped so the set matches the database again.
    if (!AplicaAtualizacoes(*usuarios_) && usuarios_->hasPendingChanges())
        usuarios_->cancelUpdates();
    // The user is no longer one of the group's.
    try {
        usuarios_->refresh();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
    }
}

bool TFrmCadGrupoUsuario::aplicaGravacao() {
    // A group saved for the first time gets a right for every entry of the menu, all
    // visible, in the same transaction.
    const QVariant grupo = dataSet().value(QStringLiteral("CDGRUPO"));
    return AplicaAtualizacoes(dataSet(), [grupo](fb::Transaction& tr) {
        fb::Statement conta(tr,
                            QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = :G"));
        conta.bind(QStringLiteral("G"), grupo);
        conta.execute();
        // Any CONFIGACESSO row for the group means it was saved before, and nothing is added.
        // Example: a new group with a menu of 40 entries gets 40 rows, all with VISIVEL 'S'.
        if (conta.fetch() && conta.value(0).toInt() > 0)
            return;
        fb::Statement ins(tr, QStringLiteral("INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) "
                                             "VALUES (:G, :M, 'S')"));
        for (const EntradaMenu& e : PercursoDoMenu()) {
            ins.bind(QStringLiteral("G"), grupo);
            ins.bind(QStringLiteral("M"), e.nome);
            ins.execute();
        }
    });
}

bool TFrmCadGrupoUsuario::podeConfirmarDelecao() {
    // recordCount of the detail set counts the current group's users. Even one user blocks the
    // deletion.
    if (usuarios_->recordCount() > 0) {
        kit::messages().information(
            QStringLiteral("Remova todos os usuários do grupo, antes de apagá-lo!!!"));
        return false;
    }
    return true;
}

bool TFrmCadGrupoUsuario::podeDeletar() {
    // The group and its rights go together (the rights point at the group).
    const QVariant grupo = dataSet().value(QStringLiteral("CDGRUPO"));
    try {
        contexto().DB_ZEL().write([&](fb::Transaction& tr) {
            // Both DELETEs run in one write, the rights first.
            for (const char* sql : {"DELETE FROM CONFIGACESSO WHERE CDGRUPO = :G",
                                    "DELETE FROM GRUPO WHERE CDGRUPO = :G"}) {
                fb::Statement st(tr, QString::fromLatin1(sql));
                st.bind(QStringLiteral("G"), grupo);
                st.execute();
            }
        });
        // Re-read so the deleted group leaves the list.
        dataSet().refresh();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
    }
    // Returns false after success and after a shown error alike.
    return false;  // done here
}

// ---------------------------------------------------------------- users

TFrmCadUsuario::TFrmCadUsuario(Contexto& contexto, QWidget* parent)
    : TFrmManutencao(contexto, usuarios(), nullptr, parent) {
    dataSet().setObjectName(QStringLiteral("Tb_Usuario"));
    // The password is not a field of the data set; this box reaches SENHA only through
    // gravaValoresExtras.
    senha_ = new kit::TextEdit(30, true, this);
    senha_->setObjectName(QStringLiteral("edit_SENHA"));
    senha_->setEchoMode(QLineEdit::Password);
    senha_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    senha_->setToolTip(QStringLiteral("Usada somente quando o usuário for entrar no sistema"));
    senha_->setAccessibleName(QStringLiteral("SENHA"));
    senha_->setPlaceholderText(QStringLiteral("(sem alteração)"));
    auto* rotulo = new QLabel(QStringLiteral("SENHA"), this);
    auto* linha = new QWidget(this);
    auto* ll = new QHBoxLayout(linha);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(rotulo);
    ll->addWidget(senha_);
    poeAoLado(QStringLiteral("LOGIN"), linha);
    // Between LOGIN and VÊ AVISO for Tab and Enter.
    QWidget::setTabOrder(editor(QStringLiteral("LOGIN")), senha_);
    QWidget::setTabOrder(senha_, editor(QStringLiteral("VEAVISO")));
    senha_->setEnabled(false);
    // Only while a user is typed in; whatever ended that (saved, cancelled, refused),
    // a password typed is gone with it.
    connect(&dataSet(), &kit::DataSet::stateChanged, this, [this] {
        senha_->setEnabled(dataSet().isEditing());
        if (!dataSet().isEditing())
            senha_->clear();
    });
    mostraConsulta();
}

// A new user starts enabled, with MARTER "N".
void TFrmCadUsuario::valoresIniciais() {
    dataSet().setValue(QStringLiteral("MARTER"), QStringLiteral("N"));
    dataSet().setValue(QStringLiteral("HABILITADO"), QStringLiteral("S"));
}

bool TFrmCadUsuario::podeGravar() {
    kit::DataSet& d = dataSet();
    // A new user needs a password; a user changed keeps the one stored unless one is typed.
    const bool semSenha = senha_->text().isEmpty() && d.text(QStringLiteral("SENHA")).isEmpty();
    // A blank NOME or LOGIN (spaces only), a null CDGRUPO, or no password each refuse the save,
    // and focus goes to NOME.
    if (d.text(QStringLiteral("NOME")).trimmed().isEmpty() || d.isNull(QStringLiteral("CDGRUPO")) ||
        d.text(QStringLiteral("LOGIN")).trimmed().isEmpty() || semSenha) {
        contexto().AvisoCamposObrigatorios(definition().requiredList);
        kit::EditState::placeFocus(this, editor(QStringLiteral("NOME")));
        return false;
    }
    return true;
}

void TFrmCadUsuario::gravaValoresExtras() {
    // An empty box keeps the stored hash.
    if (senha_->text().isEmpty())
        return;
    try {
        // Only the result of senha::hash is stored in SENHA. A std::runtime_error from it becomes
        // a kit::DataSetError with the text below.
        dataSet().setValue(QStringLiteral("SENHA"), senha::hash(senha_->text()));
    } catch (const std::runtime_error&) {
        throw kit::DataSetError(
            QStringLiteral("Não há memória para guardar a senha. Feche outros programas e grave de "
                           "novo."));
    }
}

void TFrmCadUsuario::depoisDeGravar() {
    // Once the user is saved or cancelled, the typed password is cleared here too.
    senha_->clear();
}

void TFrmCadUsuario::depoisDeCancelar() {
    senha_->clear();
}

// ---------------------------------------------------------------- menu rights

TFrmConfiguraAcesso::TFrmConfiguraAcesso(Contexto& contexto, QWidget* parent)
    : QWidget(parent), ctx_(contexto) {
    setObjectName(QStringLiteral("FrmConfiguraAcesso"));
    setWindowTitle(QStringLiteral("Configuração do Acesso aos Itens de Menu"));
    auto* root = new QVBoxLayout(this);
    auto* caixa = new QGroupBox(QStringLiteral(" Configuração dos Items de Menu "), this);
    auto* cl = new QVBoxLayout(caixa);
    lista_ = new QListWidget(caixa);
    lista_->setObjectName(QStringLiteral("CheckListBox1"));
    lista_->setAccessibleName(QStringLiteral("Itens de menu"));
    cl->addWidget(lista_);
    root->addWidget(caixa, 1);

    // grupos_ lists GRUPO ordered by description, and feeds the combo.
    grupos_ = aparencia::lista(ctx_, QStringLiteral("TB_Grupo"),
                               QStringLiteral("SELECT * FROM GRUPO ORDER BY DESCRICAO"));
    auto* painel = new QHBoxLayout;
    rotulo_ = new QLabel(QStringLiteral("Selecione um Grupo de Usuários"), this);
    rotulo_->setObjectName(QStringLiteral("L_Grupo"));
    grupo_ = new kit::LookupCombo(grupos_.get(), QStringLiteral("CDGRUPO"),
                                  QStringLiteral("DESCRICAO"), this);
    grupo_->setObjectName(QStringLiteral("wwDBLookupComboDlg1"));
    grupo_->setDialogTitle(QStringLiteral("Selecionar Grupo de Usuarios"));
    grupo_->setDialogColumns(
        {kit::GridColumn("DESCRICAO", "DESCRIÇÃO", 40), kit::GridColumn("CDGRUPO", "CÓDIGO", 8)});
    grupo_->setAccessibleName(QStringLiteral("Grupo de usuários"));
    grupo_->setMinimumWidth(260);
    gravar_ = kit::commandButton(this, "B_Ok", QStringLiteral("&Gravar"));
    // Disabled until a group's rights are loaded by escolheuGrupo.
    gravar_->setEnabled(false);
    auto* sair = kit::commandButton(this, "B_Cancela", QStringLiteral("&Sair"));
    painel->addWidget(rotulo_);
    painel->addWidget(grupo_, 1);
    painel->addWidget(gravar_);
    painel->addWidget(sair);
    root->addLayout(painel);
    connect(gravar_, &QPushButton::clicked, this, &TFrmConfiguraAcesso::Gravar);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    // A group is loaded only when the choice differs from the one already shown. escolhido_ is
    // null after each activation, so any choice loads then.
    connect(grupo_, &kit::LookupCombo::dialogClosed, this, [this](bool escolhido) {
        if (escolhido && grupo_->value() != escolhido_)
            escolheuGrupo();
    });
    connect(grupo_, &kit::LookupCombo::typedChoice, this, [this] {
        if (!grupo_->value().isNull() && grupo_->value() != escolhido_)
            escolheuGrupo();
    });
    aparencia::aoAtivar(this, [this] { ativada(); });
    // The filter sees events of the whole application, so the destructor removes it.
    qApp->installEventFilter(this);
    grupo_->setFocus();
}

bool TFrmConfiguraAcesso::eventFilter(QObject* watched, QEvent* event) {
    // Enter moves on, and presses the button it is on.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}

TFrmConfiguraAcesso::~TFrmConfiguraAcesso() {
    // Removed first, so no event reaches this window while it is being destroyed.
    qApp->removeEventFilter(this);
    // grupos_ is a member destroyed before the QWidget base deletes its children, so the combo
    // must be deleted before it.
    delete grupo_;  // before the list it shows
    grupo_ = nullptr;
}

// Runs on each activation through aparencia::aoAtivar. The list and the chosen group are dropped,
// so a group must be chosen again and its rights are read afresh.
void TFrmConfiguraAcesso::ativada() {
    try {
        grupos_->refresh();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }
    lista_->clear();
    // Nothing to save until a group is chosen again.
    gravar_->setEnabled(false);
    escolhido_ = QVariant();
    kit::EditState::placeFocus(this, grupo_);
}

void TFrmConfiguraAcesso::escolheuGrupo() {
    const QVariant grupo = grupo_->value();
    if (grupo.isNull())
        return;
    QHash<QString, QString> direitos;
    // Reads the rights in a read-only transaction into a map from MENU to VISIVEL. On an error the
    // window keeps what it showed and the chosen group is unchanged.
    try {
        fb::Transaction tr(ctx_.DB_ZEL().connection(), fb::Transaction::Access::ReadOnly);
        fb::Statement st(
            tr, QStringLiteral("SELECT MENU, VISIVEL FROM CONFIGACESSO WHERE CDGRUPO = :G"));
        st.bind(QStringLiteral("G"), grupo);
        st.execute();
        while (st.fetch()) direitos.insert(st.value(0).toString(), st.value(1).toString());
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        return;
    }
    escolhido_ = grupo;
    gravar_->setEnabled(true);
    rotulo_->setText(QStringLiteral("Grupo Selecionado : ") + escolhido_.toString());
    lista_->clear();
    for (const EntradaMenu& e : PercursoDoMenu()) {
        // Each level indents by five spaces, so an entry at nivel 2 starts with ten. The bare name
        // is kept in Qt::UserRole.
        auto* item = new QListWidgetItem(QString(5 * e.nivel, QLatin1Char(' ')) + e.nome, lista_);
        item->setData(Qt::UserRole, e.nome);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Checked only for VISIVEL "S". An entry with no CONFIGACESSO row, or with any other
        // value, shows unchecked.
        item->setCheckState(direitos.value(e.nome) == QLatin1String("S") ? Qt::Checked
                                                                         : Qt::Unchecked);
    }
    if (lista_->count() > 0)
        lista_->setCurrentRow(0);
}

void TFrmConfiguraAcesso::Gravar() {
    // lista_ is empty when no group is loaded, or when the menu has no entries.
    if (escolhido_.isNull() || lista_->count() == 0) {
        kit::messages().information(QStringLiteral("Selecione um Grupo de Usuários"));
        kit::EditState::placeFocus(this, grupo_);
        return;
    }
    const QVariant grupo = escolhido_;
    // Menu entries are paired with list rows by position, so this must be the same order
    // escolheuGrupo listed them in.
    const QVector<EntradaMenu> entradas = PercursoDoMenu();
    try {
        const int linhas =
            fb::queryValue(ctx_.DB_ZEL().connection(),
                           QStringLiteral("SELECT COUNT(*) FROM CONFIGACESSO WHERE CDGRUPO = :G"),
                           {{QStringLiteral("G"), grupo}})
                .toInt();
        // A group with no CONFIGACESSO rows at all is refused, and nothing is written.
        if (linhas == 0) {
            kit::messages().error(QStringLiteral("O grupo ") + grupo.toString() +
                                  QStringLiteral(" não está cadastrado na tabela de Acesso !!!") +
                                  QLatin1Char('\n') + QStringLiteral("Contacte O administrador!"));
            return;
        }
        // Every entry of the menu, in one transaction.
        ctx_.DB_ZEL().write([&](fb::Transaction& tr) {
            // UPDATE OR INSERT ... MATCHING updates the row for each (CDGRUPO, MENU) pair, or adds
            // it when it is missing, so entries new to the menu gain a row.
            fb::Statement st(
                tr, QStringLiteral("UPDATE OR INSERT INTO CONFIGACESSO (CDGRUPO, MENU, "
                                   "VISIVEL) VALUES (:G, :M, :V) MATCHING (CDGRUPO, MENU)"));
            // Stops at the shorter of the menu and the list: with 40 entries and 38 rows, only the
            // first 38 are written.
            for (int i = 0; i < entradas.size() && i < lista_->count(); ++i) {
                st.bind(QStringLiteral("G"), grupo);
                st.bind(QStringLiteral("M"), entradas[i].nome);
                // A checked row writes "S"; anything else writes "N".
                st.bind(QStringLiteral("V"), lista_->item(i)->checkState() == Qt::Checked
                                                 ? QStringLiteral("S")
                                                 : QStringLiteral("N"));
                st.execute();
            }
        });
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        return;
    }
    kit::messages().information(QStringLiteral("Suas configurações foram salvas com sucesso !!!"));
}
