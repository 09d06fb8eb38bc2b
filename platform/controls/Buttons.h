#pragma once
// The speed button: a windowless button; a flat one shows its border only while the mouse is
// over it or it is pressed.

#include <memory>

#include "platform/controls/ControlPaint.h"

enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;
  String ClassName() const override { return "TSpeedButton"; }
  static void DeclareProperties(TPublished<TSpeedButton, TControl>& P);

  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  // A button of a group (GroupIndex above 0) stays down until another of the group goes down.
  bool Down() const { return FDown; }
  void SetDown(bool value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer value) { FGroupIndex = value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* value);
  TButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }
  void Click() override;

 protected:
  void Paint() override;
  void Loaded() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

  bool FFlat = false;               // the border shows only while the mouse is over it or it is pressed
  bool FDown = false;               // latched down; only a button of a group (GroupIndex above 0) can be
  Integer FGroupIndex = 0;          // 0: a plain push button; buttons of a parent sharing an index latch one at a time
  bool FAllowAllUp = false;         // the group's down button can be clicked up, leaving none down
  std::unique_ptr<TBitmap> FGlyph;  // owned; drawn centred with the caption to its right; empty: caption alone
  TButtonState FState = bsUp;       // as drawn now: bsDown while pressed under the mouse, bsExclusive while Down
  bool FMouseInControl = false;     // the mouse is over it (a flat button shows its border); false while disabled
  bool FDragging = false;           // a left press on it is not released yet
};
