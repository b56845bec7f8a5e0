#pragma once

// Backups of the database: the engine's own online backup (as gbak makes it), written
// where the caller is, then proved by restoring it into a scratch database and
// running the balance check. Used by the backup screen, the automatic daily backup and
// the administration tool.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "kit/db/fbclient.h"

namespace data {

// A backup or restore that did not complete, in words fit to show.
class CopiaError : public std::runtime_error {
public:
    explicit CopiaError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// What a long step says while it runs: the phase ("Copiando", "Verificando", ...),
// how far it is and how far it goes (0 when unknown). Returns false to stop.
using ProgressoCopia = std::function<bool(const QString& fase, qint64 feito, qint64 total)>;

// The extension of a backup file (the engine's backup format, not a database file).
inline constexpr const char* kExtensaoCopia = ".fbk";

// Backs the database up into arquivo: written under a temporary name in the same
// folder and given its name only when complete and verified (restored into a
// scratch database that passes the balance check). On any failure nothing is left
// under arquivo's name and CopiaError says why. Stopping through progresso fails too.
void fazCopia(const fb::ConnectParams& origem, const QString& arquivo,
              const ProgressoCopia& progresso = {});

// Restores a backup file into a new database (it must not exist), then runs the
// balance check on it. A database half made is dropped. Throws CopiaError.
void restauraCopia(const QString& arquivo, const fb::ConnectParams& destino,
                   const ProgressoCopia& progresso = {});

// The automatic copy's file: "ZELTESOURARIA_" + "DD_MM__HH_NN" of when it is made.
QString nomeCopiaAutomatica(const QString& pasta, const QDateTime& quando);
// An on-demand copy's file: "ZELTesouraria_", then "DD_MM_" of the day when asked,
// then the operator's text (its path separators turned to "_").
QString nomeCopiaManual(const QString& pasta, bool comData, const QString& texto,
                        const QDate& hoje);

// Keeps the newest `manter` automatic copies of the folder (by the time each was
// written) and removes the others; on-demand copies are never touched. Returns the
// files removed.
QStringList removeCopiasAntigas(const QString& pasta, int manter);

// Whether the automatic copy is due today: turned on and not made today yet (an empty
// date counts as long ago).
bool copiaAutomaticaNoDia(const QString& ativa, const QDate& ultima, const QDate& hoje);
// Whether it is due at this start: due today and this computer the designated one.
bool copiaAutomaticaDevida(const QString& ativa, const QDate& ultima, const QDate& hoje,
                           const QString& designado, const QString& esteComputador);

}  // namespace data
