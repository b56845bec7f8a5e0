#pragma once

// Cheque documents sent straight to the printer, without preview or dialog: the
// faces (each checked against the register of printed cheques and moved by the
// printer's adjustment), the back, the copies and the receipts. A batch goes as one
// job, so the printer takes all of it or none.

#include <QVector>

#include "printing/UImpCheque.h"
#include "printing/URegistroCheques.h"

class Contexto;

class ImpressaoCheques {
public:
    explicit ImpressaoCheques(Contexto& contexto);

    // The faces of the cheques on a bank's form. A number the register holds is asked
    // about first (printed before: print again?), a voided one is refused, and so is a
    // number twice in the batch or a cheque without a payee unless the operator says so. Returns
    // the cheques that went to the printer: none when nothing was left, the register could not be
    // read, or the printer did not take the job (the operator was told why).
    QVector<DadosCheque> imprimeFaces(ModeloCheque modelo, const QVector<DadosCheque>& cheques);
    // The register rows of the faces imprimeFaces() printed last, for the caller to
    // write in the transaction that marks the cheques printed.
    const QVector<ImpressaoCheque>& impressoes() const { return impressoes_; }

    // The back of a cheque; true when the printer took it.
    bool imprimeVerso(const DadosCheque& cheque);
    // One copy for each cheque, as one job; true when the printer took it.
    bool imprimeCopias(const QVector<DadosCheque>& cheques, TFrmImpCopiaCheque::Variante variante);
    // One receipt for each cheque, as one job; true when the printer took it.
    bool imprimeRecibos(const QVector<DadosCheque>& cheques);

    // The message when a print is refused because its number was voided.
    static QString mensagemCancelado(const ImpressaoCheque& i);
    // The question before a number already printed is printed again.
    static QString perguntaReimpressao(const ImpressaoCheque& i);
    static QString perguntaRepetido(const DadosCheque& c);
    // The question before a face without a payee (a bearer cheque) is printed.
    static QString perguntaAoPortador(const DadosCheque& c);

private:
    // The printer the job goes to and the layout's adjustment on it; false when there
    // is no printer or the adjustment could not be read (the operator was told).
    bool destino(ModeloCheque modelo, QString& impressora, Deslocamento& d);

    Contexto& ctx_;
    QVector<ImpressaoCheque> impressoes_;
};
