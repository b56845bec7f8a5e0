#pragma once

// What every printed listing shares: A4 portrait with margins of 10 mm top and
// bottom and 6 mm at the sides; on every page a header with the date, the time, the
// municipality's name and crest; on page one a title band with the title, the filter
// lines and the period; the column captions; one line per row in Arial 8; the totals
// after the last row. A layout states its columns and texts and gets the rest here.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "kit/report/report.h"

namespace kit {
class DataSet;
}

// The municipality's record as the documents print it.
struct DadosEmpresa {
    QString nome, cidade, assinante, assinante1;
    QImage foto;  // the crest; null when there is none (or it cannot be read)

    // The current row of tb_Empresa; an empty record when it has none.
    static DadosEmpresa de(const kit::DataSet& tb_Empresa);
};

namespace padrao {

// The title band's texts.
struct Titulo {
    QString titulo;            // lb_tit
    QStringList filtros;       // one line each (" RECURSO: FPM"); an empty one stays empty
    QString inicial, final_;   // LB_INICIAL, LB_FINAL: the dates as the screen shows them
    QStringList nomesFiltros;  // the lines' names (LB_RECURSO…); by default LB_FILTRO1…
};

// A column of a listing.
struct Coluna {
    Coluna(const QString& titulo_, const QString& campo_, double left_, double width_,
           kit::report::Align align_ = kit::report::Align::Left, const QString& formato_ = {})
        : titulo(titulo_),
          campo(campo_),
          left(left_),
          width(width_),
          align(align_),
          formato(formato_) {}
    // Instead of a field: a text computed from the row.
    Coluna& calculada(std::function<QString(const kit::report::RowContext&)> f) {
        calcula = std::move(f);
        return *this;
    }

    QString titulo;
    QString campo;  // field of the detail's data set
    double left = 0, width = 0;
    kit::report::Align align = kit::report::Align::Left;
    QString formato;  // display format (money "#,##0.00", dates "dd/MM/yyyy", ...)
    std::function<QString(const kit::report::RowContext&)> calcula;
};

// The paper, the page header and the title band.
void montaPagina(kit::report::Report& r, const DadosEmpresa& empresa, const Titulo& titulo);
// The paper and the page header alone (a layout with a title band of its own).
// With paisagem, A4 landscape, the header across its width.
void montaCabecalho(kit::report::Report& r, const DadosEmpresa& empresa, bool paisagem = false);

// The column captions (bold 8 pt) and the detail band over the data set, one line per
// row; with pontilhado (the entry layouts), a dotted rule under the captions, dotted
// separators between the columns and a dotted rule under each line. Returns the
// detail band.
kit::report::Band& montaColunas(kit::report::Report& r, kit::DataSet* data,
                                const QVector<Coluna>& colunas, bool pontilhado);
// The width inside the margins of the report's paper.
double larguraUtil(const kit::report::Report& r);

// A total of the summary band: a plain caption followed by the value in bold
// ("QUANT.:" "3", "TOTAL:" "R$ 1.234,00"); the value's element takes the name.
struct Total {
    Total(const QString& legenda_, const QString& valor_, const QString& nome_,
          const QString& nomeLegenda_ = {})
        : legenda(legenda_), valor(valor_), nome(nome_), nomeLegenda(nomeLegenda_) {}
    QString legenda, valor, nome;
    QString nomeLegenda;  // when the caption is a text the screen fills too
};

// The summary band: the totals on one line, ending at the right margin.
void montaResumo(kit::report::Report& r, const QVector<Total>& totais);

// Totals in groups, one line each: the group's caption in bold, then its totals
// ("CRÉDITOS  QUANT.: 3  TOTAL: R$ 1.234,00").
struct GrupoTotais {
    QString titulo;
    QVector<Total> totais;
};
void montaResumo(kit::report::Report& r, const QVector<GrupoTotais>& grupos);

}  // namespace padrao
