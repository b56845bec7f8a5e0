/*
 * Shared pieces for the document maintenance screens: lookup definitions for suppliers and
 * localities, a narrow button placed beside a field, a supplier-registration button, a
 * duplicate-number check, and PainelBusca, the search group box. PainelBusca lays out its editors
 * in a two-row grid with labels above boxes, then appends itself and the Consultar and Sair
 * buttons to the panel's horizontal layout and registers them with the edit state. confere is the
 * check before a search: it requires at least one criterion and acceptable dates, and turns blank
 * lookups into null values.
 */
#include "screens/commitments/UDocumentos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/ui/widgets/editors.h"
#include "kit/ui/widgets/lookup.h"
#include "screens/commitments/UCadFornecEmpenho.h"

namespace documentos {

// Suppliers ordered by name, keyed by CDFORNECEDOR and shown as NOME; the chooser lists name and
// CPF/CNPJ.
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

// NoFocus keeps Tab moving between the fields, skipping the button; the width is fixed at 28
// pixels.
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

// After the supplier screen closes, the supplier list is refreshed so a supplier just registered
// can be chosen, and focus goes back to the supplier box. A refresh error is shown, and focus
// still moves.
QPushButton* botaoFornecedor(QWidget* tela, Contexto& contexto, kit::DataSet* fornecedores,
                             QWidget* caixaFornecedor) {
    auto* f = botaoAoLado(tela, "Bt_CadFornecedor", QStringLiteral("F"),
                          QStringLiteral("Efetua Cadastro de Fornecedores"));
    QObject::connect(f, &QPushButton::clicked, tela,
                     [tela, &contexto, fornecedores, caixaFornecedor] {
                         TFrmCadFornecEmpenho::executa(contexto, tela);
                         try {
                             fornecedores->refresh();
                         } catch (const fb::Error& e) {
                             contexto.MostraErroBanco(e);
                         }
                         kit::EditState::placeFocus(tela, caixaFornecedor);
                     });
    return f;
}

// Returns true when the number may be used: either no row matches PNUMERO, or the operator
// declines to type another number. Returns false on a database error or when the operator chooses
// another number. The query must take PNUMERO and return the number column, NOME, the date column
// and NOME_USU; the message uses its current row.
bool numeroAceito(Contexto& contexto, const QString& sql, const QString& numero,
                  const QString& colunaNumero, const QString& colunaData,
                  const QString& documento) {
    kit::DataSet q(&contexto.DB_ZEL());
    q.setSql(sql);
    q.setParam(QStringLiteral("PNUMERO"), numero);
    try {
        q.open();
    } catch (const fb::Error& e) {
        contexto.MostraErroBanco(e);
        return false;
    }
    if (q.isEmpty())
        return true;
    return !kit::messages().ask(
        kit::MessageService::Kind::Warning,
        QStringLiteral("Já Existe um %1 Nº [").arg(documento) + q.text(colunaNumero) +
            QStringLiteral("] Lançado no Sistema!\n\nFornecedor: ") +
            q.text(QStringLiteral("NOME")) + QStringLiteral("\nData: ") +
            q.value(colunaData).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
            QStringLiteral("\nLançado por: ") + q.text(QStringLiteral("NOME_USU")) +
            QStringLiteral("\n\nDESEJA COLOCAR OUTRO Nº DE %1?").arg(documento.toUpper()));
}

}  // namespace documentos

namespace {

// Clearable lookup box built from a Lookup definition, with a minimum width in pixels.
kit::LookupCombo* caixaDeLista(kit::DataSet* lista, const TFrmManutencao::Lookup& l,
                               const char* objectName, int largura, QWidget* parent) {
    auto* box = new kit::LookupCombo(lista, l.keyField, l.displayField, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setDialogTitle(l.title);
    box->setDialogColumns(l.columns);
    box->setClearable(true);
    box->setMinimumWidth(largura);
    return box;
}

}  // namespace

PainelBusca::PainelBusca(const Definicao& definicao, QFrame* painel, kit::EditState& estado,
                         std::function<void()> consultar)
    : QGroupBox(definicao.titulo, painel) {
    setObjectName(definicao.objectName);
    auto* g = new QGridLayout(this);
    // Each field takes the next column, so the locality column appears only when the definition
    // supplies a localidades dataset.
    int coluna = 0;
    const auto caixa = [&](QLabel* rotulo, QWidget* box) {
        kit::FieldBinder::label(rotulo, box);
        g->addWidget(rotulo, 0, coluna);
        g->addWidget(box, 1, coluna);
        ++coluna;
    };
    numero_ = new kit::TextEdit(14, true, this);
    numero_->setObjectName(definicao.numeroObjectName);
    kit::fitWidth(numero_, kit::longestText(14));
    rotuloNumero_ = new QLabel(definicao.rotuloNumero, this);
    caixa(rotuloNumero_, numero_);
    inicio_ = new kit::DateEdit(this);
    inicio_->setObjectName(QStringLiteral("edit_datain"));
    caixa(new QLabel(QStringLiteral("DATA INICIAL"), this), inicio_);
    fim_ = new kit::DateEdit(this);
    fim_->setObjectName(QStringLiteral("edit_datafin"));
    caixa(new QLabel(QStringLiteral("DATA FINAL"), this), fim_);
    fornecedor_ = caixaDeLista(definicao.fornecedores, documentos::fornecedores(),
                               "Edit_fornecedor", 320, this);
    caixa(new QLabel(QStringLiteral("FORNECEDOR"), this), fornecedor_);
    if (definicao.localidades) {
        localidade_ = caixaDeLista(definicao.localidades, documentos::localidades(),
                                   "Edit_Localidade", 180, this);
        caixa(new QLabel(QStringLiteral("LOCALIDADE"), this), localidade_);
    }

    // The panel's layout must already be a QHBoxLayout; the group box, Consultar and Sair are
    // appended to it in that order, followed by a stretch.
    auto* linha = qobject_cast<QHBoxLayout*>(painel->layout());
    linha->addWidget(this);
    auto* botao = kit::commandButton(painel, "Consultar", QStringLiteral("&Consultar"),
                                     QStringLiteral("Consulta registros desejados"));
    connect(botao, &QPushButton::clicked, this, std::move(consultar));
    linha->addWidget(botao);
    auto* sair = kit::commandButton(painel, "Abandonar", QStringLiteral("&Sair"),
                                    QStringLiteral("Fecha esta janela de cadastro"));
    // Sair is handed to the edit state as its Close command instead of being connected here.
    estado.addButton(kit::EditState::Command::Close, sair);
    linha->addWidget(sair);
    linha->addStretch();
    estado.addBrowseWidget(this);
    estado.addBrowseWidget(botao);
}

bool PainelBusca::confere(QWidget* tela) {
    const auto vazio = [](const QLineEdit* e) { return e->text().trimmed().isEmpty(); };
    // All criteria blank: the operator is told, focus goes to the number, and no search happens.
    // The locality counts only when the box exists.
    if (vazio(numero_) && inicio_->isEmpty() && fim_->isEmpty() &&
        fornecedor_->text().trimmed().isEmpty() &&
        (!localidade_ || localidade_->text().trimmed().isEmpty())) {
        kit::messages().information(QStringLiteral("Entre com algum dado para a busca!"));
        kit::EditState::placeFocus(tela, numero_);
        return false;
    }
    // The first date box that is not acceptable is named in the warning and gets the focus.
    for (kit::DateEdit* d : {inicio_, fim_})
        if (!d->isAcceptable()) {
            kit::messages().warning(
                QStringLiteral("A data \"%1\" não é uma data válida!").arg(d->text()));
            kit::EditState::placeFocus(tela, d);
            return false;
        }
    // A lookup whose text is blank gets a null value, so its value agrees with the empty text;
    // localidade_ may be null and is skipped then.
    for (kit::LookupCombo* l : {fornecedor_, localidade_})
        if (l && l->text().trimmed().isEmpty())
            l->setValue(QVariant());
    return true;
}
