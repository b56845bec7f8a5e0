#pragma once

// "Relatório e Consulta de Lançamentos": the treasury entries of a period, filtered
// by supplier, activity and resource, in the three modes the menu presets.

#include "reports/URelatorio.h"

class TFrmRelGeral : public TFrmRelatorio {
    Q_OBJECT
public:
    enum class Modo { Fornecedor, Atividade, Analitico };

    explicit TFrmRelGeral(Contexto& contexto, QWidget* parent = nullptr);

    // What a menu entry sets: the caption, the title and the filters that count; the
    // supplier and activity modes open their selection dialog, then go to the period.
    void aplicaModo(Modo modo);
    Modo modo() const { return modo_; }

protected:
    std::unique_ptr<kit::report::Report> layout() override;

private:
    Modo modo_ = Modo::Analitico;
};

// The choosers the treasury reports share.
namespace escolhas {
TFrmRelatorio::Escolha recurso(bool obrigatoria = false);
TFrmRelatorio::Escolha atividade();
TFrmRelatorio::Escolha fornecedor();
}  // namespace escolhas

// The SQL of the general entries report, for the screens that build on it.
QString sqlLancamentosGeral(const QString& colunasExtras = {}, const QString& condicao = {});
