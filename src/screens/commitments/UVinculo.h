#pragma once

// A document tied to another by typing the other's number: a commitment to its
// contract, an invoice to its commitment. The number is resolved to the other's code
// when its box is left (and again before a save when it changed since): one match is
// taken; several are chosen from; none may be registered on the spot. The search
// button beside the box lists the supplier's documents to choose from.

#include <functional>
#include <memory>
#include <optional>

#include "data/contexto.h"
#include "kit/db/dataset.h"
#include "kit/ui/modal.h"

class VinculoPorNumero {
public:
    struct Definicao {
        QString tabela;         // the other's table (CONTRATO)
        QString codigo;         // the other's code, in both (CDCONTRATO)
        QString numero;         // the other's number, in both (NUMCONTRATO)
        QString sql;            // the list of the other's rows, up to its WHERE
        QString porNumero;      // "WHERE ... = :PNUMERO"
        QString porFornecedor;  // "WHERE ... = :PCDFORNECEDOR"
        QString pergunta;       // when nothing has the number: register it now?
    };
    // Shows the chooser over the list; returns the dialog's result.
    using Escolha = std::function<int(kit::DataSet& lista)>;
    // Registers the other with this number and supplier; its code, or nothing when the
    // operator gave up.
    using Cadastro =
        std::function<std::optional<QVariant>(const QString& numero, const QVariant& fornecedor)>;

    VinculoPorNumero(Contexto& contexto, kit::DataSet& documento, Definicao definicao,
                     Escolha escolha, Cadastro cadastro);
    ~VinculoPorNumero();

    // With the chooser Mostra (a dialog over the list) and the screen Tela, whose
    // dialog mode registers the other document.
    template <class Mostra, class Tela>
    static std::unique_ptr<VinculoPorNumero> com(Contexto& contexto, kit::DataSet& documento,
                                                 Definicao definicao, QWidget* parent) {
        return std::make_unique<VinculoPorNumero>(
            contexto, documento, std::move(definicao),
            [parent](kit::DataSet& lista) {
                Mostra escolha(lista, parent);
                return kit::showModal(escolha);
            },
            [&contexto](const QString& numero,
                        const QVariant& fornecedor) -> std::optional<QVariant> {
                Tela tela(contexto);
                tela.preparaDialogo(numero, fornecedor);
                kit::showModal(tela);
                if (!tela.aceito())
                    return std::nullopt;
                return tela.codigoAceito();
            });
    }

    kit::DataSet& lista() { return *lista_; }
    // The number the document has now is the one resolved (an edit starts, a save).
    void lembra();
    // A new document: no number yet.
    void esquece();
    bool aceito() const { return aceito_; }
    // A link is being resolved (its dialogs are open).
    bool ocupado() const { return ocupado_; }

    // The box was left: a number other than the one resolved is resolved now.
    void confere();
    // Before a save: resolves a changed number, or one whose document was deleted
    // meanwhile on another workstation; false when it names nothing taken.
    bool confereParaGravar();
    // The search button: the supplier's documents to choose from; true when one was
    // taken (its supplier becomes the document's).
    bool escolheDoFornecedor();
    // The same from the screen: without a supplier the operator is told to choose one
    // (the focus to its box); afterwards the focus goes to the next box, or back to the
    // number when nothing was taken.
    void buscaDoFornecedor(QWidget* tela, QWidget* caixaFornecedor, QWidget* caixaNumero,
                           QWidget* proxima);

private:
    bool escolhe();
    QString numeroAtual() const;

    Contexto& contexto_;
    kit::DataSet& documento_;
    Definicao def_;
    Escolha escolha_;
    Cadastro cadastro_;
    std::unique_ptr<kit::DataSet> lista_;
    QString lembrado_;
    bool aceito_ = true;
    bool ocupado_ = false;
};
