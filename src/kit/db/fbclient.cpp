/*
 * Wraps the Firebird C client API. Status vectors become fb::Error values with predicates that
 * sort them into kinds. Connection, Transaction and Statement each own one client handle and free
 * it in their destructors. A Connection attaches when constructed. A Transaction starts on it and
 * is rolled back when destroyed uncommitted. A Statement is prepared in a transaction, has its
 * ":NAME" markers turned into positional ones, is bound by name, executed, then fetched row by
 * row, with value() converting each column. Before a local database is opened,
 * prepareEmbeddedEnvironment() builds a private configuration for the embedded engine, once per
 * process. Backup and restore stream through the service manager.
 */
#include "kit/db/fbclient.h"

#include <ibase.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "kit/core/latin1.h"

// The handles are kept as plain integers here (set to 0, tested for truth); these assertions stop
// the build if the client header declares them as anything else.
static_assert(std::is_same_v<isc_db_handle, unsigned int>, "handle type");
static_assert(std::is_same_v<isc_tr_handle, unsigned int>, "handle type");

namespace fb {

namespace {

// The same dialect goes into the connection block, every prepare and every execute-immediate call.
constexpr int kDialect = 3;

// A status vector is a run of (kind, value) clusters ending in isc_arg_end. Only isc_arg_gds
// clusters carry an error code. A C-string cluster takes two slots (length and pointer); every
// other kind takes one. Example: {isc_arg_gds, X, isc_arg_string, ptr, isc_arg_end} gives [X].
QVector<long> statusCodes(const ISC_STATUS* status) {
    QVector<long> codes;
    const ISC_STATUS* p = status;
    while (*p != isc_arg_end) {
        const ISC_STATUS arg = *p++;
        switch (arg) {
            case isc_arg_gds:
                codes.append(static_cast<long>(*p++));
                break;
            case isc_arg_cstring:
                p += 2;
                break;
            default:
                ++p;
                break;
        }
    }
    return codes;
}

// fb_interpret writes one message line into buffer per call and moves p along the vector; it
// returns 0 when nothing is left. The lines are joined with newlines.
QString statusText(const ISC_STATUS* status) {
    QStringList lines;
    const ISC_STATUS* p = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) lines << QString::fromLatin1(buffer);
    return lines.join(QLatin1Char('\n'));
}

// The first operating-system error number in a status vector, or 0.
int statusSystemError(const ISC_STATUS* status) {
    // Walks the same cluster layout as statusCodes(); an isc_arg_unix cluster holds the errno the
    // client library saw.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS arg = *p++;
        if (arg == isc_arg_unix)
            return static_cast<int>(*p);
        p += arg == isc_arg_cstring ? 2 : 1;
    }
    return 0;
}

// Always throws. The Error is of kind Database and carries the interpreted text (with the caller's
// context, such as the SQL, as its first line), every gds code, the SQLCODE and any system error
// number.
[[noreturn]] void raise(const ISC_STATUS* status, const QString& context = {}) {
    QString text = statusText(status);
    if (!context.isEmpty())
        text = context + QLatin1Char('\n') + text;
    throw Error(text, statusCodes(status), static_cast<int>(isc_sqlcode(status)),
                Error::Kind::Database, statusSystemError(status));
}

// A failed call leaves 1 in status[0] and a nonzero code in status[1]; any other content counts as
// success and nothing is thrown.
void check(const ISC_STATUS* status, const QString& context = {}) {
    if (status[0] == 1 && status[1] != 0)
        raise(status, context);
}

// Statement text goes through kit::foldToLatin1 before the Latin-1 encoding; parameter values are
// checked separately by textParameter().
QByteArray toWire(const QString& text) {
    return kit::foldToLatin1(text).toLatin1();
}

// A value of the connection request: Latin-1, at most 255 bytes (its length is one
// byte). Anything else is refused here, before the client library sees it.
QByteArray connectValue(const QString& value, const char* what) {
    // what names the value in the message shown to the user.
    const QString name = QString::fromUtf8(what);
    // Control characters (below 0x20) and anything above U+00FF are refused, so the toLatin1()
    // below loses nothing and one character is one byte.
    for (const QChar c : value)
        if (c.unicode() > 0xFF || c.unicode() < 0x20)
            throw Error(QStringLiteral("%1 da conexão contém caracteres que o Firebird não aceita.")
                            .arg(name),
                        {}, 0, Error::Kind::Input);
    const QByteArray bytes = value.toLatin1();
    if (bytes.size() > 255)
        throw Error(QStringLiteral("%1 da conexão tem %2 caracteres; o Firebird aceita no máximo "
                                   "255.")
                        .arg(name)
                        .arg(bytes.size()),
                    {}, 0, Error::Kind::Input);
    return bytes;
}

// Runs every check that a parameter block needs before anything is sent; the bytes connectValue()
// returns are not used here. The database path is measured in local 8-bit bytes, the encoding
// attach() sends it in, while the message reports its length in characters.
void checkConnectParams(const ConnectParams& p) {
    connectValue(p.user, "O nome do usuário");
    connectValue(p.password, "A senha");
    connectValue(p.role, "O papel (role)");
    connectValue(p.charset, "O conjunto de caracteres");
    if (p.database.toLocal8Bit().size() > 4000)
        throw Error(QStringLiteral("O local do banco de dados é longo demais (%1 caracteres).")
                        .arg(p.database.size()),
                    {}, 0, Error::Kind::Input);
}

// The connection request carries each length in one byte: checkConnectParams() has
// refused longer values.
void appendDpbString(QByteArray& dpb, char tag, const QByteArray& value) {
    // Layout: tag, one length byte, then the bytes. A 256-byte value would have its length wrap to
    // 0, so checkConnectParams() must have run first.
    dpb.append(tag);
    dpb.append(static_cast<char>(value.size()));
    dpb.append(value);
}

// Builds the database parameter block: a version byte, then the user name (sent even when empty),
// the password and role only when not empty, the character set, and the dialect. The dialect goes
// as a length byte of 4 followed by the integer in host byte order. checkConnectParams() is called
// here, so callers get the Input errors before the client library is reached.
QByteArray buildDpb(const ConnectParams& p) {
    checkConnectParams(p);
    QByteArray dpb;
    dpb.append(static_cast<char>(isc_dpb_version1));
    appendDpbString(dpb, isc_dpb_user_name, p.user.toLatin1());
    if (!p.password.isEmpty())
        appendDpbString(dpb, isc_dpb_password, p.password.toLatin1());
    if (!p.role.isEmpty())
        appendDpbString(dpb, isc_dpb_sql_role_name, p.role.toLatin1());
    appendDpbString(dpb, isc_dpb_lc_ctype, p.charset.toLatin1());
    dpb.append(static_cast<char>(isc_dpb_sql_dialect));
    dpb.append(static_cast<char>(4));
    const int dialect = kDialect;
    dpb.append(reinterpret_cast<const char*>(&dialect), 4);
    return dpb;
}

// Doubles each single quote and wraps the result in quotes: O'Brien becomes 'O''Brien'. This is
// how create() puts the path, user and password literally into CREATE DATABASE.
QString quoteSqlString(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Firebird's day 0 is 17 November 1858 (modified Julian day 0).
constexpr qint64 kJulianOfEpoch = 2400001;

// An ISC_DATE counts days from that epoch, so the code subtracts the Julian day of the epoch:
// Julian day 2400001 encodes as 0 and 2400002 as 1.
ISC_DATE encodeDate(const QDate& d) {
    return static_cast<ISC_DATE>(d.toJulianDay() - kJulianOfEpoch);
}
QDate decodeDate(ISC_DATE d) {
    return QDate::fromJulianDay(static_cast<qint64>(d) + kJulianOfEpoch);
}
// An ISC_TIME counts tenths of a millisecond: 12:00:00.500 is 43200500 ms, which encodes as
// 432005000. Decoding divides by 10, so any sub-millisecond part is dropped.
ISC_TIME encodeTime(const QTime& t) {
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}
QTime decodeTime(ISC_TIME t) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

// Returns 10 to the power n by repeated multiplication; for n of 0 or less it returns 1.
qint64 pow10(int n) {
    qint64 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

}  // namespace

// ---------------------------------------------------------------- Error

Error::Error(QString message, QVector<long> codes, int sqlCode, Kind kind, int systemError)
    : std::runtime_error(message.toStdString()),
      message_(std::move(message)),
      codes_(std::move(codes)),
      sqlCode_(sqlCode),
      kind_(kind),
      systemError_(systemError) {}

// This is what marks an error as a conflict with another transaction: a deadlock, an update or
// lock conflict, a concurrent transaction, or the erased-record case, which comes only as
// isc_random with that message text.
bool Error::isConflict() const {
    // A row another transaction erased and committed while this one waited for it
    // comes as a plain message ("cannot update erased record"): read again, it is gone.
    return hasCode(isc_deadlock) || hasCode(isc_update_conflict) || hasCode(isc_lock_conflict) ||
           hasCode(isc_concurrent_transaction) ||
           (hasCode(isc_random) &&
            message_.contains(QLatin1String("cannot update erased record"), Qt::CaseInsensitive));
}

// Groups foreign key, unique, duplicate, check and validation codes; the narrower predicates below
// each pick part of this set.
bool Error::isConstraintViolation() const {
    return hasCode(isc_foreign_key) || hasCode(isc_unique_key_violation) || hasCode(isc_no_dup) ||
           hasCode(isc_check_constraint) || hasCode(isc_not_valid) ||
           hasCode(isc_foreign_key_target_doesnt_exist) ||
           hasCode(isc_foreign_key_references_present);
}

bool Error::isReferenceViolation() const {
    return hasCode(isc_foreign_key) || hasCode(isc_foreign_key_target_doesnt_exist) ||
           hasCode(isc_foreign_key_references_present);
}

bool Error::isMissingReference() const {
    return hasCode(isc_foreign_key_target_doesnt_exist);
}

// A foreign key error is never reported as a unique violation, even when a unique or duplicate
// code comes with it.
bool Error::isUniqueViolation() const {
    return !isReferenceViolation() && (hasCode(isc_unique_key_violation) || hasCode(isc_no_dup));
}

bool Error::isCheckViolation() const {
    return hasCode(isc_check_constraint) || hasCode(isc_not_valid);
}

// isc_arith_except is also raised for string truncation and for date range errors, so it counts as
// overflow only when neither of those codes is present.
bool Error::isNumericOverflow() const {
    return hasCode(isc_numeric_out_of_range) ||
           (hasCode(isc_arith_except) && !isStringTruncation() && !isDateOutOfRange());
}

bool Error::isDateOutOfRange() const {
    return hasCode(isc_date_range_exceeded) || hasCode(isc_time_range_exceeded) ||
           hasCode(isc_datetime_range_exceeded);
}

bool Error::isStringTruncation() const {
    return hasCode(isc_string_truncation) || hasCode(isc_trunc_limits);
}

bool Error::isTransliteration() const {
    return hasCode(isc_transliteration_failed);
}

// isc_network_error appears here and in isUnavailable(), so a failed network connection answers
// true to both.
bool Error::isConnectionLost() const {
    return hasCode(isc_network_error) || hasCode(isc_net_read_err) || hasCode(isc_net_write_err) ||
           hasCode(isc_lost_db_connection) || hasCode(isc_att_shutdown) || hasCode(isc_shutdown) ||
           hasCode(isc_bad_db_handle) || hasCode(isc_conn_lost);
}

bool Error::isUnavailable() const {
    return hasCode(isc_network_error) || hasCode(isc_unavailable) || hasCode(isc_net_connect_err);
}

bool Error::isLoginRefused() const {
    return hasCode(isc_login);
}

// ---------------------------------------------------------------- params

bool ConnectParams::isRemote() const {
    // The three URL prefixes always count as remote. The pattern needs at least two characters
    // other than ':', '/' or '\' before the first colon, optionally followed by "/port". So
    // "server:/data/db.fdb" and "server/3050:/data/db.fdb" are remote. "C:\data\db.fdb" has one
    // character before the colon and is local, and so is "/data/db.fdb", because it starts with
    // '/'.
    if (database.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive) ||
        database.startsWith(QLatin1String("xnet://"), Qt::CaseInsensitive) ||
        database.startsWith(QLatin1String("wnet://"), Qt::CaseInsensitive))
        return true;
    // "host:/path" or "host/port:/path"; a Windows drive letter "C:\..." is local.
    static const QRegularExpression remote(QStringLiteral("^[^:/\\\\]{2,}(/[^:]+)?:"));
    return remote.match(database).hasMatch();
}

namespace {

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes or checks a folder only this user may use: a real folder (not a link),
// owned by the effective user and writable by nobody else; then narrowed to 0700.
// Returns what is wrong, or nothing.
QString makePrivateFolder(const QString& path) {
    // EEXIST is accepted, so an entry already at the path, whatever it is, goes through the checks
    // below instead of being replaced.
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("a pasta \"%1\" não pôde ser criada (%2)")
            .arg(path, systemText(errno));
    // O_NOFOLLOW makes open() fail with ELOOP on a symbolic link, and O_DIRECTORY makes it fail
    // with ENOTDIR on a non-folder. The checks that follow use the descriptor, so they examine the
    // very folder that was opened.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOTDIR || errno == ELOOP
                   ? QStringLiteral("\"%1\" não é uma pasta (é um link ou um arquivo)").arg(path)
                   : QStringLiteral("a pasta \"%1\" não pôde ser aberta (%2)")
                         .arg(path, systemText(errno));
    // The checks run in order and stop at the first problem; the descriptor is closed in every
    // case before returning.
    struct stat st {};
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QStringLiteral("a pasta \"%1\" não pôde ser examinada (%2)")
                      .arg(path, systemText(errno));
    else if (st.st_uid != ::geteuid())
        problem = QStringLiteral("a pasta \"%1\" pertence a outro usuário (uid %2)")
                      .arg(path)
                      .arg(st.st_uid);
    else if ((st.st_mode & 022) != 0)
        problem = QStringLiteral(
                      "a pasta \"%1\" pode ser alterada por outros usuários "
                      "(permissões %2)")
                      .arg(path)
                      .arg(st.st_mode & 0777, 4, 8, QLatin1Char('0'));
    else if ((st.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0)
        problem = QStringLiteral("as permissões da pasta \"%1\" não puderam ser restringidas (%2)")
                      .arg(path, systemText(errno));
    ::close(fd);
    return problem;
}

// Writes a new file (never an existing one, never through a link), readable by
// this user only, and reads it back.
QString writeFreshFile(const QString& path, const QByteArray& content) {
    const QByteArray native = QFile::encodeName(path);
    // O_CREAT with O_EXCL fails when anything already exists at the path; O_NOFOLLOW refuses a
    // link in the last component; the mode is 0600.
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return QStringLiteral("o arquivo \"%1\" não pôde ser criado (%2)")
            .arg(path, systemText(errno));
    qint64 written = 0;
    // Loops because write() may write only part of the data. A return of 0 or an error stops the
    // loop, and the size comparison below reports it.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written,
                                  static_cast<size_t>(content.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    const bool closed = ::close(fd) == 0;
    // Reading the file back and comparing every byte also catches a short write or a failed close;
    // all three give the same message.
    QFile back(path);
    if (written != content.size() || !closed || !back.open(QIODevice::ReadOnly) ||
        back.readAll() != content)
        return QStringLiteral("o arquivo \"%1\" não pôde ser gravado por inteiro").arg(path);
    return {};
}

QString makeLink(const QString& target, const QString& link) {
    const QByteArray nativeTarget = QFile::encodeName(target);
    const QByteArray nativeLink = QFile::encodeName(link);
    // symlink() fails when anything already exists at link. Reading the link back checks that it
    // resolves to target's absolute path.
    if (::symlink(nativeTarget.constData(), nativeLink.constData()) != 0 ||
        QFile::symLinkTarget(link) != QFileInfo(target).absoluteFilePath())
        return QStringLiteral("o link \"%1\" não pôde ser criado").arg(link);
    return {};
}

// Returns the first of these install folders that holds plugins.conf, or an empty string. An empty
// result leaves FIREBIRD unset (see setUpEmbeddedEnvironment()).
QString systemFirebirdRoot() {
    for (const char* c :
         {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
          "/usr/lib/firebird/3.0", "/opt/firebird"})
        if (QFileInfo::exists(QLatin1String(c) + QStringLiteral("/plugins.conf")))
            return QLatin1String(c);
    return {};
}

// Removes the configuration folders of this user's processes that have ended.
void removeStaleConfigurations(const QString& base) {
    // Folders are named conf-<pid>-<random> (see writeConfiguration()), and section 1 by '-' gives
    // the pid: "conf-4242-a1B2c3" gives 4242. kill() with signal 0 sends nothing and only probes.
    // ESRCH means no such process, and the folder is removed. Success or EPERM means a live
    // process, and the folder stays.
    const QStringList entries =
        QDir(base).entryList({QStringLiteral("conf-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        const int pid = name.section(QLatin1Char('-'), 1, 1).toInt();
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            QDir(base + QLatin1Char('/') + name).removeRecursively();
    }
}

// Holds this process's configuration folder in a function-local static, so the atexit handler
// below can reach it without a capture.
QString& ownConfiguration() {
    static QString path;
    return path;
}

// A configuration folder of this process: firebird.conf with SuperClassic, the
// character sets module copied (the engine does not take it through a link), links
// to the system's messages, plugins and their list.
QString writeConfiguration(const QString& base, const QString& systemRoot, QString* root) {
    // mkdtemp replaces the trailing XXXXXX with random characters and creates the folder with mode
    // 0700. The pid in the name lets removeStaleConfigurations() in a later process find the
    // folder once this process has ended.
    QByteArray templ = QFile::encodeName(base + QStringLiteral("/conf-%1-XXXXXX").arg(::getpid()));
    if (::mkdtemp(templ.data()) == nullptr)
        return QStringLiteral("a pasta de configuração não pôde ser criada em \"%1\" (%2)")
            .arg(base, systemText(errno));
    *root = QFile::decodeName(templ);
    ownConfiguration() = *root;
    // Registered before any file is written, so a folder left half-filled by a later failure in
    // this function is still removed at normal exit.
    std::atexit([] {
        if (!ownConfiguration().isEmpty())
            QDir(ownConfiguration()).removeRecursively();
    });
    // The engine finds firebird.conf in the folder that FIREBIRD names. This one sets ServerMode
    // to SuperClassic and nothing else.
    QString problem =
        writeFreshFile(*root + QStringLiteral("/firebird.conf"),
                       "# Written by Tesouraria: several processes share embedded database files.\n"
                       "ServerMode = SuperClassic\n");
    if (!problem.isEmpty())
        return problem;
    if (::mkdir(QFile::encodeName(*root + QStringLiteral("/intl")).constData(), 0700) != 0)
        return QStringLiteral("a pasta \"%1/intl\" não pôde ser criada").arg(*root);
    // Both files are copied byte for byte through writeFreshFile(). A source that does not exist
    // is skipped; one that exists but cannot be read fails the whole setup.
    for (const char* entry : {"intl/libfbintl.so", "intl/fbintl.conf"}) {
        QFile source(systemRoot + QLatin1Char('/') + QLatin1String(entry));
        if (!source.exists())
            continue;
        if (!source.open(QIODevice::ReadOnly))
            return QStringLiteral("o arquivo \"%1\" não pôde ser lido").arg(source.fileName());
        problem = writeFreshFile(*root + QLatin1Char('/') + QLatin1String(entry), source.readAll());
        if (!problem.isEmpty())
            return problem;
    }
    // Each remaining entry becomes a symbolic link to its canonical path in the system install;
    // entries the install lacks are skipped.
    for (const char* entry :
         {"plugins.conf", "firebird.msg", "databases.conf", "plugins", "UDF", "lib"}) {
        const QString target = systemRoot + QLatin1Char('/') + QLatin1String(entry);
        if (!QFileInfo::exists(target))
            continue;
        problem = makeLink(QFileInfo(target).canonicalFilePath(),
                           *root + QLatin1Char('/') + QLatin1String(entry));
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

// Fills in FIREBIRD and FIREBIRD_LOCK, and only the ones the environment leaves empty. Both live
// under a per-user base folder in the temp directory, named with the effective uid. Returns an
// empty string on success or when there was nothing to do; otherwise it returns a full message
// naming the problem and the base folder. When no system install is found, FIREBIRD stays unset
// and only the lock folder is prepared.
QString setUpEmbeddedEnvironment() {
    const bool needRoot = qEnvironmentVariableIsEmpty("FIREBIRD");
    const bool needLock = qEnvironmentVariableIsEmpty("FIREBIRD_LOCK");
    if (!needRoot && !needLock)
        return {};
    const QString base =
        QDir::tempPath() + QStringLiteral("/tesouraria-firebird-%1").arg(::geteuid());
    // The base folder is checked even when only the lock is needed, since both folders are made
    // under it; a problem here skips both steps below.
    QString problem = makePrivateFolder(base);
    if (problem.isEmpty() && needRoot) {
        const QString systemRoot = systemFirebirdRoot();
        if (!systemRoot.isEmpty()) {
            removeStaleConfigurations(base);
            QString root;
            problem = writeConfiguration(base, systemRoot, &root);
            if (problem.isEmpty())
                qputenv("FIREBIRD", QFile::encodeName(root));
        }
    }
    // The lock folder is the same for every process of the user: processes that
    // share a file meet there.
    if (problem.isEmpty() && needLock) {
        const QString lock = base + QStringLiteral("/lock");
        problem = makePrivateFolder(lock);
        if (problem.isEmpty())
            qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
    if (problem.isEmpty())
        return {};
    return QStringLiteral(
               "A configuração do Firebird embutido não pôde ser preparada com segurança: %1.\n"
               "O programa não abre bancos de dados locais assim. Apague a pasta \"%2\" (ou "
               "faça-a pertencer a este usuário, com permissões 0700) e tente de novo.")
        .arg(problem, base);
}

}  // namespace

// The function-local static runs the setup once per process. Every later call throws the same
// cached problem as an Input error, so a failed setup keeps refusing local databases for the rest
// of the process.
void prepareEmbeddedEnvironment() {
    static const QString problem = setUpEmbeddedEnvironment();
    if (!problem.isEmpty())
        throw Error(problem, {}, 0, Error::Kind::Input);
}

// ---------------------------------------------------------------- Connection

Connection::Connection(const ConnectParams& params) : params_(params) {
    // Attaches at once; a failed attach throws, so a Connection that was constructed holds a live
    // handle.
    attach();
}

Connection::~Connection() {
    // Errors from detaching are ignored here, since a destructor has no way to report them.
    if (db_) {
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &db_);
    }
}

void Connection::attach() {
    // The block is built before the environment setup, so bad user, password, role or charset
    // values are refused before any folder is created.
    const QByteArray dpb = buildDpb(params_);
    if (!params_.isRemote())
        prepareEmbeddedEnvironment();
    ISC_STATUS_ARRAY st;
    const QByteArray path = params_.database.toLocal8Bit();
    // The client library needs a zero handle on input. After a failure the handle is reset to 0 so
    // the destructor does not try to detach it.
    db_ = 0;
    isc_attach_database(st, static_cast<short>(path.size()), path.constData(), &db_,
                        static_cast<short>(dpb.size()), dpb.constData());
    if (st[0] == 1 && st[1] != 0) {
        db_ = 0;
        raise(st);
    }
}

// Drops the current attachment and ignores its errors, then attaches again with the same params.
// If that attach throws, db_ is left at 0.
void Connection::reconnect() {
    if (db_) {
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &db_);
        db_ = 0;
    }
    attach();
}

// Builds CREATE DATABASE and runs it through execute-immediate with null database and transaction
// handles. It then detaches the handle the call returned and opens a fresh Connection on the new
// database. Path, user and password are quoted with quoteSqlString(). pageSize goes in as a
// number, and the default character set is always ISO8859_1.
std::unique_ptr<Connection> Connection::create(const ConnectParams& params, int pageSize) {
    checkConnectParams(params);
    if (!params.isRemote())
        prepareEmbeddedEnvironment();
    QString sql = QStringLiteral("CREATE DATABASE %1 USER %2")
                      .arg(quoteSqlString(params.database), quoteSqlString(params.user));
    if (!params.password.isEmpty())
        sql += QStringLiteral(" PASSWORD ") + quoteSqlString(params.password);
    sql += QStringLiteral(" PAGE_SIZE %1 DEFAULT CHARACTER SET ISO8859_1").arg(pageSize);
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray text = sql.toLocal8Bit();
    isc_dsql_execute_immediate(st, &db, &tr, 0, text.constData(), kDialect, nullptr);
    check(st);
    isc_detach_database(st, &db);
    return std::make_unique<Connection>(params);
}

// Attaches first when there is no handle. A successful drop frees the attachment, hence the 0. On
// failure check() throws and db_ keeps its value.
void Connection::drop() {
    if (!db_)
        attach();
    ISC_STATUS_ARRAY st;
    isc_drop_database(st, &db_);
    check(st);
    db_ = 0;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& connection, Access access, Isolation isolation)
    : connection_(connection) {
    // Transaction parameter block: version, then read or write access, then either snapshot
    // (concurrency) or read committed with record versions. Both end with wait, so a lock conflict
    // waits for the other transaction instead of failing at once.
    QByteArray tpb;
    tpb.append(static_cast<char>(isc_tpb_version3));
    tpb.append(static_cast<char>(access == Access::ReadWrite ? isc_tpb_write : isc_tpb_read));
    if (isolation == Isolation::Snapshot) {
        tpb.append(static_cast<char>(isc_tpb_concurrency));
    } else {
        tpb.append(static_cast<char>(isc_tpb_read_committed));
        tpb.append(static_cast<char>(isc_tpb_rec_version));
    }
    tpb.append(static_cast<char>(isc_tpb_wait));
    ISC_STATUS_ARRAY st;
    auto* db = static_cast<isc_db_handle*>(connection.handle());
    // The transaction spans one database, hence the count of 1.
    isc_start_transaction(st, &tr_, 1, db, static_cast<unsigned short>(tpb.size()),
                          tpb.constData());
    if (st[0] == 1 && st[1] != 0) {
        tr_ = 0;
        raise(st);
    }
}

Transaction::~Transaction() {
    // A transaction neither committed nor rolled back ends here in a rollback, with its errors
    // ignored.
    if (tr_) {
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &tr_);
    }
}

// If the commit fails, check() throws before tr_ is cleared, so the destructor still rolls the
// transaction back.
void Transaction::commit() {
    ISC_STATUS_ARRAY st;
    isc_commit_transaction(st, &tr_);
    check(st);
    tr_ = 0;
}

// Returns at once when nothing is open, so a second call does nothing.
void Transaction::rollback() {
    if (!tr_)
        return;
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &tr_);
    // tr_ is cleared before check(), so a failed rollback is not tried again by the destructor.
    tr_ = 0;
    check(st);
}

// Runs a statement with no parameters and no result in this transaction.
void Transaction::executeImmediate(const QString& sql) {
    ISC_STATUS_ARRAY st;
    const QByteArray text = toWire(sql);
    isc_dsql_execute_immediate(st, static_cast<isc_db_handle*>(connection_.handle()), &tr_, 0,
                               text.constData(), kDialect, nullptr);
    check(st);
}

// ---------------------------------------------------------------- Statement

QString translateNamedParameters(const QString& sql, QStringList* names) {
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // A doubled quote in 'it''s' ends one copied run at the first quote and starts another at
        // the second, so the text comes out unchanged.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sql.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            const int stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') ||
                             sql[j] == QLatin1Char('$')))
                ++j;
            names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Client-side state of one prepared statement: its handle, the input and output descriptor areas,
// and the buffers their variables point into. The output variables point into outBuffers' data and
// at elements of outNulls, so both are sized once, in the constructor, before those pointers are
// taken.
struct Statement::Impl {
    isc_stmt_handle stmt = 0;
    XSQLDA* in = nullptr;
    XSQLDA* out = nullptr;
    QVector<QByteArray> inBuffers;
    QVector<short> inNulls;
    QVector<QByteArray> outBuffers;
    QVector<short> outNulls;

    // Returns a zero-filled area with room for n variables; XSQLDA_LENGTH includes the variable
    // array. sqln says how many variables the area can hold.
    static XSQLDA* allocate(int n) {
        const size_t size = XSQLDA_LENGTH(n);
        auto* da = static_cast<XSQLDA*>(std::calloc(1, size));
        da->version = SQLDA_VERSION1;
        da->sqln = static_cast<ISC_SHORT>(n);
        return da;
    }
    ~Impl() {
        if (stmt) {
            ISC_STATUS_ARRAY st;
            // DSQL_drop frees the server-side statement as well as closing any open cursor.
            isc_dsql_free_statement(st, &stmt, DSQL_drop);
        }
        std::free(in);
        std::free(out);
    }
};

namespace {

// Maps a column's SQL type to a FieldType. The low bit of sqltype is the nullable flag and is
// masked off. Exact numerics give Integer at scale 0, Money at exactly two decimals and Decimal at
// any other scale. A blob of subtype 1 is TextBlob. Every type not listed, CHAR and VARCHAR among
// them, becomes Text.
FieldType typeOf(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (v.sqlscale == 0)
                return FieldType::Integer;
            return v.sqlscale == -2 ? FieldType::Money : FieldType::Decimal;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return FieldType::Double;
        case SQL_TYPE_DATE:
            return FieldType::Date;
        case SQL_TYPE_TIME:
            return FieldType::Time;
        case SQL_TIMESTAMP:
            return FieldType::Timestamp;
        case SQL_BLOB:
            return v.sqlsubtype == 1 ? FieldType::TextBlob : FieldType::Blob;
        case SQL_BOOLEAN:
            return FieldType::Boolean;
        default:
            return FieldType::Text;
    }
}

// Opens the blob by its id in the transaction and appends segments of up to 32768 bytes until
// isc_segstr_eof. isc_segment means the segment was larger than the buffer and the rest comes in
// the next call.
QByteArray readBlob(Transaction& tr, ISC_QUAD id) {
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    isc_open_blob2(st, static_cast<isc_db_handle*>(tr.connection().handle()),
                   static_cast<isc_tr_handle*>(tr.handle()), &blob, &id, 0, nullptr);
    check(st);
    QByteArray data;
    char buffer[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(st, &blob, &got, sizeof buffer, buffer);
        if (rc == 0 || rc == isc_segment) {
            data.append(buffer, got);
            continue;
        }
        if (rc == isc_segstr_eof)
            break;
        // The blob is closed with its own status vector, so the error raised is the one from the
        // failed read.
        ISC_STATUS_ARRAY st2;
        isc_close_blob(st2, &blob);
        raise(st);
    }
    isc_close_blob(st, &blob);
    return data;
}

// Creates a blob and writes it in segments of at most 32768 bytes, which fit the 16-bit segment
// length; an empty array gives an empty blob. A failed write cancels the blob, discarding it, and
// raises the error. The id returned is what a blob parameter carries.
ISC_QUAD writeBlob(Transaction& tr, const QByteArray& data) {
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_create_blob2(st, static_cast<isc_db_handle*>(tr.connection().handle()),
                     static_cast<isc_tr_handle*>(tr.handle()), &blob, &id, 0, nullptr);
    check(st);
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
        const auto len = static_cast<unsigned short>(std::min<qsizetype>(32768, data.size() - pos));
        isc_put_segment(st, &blob, len, data.constData() + pos);
        if (st[0] == 1 && st[1] != 0) {
            ISC_STATUS_ARRAY st2;
            isc_cancel_blob(st2, &blob);
            raise(st);
        }
    }
    isc_close_blob(st, &blob);
    check(st);
    return id;
}

Error inputError(const QString& message) {
    return Error(message, {}, 0, Error::Kind::Input);
}

Error invalidValue(const QString& name, const QVariant& v) {
    return inputError(QStringLiteral("Valor inválido para %1: \"%2\".").arg(name, v.toString()));
}

// Converts a value to the mantissa of an exact numeric parameter of the given number
// of decimals (0 for integers). Money and decimals of another scale are rounded half
// away from zero; nothing beyond 18 digits, or beyond numeric(15,2) for money, passes.
qint64 toScaled(const QVariant& v, int digits, const QString& name) {
    const auto outOfRange = [&] {
        return inputError(digits == 2 ? kit::moneyOutOfRangeMessage()
                                      : kit::decimalOutOfRangeMessage(name));
    };
    // Doubles are scaled and rounded by llround, which also rounds halves away from zero: 0.125
    // with 2 digits becomes 12.5, then 13. The bound of about ±9.2e18 keeps llround within qint64.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble() * static_cast<double>(pow10(digits));
        if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18)
            throw outOfRange();
        return std::llround(d);
    }
    kit::Decimal value;
    try {
        if (v.metaType() == QMetaType::fromType<kit::Money>()) {
            value = kit::Decimal::fromMoney(v.value<kit::Money>());
        } else if (v.metaType() == QMetaType::fromType<kit::Decimal>()) {
            value = v.value<kit::Decimal>();
        } else if (v.typeId() == QMetaType::QString) {
            if (digits == 2) {
                const auto m = kit::Money::parse(v.toString());
                if (!m)
                    throw invalidValue(name, v);
                value = kit::Decimal::fromMoney(*m);
            } else {
                const auto d = kit::Decimal::parse(v.toString());
                if (!d)
                    throw invalidValue(name, v);
                value = *d;
            }
        } else {
            // Any other type, such as an integer or a boolean, goes through toLongLong(). A value
            // beyond kMaxMantissa is out of range before any Decimal is made.
            bool ok = false;
            const qlonglong whole = v.toLongLong(&ok);
            if (!ok)
                throw invalidValue(name, v);
            if (whole > kit::Decimal::kMaxMantissa || whole < -kit::Decimal::kMaxMantissa)
                throw outOfRange();
            value = kit::Decimal::fromInteger(whole);
        }
        const qint64 n = value.rescaled(digits, kit::Rounding::HalfAwayFromZero).mantissa();
        // The money limit is checked on the rounded mantissa, so a value that only reaches it
        // after rounding is still refused.
        if (digits == 2 && (n > kit::Money::kMaxCents || n < -kit::Money::kMaxCents))
            throw outOfRange();
        return n;
    } catch (const kit::DecimalError&) {
        throw outOfRange();
    }
}

// Characters of a text that ISO8859_1 cannot hold, for the message.
QString foreignCharacters(const QString& text) {
    // Collects the distinct characters above U+00FF in order of first appearance, separated by
    // spaces: "a€b€✓" gives "€ ✓". Working in UCS-4 keeps a character outside the BMP as one entry
    // rather than two surrogate halves.
    QStringList found;
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes)
        if (code > 0xFF) {
            const QString c = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            if (!found.contains(c))
                found << c;
        }
    return found.join(QStringLiteral(" "));
}

// Refuses text with any character outside Latin-1, with an Input error that lists those
// characters; otherwise returns its Latin-1 bytes.
QByteArray textParameter(const QString& text, const QString& name) {
    if (!kit::isLatin1(text))
        throw inputError(
            QStringLiteral("O texto informado para %1 contém caracteres que o banco de dados não "
                           "aceita: %2")
                .arg(name, foreignCharacters(text)));
    return text.toLatin1();
}

}  // namespace

// Prepares sql in the transaction. Each marker position gets a slot that indexes paramNames_,
// which holds each distinct name once. For example, ":A, :B, :A" gives names [A, B] and slots [0,
// 1, 0], so one bind of A fills both of its markers. The output area is first sized for 20 columns
// and described again at full size when the statement has more. The input area is described the
// same way and must match the marker count.
Statement::Statement(Transaction& transaction, const QString& sql)
    : d_(std::make_unique<Impl>()), tr_(transaction) {
    QStringList markers;
    const QString positional = translateNamedParameters(sql, &markers);
    for (const QString& m : markers) {
        int idx = paramNames_.indexOf(m);
        if (idx < 0) {
            paramNames_.append(m);
            idx = paramNames_.size() - 1;
        }
        paramSlots_.append(idx);
    }
    paramValues_.resize(paramNames_.size());

    ISC_STATUS_ARRAY st;
    auto* db = static_cast<isc_db_handle*>(tr_.connection().handle());
    auto* tr = static_cast<isc_tr_handle*>(tr_.handle());
    isc_dsql_allocate_statement(st, db, &d_->stmt);
    check(st);
    d_->out = Impl::allocate(20);
    const QByteArray text = toWire(positional);
    isc_dsql_prepare(st, tr, &d_->stmt, 0, text.constData(), kDialect, d_->out);
    // The SQL is added to the error message only when it is at most 400 characters long.
    check(st, sql.size() > 400 ? QString() : sql);
    if (d_->out->sqld > d_->out->sqln) {
        const int n = d_->out->sqld;
        std::free(d_->out);
        d_->out = Impl::allocate(n);
        isc_dsql_describe(st, &d_->stmt, 1, d_->out);
        check(st);
    }
    // Statement kind.
    char item = isc_info_sql_stmt_type;
    char info[16];
    isc_dsql_sql_info(st, &d_->stmt, 1, &item, sizeof info, info);
    check(st);
    // The answer is the item byte, a 2-byte length, then the value. isSelect_ covers SELECT and
    // SELECT FOR UPDATE; isProcedure_ covers EXECUTE PROCEDURE, whose single result row comes back
    // from execute() itself.
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(isc_vax_integer(info + 1, 2));
        const long type = isc_vax_integer(info + 3, len);
        isSelect_ = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        isProcedure_ = type == isc_info_sql_stmt_exec_procedure;
    }
    // Output columns and their buffers.
    const int nOut = d_->out->sqld;
    d_->outBuffers.resize(nOut);
    d_->outNulls.resize(nOut);
    for (int i = 0; i < nOut; ++i) {
        XSQLVAR& v = d_->out->sqlvar[i];
        Column c;
        // name is the alias, the column's name in the result; relation and field are the source
        // table and column as the server describes them.
        c.name = QString::fromLatin1(v.aliasname, v.aliasname_length);
        c.relation = QString::fromLatin1(v.relname, v.relname_length);
        c.field = QString::fromLatin1(v.sqlname, v.sqlname_length);
        c.type = typeOf(v);
        // sqlscale is negative for decimals, so a numeric(15,2) column gets scale 2.
        c.scale = -v.sqlscale;
        c.nullable = (v.sqltype & 1) != 0;
        c.length = (c.type == FieldType::Text) ? v.sqllen : 0;
        columns_.append(c);
        // A VARCHAR value comes with a 2-byte length before its characters, hence the extra 2
        // bytes; the buffer keeps one more byte spare.
        int size = v.sqllen;
        if ((v.sqltype & ~1) == SQL_VARYING)
            size += 2;
        d_->outBuffers[i] = QByteArray(size + 1, '\0');
        v.sqldata = d_->outBuffers[i].data();
        v.sqlind = &d_->outNulls[i];
    }
    // Input parameters.
    const int nIn = paramSlots_.size();
    // At least one variable is allocated, even for a statement with no markers.
    d_->in = Impl::allocate(std::max(1, nIn));
    isc_dsql_describe_bind(st, &d_->stmt, 1, d_->in);
    check(st);
    if (d_->in->sqld > d_->in->sqln) {
        const int n = d_->in->sqld;
        std::free(d_->in);
        d_->in = Impl::allocate(n);
        isc_dsql_describe_bind(st, &d_->stmt, 1, d_->in);
        check(st);
    }
    // A mismatch means the server counts parameters that translateNamedParameters() did not, such
    // as a literal "?" in the text. The statement is then refused with both counts and the SQL.
    if (d_->in->sqld != nIn)
        throw Error(
            QStringLiteral("Parâmetros do comando não conferem: %1 marcados, %2 esperados.\n%3")
                .arg(nIn)
                .arg(d_->in->sqld)
                .arg(sql));
    d_->inBuffers.resize(nIn);
    d_->inNulls.resize(nIn);
}

Statement::~Statement() = default;

bool Statement::hasParameter(const QString& name) const {
    // Compared upper-cased, the way translateNamedParameters() stored the names.
    return paramNames_.contains(name.toUpper());
}

// Only stores the value; conversion happens in execute(), so a value that cannot be converted
// fails there. The value stays bound for later executions.
void Statement::bind(const QString& name, const QVariant& value) {
    const int idx = paramNames_.indexOf(name.toUpper());
    if (idx < 0)
        throw Error(QStringLiteral("Parâmetro desconhecido: %1").arg(name));
    paramValues_[idx] = value;
}

// index is a position in paramNames_ (each distinct name once, in order of first appearance), not
// a marker position, and it is not range-checked.
void Statement::bind(int index, const QVariant& value) {
    paramValues_[index] = value;
}

// Converts each bound value to the type the server described for its marker and points the
// marker's variable at a buffer in inBuffers; then the statement runs. Blob values are written as
// new blobs in the transaction before it runs. For a select, a cursor left open by an earlier
// execute is closed first, with its errors ignored, so the statement can run again.
void Statement::execute() {
    ISC_STATUS_ARRAY st;
    // Fill every marker from its parameter's value, in the type the server declared.
    for (int i = 0; i < paramSlots_.size(); ++i) {
        XSQLVAR& v = d_->in->sqlvar[i];
        const QString& name = paramNames_[paramSlots_[i]];
        const QVariant& value = paramValues_[paramSlots_[i]];
        QByteArray& buf = d_->inBuffers[i];
        short& ind = d_->inNulls[i];
        const int baseType = v.sqltype & ~1;
        v.sqlind = &ind;
        // An invalid or null QVariant is sent as NULL: the nullable bit is set and the indicator
        // is -1, with a zeroed buffer still attached.
        if (!value.isValid() || value.isNull()) {
            ind = -1;
            v.sqltype = static_cast<ISC_SHORT>(baseType | 1);
            buf = QByteArray(std::max<int>(8, v.sqllen + 2), '\0');
            v.sqldata = buf.data();
            continue;
        }
        ind = 0;
        switch (baseType) {
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                qint64 n = 0;
                // Plain integer columns take integral values directly. Money, Decimal and floating
                // values, and any value for a scaled column, go through toScaled() at the column's
                // decimals. So 12.5 for an integer column becomes 13 rather than being refused.
                if (v.sqlscale == 0 && value.metaType() != QMetaType::fromType<kit::Money>() &&
                    value.metaType() != QMetaType::fromType<kit::Decimal>() &&
                    value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float) {
                    bool ok = false;
                    n = value.toLongLong(&ok);
                    if (!ok)
                        throw invalidValue(name, value);
                } else {
                    n = toScaled(value, -v.sqlscale, name);
                }
                // What the column's storage holds (the server would only say
                // "arithmetic overflow").
                const qint64 limit = baseType == SQL_SHORT  ? 32767
                                     : baseType == SQL_LONG ? 2147483647LL
                                                            : std::numeric_limits<qint64>::max();
                if (n > limit || n < -limit - 1)
                    throw inputError(v.sqlscale == -2 ? kit::moneyOutOfRangeMessage()
                                                      : kit::decimalOutOfRangeMessage(name));
                buf = QByteArray(8, '\0');
                std::memcpy(buf.data(), &n, 8);
                // Whatever the declared storage, the value is sent as a nullable 64-bit integer;
                // sqlscale keeps the described scale.
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = 8;
                break;
            }
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                // For floating columns, Money is converted through cents / 100 and Decimal through
                // its plain text.
                double dv = value.metaType() == QMetaType::fromType<kit::Money>()
                                ? static_cast<double>(value.value<kit::Money>().cents()) / 100.0
                            : value.metaType() == QMetaType::fromType<kit::Decimal>()
                                ? value.value<kit::Decimal>().toPlain().toDouble()
                                : value.toDouble();
                buf = QByteArray(8, '\0');
                std::memcpy(buf.data(), &dv, 8);
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = 8;
                break;
            }
            case SQL_TYPE_DATE: {
                // A QDateTime keeps only its date; an invalid date is refused before the server
                // sees it.
                const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                       : value.toDate();
                if (!d.isValid())
                    throw Error(QStringLiteral("Data inválida para %1.").arg(name), {}, 0,
                                Error::Kind::Input);
                const ISC_DATE dd = encodeDate(d);
                buf = QByteArray(sizeof dd, '\0');
                std::memcpy(buf.data(), &dd, sizeof dd);
                v.sqllen = sizeof dd;
                break;
            }
            case SQL_TYPE_TIME: {
                const ISC_TIME t = encodeTime(value.toTime());
                buf = QByteArray(sizeof t, '\0');
                std::memcpy(buf.data(), &t, sizeof t);
                v.sqllen = sizeof t;
                break;
            }
            case SQL_TIMESTAMP: {
                QDateTime dt = value.toDateTime();
                // A QDate for a timestamp column becomes the start of that day.
                if (value.typeId() == QMetaType::QDate)
                    dt = value.toDate().startOfDay();
                if (!dt.isValid())
                    throw Error(QStringLiteral("Data inválida para %1.").arg(name), {}, 0,
                                Error::Kind::Input);
                ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
                buf = QByteArray(sizeof ts, '\0');
                std::memcpy(buf.data(), &ts, sizeof ts);
                v.sqllen = sizeof ts;
                break;
            }
            case SQL_BLOB: {
                // Text blobs (subtype 1) go through the Latin-1 check; other blobs take the bytes
                // as they are.
                const QByteArray bytes =
                    v.sqlsubtype == 1 ? textParameter(value.toString(), name) : value.toByteArray();
                const ISC_QUAD id = writeBlob(tr_, bytes);
                buf = QByteArray(sizeof id, '\0');
                std::memcpy(buf.data(), &id, sizeof id);
                v.sqllen = sizeof id;
                break;
            }
            case SQL_BOOLEAN: {
                buf = QByteArray(1, value.toBool() ? 1 : 0);
                v.sqllen = 1;
                break;
            }
            default: {  // text: sent as it is, the server checks the length
                QString s;
                // Money and Decimal are sent in plain form, dates as yyyy-MM-dd, and everything
                // else through QVariant::toString().
                if (value.metaType() == QMetaType::fromType<kit::Money>())
                    s = value.value<kit::Money>().toPlain();
                else if (value.metaType() == QMetaType::fromType<kit::Decimal>())
                    s = value.value<kit::Decimal>().toPlain();
                else if (value.typeId() == QMetaType::QDate)
                    s = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                else
                    s = value.toString();
                buf = textParameter(s, name);
                // The client library takes the length in 16 bits: refuse here what
                // it would cut (or crash on).
                if (buf.size() > kMaxTextBytes)
                    throw inputError(
                        QStringLiteral("O texto informado para %1 é longo demais (%2 caracteres; "
                                       "o máximo é %3).")
                            .arg(name)
                            .arg(buf.size())
                            .arg(kMaxTextBytes));
                if (buf.isEmpty())
                    buf = QByteArray();
                // Sent as a nullable CHAR of exactly the text's length; the trailing NUL appended
                // below is not counted in sqllen.
                v.sqltype = SQL_TEXT | 1;
                v.sqllen = static_cast<ISC_SHORT>(buf.size());
                v.sqlsubtype = 0;
                buf.append('\0');
                break;
            }
        }
        v.sqldata = buf.data();
    }
    auto* tr = static_cast<isc_tr_handle*>(tr_.handle());
    fetchedProcedureRow_ = false;
    // execute2 fills the procedure's output row in the same call, and fetch() then hands that row
    // out once.
    if (isProcedure_) {
        isc_dsql_execute2(st, tr, &d_->stmt, 1, paramSlots_.isEmpty() ? nullptr : d_->in,
                          d_->out->sqld ? d_->out : nullptr);
    } else {
        if (isSelect_) {
            ISC_STATUS_ARRAY st2;
            isc_dsql_free_statement(st2, &d_->stmt, DSQL_close);
        }
        isc_dsql_execute(st, tr, &d_->stmt, 1, paramSlots_.isEmpty() ? nullptr : d_->in);
    }
    check(st);
}

// For a procedure, reports the row filled by execute() once, and only when the procedure has
// outputs. For a select, 100 from isc_dsql_fetch means no more rows. Any other statement always
// gives false. The fetched values stay in the output buffers until the next fetch.
bool Statement::fetch() {
    if (isProcedure_) {
        if (fetchedProcedureRow_)
            return false;
        fetchedProcedureRow_ = true;
        return d_->out->sqld > 0;
    }
    if (!isSelect_)
        return false;
    ISC_STATUS_ARRAY st;
    const ISC_STATUS rc = isc_dsql_fetch(st, &d_->stmt, 1, d_->out);
    if (rc == 100)
        return false;
    check(st);
    return true;
}

// Asks for isc_info_sql_records. The answer is the item, a 2-byte total length, then clusters of
// (code, 2-byte length, count) up to isc_info_end, so parsing starts at info + 3. Update, delete
// and insert counts are added up and any other count is skipped; an UPDATE that touched 3 rows
// gives 3.
int Statement::rowsAffected() {
    ISC_STATUS_ARRAY st;
    char item = isc_info_sql_records;
    char info[64];
    isc_dsql_sql_info(st, &d_->stmt, 1, &item, sizeof info, info);
    check(st);
    if (info[0] != isc_info_sql_records)
        return 0;
    int total = 0;
    const char* p = info + 3;
    while (*p != isc_info_end) {
        const char code = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const long count = isc_vax_integer(p, len);
        p += len;
        if (code == isc_info_req_update_count || code == isc_info_req_delete_count ||
            code == isc_info_req_insert_count)
            total += static_cast<int>(count);
    }
    return total;
}

int Statement::columnIndex(const QString& name) const {
    // Case-insensitive match on the alias; with duplicate names the first column wins, and -1
    // means no match.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Converts a column of the last fetched row. An index out of range or a NULL gives an invalid
// QVariant. Exact numerics give qlonglong at scale 0, Money from cents at scale 2, and
// Decimal(mantissa, decimals) at any other scale, where a DecimalError becomes an Error. A blob is
// read whole, in the statement's transaction, on every call.
QVariant Statement::value(int column) {
    if (column < 0 || column >= columns_.size())
        return {};
    const XSQLVAR& v = d_->out->sqlvar[column];
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return {};
    const char* data = v.sqldata;
    switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            // Every trailing space is dropped, including spaces the stored value itself ended
            // with.
            QString s = QString::fromLatin1(data, v.sqllen);
            // CHAR columns come blank-padded: give them back without the padding.
            while (s.endsWith(QLatin1Char(' '))) s.chop(1);
            return s;
        }
        case SQL_VARYING: {
            short len = 0;
            std::memcpy(&len, data, 2);
            return QString::fromLatin1(data + 2, len);
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 n = 0;
            switch (v.sqltype & ~1) {
                case SQL_SHORT: {
                    short s;
                    std::memcpy(&s, data, 2);
                    n = s;
                    break;
                }
                case SQL_LONG: {
                    ISC_LONG l;
                    std::memcpy(&l, data, 4);
                    n = l;
                    break;
                }
                default:
                    std::memcpy(&n, data, 8);
            }
            if (v.sqlscale == 0)
                return QVariant::fromValue(static_cast<qlonglong>(n));
            if (v.sqlscale == -2)
                return QVariant::fromValue(kit::Money::fromCents(n));
            try {
                return QVariant::fromValue(kit::Decimal(n, -v.sqlscale));
            } catch (const kit::DecimalError& e) {
                throw Error(e.message());
            }
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, data, 4);
            return static_cast<double>(f);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double dv;
            std::memcpy(&dv, data, 8);
            return dv;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE dd;
            std::memcpy(&dd, data, sizeof dd);
            return decodeDate(dd);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, data, sizeof t);
            return decodeTime(t);
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, data, sizeof ts);
            // Built with QDateTime's date-and-time constructor, so the value takes Qt's default
            // time spec.
            return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, data, sizeof id);
            const QByteArray bytes = readBlob(tr_, id);
            if (v.sqlsubtype == 1)
                return QString::fromLatin1(bytes);
            return bytes;
        }
        case SQL_BOOLEAN:
            return *data != 0;
        default:
            return {};
    }
}

// Runs sql in its own read-only transaction and returns the first column of the first row, or an
// invalid QVariant when there is no row. The commit comes after the value is read, so a blob in
// that column is read while its transaction is still open. On an error the Transaction destructor
// rolls back.
QVariant queryValue(Connection& connection, const QString& sql,
                    const QList<QPair<QString, QVariant>>& params) {
    Transaction tr(connection, Transaction::Access::ReadOnly);
    Statement s(tr, sql);
    for (const auto& [name, value] : params) s.bind(name, value);
    s.execute();
    QVariant result;
    if (s.fetch())
        result = s.value(0);
    tr.commit();
    return result;
}

// ---------------------------------------------------------------- services

namespace {

// Where the service manager is and what the database is called there:
// "host:/path" → "host:service_mgr" and "/path"; a local path → the embedded engine's.
std::pair<QByteArray, QByteArray> serviceAndPath(const ConnectParams& p) {
    const QString& db = p.database;
    if (!p.isRemote())
        return {QByteArrayLiteral("service_mgr"), db.toLocal8Bit()};
    if (db.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive)) {
        const QString rest = db.mid(7);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        return {(QStringLiteral("inet://") + rest.left(slash) + QStringLiteral("/service_mgr"))
                    .toLocal8Bit(),
                rest.mid(slash + 1).toLocal8Bit()};
    }
    const qsizetype colon = db.indexOf(QLatin1Char(':'));
    return {(db.left(colon) + QStringLiteral(":service_mgr")).toLocal8Bit(),
            db.mid(colon + 1).toLocal8Bit()};
}

// A parameter of a service request with a two-byte length.
void appendSpbString(QByteArray& spb, char tag, const QByteArray& value) {
    // The length goes little-endian in two bytes and is taken modulo 65536; restore() sends pieces
    // of at most 30000 bytes.
    spb.append(tag);
    const auto n = static_cast<quint16>(value.size());
    spb.append(static_cast<char>(n & 0xFF));
    spb.append(static_cast<char>(n >> 8));
    spb.append(value);
}

// An attachment to the service manager for one backup or restore; the destructor detaches it.
class Service {
public:
    // The service block uses the same one-byte length layout as the connection block, after
    // checkConnectParams() has refused values too long for it. No character set or dialect is
    // sent.
    Service(const ConnectParams& p, const QByteArray& name) {
        checkConnectParams(p);
        if (!p.isRemote())
            prepareEmbeddedEnvironment();
        QByteArray spb;
        spb.append(static_cast<char>(isc_spb_version));
        spb.append(static_cast<char>(isc_spb_current_version));
        appendDpbString(spb, isc_spb_user_name, p.user.toLatin1());
        if (!p.password.isEmpty())
            appendDpbString(spb, isc_spb_password, p.password.toLatin1());
        if (!p.role.isEmpty())
            appendDpbString(spb, isc_spb_sql_role_name, p.role.toLatin1());
        ISC_STATUS_ARRAY st;
        isc_service_attach(st, 0, name.constData(), &handle_,
                           static_cast<unsigned short>(spb.size()), spb.constData());
        if (st[0] == 1 && st[1] != 0) {
            handle_ = 0;
            raise(st);
        }
    }
    ~Service() {
        if (handle_) {
            ISC_STATUS_ARRAY st;
            isc_service_detach(st, &handle_);
        }
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Sends the action request; the service's output, and any input it wants, then travel through
    // query().
    void start(const QByteArray& request) {
        ISC_STATUS_ARRAY st;
        isc_service_start(st, &handle_, nullptr, static_cast<unsigned short>(request.size()),
                          request.constData());
        check(st);
    }
    // One exchange: what is sent, what is asked; the answer fills buffer.
    void query(const QByteArray& send, const QByteArray& items, QByteArray& buffer) {
        ISC_STATUS_ARRAY st;
        isc_service_query(st, &handle_, nullptr, static_cast<unsigned short>(send.size()),
                          send.constData(), static_cast<unsigned short>(items.size()),
                          items.constData(), static_cast<unsigned short>(buffer.size()),
                          buffer.data());
        check(st);
    }

private:
    isc_svc_handle handle_ = 0;
};

// A length of an answer (two bytes, unsigned) or a count (four bytes).
int readInt(const char* p, short length) {
    // isc_vax_integer reads little-endian. A two-byte length is masked to 0..65535, so a length
    // above 32767 does not come out negative.
    const ISC_LONG v = isc_vax_integer(p, length);
    return length == 2 ? static_cast<int>(v & 0xFFFF) : static_cast<int>(v);
}

}  // namespace

// Starts a backup to "stdout", so the backup's bytes come back through queries rather than going
// to a file. Each query asks for isc_info_svc_to_eof, and every chunk that is not empty goes to
// sink; sink returning false stops at once. The loop ends when an answer carries no data and no
// truncated or not-ready marker.
void backup(const ConnectParams& params, const std::function<bool(const QByteArray&)>& sink) {
    const auto [name, path] = serviceAndPath(params);
    Service svc(params, name);
    QByteArray request;
    request.append(static_cast<char>(isc_action_svc_backup));
    appendSpbString(request, isc_spb_dbname, path);
    appendSpbString(request, isc_spb_bkp_file, QByteArrayLiteral("stdout"));
    svc.start(request);
    const QByteArray items(1, static_cast<char>(isc_info_svc_to_eof));
    QByteArray buffer(60000, '\0');
    for (;;) {
        svc.query({}, items, buffer);
        const char* p = buffer.constData();
        const char* end = p + buffer.size();
        bool more = false;
        while (p < end && *p != isc_info_end) {
            const char item = *p++;
            if (item == isc_info_svc_to_eof) {
                const int n = readInt(p, 2);
                p += 2;
                if (n > 0) {
                    more = true;
                    if (!sink(QByteArray(p, n)))
                        return;  // the service goes with its handle
                }
                p += n;
            } else if (item == isc_info_truncated || item == isc_info_data_not_ready) {
                more = true;
            } else {
                // An unknown item stops parsing this answer; unless an earlier item set more,
                // backup() then returns.
                break;
            }
        }
        if (!more)
            return;
    }
}

// Starts a restore from "stdin" with verbose output and the create option, then alternates
// queries. Each query sends the piece the server last asked for and asks both how much input it
// wants next and for a verbose line. Lines go to progress, and progress returning false stops at
// once. The loop ends when an answer neither asks for input, nor carries a line, nor says data is
// not ready.
void restore(const ConnectParams& target, const std::function<QByteArray(qint64)>& source,
             const std::function<bool(const QString&)>& progress) {
    const auto [name, path] = serviceAndPath(target);
    Service svc(target, name);
    QByteArray request;
    request.append(static_cast<char>(isc_action_svc_restore));
    appendSpbString(request, isc_spb_bkp_file, QByteArrayLiteral("stdin"));
    appendSpbString(request, isc_spb_dbname, path);
    request.append(static_cast<char>(isc_spb_verbose));
    request.append(static_cast<char>(isc_spb_options));
    // The options go as a 4-byte integer in host byte order, right after their tag.
    const qint32 options = isc_spb_res_create;
    request.append(reinterpret_cast<const char*>(&options), 4);
    svc.start(request);
    const QByteArray items = QByteArrayLiteral("") + static_cast<char>(isc_info_svc_stdin) +
                             static_cast<char>(isc_info_svc_line);
    QByteArray buffer(16000, '\0');
    qint64 asked = 0;
    for (;;) {
        QByteArray send;
        if (asked > 0) {
            // source is asked for the requested count capped at 30000 bytes, and whatever it
            // returns is sent as one isc_info_svc_line item.
            const QByteArray piece = source(std::min<qint64>(asked, 30000));
            appendSpbString(send, static_cast<char>(isc_info_svc_line), piece);
        }
        svc.query(send, items, buffer);
        // Reset after each query, so input is only sent in reply to a fresh isc_info_svc_stdin
        // request in the latest answer.
        asked = 0;
        bool more = false;
        const char* p = buffer.constData();
        const char* end = p + buffer.size();
        while (p < end && *p != isc_info_end) {
            const char item = *p++;
            if (item == isc_info_svc_stdin) {
                // The count of bytes the server wants next; 0 means it wants none at the moment.
                asked = readInt(p, 4);
                p += 4;
                if (asked > 0)
                    more = true;
            } else if (item == isc_info_svc_line) {
                const int n = readInt(p, 2);
                p += 2;
                if (n > 0) {
                    more = true;
                    if (progress && !progress(QString::fromLocal8Bit(p, n)))
                        return;
                }
                p += n;
            } else if (item == isc_info_truncated || item == isc_info_data_not_ready) {
                more = true;
            } else {
                break;
            }
        }
        if (!more)
            return;
    }
}

}  // namespace fb
