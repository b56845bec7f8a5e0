/*
 * Shows one of six comparative analyses of entries as a pivot table, filled from the entries of a
 * chosen period and, depending on the screen, one chosen resource, activity or supplier. The Tela
 * value selects a static Familia entry giving the caption, the SQL, the filter kind and its
 * parameter, the dimensions, the initial row/column map and the chart axis. monta builds the bars
 * from that entry. Buscar checks the inputs, has leFatos read the rows into a FactTable while
 * keeping the window responsive, then hands the table to the pivot. The exports and printing start
 * from planilha(), which adds the query's description (consultado_) as notes. buscando_ and
 * fechando_ let a close requested during a read wait until the read stops.
 */
#include "analyses/UPanoramico.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/pivot/export.h"
#include "kit/report/printservice.h"
#include "kit/ui/jpeg.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"
#include "reports/UExporta.h"

using kit::pivot::ChartAxis;

namespace {

// The columns the analyses use of an entry; the rest of the row is never read.
const QString kColunas =
    QStringLiteral("SELECT CDATIVIDADE, CDFORNECEDOR, CDRECURSO, DATA, VALOR FROM LANCAMENTO");

using D = TFrmPanoramico::Dimensao;
using C = TFrmPanoramico::Campo;

// Each helper builds a Dimensao from the field it reads, its alias, its caption, the label for a
// missing value and a flag that monta passes on to the pivot's dimension as is.
D atividade(const char* alias, bool ordenada) {
    return {C::Atividade, QString::fromLatin1(alias), QStringLiteral("ATIVIDADE"),
            QStringLiteral("SEM ATIVIDADE"), ordenada};
}
D recurso() {
    return {C::Recurso, QStringLiteral("Recurso"), QStringLiteral("RECURSO"),
            QStringLiteral("SEM RECURSO"), true};
}
D fornecedor() {
    return {C::Fornecedor, QStringLiteral("fornecedor"), QStringLiteral("FORNECEDOR"),
            QStringLiteral("SEM FORNECEDOR"), true};
}
D mes(const char* alias, const QString& nome) {
    return {C::Mes, QString::fromLatin1(alias), nome, QStringLiteral("[Null]"), false};
}

// Appends the period to a filter; DTINICIO and DTFIM are bound in leFatos. For example, "TIPO =
// 'C'" becomes "... FROM LANCAMENTO WHERE TIPO = 'C' AND DATA >= :DTINICIO AND DATA <= :DTFIM
// ORDER BY DATA".
QString periodo(const QString& filtro) {
    return kColunas + QStringLiteral(" WHERE ") + filtro +
           QStringLiteral(" AND DATA >= :DTINICIO AND DATA <= :DTFIM ORDER BY DATA");
}

// Where the operator's last export folder is kept.
QSettings preferencias() {
    // An INI file in the user's scope, shared by every analysis screen.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tesouraria"),
                     QStringLiteral("analises"));
}

}  // namespace

// When the desktop says it has no program for the file's type the file is not handed
// over (its launcher would fail without a word).
bool TFrmPanoramico::abreNoDesktop(const QString& path) {
    // When xdg-mime exists, it is asked for the default program of the file's MIME type. An empty
    // answer from a normal exit within 3 s means none, so false is returned. A missing xdg-mime, a
    // timeout or a crash falls through to the desktop open.
    const QString consulta = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!consulta.isEmpty()) {
        QProcess p;
        p.start(consulta, {QStringLiteral("query"), QStringLiteral("default"),
                           QMimeDatabase().mimeTypeForFile(path).name()});
        if (p.waitForFinished(3000) && p.exitStatus() == QProcess::NormalExit &&
            p.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    // The result is whatever the desktop reports for the open request.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// A replaceable hook for opening exported files, defaulting to the desktop. passoLeitura is the
// number of rows after which a read always lets the window process events.
std::function<bool(const QString&)> TFrmPanoramico::abridor = TFrmPanoramico::abreNoDesktop;
int TFrmPanoramico::passoLeitura = 2000;

// The table is built once, on the first call, and lives for the whole program. The third entry
// (expenses per resource) is the only one with a second SQL without the resource condition, used
// when no resource is chosen. Its chooser is the only optional one.
const TFrmPanoramico::Familia& TFrmPanoramico::familia(Tela tela) {
    using F = Filtro;
    static const Familia familias[] = {
        {QStringLiteral("Tfrm_relPanoramico"),
         QStringLiteral("Gráfico Comparativo ANALÍTICO"),
         1070,
         periodo(QStringLiteral("( VALOR > 0) AND TIPO = 'D'")),
         QString(),
         F::Nenhum,
         QString(),
         false,
         QStringLiteral("Digite a Data!!!"),
         {atividade("Atividade", true), recurso(), fornecedor(), mes("Mes", QStringLiteral("MÊS"))},
         {0},
         {3},
         ChartAxis::Rows,
         190},
        {QStringLiteral("Tfrm_relPanoramico_Receitas"),
         QStringLiteral("Gráfico Comparativo de RECEITAS"),
         1060,
         periodo(QStringLiteral("( VALOR > 0) AND TIPO = 'C'")),
         QString(),
         F::Nenhum,
         QString(),
         false,
         QStringLiteral("Digite a Data!!!"),
         {recurso(), mes("Mes", QStringLiteral("MÊS"))},
         {0},
         {1},
         ChartAxis::Rows,
         120},
        {QStringLiteral("Tfrm_relPanoramicoRecurso"),
         QStringLiteral("Gráfico Comparativo de DESPESAS por RECURSO"),
         1040,
         periodo(QStringLiteral("CDRECURSO =:CDREC AND TIPO = 'D' AND VALOR > 0")),
         periodo(QStringLiteral("TIPO ='D' AND VALOR > 0")),
         F::Recurso,
         QStringLiteral("CDREC"),
         false,
         QStringLiteral("Digite o Recurso e o intervalo de Datas!!!"),
         {atividade("Atividade", true), mes("Mes", QStringLiteral("MÊS"))},
         {0},
         {1},
         ChartAxis::Rows,
         120},
        {QStringLiteral("Tfrm_relPanoramicoRecurso_C"),
         QStringLiteral("Gráfico Comparativo de RECEITAS por RECURSO"),
         1050,
         periodo(QStringLiteral("CDRECURSO =:CDREC AND TIPO = 'C' AND VALOR > 0")),
         QString(),
         F::Recurso,
         QStringLiteral("CDREC"),
         true,
         QStringLiteral("Digite o Recurso e o intervalo de Datas!!!"),
         {atividade("Atividade", true), mes("Mes", QStringLiteral("MÊS"))},
         {0},
         {1},
         ChartAxis::Rows,
         120},
        {QStringLiteral("TFrm_RelPanoramicoAtividade"),
         QStringLiteral("Gráfico Comparativo de DESPESAS por ATIVIDADE"),
         1020,
         periodo(QStringLiteral("CDATIVIDADE =:CDATIV AND TIPO = 'D' AND VALOR > 0")),
         QString(),
         F::Atividade,
         QStringLiteral("CDATIV"),
         true,
         QStringLiteral("Digite a Atividade e o intervalo de Datas!!!"),
         {atividade("atividade", false), mes("mes1", QStringLiteral("MES"))},
         {1},
         {0},
         ChartAxis::Rows,
         120},
        {QStringLiteral("TFrm_relPanoramicoFornecedor"),
         QStringLiteral("Gráfico Comparativo de DESPESAS por FORNECEDOR"),
         1030,
         periodo(QStringLiteral("CDFORNECEDOR =:CDFORN AND TIPO = 'D' AND VALOR > 0")),
         QString(),
         F::Fornecedor,
         QStringLiteral("CDFORN"),
         true,
         QStringLiteral("Digite o Fornecedor e o intervalo de Datas!!!"),
         {atividade("atividade", false), mes("mes1", QStringLiteral("MES"))},
         {0},
         {1},
         ChartAxis::Columns,
         120},
    };
    // The Tela value is the index, so the entries must stay in the same order as the enum.
    return familias[static_cast<int>(tela)];
}

// fam_ refers into the static table, so it stays valid for the window's life. The filter is
// installed on the whole application so Enter moves focus in every child editor.
TFrmPanoramico::TFrmPanoramico(Contexto& contexto, Tela tela, QWidget* parent)
    : QWidget(parent), ctx_(contexto), tela_(tela), fam_(familia(tela)) {
    aparencia::tela(this, fam_.classe, fam_.caption);
    setProperty("topicoAjuda", fam_.ajuda);
    monta();
    qApp->installEventFilter(this);
}

TFrmPanoramico::~TFrmPanoramico() {
    // Removed here so the application-wide filter doesn't call into a window being destroyed.
    qApp->removeEventFilter(this);
    delete escolha_;  // before the list it shows
    escolha_ = nullptr;
}

void TFrmPanoramico::monta() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    pivot_ = new kit::pivot::PivotWidget(this);
    pivot_->setObjectName(QStringLiteral("PivotCube1"));
    pivot_->grid()->setObjectName(QStringLiteral("PivotGrid1"));
    // The measure "VALOR" as "########0.00##": reais without a thousands separator.
    kit::pivot::Captions legendas;
    legendas.moneyFormat = QStringLiteral("0.00");
    pivot_->setCaptions(legendas);
    root->addWidget(pivot_);
    chart_ = new kit::pivot::Chart(this);
    chart_->setObjectName(QStringLiteral("PivotChart1"));
    // The chart's axis comes from the family; only the supplier screen charts by columns.
    chart_->setAxis(fam_.eixo);
    // Never on the screen: any change of the map hides it.
    connect(pivot_, &kit::pivot::PivotWidget::mapChanged, chart_, &QWidget::hide);

    // The dimensions bar: the period, the chooser, Buscar.
    QHBoxLayout* barra = pivot_->dimensionBar();
    // Each date box gets a label bound to it and both are appended to the dimension bar, so the
    // order of calls gives the left-to-right order.
    const auto caixaData = [&](const char* nome, const QString& rotulo) {
        auto* l = new QLabel(rotulo, this);
        auto* e = new kit::DateEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMinimumWidth(110);
        kit::FieldBinder::label(l, e);
        barra->addWidget(l);
        barra->addWidget(e);
        return e;
    };
    inicial_ = caixaData("edit_inicial", QStringLiteral("Data Inicio"));
    final_ = caixaData("edit_final", QStringLiteral("Data Final"));
    // Screens without a filter get only the dates and Buscar. The default case covers Fornecedor,
    // the one kind left once Nenhum is excluded.
    if (fam_.filtro != Filtro::Nenhum) {
        struct {
            const char* nome;
            QString rotulo, tabela, chave, dialogo;
            QVector<kit::GridColumn> colunas;
        } e;
        switch (fam_.filtro) {
            case Filtro::Recurso:
                e = {"LKP_Recurso",
                     QStringLiteral("Recurso"),
                     QStringLiteral("RECURSO"),
                     QStringLiteral("CDRECURSO"),
                     QStringLiteral("Escolha o Recurso"),
                     {kit::GridColumn("NOME", "RECURSO", 40),
                      kit::GridColumn("NUMCONTA", "Nº CONTA", 10)}};
                break;
            case Filtro::Atividade:
                e = {"LKP_ATIVIDADE",
                     QStringLiteral("Atividade"),
                     QStringLiteral("ATIVIDADE"),
                     QStringLiteral("CDATIVIDADE"),
                     QStringLiteral("Escolha a Atividade"),
                     {kit::GridColumn("NOME", "ATIVIDADE", 40)}};
                break;
            default:
                e = {"LKP_FORNECEDOR",
                     QStringLiteral("Fornecedor"),
                     QStringLiteral("FORNECEDOR"),
                     QStringLiteral("CDFORNECEDOR"),
                     QStringLiteral("Escolha o Fornecedor"),
                     {kit::GridColumn("NOME", "FORNECEDOR", 40)}};
                break;
        }
        // The list holds the table's rows ordered by name and is what escolha_ shows; hence the
        // destructor deletes escolha_ first.
        lista_ = aparencia::lista(ctx_, QStringLiteral("tb_") + e.tabela.toLower(),
                                  QStringLiteral("select * FROM %1 ORDER BY NOME").arg(e.tabela));
        painelEscolha_ = new QFrame(this);
        painelEscolha_->setObjectName(fam_.filtro == Filtro::Recurso
                                          ? QStringLiteral("PN_RECURSO")
                                          : QStringLiteral("PN_ESCOLHA"));
        auto* pl = new QHBoxLayout(painelEscolha_);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* rotulo = new QLabel(e.rotulo, painelEscolha_);
        escolha_ =
            new kit::LookupCombo(lista_.get(), e.chave, QStringLiteral("NOME"), painelEscolha_);
        escolha_->setObjectName(QString::fromLatin1(e.nome));
        escolha_->setDialogTitle(e.dialogo);
        escolha_->setDialogColumns(e.colunas);
        // The chooser can't be cleared from the widget itself; only modoGeral clears it.
        escolha_->setClearable(false);
        escolha_->setMinimumWidth(260);
        kit::FieldBinder::label(rotulo, escolha_);
        pl->addWidget(rotulo);
        pl->addWidget(escolha_, 1);
        barra->addWidget(painelEscolha_);
    }
    buscar_ = kit::commandButton(this, "bt_buscar", QStringLiteral("Buscar"),
                                 QStringLiteral("Lê os lançamentos do período"));
    connect(buscar_, &QPushButton::clicked, this, &TFrmPanoramico::Buscar);
    barra->addWidget(buscar_);

    // The measure bar: the exports.
    const auto botao = [&](const char* nome, const QString& texto, void (TFrmPanoramico::*acao)()) {
        QPushButton* b = kit::commandButton(this, nome, texto);
        connect(b, &QPushButton::clicked, this, acao);
        pivot_->measureBar()->addWidget(b);
    };
    botao("bt_excel", QStringLiteral("Gerar Relatório EXCEL"), &TFrmPanoramico::GerarExcel);
    botao("bt_html", QStringLiteral("Gera Relatório HTML"), &TFrmPanoramico::GerarHtml);
    botao("bt_imprimir", QStringLiteral("Imprimir"), &TFrmPanoramico::Imprimir);

    // The map indexes these dimensions. In the first family, rows {0} is the activity and columns
    // {3} the month.
    QVector<kit::pivot::Dimension> dims;
    for (const Dimensao& d : fam_.dimensoes) dims.append({d.alias, d.nome, d.vazio, d.ordenada});
    kit::pivot::Map mapa;
    mapa.rows = fam_.linhas;
    mapa.columns = fam_.colunas;
    pivot_->setDimensions(dims, mapa);
    // Fixed column width of 190 for the analytic screen and 120 for the others.
    pivot_->setFixedColumnWidth(fam_.larguraFixa);
    pivot_->orderTabs();
    inicial_->setFocus();
}

void TFrmPanoramico::modoGeral(bool geral) {
    // Only the expense-per-resource screen has a general mode.
    if (!painelEscolha_ || tela_ != Tela::Recurso)
        return;
    // The table of one mode is not shown under the other's caption.
    if (geral != geral_) {
        // Switching mode drops the table, the count and the notes; calling again with the same
        // mode keeps them.
        pivot_->switchOff();
        fatos_ = 0;
        consultado_.clear();
    }
    geral_ = geral;
    // In general mode every resource is read: the chooser goes, and its choice with it.
    if (geral)
        escolha_->setValue(QVariant());
    painelEscolha_->setVisible(!geral);
    setWindowTitle(geral ? QStringLiteral("Gráfico Comparativo de Despesas Geral ") : fam_.caption);
    kit::EditState::placeFocus(this, inicial_);
}

// The chooser's label for messages and the export notes; empty when the screen has no chooser.
QString TFrmPanoramico::rotuloEscolha() const {
    switch (fam_.filtro) {
        case Filtro::Recurso:
            return QStringLiteral("Recurso");
        case Filtro::Atividade:
            return QStringLiteral("Atividade");
        case Filtro::Fornecedor:
            return QStringLiteral("Fornecedor");
        case Filtro::Nenhum:
            break;
    }
    return {};
}

bool TFrmPanoramico::confereEntradas() {
    // In general mode, or with no chooser, no code is expected.
    const bool comEscolha = escolha_ && !geral_;
    const bool faltaData = inicial_->isEmpty() || final_->isEmpty();
    // A code is required only where the family marks it so. On the expense-per-resource screen an
    // empty chooser means every resource.
    const bool faltaCodigo = comEscolha && fam_.obrigatorio && escolha_->value().isNull();
    if (faltaData || faltaCodigo) {
        kit::messages().information(fam_.mensagem);
        // Focus goes to the first missing input: the start date, then the end date, then the
        // chooser.
        kit::EditState::placeFocus(this, inicial_->isEmpty() ? inicial_
                                         : final_->isEmpty() ? final_
                                                             : static_cast<QWidget*>(escolha_));
        return false;
    }
    for (kit::DateEdit* d : {inicial_, final_})
        if (!d->date().isValid()) {
            kit::messages().warning(
                QStringLiteral("A data \"%1\" não é uma data válida!").arg(d->text()));
            kit::EditState::placeFocus(this, d);
            return false;
        }
    // For example, a start of 10/03/2024 and an end of 01/03/2024 stop here, with focus on the end
    // date.
    if (final_->date() < inicial_->date()) {
        kit::messages().warning(
            QStringLiteral("A Data Final não pode ser anterior à Data Inicio!"));
        kit::EditState::placeFocus(this, final_);
        return false;
    }
    // A name typed that names nothing is said, rather than reading every entry.
    if (comEscolha && escolha_->value().isNull() && !escolha_->text().trimmed().isEmpty()) {
        kit::messages().warning(QStringLiteral("%1 \"%2\" não está cadastrado(a)!")
                                    .arg(rotuloEscolha(), escolha_->text().trimmed()));
        kit::EditState::placeFocus(this, escolha_);
        return false;
    }
    return true;
}

void TFrmPanoramico::Buscar() {
    // leFatos processes events while reading, so a second click on Buscar would otherwise start a
    // read nested inside the first.
    if (buscando_ || !confereEntradas())
        return;
    buscando_ = true;
    // The old table is dropped before reading; on failure or cancel the pivot stays off and fatos_
    // stays 0.
    pivot_->switchOff();
    fatos_ = 0;
    kit::pivot::FactTable fatos(pivot_->dimensions());
    consultado_.clear();
    if (leFatos(fatos)) {
        fatos_ = fatos.size();
        consultado_ << QStringLiteral("Período: %1 a %2")
                           .arg(inicial_->date().toString(QStringLiteral("dd/MM/yyyy")),
                                final_->date().toString(QStringLiteral("dd/MM/yyyy")));
        // The chosen item enters the notes only when a code was actually used.
        if (escolha_ && !geral_ && !escolha_->value().isNull())
            consultado_ << QStringLiteral("%1: %2").arg(rotuloEscolha(),
                                                        escolha_->text().trimmed());
        pivot_->switchOn(std::move(fatos));
    }
    chart_->hide();
    buscando_ = false;
    // Closed while reading: the reading stopped, now the window goes.
    if (fechando_) {
        // Deferred so the close happens after Buscar returns and buscando_ is already false, so
        // closeEvent then accepts it.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // A successful read of no rows leaves the pivot on but empty; the operator is told and sent
    // back to the dates.
    if (pivot_->isOn() && fatos_ == 0) {
        kit::messages().information(QStringLiteral("Nenhum lançamento encontrado no período."));
        kit::EditState::placeFocus(this, inicial_);
        return;
    }
    kit::EditState::placeFocus(this, pivot_->grid());
}

void TFrmPanoramico::closeEvent(QCloseEvent* event) {
    // During a read the close is refused and remembered; leFatos notices fechando_ at its next
    // event pass and stops, and Buscar then closes the window.
    if (buscando_) {
        fechando_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TFrmPanoramico::leFatos(kit::pivot::FactTable& fatos) {
    // The SQL of this search: the general one when the expense-per-resource screen
    // has no resource chosen (always so in general mode).
    const bool comCodigo = escolha_ && !geral_ && !escolha_->value().isNull();
    // Families with no general SQL always use their own.
    const QString sql = (!comCodigo && !fam_.sqlGeral.isEmpty()) ? fam_.sqlGeral : fam_.sql;

    // A range of 0 to 0 gives a busy indicator. Automatic reset and close are off, so the repeated
    // setValue(0) calls during the read never close it; it disappears when the function returns.
    QProgressDialog progresso(QStringLiteral("Consultando..."), QStringLiteral("Cancelar"), 0, 0,
                              this);
    progresso.setWindowTitle(windowTitle());
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(700);
    progresso.setAutoReset(false);
    progresso.setAutoClose(false);
    progresso.setValue(0);  // from here the dialog shows itself after 0,7 s
    QElapsedTimer desde;
    desde.start();
    try {
        kit::Database& db = ctx_.DB_ZEL();
        // The names and the entries are read through this one read-only transaction.
        fb::Transaction tr(db.connection(), fb::Transaction::Access::ReadOnly);
        // The names behind the codes, as they are now.
        const auto nomes = [&tr](const QString& tabela, const QString& chave, int corte) {
            QHash<qlonglong, QString> out;
            fb::Statement st(tr, QStringLiteral("SELECT %1, NOME FROM %2").arg(chave, tabela));
            st.execute();
            while (st.fetch())
                out.insert(st.value(0).toLongLong(), st.value(1).toString().left(corte));
            return out;
        };
        // Both arrays are indexed by Campo. With the select's columns CDATIVIDADE, CDFORNECEDOR,
        // CDRECURSO, DATA, VALOR, Recurso reads column 2, Fornecedor column 1 and the month the
        // date in column 3.
        std::array<QHash<qlonglong, QString>, 3> porCodigo;
        std::array<int, 4> coluna{0, 2, 1, 3};  // of the select, per Campo
        // Each names table is loaded at most once, and only when a dimension shows it.
        for (const Dimensao& d : fam_.dimensoes) {
            if (d.campo == Campo::Atividade && porCodigo[0].isEmpty())
                porCodigo[0] =
                    nomes(QStringLiteral("ATIVIDADE"), QStringLiteral("CDATIVIDADE"), 40);
            if (d.campo == Campo::Recurso && porCodigo[1].isEmpty())
                porCodigo[1] = nomes(QStringLiteral("RECURSO"), QStringLiteral("CDRECURSO"), 40);
            if (d.campo == Campo::Fornecedor && porCodigo[2].isEmpty())
                porCodigo[2] =
                    nomes(QStringLiteral("FORNECEDOR"), QStringLiteral("CDFORNECEDOR"), 40);
        }
        fb::Statement st(tr, sql);
        st.bind(QStringLiteral("DTINICIO"), inicial_->date());
        st.bind(QStringLiteral("DTFIM"), final_->date());
        // The general SQL has no code parameter, so the code is bound only where the statement has
        // one.
        if (comCodigo && st.hasParameter(fam_.parametro))
            st.bind(fam_.parametro, escolha_->value());
        st.execute();
        const int n = static_cast<int>(fam_.dimensoes.size());
        // Each code (or month) is looked up once.
        std::vector<QHash<qlonglong, int>> membros(static_cast<size_t>(n));
        std::vector<int> vazio(static_cast<size_t>(n), -1);
        std::vector<int> m(static_cast<size_t>(n));
        qsizetype lidos = 0;
        while (st.fetch()) {
            for (int i = 0; i < n; ++i) {
                const Dimensao& d = fam_.dimensoes[i];
                const auto idx = static_cast<size_t>(i);
                const QVariant v = st.value(coluna[static_cast<size_t>(d.campo)]);
                if (v.isNull()) {
                    if (vazio[idx] < 0)
                        vazio[idx] = fatos.member(i, QString());
                    m[idx] = vazio[idx];
                    continue;
                }
                // A month's key is year × 12 + month, one number per calendar month; March 2024
                // gives 2024 × 12 + 3 = 24291.
                const qlonglong chave = d.campo == Campo::Mes
                                            ? v.toDate().year() * 12LL + v.toDate().month()
                                            : v.toLongLong();
                auto it = membros[idx].constFind(chave);
                if (it == membros[idx].constEnd()) {
                    // Only a key not met before is named. A code missing from the names table gets
                    // an empty name.
                    const QString nome = d.campo == Campo::Mes
                                             ? NomeDoMes(v.toDate()) + QLatin1Char(' ') +
                                                   QString::number(v.toDate().year())
                                             : porCodigo[static_cast<size_t>(d.campo)].value(chave);
                    it = membros[idx].insert(chave, fatos.member(i, nome));
                }
                m[idx] = it.value();
            }
            // m holds one member index per dimension, in the order of fam_.dimensoes; the value is
            // VALOR, column 4.
            fatos.append(m.data(), st.value(4).value<kit::Money>());
            // The window answers (and the progress shows) every tenth of a second.
            if (++lidos % passoLeitura == 0 || (lidos % 256 == 0 && desde.elapsed() >= 100)) {
                progresso.setLabelText(
                    QStringLiteral("Consultando... %L1 lançamentos lidos").arg(lidos));
                progresso.setValue(0);
                QCoreApplication::processEvents();
                desde.restart();
                // On cancel or close, the partial facts are cleared and false is returned; the
                // message is shown only for a cancel, since a closing window needs none.
                if (progresso.wasCanceled() || fechando_) {
                    fatos.clear();
                    if (!fechando_)
                        kit::messages().information(QStringLiteral("Consulta cancelada."));
                    return false;
                }
            }
        }
        return true;
    } catch (const fb::Error& e) {
        // A database error is shown and the pivot stays off.
        ctx_.MostraErroBanco(e);
        return false;
    }
}

// The remembered folder is used only while it still exists as a directory; otherwise the user's
// documents folder.
QString TFrmPanoramico::pastaExportacao() const {
    const QString lembrada =
        preferencias().value(QStringLiteral("Analises/PastaExportacao")).toString();
    if (!lembrada.isEmpty() && QFileInfo(lembrada).isDir())
        return lembrada;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Only the folder is kept, and only after a file was written successfully.
void TFrmPanoramico::lembraPasta(const QString& arquivo) {
    preferencias().setValue(QStringLiteral("Analises/PastaExportacao"),
                            QFileInfo(arquivo).absolutePath());
}

// If the chosen name has no extension, the suggested one's is added: "analise" with a suggested
// "X.xlsx" becomes "analise.xlsx". A cancelled dialog gives no value.
std::optional<QString> TFrmPanoramico::perguntaArquivo(const QString& titulo, const QString& nome,
                                                       const QString& filtro) {
    std::optional<QString> caminho =
        kit::messages().saveFileName(titulo, pastaExportacao() + QLatin1Char('/') + nome, filtro);
    if (caminho && QFileInfo(*caminho).suffix().isEmpty())
        *caminho += QLatin1Char('.') + QFileInfo(nome).suffix();
    return caminho;
}

// Notes follow the order: the period and chosen item, then the pivot's own filter notes.
kit::pivot::Sheet TFrmPanoramico::planilha() const {
    kit::pivot::Sheet folha = kit::pivot::sheetOf(*pivot_->model());
    folha.notes << consultado_ << pivot_->filterNotes();
    return folha;
}

QString TFrmPanoramico::nomeArquivo() const {
    // The caption, without what a file name should not carry.
    QString nome = windowTitle().trimmed();
    nome.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("-"));
    return nome;
}

void TFrmPanoramico::GerarExcel() {
    if (pivot_->table().isEmpty()) {
        kit::messages().information(QStringLiteral("Não há dados para exportar!"));
        return;
    }
    const auto caminho = perguntaArquivo(QStringLiteral("Gerar Relatório EXCEL"),
                                         nomeArquivo() + QStringLiteral(".xlsx"),
                                         QStringLiteral("Planilha (*.xlsx)"));
    if (!caminho)
        return;
    if (!kit::pivot::writeXlsx(planilha(), windowTitle(), *caminho)) {
        kit::messages().error(exporta::falhaGravacao(*caminho));
        return;
    }
    lembraPasta(*caminho);
    // The file is opened only when the operator agrees; if no program can open it, the path is
    // given instead.
    if (kit::messages().confirm(QStringLiteral("Planilha gravada em \"%1\".\nDeseja abri-la agora?")
                                    .arg(QDir::toNativeSeparators(*caminho))) &&
        !abridor(*caminho))
        kit::messages().warning(
            QStringLiteral("Não há programa de planilhas instalado para abrir o arquivo.\n"
                           "A planilha foi gravada em \"%1\".")
                .arg(QDir::toNativeSeparators(*caminho)));
}

void TFrmPanoramico::GerarHtml() {
    // Only with entries read and something in the table.
    if (fatos_ == 0 || pivot_->table().isEmpty())
        return;
    const auto caminho = perguntaArquivo(QStringLiteral("Gera Relatório HTML"),
                                         nomeArquivo() + QStringLiteral(".html"),
                                         QStringLiteral("Página HTML (*.html *.htm)"));
    if (!caminho)
        return;
    // The chart is drawn from the pivot's model only to become the page's JPEG image, then hidden
    // again.
    const QByteArray jpeg = kit::encodeJpeg(chart_->render(*pivot_->model()));
    chart_->hide();
    if (!kit::pivot::writeHtml(planilha(), windowTitle(), jpeg, *caminho)) {
        kit::messages().error(exporta::falhaGravacao(*caminho));
        return;
    }
    lembraPasta(*caminho);
    // The page is opened without asking.
    if (!abridor(*caminho))
        kit::messages().warning(QStringLiteral("Não há navegador instalado para abrir a página.\n"
                                               "Ela foi gravada em \"%1\".")
                                    .arg(QDir::toNativeSeparators(*caminho)));
}

void TFrmPanoramico::Imprimir() {
    if (pivot_->table().isEmpty()) {
        kit::messages().information(QStringLiteral("Não há dados para imprimir!"));
        return;
    }
    const kit::pivot::Sheet folha = planilha();
    // Margins: left 20, top 5, right 5, bottom 5; on its side when the table is wide.
    kit::report::PageSetup pagina = kit::report::PageSetup::a4Portrait();
    // More than 8 columns turns the page to landscape.
    if (folha.columns > 8)
        pagina = kit::report::PageSetup::a4Landscape();
    pagina.margins(5, 5, 20, 5);
    const auto relatorio = kit::pivot::printReport(folha, windowTitle(), pagina);
    kit::report::printService().preview(*relatorio, this);
    kit::EditState::placeFocus(this, pivot_->grid());
}

bool TFrmPanoramico::eventFilter(QObject* watched, QEvent* event) {
    // Every event in the application passes here. Enter handling is left to EditState, which moves
    // focus to the next child; its answer decides whether the event is consumed.
    return kit::EditState::enterMovesFocus(this, watched, event, [this] { focusNextChild(); });
}
