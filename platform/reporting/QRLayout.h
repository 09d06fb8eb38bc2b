#pragma once
// The page layout of a report: its bands by kind over its dataset's records.

#include <vector>

#include "platform/reporting/QRPrepared.h"

class TQuickRep;

// The page header (and column header) at the top of every page, the title band once on the
// first page, one detail band per record from the dataset's first record to its end, the
// summary after the last, the page footer at the bottom of every page. A band that does not fit
// above the footer starts a new page. The dataset's attached controls follow the walk.
std::vector<TQRPreparedPage> LayoutReport(TQuickRep* report);
