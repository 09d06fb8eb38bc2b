#pragma once
// The page layout of a report: its bands by kind over its dataset's records.

#include <memory>
#include <vector>

#include "platform/reporting/QRPrepared.h"

class TQuickRep;
class TPageLayout;

// The same layout in steps, so a preview can show progress and stop part way: Start, Step
// until it returns false (or the user cancels), Finish. A cancelled layout finishes with the
// records laid out so far. Pages holds the pages completed so far; Finish adds the last.
class TQRPageBuilder {
 public:
  explicit TQRPageBuilder(TQuickRep* report);
  ~TQRPageBuilder();
  TQRPageBuilder(const TQRPageBuilder&) = delete;
  TQRPageBuilder& operator=(const TQRPageBuilder&) = delete;
  // EQRError when the report cannot print.
  void Start();
  bool Step(Integer records);
  std::shared_ptr<TQRPageStore> Finish();
  const std::shared_ptr<TQRPageStore>& Pages() const;
  Integer RecordsDone() const;
  Integer RecordCount() const;

 private:
  std::unique_ptr<TPageLayout> FLayout;
};

// The page header (and column header) at the top of every page, the title band once on the
// first page, one detail band per record from the dataset's first record to its end, the
// summary after the last, the page footer at the bottom of every page. A band that does not fit
// above the footer starts a new page. The dataset's attached controls follow the walk.
std::shared_ptr<TQRPageStore> LayoutReport(TQuickRep* report);
