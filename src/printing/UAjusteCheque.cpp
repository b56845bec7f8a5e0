/*
 * A dialog that sets, for each cheque model and the default printer, how many millimetres right
 * and down the printed texts are shifted. carrega reads the saved offset for the current model
 * into the two spin boxes and gravado_. alterado compares the boxes with gravado_, and
 * mostraSituacao reports the result. Each change redraws Vista, which shows the blank form in
 * place with the sample texts moved by the offset. grade builds a printable test grid with a cross
 * at each text's position. Changing the model or closing goes through podeSair, which asks to save
 * unsaved changes.
 */
#include "printing/UAjusteCheque.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/contexto.h"
#include "kit/core/messages.h"
#include "kit/edit/binder.h"
#include "kit/edit/editstate.h"
#include "kit/report/document.h"
#include "kit/report/painter.h"
#include "kit/report/printservice.h"
#include "kit/ui/widgets/editors.h"
#include "printing/URegistroCheques.h"

using kit::report::Band;
using kit::report::Document;
using kit::report::Element;
using kit::report::Page;
using kit::report::PageItem;
using kit::report::Report;

namespace {

// The combo's items are added in this order, so an index maps straight to a model. modelo and
// setModelo rely on exactly three entries.
const ModeloCheque kModelos[] = {ModeloCheque::Bradesco, ModeloCheque::BancoBrasil,
                                 ModeloCheque::Verso};

// Fixed sample data for the preview and the grid. 123456 cents is 1.234,56.
DadosCheque exemplo() {
    DadosCheque c;
    c.numCheque = 123456;
    c.valor = kit::Money::fromCents(123456);
    c.dtVenc = QDate::currentDate();
    c.fornecedor = QStringLiteral("FORNECEDOR DE EXEMPLO LTDA");
    c.nominal = QStringLiteral("FORNECEDOR DE EXEMPLO LTDA - PAGAMENTO DE EXEMPLO DO AJUSTE");
    return c;
}

std::unique_ptr<LayoutCheque> montaLayout(ModeloCheque m, const DadosCheque& c,
                                          const DadosEmpresa& empresa, Deslocamento d,
                                          bool comFigura) {
    // The back layout takes no company data and no figure. The face layouts take the model's
    // positions.
    if (m == ModeloCheque::Verso)
        return std::make_unique<TFRM_IMPVerso>(c, d);
    return std::make_unique<TFrmImpFace>(posicoesFace(m), c, empresa, d, comFigura);
}

QString milimetros(double mm) {
    // One decimal with a Brazilian comma, so 1.5 becomes "1,5".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(mm, 'f', 1);
}

}  // namespace

// The page as it will print, over the blank form, scaled to the widget's width.
class TFrmAjusteCheque::Vista : public QWidget {
public:
    explicit Vista(TFrmAjusteCheque* owner) : QWidget(owner), owner_(owner) {
        setObjectName(QStringLiteral("Vista"));
        setMinimumSize(560, 280);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAccessibleName(QStringLiteral("Visualização do cheque ajustado"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const Page page = owner_->vista();
        if (page.size.isEmpty())
            return;
        // The smaller of the two ratios makes the whole page fit, with 8 px left clear on every
        // side. The paper is then centred.
        const double k =
            std::min((width() - 16) / page.size.width(), (height() - 16) / page.size.height());
        const QSizeF paper(page.size.width() * k, page.size.height() * k);
        const QPointF at((width() - paper.width()) / 2, (height() - paper.height()) / 2);
        p.fillRect(QRectF(at, paper), Qt::white);
        p.translate(at);
        kit::report::paintPage(p, page, k * 25.4);
    }

private:
    TFrmAjusteCheque* owner_;
};

TFrmAjusteCheque::TFrmAjusteCheque(Contexto& contexto, QWidget* parent)
    : QDialog(parent), ctx_(contexto) {
    setObjectName(QStringLiteral("TFrmAjusteCheque"));
    setWindowTitle(QStringLiteral("Ajuste da Impressão de Cheques"));
    // The printer is read once, when the dialog opens. Everything loaded, saved and printed uses
    // that name.
    impressora_ = kit::report::printService().defaultPrinter();

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    modelo_ = new QComboBox(this);
    modelo_->setObjectName(QStringLiteral("cb_Modelo"));
    for (ModeloCheque m : kModelos) modelo_->addItem(nomeModelo(m));
    auto* modeloLabel = new QLabel(QStringLiteral("MODELO"), this);
    form->addRow(modeloLabel, modelo_);
    kit::FieldBinder::label(modeloLabel, modelo_);
    impressoraLabel_ = new QLabel(
        impressora_.isEmpty() ? QStringLiteral("(nenhuma impressora padrão neste computador)")
                              : impressora_,
        this);
    impressoraLabel_->setObjectName(QStringLiteral("lb_Impressora"));
    form->addRow(new QLabel(QStringLiteral("IMPRESSORA"), this), impressoraLabel_);
    const auto spin = [this](const char* name) {
        auto* s = new QDoubleSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        s->setDecimals(1);
        s->setSingleStep(0.1);
        s->setRange(-ajuste::kLimite, ajuste::kLimite);
        s->setSuffix(QStringLiteral(" mm"));
        // With keyboard tracking on, every keystroke emits valueChanged, so the preview follows
        // the typing.
        s->setKeyboardTracking(true);
        return s;
    };
    direita_ = spin("edit_Direita");
    abaixo_ = spin("edit_Abaixo");
    auto* direitaLabel = new QLabel(QStringLiteral("À DIREITA"), this);
    auto* abaixoLabel = new QLabel(QStringLiteral("PARA BAIXO"), this);
    form->addRow(direitaLabel, direita_);
    form->addRow(abaixoLabel, abaixo_);
    kit::FieldBinder::label(direitaLabel, direita_);
    kit::FieldBinder::label(abaixoLabel, abaixo_);
    layout->addLayout(form);
    auto* ajuda = new QLabel(
        QStringLiteral(
            "Imprima a grade de teste em papel comum, coloque-a sobre uma folha de cheque em "
            "branco, contra a luz, e meça quanto cada cruz está longe do lugar do seu texto no "
            "cheque. Valores positivos levam a impressão para a direita e para baixo; "
            "negativos, para a esquerda e para cima. O ajuste vale para esta impressora."),
        this);
    ajuda->setWordWrap(true);
    layout->addWidget(ajuda);
    vista_ = new Vista(this);
    layout->addWidget(vista_, 1);
    situacao_ = new QLabel(this);
    situacao_->setObjectName(QStringLiteral("lb_Situacao"));
    layout->addWidget(situacao_);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption, const QString& hint) {
        QPushButton* b = kit::commandButton(this, name, caption, hint);
        buttons->addWidget(b);
        return b;
    };
    connect(button("Bt_ImprimeGrade", QStringLiteral("Imprimir Grade de &Teste"),
                   QStringLiteral("Imprime em papel comum a grade deste modelo com o ajuste "
                                  "mostrado")),
            &QPushButton::clicked, this, &TFrmAjusteCheque::ImprimeGrade);
    buttons->addStretch();
    connect(button("Bt_Gravar", QStringLiteral("&Gravar"),
                   QStringLiteral("Guarda o ajuste deste modelo para esta impressora")),
            &QPushButton::clicked, this, &TFrmAjusteCheque::Gravar);
    connect(button("Bt_Fechar", QStringLiteral("&Fechar"), QStringLiteral("Fecha esta janela")),
            &QPushButton::clicked, this, &QDialog::close);
    layout->addLayout(buttons);

    for (QDoubleSpinBox* s : {direita_, abaixo_})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] {
            vista_->update();
            mostraSituacao();
        });
    // Signals stay blocked while the previous index is restored, because podeSair, and Gravar
    // within it, read the model from the combo. The question and any save must concern the model
    // that was shown. If podeSair refuses, the combo stays on the old model.
    connect(modelo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == modeloAtual_)
            return;
        const int novo = index;
        // The adjustment being typed belongs to the model shown before.
        const QSignalBlocker block(modelo_);
        modelo_->setCurrentIndex(modeloAtual_);
        if (!podeSair())
            return;
        modelo_->setCurrentIndex(novo);
        modeloAtual_ = novo;
        carrega();
    });
    resize(720, 560);
    // At opening, the first model's adjustment is loaded.
    carrega();
    kit::EditState::placeFocus(this, modelo_);
}

TFrmAjusteCheque::~TFrmAjusteCheque() = default;

ModeloCheque TFrmAjusteCheque::modelo() const {
    // An index of -1 on an empty combo is clamped to 0.
    return kModelos[std::clamp(modelo_->currentIndex(), 0, 2)];
}

void TFrmAjusteCheque::setModelo(ModeloCheque m) {
    for (int i = 0; i < 3; ++i)
        if (kModelos[i] == m)
            modelo_->setCurrentIndex(i);
}

Deslocamento TFrmAjusteCheque::deslocamento() const {
    return {direita_->value(), abaixo_->value()};
}

void TFrmAjusteCheque::setDeslocamento(Deslocamento d) {
    direita_->setValue(d.direita);
    abaixo_->setValue(d.abaixo);
}

bool TFrmAjusteCheque::alterado() const {
    const Deslocamento d = deslocamento();
    // The 0.01 tolerance absorbs the error in doubles, so a one-decimal value equal to the saved
    // one does not count as a change.
    return std::abs(d.direita - gravado_.direita) > 0.01 ||
           std::abs(d.abaixo - gravado_.abaixo) > 0.01;
}

void TFrmAjusteCheque::carrega() {
    // The default goes in first, so with no printer or a database error the boxes show the default
    // offset.
    gravado_ = {};
    if (!impressora_.isEmpty()) {
        try {
            gravado_ = ajuste::le(ctx_.DB_ZEL(), modelo(), impressora_);
        } catch (const fb::Error& e) {
            ctx_.MostraErroBanco(e);
        }
    }
    setDeslocamento(gravado_);
    vista_->update();
    mostraSituacao();
}

void TFrmAjusteCheque::mostraSituacao() {
    // An unsaved change is reported before any other state.
    if (alterado())
        situacao_->setText(QStringLiteral("Ajuste alterado e ainda não gravado."));
    else if (impressora_.isEmpty())
        situacao_->setText(QString());
    else if (gravado_.isNull())
        situacao_->setText(
            QStringLiteral("Sem ajuste: \"%1\" sai na impressora %2 onde o modelo o coloca.")
                .arg(nomeModelo(modelo()), impressora_));
    else
        situacao_->setText(QStringLiteral("Ajuste gravado para \"%1\" na impressora %2.")
                               .arg(nomeModelo(modelo()), impressora_));
}

void TFrmAjusteCheque::Gravar() {
    if (impressora_.isEmpty()) {
        kit::messages().warning(QStringLiteral(
            "Não há impressora padrão neste computador, e o ajuste é guardado para cada "
            "impressora.\nConfigure uma impressora padrão e abra esta janela de novo. Nada foi "
            "gravado."));
        return;
    }
    const Deslocamento d = deslocamento();
    try {
        ajuste::grava(ctx_.DB_ZEL(), modelo(), impressora_, d);
    } catch (const fb::Error& e) {
        ctx_.MostraErroBanco(e);
        return;
    }
    // gravado_ is updated only after a successful write. After a failure, alterado stays true and
    // podeSair keeps the user where they are.
    gravado_ = d;
    mostraSituacao();
}

void TFrmAjusteCheque::ImprimeGrade() {
    if (impressora_.isEmpty()) {
        kit::messages().error(kit::report::noDefaultPrinterMessage());
        return;
    }
    // The grid uses the offset in the boxes, saved or not, so it can be tried before saving.
    const std::unique_ptr<Report> r = grade(modelo(), deslocamento(), impressora_);
    kit::report::printService().print({r.get()}, impressora_);
}

bool TFrmAjusteCheque::podeSair() {
    if (!alterado())
        return true;
    if (!kit::messages().confirm(QStringLiteral("O ajuste de \"%1\" foi alterado e não foi "
                                                "gravado.\nDeseja gravá-lo?")
                                     .arg(nomeModelo(modelo())))) {
        // Declining the save discards the change by putting back the saved offset. The preview
        // follows through valueChanged.
        setDeslocamento(gravado_);
        return true;
    }
    Gravar();
    // Returns false when the save failed or there is no printer, which keeps the dialog open or
    // the model unchanged.
    return !alterado();
}

void TFrmAjusteCheque::closeEvent(QCloseEvent* e) {
    if (!podeSair()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TFrmAjusteCheque::keyPressEvent(QKeyEvent* e) {
    // Esc closes as the close box does, asking first when something is not saved.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter presses the button it is on, and elsewhere moves on as Tab does.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter on a button clicks it; anywhere else it moves focus to the next widget.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

Page TFrmAjusteCheque::vista() const {
    const DadosEmpresa empresa = DadosEmpresa::de(ctx_.tb_Empresa());
    const DadosCheque c = exemplo();
    const ModeloCheque m = modelo();
    // The form where it is; the texts where the adjustment puts them.
    const auto formulario = montaLayout(m, c, empresa, {}, true);
    const auto textos = montaLayout(m, c, empresa, deslocamento(), false);
    Page page = Document(formulario->QuickRep()).page(1);
    std::vector<PageItem> items;
    // The page's size and form come from the first layout; only its text items are replaced by
    // those of the second.
    for (const PageItem& it : page.items)
        if (it.kind != PageItem::Kind::Text)
            items.push_back(it);
    for (const PageItem& it : Document(textos->QuickRep()).page(1).items)
        if (it.kind == PageItem::Kind::Text)
            items.push_back(it);
    page.items = std::move(items);
    return page;
}

std::unique_ptr<Report> TFrmAjusteCheque::grade(ModeloCheque m, Deslocamento d,
                                                const QString& impressora) {
    auto r = std::make_unique<Report>();
    // The whole page is shifted, so the grid and the crosses print at the model's positions plus
    // the offset.
    r->page = papelModelo(m).shifted(d.direita, d.abaixo);
    r->documentName = QStringLiteral("Grade de teste - %1").arg(nomeModelo(m));
    const double w = r->page.printableWidth(), h = r->page.printableHeight();
    Band& b = r->detail(h);
    // Lines are drawn every 5 mm. Every 10 mm the line is solid and numbered, except at zero; the
    // others are dotted. A 180 mm width gives 37 lines, 18 of them numbered.
    for (int x = 0; x <= static_cast<int>(w); x += 5) {
        Element& v = b.vline(x, 0, h);
        if (x % 10 == 0) {
            v.pen(0.15);
            if (x > 0)
                b.label(QString::number(x), x + 0.4, 0.4).font(QStringLiteral("Arial"), 5);
        } else {
            v.pen(0.1).dotted();
        }
    }
    for (int y = 0; y <= static_cast<int>(h); y += 5) {
        Element& l = b.hline(0, y, w);
        if (y % 10 == 0) {
            l.pen(0.15);
            if (y > 0)
                b.label(QString::number(y), 0.4, y + 0.3).font(QStringLiteral("Arial"), 5);
        } else {
            l.pen(0.1).dotted();
        }
    }
    // A cross and the name where each text starts (the city ends there).
    const auto modelo = montaLayout(m, exemplo(), DadosEmpresa(), {}, false);
    const Band* textos = modelo->QuickRep().detailBand();
    for (const Element& e : textos->elements()) {
        if (!e.isText())
            continue;
        // A text anchored by its right edge is crossed at that edge, and its name is placed to the
        // left of the cross so the two do not overlap.
        const bool direita = e.rightEdge() >= 0;
        const double x = direita ? e.rightEdge() : e.left(), y = e.top();
        b.hline(x - 1.5, y, 3.0).pen(0.3);
        b.vline(x, y - 1.5, 3.0).pen(0.3);
        Element& nome = b.label(e.nameValue(), 0, y + 0.4).font(QStringLiteral("Arial"), 6, true);
        if (direita)
            nome.rightEdgeAt(x - 0.6, y + 0.4);
        else
            nome.at(x + 0.6, y + 0.4);
    }
    // The legend on a white strip, so the grid does not run through it.
    b.rect(11, h - 5, w - 22, 4).fill(Qt::white).color(Qt::white);
    b.label(QStringLiteral("GRADE DE TESTE - %1 - impressora %2 - %3 mm à direita, %4 mm para "
                           "baixo")
                .arg(nomeModelo(m), impressora, milimetros(d.direita), milimetros(d.abaixo)),
            12, h - 4.5)
        .font(QStringLiteral("Arial"), 6)
        .name(QStringLiteral("Legenda"));
    return r;
}
