// Controls: docking into a dock site and floating.
#include <algorithm>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"

bool TControl::Floating() const {
  // Without a site, or in a floating window of its own class.
  if (!hostDockSite_) return parent_ == nullptr;
  return dynamic_cast<TCustomDockForm*>(hostDockSite_) != nullptr;
}

TClass TControl::FloatingDockSiteClass() const {
  // A class set explicitly wins, even for a form. CMFloat takes the control's own class as the
  // answer to mean that no host is needed.
  if (floatingDockSiteClass_) return floatingDockSiteClass_;
  // A form floats as itself; other controls in a dock form.
  if (dynamic_cast<const TCustomForm*>(this)) return ClassType();
  return TCustomDockForm::StaticClass();
}

bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  if (!NewDockSite) {
    // Left and top count from the parent's client origin: at (10, 20) in a parent whose origin is
    // at (100, 200) on the screen, the control floats at (110, 220). Without a parent they are
    // screen coordinates already.
    TPoint o = parent_ ? parent_->ClientToScreen({left_, top_}) : TPoint{left_, top_};
    return ManualFloat(Bounds(o.X, o.Y, width_, height_));
  }
  TDragDockObject obj(this);
  obj.DropOnControl = DropControl;
  obj.DropAlign = ControlSide;
  // Where it lands: its own size at the site's client origin.
  TPoint o = NewDockSite->ClientToScreen({0, 0});
  obj.DockRect = Bounds(o.X, o.Y, width_, height_);
  obj.DragTarget = NewDockSite;
  obj.DragPos = o;
  // CMDockClient answers 0 when it docked the control and -1 when it refused.
  return NewDockSite->Perform(CM_DOCKCLIENT, reinterpret_cast<WPARAM>(&obj), PointToLParam(o.X, o.Y)) >= 0;
}

bool TControl::ManualFloat(const TRect& ScreenPos) {
  TDragDockObject obj(this);
  obj.DockRect = ScreenPos;
  obj.Floating = true;
  Perform(CM_FLOAT, 0, reinterpret_cast<LPARAM>(&obj));
  return true;
}

void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
  TRect r = ARect;
  TWinControl* old = hostDockSite_;
  // Docking again in the same site skips the removal, so a dock form holding one client is not
  // released in between.
  if (old && old != NewDockSite) {
    hostDockSite_ = nullptr;
    old->DoRemoveDockClient(this);
  }
  // DoDock runs before the site is recorded and a new client listed, so an override of
  // DoAddDockClient does not find that client in the list yet.
  DoDock(NewDockSite, r);
  if (NewDockSite && NewDockSite->DockSite()) {
    hostDockSite_ = NewDockSite;
    auto& l = NewDockSite->dockClients_;
    // A control docked again in its own site is still in the list and must not be entered twice.
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
  }
}

void TControl::DoDock(TWinControl* NewDockSite, TRect& ARect) {
  // A form goes between top-level window and child window: its window is
  // made again with the other styles.
  if (auto* f = dynamic_cast<TCustomForm*>(this); f && (parent_ == nullptr) != (NewDockSite == nullptr))
    f->DestroyHandle();
  if (NewDockSite && NewDockSite->DockSite()) {
    NewDockSite->DoAddDockClient(this, ARect);
  } else {
    // The parent comes first, because the bounds are meant in the new parent's client coordinates.
    SetParent(NewDockSite);
    SetBoundsRect(ARect);
  }
}

void TControl::CMFloat(TMessage& M) {
  TDragDockObject* src = TCMFloat(M).DockSource();
  if (!src) return;
  TClass cls = FloatingDockSiteClass();
  // A class that is not a TWinControl cannot hold the control, so that case also floats without a
  // host.
  if (cls == ClassType() || !cls->InheritsFrom(TWinControl::StaticClass())) {
    // Floats as a window of its own.
    Dock(nullptr, src->DockRect);
    if (!visible_)
      SetVisible(true);
    else if (auto* w = dynamic_cast<TWinControl*>(this))
      w->UpdateControlState();  // its window went with the old parent
    return;
  }
  auto* host = static_cast<TWinControl*>(Classes::CreateComponent(cls, Forms::Application));
  // Dock records a host only if it is a dock site, and the floating class may be any window class.
  host->SetDockSite(true);
  host->SetText(GetText());
  host->SetBoundsRect(src->DockRect);
  // Its client area takes the control's size.
  host->SetClientSize(width_, height_);
  // If the control was floating in another dock form, Dock takes it out there first, and that form
  // goes once it is empty.
  Dock(host, {0, 0, width_, height_});
  host->SetVisible(true);
}

// ---------------------------------------------------------------------------
TControl* TWinControl::DockClients(Integer Index) const {
  if (Index < 0 || Index >= DockClientCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return dockClients_[static_cast<size_t>(Index)];
}

void TWinControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  Client->SetParent(this);
  Client->SetBoundsRect(ARect);
}

void TWinControl::DoRemoveDockClient(TControl* Client) {
  // Only the list changes; the control keeps its parent until DoDock gives it another.
  dockClients_.erase(std::remove(dockClients_.begin(), dockClients_.end(), Client), dockClients_.end());
}

void TWinControl::CMDockClient(TMessage& M) {
  TDragDockObject* src = TCMDockClient(M).DockSource();
  if (!src || !src->Control || !dockSite_) {
    M.Result = -1;
    return;
  }
  // DockRect is in screen coordinates, the bounds in this window's. ManualDock puts the rectangle
  // at the client origin, which gives (0, 0) here with the size unchanged.
  TPoint o = ScreenToClient(src->DockRect.TopLeft());
  src->Control->Dock(this, Bounds(o.X, o.Y, src->DockRect.Width(), src->DockRect.Height()));
  M.Result = 0;
}

// ---------------------------------------------------------------------------
TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner, 0) {
  borderStyle_ = bsSizeToolWin;
  dockSite_ = true;
}

void TCustomDockForm::DoAddDockClient(TControl* Client, const TRect& ARect) {
  TCustomForm::DoAddDockClient(Client, ARect);
  Client->SetAlign(alClient);
}

void TCustomDockForm::DoRemoveDockClient(TControl* Client) {
  TCustomForm::DoRemoveDockClient(Client);
  // An empty dock form releases itself, unless it is being destroyed already or has no window.
  if (DockClientCount() == 0 && !ComponentState().Contains(csDestroying) && HandleAllocated()) Release();
}
