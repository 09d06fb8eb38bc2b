#pragma once
// The gallery's main form: a header band, a scrolling list of the system colours on the left,
// a drawing sheet with frames, check boxes, buttons, text and shapes in the middle, three
// focusable tiles that take typed text, and a status band that follows mouse and keys.

#include <array>

#include "platform/controls/Forms.h"

class TGalleryForm;

// A band that paints a caption on a colour.
class TCaptionBand : public TCustomControl {
 public:
  explicit TCaptionBand(TComponent* AOwner);
  bool Bold = false;

 protected:
  void Paint() override;
};

// The system colours, one row each, scrolled by the window's vertical scroll bar.
class TSwatchList : public TCustomControl {
 public:
  explicit TSwatchList(TComponent* AOwner);

 protected:
  void Paint() override;
  void WMVScroll(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  void ScrollTo(int row);
  int MaxTopRow() const;
  void UpdateScrollBar();
  int FTopRow = 0;
};

// Frames, check boxes, push buttons, text in several fonts, shapes; click the check boxes and
// the buttons.
class TDrawingSheet : public TCustomControl {
 public:
  explicit TDrawingSheet(TComponent* AOwner);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  TRect CheckRect(int i) const;
  TRect ButtonRect(int i) const;
  std::array<bool, 3> FChecked{true, false, true};
  int FPressed = -1;
};

// A focusable tile: shows the text typed into it and a focus frame while it has the focus.
class TTypingTile : public TCustomControl {
 public:
  explicit TTypingTile(TComponent* AOwner);

 protected:
  void Paint() override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
};

class TGalleryForm : public TForm {
 public:
  explicit TGalleryForm(TComponent* AOwner);
  String ClassName() const override { return "TGalleryForm"; }
  void ShowStatus(const String& text);

 private:
  void TrackMouse(TObject* Sender, TShiftState Shift, int X, int Y);
  TCaptionBand* FHeader;
  TCaptionBand* FStatus;
  TSwatchList* FSwatches;
  TDrawingSheet* FSheet;
};
