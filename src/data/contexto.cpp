/*
 * Gives each screen the shared connection, the two settings datasets, the logged-in user and the
 * operator messages. The constructor only sets each dataset's query, so abreTabelasGerais must run
 * before their rows are read. History rows take their author from usuario.codigo. Database errors
 * are noted on the connection before the operator is told.
 */
#include "data/contexto.h"

#include "data/U_Biblioteca.h"
#include "kit/core/messages.h"

Contexto::Contexto(kit::Database& db)
    : db_(db),
      tb_geral_(std::make_unique<kit::DataSet>(&db)),
      tb_Empresa_(std::make_unique<kit::DataSet>(&db)) {
    tb_geral_->setObjectName(QStringLiteral("tb_geral"));
    tb_geral_->setSql(QStringLiteral("SELECT * FROM GERAL"));
    tb_Empresa_->setObjectName(QStringLiteral("tb_Empresa"));
    tb_Empresa_->setSql(QStringLiteral("SELECT * FROM EMPRESA"));
}

Contexto::~Contexto() = default;

kit::MessageService& Contexto::mensagens() {
    return kit::messages();
}

void Contexto::abreTabelasGerais() {
    tb_geral_->open();
    tb_Empresa_->open();
}

void Contexto::RegistraHistorico(fb::Transaction& tr, const QString& tipo, int cdlanc) {
    // The author is usuario.codigo, so the login must fill usuario first; before that the row
    // carries code 0.
    GravaHistorico(tr, usuario.codigo, tipo, cdlanc);
}

void Contexto::RegistraHistorico(const QString& tipo, int cdlanc) {
    // Runs the other overload inside db_.write, which supplies the transaction the row is written
    // in.
    db_.write([&](fb::Transaction& tr) { RegistraHistorico(tr, tipo, cdlanc); });
}

std::optional<int> Contexto::NovoCodigo(const QString& procedure) {
    try {
        // Reads the procedure's output CODIGO as an int. Any fb::Error is shown to the operator
        // and becomes an empty result, so callers only need to test the optional.
        return db_.callProcedure(procedure).value(QStringLiteral("CODIGO")).toInt();
    } catch (const fb::Error& e) {
        MostraErroBanco(e);
        return std::nullopt;
    }
}

void Contexto::AvisoCamposObrigatorios(const QString& lista) {
    kit::messages().information(QStringLiteral("Peencha os campos! (") + lista +
                                QStringLiteral(")"));
}

void Contexto::MostraErroBanco(const fb::Error& e) {
    // Noted on the connection before the message is shown. A lost connection gets its own message;
    // any other error shows only the first line of the engine's text.
    db_.noteError(e);
    if (e.isConnectionLost())
        kit::messages().error(MensagemSemConexao());
    else
        kit::messages().error(QStringLiteral("O banco de dados não atendeu o pedido.\n") +
                              e.message().section(QLatin1Char('\n'), 0, 0));
}
