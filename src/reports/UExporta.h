#pragma once

// A result list taken out of the program as the grid shows it (its visible rows, the
// grid's columns and titles): a spreadsheet with typed cells and a totals row, or a
// CSV file for Brazilian spreadsheets (UTF-8 with BOM, ";" between fields, decimal
// comma). Failures are told to the operator.

#include <QString>
#include <QVector>

#include "kit/ui/widgets/datagrid.h"

namespace exporta {

// The .xlsx: a title line, the column titles, one row per visible row (dates as dates,
// money as numbers in the currency format, integers as numbers, the rest as text),
// then a totals row summing the money columns (formulas with their values).
bool planilha(const kit::DataSet& dados, const QVector<kit::GridColumn>& colunas,
              const QString& titulo, const QString& caminho);

// The .csv: the column titles, then one line per visible row.
bool csv(const kit::DataSet& dados, const QVector<kit::GridColumn>& colunas,
         const QString& caminho);

enum class Formato { Planilha, Csv };
// What the screens' buttons do: with a list to export, asks where (the name suggested
// in the documents folder), writes it and says where it went.
void exportaLista(const kit::DataSet& dados, const QVector<kit::GridColumn>& colunas,
                  const QString& titulo, const QString& nome, Formato formato);

// The messages, for tests.
QString falhaGravacao(const QString& caminho);

}  // namespace exporta
