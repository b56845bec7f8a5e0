/*
 * Runs the login dialog that is shown before the main window. Entrar waits out a pause that grows
 * with the failed attempts held in falhas_, then conclui calls confere, which looks the login up
 * in USUARIO, checks the stored password hash and the enabled flag, and fills the context's user
 * values. On success conclui sets the database session variable CDUSUARIO, may open the warnings
 * screens, and accepts. done runs whenever the dialog is accepted or rejected: it reads the
 * group's CONFIGACESSO rows and filters the main menu, and a read error there turns the result
 * into a rejection.
 */
#include "app/ULogin.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "app/UPrincipal.h"
#include "data/senha.h"
#include "kit/core/messages.h"
#include "kit/edit/editstate.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/editors.h"
#include "screens/commitments/UCadAviso.h"

namespace {

// Not const, so setEsperaInicial can change it; the value is shared by every login dialog.
int esperaInicial = 500;
constexpr int kEsperaMaxima = 8000;
constexpr int kTamanhoLogin = 8;   // USUARIO.LOGIN
constexpr int kTamanhoSenha = 30;  // what the users screen takes

// True when every character has a code point of at most 0xFF, which also holds for an empty
// string; confere rejects the empty login separately.
bool cabeNoBanco(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// Trimmed so that a flag read as "S " still equals "S"; a null value gives an empty string, which
// never counts as "S".
QString simNao(const QVariant& v) {
    return v.toString().trimmed();
}

// A centred label with the given size and weight; the "claro" property makes the dialog's
// stylesheet paint it white.
QLabel* rotulo(const QString& text, int pontos, bool negrito, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setProperty("claro", true);  // white on the window's blue (its message boxes keep theirs)
    return l;
}

}  // namespace

// Worked numbers with the default 500: 1 failure gives 500 ms, 2 gives 1000, 3 gives 2000, 4 gives
// 4000, and 5 or more give 8000. A first pause of zero or less turns the pause off.
int TFrm_Login::esperaAposFalhas(int falhas) {
    if (falhas <= 0 || esperaInicial <= 0)
        return 0;
    long long ms = esperaInicial;
    // The doubling stops once the maximum is reached, so a large falhas does not keep looping;
    // long long keeps a large first pause set by tests from overflowing before the clamp.
    for (int i = 1; i < falhas && ms < kEsperaMaxima; ++i) ms *= 2;
    return static_cast<int>(std::min<long long>(ms, kEsperaMaxima));
}

void TFrm_Login::setEsperaInicial(int ms) {
    esperaInicial = ms;
}

TFrm_Login::TFrm_Login(TFrmPrincipal& principal)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      principal_(principal) {
    setObjectName(QStringLiteral("Frm_Login"));
    setProperty("topicoAjuda", 150);
    setWindowTitle(QStringLiteral("Controle de Acesso"));
    setAttribute(Qt::WA_StyledBackground);
    // The gradient applies only to the dialog, through its object name. Character 42 is '*', used
    // as the password echo.
    setStyleSheet(
        QStringLiteral("#Frm_Login { background: qlineargradient(x1:0, y1:0, x2:0, "
                       "y2:1, stop:0 #0b3d6e, stop:1 #1d6fa5); } "
                       "QLabel[claro=\"true\"] { color: white; } "
                       "#Frm_Login QLineEdit { lineedit-password-character: 42; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(rotulo(QStringLiteral("Controle de Fluxo de Caixa"), 11, false, this));
    layout->addWidget(rotulo(QStringLiteral("qxZEL"), 22, true, this));
    layout->addWidget(rotulo(QStringLiteral("Vs - Tesouraria"), 10, false, this));
    // When the company table is not open, the label is left empty.
    auto* empresa = rotulo(principal.tb_Empresa().isActive()
                               ? principal.tb_Empresa().text(QStringLiteral("NOME"))
                               : QString(),
                           10, true, this);
    empresa->setObjectName(QStringLiteral("Lb_Empresa"));
    empresa->setWordWrap(true);
    layout->addWidget(empresa);
    layout->addSpacing(12);

    auto* form = new QFormLayout;
    usuario_ = new kit::TextEdit(kTamanhoLogin, true, this);
    usuario_->setObjectName(QStringLiteral("E_Usuario"));
    usuario_->setAccessibleName(QStringLiteral("Login"));
    senha_ = new kit::TextEdit(kTamanhoSenha, true, this);
    senha_->setObjectName(QStringLiteral("E_Senha"));
    senha_->setAccessibleName(QStringLiteral("Senha"));
    senha_->setEchoMode(QLineEdit::Password);
    for (auto [texto, box] : {std::pair{QStringLiteral("Login"), usuario_},
                              std::pair{QStringLiteral("Senha"), senha_}}) {
        QLabel* l = rotulo(texto, 10, false, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(box);
        form->addRow(l, box);
    }
    layout->addLayout(form);

    entrar_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("Entrar"), this);
    entrar_->setObjectName(QStringLiteral("Image3"));
    entrar_->setAccessibleName(QStringLiteral("Entrar"));
    // Not auto-default, so the dialog's default-button handling does not click it on Enter;
    // eventFilter handles Enter itself.
    entrar_->setAutoDefault(false);
    entrar_->setToolTip(QStringLiteral("Entrar no sistema"));
    connect(entrar_, &QPushButton::clicked, this, &TFrm_Login::Entrar);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(entrar_);
    layout->addLayout(botoes);

    situacao_ = new QLabel(this);
    situacao_->setObjectName(QStringLiteral("Lb_Situacao"));
    situacao_->setAlignment(Qt::AlignCenter);
    layout->addWidget(situacao_);

    // Single shot: one timeout runs conclui once, and aguardando is true only while the timer
    // runs.
    espera_ = new QTimer(this);
    espera_->setSingleShot(true);
    connect(espera_, &QTimer::timeout, this, &TFrm_Login::conclui);

    // The filter is installed on these three widgets so eventFilter receives their keys.
    for (QWidget* w : {static_cast<QWidget*>(usuario_), static_cast<QWidget*>(senha_),
                       static_cast<QWidget*>(entrar_)})
        w->installEventFilter(this);
    setTabOrder(usuario_, senha_);
    setTabOrder(senha_, entrar_);
    usuario_->setFocus();

    adjustSize();
    // The size is fixed at no less than 360 pixels wide, and the dialog is centred on the primary
    // screen's free area.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

TFrm_Login::~TFrm_Login() = default;

bool TFrm_Login::executa(TFrmPrincipal& principal) {
    // The dialog lives on the stack, and the result comes from entrou(), which done may have
    // turned back to false.
    TFrm_Login janela(principal);
    kit::showModal(janela);
    return janela.entrou();
}

bool TFrm_Login::aguardando() const {
    return espera_->isActive();
}

bool TFrm_Login::eventFilter(QObject* watched, QEvent* event) {
    // Enter moves on as Tab does; in the password box it also submits, after moving.
    if (event->type() == QEvent::KeyPress && watched == senha_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Return or keypad Enter is taken; with Shift or Ctrl held, the key goes on
        // to the kit helper.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            focusNextChild();
            Entrar();
            return true;
        }
    }
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}

void TFrm_Login::Entrar() {
    // A second click or Enter during the pause is ignored, so the timer is not restarted.
    if (aguardando())
        return;
    // With no failures yet the pause is 0, so the check runs at once.
    const int ms = esperaAposFalhas(falhas_);
    if (ms <= 0) {
        conclui();
        return;
    }
    aguarda(true);
    espera_->start(ms);
}

// The boxes are disabled during the pause; focus goes to the window because a disabled widget
// cannot keep it.
void TFrm_Login::aguarda(bool sim) {
    usuario_->setEnabled(!sim);
    senha_->setEnabled(!sim);
    entrar_->setEnabled(!sim);
    situacao_->setText(sim ? QStringLiteral("Aguarde...") : QString());
    if (sim)
        setFocus();  // the window keeps the keys while its boxes wait
}

void TFrm_Login::conclui() {
    // The boxes are enabled again first, so placeFocus and selectAll below can act on them.
    aguarda(false);
    const Resultado r = confere();
    switch (r) {
        case Resultado::NaoCadastrado:
            ++falhas_;
            kit::messages().information(QStringLiteral("Usuário não cadastrado !!!"));
            kit::EditState::placeFocus(this, usuario_);
            return;
        case Resultado::SenhaIncorreta:
            ++falhas_;
            kit::messages().information(QStringLiteral("Senha Incorreta !!!"));
            senha_->selectAll();
            kit::EditState::placeFocus(this, senha_);
            return;
        case Resultado::NaoHabilitado:
            ++falhas_;
            kit::messages().information(QStringLiteral("Usuário não habilitado !!!"));
            kit::EditState::placeFocus(this, usuario_);
            return;
        // Not counted in falhas_, so a database error does not lengthen the next pause.
        case Resultado::ErroBanco:  // told already; not the operator's failure
            kit::EditState::placeFocus(this, usuario_);
            return;
        case Resultado::Entrou:
            break;
    }
    // The database's audit trail names the program's user of each change.
    try {
        // If this call fails, the dialog stays open with entrou_ false, though the user's values
        // have already been written into the context.
        principal_.contexto().DB_ZEL().setSessionVariable(
            QStringLiteral("CDUSUARIO"), QString::number(principal_.contexto().usuario.codigo));
    } catch (const fb::Error& e) {
        principal_.contexto().MostraErroBanco(e);
        return;
    }
    // The failure count resets, and the typed password is cleared from the box.
    falhas_ = 0;
    entrou_ = true;
    senha_->clear();
    principal_.MostraUsuarioLogado();
    Contexto& ctx = principal_.contexto();
    // Runs only for a user whose VEAVISO flag is "S". The warnings screen is closed again when it
    // has nothing to show.
    if (veAviso_) {
        TFrmAvisoAtraso::mostraSeHouver(ctx, &principal_);
        if (auto* avisos = qobject_cast<TFrmCadAviso*>(
                principal_.openScreen(QStringLiteral("Manutencao_de_Avisos")));
            avisos && !avisos->temAvisos())
            avisos->close();
        else if (avisos)
            avisos->grade()->setFocus();  // the keys go to the list once the program shows
    }
    // accept reaches done, where the group's menu rights are applied.
    accept();
}

TFrm_Login::Resultado TFrm_Login::confere() {
    const QString login = usuario_->text();
    // No login longer than its column, or with a character the database cannot hold,
    // can be stored: it is not looked for.
    if (login.isEmpty() || login.size() > kTamanhoLogin || !cabeNoBanco(login))
        return Resultado::NaoCadastrado;
    Contexto& ctx = principal_.contexto();
    kit::DataSet T_Usuario(&ctx.DB_ZEL());
    // If the same login appears more than once, FIRST 1 ordered by CDUSUARIO takes the lowest
    // code.
    T_Usuario.setSql(QStringLiteral(
        "SELECT FIRST 1 CDUSUARIO, CDGRUPO, NOME, SENHA, MARTER, HABILITADO, VEAVISO, "
        "ALTERAEMP_LICITACAO FROM USUARIO WHERE LOGIN = :LOGIN ORDER BY CDUSUARIO"));
    T_Usuario.setParam(QStringLiteral("LOGIN"), login);
    try {
        T_Usuario.open();
    } catch (const fb::Error& e) {
        ctx.MostraErroBanco(e);
        return Resultado::ErroBanco;
    }
    if (T_Usuario.isEmpty())
        return Resultado::NaoCadastrado;
    // Group and master flag are kept before the password is checked, so they hold the last user
    // found even after a failed attempt; done reads them only once entrou_ is true.
    grupo_ = T_Usuario.value(QStringLiteral("CDGRUPO"));
    master_ = simNao(T_Usuario.value(QStringLiteral("MARTER"))) == QLatin1String("S");
    // The password is checked before the enabled flag, so a wrong password is reported even for a
    // disabled user.
    if (!senha::confere(T_Usuario.text(QStringLiteral("SENHA")), senha_->text()))
        return Resultado::SenhaIncorreta;
    if (simNao(T_Usuario.value(QStringLiteral("HABILITADO"))) != QLatin1String("S"))
        return Resultado::NaoHabilitado;
    Contexto::Usuario& u = ctx.usuario;
    u.codigo = T_Usuario.value(QStringLiteral("CDUSUARIO")).toInt();
    u.nome = T_Usuario.text(QStringLiteral("NOME"));
    u.alteraEmpLicitacao = T_Usuario.text(QStringLiteral("ALTERAEMP_LICITACAO"));
    veAviso_ = simNao(T_Usuario.value(QStringLiteral("VEAVISO"))) == QLatin1String("S");
    return Resultado::Entrou;
}

void TFrm_Login::done(int) {
    // Stopped so a pending timeout cannot run conclui after the dialog has closed.
    espera_->stop();
    // The menu as the user's group may see it.
    if (entrou_) {
        QHash<QString, QString> direitos;
        Contexto& ctx = principal_.contexto();
        try {
            fb::Transaction tr(ctx.DB_ZEL().connection(), fb::Transaction::Access::ReadOnly);
            fb::Statement T_Acesso(
                tr, QStringLiteral("SELECT MENU, VISIVEL FROM CONFIGACESSO WHERE CDGRUPO = :G"));
            T_Acesso.bind(QStringLiteral("G"), grupo_);
            T_Acesso.execute();
            // Each MENU name maps to its VISIVEL flag, both trimmed; when a MENU repeats, the last
            // row read replaces the earlier ones.
            while (T_Acesso.fetch())
                direitos.insert(T_Acesso.value(0).toString().trimmed(),
                                T_Acesso.value(1).toString().trimmed());
            AplicaDireitosMenu(principal_, master_, direitos);
        } catch (const fb::Error& e) {
            // Without its group's rights the user would see every entry: no login.
            ctx.MostraErroBanco(e);
            entrou_ = false;
        }
    }
    // The argument is ignored: the result follows entrou_, so closing the window rejects, and so
    // does an accept whose rights could not be read.
    QDialog::done(entrou_ ? QDialog::Accepted : QDialog::Rejected);
}
