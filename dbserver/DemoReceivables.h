#pragma once
// The freight bills' invoices and the receivables of a freight invoice.

#include "dbserver/DemoCalendar.h"
#include "dbserver/DemoContext.h"

#include <string>

namespace vx::dbserver::demo {

// How a freight invoice is paid: by one collection kind, several (Mixed),
// an invoice without receivables, or no freight invoice at all.
enum class Payment { Cash, Collection, Wallet, Cheque, CreditCard, DebitCard, Mixed, NoTitles, NoInvoice };

// An outgoing invoice of `series`; returns its key.
long long addInvoice(DemoContext& ctx, int company, const std::string& series, long long number, long long entity,
                     DateTime issued, double total);

// The receivables of a freight invoice by collection kind; instalments add
// up to the total to the cent.
void addTitles(DemoContext& ctx, Payment payment, int company, long long invoice, long long number, long long payer,
               double total, DateTime issued);

}  // namespace vx::dbserver::demo
