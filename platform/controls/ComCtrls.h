#pragma once
// The status bar: panels of text along the bottom of a form, or one simple text, and a size
// grip in the corner.

#include <memory>

#include "platform/controls/ControlPaint.h"

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TCollectionItem {
 public:
  explicit TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}
  String ClassName() const override { return "TStatusPanel"; }
  static void DeclareProperties(TPublished<TStatusPanel, TCollectionItem>& P);
  void Assign(TPersistent* Source) override;

  const String& Text() const { return FText; }
  void SetText(const String& value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel value);

 private:
  String FText;
  Integer FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
};

class TStatusBar;

class TStatusPanels : public TCollection {
 public:
  explicit TStatusPanels(TStatusBar* bar);
  String ClassName() const override { return "TStatusPanels"; }
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(Integer index) const { return static_cast<TStatusPanel*>(TCollection::Items(index)); }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TStatusBar* FBar;
};

class TStatusBar : public TCustomControl {
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;
  String ClassName() const override { return "TStatusBar"; }
  static void DeclareProperties(TPublished<TStatusBar, TControl>& P);

  TStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TStatusPanels* value) { FPanels->Assign(value); }
  // One text over the whole bar in place of the panels.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool value);
  // A panel's rectangle; the last panel reaches the grip.
  TRect PanelRect(Integer index) const;
  TRect GripRect() const;

 protected:
  void Paint() override;

  std::unique_ptr<TStatusPanels> FPanels;  // owned; painted left to right, the last reaching the grip
  bool FSimplePanel = false;               // SimpleText covers the whole bar; the panels are not painted
  String FSimpleText;                      // shown only while SimplePanel
  bool FSizeGrip = true;                   // shown only while the bar is bottom-aligned directly on a form
};
