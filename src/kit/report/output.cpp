/*
 * Turns laid-out reports into PDF files or print jobs and reports the result as a PrintOutcome
 * with a user message. paintAll streams each Document's pages onto a paged device with one paper
 * layout per document, and aborts on cancel. writePdf paints straight into the target file.
 * Printing to a named print-system queue first renders a PDF in a temporary directory and hands it
 * to CUPS, so the job number or the refusal reason is known; printOn paints directly on other
 * QPrinter targets. Failures are also sent to messages().error.
 */
#include "kit/report/output.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <cmath>

#include <cups/cups.h>

#include "kit/core/messages.h"
#include "kit/report/painter.h"

namespace kit::report {

// User-facing messages, one for each way printing or PDF writing can fail.
QString noDefaultPrinterMessage() {
    return QStringLiteral(
        "Nenhuma impressora padrão está configurada neste computador (ou o serviço de impressão "
        "não está em execução). Configure uma impressora e tente de novo.");
}
QString printerNotFoundMessage(const QString& name) {
    return QStringLiteral("A impressora \"%1\" não foi encontrada neste computador.").arg(name);
}
QString printerStoppedMessage(const QString& name) {
    return QStringLiteral(
               "A impressora \"%1\" está parada ou com erro. Verifique a fila de impressão e "
               "tente de novo.")
        .arg(name);
}
QString printFailedMessage(const QString& name) {
    return QStringLiteral(
               "A impressão em \"%1\" falhou: o documento não foi aceito pela impressora. Nada "
               "foi impresso.")
        .arg(name);
}
QString printRefusedMessage(const QString& name, const QString& reason) {
    return QStringLiteral(
               "A impressora \"%1\" recusou o documento (%2). Nada foi impresso; verifique a fila "
               "de impressão e tente de novo.")
        .arg(name, reason);
}
QString pdfFailedMessage(const QString& path) {
    return QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(path);
}

namespace {

// Two sizes in millimetres count as equal within half a millimetre, so 210.3 × 296.8 is taken as
// A4.
bool near(double a, double b) {
    return std::abs(a - b) < 0.5;
}

QPageLayout pageLayoutOf(const PageSetup& ps) {
    const double w = ps.size.width(), h = ps.size.height();
    // A4 in either orientation uses the standard page size, with the orientation taken from w > h;
    // any other size becomes an exact custom size. Margins are zero, so the painter's origin is
    // the paper's corner.
    if ((near(w, 210) && near(h, 297)) || (near(w, 297) && near(h, 210)))
        return QPageLayout(QPageSize(QPageSize::A4),
                           w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                           QPageLayout::Millimeter);
    return QPageLayout(QPageSize(ps.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

// Paints every page of the documents on a device whose painter origin is the
// paper's corner; each document's pages on its own paper.
PrintOutcome paintAll(const Reports& reports, QPagedPaintDevice& device, const Progress& progress,
                      PrintOutcome out) {
    if (reports.empty()) {
        out.message = printFailedMessage(out.printer);
        return out;
    }
    // The first page's layout is set before begin; later pages set theirs before newPage, so each
    // document gets its own paper.
    device.setPageLayout(pageLayoutOf(reports.front()->page));
    QPainter painter;
    if (!painter.begin(&device)) {
        out.message = printFailedMessage(out.printer);
        return out;
    }
    // Pages are painted at the device's logical resolution.
    const double dpi = device.logicalDpiX();
    bool first = true;
    bool finished = true;
    for (const Report* report : reports) {
        Document doc(*report);
        const int before = out.pages;
        // Page numbers given to progress run over the whole job: after a 3-page report, the second
        // report's first page is page 4.
        finished = doc.forEachPage(
            [&](const Page& page) {
                if (!first) {
                    device.setPageLayout(pageLayoutOf(report->page));
                    device.newPage();
                }
                first = false;
                paintPage(painter, page, dpi);
                ++out.pages;
            },
            [&](int page, int total) {
                // Pages counted over the whole job; the total is known for one document.
                return !progress || progress(before + page, reports.size() == 1 ? total : 0);
            });
        if (!finished)
            break;
    }
    // On cancel, a printer is aborted; a PDF writer is not a QPrinter and is only ended.
    if (!finished) {
        out.cancelled = true;
        // Nothing half-printed is sent on.
        if (auto* printer = dynamic_cast<QPrinter*>(&device))
            printer->abort();
        painter.end();
        return out;
    }
    // Success is whatever ending the painter reports.
    out.accepted = painter.end();
    return out;
}

}  // namespace

PrintOutcome writePdf(const Report& report, const QString& path, const Progress& progress) {
    return writePdf(Reports{&report}, path, progress);
}

PrintOutcome writePdf(const Reports& reports, const QString& path, const Progress& progress) {
    PrintOutcome out;
    out.printer = path;
    {
        // Opening the path for writing first reports an unwritable path before any page is laid
        // out; it also creates or truncates the file.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            out.message = pdfFailedMessage(path);
            messages().error(out.message);
            return out;
        }
    }
    QPdfWriter writer(path);
    // 1200 dpi, the resolution the layout measured text at.
    writer.setResolution(1200);
    if (!reports.empty())
        writer.setTitle(reports.front()->documentName);
    writer.setCreator(QStringLiteral("Tesouraria"));
    out = paintAll(reports, writer, progress, out);
    if (out.cancelled)
        QFile::remove(path);  // a PDF cut short is not left behind
    if (!out.accepted && !out.cancelled) {
        out.message = pdfFailedMessage(path);
        messages().error(out.message);
    }
    return out;
}

namespace {

// The CUPS media name of the paper: A4 or a custom size in millimetres.
QByteArray mediaOf(const PageSetup& ps) {
    // 100 × 150 mm gives Custom.100.0x150.0mm, with one decimal per side.
    const double w = ps.size.width(), h = ps.size.height();
    if ((near(w, 210) && near(h, 297)) || (near(w, 297) && near(h, 210)))
        return "A4";
    return QStringLiteral("Custom.%1x%2mm").arg(w, 0, 'f', 1).arg(h, 0, 'f', 1).toLatin1();
}

// Writes the pages to a PDF and hands it to the print system, which answers with a
// job number (0: refused, with its reason).
PrintOutcome submit(const Reports& reports, const QString& printerName, int copies,
                    const Progress& progress) {
    PrintOutcome out;
    out.printer = printerName;
    const QByteArray name = printerName.toUtf8();
    // When the print system knows the queue and reports it stopped or not accepting jobs, this
    // fails before rendering. An unknown queue goes on and can only fail at submission.
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr)) {
        const char* accepting =
            cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
        const bool refuses = (accepting && qstrcmp(accepting, "false") == 0) ||
                             (state && qstrcmp(state, "5") == 0);  // IPP_PSTATE_STOPPED
        // The destination is freed before either path continues.
        cupsFreeDests(1, dest);
        if (refuses) {
            out.message = printerStoppedMessage(printerName);
            messages().error(out.message);
            return out;
        }
    }
    // The PDF lives in a temporary directory that is removed when this function returns, after the
    // file has been handed over.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trabalho.pdf"));
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setTitle(reports.front()->documentName);
    out = paintAll(reports, writer, progress, out);
    if (out.cancelled)
        return out;
    if (!out.accepted) {
        out.message = printFailedMessage(printerName);
        messages().error(out.message);
        return out;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    // Media comes from the first report's paper; copies are set only when above one.
    count = cupsAddOption("media", mediaOf(reports.front()->page).constData(), count, &options);
    if (copies > 1)
        count = cupsAddOption("copies", QByteArray::number(copies).constData(), count, &options);
    const QByteArray file = QFile::encodeName(path);
    const QByteArray title = reports.front()->documentName.toUtf8();
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), file.constData(),
                                   title.constData(), count, options);
    cupsFreeOptions(count, options);
    // A job number of 0 or less means refused, and the print system's last error text goes into
    // the message.
    if (job <= 0) {
        out.accepted = false;
        out.message = printRefusedMessage(printerName, QString::fromUtf8(cupsLastErrorString()));
        messages().error(out.message);
        return out;
    }
    out.job = job;
    return out;
}

}  // namespace

PrintOutcome printOn(const Report& report, QPrinter& printer, const Progress& progress) {
    // A print system's printer: the job goes the way of direct printing, so that its
    // acceptance is known.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        return submit(Reports{&report}, printer.printerName(), printer.copyCount(), progress);
    // Any other target, a PDF file or a native printer without a name, is painted on directly, and
    // the outcome names the file or the printer.
    PrintOutcome out;
    out.printer = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                : printer.printerName();
    // Full page with zero margins, so coordinates start at the paper's corner as paintAll expects.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(report.page));
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    if (printer.docName().isEmpty())
        printer.setDocName(report.documentName);
    out = paintAll(Reports{&report}, printer, progress, out);
    // Ending the painter is not enough: a printer left in an error or aborted state marks the job
    // as failed.
    if (out.accepted &&
        (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted))
        out.accepted = false;
    if (!out.accepted && !out.cancelled) {
        out.message = printFailedMessage(out.printer);
        messages().error(out.message);
    }
    return out;
}

PrintOutcome printReport(const Report& report, const QString& printerName,
                         const Progress& progress) {
    return printReports(Reports{&report}, printerName, progress);
}

PrintOutcome printReports(const Reports& reports, const QString& printerName,
                          const Progress& progress) {
    PrintOutcome out;
    QPrinterInfo info;
    // With no name the default printer is used, and the outcome then names the printer found.
    if (printerName.isEmpty()) {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            out.message = noDefaultPrinterMessage();
            messages().error(out.message);
            return out;
        }
    } else {
        info = QPrinterInfo::printerInfo(printerName);
        if (info.isNull()) {
            out.printer = printerName;
            out.message = printerNotFoundMessage(printerName);
            messages().error(out.message);
            return out;
        }
    }
    out.printer = info.printerName();
    // A queue in an error or aborted state fails before anything is rendered.
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted) {
        out.message = printerStoppedMessage(out.printer);
        messages().error(out.message);
        return out;
    }
    // This path always asks for one copy.
    return submit(reports, out.printer, 1, progress);
}

}  // namespace kit::report
