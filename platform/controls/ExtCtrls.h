#pragma once
// TPanel (a bevelled container), TImage (a picture on its parent) and TScrollBox (scrolls its
// children when they do not fit).

#include <memory>

#include "platform/controls/ControlPaint.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using TBevelWidth = Integer;
using TBorderWidth = Integer;

class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* AOwner);
  String ClassName() const override { return "TCustomPanel"; }

  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut value);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth value);
  TBorderWidth BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TBorderWidth value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  void SetText(const String& value) override;

 protected:
  void Paint() override;
  TRect AdjustClientRect() override;
  void CreateParams(TCreateParams& Params) override;

  TBevelCut FBevelOuter = bvRaised;    // just inside the window's edge; bvNone: none
  TBevelCut FBevelInner = bvNone;      // inside the border gap; bvNone: none
  TBevelWidth FBevelWidth = 1;         // pixels, each bevel; at least 1
  TBorderWidth FBorderWidth = 0;       // pixels of the panel's colour between the bevels; children keep off it
  TBorderStyle FBorderStyle = bsNone;  // bsSingle: a sunken window edge; a change remakes the window
  TAlignment FAlignment = taCenter;    // of the caption, across the panel; it is always centred top to bottom
};

class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
  String ClassName() const override { return "TPanel"; }
  static void DeclareProperties(TPublished<TPanel, TControl>& P);
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  String ClassName() const override { return "TImage"; }
  static void DeclareProperties(TPublished<TImage, TControl>& P);

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* value) { FPicture->Assign(value); }
  // AutoSize fits the control to the picture (not while it is aligned to fill its parent).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool value);
  // Where the picture is drawn, in client coordinates.
  TRect DestRect() const;

 protected:
  void Paint() override;
  void PictureChanged(TObject* Sender);

  std::unique_ptr<TPicture> FPicture;  // owned; a change repaints, and with AutoSize resizes the control
  bool FAutoSize = false;              // takes the picture's size, unless the control is aligned
  bool FCenter = false;                // the picture sits in the middle rather than at the top-left corner
  bool FStretch = false;               // the picture is scaled to fill the client area
  bool FProportional = false;          // scaling keeps its shape; a picture too large shrinks even without Stretch
};

class TScrollBox : public TCustomControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  String ClassName() const override { return "TScrollBox"; }
  static void DeclareProperties(TPublished<TScrollBox, TControl>& P);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  // How far the children are scrolled.
  TPoint ScrollPos() const { return FScrollPos; }
  void ScrollBy(int dx, int dy);
  // The children's extent at scroll position (0, 0).
  SIZE ContentSize() const;
  // Scrolls so that a child can be seen.
  void ScrollInView(TControl* AControl);
  void UpdateScrollBars();

 protected:
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void ChildBoundsChanged(TControl* Child) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Resize() override;

  TBorderStyle FBorderStyle = bsSingle;  // bsSingle: a sunken window edge; a change remakes the window
  TPoint FScrollPos{0, 0};               // pixels scrolled; the unaligned children's Left and Top have it taken off
  bool FUpdatingBars = false;            // guards against re-entry: showing or hiding a bar resizes the box
};
