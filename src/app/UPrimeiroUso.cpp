/*
 * Runs the first-start dialog that either creates a new database file on this computer or points
 * the program at an existing local or server database, and then writes the connection
 * configuration file. The constructor builds two groups behind a pair of radio buttons, and
 * toggling the first one enables its group and disables the other. Testar only opens the existing
 * database and reports the result. Gravar checks the configuration folder first, then creates or
 * verifies the database, and only after the configuration file is written does it store the path
 * in ini_ and accept the dialog. existente() turns the existing-database fields into connection
 * parameters for both Testar and Gravar.
 */
#include "app/UPrimeiroUso.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "data/conexao.h"
#include "data/criacao.h"
#include "data/schema.h"
#include "kit/core/messages.h"
#include "kit/edit/editstate.h"

namespace {

// Creates a line edit owned by parent, with the given object name and with the label text as its
// accessible name.
QLineEdit* caixa(const char* nome, const QString& rotulo, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    e->setAccessibleName(rotulo);
    return e;
}

}  // namespace

TFrmPrimeiroUso::TFrmPrimeiroUso(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPrimeiroUso"));
    setWindowTitle(QStringLiteral("Configuração do Sistema de Tesouraria"));
    setProperty("topicoAjuda", 160);
    // The same path Gravar computes again; here it is only shown in the introduction text, not
    // stored.
    const QString ini =
        QDir(data::userConfigFolder()).filePath(QLatin1String(data::kConfigFileName));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Nenhum arquivo de configuração (%1) foi encontrado.\n"
                       "Escolha o banco de dados que o programa vai usar; a configuração será "
                       "gravada em \"%2\".")
            .arg(QLatin1String(data::kConfigFileName), ini),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    novo_ =
        new QRadioButton(QStringLiteral("Criar um banco de dados &novo neste computador"), this);
    novo_->setObjectName(QStringLiteral("Rb_Novo"));
    layout->addWidget(novo_);
    auto* gNovo = new QGroupBox(this);
    auto* fNovo = new QFormLayout(gNovo);
    arquivo_ = caixa("Edit_Arquivo", QStringLiteral("Arquivo do banco de dados"), gNovo);
    // The default new-database file is tesouraria/tesouraria.fdb under the platform's generic
    // writable data folder; Gravar makes it absolute and creates its folder.
    arquivo_->setText(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                          .filePath(QStringLiteral("tesouraria/tesouraria.fdb")));
    demo_ = new QCheckBox(QStringLiteral("Com dados de &demonstração (login ADMIN, senha ADMIN)"),
                          gNovo);
    demo_->setObjectName(QStringLiteral("Ck_Demo"));
    senhaAdmin_ = caixa("Edit_SenhaAdmin", QStringLiteral("Senha do administrador"), gNovo);
    senhaAdmin_->setEchoMode(QLineEdit::Password);
    confirma_ = caixa("Edit_ConfirmaSenha", QStringLiteral("Confirme a senha"), gNovo);
    confirma_->setEchoMode(QLineEdit::Password);
    fNovo->addRow(QStringLiteral("Arquivo:"), arquivo_);
    fNovo->addRow(QString(), demo_);
    fNovo->addRow(QStringLiteral("Senha do administrador (login ADMIN):"), senhaAdmin_);
    fNovo->addRow(QStringLiteral("Confirme a senha:"), confirma_);
    auto* regra = new QLabel(QStringLiteral("Até 8 caracteres, sem espaços; as letras valem como "
                                            "maiúsculas (a entrada no sistema as digita assim)."),
                             gNovo);
    regra->setWordWrap(true);
    fNovo->addRow(QString(), regra);
    layout->addWidget(gNovo);

    existente_ = new QRadioButton(QStringLiteral("Usar um banco de dados &existente"), this);
    existente_->setObjectName(QStringLiteral("Rb_Existente"));
    layout->addWidget(existente_);
    auto* gExistente = new QGroupBox(this);
    auto* fExistente = new QFormLayout(gExistente);
    local_ = caixa("Edit_Local", QStringLiteral("Local do banco de dados"), gExistente);
    local_->setPlaceholderText(QStringLiteral("/caminho/banco.fdb ou servidor:/caminho/banco.fdb"));
    usuario_ = caixa("Edit_Usuario", QStringLiteral("Usuário do Firebird"), gExistente);
    usuario_->setText(QString::fromLatin1(data::kProgramUser));
    senha_ = caixa("Edit_Senha", QStringLiteral("Senha do usuário do Firebird"), gExistente);
    senha_->setEchoMode(QLineEdit::Password);
    auto* testar = new QPushButton(QStringLiteral("&Testar conexão"), gExistente);
    testar->setObjectName(QStringLiteral("Bt_Testar"));
    connect(testar, &QPushButton::clicked, this, &TFrmPrimeiroUso::Testar);
    fExistente->addRow(QStringLiteral("Local (arquivo ou servidor:/caminho):"), local_);
    fExistente->addRow(QStringLiteral("Usuário do Firebird (num servidor):"), usuario_);
    fExistente->addRow(QStringLiteral("Senha (num servidor):"), senha_);
    fExistente->addRow(QString(), testar);
    layout->addWidget(gExistente);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    gravar->setObjectName(QStringLiteral("Bt_Gravar"));
    auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
    sair->setObjectName(QStringLiteral("Bt_Sair"));
    botoes->addWidget(gravar);
    botoes->addWidget(sair);
    layout->addLayout(botoes);
    connect(gravar, &QPushButton::clicked, this, &TFrmPrimeiroUso::Gravar);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    // Only one group is usable at a time; the lambda copies the two group pointers, and the groups
    // stay owned by the dialog.
    connect(novo_, &QRadioButton::toggled, this, [=, this](bool sim) {
        gNovo->setEnabled(sim);
        gExistente->setEnabled(!sim);
    });
    // With demonstration data both password boxes are disabled, and Gravar then skips the password
    // checks and passes an empty password to createDatabase.
    connect(demo_, &QCheckBox::toggled, senhaAdmin_, &QWidget::setDisabled);
    connect(demo_, &QCheckBox::toggled, confirma_, &QWidget::setDisabled);
    // Starts in new-database mode; this emits toggled(true), which runs the lambda above to enable
    // gNovo and disable gExistente.
    novo_->setChecked(true);
    gExistente->setEnabled(false);
    arquivo_->setFocus();
    resize(620, sizeHint().height());
}

// Only a remote location (host:/path) takes the user, password and role; for a local file they
// stay at their defaults. Any user other than SYSDBA, compared case-insensitively, gets the
// program's role: "srv:/dados/t.fdb" with user "tesouro" gets kProgramRole, while "sysdba" gets
// none.
fb::ConnectParams TFrmPrimeiroUso::existente() const {
    fb::ConnectParams p;
    p.database = local_->text().trimmed();
    if (p.isRemote()) {
        p.user = usuario_->text().trimmed();
        p.password = senha_->text();
        if (p.user.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) != 0)
            p.role = QString::fromLatin1(data::kProgramRole);
    }
    return p;
}

namespace {

// Why the database cannot be used (empty: it opens and is one of this program's).
QString problemaDoExistente(const fb::ConnectParams& p) {
    // The wait cursor is restored after both the success path and the fb::Error path, because the
    // catch keeps that error inside this function.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    try {
        fb::Connection c(p);
        // A database that opens but reports a version of zero or less is treated as not belonging
        // to this program.
        if (data::databaseVersion(c) <= 0)
            erro = QStringLiteral("O banco \"%1\" abriu, mas não é um banco deste programa.")
                       .arg(p.database);
    } catch (const fb::Error& e) {
        erro = data::describeConnectionError(p.database, e);
    }
    QApplication::restoreOverrideCursor();
    return erro;
}

// Whether the configuration file can be written there (before anything is made).
QString problemaDaConfiguracao(const QString& ini) {
    // mkpath also returns true when the folder already exists.
    const QString pasta = QFileInfo(ini).absolutePath();
    if (!QDir().mkpath(pasta))
        return QStringLiteral("Não foi possível criar a pasta de configuração \"%1\".").arg(pasta);
    // Write access is tested by creating a throw-away temporary file in the folder; QTemporaryFile
    // removes it again when teste goes out of scope.
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral("teste-XXXXXX")));
    if (!teste.open())
        return QStringLiteral("Não é possível gravar na pasta de configuração \"%1\".").arg(pasta);
    return {};
}

}  // namespace

// Tests only the existing-database fields and writes nothing; whatever the outcome, focus goes
// back to the location box.
void TFrmPrimeiroUso::Testar() {
    const fb::ConnectParams p = existente();
    if (p.database.isEmpty()) {
        kit::messages().information(QStringLiteral("Informe o local do banco de dados."));
        kit::EditState::placeFocus(this, local_);
        return;
    }
    const QString erro = problemaDoExistente(p);
    if (erro.isEmpty())
        kit::messages().information(QStringLiteral("Conexão feita com sucesso."));
    else
        kit::messages().error(erro);
    kit::EditState::placeFocus(this, local_);
}

void TFrmPrimeiroUso::Gravar() {
    const QString ini =
        QDir(data::userConfigFolder()).filePath(QLatin1String(data::kConfigFileName));
    // Nothing is made unless the configuration can be written afterwards.
    if (const QString erro = problemaDaConfiguracao(ini); !erro.isEmpty()) {
        kit::messages().error(erro);
        // Focus goes to the path box of whichever mode is selected.
        kit::EditState::placeFocus(this, novo_->isChecked() ? arquivo_ : local_);
        return;
    }
    fb::ConnectParams p;
    if (novo_->isChecked()) {
        // The path is made absolute against the current directory, so the existence check,
        // createDatabase and the configuration file all use the full path.
        p.database = QFileInfo(arquivo_->text().trimmed()).absoluteFilePath();
        if (arquivo_->text().trimmed().isEmpty()) {
            kit::messages().information(QStringLiteral("Informe o arquivo do banco de dados."));
            kit::EditState::placeFocus(this, arquivo_);
            return;
        }
        // An existing file is never overwritten; the message sends the user to the
        // existing-database mode instead.
        if (QFileInfo::exists(p.database)) {
            kit::messages().information(
                QStringLiteral("Já existe \"%1\". Escolha outro nome, ou \"Usar um banco de dados "
                               "existente\".")
                    .arg(p.database));
            kit::EditState::placeFocus(this, arquivo_);
            return;
        }
        const QString senha = senhaAdmin_->text();
        // Password rules apply only without demonstration data. They are checked in this order:
        // empty, then checkAdminPassword's own rule, then the confirmation. The confirmation is
        // compared upper-cased, so "abc" confirms "ABC", matching the rule that letters count as
        // capitals.
        if (!demo_->isChecked()) {
            QString problema = senha.isEmpty() ? QStringLiteral("Informe a senha do administrador.")
                                               : data::checkAdminPassword(senha);
            if (problema.isEmpty() && confirma_->text().toUpper() != senha.toUpper())
                problema = QStringLiteral("A confirmação não é igual à senha do administrador.");
            if (!problema.isEmpty()) {
                kit::messages().information(problema);
                kit::EditState::placeFocus(this, senhaAdmin_);
                return;
            }
        }
        // The database's folder must exist before createDatabase runs.
        if (!QDir().mkpath(QFileInfo(p.database).absolutePath())) {
            kit::messages().error(QStringLiteral("Não foi possível criar a pasta \"%1\".")
                                      .arg(QFileInfo(p.database).absolutePath()));
            kit::EditState::placeFocus(this, arquivo_);
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString erro;
        try {
            // A Firebird error and a schema error both become a single message, which is shown
            // only after the wait cursor has been restored.
            data::createDatabase(p, demo_->isChecked(), demo_->isChecked() ? QString() : senha);
        } catch (const fb::Error& e) {
            erro = QStringLiteral("Não foi possível criar o banco de dados \"%1\":\n%2")
                       .arg(p.database, e.message());
        } catch (const data::SchemaError& e) {
            erro = e.message();
        }
        QApplication::restoreOverrideCursor();
        if (!erro.isEmpty()) {
            kit::messages().error(erro);
            kit::EditState::placeFocus(this, arquivo_);
            return;
        }
    } else {
        // The existing database goes through the same check Testar uses, so a configuration is
        // written only for a database that opened and reported a positive version.
        p = existente();
        if (p.database.isEmpty()) {
            kit::messages().information(QStringLiteral("Informe o local do banco de dados."));
            kit::EditState::placeFocus(this, local_);
            return;
        }
        // Only a local file path is made absolute; a host:/path location is kept exactly as typed.
        if (!p.isRemote())
            p.database = QFileInfo(p.database).absoluteFilePath();
        if (const QString erro = problemaDoExistente(p); !erro.isEmpty()) {
            kit::messages().error(erro);
            kit::EditState::placeFocus(this, local_);
            return;
        }
    }
    // Written last. ini_ is set only after this succeeds, so arquivoConfiguracao() stays empty
    // unless the dialog was accepted here.
    if (const QString erro = data::writeConnectionConfig(ini, p); !erro.isEmpty()) {
        kit::messages().error(erro);
        kit::EditState::placeFocus(this, novo_->isChecked() ? arquivo_ : local_);
        return;
    }
    ini_ = ini;
    accept();
}
