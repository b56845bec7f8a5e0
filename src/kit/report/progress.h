#pragma once

// How far a long layout, print or PDF has gone: a dialog with "Página 12 de 159" and a
// Cancel button, shown only when the work takes longer than a moment.

#include <QString>
#include <memory>

#include "kit/report/document.h"

class QProgressDialog;
class QWidget;

namespace kit::report {

class ProgressIndicator {
public:
    // minimumMs: how long the work runs before the dialog shows.
    ProgressIndicator(QWidget* parent, const QString& title, int minimumMs = 500);
    ~ProgressIndicator();
    ProgressIndicator(const ProgressIndicator&) = delete;
    ProgressIndicator& operator=(const ProgressIndicator&) = delete;

    // What the engine calls after each page; false once the operator cancelled.
    Progress progress();
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace kit::report
