#pragma once

// The payment receipt of a scheduled cheque, on A4 paper, for the payee to sign.

#include "printing/UImpCheque.h"

class TFrmImpRecibo : public LayoutCheque {
public:
    // What follows the footer's text: who supports the system.
    static QString contatoSuporte();

    TFrmImpRecibo(const DadosCheque& cheque, const DadosEmpresa& empresa);
};
