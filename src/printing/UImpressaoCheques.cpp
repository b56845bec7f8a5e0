/*
 * Sends the cheque documents to the printer and vets each batch of faces against the register of
 * printed cheques before anything prints. imprimeFaces walks the batch once, asking the operator
 * about reprints, numbers repeated in the batch and cheques with no payee. It then takes the
 * default printer and its stored adjustment through destino, builds one face report per cheque and
 * sends them all as one job. Only after the printer accepts does it fill impressoes_ with one
 * register row per printed face, which the caller reads through impressoes() and writes itself.
 * The back, copies and receipts run no checks, and only the back goes through destino.
 */
#include "printing/UImpressaoCheques.h"

#include <QSet>
#include <memory>

#include "data/contexto.h"
#include "kit/core/messages.h"
#include "kit/report/printservice.h"
#include "printing/UImpRecibo.h"

using kit::report::printService;

namespace {

// Null numbers and codes become an empty string, so messages and the batch key show a blank.
QString numero(const QVariant& n) {
    return n.isNull() ? QString() : n.toString();
}

// Gathers pointers to each layout's report; each caller keeps its unique_ptr vector alive until
// print returns, since the list owns nothing.
template <class Layout>
kit::report::Reports relatorios(const std::vector<std::unique_ptr<Layout>>& layouts) {
    kit::report::Reports r;
    for (const auto& l : layouts) r.push_back(&l->QuickRep());
    return r;
}

}  // namespace

ImpressaoCheques::ImpressaoCheques(Contexto& contexto) : ctx_(contexto) {}

QString ImpressaoCheques::mensagemCancelado(const ImpressaoCheque& i) {
    // " por " and the name are added only when the register holds the user who cancelled.
    QString quem =
        i.usuarioCancel.isEmpty() ? QString() : QStringLiteral(" por ") + i.usuarioCancel;
    return QStringLiteral(
               "O cheque %1 foi CANCELADO em %2%3 (motivo: %4).\nEle não foi impresso: troque o "
               "número deste cheque e imprima de novo.")
        .arg(i.descricao(), i.dtCancelamento.toString(QStringLiteral("dd/MM/yyyy hh:mm")), quem,
             i.motivo);
}

QString ImpressaoCheques::perguntaReimpressao(const ImpressaoCheque& i) {
    QString quem = i.usuario.isEmpty() ? QString() : QStringLiteral(" por ") + i.usuario;
    // The payee part is omitted when the register row has no payee.
    QString nominal = i.nominal.isEmpty() ? QString() : QStringLiteral(", nominal a ") + i.nominal;
    return QStringLiteral(
               "O cheque %1 já foi impresso em %2%3, no valor de R$ %4%5.\nDeseja imprimi-lo "
               "novamente?")
        .arg(i.descricao(), i.dataHora.toString(QStringLiteral("dd/MM/yyyy hh:mm")), quem,
             i.valor.format(QStringLiteral("#,##0.00")), nominal);
}

QString ImpressaoCheques::perguntaRepetido(const DadosCheque& c) {
    return QStringLiteral(
               "O número de cheque %1 da conta %2 está em mais de um cheque marcado.\nDeseja "
               "imprimir este também, com o mesmo número?")
        .arg(numero(c.numCheque), c.conta);
}

QString ImpressaoCheques::perguntaAoPortador(const DadosCheque& c) {
    return QStringLiteral(
               "O cheque %1 de R$ %2 não tem nominal (fornecedor): sairia ao portador.\nDeseja "
               "imprimi-lo assim mesmo?")
        .arg(c.numCheque.isNull() ? QStringLiteral("sem número")
                                  : QStringLiteral("nº ") + numero(c.numCheque),
             c.valor.format(QStringLiteral("#,##0.00")));
}

// An empty default printer stops here with the kit's message. A missing adjustment row is not an
// error, since ajuste::le then gives zero offsets. A database error is shown through the context
// and also gives false.
bool ImpressaoCheques::destino(ModeloCheque modelo, QString& impressora, Deslocamento& d) {
    impressora = printService().defaultPrinter();
    if (impressora.isEmpty()) {
        kit::messages().error(kit::report::noDefaultPrinterMessage());
        return false;
    }
    try {
        d = ajuste::le(ctx_.DB_ZEL(), modelo, impressora);
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        return false;
    }
    return true;
}

QVector<DadosCheque> ImpressaoCheques::imprimeFaces(ModeloCheque modelo,
                                                    const QVector<DadosCheque>& cheques) {
    // Cleared first, so after any early return impressoes() is empty and nothing from an earlier
    // batch can be recorded.
    impressoes_.clear();
    if (cheques.isEmpty())
        return {};
    // What the register says of each number, before anything is printed.
    QVector<DadosCheque> aImprimir;
    // Parallel to aImprimir: entry i is true when cheque i is a reprint or an accepted repeat.
    QVector<bool> reimpressao;
    // Keys of the numbered cheques already accepted in this batch.
    QSet<QString> noLote;
    try {
        for (const DadosCheque& c : cheques) {
            bool deNovo = false;
            // Cheques without a number skip the register and the repeat check and go straight to
            // the payee check.
            if (!c.numCheque.isNull()) {
                const std::optional<ImpressaoCheque> antes =
                    registro::consulta(ctx_.DB_ZEL(), c.cdRecurso, c.numCheque);
                // A voided number is refused outright: the operator is only informed. Because
                // consulta sorts cancelled rows first, one cancellation outweighs any later
                // ordinary print of that number.
                if (antes && antes->cancelado) {
                    kit::messages().information(mensagemCancelado(*antes));
                    continue;
                }
                // The key pairs resource and number: resource 3 and number 1520 give "3|1520", and
                // a null resource gives "|1520".
                const QString chave = numero(c.cdRecurso) + QLatin1Char('|') + numero(c.numCheque);
                // The register check comes first, so a number printed before and repeated in the
                // batch gets the reprint question at each occurrence, because the register is not
                // written until after printing.
                if (antes) {
                    if (!kit::messages().ask(kit::MessageService::Kind::Warning,
                                             perguntaReimpressao(*antes), true))
                        continue;
                    deNovo = true;
                } else if (noLote.contains(chave)) {
                    if (!kit::messages().ask(kit::MessageService::Kind::Warning,
                                             perguntaRepetido(c), true))
                        continue;
                    deNovo = true;
                }
                // Recorded even after an accepted repeat, so a third occurrence asks again. The
                // key is set before the payee check, so a cheque declined there still counts as
                // seen.
                noLote.insert(chave);
            }
            // A cheque without a payee would go out to the bearer.
            if (c.fornecedor.trimmed().isEmpty() &&
                !kit::messages().ask(kit::MessageService::Kind::Warning, perguntaAoPortador(c),
                                     true))
                continue;
            aImprimir.append(c);
            reimpressao.append(deNovo);
        }
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        return {};
    }
    if (aImprimir.isEmpty())
        return {};
    QString impressora;
    Deslocamento d;
    // The printer is looked up only after the questions, so the operator is not told about a
    // missing printer for a batch that ends up empty.
    if (!destino(modelo, impressora, d))
        return {};
    const DadosEmpresa empresa = DadosEmpresa::de(ctx_.tb_Empresa());
    std::vector<std::unique_ptr<TFrmImpFace>> faces;
    for (const DadosCheque& c : aImprimir)
        faces.push_back(std::make_unique<TFrmImpFace>(posicoesFace(modelo), c, empresa, d));
    const kit::report::PrintOutcome out = printService().print(relatorios(faces), impressora);
    // A refused job returns nothing and leaves impressoes_ empty, so no cheque is marked printed.
    if (!out.accepted)
        return {};
    // One timestamp for the whole job, so all its rows share DATAHORA.
    const QDateTime agora = QDateTime::currentDateTime();
    for (int i = 0; i < aImprimir.size(); ++i) {
        const DadosCheque& c = aImprimir[i];
        ImpressaoCheque r;
        r.dataHora = agora;
        r.modelo = chaveModelo(modelo);
        r.cdCheque = c.cd;
        r.numCheque = c.numCheque;
        r.valor = c.valor;
        r.dtVenc = c.dtVenc;
        // The register's payee is the supplier's name printed on the face, not
        // DadosCheque::nominal, which is the back's text.
        r.nominal = c.fornecedor;
        r.cdRecurso = c.cdRecurso;
        r.recurso = c.recurso;
        r.conta = c.conta;
        r.banco = c.banco;
        r.cdUsuario = ctx_.CdUsuarioAtual();
        r.usuario = ctx_.usuario.nome;
        // The printer the print service reports, which may differ from the name that was
        // requested.
        r.impressora = out.printer;
        r.reimpressao = reimpressao[i];
        impressoes_.append(r);
    }
    return aImprimir;
}

bool ImpressaoCheques::imprimeVerso(const DadosCheque& cheque) {
    QString impressora;
    Deslocamento d;
    if (!destino(ModeloCheque::Verso, impressora, d))
        return false;
    // The back uses the Verso key's adjustment and is not checked against or written to the
    // register.
    TFRM_IMPVerso verso(cheque, d);
    return printService().print({&verso.QuickRep()}, impressora).accepted;
}

bool ImpressaoCheques::imprimeCopias(const QVector<DadosCheque>& cheques,
                                     TFrmImpCopiaCheque::Variante variante) {
    // An empty list returns false without sending anything.
    if (cheques.isEmpty())
        return false;
    const DadosEmpresa empresa = DadosEmpresa::de(ctx_.tb_Empresa());
    std::vector<std::unique_ptr<TFrmImpCopiaCheque>> copias;
    for (const DadosCheque& c : cheques)
        copias.push_back(std::make_unique<TFrmImpCopiaCheque>(c, empresa, variante));
    // No printer is named here, so the print service chooses, and no adjustment applies.
    return printService().print(relatorios(copias)).accepted;
}

bool ImpressaoCheques::imprimeRecibos(const QVector<DadosCheque>& cheques) {
    if (cheques.isEmpty())
        return false;
    const DadosEmpresa empresa = DadosEmpresa::de(ctx_.tb_Empresa());
    std::vector<std::unique_ptr<TFrmImpRecibo>> recibos;
    for (const DadosCheque& c : cheques)
        recibos.push_back(std::make_unique<TFrmImpRecibo>(c, empresa));
    return printService().print(relatorios(recibos)).accepted;
}
