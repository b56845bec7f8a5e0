/*
 * Lists the printed-cheque register (CHEQUEIMPRESSO) for a date period, optionally narrowed to one
 * resource, with totals, a printable listing and the void of a chosen print. Consultar reopens
 * lista_ for the period and filters it by resource in memory. totaliza then groups its rows by the
 * chave of each cheque and rebuilds anulados_, which both the grid's red rows and situacao read.
 * Imprimir and CancelarCheque work on whatever the last query loaded, and each path that changes
 * lista_ ends in totaliza, so the totals, the colours and the listing agree.
 */
#include "printing/UChequesImpressos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "data/contexto.h"
#include "kit/core/latin1.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/report/printservice.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "printing/URegistroCheques.h"
#include "reports/UPadraoRelatorio.h"

using kit::Money;
using kit::report::Align;

namespace {

// True only when CANCELADO holds exactly "S"; any other value, null included, reads as not voided.
bool cancelado(const kit::DataSet& ds, int row) {
    return ds.valueAt(row, QStringLiteral("CANCELADO")).toString() == QLatin1String("S");
}

// A cheque is its account and number (a print without a number stands alone).
QString chave(const kit::DataSet& ds, int row) {
    // Prints of the same cheque share one key, so a reprint and its void are seen together:
    // CDRECURSO 3 and number 1205 give "3|1205" for each of its prints. A print with no number is
    // keyed by its own CD, such as "cd88", and never merges with another.
    const QVariant num = ds.valueAt(row, QStringLiteral("NUMCHEQUE"));
    return num.isNull() ? QStringLiteral("cd") + ds.valueAt(row, QStringLiteral("CD")).toString()
                        : ds.valueAt(row, QStringLiteral("CDRECURSO")).toString() +
                              QLatin1Char('|') + num.toString();
}

}  // namespace

TFrmChequesImpressos::TFrmChequesImpressos(Contexto& contexto, QWidget* parent)
    : QDialog(parent), ctx_(contexto) {
    setObjectName(QStringLiteral("TFrmChequesImpressos"));
    setWindowTitle(QStringLiteral("Cheques Impressos"));
    // recursos_ feeds the resource lookup and is opened here; lista_ stays closed until Consultar,
    // so the grid and the totals start empty.
    recursos_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
    recursos_->setObjectName(QStringLiteral("tb_recurso"));
    recursos_->setSql(QStringLiteral("SELECT * FROM RECURSO ORDER BY NOME"));
    lista_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
    lista_->setObjectName(QStringLiteral("qry_cheques"));
    lista_->setSql(
        QStringLiteral("SELECT * FROM CHEQUEIMPRESSO WHERE DATAHORA >= :PDTINI AND DATAHORA < "
                       ":PDTFIN ORDER BY DATAHORA, CD"));
    // A failed open is reported and the dialog is built anyway.
    try {
        recursos_->open();
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }

    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QGroupBox(QStringLiteral("CHEQUES IMPRESSOS"), this);
    auto* g = new QGridLayout(filtros);
    const auto rotulo = [&](const QString& text, QWidget* box, int row, int column) {
        auto* l = new QLabel(text, filtros);
        g->addWidget(l, row, column);
        g->addWidget(box, row, column + 1);
        kit::FieldBinder::label(l, box);
    };
    inicio_ = new kit::DateEdit(filtros);
    inicio_->setObjectName(QStringLiteral("edit_datain"));
    fim_ = new kit::DateEdit(filtros);
    fim_->setObjectName(QStringLiteral("edit_datafin"));
    // The period defaults to the first day of the current month through today.
    const QDate hoje = QDate::currentDate();
    inicio_->setDate(QDate(hoje.year(), hoje.month(), 1));
    fim_->setDate(hoje);
    rotulo(QStringLiteral("DATA INICIAL"), inicio_, 0, 0);
    rotulo(QStringLiteral("DATA FINAL"), fim_, 0, 2);
    recurso_ = new kit::LookupCombo(recursos_.get(), QStringLiteral("CDRECURSO"),
                                    QStringLiteral("NOME"), filtros);
    recurso_->setObjectName(QStringLiteral("edit_recurso"));
    recurso_->setDialogTitle(QStringLiteral("Escolha o Recurso"));
    recurso_->setDialogColumns(
        {kit::GridColumn("NOME", "RECURSO", 40), kit::GridColumn("NUMCONTA", "Nº CONTA", 10)});
    recurso_->setClearable(true);
    recurso_->setMinimumWidth(300);
    rotulo(QStringLiteral("RECURSO"), recurso_, 1, 0);
    g->setColumnStretch(4, 1);
    layout->addWidget(filtros);

    auto* meio = new QHBoxLayout;
    const QVector<kit::GridColumn> colunas = {
        kit::GridColumn("DATAHORA", "IMPRESSO EM", 16),
        kit::GridColumn("NUMCHEQUE", "Nº CHEQUE", 11),
        kit::GridColumn("VALOR", "VALOR", 14).asMoney(QStringLiteral("#,##0.00")),
        kit::GridColumn("NOMINAL", "NOMINAL", 30),
        kit::GridColumn("RECURSO", "RECURSO", 25),
        kit::GridColumn("CONTA", "Nº CONTA", 11),
        kit::GridColumn("DTVENC", "DATA DO CHEQUE", 16),
        kit::GridColumn("USUARIO", "USUÁRIO", 20),
        kit::GridColumn("REIMPRESSAO", "REIMPRESSÃO", 13).asCheckBox(),
        kit::GridColumn("CANCELADO", "CANCELADO", 12).asCheckBox(),
        kit::GridColumn("MOTIVO", "MOTIVO DO CANCELAMENTO", 30),
        kit::GridColumn("USUARIOCANCEL", "CANCELADO POR", 20)};
    grid_ = new kit::DataGrid(lista_.get(), colunas, this);
    grid_->setObjectName(QStringLiteral("GRID_REL"));
    grid_->setAccessibleName(QStringLiteral("Cheques impressos"));
    // A voided cheque in red.
    // Every print of a voided cheque in red.
    grid_->setCellColours([this](const kit::DataSet& ds, int row, const QString&) {
        // The key comes from chave, so every print of a voided cheque turns red, not only the
        // voided row; anulados_ changes only in totaliza, so the colours follow the latest totals.
        return std::pair<QColor, QColor>(
            anulados_.contains(chave(ds, row)) ? QColor(Qt::red) : QColor(), QColor());
    });
    meio->addWidget(grid_, 1);
    auto* barra = new QVBoxLayout;
    const auto botao = [&](const char* name, const QString& caption, const QString& hint) {
        QPushButton* b = kit::commandButton(this, name, caption, hint);
        barra->addWidget(b);
        return b;
    };
    connect(botao("Consultar", QStringLiteral("&Consultar"),
                  QStringLiteral("Consulta registros desejados")),
            &QPushButton::clicked, this, &TFrmChequesImpressos::Consultar);
    connect(botao("Imprimir", QStringLiteral("&Imprimir"),
                  QStringLiteral("Pemite imprimir a consulta")),
            &QPushButton::clicked, this, &TFrmChequesImpressos::Imprimir);
    connect(botao("Bt_CancelarCheque", QStringLiteral("Cancelar C&heque"),
                  QStringLiteral("Cancela o cheque impresso escolhido, com o motivo: o seu "
                                 "número não será impresso de novo")),
            &QPushButton::clicked, this, &TFrmChequesImpressos::CancelarCheque);
    barra->addStretch();
    connect(botao("Abandonar", QStringLiteral("&Sair"),
                  QStringLiteral("Fecha esta janela de cadastro")),
            &QPushButton::clicked, this, &QDialog::close);
    meio->addLayout(barra);
    layout->addLayout(meio, 1);

    auto* totais = new QGroupBox(QStringLiteral("TOTAIS"), this);
    auto* t = new QHBoxLayout(totais);
    const auto total = [&](const QString& caption, const char* name) {
        t->addWidget(new QLabel(caption, totais));
        auto* l = new QLabel(totais);
        l->setObjectName(QString::fromLatin1(name));
        l->setAccessibleName(caption);
        t->addWidget(l);
        t->addSpacing(16);
        return l;
    };
    quantidade_ = total(QStringLiteral("CHEQUES:"), "Lb_QNT");
    total_ = total(QStringLiteral("TOTAL:"), "LB_TOTAL");
    reimpressoes_ = total(QStringLiteral("REIMPRESSÕES:"), "LB_REIMP");
    cancelados_ = total(QStringLiteral("CANCELADOS:"), "LB_CANC");
    t->addStretch();
    layout->addWidget(totais);
    // Run while lista_ is still closed, this sets every count to zero before any query.
    totaliza();
    setTabOrder(inicio_, fim_);
    setTabOrder(fim_, recurso_);
    resize(1000, 560);
    kit::EditState::placeFocus(this, inicio_);
}

TFrmChequesImpressos::~TFrmChequesImpressos() {
    // Members are destroyed before the QDialog base deletes its child widgets, so without this the
    // grid would outlive lista_, the data set it points at, once the unique_ptr releases it.
    delete grid_;  // the grid goes before the list it shows
    grid_ = nullptr;
}

void TFrmChequesImpressos::keyPressEvent(QKeyEvent* e) {
    // Enter presses the button it is on, and elsewhere moves on as Tab does.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmChequesImpressos::Consultar() {
    // An empty or unreadable date stops the query; focus goes to the start date when it is
    // invalid, otherwise to the end date.
    if (inicio_->text().trimmed().isEmpty() || fim_->text().trimmed().isEmpty() ||
        !inicio_->date().isValid() || !fim_->date().isValid()) {
        kit::messages().information(QStringLiteral("Entre com as datas!"),
                                    kit::MessageService::Buttons::Yes);
        kit::EditState::placeFocus(this, inicio_->date().isValid() ? fim_ : inicio_);
        return;
    }
    // A resource whose name was erased does not filter.
    if (recurso_->text().trimmed().isEmpty())
        recurso_->setValue(QVariant());
    // After a cleared name this value is null, which the filter below reads as every resource.
    const QVariant recurso = recurso_->value();
    try {
        // The filter is switched off before the reopen and set again after it, so the new rows are
        // filtered with the resource chosen now.
        lista_->close();
        lista_->setFiltered(false);
        lista_->setParam(QStringLiteral("PDTINI"), QDateTime(inicio_->date(), QTime(0, 0)));
        // The end is exclusive at midnight after the final day, so the whole final day counts: day
        // 1 to day 31 of a month asks for DATAHORA from day 1 00:00 up to, but not including, the
        // next month's first day at 00:00.
        lista_->setParam(QStringLiteral("PDTFIN"), QDateTime(fim_->date().addDays(1), QTime(0, 0)));
        lista_->open();
        // The resource is captured by value, so the filter keeps this query's choice even if the
        // combo changes later.
        lista_->setFilter([recurso](const kit::DataSet& ds) {
            return recurso.isNull() || ds.value(QStringLiteral("CDRECURSO")) == recurso;
        });
        lista_->setFiltered(true);
    } catch (const fb::Error& e) {
        // On a database error the list is closed, so totaliza below shows zero rather than stale
        // rows.
        lista_->close();
        ctx_.MostraErroBanco(e);
    }
    totaliza();
    grid_->setFocus();
}

// A voided print shows only its void and reason. Any other print of a cheque that was voided in
// another print gets the suffix, read from anulados_ as built by the last totaliza.
QString TFrmChequesImpressos::situacao(int row) const {
    const kit::DataSet& ds = *lista_;
    if (cancelado(ds, row))
        return QStringLiteral("CANCELADO: ") + ds.valueAt(row, QStringLiteral("MOTIVO")).toString();
    QString s = ds.valueAt(row, QStringLiteral("REIMPRESSAO")).toString() == QLatin1String("S")
                    ? QStringLiteral("REIMPRESSO")
                    : QStringLiteral("IMPRESSO");
    if (anulados_.contains(chave(ds, row)))
        s += QStringLiteral(" (CHEQUE CANCELADO)");
    return s;
}

void TFrmChequesImpressos::totaliza() {
    // A cheque is its account and number: printed again, it counts once; voided in any
    // of its prints, it counts among the voided (a print without a number, alone).
    struct Numero {
        bool cancelado = false;
        Money valor;
    };
    // Keyed by chave, each entry gathers all the prints of one cheque.
    QMap<QString, Numero> numeros;
    int reimpressoes = 0;
    if (lista_->isActive())
        for (int i = 0; i < lista_->recordCount(); ++i) {
            // operator[] creates the entry the first time a key appears; a voided flag, once set,
            // stays set for the cheque's later prints.
            Numero& n = numeros[chave(*lista_, i)];
            n.cancelado = n.cancelado || cancelado(*lista_, i);
            const QVariant v = lista_->valueAt(i, QStringLiteral("VALOR"));
            // Rows come in DATAHORA, CD order, so the value that stays is the one from the
            // cheque's last print; a null VALOR gives Money().
            n.valor = v.isNull() ? Money() : v.value<Money>();  // the latest print's
            // Reprints are counted per row, not per cheque, so a cheque reprinted twice adds 2
            // here but only 1 to the cheque count.
            if (lista_->valueAt(i, QStringLiteral("REIMPRESSAO")).toString() == QLatin1String("S"))
                ++reimpressoes;
        }
    anulados_.clear();
    for (auto it = numeros.cbegin(); it != numeros.cend(); ++it)
        if (it->cancelado)
            anulados_.insert(it.key());
    // Example: "3|1205" printed, reprinted and voided in its reprint, plus "3|1206" printed once,
    // give CHEQUES 1, TOTAL the value of 1206 alone, REIMPRESSÕES 1 and CANCELADOS 1.
    int validos = 0, cancelados = 0;
    Money soma;
    for (const Numero& n : numeros) {
        if (n.cancelado) {
            ++cancelados;
        } else {
            ++validos;
            soma += n.valor;
        }
    }
    quantidade_->setText(QString::number(validos));
    total_->setText(QStringLiteral("R$ ") + soma.format(QStringLiteral("#,##0.00")));
    reimpressoes_->setText(QString::number(reimpressoes));
    cancelados_->setText(QString::number(cancelados));
}

void TFrmChequesImpressos::Imprimir() {
    // A closed list (no query yet, or a failed one) and an empty result are both refused.
    if (!lista_->isActive() || lista_->isEmpty()) {
        kit::messages().information(QStringLiteral("Não há itens para impressão!"),
                                    kit::MessageService::Buttons::Yes);
        return;
    }
    kit::report::Report r;
    r.documentName = QStringLiteral("Cheques impressos");
    padrao::Titulo titulo;
    titulo.titulo = QStringLiteral("CHEQUES IMPRESSOS");
    // The filter line is the combo's text, or an empty entry when no resource is chosen.
    titulo.filtros << (recurso_->text().isEmpty()
                           ? QString()
                           : QStringLiteral(" RECURSO: ") + recurso_->text());
    titulo.inicial = inicio_->text();
    titulo.final_ = fim_->text();
    padrao::montaPagina(r, DadosEmpresa::de(ctx_.tb_Empresa()), titulo);
    using padrao::Coluna;
    // SITUAÇÃO has no field behind it: each row's text comes from situacao, so it shows voids as
    // of the last totaliza.
    padrao::montaColunas(
        r, lista_.get(),
        {Coluna(QStringLiteral("IMPRESSO EM"), QStringLiteral("DATAHORA"), 0, 22, Align::Center,
                QStringLiteral("dd/MM/yy hh:mm")),
         Coluna(QStringLiteral("Nº CHEQUE"), QStringLiteral("NUMCHEQUE"), 23, 15, Align::Center),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 39, 22, Align::Right,
                QStringLiteral("#,##0.00")),
         Coluna(QStringLiteral("NOMINAL"), QStringLiteral("NOMINAL"), 62, 50),
         Coluna(QStringLiteral("CONTA"), QStringLiteral("CONTA"), 113, 15),
         Coluna(QStringLiteral("USUÁRIO"), QStringLiteral("USUARIO"), 129, 24),
         Coluna(QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUACAO"), 154, 44)
             .calculada([this](const kit::report::RowContext& c) { return situacao(c.row); })},
        true);
    // The summary copies the texts of the totals labels, as the last totaliza set them.
    padrao::montaResumo(
        r,
        {{QStringLiteral("CHEQUES:"), quantidade_->text(), QStringLiteral("QUANT")},
         {QStringLiteral("TOTAL:"), total_->text(), QStringLiteral("TOTAL")},
         {QStringLiteral("REIMPRESSÕES:"), reimpressoes_->text(), QStringLiteral("REIMPRESSOES")},
         {QStringLiteral("CANCELADOS:"), cancelados_->text(), QStringLiteral("CANCELADOS")}});
    kit::report::printService().preview(r, this);
    grid_->setFocus();
}

void TFrmChequesImpressos::CancelarCheque() {
    if (!lista_->isActive() || lista_->isEmpty()) {
        kit::messages().information(QStringLiteral(
            "Consulte os cheques impressos e escolha na lista o cheque a cancelar."));
        kit::EditState::placeFocus(this, inicio_);
        return;
    }
    // The cheque acted on is the grid's current row; its number, account and resource only fill
    // the ImpressaoCheque whose descricao names it in the messages.
    const int row = lista_->currentIndex();
    ImpressaoCheque i;
    i.numCheque = lista_->valueAt(row, QStringLiteral("NUMCHEQUE"));
    i.conta = lista_->valueAt(row, QStringLiteral("CONTA")).toString();
    i.recurso = lista_->valueAt(row, QStringLiteral("RECURSO")).toString();
    // This check reads the rows as loaded; when registro::cancela returns false, the operator is
    // told the cheque had been voided at another station.
    if (cancelado(*lista_, row)) {
        kit::messages().information(
            QStringLiteral("O cheque %1 já está cancelado (motivo: %2).")
                .arg(i.descricao(), lista_->valueAt(row, QStringLiteral("MOTIVO")).toString()));
        grid_->setFocus();
        return;
    }
    const std::optional<QString> motivo = kit::messages().input(
        QStringLiteral("Cancelar Cheque"),
        QStringLiteral("Motivo do cancelamento do cheque %1:").arg(i.descricao()));
    // An empty optional means the input dialog was dismissed, and nothing is written.
    if (!motivo) {
        grid_->setFocus();
        return;
    }
    // The trimmed reason must have 1 to 100 characters; a blank reason or one of 101 gets its own
    // warning and nothing is written.
    if (motivo->trimmed().isEmpty() || motivo->trimmed().size() > 100) {
        kit::messages().warning(
            motivo->trimmed().isEmpty()
                ? QStringLiteral("Informe o motivo do cancelamento. O cheque não foi cancelado.")
                : QStringLiteral("O motivo do cancelamento pode ter até 100 letras. O cheque não "
                                 "foi cancelado."));
        grid_->setFocus();
        return;
    }
    const QVariant cd = lista_->valueAt(row, QStringLiteral("CD"));
    try {
        // Only the print's CD identifies the row; the reason is stored trimmed, in upper case and
        // folded to Latin-1, with the current user's code and name.
        if (!registro::cancela(ctx_.DB_ZEL(), cd.toInt(),
                               kit::foldToLatin1(motivo->trimmed().toUpper()),
                               ctx_.CdUsuarioAtual(), ctx_.usuario.nome))
            kit::messages().information(
                QStringLiteral("O cheque %1 já tinha sido cancelado em outra estação.")
                    .arg(i.descricao()));
        // The refresh reloads the rows, and locate puts the cursor back on the same print by its
        // CD, so the grid keeps its place.
        lista_->refresh();
        lista_->locate(QStringLiteral("CD"), cd);
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
    }
    // The recount rebuilds anulados_, which turns every print of that cheque red and moves it into
    // CANCELADOS; it also runs after a failed void.
    totaliza();
    grid_->setFocus();
}
