/*
 * Resolves a typed number of another document to that document's code on the edited record, and
 * remembers the number last resolved so that only a change starts a new lookup. confere runs the
 * by-number query on the private list: one row sets the code, several go to the chooser callback,
 * and none offers the register callback. escolheDoFornecedor fills the same list by supplier
 * instead. aceito_ records whether the current number names a taken document. ocupado_ is raised
 * while dialogs are open, so a nested confere returns at once.
 */
#include "screens/commitments/UVinculo.h"

#include <QDialog>

#include "kit/core/messages.h"
#include "kit/edit/editstate.h"

// The list dataset is owned here and reused by every lookup, on the context's DB_ZEL connection.
VinculoPorNumero::VinculoPorNumero(Contexto& contexto, kit::DataSet& documento, Definicao definicao,
                                   Escolha escolha, Cadastro cadastro)
    : contexto_(contexto),
      documento_(documento),
      def_(std::move(definicao)),
      escolha_(std::move(escolha)),
      cadastro_(std::move(cadastro)),
      lista_(std::make_unique<kit::DataSet>(&contexto.DB_ZEL())) {}

VinculoPorNumero::~VinculoPorNumero() = default;

QString VinculoPorNumero::numeroAtual() const {
    return documento_.text(def_.numero).trimmed();
}

// Both lembra and esquece set aceito_, because a number equal to lembrado_ counts as resolved, and
// an empty number counts as resolved too.
void VinculoPorNumero::lembra() {
    lembrado_ = documento_.text(def_.numero).trimmed();
    aceito_ = true;
}

void VinculoPorNumero::esquece() {
    lembrado_.clear();
    aceito_ = true;
}

// Returns false when the chooser is cancelled or the list is closed or empty, and then the
// document is left untouched. On acceptance the current row's code, supplier and number are
// copied, so the chosen number replaces what was typed.
bool VinculoPorNumero::escolhe() {
    if (escolha_(*lista_) != QDialog::Accepted || !lista_->isActive() || lista_->isEmpty())
        return false;
    // The one chosen brings its supplier.
    for (const QString& f : {def_.codigo, QStringLiteral("CDFORNECEDOR"), def_.numero})
        documento_.setValue(f, lista_->value(f));
    lembra();
    return true;
}

void VinculoPorNumero::confere() {
    // ocupado_ stops re-entry: focus leaving the box while a chooser or register dialog is open
    // starts no second lookup.
    if (ocupado_ || !documento_.isEditing())
        return;
    const QString numero = numeroAtual();
    if (numero == lembrado_) {
        aceito_ = true;
        return;
    }
    if (numero.isEmpty()) {
        // No other document any more.
        documento_.setValue(def_.codigo, QVariant());
        esquece();
        return;
    }
    // On a database error aceito_ becomes false and lembrado_ is unchanged, so the next confere or
    // save tries again.
    try {
        lista_->close();
        lista_->setSql(def_.sql + def_.porNumero);
        lista_->setParam(QStringLiteral("PNUMERO"), numero);
        lista_->open();
    } catch (const fb::Error& e) {
        contexto_.MostraErroBanco(e);
        aceito_ = false;
        return;
    }
    ocupado_ = true;
    // aceito_ becomes true again only through lembra, which each branch calls on success; a
    // cancelled choice or register leaves it false.
    aceito_ = false;
    if (lista_->recordCount() == 1) {
        // The document keeps the supplier typed on it.
        documento_.setValue(def_.codigo, lista_->value(def_.codigo));
        lembra();
    } else if (lista_->recordCount() > 1) {
        // One number, several suppliers' documents: the operator chooses.
        escolhe();
    } else if (kit::messages().ask(kit::MessageService::Kind::Warning, def_.pergunta)) {
        // The register callback gets the typed number and the document's current supplier;
        // std::nullopt leaves the code as it was.
        if (const auto codigo =
                cadastro_(numero, documento_.value(QStringLiteral("CDFORNECEDOR")))) {
            documento_.setValue(def_.codigo, *codigo);
            lembra();
        }
    }
    ocupado_ = false;
}

bool VinculoPorNumero::confereParaGravar() {
    // A number already resolved is checked against the table again. If code 57 was linked but the
    // count is now 0, the code and lembrado_ are cleared, the comparison below differs, and
    // confere looks the number up again.
    if (numeroAtual() == lembrado_ && !documento_.isNull(def_.codigo)) {
        try {
            const QVariant n = contexto_.DB_ZEL().value(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :CODIGO")
                    .arg(def_.tabela, def_.codigo),
                {{QStringLiteral("CODIGO"), documento_.value(def_.codigo)}});
            if (n.toInt() == 0) {
                // Gone since it was linked: the number is looked up again.
                documento_.setValue(def_.codigo, QVariant());
                lembrado_.clear();
            }
        } catch (const fb::Error& e) {
            contexto_.MostraErroBanco(e);
            return false;
        }
    }
    // An unchanged link that still exists returns the aceito_ of its last resolution.
    if (numeroAtual() != lembrado_)
        confere();
    return aceito_;
}

bool VinculoPorNumero::escolheDoFornecedor() {
    try {
        lista_->close();
        lista_->setSql(def_.sql + def_.porFornecedor);
        lista_->setParam(QStringLiteral("PCDFORNECEDOR"),
                         documento_.value(QStringLiteral("CDFORNECEDOR")));
        lista_->open();
    } catch (const fb::Error& e) {
        contexto_.MostraErroBanco(e);
        return false;
    }
    // ocupado_ is held across the chooser, so focus leaving the number box meanwhile does not
    // start confere.
    ocupado_ = true;
    const bool escolheu = escolhe();
    ocupado_ = false;
    return escolheu;
}

void VinculoPorNumero::buscaDoFornecedor(QWidget* tela, QWidget* caixaFornecedor,
                                         QWidget* caixaNumero, QWidget* proxima) {
    if (!documento_.isEditing())
        return;
    if (documento_.isNull(QStringLiteral("CDFORNECEDOR"))) {
        kit::messages().information(QStringLiteral("Escolha o Fornecedor!"));
        kit::EditState::placeFocus(tela, caixaFornecedor);
        return;
    }
    // Focus goes to the next box only when a document was taken; a cancel or a query error sends
    // it back to the number.
    kit::EditState::placeFocus(tela, escolheDoFornecedor() ? proxima : caixaNumero);
}
