#include "screens/commitments/UCadNota.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/ui/modal.h"
#include "kit/ui/widgets/datagrid.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/UCadEmpenho.h"
#include "screens/commitments/UCadFornecEmpenho.h"
#include "screens/commitments/UCadNotaEmp.h"
#include "screens/commitments/URegrasNota.h"

using kit::Money;
using Field = TFrmManutencao::Field;
using Kind = TFrmManutencao::FieldKind;
using Command = kit::EditState::Command;

namespace {

const QString kColunas = QStringLiteral(
    "SELECT N.CDEMPENHO, N.CDNOTAS, N.DTNOTA, N.VALORNOTA, N.SALDO, N.NUMNOTA, N.CDLOCAL, "
    "N.PENDENCIA, N.HISTORICO, N.VALORBRUTO, N.NOTAELETRONICA, N.NOTAAVULSA, N.DTCADASTRO, "
    "N.CDUSUARIO, N.NUMEMPENHO, N.CDFORNECEDOR, N.TIRAIMPRESSAO FROM NOTA N");

const QString kEmpenhos = QStringLiteral(
    "SELECT E.CDEMPENHO, F.NOME, E.DTEMPENHO,  E.NUMEMPENHO,E.VALOREMPENHO,E.CDFORNECEDOR FROM "
    "EMPENHO E LEFT JOIN FORNECEDOR F ON E.CDFORNECEDOR = F.CDFORNECEDOR ");

TFrmManutencao::Lookup fornecedores() {
    return {
        QStringLiteral("SELECT * FROM FORNECEDOR ORDER BY NOME ASC"),
        QStringLiteral("CDFORNECEDOR"),
        QStringLiteral("NOME"),
        QStringLiteral("Escolha o Fornecedor"),
        {kit::GridColumn("NOME", "FORNECEDOR", 60), kit::GridColumn("CPFCNPJ", "CPF/CNPJ", 18)}};
}

TFrmManutencao::Lookup localidades() {
    return {QStringLiteral("SELECT * FROM LOCALIDADE ORDER BY DESCRICAO"),
            QStringLiteral("CDLOCAL"),
            QStringLiteral("DESCRICAO"),
            QStringLiteral("Escolha o Localização "),
            {kit::GridColumn("DESCRICAO", "LOCALIZAÇÃO", 50)}};
}

TFrmManutencao::Definition definicao() {
    TFrmManutencao::Definition d;
    d.objectName = QStringLiteral("FrmCadNota");
    d.caption = QStringLiteral("Manutenção de Notas");
    d.sql = kColunas + QStringLiteral(" WHERE N.CDNOTAS = 0");
    d.codeColumn = QStringLiteral("CDNOTAS");
    d.codeProcedure = QStringLiteral("INCREMENTA_CD_NOTA");
    d.cadastroCaption = QStringLiteral("Manutenção");
    d.focusColumn = QStringLiteral("CDFORNECEDOR");
    d.gridEdits = true;
    d.consultaPadrao = false;
    d.deleteQuestion = QStringLiteral("Deseja realmente deletar esta nota?");
    const QString money = QStringLiteral("#,##0.00");
    d.grid = {kit::GridColumn("NUMNOTA", "Nº  NOTA", 14),
              kit::GridColumn("NUMEMPENHO", "Nº EMPENHO", 14),
              kit::GridColumn("fornecedor", "FORNECEDOR", 35),
              kit::GridColumn("DTNOTA", "DT NOTA", 10),
              kit::GridColumn("VALORBRUTO", "VALOR", 14).asMoney(money),
              kit::GridColumn("HISTORICO", "HISTÓRICO", 35),
              kit::GridColumn("SALDO", "SALDO ", 14).asMoney(money),
              kit::GridColumn("NOTAELETRONICA", "NT ELET.", 8).asCheckBox(),
              kit::GridColumn("NOTAAVULSA", "NT AVULSA", 9).asCheckBox(),
              kit::GridColumn("localidade", "LOCALIDADE", 20)};
    const char* nota = "NOTA";
    Field fornecedor{"FORNECEDOR", "CDFORNECEDOR", Kind::Lookup, nota};
    fornecedor.lookup = fornecedores();
    fornecedor.clearable = 0;
    Field local{"LOCALIZAÇÃO DA NOTA", "CDLOCAL", Kind::Lookup, nota};
    local.lookup = localidades();
    local.clearable = 0;
    d.fields = {fornecedor,
                {"Nº NOTA", "NUMNOTA", Kind::Text, nota},
                {"Nº EMP.", "NUMEMPENHO", Kind::Text, nota},
                {"DT NOTA", "DTNOTA", Kind::Date, nota},
                {"VALOR NOTA", "VALORBRUTO", Kind::Money, nota},
                local,
                {"NOTA ELETRONICA", "NOTAELETRONICA", Kind::Check, nota},
                {"NOTA AVULSA", "NOTAAVULSA", Kind::Check, nota},
                {"HISTÓRICO", "HISTORICO", Kind::Memo, nota},
                {"PENDENCIA", "PENDENCIA", Kind::Memo, nota}};
    d.lookupFields = {{QStringLiteral("fornecedor"), QStringLiteral("CDFORNECEDOR"),
                       QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME")},
                      {QStringLiteral("localidade"), QStringLiteral("CDLOCAL"),
                       QStringLiteral("CDLOCAL"), QStringLiteral("DESCRICAO")}};
    return d;
}

QPushButton* botaoAoLado(QWidget* parent, const char* name, const QString& text,
                         const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(28);
    return b;
}

Money dinheiro(const QVariant& v) {
    return v.isNull() || !v.isValid() ? Money() : v.value<Money>();
}

}  // namespace

TFrmCadNota::TFrmCadNota(Contexto& contexto, QWidget* parent)
    : TFrmManutencao(contexto, definicao(), nullptr, parent) {
    setProperty("abreMaximizada", true);
    kit::DataSet& ds = dataSet();
    ds.setUpdateTable(QStringLiteral("NOTA"), {QStringLiteral("CDNOTAS")});
    // Rules 2 and 3 of an invoice on every post.
    ds.beforePost = [this](kit::DataSet& n) { regrasNota::carimbaUsuario(n, this->contexto()); };
    ds.afterPost = [](kit::DataSet& n) {
        if (!n.isEmpty() && regrasNota::incompleta(n))
            n.remove();
    };
    empenhos_ = std::make_unique<kit::DataSet>(&contexto.DB_ZEL());
    empenhos_->setObjectName(QStringLiteral("TB_CONSULTANUMEMP"));

    // The search.
    auto* painel = consultaPanel();
    auto* linha = qobject_cast<QHBoxLayout*>(painel->layout());
    auto* busca = new QGroupBox(QStringLiteral("DADOS DA [NOTA] PARA BUSCA"), painel);
    busca->setObjectName(QStringLiteral("GroupBox_Busca"));
    auto* g = new QGridLayout(busca);
    int coluna = 0;
    const auto caixa = [&](const QString& text, QWidget* box) {
        auto* l = new QLabel(text, busca);
        kit::FieldBinder::label(l, box);
        g->addWidget(l, 0, coluna);
        g->addWidget(box, 1, coluna);
        ++coluna;
    };
    numeroBusca_ = new kit::TextEdit(14, true, busca);
    numeroBusca_->setObjectName(QStringLiteral("edit_NumNota"));
    kit::fitWidth(numeroBusca_, kit::longestText(14));
    caixa(QStringLiteral("Nº NOTA"), numeroBusca_);
    inicioBusca_ = new kit::DateEdit(busca);
    inicioBusca_->setObjectName(QStringLiteral("edit_datain"));
    caixa(QStringLiteral("DATA INICIAL"), inicioBusca_);
    fimBusca_ = new kit::DateEdit(busca);
    fimBusca_->setObjectName(QStringLiteral("edit_datafin"));
    caixa(QStringLiteral("DATA FINAL"), fimBusca_);
    fornecedorBusca_ =
        new kit::LookupCombo(lista(QStringLiteral("CDFORNECEDOR")), QStringLiteral("CDFORNECEDOR"),
                             QStringLiteral("NOME"), busca);
    fornecedorBusca_->setObjectName(QStringLiteral("Edit_fornecedor"));
    fornecedorBusca_->setDialogTitle(QStringLiteral("Escolha o Fornecedor"));
    fornecedorBusca_->setDialogColumns(fornecedores().columns);
    fornecedorBusca_->setClearable(true);
    fornecedorBusca_->setMinimumWidth(240);
    caixa(QStringLiteral("FORNECEDOR"), fornecedorBusca_);
    localBusca_ = new kit::LookupCombo(lista(QStringLiteral("CDLOCAL")), QStringLiteral("CDLOCAL"),
                                       QStringLiteral("DESCRICAO"), busca);
    localBusca_->setObjectName(QStringLiteral("Edit_Localidade"));
    localBusca_->setDialogTitle(localidades().title);
    localBusca_->setDialogColumns(localidades().columns);
    localBusca_->setClearable(true);
    localBusca_->setMinimumWidth(180);
    caixa(QStringLiteral("LOCALIDADE"), localBusca_);
    linha->addWidget(busca);
    auto* consultar = kit::commandButton(painel, "Consultar", QStringLiteral("&Consultar"),
                                         QStringLiteral("Consulta registros desejados"));
    connect(consultar, &QPushButton::clicked, this, &TFrmCadNota::Consultar);
    linha->addWidget(consultar);
    auto* sair = kit::commandButton(painel, "Abandonar", QStringLiteral("&Sair"),
                                    QStringLiteral("Fecha esta janela de cadastro"));
    estado().addButton(Command::Close, sair);
    linha->addWidget(sair);
    linha->addStretch();
    estado().addBrowseWidget(busca);
    estado().addBrowseWidget(consultar);

    // Beside the supplier and the commitment number.
    auto* f = botaoAoLado(this, "Bt_CadFornecedor", QStringLiteral("F"),
                          QStringLiteral("Efetua Cadastro de Fornecedores"));
    connect(f, &QPushButton::clicked, this, [this] {
        TFrmCadFornecEmpenho::executa(this->contexto(), this);
        try {
            lista(QStringLiteral("CDFORNECEDOR"))->refresh();
        } catch (const fb::Error& e) {
            this->contexto().MostraErroBanco(e);
        }
        kit::EditState::placeFocus(this, editor(QStringLiteral("CDFORNECEDOR")));
    });
    poeAoLado(QStringLiteral("CDFORNECEDOR"), f);
    auto* empenho = botaoAoLado(this, "Bt_BuscaEmpenho", QStringLiteral("..."),
                                QStringLiteral("Lista os empenhos do fornecedor"));
    connect(empenho, &QPushButton::clicked, this, &TFrmCadNota::BuscaEmpenho);
    poeAoLado(QStringLiteral("NUMEMPENHO"), empenho);
    connect(qobject_cast<QLineEdit*>(editor(QStringLiteral("NUMEMPENHO"))),
            &QLineEdit::editingFinished, this, [this] {
                if (EmEdicao(dataSet()) && !vinculando_)
                    vinculaEmpenho();
            });
    // The search box is where the window opens (it takes the focus once shown).
    numeroBusca_->setFocus();
}

TFrmCadNota::~TFrmCadNota() {
    dataSet().beforePost = nullptr;
    dataSet().afterPost = nullptr;
}

void TFrmCadNota::executaModal(Contexto& contexto, QWidget* parent) {
    TFrmCadNota tela(contexto);
    tela.setWindowFlag(Qt::Dialog, true);
    if (parent)
        tela.move(parent->window()->geometry().center() - QPoint(450, 300));
    tela.resize(1000, 640);
    tela.Inserir();
    kit::showModal(tela);
}

void TFrmCadNota::Consultar() {
    if (numeroBusca_->text().trimmed().isEmpty() && inicioBusca_->isEmpty() &&
        fimBusca_->isEmpty() && fornecedorBusca_->text().trimmed().isEmpty() &&
        localBusca_->text().trimmed().isEmpty()) {
        kit::messages().information(QStringLiteral("Entre com algum dado para a busca!"));
        kit::EditState::placeFocus(this, numeroBusca_);
        return;
    }
    for (kit::DateEdit* d : {inicioBusca_, fimBusca_})
        if (!d->isAcceptable()) {
            kit::messages().warning(
                QStringLiteral("A data \"%1\" não é uma data válida!").arg(d->text()));
            kit::EditState::placeFocus(this, d);
            return;
        }
    if (fornecedorBusca_->text().trimmed().isEmpty())
        fornecedorBusca_->setValue(QVariant());
    if (localBusca_->text().trimmed().isEmpty())
        localBusca_->setValue(QVariant());
    // Invoices without a locality are never found; every typed value is bound.
    kit::DataSet& ds = dataSet();
    ds.close();
    QStringList onde{QStringLiteral("N.CDLOCAL > 0")};
    const QString numero = numeroBusca_->text().trimmed();
    if (!numero.isEmpty()) {
        onde << QStringLiteral("N.NUMNOTA STARTING WITH :PNUMERO");
        ds.setParam(QStringLiteral("PNUMERO"), numero);
    }
    if (inicioBusca_->date().isValid()) {
        onde << QStringLiteral("N.DTNOTA >= :PINICIO");
        ds.setParam(QStringLiteral("PINICIO"), inicioBusca_->date());
    }
    if (fimBusca_->date().isValid()) {
        onde << QStringLiteral("N.DTNOTA <= :PFIM");
        ds.setParam(QStringLiteral("PFIM"), fimBusca_->date());
    }
    if (!fornecedorBusca_->text().trimmed().isEmpty()) {
        onde << QStringLiteral("N.CDFORNECEDOR = :PFORNECEDOR");
        ds.setParam(QStringLiteral("PFORNECEDOR"), fornecedorBusca_->value());
    }
    if (!localBusca_->value().isNull()) {
        onde << QStringLiteral("N.CDLOCAL = :PLOCAL");
        ds.setParam(QStringLiteral("PLOCAL"), localBusca_->value());
    }
    ds.setSql(kColunas + QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND ")) +
              QStringLiteral(" ORDER BY N.NUMNOTA, N.DTNOTA"));
    try {
        ds.open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return;
    }
    estado().update();
    kit::EditState::placeFocus(this, grade());
}

void TFrmCadNota::valoresIniciais() {
    kit::DataSet& ds = dataSet();
    regrasNota::padroes(ds);
    ds.setValue(QStringLiteral("CDUSUARIO"), contexto().CdUsuarioAtual());
    ds.setValue(QStringLiteral("VALORNOTA"), QVariant::fromValue(Money()));
    empenhoLembrado_.clear();
    empenhoAceito_ = true;
}

void TFrmCadNota::aposAlterar() {
    empenhoLembrado_ = dataSet().text(QStringLiteral("NUMEMPENHO"));
    empenhoAceito_ = true;
}

bool TFrmCadNota::escolheEmpenho() {
    TFrmMostraEmpenho escolha(*empenhos_, this);
    if (kit::showModal(escolha) != QDialog::Accepted || !empenhos_->isActive() ||
        empenhos_->isEmpty())
        return false;
    // The commitment's supplier replaces the invoice's.
    kit::DataSet& ds = dataSet();
    for (const char* f : {"CDEMPENHO", "CDFORNECEDOR", "NUMEMPENHO"})
        ds.setValue(QString::fromLatin1(f), empenhos_->value(QString::fromLatin1(f)));
    empenhoAceito_ = true;
    empenhoLembrado_ = ds.text(QStringLiteral("NUMEMPENHO"));
    return true;
}

void TFrmCadNota::vinculaEmpenho() {
    kit::DataSet& ds = dataSet();
    if (!EmEdicao(ds))
        return;
    const QString numero = ds.text(QStringLiteral("NUMEMPENHO")).trimmed();
    if (numero == empenhoLembrado_) {
        empenhoAceito_ = true;
        return;
    }
    if (numero.isEmpty()) {
        ds.setValue(QStringLiteral("CDEMPENHO"), QVariant());
        empenhoAceito_ = true;
        empenhoLembrado_.clear();
        return;
    }
    try {
        empenhos_->close();
        empenhos_->setSql(kEmpenhos + QStringLiteral("WHERE e.NUMEMPENHO = :PNUMEMPENHO"));
        empenhos_->setParam(QStringLiteral("PNUMEMPENHO"), numero);
        empenhos_->open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        empenhoAceito_ = false;
        return;
    }
    vinculando_ = true;
    if (empenhos_->recordCount() == 1) {
        // The invoice keeps the supplier typed on it.
        ds.setValue(QStringLiteral("CDEMPENHO"), empenhos_->value(QStringLiteral("CDEMPENHO")));
        empenhoAceito_ = true;
        empenhoLembrado_ = numero;
    } else if (empenhos_->recordCount() > 1) {
        empenhoAceito_ = false;
        escolheEmpenho();
    } else if (kit::messages().ask(
                   kit::MessageService::Kind::Warning,
                   QStringLiteral("Empenho não Cadastrado\n\nDeseja cadastrar empenho agora?"))) {
        TFrmCadEmpenho empenho(contexto());
        empenho.preparaDialogo(numero, ds.value(QStringLiteral("CDFORNECEDOR")));
        kit::showModal(empenho);
        empenhoAceito_ = empenho.aceito();
        if (empenho.aceito()) {
            ds.setValue(QStringLiteral("CDEMPENHO"), empenho.codigoAceito());
            empenhoLembrado_ = ds.text(QStringLiteral("NUMEMPENHO"));
        }
    } else {
        empenhoAceito_ = false;
    }
    vinculando_ = false;
}

void TFrmCadNota::BuscaEmpenho() {
    kit::DataSet& ds = dataSet();
    if (!EmEdicao(ds))
        return;
    if (ds.isNull(QStringLiteral("CDFORNECEDOR"))) {
        kit::messages().information(QStringLiteral("Escolha o Fornecedor!"));
        kit::EditState::placeFocus(this, editor(QStringLiteral("CDFORNECEDOR")));
        return;
    }
    try {
        empenhos_->close();
        empenhos_->setSql(kEmpenhos + QStringLiteral("WHERE e.CDFORNECEDOR = :PCDFORNECEDOR"));
        empenhos_->setParam(QStringLiteral("PCDFORNECEDOR"),
                            ds.value(QStringLiteral("CDFORNECEDOR")));
        empenhos_->open();
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return;
    }
    kit::EditState::placeFocus(
        this, editor(escolheEmpenho() ? QStringLiteral("DTNOTA") : QStringLiteral("NUMEMPENHO")));
}

bool TFrmCadNota::podeGravar() {
    kit::DataSet& ds = dataSet();
    const QString numero = ds.text(QStringLiteral("NUMEMPENHO")).trimmed();
    if (numero != empenhoLembrado_)
        vinculaEmpenho();
    if (!empenhoAceito_) {
        kit::messages().error(
            QStringLiteral(
                "Impossivel Gravar esta nota.\n\nNão existe Empenho cadastrado com o Nº [") +
            numero + QStringLiteral("]"));
        return false;
    }
    if (ds.isNull(QStringLiteral("CDFORNECEDOR")) ||
        ds.text(QStringLiteral("NUMNOTA")).trimmed().isEmpty() ||
        dinheiro(ds.value(QStringLiteral("VALORBRUTO"))) <= Money() ||
        ds.isNull(QStringLiteral("CDLOCAL")) || ds.isNull(QStringLiteral("DTNOTA"))) {
        contexto().AvisoCamposObrigatorios(QStringLiteral("Fornecedor,Nº Nota,Valor,Local,Data"));
        kit::EditState::placeFocus(this, editor(QStringLiteral("CDFORNECEDOR")));
        return false;
    }
    // Rule 4: the balance from what the treasury already paid on it.
    try {
        const Money pago = regrasNota::pago(contexto(), ds.value(QStringLiteral("CDNOTAS")));
        ds.setValue(QStringLiteral("SALDO"),
                    QVariant::fromValue(
                        regrasNota::saldo(dinheiro(ds.value(QStringLiteral("VALORBRUTO"))), pago)));
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return false;
    }
    return true;
}

bool TFrmCadNota::podeDeletar() {
    std::optional<QString> paga;
    try {
        paga = regrasNota::entradaQuePagou(contexto(), dataSet().value(QStringLiteral("CDNOTAS")));
    } catch (const fb::Error& e) {
        contexto().MostraErroBanco(e);
        return false;
    }
    if (!paga)
        return true;
    kit::messages().warning(regrasNota::mensagemPaga(*paga));
    return false;
}

void TFrmCadNota::depoisDeGravar() {
    empenhoLembrado_ = dataSet().text(QStringLiteral("NUMEMPENHO"));
}
