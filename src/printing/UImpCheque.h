#pragma once

// The cheque documents: the faces of the banks' cheque forms (Bradesco; Banco do
// Brasil and CEF), the back of a cheque and the A4 copy, each a report filled from
// one cheque; and the texts they derive from it.

#include <QDate>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVariant>

#include "kit/core/money.h"
#include "kit/report/report.h"
#include "reports/UPadraoRelatorio.h"

namespace kit {
class DataSet;
}

// What the documents print of a scheduled cheque: its row with the names looked up.
struct DadosCheque {
    QVariant cd;         // CHEQUE.CD
    QVariant numCheque;  // NUMCHEQUE; null when it has none
    QDate dtVenc;        // the cheque's date
    kit::Money valor, valorBruto, iss, irpf, outros;
    QString descricao;   // DESCRICAO
    QString nominal;     // NOMINAL: the payee text of the back
    QString fornecedor;  // the supplier's name (the payee on the face)
    QString cpf;         // the supplier's CPFCNPJ
    QVariant cdRecurso;
    QString recurso, conta, agencia, digitoAgencia, banco;

    // The row of the cheque list (tb_Cheque with its look-ups).
    static DadosCheque daLinha(const kit::DataSet& tb_Cheque, int row);
};

// The texts a cheque's documents derive from it.
namespace textos {

// The filler of the amount lines: a blank, "X-" 39 times and an "X" (80 characters).
QString preenchimento();
// The amount in words without the leading "E " that ValorPorExtenso gives from
// 100.000,00 to 999.999,99.
QString extenso(kit::Money valor);
// The two amount lines of a cheque face, from the words.
struct LinhasExtenso {
    QString linha1, linha2;
    int preenchimento1 = 0, preenchimento2 = 0;  // filler characters that end each line
};
LinhasExtenso linhasExtenso(const QString& palavras);
// "#,##0.00", no currency sign ("1.234,56").
QString valor(kit::Money v);
// "R$  " (two blanks) and the amount "#,##0.00": the receipt's money texts.
QString reais(kit::Money v);
// The date parts: the day without a leading zero, the month's name, four-digit year.
QString dia(const QDate& d);
QString mes(const QDate& d);
QString ano(const QDate& d);
// CIDADE + ", " + day + " de " + month + " de " + year.
QString dataPorExtenso(const QString& cidade, const QDate& d);
// The back's two lines: the payee text whole when shorter than 56 characters,
// otherwise its first 55 characters and the rest.
struct LinhasVerso {
    QString verso, verso1;
};
LinhasVerso linhasVerso(const QString& nominal);

}  // namespace textos

// How far a cheque layout is moved on the printer, in millimetres: to the right and
// down (negative: left and up).
struct Deslocamento {
    double direita = 0;
    double abaixo = 0;
    bool isNull() const { return direita == 0 && abaixo == 0; }
};

// The cheque layouts that print on a bank's form, by the key that the register and
// the printers' adjustments keep.
enum class ModeloCheque { Bradesco, BancoBrasil, Verso };
QString chaveModelo(ModeloCheque m);                 // "TFRM_IMP", "TFRM_IMPBB", "TFRM_IMPVerso"
QString nomeModelo(ModeloCheque m);                  // as the operator reads it
kit::report::PageSetup papelModelo(ModeloCheque m);  // paper and margins, not moved

// A document: one report, made anew and filled from scratch for each cheque.
class LayoutCheque {
public:
    virtual ~LayoutCheque() = default;
    LayoutCheque(const LayoutCheque&) = delete;
    LayoutCheque& operator=(const LayoutCheque&) = delete;

    kit::report::Report& QuickRep() { return report_; }
    const kit::report::Report& QuickRep() const { return report_; }

protected:
    LayoutCheque() = default;
    kit::report::Report report_;
};

// Where a bank form takes each text, in millimetres from the printable area's corner.
struct PosicoesFace {
    ModeloCheque modelo;
    double largura, comprimento;  // paper
    QPointF valor, extenso, extenso2, nominal;
    double cidadeDireita, cidadeTopo;  // right-aligned against its right edge
    QPointF dia, mes, ano;
    const char* figura;  // the blank form's picture (a JPEG resource)
};

// A cheque face. The form's scanned picture and four cover rectangles place the texts
// at design time (the adjustment screen shows them); on paper only the texts print.
class TFrmImpFace : public LayoutCheque {
public:
    TFrmImpFace(const PosicoesFace& posicoes, const DadosCheque& cheque,
                const DadosEmpresa& empresa, Deslocamento deslocamento = {},
                bool comFigura = false);

    // The blank form's picture, decoded with libjpeg (null when it cannot be read).
    static QImage figura(const PosicoesFace& posicoes);
};

class TFRM_IMP : public TFrmImpFace {
public:
    static const PosicoesFace kPosicoes;  // Bradesco
    TFRM_IMP(const DadosCheque& cheque, const DadosEmpresa& empresa, Deslocamento deslocamento = {},
             bool comFigura = false)
        : TFrmImpFace(kPosicoes, cheque, empresa, deslocamento, comFigura) {}
};

class TFRM_IMPBB : public TFrmImpFace {
public:
    static const PosicoesFace kPosicoes;  // Banco do Brasil and CEF
    TFRM_IMPBB(const DadosCheque& cheque, const DadosEmpresa& empresa,
               Deslocamento deslocamento = {}, bool comFigura = false)
        : TFrmImpFace(kPosicoes, cheque, empresa, deslocamento, comFigura) {}
};

// The face layout of a model (Bradesco, or Banco do Brasil for both BB and CEF).
const PosicoesFace& posicoesFace(ModeloCheque m);

// The back of a cheque: the payee text on two lines.
class TFRM_IMPVerso : public LayoutCheque {
public:
    explicit TFRM_IMPVerso(const DadosCheque& cheque, Deslocamento deslocamento = {});
};

// The A4 file copy of a cheque. The batch and the single copy word the purpose and
// the agency differently.
class TFrmImpCopiaCheque : public LayoutCheque {
public:
    enum class Variante {
        Lote,  // "Cheque Emitido para pag. de ", the agency alone
        Atual  // "CHEQUE EMITIDO PARA PAG. DE ", agency "-" digit
    };
    TFrmImpCopiaCheque(const DadosCheque& cheque, const DadosEmpresa& empresa, Variante variante);
};
