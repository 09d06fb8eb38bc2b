#pragma once
// The check list box: a list box with a check box in a strip at the left of every item.

#include <vector>

#include "platform/controls/StdCtrls.h"

class TCheckListBox : public TCustomListBox {
 public:
  explicit TCheckListBox(TComponent* AOwner);
  String ClassName() const override { return "TCheckListBox"; }
  static void DeclareProperties(TPublished<TCheckListBox, TControl>& P);

  bool Checked(Integer index) const;
  void SetChecked(Integer index, bool value);
  // Marks follow their items when items are added, inserted or deleted.
  bool ItemEnabled(Integer index) const;
  void SetItemEnabled(Integer index, bool value);
  // The check strip's width: the system check box's width (a quarter of OBM_CHECKBOXES) plus 2.
  static int CheckStripWidth();
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);

  TNotifyEvent OnClickCheck;

 protected:
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  // Right of the check strip.
  TRect ItemContentRect(TRect Rect) const override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyPress(char& Key) override;
  void ToggleItem(Integer index);

 private:
  struct TItemState {
    bool Checked = false;
    bool Enabled = true;
  };
  // The state rides along with the item as its object, so sorting and moves keep it.
  TItemState* StateOf(Integer index) const;
  TItemState* EnsureState(Integer index);
  std::vector<std::unique_ptr<TItemState>> FStates;
  bool FFlat = true;
};
