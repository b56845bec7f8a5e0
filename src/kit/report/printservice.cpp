/*
 * Implements both print services and the process-wide slot that holds the one in use.
 * SystemPrintService prints through printReports() behind a progress dialog and previews through
 * PreviewDialog. RecordingPrintService lays pages out with Document and keeps them instead of
 * printing. printService() and setPrintService() share one static that starts as a
 * SystemPrintService.
 */
#include "kit/report/printservice.h"

#include <QApplication>
#include <QPrinterInfo>

#include "kit/core/messages.h"
#include "kit/report/document.h"
#include "kit/report/preview.h"
#include "kit/report/progress.h"

namespace kit::report {

QString SystemPrintService::defaultPrinter() {
    return QPrinterInfo::defaultPrinterName();
}

PrintOutcome SystemPrintService::print(const Reports& reports, const QString& printer) {
    ProgressIndicator indicator(QApplication::activeWindow(), QStringLiteral("Imprimindo..."));
    return printReports(reports, printer, indicator.progress());
}

PrintOutcome SystemPrintService::preview(const Report& report, QWidget* parent) {
    return PreviewDialog::preview(report, parent);
}

PrintOutcome RecordingPrintService::preview(const Report& report, QWidget*) {
    Job job;
    job.name = report.documentName;
    Document doc(report);
    doc.forEachPage([&](const Page& p) { job.pages.push_back(p); });
    previews.push_back(std::move(job));
    return {};
}

PrintOutcome RecordingPrintService::print(const Reports& reports, const QString& name) {
    PrintOutcome out;
    // An empty name falls back to the recorder's default; if that is empty too, the job fails like
    // a missing default printer, before any page is laid out.
    out.printer = name.isEmpty() ? printer : name;
    if (out.printer.isEmpty()) {
        out.message = noDefaultPrinterMessage();
        messages().error(out.message);
        return out;
    }
    // A non-empty refusal reason refuses every job with that reason, and nothing is recorded.
    if (!refuse.isEmpty()) {
        out.message = printRefusedMessage(out.printer, refuse);
        messages().error(out.message);
        return out;
    }
    Job job;
    job.printer = out.printer;
    job.name = reports.empty() ? QString() : reports.front()->documentName;
    for (const Report* r : reports) {
        Document doc(*r);
        doc.forEachPage([&](const Page& p) { job.pages.push_back(p); });
    }
    out.pages = static_cast<int>(job.pages.size());
    out.accepted = true;
    // Job numbers count from 1 over the jobs held, so after two recorded jobs the next one gets 3.
    out.job = static_cast<int>(jobs.size()) + 1;
    jobs.push_back(std::move(job));
    return out;
}

std::vector<Page> RecordingPrintService::pages() const {
    std::vector<Page> all;
    for (const Job& j : jobs) all.insert(all.end(), j.pages.begin(), j.pages.end());
    return all;
}

namespace {

std::unique_ptr<PrintService>& current() {
    static std::unique_ptr<PrintService> service = std::make_unique<SystemPrintService>();
    return service;
}

}  // namespace

PrintService& printService() {
    return *current();
}

std::unique_ptr<PrintService> setPrintService(std::unique_ptr<PrintService> service) {
    // The old service is moved out before the new one goes in, so the caller gets ownership of it
    // and can reinstall it later.
    std::unique_ptr<PrintService> old = std::move(current());
    current() = std::move(service);
    return old;
}

}  // namespace kit::report
