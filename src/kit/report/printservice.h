#pragma once

// Where direct printing goes: the print system in the program, a recorder in tests.
// Screens print through printService(), so a test reads every job page by page and
// can make the printer refuse one.

#include <QString>

class QWidget;
#include <memory>
#include <vector>

#include "kit/report/output.h"
#include "kit/report/page.h"

namespace kit::report {

class PrintService {
public:
    virtual ~PrintService() = default;
    // The printer a job goes to when none is named; "" when there is none.
    virtual QString defaultPrinter() = 0;
    // Prints the documents as one job on the named printer (the default one when the
    // name is empty), without a dialog. Failures are told to the operator and returned;
    // accepted is true only when the printer took the whole job.
    virtual PrintOutcome print(const Reports& reports, const QString& printer = {}) = 0;
    // Opens the print preview of the report and waits until it is closed; what
    // printing from it gave (nothing accepted when the operator only looked).
    virtual PrintOutcome preview(const Report& report, QWidget* parent = nullptr) = 0;
};

// The print system of the computer (CUPS), through printReports().
class SystemPrintService : public PrintService {
public:
    QString defaultPrinter() override;
    PrintOutcome print(const Reports& reports, const QString& printer = {}) override;
    PrintOutcome preview(const Report& report, QWidget* parent = nullptr) override;
};

// Lays every job out into the page model and keeps it. For tests.
class RecordingPrintService : public PrintService {
public:
    struct Job {
        QString printer;
        QString name;  // the first document's name
        std::vector<Page> pages;
    };

    QString defaultPrinter() override { return printer; }
    PrintOutcome print(const Reports& reports, const QString& printer = {}) override;
    // Lays the report out into previews instead of showing it.
    PrintOutcome preview(const Report& report, QWidget* parent = nullptr) override;

    // All pages of every job, in order.
    std::vector<Page> pages() const;
    void clear() {
        jobs.clear();
        previews.clear();
    }

    QString printer = QStringLiteral("TESTE");  // the default printer; "" for none
    // Not empty: every job is refused, the operator told this reason.
    QString refuse;
    std::vector<Job> jobs;
    std::vector<Job> previews;
};

// The service in use (the print system until another one is installed).
PrintService& printService();
// Installs a service and returns the one it replaces.
std::unique_ptr<PrintService> setPrintService(std::unique_ptr<PrintService> service);

}  // namespace kit::report
