/*
 * Wraps a window-modal QProgressDialog that starts with an unknown total and appears only after
 * minimumMs. progress() gives the engine a per-page callback that updates the dialog and reports
 * cancelling.
 */
#include "kit/report/progress.h"

#include <QProgressDialog>

namespace kit::report {

ProgressIndicator::ProgressIndicator(QWidget* parent, const QString& title, int minimumMs)
    : dialog_(std::make_unique<QProgressDialog>(parent)) {
    dialog_->setObjectName(QStringLiteral("ProgressoImpressao"));
    dialog_->setWindowTitle(title);
    dialog_->setLabelText(title);
    dialog_->setCancelButtonText(QStringLiteral("Cancelar"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(minimumMs);
    // With auto close and auto reset off, reaching the maximum neither hides the dialog nor clears
    // wasCanceled().
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setRange(0, 0);
    dialog_->setValue(0);
}

ProgressIndicator::~ProgressIndicator() = default;

Progress ProgressIndicator::progress() {
    // The callback holds a raw pointer to the dialog, so it must not be called after the indicator
    // is destroyed.
    return [d = dialog_.get()](int page, int total) {
        if (total > 0) {
            d->setMaximum(total);
            d->setLabelText(QStringLiteral("Página %1 de %2").arg(page).arg(total));
        } else {
            d->setMaximum(0);  // how many is not known yet
            d->setLabelText(QStringLiteral("Página %1").arg(page));
        }
        // The value never passes a known total: page 7 of 5 shows 5.
        d->setValue(total > 0 ? std::min(page, total) : page);
        return !d->wasCanceled();
    };
}

}  // namespace kit::report
