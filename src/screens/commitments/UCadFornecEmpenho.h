#pragma once

// "Cadastro de Fornecedores": the quick supplier registration of the contract,
// commitment and invoice screens. It works on a supplier data set of its own; the
// screen that opened it reloads its supplier list afterwards, so the new supplier can
// be chosen at once.

#include "screens/treasury/UCadRapido.h"

class Contexto;
class QWidget;

class TFrmCadFornecEmpenho : public TFrmCadRapido {
    Q_OBJECT
public:
    TFrmCadFornecEmpenho(kit::DataSet& fornecedores, QWidget* parent = nullptr);

    // Opens it modally (through kit::showModal) on a data set of its own.
    static void executa(Contexto& contexto, QWidget* parent);
};
