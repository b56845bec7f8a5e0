/*
 * Runs the per-diem request screen. The constructor reads the employee list and builds the boxes.
 * It then sets today's date and the company name, and installs an application-wide event filter
 * that drives the keyboard. Through that filter, Enter moves on and recomputes the total from the
 * number of per diems and the daily value, and entering the description proposes a text for it.
 * Choosing an employee in the lookup dialog rereads that employee's row from the database and
 * fills the fields from it. Imprimir checks the receipt amount and turns the boxes into Textos
 * through textos(), then previews the layout built by TFrmImpSolicitacaodiarias::monta. Novo
 * empties the boxes for a new request.
 */
#include "perdiem/USolicitacaoDiarias.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/report/printservice.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"

using kit::Money;

TFrmSolicitacaoDiarias::TFrmSolicitacaoDiarias(Contexto& contexto, QWidget* parent)
    : QWidget(parent), ctx_(contexto) {
    aparencia::tela(this, QStringLiteral("FrmSolicitacaoDiarias"),
                    QStringLiteral("Solicitação de diarias"));
    setProperty("topicoAjuda", 600);
    // The list that the employee lookup shows and that escolheuFuncionario positions by name.
    funcionarios_ = aparencia::lista(ctx_, QStringLiteral("Tb_Funcionario"),
                                     QStringLiteral("SELECT * FROM FUNCIONARIO ORDER BY NOME "));
    // Creates data_, unidade_ and the other boxes, so it has to run before they are used just
    // below.
    monta();
    data_->setDate(QDate::currentDate());
    unidade_->setText(DadosEmpresa::de(ctx_.tb_Empresa()).nome);
    // The filter is installed on the application, not on each box, so eventFilter sees the child
    // widgets' focus and key events and discards those from other windows.
    qApp->installEventFilter(this);
    data_->setFocus();
}

TFrmSolicitacaoDiarias::~TFrmSolicitacaoDiarias() {
    // Removed here so the application stops calling eventFilter on an object being destroyed.
    qApp->removeEventFilter(this);
    // By the C++ destruction order, the funcionarios_ member is destroyed after this body but
    // before QWidget deletes its children. Without this delete, the combo would outlive the list
    // it uses.
    delete funcionario_;  // before the list it shows
    funcionario_ = nullptr;
}

void TFrmSolicitacaoDiarias::monta() {
    auto* root = new QVBoxLayout(this);
    // A box with its label above it, in a grid of columns.
    const auto campo = [this](QGridLayout* g, int linha, int coluna, const QString& rotulo,
                              QWidget* caixa, const char* nome, int largura = 1) {
        caixa->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(rotulo, this);
        kit::FieldBinder::label(l, caixa);
        g->addWidget(l, linha * 2, coluna, 1, largura);
        g->addWidget(caixa, linha * 2 + 1, coluna, 1, largura);
    };
    const auto texto = [this](int n) { return new kit::TextEdit(n, true, this); };

    auto* pedido = new QGroupBox(QStringLiteral("SOLICITAÇÃO DE DIARIAS"), this);
    aparencia::grupo(pedido);
    auto* g = new QGridLayout(pedido);
    data_ = new kit::DateEdit(pedido);
    campo(g, 0, 0, QStringLiteral("DATA"), data_, "EDIT_DATA");
    unidade_ = texto(60);
    campo(g, 0, 1, QStringLiteral("UNIDADE REQUERIMENTO"), unidade_, "EDIT_UNIDADEREQ", 3);
    funcionario_ = new kit::LookupCombo(funcionarios_.get(), QStringLiteral("NOME"),
                                        QStringLiteral("NOME"), pedido);
    funcionario_->setDialogTitle(QStringLiteral("Funcionários"));
    funcionario_->setDialogColumns({kit::GridColumn("NOME", "NOME", 50),
                                    kit::GridColumn("FUNCAO", "FUNÇÃO", 35),
                                    kit::GridColumn("MATRICULA", "MATRICULA", 20)});
    funcionario_->setClearable(true);
    campo(g, 1, 0, QStringLiteral("FUNCIONARIO"), funcionario_, "LKP_FUNCIONARIO", 2);
    cargo_ = texto(35);
    campo(g, 1, 2, QStringLiteral("CARGO/FUNÇÃO"), cargo_, "EDIT_CARGO", 2);
    matricula_ = texto(20);
    campo(g, 2, 0, QStringLiteral("MATRICULA"), matricula_, "EDIT_MATRICULA");
    cpf_ = texto(18);
    campo(g, 2, 1, QStringLiteral("CPF"), cpf_, "EDIT_CPF");
    rg_ = texto(15);
    campo(g, 2, 2, QStringLiteral("RG"), rg_, "EDIT_RG");
    destino_ = texto(60);
    campo(g, 3, 0, QStringLiteral("DESTINO"), destino_, "EDIT_DESTINO", 2);
    saida_ = new kit::DateEdit(pedido);
    campo(g, 3, 2, QStringLiteral("DATA PREVISTA DA SAIDA"), saida_, "EDIT_DATASAIDA");
    chegada_ = new kit::DateEdit(pedido);
    campo(g, 3, 3, QStringLiteral("DATA PREVISTA DA CHEGADA"), chegada_, "EDIT_DATACHEGADA");
    diarias_ = new kit::IntegerEdit(4, pedido);
    campo(g, 4, 0, QStringLiteral("Nº DE DIARIAS"), diarias_, "EDIT_NDIARIAS");
    porcento_ = new QCheckBox(QStringLiteral("PORCENTO"), pedido);
    porcento_->setObjectName(QStringLiteral("cb_PORCENTO"));
    // Grid row 9 is the box row of logical row 4, so the tick box sits beside the
    // number-of-per-diems box in column 0.
    g->addWidget(porcento_, 9, 1);
    valorDiaria_ = new kit::MoneyEdit(pedido);
    campo(g, 4, 2, QStringLiteral("VALOR DA DIARIA"), valorDiaria_, "EDIT_VALORDIARIA");
    total_ = new kit::MoneyEdit(pedido);
    campo(g, 4, 3, QStringLiteral("TOTAL"), total_, "EDIT_TOTAL");
    root->addWidget(pedido);

    auto* recibo = new QGroupBox(QStringLiteral("RECIBO DE DIARIAS"), this);
    aparencia::grupo(recibo);
    auto* r = new QGridLayout(recibo);
    descricao_ = new kit::MemoEdit(2000, true, recibo);
    descricao_->setMinimumHeight(90);
    campo(r, 0, 0, QStringLiteral("DESCRIÇÃO"), descricao_, "Memo1", 3);
    valorRecibo_ = new kit::MoneyEdit(recibo);
    campo(r, 0, 3, QStringLiteral("VALOR"), valorRecibo_, "EDIT_VALORRECIBO");
    // The description takes the width; the amount, what an amount needs.
    for (int c = 0; c < 3; ++c) r->setColumnStretch(c, 1);
    // Capping the amount at its preferred width lets columns 0 to 2 take all the stretch.
    valorRecibo_->setMaximumWidth(valorRecibo_->sizeHint().width());
    r->setAlignment(valorRecibo_, Qt::AlignTop);
    nome_ = texto(50);
    campo(r, 1, 0, QStringLiteral("NOME"), nome_, "EDIT_NOME", 2);
    endereco_ = texto(60);
    campo(r, 1, 2, QStringLiteral("ENDEREÇO"), endereco_, "EDIT_ENDERECO", 2);
    root->addWidget(recibo);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    QPushButton* imprimir = kit::commandButton(this, "IMPRIMIR", QStringLiteral("IMPRIMIR"));
    QPushButton* novo = kit::commandButton(this, "NOVO", QStringLiteral("NOVO"));
    QPushButton* sair = kit::commandButton(this, "SAIR", QStringLiteral("SAIR"));
    connect(imprimir, &QPushButton::clicked, this, &TFrmSolicitacaoDiarias::Imprimir);
    connect(novo, &QPushButton::clicked, this, &TFrmSolicitacaoDiarias::Novo);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton* b : {imprimir, novo, sair}) botoes->addWidget(b);
    root->addLayout(botoes);
    root->addStretch();

    // Only a row actually chosen in the dialog refills the fields. Closing the dialog without a
    // choice leaves them as they are.
    connect(funcionario_, &kit::LookupCombo::dialogClosed, this, [this](bool escolhido) {
        if (escolhido)
            escolheuFuncionario();
    });
}

// The combo's value is the name. locate makes the matching row the current one, and its
// CDFUNCIONARIO keys the query. If the name is missing from the list, nothing changes.
void TFrmSolicitacaoDiarias::escolheuFuncionario() {
    const QVariant nome = funcionario_->value();
    if (nome.isNull() || !funcionarios_->locate(QStringLiteral("NOME"), nome))
        return;
    // The employee as the database has it now: another workstation may have changed or
    // removed it since the list was read.
    QVariantMap linha;
    try {
        fb::Transaction tr(ctx_.DB_ZEL().connection(), fb::Transaction::Access::ReadOnly);
        fb::Statement st(tr, QStringLiteral("SELECT FUNCAO, MATRICULA, CPF, RG, NOME, ENDERECO "
                                            "FROM FUNCIONARIO WHERE CDFUNCIONARIO = :CD"));
        st.bind(QStringLiteral("CD"), funcionarios_->value(QStringLiteral("CDFUNCIONARIO")));
        st.execute();
        // Only the first row is read, as a column-name-to-value map. No row leaves the map empty.
        if (st.fetch())
            for (int i = 0; i < st.columnCount(); ++i)
                linha.insert(st.columns()[i].name, st.value(i));
    } catch (const fb::Error& e) {
        // On a database error, the message is shown and the fields keep what they held.
        ctx_.MostraErroBanco(e);
        return;
    }
    // An empty map means the row was not found by its code. The choice is cleared, and the list is
    // reread so the entry drops out, then focus returns to the combo.
    if (linha.isEmpty()) {
        kit::messages().warning(
            QStringLiteral("O funcionário \"%1\" foi excluído por outra estação. Escolha outro.")
                .arg(nome.toString()));
        funcionario_->setValue(QVariant());
        try {
            funcionarios_->refresh();
        } catch (const fb::Error& e) {
            ctx_.MostraErroBanco(e);
        }
        kit::EditState::placeFocus(this, funcionario_);
        return;
    }
    // Both the request fields and the receipt's name and address are overwritten with the database
    // values.
    cargo_->setText(linha.value(QStringLiteral("FUNCAO")).toString());
    matricula_->setText(linha.value(QStringLiteral("MATRICULA")).toString());
    cpf_->setText(linha.value(QStringLiteral("CPF")).toString());
    rg_->setText(linha.value(QStringLiteral("RG")).toString());
    nome_->setText(linha.value(QStringLiteral("NOME")).toString());
    endereco_->setText(linha.value(QStringLiteral("ENDERECO")).toString());
}

void TFrmSolicitacaoDiarias::calculaTotal() {
    // The daily value's typed text is committed first. If it cannot be accepted, the total and the
    // receipt are left untouched.
    if (!valorDiaria_->commit())
        return;
    // Empty boxes count as zero. The product is formed in 128 bits, so cents times n cannot
    // overflow before the range check.
    const qint64 n = diarias_->value().value_or(0);
    const qint64 diaria = valorDiaria_->value().value_or(Money()).cents();
    // n × the daily value (n / 100 of it with "PORCENTO"), rounded half away from zero;
    // a total beyond what the column holds is refused.
    __extension__ using int128 = __int128;
    int128 centavos = static_cast<int128>(diaria) * n;
    // With n=50 and a daily value of 123.45, the product is 12345×50=617250 cents. Dividing gives
    // 6172 with a remainder of 50, and 2×50≥100 rounds it up to 6173, so the total is 61.73.
    if (porcento_->isChecked()) {
        const int128 resto = centavos % 100;
        centavos /= 100;
        if (2 * (resto < 0 ? -resto : resto) >= 100)
            centavos += resto < 0 ? -1 : 1;
    }
    // An out-of-range total is refused with a warning, and the earlier total and receipt amount
    // stay.
    if (centavos > Money::kMaxCents || centavos < -Money::kMaxCents) {
        kit::messages().warning(kit::moneyOutOfRangeMessage());
        return;
    }
    const Money total = Money::fromCents(static_cast<qint64>(centavos));
    total_->setValue(total);
    // The receipt amount always follows a new total, and any amount typed there before is
    // replaced.
    valorRecibo_->setValue(total);
}

// Nothing is proposed over a description the user has already written. For 2 per diems without
// PORCENTO, the text starts "CONCEDIMENTO DE 2 DIARIA(S) PARA " followed by the employee and the
// destination.
void TFrmSolicitacaoDiarias::propoeDescricao() {
    if (!descricao_->text().isEmpty())
        return;
    QString proposta = QStringLiteral("CONCEDIMENTO DE ") + diarias_->text();
    if (porcento_->isChecked())
        proposta += QStringLiteral(" PORCENTO DE 1");
    proposta += QStringLiteral(" DIARIA(S) PARA ") + funcionario_->text() +
                QStringLiteral(", DESTINADO A ") + destino_->text() +
                QStringLiteral(", PARA TRATAR DE ASSUNTOS DE INTERESSE DESTE MUNICIPIO JUNTO A ");
    descricao_->setText(proposta);
    // The proposal ends with "JUNTO A ", and the cursor is left after it so the user can go on
    // typing.
    descricao_->moveCursor(QTextCursor::End);
}

// The unit and the PORCENTO tick box keep their values for the next request.
void TFrmSolicitacaoDiarias::Novo() {
    data_->setDate(QDate::currentDate());
    funcionario_->setValue(QVariant());
    for (QLineEdit* e : {static_cast<QLineEdit*>(cargo_), static_cast<QLineEdit*>(matricula_),
                         static_cast<QLineEdit*>(cpf_), static_cast<QLineEdit*>(rg_),
                         static_cast<QLineEdit*>(destino_), static_cast<QLineEdit*>(saida_),
                         static_cast<QLineEdit*>(chegada_), static_cast<QLineEdit*>(diarias_),
                         static_cast<QLineEdit*>(nome_), static_cast<QLineEdit*>(endereco_)})
        e->clear();
    for (kit::MoneyEdit* m : {valorDiaria_, total_, valorRecibo_}) m->setValue(Money());
    descricao_->setText(QString());
    kit::EditState::placeFocus(this, data_);
}

TFrmImpSolicitacaodiarias::Textos TFrmSolicitacaoDiarias::textos() const {
    const DadosEmpresa empresa = DadosEmpresa::de(ctx_.tb_Empresa());
    const auto formata = [](const kit::MoneyEdit* m) {
        return m->value().value_or(Money()).format(QStringLiteral("#,##0.00"));
    };
    TFrmImpSolicitacaodiarias::Textos t;
    t.qr_unidadereq = unidade_->text();
    t.qr_funcinario = funcionario_->text();
    t.qr_cargo = cargo_->text();
    t.qr_matricula = matricula_->text();
    t.qr_cpf = cpf_->text();
    t.qr_rg = rg_->text();
    t.QR_rg2 = rg_->text();
    t.qr_destino = destino_->text();
    t.qr_dtprevista = saida_->isEmpty() ? QString() : saida_->text();
    t.qr_dtchegada = chegada_->isEmpty() ? QString() : chegada_->text();
    // With PORCENTO, " %" is appended, so 50 per diems print as "50 %".
    t.qr_ndiaria = diarias_->text() + (porcento_->isChecked() ? QStringLiteral(" %") : QString());
    t.qr_valorDiaria = formata(valorDiaria_);
    t.qr_total = formata(total_);
    t.qr_dt = data_->isEmpty() ? QString() : data_->text();
    t.QRMemo1 = descricao_->text().split(QLatin1Char('\n'));
    t.qr_valorRECEBIDO = formata(valorRecibo_);
    t.qr_nome = nome_->text();
    t.qr_endereco = endereco_->text();
    const Money recibo = valorRecibo_->value().value_or(Money());
    QString palavras = ValorPorExtenso(recibo);
    // When the amount in words starts with "E ", it is passed through CopiaApos with 2 before
    // being trimmed and put in parentheses.
    if (palavras.startsWith(QLatin1String("E ")))
        palavras = CopiaApos(palavras, 2);
    t.qr_extenso = QLatin1Char('(') + palavras.trimmed() + QLatin1Char(')');
    t.QR_TEXTO = QStringLiteral("Recebi da ") + CopiaInicio(empresa.nome, 45) +
                 QStringLiteral(" - Estado da Orlanda, a importancia de R$  ") +
                 recibo.format(QStringLiteral("#,##0.00"));
    // With a valid date, this gives "city, day de month de year". An invalid date leaves only the
    // city and the comma.
    const QDate d = data_->date();
    if (d.isValid())
        t.qr_dtextenso = empresa.cidade + QStringLiteral(", ") + QString::number(d.day()) +
                         QStringLiteral(" de ") + NomeDoMes(d) + QStringLiteral(" de ") +
                         QString::number(d.year());
    else
        t.qr_dtextenso = empresa.cidade + QStringLiteral(", ");
    return t;
}

void TFrmSolicitacaoDiarias::Imprimir() {
    // Commits the text typed in the amount first, so the check below sees what is on screen.
    if (!valorRecibo_->commit())
        return;
    // No amount, or none at all: a receipt for nothing is not printed.
    if (!valorRecibo_->value() || *valorRecibo_->value() <= Money()) {
        kit::messages().information(QStringLiteral("Valor do Recibo Inválido "));
        kit::EditState::placeFocus(this, valorRecibo_);
        return;
    }
    // The layout is built again on each print, from the current company data and the current
    // boxes.
    const auto layout =
        TFrmImpSolicitacaodiarias::monta(DadosEmpresa::de(ctx_.tb_Empresa()), textos());
    kit::report::printService().preview(*layout, this);
}

// Events from widgets outside this form are let through at once, since the filter covers the whole
// application.
bool TFrmSolicitacaoDiarias::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    // Entering the memo (not the window coming back, nor a popup closing over it).
    if (event->type() == QEvent::FocusIn && w == descricao_) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        // A focus gained when the window is reactivated or a popup closes is ignored, so the
        // proposal appears only when the user moves into the memo.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            propoeDescricao();
        // Focus events are never consumed, and the memo still gets its focus.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && w == descricao_) {
            // Enter starts a new line; Ctrl+Enter moves on.
            if (k->modifiers() & Qt::ControlModifier) {
                focusNextChild();
                // Ctrl+Enter is consumed, so no line break is inserted in the memo.
                return true;
            }
            // A plain Enter goes on to the memo as a line break, and focus stays there.
            return false;
        }
        // The total is computed and the event then goes on to enterMovesFocus, so Enter both
        // recomputes and moves on.
        if (enter && (w == diarias_ || w == valorDiaria_))
            calculaTotal();
        else if (enter && w == total_ && total_->commit())
            valorRecibo_->setValue(total_->value());
    }
    // Decides whether Enter moves to the next box; it is called with focusNextChild as the way to
    // move.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}
