#pragma once
// A band of a report built by hand, as the report tests and the report benchmark lay theirs
// out. Needs the report pack (velmora_reporting).

#include "platform/reporting/QuickRpt.h"

namespace vtest {

// Owned by the report; `height` in report units, or the band type's own height when 0.
inline TQRBand* NewBand(TQuickRep* report, TQRBandType type, double height) {
  auto* band = new TQRBand(report);
  band->SetParent(report);
  band->SetBandType(type);
  if (height > 0) band->Size()->SetHeight(height);
  return band;
}

}  // namespace vtest
