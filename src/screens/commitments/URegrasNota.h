#pragma once

// The rules of an invoice row, shared by the commitment screen's invoice grid and the
// invoice screen: the defaults of a new invoice, the user stamp before a post, the
// incomplete row that never survives a post, the balance from what was paid, and the
// guard that keeps a paid invoice.

#include <QString>
#include <QVariant>
#include <optional>

#include "kit/core/money.h"

class Contexto;

namespace kit {
class DataSet;
}

namespace regrasNota {

// Rule 1: a new invoice's code (INCREMENTA_CD_NOTA) and defaults; throws fb::Error
// when no code could be had.
void valoresIniciais(kit::DataSet& notas, Contexto& contexto);
// The defaults alone (the code set already).
void padroes(kit::DataSet& notas);
// Rule 2: the user who saves it.
void carimbaUsuario(kit::DataSet& notas, Contexto& contexto);
// Rule 3: a row without number, gross value, date or locality is dropped when posted.
bool incompleta(const kit::DataSet& notas);
// What was paid on an invoice (the gross values of its treasury entries); throws
// fb::Error.
kit::Money pago(Contexto& contexto, const QVariant& cdnotas);
// Rule 4: the balance of an invoice of this gross value and payment.
kit::Money saldo(kit::Money bruto, kit::Money pago);
// Rule 5: the number of an entry that paid the invoice; nothing when none did (it may
// be removed). Throws fb::Error.
std::optional<QString> entradaQuePagou(Contexto& contexto, const QVariant& cdnotas);
QString mensagemPaga(const QString& numnota);
// Rule 6: a partly paid invoice (balance above 0 and different from the gross value).
bool parcialmentePaga(const kit::DataSet& notas, int row);

}  // namespace regrasNota
