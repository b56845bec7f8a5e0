#pragma once

// Where a cheque layout lands on the printer's paper. Pre-printed forms never sit
// exactly where a printer puts them: the treasury moves each cheque layout some
// millimetres right and down on each printer and keeps it. A test grid printed on
// plain paper and laid over a blank form shows how far to move it; the screen shows
// the texts over the blank form's picture as they will print.

#include <QDialog>
#include <memory>

#include "kit/report/page.h"
#include "kit/report/report.h"
#include "printing/UImpCheque.h"

class Contexto;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

class TFrmAjusteCheque : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAjusteCheque(Contexto& contexto, QWidget* parent = nullptr);
    ~TFrmAjusteCheque() override;

    ModeloCheque modelo() const;
    void setModelo(ModeloCheque m);
    Deslocamento deslocamento() const;
    void setDeslocamento(Deslocamento d);
    QString impressora() const { return impressora_; }
    bool alterado() const;

    // The test grid of a layout: a ruled grid of the printable area (every 5 mm, solid
    // and numbered every 10 mm) with a cross and the name where each text of the
    // layout starts, moved as given, on the layout's paper.
    static std::unique_ptr<kit::report::Report> grade(ModeloCheque m, Deslocamento d,
                                                      const QString& impressora);
    // The page the screen shows: the blank form's picture where the form is, and the
    // texts of an example cheque where the adjustment puts them.
    kit::report::Page vista() const;

public slots:
    void Gravar();
    void ImprimeGrade();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Vista;
    void carrega();
    // Asks before an unsaved adjustment is left; false when the operator stays.
    bool podeSair();

    Contexto& ctx_;
    QString impressora_;
    Deslocamento gravado_;
    int modeloAtual_ = 0;
    QComboBox* modelo_ = nullptr;
    QDoubleSpinBox* direita_ = nullptr;
    QDoubleSpinBox* abaixo_ = nullptr;
    QLabel* impressoraLabel_ = nullptr;
    QLabel* situacao_ = nullptr;  // saved or not
    void mostraSituacao();
    Vista* vista_ = nullptr;
};
