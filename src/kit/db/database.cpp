/*
 * Database owns one Firebird connection, opened on first use. It marks the connection lost when an
 * error says so and reconnects it on the next call to connection(). After every open or reconnect
 * it reapplies the stored USER_SESSION context variables. write retries work that meets an update
 * conflict; execute and callProcedure go through it, while value reads directly.
 */
#include "kit/db/database.h"

#include <QRandomGenerator>
#include <QThread>

namespace kit {

Database::Database(fb::ConnectParams params) : params_(std::move(params)) {}
Database::~Database() = default;

void Database::open() {
    connection_ = std::make_unique<fb::Connection>(params_);
    lost_ = false;
    applySessionVariables();
}

void Database::setSessionVariable(const QString& name, const QString& value) {
    // An existing name keeps its place and gets the new value. While no connection is open, the
    // variable is only stored and is applied by open.
    for (auto& [n, v] : session_)
        if (n == name) {
            v = value;
            applySessionVariables();
            return;
        }
    session_.append({name, value});
    applySessionVariables();
}

void Database::applySessionVariables() {
    if (!connection_ || session_.isEmpty())
        return;
    fb::Transaction tr(*connection_);
    for (const auto& [n, v] : session_) {
        fb::Statement st(
            tr, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', :N, :V) FROM RDB$DATABASE"));
        st.bind(QStringLiteral("N"), n);
        st.bind(QStringLiteral("V"), v);
        st.execute();
        st.fetch();  // the function runs as the row is read
    }
    tr.commit();
}

void Database::close() {
    connection_.reset();
    lost_ = false;
}

fb::Connection& Database::connection() {
    if (!connection_)
        open();
    if (lost_) {
        connection_->reconnect();  // throws while the database stays away
        lost_ = false;
        applySessionVariables();
    }
    return *connection_;
}

bool Database::noteError(const fb::Error& e) {
    if (e.isConnectionLost())
        lost_ = true;
    // Returns the lost flag, so an error that is not itself a connection loss still reports true
    // while the connection is marked lost.
    return lost_;
}

void Database::write(const std::function<void(fb::Transaction&)>& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            fb::Transaction tr(connection());
            work(tr);
            tr.commit();
            return;
        } catch (const fb::Error& e) {
            noteError(e);
            // A lost connection is not a conflict, so it is rethrown at once; the flag set by
            // noteError makes the next connection() call reconnect.
            if (!e.isConflict() || attempt >= maxAttempts_)
                throw;
            // The other workstation's transaction has ended (we waited for it):
            // run the work again, after a short pause that spreads out retries.
            QThread::msleep(5 * attempt + QRandomGenerator::global()->bounded(10));
        }
    }
}

int Database::execute(const QString& sql, const Params& params) {
    int affected = 0;
    write([&](fb::Transaction& tr) {
        fb::Statement s(tr, sql);
        for (const auto& [name, v] : params) s.bind(name, v);
        s.execute();
        affected = s.rowsAffected();
    });
    return affected;
}

QVariant Database::value(const QString& sql, const Params& params) {
    try {
        return fb::queryValue(connection(), sql, params);
    } catch (const fb::Error& e) {
        noteError(e);
        throw;
    }
}

QVariantMap Database::callProcedure(const QString& name, const Params& inputs) {
    QVariantMap out;
    write([&](fb::Transaction& tr) {
        QStringList markers;
        // Markers follow the order of inputs, for example "EXECUTE PROCEDURE P :A, :B".
        for (const auto& p : inputs) markers << QLatin1Char(':') + p.first;
        QString sql = QStringLiteral("EXECUTE PROCEDURE ") + name;
        if (!markers.isEmpty())
            sql += QLatin1Char(' ') + markers.join(QStringLiteral(", "));
        fb::Statement s(tr, sql);
        for (const auto& [n, v] : inputs) s.bind(n, v);
        s.execute();
        // out is cleared on each attempt, so a retried run does not keep values from a failed one.
        // It stays empty when the procedure returns no row.
        out.clear();
        if (s.fetch())
            for (int i = 0; i < s.columnCount(); ++i) out.insert(s.columns()[i].name, s.value(i));
    });
    return out;
}

}  // namespace kit
