// Publishing the common control properties of a class by name, so each
// control unit lists what its classes publish in the library's order.
#pragma once

#include <cstring>
#include <initializer_list>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Menus.h"

namespace Publish {

// Registers properties on a class builder by name, one for each entry of the list and in the order
// of the list. Each name runs down a chain of comparisons, and the branch that matches passes the
// accessors of TControl or TWinControl to Prop, with a default value or a stored condition where
// one applies. Names that need a window are compiled in only when T derives from TWinControl. An
// unknown name throws EPropertyError at run time, after the names before it have reached the
// builder; an empty list does nothing, and a repeated name is registered again.
template <class T>
void Common(Typinfo::TClassBuilder<T>& b, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    // Compares the text, not the pointers, and case counts: "action" does not match "Action". A
    // null entry in the list is not allowed, since strcmp would read through it.
    auto is = [n](const char* x) { return std::strcmp(n, x) == 0; };
    if (is("Action")) {
      b.Prop("Action", &TControl::Action, &TControl::SetAction);
    } else if (is("Align")) {
      b.Prop("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
    } else if (is("Anchors")) {
      // The default is given as a number, so the set of anchors is turned into its bits first.
      b.Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop}.Bits());
    } else if (is("AutoSize")) {
      b.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(0);
    } else if (is("BiDiMode")) {
      b.Prop("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Stored([](T* c) {
        // The condition is asked of the instance, because a value that follows the parent has no
        // fixed default to compare with. ParentBiDiMode true gives false here, so the value is not
        // stored.
        return !c->ParentBiDiMode();
      });
    } else if (is("Caption")) {
      b.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
    } else if (is("Text")) {
      // Text and Caption use the same accessor pair, so a class that lists both publishes one
      // value under two names.
      b.Prop("Text", &TControl::Caption, &TControl::SetCaption);
    } else if (is("Color")) {
      // Same rule as BiDiMode: the colour is stored only once the control no longer takes it from
      // its parent.
      b.Prop("Color", &TControl::Color, &TControl::SetColor).Stored([](T* c) { return !c->ParentColor(); });
    } else if (is("Constraints")) {
      b.Prop("Constraints", &TControl::Constraints, &TControl::SetConstraints);
    } else if (is("DragCursor")) {
      b.Prop("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).Default(-12);
    } else if (is("DragKind")) {
      b.Prop("DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag);
    } else if (is("DragMode")) {
      b.Prop("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
    } else if (is("Enabled")) {
      // Boolean defaults are written as 0 or 1; here 1 stands for an enabled control.
      b.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(1);
    } else if (is("Font")) {
      b.Prop("Font", &TControl::Font, &TControl::SetFont).Stored([](T* c) { return !c->ParentFont(); });
    } else if (is("ParentBiDiMode")) {
      b.Prop("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(1);
    } else if (is("ParentColor")) {
      // No default is declared, unlike for ParentFont, ParentBiDiMode and ParentShowHint. One
      // added here would apply to every class that lists the name.
      b.Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
    } else if (is("ParentFont")) {
      b.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(1);
    } else if (is("ParentShowHint")) {
      b.Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(1);
    } else if (is("PopupMenu")) {
      b.Prop("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    } else if (is("ShowHint")) {
      b.Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored([](T* c) {
        return !c->ParentShowHint();
      });
    } else if (is("HelpContext")) {
      b.Prop("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
    } else if (is("Visible")) {
      b.Prop("Visible", &TControl::Visible, &TControl::SetVisible).Default(1);
    } else if (is("OnClick")) {
      // Events are registered from here on by the member alone, with no setter, default or stored
      // condition.
      b.Prop("OnClick", &TControl::OnClick);
    } else if (is("OnDblClick")) {
      b.Prop("OnDblClick", &TControl::OnDblClick);
    } else if (is("OnMouseDown")) {
      b.Prop("OnMouseDown", &TControl::OnMouseDown);
    } else if (is("OnMouseMove")) {
      b.Prop("OnMouseMove", &TControl::OnMouseMove);
    } else if (is("OnMouseUp")) {
      b.Prop("OnMouseUp", &TControl::OnMouseUp);
    } else if (is("OnResize")) {
      b.Prop("OnResize", &TControl::OnResize);
    } else if (is("OnContextPopup")) {
      b.Prop("OnContextPopup", &TControl::OnContextPopup);
    } else if (is("OnDragDrop")) {
      b.Prop("OnDragDrop", &TControl::OnDragDrop);
    } else if (is("OnDragOver")) {
      b.Prop("OnDragOver", &TControl::OnDragOver);
    } else if (is("OnEndDock")) {
      b.Prop("OnEndDock", &TControl::OnEndDock);
    } else if (is("OnEndDrag")) {
      b.Prop("OnEndDrag", &TControl::OnEndDrag);
    } else if (is("OnStartDock")) {
      b.Prop("OnStartDock", &TControl::OnStartDock);
    } else if (is("OnStartDrag")) {
      b.Prop("OnStartDrag", &TControl::OnStartDrag);
    } else if constexpr (std::is_base_of_v<TWinControl, T>) {
      // The branch is dropped at compile time for a T not derived from TWinControl, so the
      // TWinControl members below are never applied to such a class.
      if (is("TabOrder")) {
        b.Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
      } else if (is("TabStop")) {
        // Left without a default, in contrast to TabOrder above, which declares -1.
        b.Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
      } else if (is("Ctl3D")) {
        // Stored only when not taken from the parent, or a reloaded form
        // would store ParentCtl3D = False.
        b.Prop("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Stored([](T* c) {
          return !c->ParentCtl3D();
        });
      } else if (is("ParentCtl3D")) {
        b.Prop("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(1);
      } else if (is("BorderWidth")) {
        b.Prop("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
      } else if (is("ImeName")) {
        b.Prop("ImeName", &TWinControl::ImeName, &TWinControl::SetImeName);
      } else if (is("ImeMode")) {
        b.Prop("ImeMode", &TWinControl::ImeMode, &TWinControl::SetImeMode).Default(imDontCare);
      } else if (is("OnEnter")) {
        b.Prop("OnEnter", &TWinControl::OnEnter);
      } else if (is("OnExit")) {
        b.Prop("OnExit", &TWinControl::OnExit);
      } else if (is("OnKeyDown")) {
        b.Prop("OnKeyDown", &TWinControl::OnKeyDown);
      } else if (is("OnKeyPress")) {
        b.Prop("OnKeyPress", &TWinControl::OnKeyPress);
      } else if (is("OnKeyUp")) {
        b.Prop("OnKeyUp", &TWinControl::OnKeyUp);
      } else {
        // For a windowed class every name not matched above ends here, because the branch for
        // TWinControl takes all that is left of the chain.
        throw EPropertyError(AnsiString("Unknown common property ") + n);
      }
    } else {
      // Compiled in only for classes without a window. A plain TControl class listing "TabOrder"
      // therefore builds, but throws here when its properties are registered.
      throw EPropertyError(AnsiString("Unknown common property ") + n);
    }
  }
}

}  // namespace Publish
