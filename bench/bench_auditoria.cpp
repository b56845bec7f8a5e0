// The cost of the audit trail on posting, and of sealing and verifying it.
//
//   bench_auditoria [N]      (default 3000 entries each way)
//
// A fresh embedded database; entries are posted one per transaction (insert and
// commit, with the daily-balance upkeep) in alternating blocks with the audit trigger
// on and off, and the medians compared. Target: posting with the trail within 1.3
// times posting without it. Then the trail written is sealed and verified.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/auditoria.h"
#include "data/criacao.h"
#include "kit/db/fbclient.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 3000;
    QElapsedTimer wall;
    wall.start();
    QTemporaryDir dir;
    fb::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("auditoria.fdb"));
    data::createDatabase(p, false);
    fb::Connection c(p);
    {
        fb::Transaction tr(c);
        tr.executeImmediate(
            QStringLiteral("INSERT INTO RECURSO (CDRECURSO, NOME) VALUES (1, 'R')"));
        tr.commit();
    }
    std::vector<double> com, sem;
    int code = 0;
    const int bloco = 250;
    for (int feito = 0; feito < 2 * n; feito += bloco) {
        const bool auditado = (feito / bloco) % 2 == 0;
        {
            fb::Transaction tr(c);
            tr.executeImmediate(QStringLiteral("ALTER TRIGGER AUDITORIA_LANCAMENTO ") +
                                (auditado ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
            tr.commit();
        }
        for (int i = 0; i < bloco; ++i) {
            QElapsedTimer t;
            t.start();
            fb::Transaction tr(c);
            fb::Statement st(
                tr,
                QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, DATA, TIPO, VALOR, "
                               "VALORBRUTO, CDRECURSO, DESCRICAO, LANCADO) VALUES (:C, "
                               "CURRENT_DATE, 'D', :V, :V, 1, 'PAGAMENTO DE FORNECEDOR', 'N')"));
            st.bind(QStringLiteral("C"), ++code);
            st.bind(QStringLiteral("V"), 10 + i % 90);
            st.execute();
            tr.commit();
            (auditado ? com : sem).push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
    }
    const double mCom = median(com);
    const double mSem = median(sem);
    std::printf("post with the trail     %8.3f ms (median of %zu)\n", mCom, com.size());
    std::printf("post without the trail  %8.3f ms (median of %zu)\n", mSem, sem.size());
    std::printf("ratio                   %8.2f   (target <= 1.30)\n", mCom / mSem);
    QElapsedTimer t;
    t.start();
    const data::SeloAuditoria selo = data::selaAuditoria(c, 0);
    const double seal = static_cast<double>(t.nsecsElapsed()) / 1e6;
    t.restart();
    const data::VerificacaoAuditoria v = data::verificaAuditoria(c);
    const double verify = static_cast<double>(t.nsecsElapsed()) / 1e6;
    std::printf("seal %lld rows           %8.1f ms\n", static_cast<long long>(selo.linhas), seal);
    std::printf("verify %lld rows         %8.1f ms (%s)\n", static_cast<long long>(v.verificadas),
                verify, v.ok ? "whole" : qPrintable(v.problema));
    std::printf("wall time               %8.1f s\n", static_cast<double>(wall.elapsed()) / 1000.0);
    return 0;
}
