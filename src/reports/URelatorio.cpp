/*
 * Builds and runs the report screen the header describes, around one query data set and the
 * widgets `monta` lays out. The constructor creates `lista_` on DB_ZEL with the screen's SQL
 * before `monta`, because the grid is built over it. `Consultar` checks the period and the
 * choosers, opens the query behind a progress dialog and records in `consultado_` what was asked.
 * It then sets an in-memory filter and recounts the totals, so the grid, `Imprimir`, `Localizar`
 * and the exports all read the same filtered rows. An application-wide event filter makes Enter
 * move the focus, and a focus-change hook calls `ativada` when the operator returns from another
 * window.
 */
#include "reports/URelatorio.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "kit/core/messages.h"
#include "kit/core/money.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/report/printservice.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"
#include "reports/UExporta.h"

using kit::Money;

namespace {

// Matches a row's field against a chooser's code. A null or invalid value on either side never
// matches, so a row with a null code is dropped while that chooser is set. When both sides parse
// as whole numbers after trimming, they compare as numbers: "007" and 7 match. Otherwise the
// trimmed texts must be equal, case included, so "a1" does not match "A1".
bool mesmoCodigo(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull() || !a.isValid() || !b.isValid())
        return false;
    bool okA = false, okB = false;
    const qlonglong na = a.toString().trimmed().toLongLong(&okA);
    const qlonglong nb = b.toString().trimmed().toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString().trimmed() == b.toString().trimmed();
}

}  // namespace

// The event filter is installed on qApp, so every event of the application passes through this
// screen's `eventFilter` while the screen lives; the destructor removes it.
TFrmRelatorio::TFrmRelatorio(Contexto& contexto, Definicao definicao, QWidget* parent)
    : QWidget(parent), ctx_(contexto), def_(std::move(definicao)) {
    aparencia::tela(this, def_.objectName, def_.caption);
    lista_ = std::make_unique<kit::DataSet>(&ctx_.DB_ZEL());
    lista_->setObjectName(QStringLiteral("qry_relgeral1"));
    lista_->setSql(def_.sql);
    monta();
    qApp->installEventFilter(this);
    // Coming back from another window of the program; not from a dialog this screen
    // opened (a message, a selection, the print preview).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        // The new focus must be inside this screen and the old one outside it. When there was no
        // previous focus widget (a null `antes`), the hook does not fire.
        if (agora && isAncestorOf(agora) && antes && antes != this && !isAncestorOf(antes) &&
            !qobject_cast<QDialog*>(antes->window()))
            ativada();
    });
}

TFrmRelatorio::~TFrmRelatorio() {
    qApp->removeEventFilter(this);
    // Members are destroyed before the QWidget base destructor deletes the children, so without
    // this the grid would still exist after `lista_` is gone.
    delete grade_;  // before the list it shows
    grade_ = nullptr;
}

void TFrmRelatorio::monta() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    titulo_ = aparencia::titulo(this, def_.titulo);
    root->addWidget(titulo_);

    auto* topo = new QHBoxLayout;
    filtros_ = new QHBoxLayout;
    // The choosers.
    if (!def_.escolhas.isEmpty()) {
        auto* grupo = new QGroupBox(def_.grupoEscolhas, this);
        grupo->setObjectName(QStringLiteral("GroupBox_Pesquisa"));
        aparencia::grupo(grupo);
        auto* gl = new QVBoxLayout(grupo);
        // Each chooser gets its own lookup list of table tb_<tabela>, ordered by NOME. `listas_`
        // owns these lists, and the combo only holds a pointer. `listas_` keeps the same order as
        // `def_.escolhas`, which `listaEscolha` relies on.
        for (const Escolha& e : def_.escolhas) {
            auto lista = aparencia::lista(
                ctx_, QStringLiteral("tb_") + e.tabela.toLower(),
                QStringLiteral("SELECT * FROM %1 ORDER BY NOME ASC").arg(e.tabela));
            auto* painel = new QFrame(grupo);
            painel->setObjectName(e.painel);
            auto* pl = new QHBoxLayout(painel);
            pl->setContentsMargins(0, 0, 0, 0);
            auto* rotulo = new QLabel(e.rotulo, painel);
            rotulo->setMinimumWidth(90);
            auto* caixa =
                new kit::LookupCombo(lista.get(), e.chave, QStringLiteral("NOME"), painel);
            caixa->setObjectName(e.objectName);
            caixa->setDialogTitle(e.dialogo);
            caixa->setDialogColumns(e.colunas);
            caixa->setClearable(e.limpavel);
            caixa->setOpensOnEntry(true);
            caixa->setMinimumWidth(320);
            kit::FieldBinder::label(rotulo, caixa);
            pl->addWidget(rotulo);
            pl->addWidget(caixa, 1);
            gl->addWidget(painel);
            // The hashes are keyed by objectName and panel name; with a repeated name, the later
            // widget is the one found.
            escolhas_.insert(e.objectName, caixa);
            paineis_.insert(e.painel, painel);
            listas_.push_back(std::move(lista));
        }
        gl->addStretch();
        filtros_->addWidget(grupo, 2);
    }
    // The period.
    auto* datas = new QGroupBox(QStringLiteral("DATAS"), this);
    datas->setObjectName(QStringLiteral("GroupBox_Datas"));
    aparencia::grupo(datas);
    auto* dl = new QGridLayout(datas);
    dataInicial_ = new kit::DateEdit(datas);
    dataInicial_->setObjectName(QStringLiteral("edit_datain"));
    dataFinal_ = new kit::DateEdit(datas);
    dataFinal_->setObjectName(QStringLiteral("edit_datafin"));
    auto* li = new QLabel(QStringLiteral("DATA INICIAL"), datas);
    auto* lf = new QLabel(QStringLiteral("DATA FINAL"), datas);
    kit::FieldBinder::label(li, dataInicial_);
    kit::FieldBinder::label(lf, dataFinal_);
    dl->addWidget(li, 0, 0);
    dl->addWidget(dataInicial_, 1, 0);
    dl->addWidget(lf, 0, 1);
    dl->addWidget(dataFinal_, 1, 1);
    // The boxes at their labels; the height the button bar gives the row stays below.
    dl->setRowStretch(2, 1);
    filtros_->addWidget(datas);
    filtros_->addStretch();
    topo->addLayout(filtros_, 1);

    // The button bar.
    botoes_ = new QFrame(this);
    botoes_->setObjectName(QStringLiteral("DBNavigator_Triagem"));
    auto* bl = new QVBoxLayout(botoes_);
    bl->setContentsMargins(0, 0, 0, 0);
    // Each call creates a command button, connects its click to the given member, and appends it
    // to the bar. The buttons therefore appear in the order of the calls below.
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica,
                           void (TFrmRelatorio::*acao)()) {
        QPushButton* b = kit::commandButton(botoes_, nome, texto, dica);
        connect(b, &QPushButton::clicked, this, acao);
        bl->addWidget(b);
        return b;
    };
    botao("Consultar", QStringLiteral("&Consultar"), QStringLiteral("Consulta registros desejados"),
          &TFrmRelatorio::Consultar);
    botao("Imprimir", QStringLiteral("&Imprimir"), QStringLiteral("Pemite imprimir a consulta"),
          &TFrmRelatorio::Imprimir);
    if (!def_.chaveLocalizar.isEmpty())
        botao("Localizar", QStringLiteral("L&ocalizar"),
              QStringLiteral("Localiza um registro específico"), &TFrmRelatorio::Localizar);
    botao("ExportarPlanilha", QStringLiteral("E&xcel"),
          QStringLiteral("Grava a consulta numa planilha (.xlsx)"),
          &TFrmRelatorio::ExportarPlanilha);
    botao("ExportarCsv", QStringLiteral("CS&V"),
          QStringLiteral("Grava a consulta num arquivo .csv"), &TFrmRelatorio::ExportarCsv);
    // Sair closes the widget directly, so it is made outside `botao`, which only takes members of
    // TFrmRelatorio. It and the stretch after it must stay the last two items of the bar, because
    // `adicionaBotao` inserts before them.
    QPushButton* sair = kit::commandButton(botoes_, "Abandonar", QStringLiteral("&Sair"),
                                           QStringLiteral("Fecha esta janela de cadastro"));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    bl->addWidget(sair);
    bl->addStretch();
    topo->addWidget(botoes_);
    root->addLayout(topo);

    // The grid and both exports use the same `def_.colunas`.
    grade_ = new kit::DataGrid(lista_.get(), def_.colunas, this);
    grade_->setObjectName(QStringLiteral("GRID_REL"));
    grade_->setAccessibleName(def_.titulo);
    grade_->setReportLook();
    root->addWidget(grade_, 1);

    // The totals, in their groups.
    totais_ = new QHBoxLayout;
    // Totals with the same `grupo` share one group box, created at the first of them. For example,
    // "Crédito" QUANT.:, "Crédito" TOTAL: and "Débito" TOTAL: make two boxes, the first holding
    // two label pairs.
    QHash<QString, QHBoxLayout*> grupos;
    for (const Total& t : def_.totais) {
        QHBoxLayout* gl = grupos.value(t.grupo);
        if (!gl) {
            auto* g = new QGroupBox(t.grupo, this);
            aparencia::grupo(g);
            gl = new QHBoxLayout(g);
            grupos.insert(t.grupo, gl);
            totais_->addWidget(g);
        }
        auto* legenda = new QLabel(t.legenda, this);
        auto* valor =
            new QLabel(t.soma.isEmpty() ? QStringLiteral("0") : QStringLiteral("R$ 0,00"), this);
        valor->setObjectName(t.objectName);
        valor->setAccessibleName(t.grupo + QLatin1Char(' ') + t.legenda);
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
        valor->setMinimumWidth(110);
        gl->addWidget(legenda);
        gl->addWidget(valor);
        rotulosTotais_.insert(t.objectName, valor);
    }
    totais_->addStretch();
    root->addLayout(totais_);
    dataInicial_->setFocus();
}

kit::LookupCombo* TFrmRelatorio::escolha(const QString& objectName) const {
    return escolhas_.value(objectName);
}

// The caption is always "SITUAÇÃO". Button ids are the indices into `textos`, and the buttons are
// named objectName_0, objectName_1 and so on.
QButtonGroup* TFrmRelatorio::grupoDeOpcoes(const QString& objectName, const QStringList& textos) {
    auto* caixa = new QGroupBox(QStringLiteral("SITUAÇÃO"), this);
    caixa->setObjectName(objectName);
    aparencia::grupo(caixa);
    auto* gl = new QHBoxLayout(caixa);
    auto* grupo = new QButtonGroup(caixa);
    for (int i = 0; i < textos.size(); ++i) {
        auto* r = new QRadioButton(textos[i], caixa);
        r->setObjectName(QStringLiteral("%1_%2").arg(objectName).arg(i));
        grupo->addButton(r, i);
        gl->addWidget(r);
    }
    // Index 1 places the group after the choosers' box when the screen has choosers. Without
    // choosers, index 0 is the dates box, so the group lands after the dates instead.
    filtros_->insertWidget(1, caixa);
    return grupo;
}

void TFrmRelatorio::escolheOpcao(QButtonGroup* grupo, int opcao) {
    if (opcao < 0) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // turned off while all the buttons are cleared. A non-negative `opcao` must be the index
        // of an existing button.
        grupo->setExclusive(false);
        for (QAbstractButton* b : grupo->buttons()) b->setChecked(false);
        grupo->setExclusive(true);
        return;
    }
    grupo->button(opcao)->setChecked(true);
}

QPushButton* TFrmRelatorio::adicionaBotao(const char* nome, const QString& texto,
                                          const QString& dica) {
    QPushButton* b = kit::commandButton(botoes_, nome, texto, dica);
    auto* bl = static_cast<QVBoxLayout*>(botoes_->layout());
    // Before "Sair" and the stretch under it.
    bl->insertWidget(bl->count() - 2, b);
    return b;
}

QLabel* TFrmRelatorio::total(const QString& objectName) const {
    return rotulosTotais_.value(objectName);
}

QWidget* TFrmRelatorio::painel(const QString& objectName) const {
    return paineis_.value(objectName);
}

// Returns the lookup list at the same index as the first chooser with this objectName, or null
// when no chooser has it.
kit::DataSet* TFrmRelatorio::listaEscolha(const QString& objectName) const {
    for (int i = 0; i < def_.escolhas.size(); ++i)
        if (def_.escolhas[i].objectName == objectName)
            return listas_[static_cast<size_t>(i)].get();
    return nullptr;
}

DadosEmpresa TFrmRelatorio::empresa() const {
    return DadosEmpresa::de(ctx_.tb_Empresa());
}

QString TFrmRelatorio::linhaFiltro(const QString& objectName) const {
    return consultado_.linhas.value(objectName);
}

QVariant TFrmRelatorio::valorConsultado(const QString& objectName) const {
    return consultado_.valores.value(objectName);
}

QString TFrmRelatorio::textoTotal(const QString& objectName) const {
    QLabel* l = rotulosTotais_.value(objectName);
    return l ? l->text() : QString();
}

bool TFrmRelatorio::podeConsultar() {
    if (dataInicial_->isEmpty() || dataFinal_->isEmpty()) {
        kit::messages().information(QStringLiteral("Entre com as datas!"),
                                    kit::MessageService::Buttons::Yes);
        // The focus goes to the first empty date box.
        kit::EditState::placeFocus(this, dataInicial_->isEmpty() ? dataInicial_ : dataFinal_);
        return false;
    }
    return true;
}

// The dialog's 0..0 range shows a busy bar, and the dialog only appears when the fetch lasts more
// than 700 ms. Auto reset and auto close are off, so it stays up until this function returns.
bool TFrmRelatorio::abreLista() {
    // A long query shows how far it went and can be stopped.
    QProgressDialog progresso(QStringLiteral("Consultando..."), QStringLiteral("Cancelar"), 0, 0,
                              this);
    progresso.setWindowTitle(def_.caption);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(700);
    progresso.setAutoReset(false);
    progresso.setAutoClose(false);
    // The data set reports the number of rows read so far. `processEvents` keeps the dialog and
    // its Cancelar button responsive, and the callback returns false once Cancelar was pressed;
    // the catch below reports a cancelled fetch.
    lista_->fetchProgress = [&progresso](int lidos) {
        progresso.setLabelText(QStringLiteral("Consultando... %L1 registros lidos").arg(lidos));
        progresso.setValue(0);
        QCoreApplication::processEvents();
        return !progresso.wasCanceled();
    };
    bool ok = false;
    try {
        lista_->open();
        ok = true;
    } catch (const kit::FetchCancelled&) {
        kit::messages().information(QStringLiteral("Consulta cancelada."));
    } catch (const fb::Error& e) {
        // A database error is shown to the operator, and the function returns false. Any other
        // exception leaves the function.
        ctx_.MostraErroBanco(e);
    }
    // The callback captures the local dialog by reference, so it must be cleared before the dialog
    // goes out of scope.
    lista_->fetchProgress = nullptr;
    return ok;
}

void TFrmRelatorio::Consultar() {
    // The progress callback runs the event loop during the fetch, so a second Consultar could
    // otherwise start while the first is still reading.
    if (consultando_)
        return;
    if (!podeConsultar())
        return;
    // A date that is not a date, or a period that ends before it starts.
    for (kit::DateEdit* d : {dataInicial_, dataFinal_})
        if (!d->isAcceptable()) {
            kit::messages().warning(
                QStringLiteral("A data \"%1\" não é uma data válida!").arg(d->text()));
            kit::EditState::placeFocus(this, d);
            return;
        }
    if (dataInicial_->date().isValid() && dataFinal_->date().isValid() &&
        dataFinal_->date() < dataInicial_->date()) {
        kit::messages().warning(
            QStringLiteral("A DATA FINAL não pode ser anterior à DATA INICIAL!"));
        kit::EditState::placeFocus(this, dataFinal_);
        return;
    }
    // A chooser whose name was erased does not filter; a name that names nothing is
    // said, rather than silently listing everything.
    for (const Escolha& e : def_.escolhas) {
        kit::LookupCombo* c = escolhas_.value(e.objectName);
        if (!c->isEnabled())
            continue;
        if (c->text().trimmed().isEmpty()) {
            c->setValue(QVariant());
        } else if (c->value().isNull()) {
            kit::messages().warning(QStringLiteral("%1 \"%2\" não está cadastrado(a)!")
                                        .arg(e.rotulo, c->text().trimmed()));
            kit::EditState::placeFocus(this, c);
            return;
        }
    }
    // The filter, in the screen's order.
    QStringList partes;
    std::vector<std::pair<QString, QVariant>> criterios;
    QVector<Escolha> ordem;
    // Only choosers named in `ordemFiltro` go into `ordem`, and names that match no chooser are
    // ignored. When at least one name matches, a chooser left out of the list neither filters nor
    // appears in the expression. When none match, every chooser is used in the order shown.
    for (const QString& nome : def_.ordemFiltro)
        for (const Escolha& e : def_.escolhas)
            if (e.objectName == nome)
                ordem << e;
    if (ordem.isEmpty())
        ordem = def_.escolhas;
    for (const Escolha& e : std::as_const(ordem)) {
        kit::LookupCombo* c = escolhas_.value(e.objectName);
        // A chooser the mode switched off keeps its choice but does not filter.
        if (e.fragmento.isEmpty() || !c->isEnabled() || c->value().isNull())
            continue;
        // This text only feeds `expressao_`: "CDRECURSO = %1" with code 12 gives "CDRECURSO = 12".
        // The rows themselves are filtered by the pair added below, compared with `mesmoCodigo` on
        // `e.chave`.
        partes << e.fragmento.arg(c->value().toString());
        criterios.emplace_back(e.chave, c->value());
    }
    // The screen's other criteria, after the choosers'.
    std::vector<std::function<bool(const kit::DataSet&)>> outros;
    for (const Criterio& c : outrosCriterios()) {
        partes << c.texto;
        outros.push_back(c.aceita);
    }
    // The parts are joined with " AND ", and the result is empty when nothing filtered.
    expressao_ = partes.join(QStringLiteral(" AND "));

    consultando_ = true;
    botoes_->setEnabled(false);
    // The previous filter is dropped before the query is reopened. The new filter is set only
    // after a successful open, so a failed or cancelled query leaves the list unfiltered.
    lista_->close();
    lista_->setFiltered(false);
    lista_->setParam(QStringLiteral("PDTINI"), dataInicial_->date());
    lista_->setParam(QStringLiteral("PDTFIN"), dataFinal_->date());
    parametros(*lista_);
    const bool aberta = abreLista();
    if (aberta) {
        // What this result was asked with, for the printout and the exports.
        consultado_ = {};
        consultado_.titulo = titulo_->text();
        consultado_.inicial = dataInicial_->text();
        consultado_.final_ = dataFinal_->text();
        for (const Escolha& e : def_.escolhas) {
            const kit::LookupCombo* c = escolhas_.value(e.objectName);
            // A chooser the mode switched off did not filter, and is not printed.
            const QString texto = c->text().trimmed();
            // A line is recorded only for an enabled chooser that shows a name. The code is
            // recorded for every chooser, disabled ones included.
            if (c->isEnabled() && !texto.isEmpty())
                consultado_.linhas.insert(e.objectName, e.legenda + texto);
            consultado_.valores.insert(e.objectName, c->value());
        }
        // The predicate holds copies of the criteria, so changing a chooser afterwards does not
        // change the rows until the next Consultar. A row must pass every criterion.
        lista_->setFilter([criterios, outros](const kit::DataSet& d) {
            for (const auto& [campo, codigo] : criterios)
                if (!mesmoCodigo(d.value(campo), codigo))
                    return false;
            for (const auto& aceita : outros)
                if (!aceita(d))
                    return false;
            return true;
        });
        lista_->setFiltered(true);
    }
    botoes_->setEnabled(true);
    consultando_ = false;
    // The totals run after the filter is set, so they count the rows shown. They also run after a
    // failure, and an inactive list gives 0 and R$ 0,00.
    totaliza();
    if (aberta)
        depoisDaConsulta();
    kit::EditState::placeFocus(this, grade_);
}

void TFrmRelatorio::totaliza() {
    for (const Total& t : def_.totais) {
        Money soma;
        int quantos = 0;
        if (lista_->isActive())
            for (int r = 0; r < lista_->recordCount(); ++r) {
                // A row that the total's predicate rejects is neither counted nor summed. A null
                // or invalid money value is still counted but adds nothing. For example, 10.50,
                // null and 4.25 give a count of 3 and a sum of 14.75.
                if (t.conta && !t.conta(*lista_, r))
                    continue;
                ++quantos;
                if (!t.soma.isEmpty()) {
                    const QVariant v = lista_->valueAt(r, t.soma);
                    if (v.isValid() && !v.isNull())
                        soma += v.value<Money>();
                }
            }
        rotulosTotais_.value(t.objectName)
            ->setText(t.soma.isEmpty()
                          ? QString::number(quantos)
                          : QStringLiteral("R$ ") + soma.format(QStringLiteral("#,##0.00")));
    }
    // The walk leaves the last row current.
    if (lista_->isActive() && !lista_->isEmpty())
        lista_->last();
}

void TFrmRelatorio::Imprimir() {
    // The hook runs before the emptiness check, so a subclass that narrows the list, for example
    // to its selected rows, is judged by what will actually print.
    antesDeImprimir(*lista_);
    if (!lista_->isActive() || lista_->isEmpty()) {
        kit::messages().information(QStringLiteral("Não há itens para impressão!"),
                                    kit::MessageService::Buttons::Yes);
        return;
    }
    std::unique_ptr<kit::report::Report> r = layout();
    // A screen whose layout returns null gets no preview.
    if (!r)
        return;
    r->documentName = def_.nomeDocumento;
    kit::report::printService().preview(*r, this);
    kit::EditState::placeFocus(this, grade_);
}

void TFrmRelatorio::Localizar() {
    LocalizaNaConsulta(*lista_, def_.chaveLocalizar, def_.promptLocalizar, def_.naoLocalizado,
                       grade_);
}

void LocalizaNaConsulta(kit::DataSet& lista, const QString& campo, const QString& prompt,
                        const QString& naoLocalizado, QWidget* grade) {
    if (!lista.isActive() || lista.isEmpty()) {
        kit::messages().information(QStringLiteral(
            " Faça uma consulta primeiramente, para localizar dentro desta consulta!"));
        return;
    }
    const std::optional<QString> numero =
        kit::messages().input(QStringLiteral("Localizar"), prompt);
    // A cancelled or blank answer does nothing.
    if (!numero || numero->trimmed().isEmpty())
        return;
    // The number as typed, exactly: 123 does not find 1234.
    for (int r = 0; r < lista.recordCount(); ++r) {
        const QVariant v = lista.valueAt(r, campo);
        // Null values are skipped, and the trimmed texts must be equal. Of several matching rows,
        // the first one becomes current.
        if (v.isValid() && !v.isNull() && v.toString().trimmed() == numero->trimmed()) {
            lista.setCurrentIndex(r);
            kit::EditState::placeFocus(grade->window(), grade);
            return;
        }
    }
    kit::messages().warning(naoLocalizado);
}

// The spreadsheet's title carries the queried period, as "title - initial a final", while the CSV
// export below gets only the title. Both use the texts recorded at the last query, not what the
// boxes show now.
void TFrmRelatorio::ExportarPlanilha() {
    exporta::exportaLista(*lista_, def_.colunas,
                          tituloConsultado() + QStringLiteral(" - ") + textoInicial() +
                              QStringLiteral(" a ") + textoFinal(),
                          def_.nomeDocumento, exporta::Formato::Planilha);
}

void TFrmRelatorio::ExportarCsv() {
    exporta::exportaLista(*lista_, def_.colunas, tituloConsultado(), def_.nomeDocumento,
                          exporta::Formato::Csv);
}

bool TFrmRelatorio::eventFilter(QObject* watched, QEvent* event) {
    // This runs for every event of the application. `enterMovesFocus` decides whether the event is
    // consumed, and it is given `focusNextChild` as the way to move the focus.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}
