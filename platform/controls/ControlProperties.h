#pragma once
// TControlProperties: the published properties that many controls share, each declared once,
// the way the standard controls publish it.

#include <functional>

#include "platform/controls/Controls.h"

// A control class names the shared properties it publishes, in its own order among its own
// properties, since form descriptions are written in declaration order:
//   TControlProperties<TPanel> Std(P);
//   Std.Align();
//   P.Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
//   Std.Caption().Color(clBtnFace).Ctl3D().Enabled().Font();
// Declarations through Property and the shared ones tell AfterEach the name just declared, so
// that a class reusing another class's list can put its own properties at their places in it.
template <class C, class Parent = TControl>
class TControlProperties {
 public:
  using TAfterEach = std::function<void(const String& Name)>;

  explicit TControlProperties(TPublished<C, Parent>& P, TAfterEach AfterEach = {})
      : FBuilder(P), FAfterEach(std::move(AfterEach)) {}

  // A property of the class's own, declared as TPublished::Property does.
  template <class R>
  TPropInfo& Property(const String& name, R read) {
    return Added(FBuilder.Property(name, read));
  }
  template <class R, class W>
  TPropInfo& Property(const String& name, R read, W write) {
    return Added(FBuilder.Property(name, read, write));
  }

  TControlProperties& Align(TAlign value = alNone) {
    Property("Align", &TControl::Align, &TControl::SetAlign).Default(value);
    return *this;
  }
  TControlProperties& Caption() {
    Property("Caption", &TControl::Caption, &TControl::SetCaption);
    return *this;
  }
  TControlProperties& Color(TColor value) {
    Property("Color", &TControl::Color, &TControl::SetColor).Default(value).Ident("TColor");
    return *this;
  }
  // The colour of a control that takes its parent's colour: never written.
  TControlProperties& UnstoredColor() {
    Property("Color", &TControl::Color, &TControl::SetColor).Ident("TColor").Stored(false);
    return *this;
  }
  TControlProperties& Ctl3D() {
    Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true);
    return *this;
  }
  TControlProperties& DragMode() {
    Property("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
    return *this;
  }
  TControlProperties& Enabled() {
    Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    return *this;
  }
  TControlProperties& Font() {
    Property("Font", &TControl::Font, &TControl::SetFont);
    return *this;
  }
  TControlProperties& ParentColor(bool value) {
    Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(value);
    return *this;
  }
  TControlProperties& ParentFont(bool value = true) {
    Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(value);
    return *this;
  }
  TControlProperties& ParentShowHint() {
    Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
    return *this;
  }
  TControlProperties& PopupMenu() {
    Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    return *this;
  }
  TControlProperties& ShowHint() {
    Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
    return *this;
  }
  TControlProperties& TabOrder() {
    Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    return *this;
  }
  TControlProperties& TabStop(bool value) {
    Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(value);
    return *this;
  }
  TControlProperties& Visible(bool value = true) {
    Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(value);
    return *this;
  }

  TControlProperties& OnClick() { return Event("OnClick", &TControl::OnClick); }
  TControlProperties& OnDblClick() { return Event("OnDblClick", &TControl::OnDblClick); }
  TControlProperties& OnEnter() { return Event("OnEnter", &TWinControl::OnEnter); }
  TControlProperties& OnExit() { return Event("OnExit", &TWinControl::OnExit); }
  TControlProperties& OnKeyDown() { return Event("OnKeyDown", &TWinControl::OnKeyDown); }
  TControlProperties& OnKeyPress() { return Event("OnKeyPress", &TWinControl::OnKeyPress); }
  TControlProperties& OnKeyUp() { return Event("OnKeyUp", &TWinControl::OnKeyUp); }
  TControlProperties& OnMouseDown() { return Event("OnMouseDown", &TControl::OnMouseDown); }
  TControlProperties& OnMouseMove() { return Event("OnMouseMove", &TControl::OnMouseMove); }
  TControlProperties& OnMouseUp() { return Event("OnMouseUp", &TControl::OnMouseUp); }
  TControlProperties& OnResize() { return Event("OnResize", &TControl::OnResize); }
  // OnKeyDown, OnKeyPress and OnKeyUp.
  TControlProperties& KeyEvents() { return OnKeyDown().OnKeyPress().OnKeyUp(); }
  // OnMouseDown, OnMouseMove and OnMouseUp.
  TControlProperties& MouseEvents() { return OnMouseDown().OnMouseMove().OnMouseUp(); }

 private:
  template <class E>
  TControlProperties& Event(const String& name, E event) {
    Property(name, event);
    return *this;
  }
  TPropInfo& Added(TPropInfo& prop) {
    if (FAfterEach) FAfterEach(prop.Name);
    return prop;
  }

  TPublished<C, Parent>& FBuilder;
  TAfterEach FAfterEach;
};
