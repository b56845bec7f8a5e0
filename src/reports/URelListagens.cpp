/*
 * Builds the transmittal-list screens. TFrmRelListagem adds the shared behaviour: rows are marked
 * with TIRAIMPRESSAO set to "S" or "N" in the in-memory list only, printing and sending narrow the
 * list to marked rows, and Enviar runs the screen's Envio update for each marked row inside one
 * write transaction. That update tests the state each row was listed in, so a row changed
 * elsewhere since the query yields zero affected rows and aborts the whole send. Notes,
 * commitments and contracts screens subclass it with their own query, Envio and printed columns;
 * the pending screen derives from TFrmRelatorio directly and only lists and prints.
 */
#include "reports/URelListagens.h"

#include <QAction>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/core/money.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "reports/UAparencia.h"
#include "reports/URelGeralEmpenho.h"

using kit::report::Align;
using kit::report::Band;
using kit::report::Report;
using padrao::Coluna;

namespace {

// kDinheiro and kData format the printed columns; kReal, with the currency sign, formats the
// grid's money columns.
const QString kDinheiro = QStringLiteral("#,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");
const QString kReal = QStringLiteral("R$ #,##0.00");

// Only an exact "S" counts as marked; "N", null, empty, lowercase or padded values do not. Serves
// as the filter predicate and as the state alternaMarca flips.
bool selecionada(const kit::DataSet& d) {
    return d.value(QStringLiteral("TIRAIMPRESSAO")).toString() == QLatin1String("S");
}

// A transmittal list: title and subtitle, the columns, and the receipt block the
// receiving department fills in.
std::unique_ptr<Report> listagem(const DadosEmpresa& empresa, kit::DataSet& lista,
                                 const QString& titulo, const QString& subtitulo,
                                 const QVector<Coluna>& colunas, const QString& documento) {
    // The title band is 15 high with the subtitle at 8; the summary band is 24 high with the city
    // and date at 6 and the receipt line at 16.
    auto r = std::make_unique<Report>();
    padrao::montaCabecalho(*r, empresa);
    Band& t = r->title(15);
    t.label(titulo, 0, 1)
        .width(198)
        .align(Align::Center)
        .font(QStringLiteral("Arial"), 13, true)
        .name(QStringLiteral("lb_tit"));
    t.label(subtitulo, 0, 8)
        .width(198)
        .align(Align::Center)
        .font(QStringLiteral("Arial"), 10, true)
        .name(QStringLiteral("LB_SUBTIT"));
    padrao::montaColunas(*r, &lista, colunas, true);
    Band& s = r->summary(24);
    // The date is the day the layout is built, not the queried period.
    s.label(empresa.cidade + QStringLiteral(", ") +
                QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
            0, 6)
        .width(198)
        .align(Align::Right)
        .font(QStringLiteral("Arial"), 9)
        .name(QStringLiteral("LB_CIDADE"));
    s.label(QStringLiteral("RECEBIDO EM: ____/____/_______"), 0, 16)
        .width(198)
        .align(Align::Right)
        .font(QStringLiteral("Arial"), 9, true)
        .name(QStringLiteral("LB_RECEBIDO"));
    r->documentName = documento;
    return r;
}

// Rows whose PENDENCIA is non-blank after trimming get red as the first colour of the pair; other
// rows, and the second colour always, stay invalid, that is default.
void vermelhoComPendencia(kit::DataGrid* grade) {
    grade->setCellColours([](const kit::DataSet& d, int row, const QString&) {
        const QString p = d.valueAt(row, QStringLiteral("PENDENCIA")).toString().trimmed();
        return std::pair<QColor, QColor>(p.isEmpty() ? QColor() : QColor(Qt::red), QColor());
    });
}

}  // namespace

// ---------------------------------------------------------------- the family

TFrmRelListagem::TFrmRelListagem(Contexto& contexto, Definicao definicao, Envio envio,
                                 QWidget* parent)
    : TFrmRelatorio(contexto, std::move(definicao), parent), envio_(std::move(envio)) {
    // Only the base's Imprimir button, when present, gets this tooltip.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("Imprimir")))
        b->setToolTip(QStringLiteral("Permite imprimir a consulta"));
    QPushButton* enviar = adicionaBotao("Enviar", QStringLiteral("Enviar"));
    connect(enviar, &QPushButton::clicked, this, &TFrmRelListagem::Enviar);
    legenda_ = new QLabel(this);
    legenda_->setObjectName(QStringLiteral("Lb_Localidade"));
    QFont f = legenda_->font();
    f.setBold(true);
    legenda_->setFont(f);
    // Index 0 puts the legend first in the totals row.
    linhaTotais()->insertWidget(0, legenda_);
    // The mark: Space or a double click turns it over; S or N sets it.
    grade()->installEventFilter(this);
    grade()->setToolTip(QStringLiteral(
        "Espaço ou clique duplo marca ou desmarca a linha para o envio (ENVIAR = S)"));
    // A double click toggles the current row, the same as Space.
    connect(grade(), &kit::DataGrid::doubleClicked, this, &TFrmRelListagem::alternaMarca);
}

// Changes only the current row, and does nothing on a closed or empty list.
void TFrmRelListagem::marca(const QString& valor) {
    kit::DataSet& lista = qry_relgeral1();
    if (!lista.isActive() || lista.isEmpty())
        return;
    // Only in the screen's list: never written back, a new query reads the stored marks.
    lista.edit();
    lista.setValue(QStringLiteral("TIRAIMPRESSAO"), valor);
    lista.post();
}

void TFrmRelListagem::alternaMarca() {
    // "S" becomes "N"; anything else, null included, becomes "S".
    marca(selecionada(qry_relgeral1()) ? QStringLiteral("N") : QStringLiteral("S"));
}

// Space, S and N on the grid are consumed here, so the grid never handles them itself; other
// events go to the base filter. Key_S and Key_N match whether or not Shift is held.
bool TFrmRelListagem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grade() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            alternaMarca();
            return true;
        }
        if (key->key() == Qt::Key_S || key->key() == Qt::Key_N) {
            marca(key->key() == Qt::Key_S ? QStringLiteral("S") : QStringLiteral("N"));
            return true;
        }
    }
    return TFrmRelatorio::eventFilter(watched, event);
}

// Filtering is switched off before the predicate is installed and back on after, so an already
// filtered list is filtered anew against the current marks.
void TFrmRelListagem::soSelecionados(kit::DataSet& lista) {
    lista.setFiltered(false);
    lista.setFilter(selecionada);
    lista.setFiltered(true);
}

// The filter stays on after printing; ativada lifts it when the screen is activated again.
void TFrmRelListagem::antesDeImprimir(kit::DataSet& lista) {
    // Only the selected rows, on paper and in the grid.
    if (lista.isActive())
        soSelecionados(lista);
}

// Restores the full list that printing narrowed.
void TFrmRelListagem::ativada() {
    if (qry_relgeral1().isActive() && qry_relgeral1().isFiltered())
        qry_relgeral1().setFiltered(false);
}

void TFrmRelListagem::Enviar() {
    // Subclass check, then the confirmation, then the list: a screen that refuses to send never
    // asks the question.
    if (!podeEnviar())
        return;
    // Nothing undoes a move: Enter answers No.
    if (!kit::messages().ask(kit::MessageService::Kind::Warning, envio_.pergunta, true))
        return;
    kit::DataSet& lista = qry_relgeral1();
    if (!lista.isActive())
        return;
    soSelecionados(lista);
    // With no row marked nothing is written; the list is queried again, which also drops the
    // unposted marks.
    if (lista.isEmpty()) {
        Consultar();
        return;
    }
    // Every selected document moves, or none does.
    QString movido;
    try {
        // The body runs against one transaction; the throw below leaves it and is caught after the
        // write call.
        contexto().DB_ZEL().write([&](fb::Transaction& tr) {
            // Cleared at each run of the body, so only a conflict found in this run names a
            // document.
            movido.clear();
            fb::Statement st(tr, envio_.sql);
            // The statement's parameter names decide which optional values are bound: the notes
            // update uses PCDUSUARIO and CHAVE, the commitments update also PCDLOCAL and PORIGEM,
            // the contracts update only CHAVE.
            const QStringList nomes = st.parameterNames();
            for (int r = 0; r < lista.recordCount(); ++r) {
                st.bind(QStringLiteral("CHAVE"), lista.valueAt(r, envio_.chave));
                if (nomes.contains(QStringLiteral("PCDUSUARIO")))
                    st.bind(QStringLiteral("PCDUSUARIO"), contexto().CdUsuarioAtual());
                if (nomes.contains(QStringLiteral("PCDLOCAL")))
                    st.bind(QStringLiteral("PCDLOCAL"), destino());
                if (nomes.contains(QStringLiteral("PORIGEM")))
                    st.bind(QStringLiteral("PORIGEM"), lista.param(QStringLiteral("PCDLOCAL")));
                st.execute();
                // Each update's WHERE repeats the state the row was listed in, so zero rows means
                // it left that state. Example: a note with NUMNOTA 123 already moved elsewhere
                // gives zero rows, and the error carries envio_.movido with %1 replaced by "123".
                if (st.rowsAffected() == 0) {
                    // Moved (or sent, or deleted) by another workstation since the query.
                    movido = lista.valueAt(r, envio_.numero).toString();
                    throw fb::Error(envio_.movido.arg(movido), {}, 0, fb::Error::Kind::Input);
                }
            }
        });
    } catch (const fb::Error& e) {
        contexto().DB_ZEL().noteError(e);
        // A conflict shows its own message, a lost connection the fixed connection message, and
        // any other error the refusal text derived from it.
        const QString motivo = !movido.isEmpty()      ? e.message()
                               : e.isConnectionLost() ? MensagemConexaoPerdida()
                                                      : MensagemRecusa(e);
        kit::messages().warning(QStringLiteral("Notas Não Enviadas!!") + QStringLiteral("\n\n") +
                                motivo);
        // Querying again reloads the stored marks, so marks made on screen before the failure are
        // lost.
        Consultar();
        return;
    }
    // The list without what left it, then the word.
    lista.setFiltered(false);
    Consultar();
    kit::messages().information(QStringLiteral("Notas Enviadas com sucesso!"));
}

// ---------------------------------------------------------------- invoices to accounting

namespace {

// %1 receives the NUMNOTA of the conflicting row; shared by the notes and the commitments screens.
QString numeroMovido() {
    return QStringLiteral(
        "A nota %1 foi enviada por outra estação depois da consulta; nada foi "
        "enviado. Consulte novamente.");
}

// Notes registered in the period and at local code 3. The Send update moves them to code 2 and
// requires CDLOCAL = 3 still, the same condition the query uses.
TFrmRelatorio::Definicao notas() {
    TFrmRelatorio::Definicao d;
    d.objectName = QStringLiteral("FrmRelGeralEmpListagem");
    d.caption = QStringLiteral("Relação de Notas a Enviar para a Contabilidade");
    d.titulo = QStringLiteral("Relação de Notas a Enviar para a Contabilidade");
    d.sql = QStringLiteral(
        "select N.CDEMPENHO, F.NOME AS FORNECEDOR, N.NUMNOTA, N.DTNOTA, N.VALORBRUTO, "
        "N.NOTAELETRONICA, N.TIRAIMPRESSAO,N.CDNOTAS,N.PENDENCIA from NOTA N LEFT JOIN "
        "FORNECEDOR F ON (N.cdfornecedor = F.cdfornecedor) where N.dtcadastro between :Pdtini "
        "and :Pdtfin AND N.CDLOCAL = 3 order by N.NUMNOTA, N.DTNOTA");
    d.colunas = {kit::GridColumn("NUMNOTA", "Nº NOTA", 12),
                 kit::GridColumn("DTNOTA", "DATA NOTA", 10),
                 kit::GridColumn("FORNECEDOR", "FORNECEDOR", 35),
                 kit::GridColumn("VALORBRUTO", "VALOR ", 14).asMoney(kReal),
                 kit::GridColumn("NOTAELETRONICA", "NOTA ELETRONICA", 8),
                 kit::GridColumn("TIRAIMPRESSAO", "ENVIAR", 6)};
    d.nomeDocumento = QStringLiteral("Notas para a Contabilidade");
    return d;
}

}  // namespace

// The Envio fields, in order: the key column, the update, the confirmation question, the conflict
// message and the column that names a row in that message.
TFrmRelGeralEmpListagem::TFrmRelGeralEmpListagem(Contexto& contexto, QWidget* parent)
    : TFrmRelListagem(contexto, notas(),
                      {QStringLiteral("CDNOTAS"),
                       QStringLiteral("UPDATE NOTA SET CDLOCAL = 2, CDUSUARIO = :PCDUSUARIO "
                                      "WHERE CDNOTAS = :CHAVE AND CDLOCAL = 3"),
                       QStringLiteral("Deseja Enviar os itens selecionados?"), numeroMovido(),
                       QStringLiteral("NUMNOTA")},
                      parent) {
    grade()->setObjectName(QStringLiteral("GridCONSULTA"));
    legenda()->setText(QStringLiteral("   LOCALIDADE NOTAS: C. INTERNO"));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("Enviar")))
        b->setToolTip(QStringLiteral("Envia Notas para Contabilidade"));
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("GroupBox_Datas")))
        g->setTitle(QStringLiteral("DATA DE CADASTRO DA NOTA"));
    vermelhoComPendencia(grade());
    TFrmRelMostraDetalhesEmpenho::noMenu(grade(), contexto, qry_relgeral1());
}

// Columns run from 0 to 198: 0+25, 26+18, 45+90, 136+30 and 167+31, filling the width of the title
// labels.
std::unique_ptr<Report> TFrmRelGeralEmpListagem::layout() {
    return listagem(
        empresa(), qry_relgeral1(), QStringLiteral("RELATÓRIO DE NOTAS P/ A CONTABILIDADE"),
        QStringLiteral("CONTROLE INTERNO"),
        {Coluna(QStringLiteral("Nº NOTA"), QStringLiteral("NUMNOTA"), 0, 25),
         Coluna(QStringLiteral("DATA"), QStringLiteral("DTNOTA"), 26, 18, Align::Center, kData),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 45, 90),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALORBRUTO"), 136, 30, Align::Right,
                kDinheiro),
         Coluna(QStringLiteral("NOTA ELETRÔN."), QStringLiteral("NOTAELETRONICA"), 167, 31,
                Align::Center)},
        QStringLiteral("Notas para a Contabilidade"));
}

// ---------------------------------------------------------------- commitments

namespace {

// Notes whose DTNOTA is in the period and whose place is the chosen origin, bound as :PCDLOCAL by
// parametros.
TFrmRelatorio::Definicao empenhos() {
    TFrmRelatorio::Definicao d;
    d.objectName = QStringLiteral("FrmRelGeralEmpListagemContab_Tes");
    d.caption = QStringLiteral("Relação de Empenhos");
    d.titulo = QStringLiteral("Relação de Empenhos a Enviar para a Tesouraria");
    d.sql = QStringLiteral(
        "select N.CDEMPENHO, N.NUMEMPENHO, F.NOME AS FORNECEDOR, N.NUMNOTA, N.DTNOTA, "
        "N.VALORBRUTO, N.NOTAELETRONICA, N.TIRAIMPRESSAO,N.CDNOTAS,N.CDLOCAL from NOTA N LEFT "
        "JOIN FORNECEDOR F ON (N.cdfornecedor = F.cdfornecedor) LEFT JOIN LOCALIDADE L ON "
        "(N.cdLOCAL = L.cdLOCAL) where N.DTNOTA between :Pdtini and :Pdtfin AND N.CDLOCAL = "
        ":PCDLOCAL order by N.NUMNOTA, N.DTNOTA");
    d.colunas = {kit::GridColumn("NUMEMPENHO", "Nº EMPENHO", 12),
                 kit::GridColumn("NUMNOTA", "Nº NOTA", 10),
                 kit::GridColumn("Fornecedor", "FORNECEDOR", 35),
                 kit::GridColumn("VALORBRUTO", "VALOR", 16).asMoney(kReal),
                 kit::GridColumn("DTNOTA", "DATA", 12),
                 kit::GridColumn("NOTAELETRONICA", "NOTA ELETRÔNICA", 4).asCheckBox(),
                 kit::GridColumn("TIRAIMPRESSAO", "ENVIAR", 4).asCheckBox()};
    d.nomeDocumento = QStringLiteral("Relacao de Empenhos");
    return d;
}

}  // namespace

TFrmRelGeralEmpListagemContab_Tes::TFrmRelGeralEmpListagemContab_Tes(Contexto& contexto,
                                                                     QWidget* parent)
    : TFrmRelListagem(contexto, empenhos(),
                      {QStringLiteral("CDNOTAS"),
                       QStringLiteral("UPDATE NOTA SET CDLOCAL = :PCDLOCAL, CDUSUARIO = "
                                      ":PCDUSUARIO WHERE CDNOTAS = :CHAVE AND CDLOCAL = :PORIGEM"),
                       QStringLiteral("Deseja Enviar os itens selecionados?"), numeroMovido(),
                       QStringLiteral("NUMNOTA")},
                      parent),
      tes_(contexto.ModoListagemEmpenhos == QLatin1String("Tes")) {
    titulo()->setObjectName(QStringLiteral("Painel_titulo"));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("Enviar")))
        b->setToolTip(QStringLiteral("Envia Notas para outro setor"));
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("GroupBox_Datas")))
        g->setTitle(QStringLiteral("DATA DA NOTA"));
    locais_ = aparencia::lista(contexto, QStringLiteral("Tb_Localidade"),
                               QStringLiteral("SELECT * FROM LOCALIDADE ORDER BY DESCRICAO"));
    auto* grupo = new QGroupBox(QStringLiteral("LOCALIDADES"), this);
    aparencia::grupo(grupo);
    auto* gl = new QGridLayout(grupo);
    // Builds one labelled lookup in the given grid column, label on row 0 and combo on row 1; both
    // combos read the same locais_ list.
    const auto escolha = [&](const char* nome, const char* rotulo, int coluna) {
        auto* c = new kit::LookupCombo(locais_.get(), QStringLiteral("CDLOCAL"),
                                       QStringLiteral("DESCRICAO"), grupo);
        c->setObjectName(QString::fromLatin1(nome));
        c->setDialogTitle(QStringLiteral("Escolha o Localização "));
        c->setDialogColumns({kit::GridColumn("DESCRICAO", "LOCALIZAÇÃO", 50)});
        c->setMinimumWidth(220);
        auto* l = new QLabel(QString::fromUtf8(rotulo), grupo);
        kit::FieldBinder::label(l, c);
        gl->addWidget(l, 0, coluna, Qt::AlignBottom);
        gl->addWidget(c, 1, coluna);
        return c;
    };
    origem_ = escolha("LKP_LOCAL", "LOCALIDADE DA NOTA/CONTRATO", 0);
    destino_ = escolha("LKP_LOCAL_ENVIA", "LOCALIDADE DE DESTINO", 1);
    gl->setRowStretch(2, 1);
    linhaFiltros()->insertWidget(linhaFiltros()->count() - 1, grupo);
    // The direction the menu set: its title and its places, when they exist.
    if (tes_)
        titulo()->setText(QStringLiteral("Relação de Empenhos a Retornar P/ Contabilidade"));
    // Default places: with tes_ from code 1 to code 4, otherwise from code 2 to code 1. The
    // destination is set only when the origin exists; a code missing from LOCALIDADE leaves its
    // combo empty.
    const int de = tes_ ? 1 : 2, para = tes_ ? 4 : 1;
    const auto existe = [this](int codigo) {
        return locais_->isActive() && locais_->locate(QStringLiteral("CDLOCAL"), codigo);
    };
    if (existe(de)) {
        origem_->setValue(de);
        if (existe(para))
            destino_->setValue(para);
    }
}

bool TFrmRelGeralEmpListagemContab_Tes::podeConsultar() {
    // Origin is required for the query parameter; the destination is checked only when sending.
    // Focus goes to the initial date in every case.
    if (dataInicial()->isEmpty() || dataFinal()->isEmpty() || origem_->value().isNull()) {
        kit::messages().information(QStringLiteral("Entre com as Datas e a Localidade!"),
                                    kit::MessageService::Buttons::Yes);
        kit::EditState::placeFocus(this, dataInicial());
        return false;
    }
    return true;
}

void TFrmRelGeralEmpListagemContab_Tes::parametros(kit::DataSet& lista) {
    // The same parameter is read back by Enviar as PORIGEM.
    lista.setParam(QStringLiteral("PCDLOCAL"), origem_->value());
}

QVariant TFrmRelGeralEmpListagemContab_Tes::destino() const {
    // Bound by Enviar as PCDLOCAL, the new place of each sent note.
    return destino_->value();
}

bool TFrmRelGeralEmpListagemContab_Tes::podeEnviar() {
    // Checked before the confirmation question, so an empty destination never reaches the update.
    if (destino_->value().isNull()) {
        kit::messages().information(QStringLiteral("Escolha o Local de Envio."),
                                    kit::MessageService::Buttons::Yes);
        kit::EditState::placeFocus(this, destino_);
        return false;
    }
    return true;
}

std::unique_ptr<Report> TFrmRelGeralEmpListagemContab_Tes::layout() {
    // Columns run from 0 to 198: 0+24, 25+18, 44+24, 69+70, 140+30 and 171+27.
    return listagem(
        empresa(), qry_relgeral1(),
        tes_ ? QStringLiteral("RELATÓRIO DE EMPENHOS P/ A CONTABILIDADE")
             : QStringLiteral("RELATÓRIO DE EMPENHOS P/ A TESOURARIA"),
        tes_ ? QStringLiteral("TESOURARIA") : QStringLiteral("CONTABILIDADE"),
        {Coluna(QStringLiteral("Nº EMPENHO"), QStringLiteral("NUMEMPENHO"), 0, 24),
         Coluna(QStringLiteral("DATA"), QStringLiteral("DTNOTA"), 25, 18, Align::Center, kData),
         Coluna(QStringLiteral("Nº NOTA"), QStringLiteral("NUMNOTA"), 44, 24),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 69, 70),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALORBRUTO"), 140, 30, Align::Right,
                kDinheiro),
         Coluna(QStringLiteral("NOTA ELETRÔN."), QStringLiteral("NOTAELETRONICA"), 171, 27,
                Align::Center)},
        QStringLiteral("Relacao de Empenhos"));
}

// ---------------------------------------------------------------- contracts

namespace {

// Contracts are sent by setting TIRAIMPRESSAO to 'E', the same column that holds the screen's S or
// N marks. The query excludes 'E' and keeps null explicitly, since a null never passes <> 'E' in
// SQL, so sent contracts drop out on the next query.
TFrmRelatorio::Definicao contratos() {
    TFrmRelatorio::Definicao d;
    d.objectName = QStringLiteral("FrmRelGeralEmpListagemContrato");
    d.caption = QStringLiteral("Relação de Contratos a Enviar para a Contabilidade");
    d.titulo = QStringLiteral("Relação de Contratos a Enviar para a Contabilidade");
    d.sql = QStringLiteral(
        "select C.CDCONTRATO, F.NOME AS FORNECEDOR, C.NUMCONTRATO, C.DTCONTRATO, "
        "C.VALORCONTRATO, C.NUMLICITACAO, C.HISTORICO, C.TIRAIMPRESSAO from CONTRATO C LEFT "
        "JOIN FORNECEDOR F ON (C.cdfornecedor = F.cdfornecedor) where C.DTCONTRATO between "
        ":Pdtini and :Pdtfin AND ( (C.TIRAIMPRESSAO <> 'E') or (C.TIRAIMPRESSAO is null)) order "
        "by C.NUMCONTRATO, C.DTCONTRATO");
    d.colunas = {kit::GridColumn("NUMCONTRATO", "N º CONTRATO", 12),
                 kit::GridColumn("DTCONTRATO", "DATA", 10),
                 kit::GridColumn("FORNECEDOR", "FORNECEDOR", 35),
                 kit::GridColumn("VALORCONTRATO", "VALOR ", 14).asMoney(kReal),
                 kit::GridColumn("TIRAIMPRESSAO", "ENVIAR", 6),
                 kit::GridColumn("NUMLICITACAO", "Nº LICITACAO", 12),
                 kit::GridColumn("HISTORICO", "HISTÓRICO", 40)};
    d.nomeDocumento = QStringLiteral("Contratos para a Contabilidade");
    return d;
}

}  // namespace

// The update's condition repeats the query's, so a contract sent elsewhere since the query gives
// zero rows and names its NUMCONTRATO.
TFrmRelGeralEmpListagemContrato::TFrmRelGeralEmpListagemContrato(Contexto& contexto,
                                                                 QWidget* parent)
    : TFrmRelListagem(
          contexto, contratos(),
          {QStringLiteral("CDCONTRATO"),
           QStringLiteral("UPDATE CONTRATO SET TIRAIMPRESSAO = 'E' WHERE CDCONTRATO = :CHAVE AND "
                          "(TIRAIMPRESSAO IS NULL OR TIRAIMPRESSAO <> 'E')"),
           QStringLiteral("Deseja Enviar os Contratos selecionados?"),
           QStringLiteral("O contrato %1 foi enviado por outra estação depois da consulta; nada "
                          "foi enviado. Consulte novamente."),
           QStringLiteral("NUMCONTRATO")},
          parent) {
    grade()->setObjectName(QStringLiteral("GridCONSULTA"));
    legenda()->setText(QStringLiteral("   LOCALIDADE DO CONTTRATO: C. INTERNO"));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("Enviar")))
        b->setToolTip(QStringLiteral("Envia Notas para Contabilidade"));
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("GroupBox_Datas")))
        g->setTitle(QStringLiteral("DATA DO CONTRATO"));
}

std::unique_ptr<Report> TFrmRelGeralEmpListagemContrato::layout() {
    // Columns run from 0 to 198: 0+25, 26+18, 45+90, 136+30 and 167+31.
    return listagem(
        empresa(), qry_relgeral1(), QStringLiteral("RELATÓRIO DE CONTRATO P/ A CONTABILIDADE"),
        QStringLiteral("CONTROLE INTERNO"),
        {Coluna(QStringLiteral("Nº CONTRATO"), QStringLiteral("NUMCONTRATO"), 0, 25),
         Coluna(QStringLiteral("DATA"), QStringLiteral("DTCONTRATO"), 26, 18, Align::Center, kData),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 45, 90),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALORCONTRATO"), 136, 30, Align::Right,
                kDinheiro),
         Coluna(QStringLiteral("Nº LICITAÇÃO"), QStringLiteral("NUMLICITACAO"), 167, 31)},
        QStringLiteral("Contratos para a Contabilidade"));
}

// ---------------------------------------------------------------- pending

namespace {

// Notes with a non-empty PENDENCIA, of any date and place. The inner joins leave out notes with no
// matching supplier or place, and the query takes no parameters.
TFrmRelatorio::Definicao pendencias() {
    TFrmRelatorio::Definicao d;
    d.objectName = QStringLiteral("FrmRelGeralEmpPendencias");
    d.caption = QStringLiteral("Relação de Notas com Pendências");
    d.titulo = QStringLiteral("Relatório de Pendência       ");
    d.sql = QStringLiteral(
        "select N.CDEMPENHO, F.NOME AS FORNECEDOR, N.NUMNOTA, N.DTNOTA, N.VALORNOTA, "
        "N.NOTAELETRONICA, N.TIRAIMPRESSAO, L.DESCRICAO AS LOCALIDADE, N.PENDENCIA, N.HISTORICO, "
        "N.CDNOTAS,N.VALORBRUTO from NOTA N, FORNECEDOR F, LOCALIDADE L where (N.PENDENCIA <> "
        "'') AND (NOT N.PENDENCIA IS NULL) AND (N.cdfornecedor = F.cdfornecedor) AND (N.CDLOCAL "
        "= L.CDLOCAL) order by N.NUMNOTA, N.DTNOTA");
    d.colunas = {kit::GridColumn("NUMNOTA", "Nº NOTA", 10),
                 kit::GridColumn("FORNECEDOR", "FORNECEDOR", 30),
                 kit::GridColumn("DTNOTA", "DATA", 12),
                 kit::GridColumn("VALORBRUTO", "VALOR", 13).asMoney(kReal),
                 kit::GridColumn("LOCALIDADE", "LOCALIDADE", 20),
                 kit::GridColumn("PENDENCIA", "PENDÊNCIA", 50),
                 kit::GridColumn("HISTORICO", "HISTÓRICO", 40)};
    d.nomeDocumento = QStringLiteral("Notas com Pendencias");
    return d;
}

}  // namespace

// No marks and no sending here: the screen lists and prints only, and it queries at once on
// construction.
TFrmRelGeralEmpPendencias::TFrmRelGeralEmpPendencias(Contexto& contexto, QWidget* parent)
    : TFrmRelatorio(contexto, pendencias(), parent) {
    // Every pending invoice, whatever its date: no period, no query button.
    for (const char* nome : {"GroupBox_Datas", "Consultar"})
        if (auto* w = findChild<QWidget*>(QLatin1String(nome)))
            w->hide();
    TFrmRelMostraDetalhesEmpenho::noMenu(grade(), contexto, qry_relgeral1());
    Atualizar();
}

void TFrmRelGeralEmpPendencias::Atualizar() {
    // Re-runs the query; with no period it always returns every pending note.
    Consultar();
}

std::unique_ptr<Report> TFrmRelGeralEmpPendencias::layout() {
    // The title band is 9 high; the columns run from 0 to 198: 0+22, 23+18, 42+60, 103+25 and
    // 129+69.
    auto r = std::make_unique<Report>();
    padrao::montaCabecalho(*r, empresa());
    Band& t = r->title(9);
    t.label(QStringLiteral("RELATÓRIO DE NOTAS COM PENDÊNCIAS"), 0, 1)
        .width(198)
        .align(Align::Center)
        .font(QStringLiteral("Arial"), 13, true)
        .name(QStringLiteral("lb_tit"));
    padrao::montaColunas(
        *r, &qry_relgeral1(),
        {Coluna(QStringLiteral("Nº NOTA"), QStringLiteral("NUMNOTA"), 0, 22),
         Coluna(QStringLiteral("DATA"), QStringLiteral("DTNOTA"), 23, 18, Align::Center, kData),
         Coluna(QStringLiteral("FORNECEDOR"), QStringLiteral("FORNECEDOR"), 42, 60),
         Coluna(QStringLiteral("VALOR"), QStringLiteral("VALORBRUTO"), 103, 25, Align::Right,
                kDinheiro),
         Coluna(QStringLiteral("PENDÊNCIAS"), QStringLiteral("PENDENCIA"), 129, 69)},
        true);
    r->documentName = QStringLiteral("Notas com Pendencias");
    return r;
}
