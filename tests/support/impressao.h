#pragma once

// Printing in the tests: the print system pointed at the test command's scheduler (or
// at none), and a recorder in its place that lays every job and preview out into
// pages for the test to read.

#include <memory>

#include "kit/report/printservice.h"
#include "testdb.h"

inline kit::report::RecordingPrintService* recordPrinting() {
    usePrintSchedulerForTests();
    auto recorder = std::make_unique<kit::report::RecordingPrintService>();
    kit::report::RecordingPrintService* raw = recorder.get();
    kit::report::setPrintService(std::move(recorder));
    return raw;
}

// Puts the print system back.
inline void stopRecordingPrinting() {
    kit::report::setPrintService(std::make_unique<kit::report::SystemPrintService>());
}
