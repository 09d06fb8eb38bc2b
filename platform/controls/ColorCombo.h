#pragma once
// The colour picker: a drop-down list of the named colours, each shown with a swatch and its
// name. A colour that has no name joins the list as its own entry when it is set.

#include <vector>

#include "platform/controls/StdCtrls.h"

class TColorComboBox : public TCustomComboBox {
 public:
  explicit TColorComboBox(TComponent* AOwner);
  String ClassName() const override { return "TColorComboBox"; }
  static void DeclareProperties(TPublished<TColorComboBox, TControl>& P);

  TColor ColorValue() const;
  // Choosing by program fires no OnChange; the user's choice does.
  void SetColorValue(TColor value);
  Integer ColorCount() const { return static_cast<Integer>(FColors.size()); }
  TColor Colors(Integer index) const { return FColors.at(static_cast<size_t>(index)); }
  Integer IndexOfColor(TColor value) const;

 protected:
  void DrawItem(TCanvas* canvas, Integer Index, TRect Rect, TOwnerDrawState State) override;

 private:
  void AddColor(TColor color, const String& name);
  std::vector<TColor> FColors;
};
