/*
 * Builds the accounts-payable report screen, a scheduling dialog for one invoice, and the printed
 * report. The screen reads every invoice with an open balance through kSelect plus the chosen
 * order, then filters the rows in memory with the criteria captured at the last Consultar.
 * Reordering and rescheduling reread through releLista with those same criteria, which also
 * recomputes the totals and the context-menu state. Agendar Pagamento opens
 * TFrmEscolheContasApagar on the current row; it copies that row's values and writes a cheque row
 * and the invoice's scheduled mark in one transaction. Imprimir hands the filtered list and the
 * shown balance to TFRMImpContasApagar::monta.
 */
#include "screens/commitments/URelApagarFornecedor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/report/printservice.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"
#include "reports/URelGeralEmpenho.h"

using kit::Money;

namespace {

// Ends with "order by " so that sql() can append ordem_. Only a balance above zero is filtered in
// SQL; every other criterion is applied in memory by criterios_.
const QString kSelect = QStringLiteral(
    "select N.CDEMPENHO, N.CDNOTAS, F.NOME AS FORNECEDOR, N.DTNOTA, N.VALORNOTA, N.SALDO, "
    "N.NUMNOTA, L.DESCRICAO, N.CDFORNECEDOR,N.CDLOCAL, N.NUMEMPENHO, c.NUMCONTRATO, "
    "N.ISS,N.OUTROS,N.VALORBRUTO,N.IRPF,N.AGENDADA, N.CDRECURSO, R.NOME AS RECURSO, R.NUMCONTA, "
    "N.HISTORICO,S.DESCRICAO AS SECRETARIA,E.CDSECRETARIA,N.DTAGENDAMENTO from NOTA N LEFT JOIN "
    "RECURSO R ON (R.CDRECURSO  = N.CDRECURSO) LEFT JOIN EMPENHO E ON E.CDEMPENHO  = "
    "N.CDEMPENHO LEFT JOIN localidade L ON N.cdLOCAL = L.cdLOCAL LEFT JOIN FORNECEDOR F ON "
    "(N.cdfornecedor = F.cdfornecedor) LEFT JOIN contrato c ON (c.cdcontrato = e.cdcontrato) "
    "LEFT JOIN SECRETARIA S ON S.CDSECRETARIA = E.CDSECRETARIA where (N.SALDO > 0) order by ");

// The grid's columns and what each orders the list by.
struct Coluna {
    const char* field;
    const char* titulo;
    int largura;
    const char* ordem;
};
// The table order is the grid's column order, which the header click uses to map a section index
// back to its field and its ORDER BY expression.
const Coluna kColunas[] = {
    {"DTNOTA", "DATA NOTA *", 10, "N.DTNOTA"},
    {"NUMNOTA", "Nº NOTA  *", 10, "N.NUMNOTA"},
    {"FORNECEDOR", "FORNECEDOR *", 30, "F.NOME"},
    {"VALORBRUTO", "VALOR * ", 13, "N.VALORBRUTO"},
    {"SALDO", "VALOR A PAGAR *", 13, "N.SALDO"},
    {"NUMEMPENHO", "Nº EMPENHO *", 10, "N.NUMEMPENHO"},
    {"NUMCONTRATO", "Nº CONTRATO *", 10, "c.NUMCONTRATO"},
    {"DESCRICAO", "LOCAL *", 15, "L.DESCRICAO"},
    {"SECRETARIA", "SECRETARIA *", 25, "S.DESCRICAO"},
    {"DTAGENDAMENTO", "DATA P/PGTO *", 10, "N.DTAGENDAMENTO"},
    {"NUMCONTA", "Nº CONTA *", 10, "R.NUMCONTA"},
    {"RECURSO", "RECURSO *", 25, "R.NOME"},
    {"HISTORICO", "HISTÓRICO", 50, "N.HISTORICO"},
};

// An invalid or null value, or text that is blank after trimming, counts as empty. A numeric 0
// does not, since its text is "0".
bool vazio(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

}  // namespace

TFrmRelApagarFornecedor::TFrmRelApagarFornecedor(Contexto& contexto, QWidget* parent)
    : QWidget(parent), ctx_(contexto) {
    aparencia::tela(this, QStringLiteral("FrmRelApagarFornecedor"),
                    QStringLiteral("Relatório de Contas a Pagar"));
    setProperty("topicoAjuda", 800);
    fornecedores_ = aparencia::lista(ctx_, QStringLiteral("tb_fornecedor"),
                                     QStringLiteral("SELECT * FROM FORNECEDOR ORDER BY NOME ASC"));
    secretarias_ = aparencia::lista(ctx_, QStringLiteral("tb_secretaria"),
                                    QStringLiteral("SELECT * FROM SECRETARIA ORDER BY DESCRICAO"));
    // lista_ is owned here and shown by grade_; monta needs it to exist before building the grid.
    lista_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
    lista_->setObjectName(QStringLiteral("qry_relgeral1"));
    monta();
    // Installed on the whole application, so key events of every object pass through eventFilter
    // while this screen lives; the destructor removes it.
    qApp->installEventFilter(this);
    // The first Consultar runs with empty boxes and the scheduled checkbox unticked, so the screen
    // opens listing the unscheduled invoices with an open balance.
    Consultar();
    // The supplier box whenever the window is activated.
    aparencia::aoAtivar(this, [this] { kit::EditState::placeFocus(this, fornecedor_); });
    // The zero-delay timer places the focus once control returns to the event loop, after
    // construction finishes.
    QTimer::singleShot(0, this, [this] { kit::EditState::placeFocus(this, fornecedor_); });
}

TFrmRelApagarFornecedor::~TFrmRelApagarFornecedor() {
    // The filter goes first so that no event reaches a screen being torn down.
    qApp->removeEventFilter(this);
    // The grid and the lookup boxes are deleted here, in the body, which runs before the members
    // holding their lists are destroyed.
    delete grade_;  // before the lists they show
    delete fornecedor_;
    delete secretaria_;
}

void TFrmRelApagarFornecedor::monta() {
    auto* root = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* pesquisa = new QGroupBox(QStringLiteral("DADOS DE PESQUISA"), this);
    pesquisa->setObjectName(QStringLiteral("GroupBox_Pesquisa"));
    aparencia::grupo(pesquisa);
    auto* g = new QGridLayout(pesquisa);
    // Each field takes two grid rows, label above box, so logical row n uses grid rows 2n and
    // 2n+1. The checkboxes therefore start at grid row 6, after logical rows 0 to 2.
    const auto campo = [this, g](int linha, int coluna, const QString& rotulo, QWidget* caixa,
                                 const char* nome, int largura = 1) {
        caixa->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(rotulo, this);
        kit::FieldBinder::label(l, caixa);
        g->addWidget(l, linha * 2, coluna, 1, largura);
        g->addWidget(caixa, linha * 2 + 1, coluna, 1, largura);
    };
    fornecedor_ = new kit::LookupCombo(fornecedores_.get(), QStringLiteral("CDFORNECEDOR"),
                                       QStringLiteral("NOME"), pesquisa);
    fornecedor_->setDialogTitle(QStringLiteral("Fornecedores"));
    fornecedor_->setDialogColumns({kit::GridColumn("NOME", "FORNECEDOR", 40),
                                   kit::GridColumn("CIDADE", "CIDADE", 25),
                                   kit::GridColumn("CPFCNPJ", "CPF/CNPJ", 18)});
    fornecedor_->setClearable(true);
    fornecedor_->setToolTip(QStringLiteral("Escolha o Fornecedor"));
    fornecedor_->setMinimumWidth(300);
    campo(0, 0, QStringLiteral("FORNECEDOR"), fornecedor_, "edit_fornecedor", 2);
    numNota_ = new kit::TextEdit(14, true, pesquisa);
    campo(0, 2, QStringLiteral("Nº NOTA"), numNota_, "edit_numnota");
    numEmpenho_ = new kit::TextEdit(14, true, pesquisa);
    campo(0, 3, QStringLiteral("Nº EMPENHO"), numEmpenho_, "edit_numempenho");
    inicial_ = new kit::DateEdit(pesquisa);
    campo(1, 0, QStringLiteral("DATA INICIAL"), inicial_, "edit_datain");
    final_ = new kit::DateEdit(pesquisa);
    campo(1, 1, QStringLiteral("DATA FINAL"), final_, "edit_datafin");
    dataPgto_ = new kit::DateEdit(pesquisa);
    campo(1, 2, QStringLiteral("DATA P/PGTO"), dataPgto_, "edit_datapgto");
    ateValor_ = new kit::MoneyEdit(pesquisa);
    campo(1, 3, QStringLiteral("ATÉ O VALOR"), ateValor_, "edit_atevalor");
    secretaria_ = new kit::LookupCombo(secretarias_.get(), QStringLiteral("CDSECRETARIA"),
                                       QStringLiteral("DESCRICAO"), pesquisa);
    secretaria_->setDialogTitle(QStringLiteral("Secretaria"));
    secretaria_->setDialogColumns({kit::GridColumn("DESCRICAO", "SECRETARIA", 50)});
    secretaria_->setClearable(true);
    campo(2, 0, QStringLiteral("SECRETARIA"), secretaria_, "edit_secretaria", 2);
    parcelado_ = new QCheckBox(QStringLiteral("SOMENTE NOTAS COM PGTO PARCELADO"), pesquisa);
    parcelado_->setObjectName(QStringLiteral("cb_parcelado"));
    agendadas_ = new QCheckBox(QStringLiteral("SOMENTE NOTAS QUE FORAM AGENDADAS"), pesquisa);
    agendadas_->setObjectName(QStringLiteral("cb_agendadas"));
    semEmpenho_ = new QCheckBox(QStringLiteral("TIRAR NOTAS SEM EMPENHO"), pesquisa);
    semEmpenho_->setObjectName(QStringLiteral("cb_semempenho"));
    g->addWidget(parcelado_, 6, 0, 1, 2);
    g->addWidget(agendadas_, 6, 2, 1, 2);
    g->addWidget(semEmpenho_, 7, 0, 1, 2);
    topo->addWidget(pesquisa, 1);

    auto* botoes = new QVBoxLayout;
    const auto botao = [&](const char* nome, const QString& texto,
                           void (TFrmRelApagarFornecedor::*f)()) {
        QPushButton* b = kit::commandButton(this, nome, texto);
        connect(b, &QPushButton::clicked, this, f);
        botoes->addWidget(b);
    };
    botao("Consultar", QStringLiteral("&Consultar"), &TFrmRelApagarFornecedor::Consultar);
    botao("Imprimir", QStringLiteral("Imprimir"), &TFrmRelApagarFornecedor::Imprimir);
    // Sair closes the window rather than running a command.
    QPushButton* sair = kit::commandButton(this, "Abandonar", QStringLiteral("&Sair"));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    botoes->addWidget(sair);
    botoes->addStretch();
    topo->addLayout(botoes);
    root->addLayout(topo);

    QVector<kit::GridColumn> colunas;
    for (const Coluna& c : kColunas) colunas << kit::GridColumn(c.field, c.titulo, c.largura);
    grade_ = new kit::DataGrid(lista_.get(), colunas, this);
    grade_->setObjectName(QStringLiteral("GRID_REL"));
    grade_->setAccessibleName(QStringLiteral("Contas a pagar"));
    grade_->setToolTip(
        QStringLiteral("Clique com botão direito do mouse para mais informações da Nota"));
    grade_->setReportLook();
    grade_->horizontalHeader()->setSectionsClickable(true);
    // A header click maps the section back through kColunas; a section outside the table is
    // ignored.
    connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (secao >= 0 && secao < static_cast<int>(std::size(kColunas)))
            ordenaPor(QString::fromLatin1(kColunas[secao].field));
    });
    // The details action comes from TFrmRelMostraDetalhesEmpenho; only its caption is changed
    // here.
    QAction* info = TFrmRelMostraDetalhesEmpenho::noMenu(grade_, ctx_, *lista_);
    info->setText(QStringLiteral("Mais Informações Nota/Contrato ...        "));
    auto* agendar = new QAction(QStringLiteral("Agendar Pagamento"), grade_);
    agendar->setObjectName(QStringLiteral("AgendarPagamento"));
    connect(agendar, &QAction::triggered, this, &TFrmRelApagarFornecedor::AgendarPagamento);
    auto* retirar = new QAction(QStringLiteral("Retirar do Agendamento"), grade_);
    retirar->setObjectName(QStringLiteral("RetirardoAgendamento"));
    connect(retirar, &QAction::triggered, this, &TFrmRelApagarFornecedor::RetirarDoAgendamento);
    // Both actions are added to the grid, where acao finds them by object name.
    grade_->addAction(agendar);
    grade_->addAction(retirar);
    // The menu state follows every reread, every move of the current row, and the scheduled
    // checkbox, because the two actions are enabled on opposite states of that checkbox.
    for (auto sinal : {&kit::DataSet::rowsReset, &kit::DataSet::currentChanged})
        connect(lista_.get(), sinal, this, &TFrmRelApagarFornecedor::atualizaMenu);
    connect(agendadas_, &QCheckBox::toggled, this, &TFrmRelApagarFornecedor::atualizaMenu);
    root->addWidget(grade_, 1);

    auto* totais = new QHBoxLayout;
    // Adds a caption and a bold value label to the totals row, and returns the value label for
    // totaliza to fill.
    const auto rotulo = [&](const QString& legenda, const char* nome) {
        auto* l = new QLabel(legenda, this);
        auto* v = new QLabel(this);
        v->setObjectName(QString::fromLatin1(nome));
        v->setAccessibleName(legenda);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        v->setMinimumWidth(130);
        totais->addWidget(l);
        totais->addWidget(v);
        return v;
    };
    quant_ = rotulo(QStringLiteral("QUANT.:"), "Lb_QNT");
    total_ = rotulo(QStringLiteral("TOTAL:"), "Lb_Total");
    saldo_ = rotulo(QStringLiteral("SALDO A PAGAR:"), "Lb_Saldo");
    totais->addStretch();
    root->addLayout(totais);
}

// A linear search of the grid's actions by object name; it gives null when none matches, which
// atualizaMenu checks.
QAction* TFrmRelApagarFornecedor::acao(const char* objectName) const {
    for (QAction* a : grade_->actions())
        if (a->objectName() == QLatin1String(objectName))
            return a;
    return nullptr;
}

void TFrmRelApagarFornecedor::atualizaMenu() {
    // Agendar is enabled only on a non-empty list with the scheduled checkbox unticked, Retirar
    // only with it ticked.
    const bool linhas = lista_->isActive() && !lista_->isEmpty();
    if (QAction* a = acao("AgendarPagamento"))
        a->setEnabled(linhas && !agendadas_->isChecked());
    if (QAction* a = acao("RetirardoAgendamento"))
        a->setEnabled(linhas && agendadas_->isChecked());
}

QString TFrmRelApagarFornecedor::sql() const {
    return kSelect + ordem_;
}

void TFrmRelApagarFornecedor::ordenaPor(const QString& field) {
    for (const Coluna& c : kColunas)
        if (field == QLatin1String(c.field)) {
            // N.CDNOTAS breaks ties, so equal keys keep a fixed order. For example, a click on
            // VALOR A PAGAR ends the query with "order by N.SALDO, N.CDNOTAS".
            ordem_ = QString::fromLatin1(c.ordem) + QStringLiteral(", N.CDNOTAS");
            // The same criteria as the rows shown, whatever the boxes hold since.
            releLista();
            return;
        }
    // Reached only for a field that is not in kColunas.
    kit::messages().warning(QStringLiteral("Não é possível ordenar por esta Coluna!"));
}

void TFrmRelApagarFornecedor::Consultar() {
    // A value in ATÉ O VALOR that cannot be committed stops the search before anything else is
    // checked.
    if (!ateValor_->commit())
        return;
    // Each date box must hold an acceptable date or be empty; the first bad one gets the focus.
    for (kit::DateEdit* d : {inicial_, final_, dataPgto_})
        if (!d->isAcceptable()) {
            kit::messages().warning(
                QStringLiteral("A data \"%1\" não é uma data válida!").arg(d->text()));
            kit::EditState::placeFocus(this, d);
            return;
        }
    // The order of the dates is checked only when both are filled; either alone is an open-ended
    // range.
    if (inicial_->date().isValid() && final_->date().isValid() &&
        final_->date() < inicial_->date()) {
        kit::messages().warning(
            QStringLiteral("A DATA FINAL não pode ser anterior à DATA INICIAL!"));
        kit::EditState::placeFocus(this, final_);
        return;
    }
    // A name that names nothing is said, rather than quietly listing everything.
    for (kit::LookupCombo* c : {fornecedor_, secretaria_})
        if (c->value().isNull() && !c->text().trimmed().isEmpty()) {
            kit::messages().warning(QStringLiteral("%1 \"%2\" não está cadastrado(a)!")
                                        .arg(c == fornecedor_ ? QStringLiteral("FORNECEDOR")
                                                              : QStringLiteral("SECRETARIA"),
                                             c->text().trimmed()));
            kit::EditState::placeFocus(this, c);
            return;
        }
    // The criteria as they are now, applied to every invoice with an open balance.
    const QDate de = inicial_->date(), ate = final_->date(), pgto = dataPgto_->date();
    // A blank lookup box means no filter, even if the combo still holds a value.
    const QVariant fornecedor =
        fornecedor_->text().trimmed().isEmpty() ? QVariant() : fornecedor_->value();
    const QVariant secretaria =
        secretaria_->text().trimmed().isEmpty() ? QVariant() : secretaria_->value();
    const QString nota = numNota_->text().trimmed(), empenho = numEmpenho_->text().trimmed();
    // An empty value box gives zero, which the lambda reads as no limit.
    const Money limite = ateValor_->value().value_or(Money());
    const bool parcelado = parcelado_->isChecked(), agendadas = agendadas_->isChecked(),
               semEmpenho = semEmpenho_->isChecked();
    // Codes are compared as integers, so 5 and "5" match. An empty first value never matches.
    const auto mesmo = [](const QVariant& a, const QVariant& b) {
        return !vazio(a) && a.toLongLong() == b.toLongLong();
    };
    // The lambda captures copies of every criterion, so later edits in the boxes do not change the
    // rows shown until the next Consultar.
    criterios_ = [=](const kit::DataSet& d) {
        const QDate dt = d.value(QStringLiteral("DTNOTA")).toDate();
        // With a start date set, an invoice without a date is dropped; the same holds for the end
        // date below.
        if (de.isValid() && !(dt.isValid() && dt >= de))
            return false;
        if (ate.isValid() && !(dt.isValid() && dt <= ate))
            return false;
        // DTAGENDAMENTO must equal the payment date exactly, so an invoice that is not scheduled
        // never matches a given date.
        if (pgto.isValid() && d.value(QStringLiteral("DTAGENDAMENTO")).toDate() != pgto)
            return false;
        if (!vazio(fornecedor) && !mesmo(d.value(QStringLiteral("CDFORNECEDOR")), fornecedor))
            return false;
        if (!vazio(secretaria) && !mesmo(d.value(QStringLiteral("CDSECRETARIA")), secretaria))
            return false;
        // Invoice and commitment numbers must match whole after trimming, not by prefix.
        if (!nota.isEmpty() && d.text(QStringLiteral("NUMNOTA")).trimmed() != nota)
            return false;
        if (!empenho.isEmpty() && d.text(QStringLiteral("NUMEMPENHO")).trimmed() != empenho)
            return false;
        const Money saldo = d.value(QStringLiteral("SALDO")).value<Money>();
        // For example, a limit of 1000.00 drops a balance of 1000.01 and keeps one of 1000.00.
        if (limite > Money() && saldo > limite)
            return false;
        // "Parcelado" keeps only balances below the gross value. For example, gross 500 with
        // balance 300 stays; balance 500 goes.
        if (parcelado && !(saldo < d.value(QStringLiteral("VALORBRUTO")).value<Money>()))
            return false;
        // The scheduled checkbox selects one side: ticked shows only AGENDADA "S", unticked only
        // the rest, including null.
        const bool agendada = d.text(QStringLiteral("AGENDADA")) == QLatin1String("S");
        if (agendada != agendadas)
            return false;
        // Ticking "TIRAR NOTAS SEM EMPENHO" drops rows whose CDEMPENHO is null.
        if (semEmpenho && d.isNull(QStringLiteral("CDEMPENHO")))
            return false;
        return true;
    };
    // The supplier text is kept for the printed heading, so Imprimir shows what was searched, not
    // what the box holds now.
    fornecedorConsultado_ = fornecedor_->text().trimmed();
    releLista();
}

void TFrmRelApagarFornecedor::releLista() {
    // Closing and unfiltering before setting the SQL makes the reopened query read every row. The
    // filter is applied again only after a successful open.
    lista_->close();
    lista_->setFiltered(false);
    lista_->setSql(sql());
    try {
        lista_->open();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }
    // Before any criteria exist, the whole list is shown unfiltered.
    if (lista_->isActive() && criterios_) {
        lista_->setFilter(criterios_);
        lista_->setFiltered(true);
    }
    // Totals and menu state are recomputed even when the open failed, so they fall back to zero
    // and disabled.
    totaliza();
    atualizaMenu();
}

// Counts rows and sums gross value and balance over recordCount rows; a closed list shows 0 and
// zero totals.
void TFrmRelApagarFornecedor::totaliza() {
    Money bruto, saldo;
    int n = 0;
    if (lista_->isActive())
        for (int r = 0; r < lista_->recordCount(); ++r) {
            ++n;
            bruto += lista_->valueAt(r, QStringLiteral("VALORBRUTO")).value<Money>();
            saldo += lista_->valueAt(r, QStringLiteral("SALDO")).value<Money>();
        }
    quant_->setText(QString::number(n));
    total_->setText(QStringLiteral("R$ ") + bruto.format(QStringLiteral("#,##0.00")));
    saldo_->setText(QStringLiteral("R$ ") + saldo.format(QStringLiteral("#,##0.00")));
}

void TFrmRelApagarFornecedor::AgendarPagamento() {
    // The conditions atualizaMenu uses to enable the action are checked again before the dialog
    // opens.
    if (!lista_->isActive() || lista_->isEmpty() || agendadas_->isChecked())
        return;
    // The dialog copies the list's current row when it is built.
    TFrmEscolheContasApagar dialogo(ctx_, *lista_, this);
    kit::showModal(dialogo);
    // The list is reread whether or not anything was scheduled, so a scheduled invoice leaves the
    // unscheduled view.
    releLista();
    kit::EditState::placeFocus(this, grade_);
}

void TFrmRelApagarFornecedor::RetirarDoAgendamento() {
    if (!lista_->isActive() || lista_->isEmpty() || !agendadas_->isChecked())
        return;
    if (!kit::messages().ask(kit::MessageService::Kind::Warning,
                             QStringLiteral("Remover do Agendamento ")))
        return;
    // The current row's code is read after the confirmation and used by every statement below.
    const QVariant cdNotas = lista_->value(QStringLiteral("CDNOTAS"));
    // A cheque of the invoice already printed goes too: said first.
    const QVariant impresso = [&]() -> QVariant {
        try {
            return ctx_.DB_ZEL().value(
                QStringLiteral("SELECT FIRST 1 COALESCE(NUMCHEQUE, 0) FROM CHEQUE WHERE CDNOTAS = "
                               ":PCDNOTAS AND IMPRESSO = 'S'"),
                {{QStringLiteral("PCDNOTAS"), cdNotas}});
        } catch (const fb::Error&) {
            // A failed lookup counts as no printed cheque, so no second question is asked.
            return QVariant();
        }
    }();
    if (!impresso.isNull() &&
        !kit::messages().ask(kit::MessageService::Kind::Warning,
                             QStringLiteral("O cheque nº %1 desta nota já foi impresso. Removê-lo "
                                            "do agendamento assim mesmo?")
                                 .arg(impresso.toString()),
                             true))
        return;
    // The mark and the invoice's cheque rows go together, or nothing changes.
    try {
        // write runs the lambda inside one transaction; an error from either statement goes to the
        // catch below.
        ctx_.DB_ZEL().write([&](fb::Transaction& tr) {
            fb::Statement nota(
                tr, QStringLiteral("UPDATE NOTA SET  AGENDADA = :PAGENDADA, CDRECURSO= :PCDREC, "
                                   "DTAGENDAMENTO = :PDTAGENDAMENTO WHERE CDNOTAS = :PCDNOTAS"));
            // Unscheduling clears the resource and the scheduled date along with the mark.
            nota.bind(QStringLiteral("PAGENDADA"), QStringLiteral("N"));
            nota.bind(QStringLiteral("PCDREC"), QVariant());
            nota.bind(QStringLiteral("PDTAGENDAMENTO"), QVariant());
            nota.bind(QStringLiteral("PCDNOTAS"), cdNotas);
            nota.execute();
            // Every cheque row of the invoice is deleted, printed or not.
            fb::Statement cheques(tr,
                                  QStringLiteral("DELETE FROM CHEQUE WHERE CDNOTAS = :PCDNOTAS"));
            cheques.bind(QStringLiteral("PCDNOTAS"), cdNotas);
            cheques.execute();
        });
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }
    // The list is reread even after an error, so the grid shows what the database now holds.
    releLista();
    kit::EditState::placeFocus(this, grade_);
}

void TFrmRelApagarFornecedor::Imprimir() {
    if (!lista_->isActive() || lista_->isEmpty()) {
        kit::messages().information(QStringLiteral("Não há itens para impressão!"),
                                    kit::MessageService::Buttons::Yes);
        return;
    }
    TFRMImpContasApagar::Textos t;
    // Empty date boxes give empty strings, so the heading shows no range.
    t.inicial = inicial_->isEmpty() ? QString() : inicial_->text();
    t.final_ = final_->isEmpty() ? QString() : final_->text();
    t.fornecedor = QStringLiteral(" FORNECEDOR: ") + fornecedorConsultado_;
    // The balance is taken from the label as shown, not summed again.
    t.saldo = saldo_->text();
    const auto r = TFRMImpContasApagar::monta(DadosEmpresa::de(ctx_.tb_Empresa()), *lista_, t);
    kit::report::printService().preview(*r, this);
    kit::EditState::placeFocus(this, grade_);
}

bool TFrmRelApagarFornecedor::eventFilter(QObject* watched, QEvent* event) {
    // Enter moves the focus to the next control through the shared EditState handling; other
    // events go on as usual.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}

// ---------------------------------------------------------------------------------

TFrmEscolheContasApagar::TFrmEscolheContasApagar(Contexto& contexto, const kit::DataSet& nota,
                                                 QWidget* parent)
    : QDialog(parent), ctx_(contexto) {
    setObjectName(QStringLiteral("FrmEscolheContasApagar"));
    setWindowTitle(QStringLiteral("Agendamento de Pagamento"));
    setWindowFlag(Qt::Tool);
    setProperty("topicoAjuda", 810);
    // These values of the list's current row are copied into nota_ now, so rereading the list
    // afterwards does not change what Agendar writes.
    for (const char* f : {"CDNOTAS", "NUMNOTA", "DTNOTA", "SALDO", "FORNECEDOR", "CDFORNECEDOR",
                          "CDEMPENHO", "NUMEMPENHO", "HISTORICO", "AGENDADA"})
        nota_.insert(QString::fromLatin1(f), nota.value(QString::fromLatin1(f)));
    recursos_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
    recursos_->setObjectName(QStringLiteral("tb_recurso"));
    // Lists each resource with its balance on the latest SaldoCaixa date not after today.
    recursos_->setSql(QStringLiteral(
        "SELECT r.nome,s.SaldoAtual,R.NUMCONTA,R.CDRECURSO from Saldocaixa s, recurso r where "
        "DtSaldo = (select max(DtSaldo) from SaldoCaixa s where DtSaldo <= :pDATA and  "
        "r.cdrecurso = s.cdrecurso) and r.cdrecurso = s.cdrecurso order by r.nome asc"));
    recursos_->setParam(QStringLiteral("pDATA"), QDate::currentDate());
    try {
        recursos_->open();
    } catch (const fb::Error& e) {
        // An error is shown and the dialog still opens, with the resource list not opened.
        ctx_.MostraErroBanco(e);
    }
    atividades_ = aparencia::lista(ctx_, QStringLiteral("tb_atividade"),
                                   QStringLiteral("SELECT * FROM ATIVIDADE ORDER BY NOME"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(aparencia::titulo(this, QStringLiteral("Agendamento de Pagamento")));
    auto* g = new QGridLayout;
    const auto campo = [this, g](int linha, const QString& rotulo, QWidget* caixa,
                                 const char* nome) {
        caixa->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(rotulo, this);
        kit::FieldBinder::label(l, caixa);
        g->addWidget(l, linha, 0);
        g->addWidget(caixa, linha, 1);
    };
    valor_ = new kit::MoneyEdit(this);
    campo(0, QStringLiteral("VALOR A PAGAR"), valor_, "edit_valor");
    data_ = new kit::DateEdit(this);
    campo(1, QStringLiteral("DATA PAGAMENTO"), data_, "edit_data");
    recurso_ = new kit::LookupCombo(recursos_.get(), QStringLiteral("CDRECURSO"),
                                    QStringLiteral("NOME"), this);
    recurso_->setDialogTitle(QStringLiteral("Escolha o Recurso"));
    kit::GridColumn saldoAtual("SALDOATUAL", "SALDO ATUAL", 16);
    saldoAtual.format = QStringLiteral("#,##0.00");
    recurso_->setDialogColumns({kit::GridColumn("NUMCONTA", "Nº CONTA", 10),
                                kit::GridColumn("NOME", "RECURSO", 40), saldoAtual});
    recurso_->setClearable(true);
    campo(2, QStringLiteral("RECURSO"), recurso_, "LKP_RECURSO");
    atividade_ = new kit::LookupCombo(atividades_.get(), QStringLiteral("CDATIVIDADE"),
                                      QStringLiteral("NOME"), this);
    atividade_->setDialogTitle(QStringLiteral("Escolha  a Atividade"));
    atividade_->setDialogColumns({kit::GridColumn("NOME", "ATIVIDADE", 40)});
    atividade_->setClearable(true);
    campo(3, QStringLiteral("ATIVIDADE"), atividade_, "LKP_ATIVIDADE");
    cheque_ = new QCheckBox(QStringLiteral("AGENDAR CHEQUE PARA PAGAMENTO"), this);
    cheque_->setObjectName(QStringLiteral("cb_cheque"));
    cheque_->setChecked(true);
    g->addWidget(cheque_, 4, 1);
    root->addLayout(g);

    auto* dados = new QGroupBox(QStringLiteral("DADOS DA NOTA"), this);
    // The group is disabled, so the invoice's data is shown but cannot be edited.
    dados->setEnabled(false);
    auto* dl = new QGridLayout(dados);
    const QString saldo =
        nota_.value(QStringLiteral("SALDO")).value<Money>().format(QStringLiteral("#,##0.00"));
    const struct {
        const char* rotulo;
        QString valor;
    } linhas[] = {
        {"Nº NOTA", nota_.value(QStringLiteral("NUMNOTA")).toString()},
        {"DATA",
         nota_.value(QStringLiteral("DTNOTA")).toDate().toString(QStringLiteral("dd/MM/yyyy"))},
        {"SALDO", saldo},
        {"FORNECEDOR", nota_.value(QStringLiteral("FORNECEDOR")).toString()}};
    int i = 0;
    for (const auto& l : linhas) {
        dl->addWidget(new QLabel(QString::fromUtf8(l.rotulo), dados), i, 0);
        dl->addWidget(new QLabel(l.valor, dados), i, 1);
        ++i;
    }
    root->addWidget(dados);
    QPushButton* agendar = kit::commandButton(this, "bt_agendar", QStringLiteral("Agendar"));
    // The dialog closes only when Agendar succeeds; otherwise it stays open for a correction.
    connect(agendar, &QPushButton::clicked, this, [this] {
        if (Agendar())
            accept();
    });
    root->addWidget(agendar, 0, Qt::AlignRight);

    // The value starts at the whole balance and the date at today.
    valor_->setValue(nota_.value(QStringLiteral("SALDO")).value<Money>());
    data_->setDate(QDate::currentDate());
    qApp->installEventFilter(this);
    valor_->setFocus();
}

TFrmEscolheContasApagar::~TFrmEscolheContasApagar() {
    qApp->removeEventFilter(this);
    // Same order as the screen's destructor: the choosers go before the lists they show.
    delete recurso_;  // before the lists they show
    delete atividade_;
}

bool TFrmEscolheContasApagar::Agendar() {
    if (!valor_->commit())
        return false;
    const Money valor = valor_->value().value_or(Money());
    const Money saldo = nota_.value(QStringLiteral("SALDO")).value<Money>();
    // A tolerance of one real over the balance.
    if (valor > saldo + Money::fromReais(1)) {
        kit::messages().information(
            QStringLiteral("O Valor a Pagar não pode ser maior que o SALDO DA NOTA!"));
        kit::EditState::placeFocus(this, valor_);
        return false;
    }
    if (!data_->isAcceptable()) {
        kit::messages().warning(
            QStringLiteral("A data \"%1\" não é uma data válida!").arg(data_->text()));
        kit::EditState::placeFocus(this, data_);
        return false;
    }
    const bool comCheque = cheque_->isChecked();
    const QDate data = data_->date();
    // Without a cheque, an empty date or a zero value is allowed. With one, both are required; the
    // focus goes to the date when it is missing, else to the value.
    if (comCheque && (!data.isValid() || valor <= Money())) {
        kit::messages().information(QStringLiteral("Digite o valor e a Data"));
        kit::EditState::placeFocus(this, data.isValid() ? static_cast<QWidget*>(valor_) : data_);
        return false;
    }
    // Today is allowed; only an earlier date is refused.
    if (data.isValid() && data < QDate::currentDate()) {
        kit::messages().warning(
            QStringLiteral("A data do pagamento não pode ser anterior a hoje!"));
        kit::EditState::placeFocus(this, data_);
        return false;
    }
    // A chooser whose name names nothing is said, not taken as no choice.
    for (kit::LookupCombo* c : {recurso_, atividade_})
        if (c->value().isNull() && !c->text().trimmed().isEmpty()) {
            kit::messages().warning(
                QStringLiteral("\"%1\" não está cadastrado(a)!").arg(c->text().trimmed()));
            kit::EditState::placeFocus(this, c);
            return false;
        }
    // A blank chooser means no choice, even if the combo still holds a value.
    const QVariant recurso = recurso_->text().trimmed().isEmpty() ? QVariant() : recurso_->value();
    const QVariant atividade =
        atividade_->text().trimmed().isEmpty() ? QVariant() : atividade_->value();
    // The cheque gets the resource and the activity only when both are chosen. With either
    // missing, the shorter INSERT is used and neither is stored.
    const bool ambos = !recurso.isNull() && !atividade.isNull();
    const QVariant cdEmpenho = nota_.value(QStringLiteral("CDEMPENHO"));

    // The cheque row and the invoice's mark in one transaction; the invoice must still be
    // as the list read it (not scheduled, the same balance).
    struct NotaMudou {};
    // The lambda may run several times through the retry loop below, so it changes nothing outside
    // the database.
    const auto trabalho = [&](fb::Transaction& tr) {
        if (comCheque) {
            // The next cheque code is max(CD)+1, read in the same transaction, or 1 on an empty
            // table. For example, a max of 41 gives 42.
            const QVariant maximo = [&] {
                fb::Statement m(tr, QStringLiteral("select max(CD) as MAXID from CHEQUE"));
                m.execute();
                return m.fetch() ? m.value(0) : QVariant();
            }();
            const qlonglong cd = maximo.isNull() ? 1 : maximo.toLongLong() + 1;
            fb::Statement ins(
                tr,
                ambos
                    ? QStringLiteral(
                          "INSERT INTO CHEQUE (CD,CDATIVIDADE,CDFORNECEDOR,CDRECURSO,DATA,VALOR,"
                          "NOMINAL,TIPO,IMPRESSO,LANCADO,ACAO,CDEMPENHO,NUMEMPENHO,CDNOTAS,NUMNOTA,"
                          "DTVENC,IRPF,ISS,OUTROS,VALORBRUTO,DESCRICAO) VALUES(:PCD,:PCDATIVIDADE,"
                          ":PCDFORNECEDOR,:PCDRECURSO,:PDATA,:PVALOR,:pNOMINAL,'D','N','N','S',"
                          ":PCDEMPENHO,:PNUMEMPENHO,:PCDNOTAS,:PNUMNOTA,:PDTVENC,0,0,0,:"
                          "PVALORBRUTO,"
                          ":PDESCRICAO)")
                    : QStringLiteral(
                          "INSERT INTO CHEQUE (CD,CDFORNECEDOR,DATA,VALOR,NOMINAL,TIPO,IMPRESSO,"
                          "LANCADO,ACAO,CDEMPENHO,NUMEMPENHO,CDNOTAS,NUMNOTA,DTVENC,IRPF,ISS,"
                          "OUTROS,"
                          "VALORBRUTO,DESCRICAO) VALUES(:PCD,:PCDFORNECEDOR,:PDATA,:PVALOR,"
                          ":pNOMINAL,'D','N','N','S',:PCDEMPENHO,:PNUMEMPENHO,:PCDNOTAS,:PNUMNOTA,"
                          ":PDTVENC,0,0,0,:PVALORBRUTO,:PDESCRICAO)"));
            ins.bind(QStringLiteral("PCD"), cd);
            if (ambos) {
                ins.bind(QStringLiteral("PCDATIVIDADE"), atividade);
                ins.bind(QStringLiteral("PCDRECURSO"), recurso);
            }
            ins.bind(QStringLiteral("PCDFORNECEDOR"), nota_.value(QStringLiteral("CDFORNECEDOR")));
            ins.bind(QStringLiteral("PDATA"), data);
            ins.bind(QStringLiteral("PVALOR"), QVariant::fromValue(valor));
            ins.bind(QStringLiteral("pNOMINAL"), nota_.value(QStringLiteral("FORNECEDOR")));
            // An invoice without a commitment: no commitment (the code 0 would name a
            // commitment that does not exist).
            ins.bind(QStringLiteral("PCDEMPENHO"), vazio(cdEmpenho) ? QVariant() : cdEmpenho);
            ins.bind(QStringLiteral("PNUMEMPENHO"), nota_.value(QStringLiteral("NUMEMPENHO")));
            ins.bind(QStringLiteral("PCDNOTAS"), nota_.value(QStringLiteral("CDNOTAS")));
            ins.bind(QStringLiteral("PNUMNOTA"), nota_.value(QStringLiteral("NUMNOTA")));
            ins.bind(QStringLiteral("PDTVENC"), data);
            ins.bind(QStringLiteral("PVALORBRUTO"), QVariant::fromValue(valor));
            ins.bind(QStringLiteral("PDESCRICAO"),
                     CopiaInicio(nota_.value(QStringLiteral("HISTORICO")).toString(), 50));
            ins.execute();
        }
        // Zero rows affected means the balance no longer equals the one copied at construction,
        // the invoice is already scheduled (a null AGENDADA counts as "N"), or the invoice is
        // gone.
        fb::Statement up(
            tr, QStringLiteral("UPDATE NOTA SET  AGENDADA = :PAGENDADA, CDRECURSO= :PCDREC, "
                               "DTAGENDAMENTO = :PDTAGENDAMENTO WHERE CDNOTAS = :PCDNOTAS AND "
                               "SALDO = :PSALDO AND COALESCE(AGENDADA, 'N') <> 'S'"));
        up.bind(QStringLiteral("PAGENDADA"), QStringLiteral("S"));
        // The invoice keeps the resource when there is no cheque, or when the cheque has both
        // choices; a cheque without both leaves the invoice without a resource.
        up.bind(QStringLiteral("PCDREC"), (!comCheque || ambos) ? recurso : QVariant());
        // An invalid date, possible only without a cheque, stores a null scheduled date.
        up.bind(QStringLiteral("PDTAGENDAMENTO"), data.isValid() ? QVariant(data) : QVariant());
        up.bind(QStringLiteral("PCDNOTAS"), nota_.value(QStringLiteral("CDNOTAS")));
        up.bind(QStringLiteral("PSALDO"), nota_.value(QStringLiteral("SALDO")));
        up.execute();
        if (up.rowsAffected() == 0)
            throw NotaMudou{};  // nothing of this transaction is kept
    };
    try {
        // Two workstations taking the same cheque code: the later one tries the next.
        for (int tentativa = 1;; ++tentativa) {
            try {
                ctx_.DB_ZEL().write(trabalho);
                break;
            } catch (const fb::Error& e) {
                // A unique violation is retried, up to five attempts in all; any other database
                // error, or the fifth violation, goes to the outer catch.
                if (!e.isUniqueViolation() || tentativa >= 5)
                    throw;
            }
        }
    } catch (const NotaMudou&) {
        kit::messages().warning(QStringLiteral(
            "A nota foi alterada por outra estação depois da consulta (agendada, paga ou "
            "excluída). Nada foi gravado; consulte novamente."));
        return false;
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        return false;
    }
    kit::messages().information(QStringLiteral("Agendamento efetuado com sucesso "));
    return true;
}

bool TFrmEscolheContasApagar::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == cheque_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter on the cheque checkbox asks to save and then schedules; the dialog closes only
            // when the confirmation and Agendar both succeed. The key is swallowed either way.
            if (kit::messages().confirm(QStringLiteral("Gravar Agendamento? ")) && Agendar())
                accept();
            return true;
        }
    }
    // Every other key goes to the shared Enter-moves-focus handling.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}

// ---------------------------------------------------------------------------------

std::unique_ptr<kit::report::Report> TFRMImpContasApagar::monta(const DadosEmpresa& empresa,
                                                                kit::DataSet& lista,
                                                                const Textos& t) {
    using kit::report::Align;
    using padrao::Coluna;
    auto r = std::make_unique<kit::report::Report>();
    r->documentName = QStringLiteral("Contas a Pagar");
    // The page heading takes the title, the supplier line and the date texts prepared by Imprimir.
    padrao::montaPagina(*r, empresa,
                        {QStringLiteral("RELATÓRIO DE CONTAS A PAGAR"),
                         {t.fornecedor},
                         t.inicial,
                         t.final_,
                         {QStringLiteral("LB_FORNECEDOR")}});
    // Columns sit at fixed offsets and widths. For example, FORNECEDOR starts at 37 with width 45,
    // ending at 82, just before VALOR A PAGAR at 83.
    padrao::montaColunas(
        *r, &lista,
        {Coluna(QStringLiteral("DATA  NOTA"), QStringLiteral("DTNOTA"), 0, 17, Align::Center,
                QStringLiteral("dd/MM/yyyy")),
         Coluna(QStringLiteral("Nº NOTA"), QStringLiteral("NUMNOTA"), 18, 18),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 37, 45),
         Coluna(QStringLiteral("VALOR A PAGAR"), QStringLiteral("SALDO"), 83, 23, Align::Right,
                QStringLiteral("#,##0.00")),
         Coluna(QStringLiteral("HISTORICO"), QStringLiteral("HISTORICO"), 107, 47),
         Coluna(QStringLiteral("SECRETARIA"), QStringLiteral("SECRETARIA"), 155, 43)},
        true);
    // The summary prints the balance text as given, so it matches the screen's label.
    padrao::montaResumo(*r, QVector<padrao::Total>{{QStringLiteral("SALDO A PAGAR:"), t.saldo,
                                                    QStringLiteral("QRLB_SALDO")}});
    return r;
}
