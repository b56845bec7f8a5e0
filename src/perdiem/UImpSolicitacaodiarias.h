#pragma once

// The per-diem form: one A4 page, the request above (the unit, the employee, the trip,
// the per diems and their total, the signature boxes) and the employee's receipt below
// (the description, the amount in figures and in words, what it covers, the place and
// date, the signature). Every text is filled by the screen.

#include <QStringList>
#include <memory>

#include "kit/report/report.h"
#include "reports/UPadraoRelatorio.h"

struct TFrmImpSolicitacaodiarias {
    // The labels' texts, by the names of the form's elements.
    struct Textos {
        QString qr_unidadereq, qr_funcinario, qr_cargo, qr_matricula, qr_cpf, qr_rg;
        QString qr_destino, qr_dtprevista, qr_dtchegada;
        QString qr_ndiaria, qr_valorDiaria, qr_total, qr_dt;
        QStringList QRMemo1;
        QString qr_valorRECEBIDO, qr_nome, qr_endereco;
        QString QR_TEXTO, qr_extenso, qr_dtextenso, QR_rg2;
    };
    static std::unique_ptr<kit::report::Report> monta(const DadosEmpresa& empresa, const Textos& t);
};
