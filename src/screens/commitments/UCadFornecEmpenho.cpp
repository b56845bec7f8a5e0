/*
 * Builds the quick supplier registration dialog on TFrmCadRapido and shows it modally. The
 * constructor hands the base class the supplier data set, its captions, a max-code query on
 * FORNECEDOR, CDFORNECEDOR as the code column and six grid columns. executa opens a supplier data
 * set of its own before showing the dialog.
 */
#include "screens/commitments/UCadFornecEmpenho.h"

#include "data/contexto.h"
#include "kit/ui/modal.h"

TFrmCadFornecEmpenho::TFrmCadFornecEmpenho(kit::DataSet& fornecedores, QWidget* parent)
    : TFrmCadRapido(fornecedores, QStringLiteral("FrmCadFornecEmpenho"),
                    QStringLiteral("Cadastro de Fornecedores"),
                    QStringLiteral("Cadastro de Fornecedores"),
                    QStringLiteral("select max(CDFORNECEDOR) as MAXID from FORNECEDOR"),
                    QStringLiteral("CDFORNECEDOR"),
                    {{QStringLiteral("CÓDIGO"), QStringLiteral("CDFORNECEDOR"), true, {}},
                     {QStringLiteral("FORNECEDOR"), QStringLiteral("NOME"), false, {}},
                     {QStringLiteral("ENDEREÇO"), QStringLiteral("ENDERECO"), false, {}},
                     {QStringLiteral("CIDADE"), QStringLiteral("CIDADE"), false, {}},
                     {QStringLiteral("UF"), QStringLiteral("UF"), false, {}},
                     {QStringLiteral("CPF/CNPJ"), QStringLiteral("CPFCNPJ"), false, {}}},
                    QStringLiteral("Sair"), parent) {}

void TFrmCadFornecEmpenho::executa(Contexto& contexto, QWidget* parent) {
    kit::DataSet fornecedores(&contexto.DB_ZEL());
    fornecedores.setObjectName(QStringLiteral("Tb_Fornecedor"));
    // Filtering on code 0 keeps the set from loading the whole supplier table.
    fornecedores.setSql(QStringLiteral("SELECT * FROM FORNECEDOR WHERE CDFORNECEDOR = 0"));
    try {
        fornecedores.open();
    } catch (const fb::Error& e) {
        // On a database error the dialog is never shown.
        contexto.MostraErroBanco(e);
        return;
    }
    // The data set is declared before the dialog, so it is destroyed after the dialog that was
    // built on it.
    TFrmCadFornecEmpenho dialogo(fornecedores, parent);
    kit::showModal(dialogo);
}
