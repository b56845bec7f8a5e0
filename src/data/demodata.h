#pragma once

#include <QDate>

#include "kit/db/fbclient.h"

namespace data {

// The demonstration's treasury clerk, whose group may not see access control, the
// backup configuration or the municipality's record (documented in the README).
inline constexpr const char* kDemoClerkLogin = "CAIXA";
inline constexpr const char* kDemoClerkPassword = "CAIXA";

// Fills a new database (schema and base rows already in place) with a small,
// realistic municipality: its record, resources, activities, suppliers,
// localities, modalities, departments, employees, contracts, commitments,
// invoices, notices, scheduled cheques, about a year of entries up to today, and a
// clerk who logs in with restricted rights.
// The same seed gives the same data.
void fillDemonstrationData(fb::Connection& connection, const QDate& today = QDate::currentDate(),
                           quint32 seed = 2026);

}  // namespace data
