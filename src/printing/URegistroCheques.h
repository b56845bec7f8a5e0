#pragma once

// The register of printed cheque faces, and how far each cheque layout is moved on
// each printer, both kept in the database.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "kit/core/money.h"
#include "printing/UImpCheque.h"

namespace fb {
class Transaction;
}
namespace kit {
class Database;
}

// One print of a cheque face, as it went to the printer.
struct ImpressaoCheque {
    int cd = 0;
    QDateTime dataHora;
    QString modelo;  // chaveModelo()
    QVariant cdCheque;
    QVariant numCheque;
    kit::Money valor;
    QDate dtVenc;
    QString nominal;  // the payee printed: the supplier's name
    QVariant cdRecurso;
    QString recurso, conta, banco;
    int cdUsuario = 0;
    QString usuario;
    QString impressora;
    bool reimpressao = false;
    bool cancelado = false;
    QString motivo;
    QDateTime dtCancelamento;
    QString usuarioCancel;

    // "nº 1001 da conta 10234-5 (FPM)"
    QString descricao() const;
};

namespace registro {

// What the register holds of a cheque number on a resource: a void when there is
// one, otherwise the latest print; nothing for a number never printed (or no
// number). Throws fb::Error.
std::optional<ImpressaoCheque> consulta(kit::Database& db, const QVariant& cdRecurso,
                                        const QVariant& numCheque);

// Writes the prints in the caller's transaction (their codes from
// GEN_CHEQUEIMPRESSO). Throws fb::Error.
void grava(fb::Transaction& tr, const QVector<ImpressaoCheque>& impressoes);

// Voids a print with its reason; false when it had been voided already (on another
// workstation). Throws fb::Error.
bool cancela(kit::Database& db, int cd, const QString& motivo, int cdUsuario,
             const QString& usuario);

}  // namespace registro

namespace ajuste {

// The adjustment of a layout on a printer; nothing moved when none was kept.
// Throws fb::Error.
Deslocamento le(kit::Database& db, ModeloCheque modelo, const QString& impressora);
// Keeps it (one row per layout and printer). Throws fb::Error.
void grava(kit::Database& db, ModeloCheque modelo, const QString& impressora, Deslocamento d);
// The limits the database accepts, in millimetres each way.
constexpr double kLimite = 30.0;

}  // namespace ajuste
