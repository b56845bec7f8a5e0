/*
 * A modal preview window lays a Report out through a Document and shows one page at a time. Its
 * toolbar moves between pages, zooms, prints through a printer dialog and saves a PDF. The
 * constructor counts the pages first behind a progress dialog; after that only the current page is
 * fetched and kept in page_. The inner PageView reads its owner's page_, zoom_ and report_ to size
 * and paint itself, so showPage() and setZoom() call relayout() after changing them. The outcome
 * of the last print or save is kept in outcome_, and preview() returns it.
 */
#include "kit/report/preview.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "kit/report/painter.h"
#include "kit/report/progress.h"

namespace kit::report {

class PreviewDialog::PageView : public QWidget {
public:
    explicit PageView(PreviewDialog* owner) : QWidget(owner), owner_(owner) {}
    void relayout() {
        // Pixels per millimetre at the current zoom: at 96 dpi and 100% k is about 3.78, so a 210
        // mm page is about 794 pixels wide before the two borders.
        const double k = logicalDpiX() / 25.4 * owner_->zoom_;
        const QSizeF paper =
            owner_->page_.size.isEmpty() ? owner_->report_.page.size : owner_->page_.size;
        setFixedSize(qRound(paper.width() * k) + 2 * kBorder,
                     qRound(paper.height() * k) + 2 * kBorder);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const QRect paper = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
        p.fillRect(paper, Qt::white);
        // The paper's corner becomes the origin and the zoom becomes a scale, so paintPage draws
        // in unzoomed units from the widget's own dpi.
        p.translate(paper.topLeft());
        p.scale(owner_->zoom_, owner_->zoom_);
        paintPage(p, owner_->page_, logicalDpiX());
    }

private:
    // Width in pixels of the dark margin on every side of the white paper.
    static constexpr int kBorder = 12;
    PreviewDialog* owner_;
};

PreviewDialog::PreviewDialog(const Report& report, QWidget* parent)
    : QDialog(parent), report_(report), doc_(std::make_unique<Document>(report)) {
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(QStringLiteral("Visualização de impressão - %1").arg(report.documentName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    // Each action gets an object name so tests can find it by name; a shortcut is set only when
    // one is given (Largura has none).
    auto addAction = [&](const QString& name, const QString& text, const QKeySequence& key,
                         auto slot) {
        QAction* a = bar->addAction(text, this, slot);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    addAction(QStringLiteral("Primeira"), QStringLiteral("|<"), QKeySequence(Qt::Key_Home),
              &PreviewDialog::firstPage);
    addAction(QStringLiteral("Anterior"), QStringLiteral("<"), QKeySequence(Qt::Key_PageUp),
              &PreviewDialog::previousPage);
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("Pagina"));
    pageBox_->setMinimum(1);
    bar->addWidget(pageBox_);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("TotalPaginas"));
    bar->addWidget(pageLabel_);
    addAction(QStringLiteral("Proxima"), QStringLiteral(">"), QKeySequence(Qt::Key_PageDown),
              &PreviewDialog::nextPage);
    addAction(QStringLiteral("Ultima"), QStringLiteral(">|"), QKeySequence(Qt::Key_End),
              &PreviewDialog::lastPage);
    bar->addSeparator();
    addAction(QStringLiteral("Reduzir"), QStringLiteral("Reduzir"), QKeySequence::ZoomOut,
              &PreviewDialog::zoomOut);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName(QStringLiteral("Zoom"));
    bar->addWidget(zoomLabel_);
    addAction(QStringLiteral("Ampliar"), QStringLiteral("Ampliar"), QKeySequence::ZoomIn,
              &PreviewDialog::zoomIn);
    addAction(QStringLiteral("Largura"), QStringLiteral("Largura da página"), QKeySequence(),
              &PreviewDialog::fitWidth);
    bar->addSeparator();
    addAction(QStringLiteral("Imprimir"), QStringLiteral("Imprimir..."), QKeySequence::Print,
              &PreviewDialog::print);
    addAction(QStringLiteral("SalvarPdf"), QStringLiteral("Salvar PDF..."), QKeySequence::Save,
              &PreviewDialog::savePdf);
    addAction(QStringLiteral("Fechar"), QStringLiteral("Fechar"), QKeySequence(Qt::Key_Escape),
              &QDialog::reject);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(this);
    scroll_->setWidget(view_);
    layout->addWidget(scroll_);

    {
        // A long report is counted page by page; Cancel shows what was laid out so far.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The indicator lives only inside this block, so its dialog is gone before the preview
        // itself is shown; it hangs on the caller's parent because this dialog is not visible yet.
        ProgressIndicator indicator(parent, QStringLiteral("Preparando a visualização..."));
        pageCount_ = doc_->pageCount(indicator.progress());
        QApplication::restoreOverrideCursor();
    }
    // The maximum stays at least 1 even with no pages, to match the spin box's minimum of 1.
    pageBox_->setMaximum(std::max(1, pageCount_));
    pageLabel_->setText(QStringLiteral(" de %1 ").arg(pageCount_));
    // showPage() sets current_ before it sets the box's value, so this check stops that value
    // change from fetching the same page a second time.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int n) {
        if (n != current_)
            showPage(n);
    });
    resize(900, 1000);
    setZoom(1.0);
    showPage(1);
}

PreviewDialog::~PreviewDialog() = default;

PrintOutcome PreviewDialog::preview(const Report& report, QWidget* parent) {
    PreviewDialog dialog(report, parent);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
    // The result is the outcome of the last print or PDF save made from the dialog.
    return dialog.lastOutcome();
}

void PreviewDialog::showPage(int number) {
    // Clamping: 0 goes to page 1, and with 5 pages 9 goes to page 5; with no pages the only number
    // left is 1.
    number = std::clamp(number, 1, std::max(1, pageCount_));
    // Returns early only when the page is already shown; an empty page_ (as at construction) is
    // always fetched, so the first showPage(1) goes through.
    if (number == current_ && !page_.items.empty())
        return;
    current_ = number;
    page_ = doc_->page(number);  // only this page is held
    pageBox_->setValue(number);
    view_->relayout();
}

void PreviewDialog::setZoom(double factor) {
    // Zoom stays between 25% and 600%; the label shows it rounded, so 1.333 reads 133%.
    zoom_ = std::clamp(factor, 0.25, 6.0);
    zoomLabel_->setText(QStringLiteral(" %1% ").arg(qRound(zoom_ * 100)));
    view_->relayout();
}

void PreviewDialog::fitWidth() {
    // The zoom makes the paper fill the viewport less 30 pixels: a 794-pixel page in an 824-pixel
    // viewport gives 1.0.
    const double paperPx = report_.page.size.width() * view_->logicalDpiX() / 25.4;
    if (paperPx > 0)
        setZoom((scroll_->viewport()->width() - 30) / paperPx);
}

PrintOutcome PreviewDialog::printTo(QPrinter& printer) {
    ProgressIndicator indicator(this, QStringLiteral("Imprimindo..."));
    // Stored so that preview() can still return it after the dialog has closed.
    outcome_ = printOn(report_, printer, indicator.progress());
    return outcome_;
}

PrintOutcome PreviewDialog::savePdfTo(const QString& path) {
    ProgressIndicator indicator(this, QStringLiteral("Gravando o PDF..."));
    outcome_ = writePdf(report_, path, indicator.progress());
    return outcome_;
}

void PreviewDialog::print() {
    QPrinter printer(QPrinter::HighResolution);
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    // The default printer is preselected in the dialog when one exists.
    if (!def.isNull())
        printer.setPrinterName(def.printerName());
    printer.setDocName(report_.documentName);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // The dialog's page range is limited to the pages counted by the constructor.
    dialog.setMinMax(1, std::max(1, pageCount_));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

void PreviewDialog::savePdf() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"),
                                                      report_.documentName + QStringLiteral(".pdf"),
                                                      QStringLiteral("Arquivos PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name typed without the extension gets .pdf appended; one already ending in .pdf, in any
    // letter case, is kept as it is.
    savePdfTo(path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                  ? path
                  : path + QStringLiteral(".pdf"));
}

}  // namespace kit::report
