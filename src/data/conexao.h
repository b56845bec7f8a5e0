#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "kit/db/fbclient.h"

namespace data {

// The configuration file.
inline constexpr const char* kConfigFileName = "ZELTESOURARIA.INI";

// Where the configuration file is looked for, in order: beside the executable, the
// user's configuration folder ($XDG_CONFIG_HOME or ~/.config, then "tesouraria"), and
// /etc/tesouraria (a packaged program, whose own folder is not writable).
QStringList configFolders(const QString& programFolder);
// The first of the folders that holds the file; empty when none does.
QString findConfigFile(const QStringList& folders);
// The user's own configuration folder, where the first-run set-up writes the file.
QString userConfigFolder();
// Writes a configuration file naming the database (and, on a server, the user and
// password), readable by its owner only. Empty on success, else why not (fit to show).
QString writeConnectionConfig(const QString& iniPath, const fb::ConnectParams& params);

struct ConnectionConfig {
    fb::ConnectParams params;
    QString error;  // set when the file or its key is missing; fit to show
    bool ok() const { return error.isEmpty(); }
};

// Reads section [DADOS]: SERVIDOR is the database location (a local path for the
// embedded engine, or "host:/path" / "host/port:/path" on a Firebird server).
// The file is UTF-8 when it is valid UTF-8, Latin-1 otherwise. Embedded (a local
// path) no user or password is needed. On a server the program works as its own
// user (TESOURARIA) with its role (TESOURARIA_PROGRAMA) unless USUARIO and PAPEL
// say otherwise, and SENHA is required. A file holding SENHA is refused while other
// users may read it.
ConnectionConfig readConnectionConfig(const QString& iniPath);

// A clear Portuguese message for a database that could not be opened: what
// happened (a missing file or folder, a file that is not a database, permissions,
// a server that does not answer or refuses the user or the connection, ...).
QString describeConnectionError(const QString& location, const fb::Error& error);

// The same for an error met after the connection was made (while checking,
// upgrading or copying): it does not say the connection failed.
QString describeDatabaseError(const QString& location, const fb::Error& error);

}  // namespace data
