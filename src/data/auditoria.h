#pragma once

// The seals of the audit trail: SHA-256 hashes chained row by row over AUDITORIA (the
// rows the database's triggers write), so that a row changed, removed or slipped in
// behind the database's back is found and named.

#include <QString>

#include "kit/db/fbclient.h"

namespace data {

struct SeloAuditoria {
    qint64 linhas = 0;  // rows sealed now (0: nothing new)
    qint64 ate = 0;     // the last row sealed
    QString hash;       // the seal's hash
};

// Seals the rows written since the last seal, except those of the last `margem`
// seconds (a transaction still open may yet commit a row numbered before them; the
// program's transactions last well under that).
// One transaction; a database without the trail (an older version) seals nothing.
// Throws fb::Error.
SeloAuditoria selaAuditoria(fb::Connection& connection, int margem = 5);

struct VerificacaoAuditoria {
    bool ok = true;
    QString problema;  // the first one found, in words (empty when ok)
    qint64 linhaProblema = 0;
    qint64 verificadas = 0;  // rows under a seal, all checked
    qint64 naoSeladas = 0;   // rows after the last seal
    int selos = 0;
};

// Recomputes the chain of every seal and names the first row changed, removed or
// inserted out of order, or the first seal changed. Throws fb::Error.
VerificacaoAuditoria verificaAuditoria(fb::Connection& connection);

// The text of one audit row that the hashes cover.
QString textoDaLinhaAuditoria(const QVariantList& linha);

}  // namespace data
