// The published sets of the class library's control families, one helper a
// family: the library's own class (TCheckBox, TComboBox, ...) registers
// through it, and so does any class that derives from the family's custom
// ancestor and publishes the same set (a skinned check box on
// TCustomCheckBox). Accessors go through T, so a class that hides one with
// its own gets its own.
//
// `own` names the properties the calling class registers itself (another
// default, its own accessors) or does not publish: the helper leaves them
// out, since a class cannot register one name twice.
#pragma once

#include <cstring>
#include <initializer_list>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Buttons.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Mask.h"
#include "classlib/win/Publish.h"
#include "classlib/win/StdCtrls.h"

namespace Publish {

using Own = std::initializer_list<const char*>;

// The registration builder, less the names in `own`.
template <class T>
class Family {
 public:
  // Keeps the builder by reference and copies the list object. An initializer_list does not own
  // its strings: the array behind a braced argument lives until the end of the full expression
  // that calls the helper. A Family is therefore meant as a local of one helper call and must not
  // be stored beyond it.
  Family(Typinfo::TClassBuilder<T>& b, Own own) : b_(b), own_(own) {}

  // Registers the names that Publish::Common knows how to publish, in the order given, leaving out
  // the owned ones. The defaults of these properties are not set through this builder; a helper
  // that needs another one calls Redefault afterwards.
  Family& Common(std::initializer_list<const char*> names) {
    // The names go over one at a time, so an owned name drops out without disturbing its
    // neighbours. The call is qualified because inside this class plain Common finds the member,
    // not the namespace's function.
    for (const char* n : names)
      if (!Owned(n)) Publish::Common(b_, {n});
    // No single property counts as the last one after a list, so a Default or Stored chained
    // directly onto Common is dropped instead of reaching the builder.
    last_ = false;
    return *this;
  }
  // Takes a getter and a setter of whatever types the builder's own Prop accepts: most helpers
  // pass pointers to member functions, and TreeView passes a lambda as the getter of Indent. An
  // owned name registers nothing, yet the chain goes on as usual.
  template <class G, class S>
  Family& Prop(const char* name, G getter, S setter) {
    // Remembers the outcome for the Default or Stored that follows in the chain. It has to be set
    // on a skipped property too, or the next Default would still count as belonging to the
    // property before it.
    last_ = !Owned(name);
    if (last_) b_.Prop(name, getter, setter);
    return *this;
  }
  // The form for a data member, used here for the events. C is deduced apart from T because
  // &T::OnChange has the type of the class that declares the member, which may be an ancestor of
  // T.
  template <class M, class C>
  Family& Prop(const char* name, M C::*field) {
    last_ = !Owned(name);
    if (last_) b_.Prop(name, field);
    return *this;
  }
  // Gives a default to the property named just before, and does nothing when that one was skipped.
  // In CheckBox with own = {"State"}, Prop("State") sets last_ to false and Default(cbUnchecked)
  // is dropped; passed on regardless, it would reach a builder whose latest property is Checked.
  // The value only describes the property and assigns nothing to a control, so it has to agree
  // with what T's constructor sets.
  Family& Default(Int64 v) {
    if (last_) b_.Default(v);
    return *this;
  }
  // Follows the same rule as Default: it takes effect only when the Prop before it was really
  // registered.
  Family& Stored(bool v) {
    if (last_) b_.Stored(v);
    return *this;
  }

 public:
  // Public because the helpers ask it too, before they call Redefault or go to the builder
  // directly. The comparison is exact and case sensitive: "Tabstop" in `own` does not match
  // "TabStop", and the property is then registered as if it had not been named. Entries must not
  // be null, since strcmp reads them.
  bool Owned(const char* n) const {
    for (const char* o : own_)
      if (std::strcmp(o, n) == 0) return true;
    // Also the answer for the default empty list, so a helper called without `own` registers its
    // whole set.
    return false;
  }

 private:
  // The caller's builder, not a copy: registrations made here stay in it after the Family is gone,
  // and several Families can add to the same one in turn.
  Typinfo::TClassBuilder<T>& b_;
  Own own_;
  // True only while the latest Prop call reached the builder. It starts false, so a Default or
  // Stored with no Prop before it does nothing.
  bool last_ = false;
};

// Gives a property T registered already another default (a family's
// member whose default the class changes).
template <class T>
void Redefault(Typinfo::TClassBuilder<T>& b, const char* name, Int64 value) {
  // Searches what the builder has gathered so far, so the property must be registered before this
  // call. Names compare exactly, and the search stops at the first match.
  for (auto& p : b.Data().Props)
    if (std::strcmp(p->Name.c_str(), name) == 0) {
      // Changes the entry in place; its accessors and its position in the list stay as they were.
      // Enum values such as alLeft convert to Int64 on the way in.
      p->Default = value;
      return;
    }
  // Reached when the name is misspelled, not yet registered, or left out through `own`. The last
  // case is why the helpers test Owned before they call this: a class that names "Align" in `own`
  // and registers it later would otherwise end up here.
  throw EPropertyError(AnsiString("No property ") + name + " to give a default");
}

// Gives a string property T registered already the text its constructor
// starts it with.
template <class T>
void RedefaultText(Typinfo::TClassBuilder<T>& b, const char* name, const char* text) {
  // The same search and the same order rule as in Redefault. The text has a field of its own
  // because Default holds an Int64.
  for (auto& p : b.Data().Props)
    if (std::strcmp(p->Name.c_str(), name) == 0) {
      p->DefaultText = text;
      return;
    }
  // Failing loudly keeps a misspelled or not yet registered name from passing unnoticed with its
  // old default text.
  throw EPropertyError(AnsiString("No property ") + name + " to give a default");
}

// The drag, dock and context events every family publishes beside its own.
#define MX_PUBLISH_DRAG_DOCK_EVENTS \
  "OnContextPopup", "OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag", "OnStartDock", "OnStartDrag"

// ---------------------------------------------------------------------------
// Buttons

template <class T>
void Button(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  // The pattern the helpers share: a local Family ties the builder to `own`, then Common and the
  // Prop chain both filter through it. A name belongs in one of the two places only, as the filter
  // knows `own` but does not look for names registered earlier.
  Family<T> f(b, own);
  // The macro at the end expands to seven string literals separated by commas, so it fits only
  // inside a braced list like this one. Color, Align and OnDblClick are not in this set; a class
  // that wants them registers them itself.
  f.Common({"Action",         "Anchors",     "BiDiMode",       "Caption",
            "Constraints",    "DragCursor",  "DragKind",       "DragMode",
            "Enabled",        "Font",        "ParentBiDiMode", "ParentFont",
            "ParentShowHint", "PopupMenu",   "ShowHint",       "TabOrder",
            "TabStop",        "Visible",     "OnClick",        "OnEnter",
            "OnExit",         "OnKeyDown",   "OnKeyPress",     "OnKeyUp",
            "OnMouseDown",    "OnMouseMove", "OnMouseUp",      MX_PUBLISH_DRAG_DOCK_EVENTS});
  // Each Default belongs to the Prop directly before it. A new property has to go in front of a
  // Prop or after its Default; placed between the two, it would take over the default.
  f.Prop("Cancel", &T::Cancel, &T::SetCancel)
      .Default(0)
      .Prop("Default", &T::Default, &T::SetDefault)
      .Default(0)
      .Prop("ModalResult", &T::ModalResult, &T::SetModalResult)
      .Default(0)
      .Prop("WordWrap", &T::WordWrap, &T::SetWordWrap)
      .Default(0);
}

// What a bitmap button adds to the push button's set.
template <class T>
void BitBtn(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  // Does not call Button, so a class that wants the full set calls both helpers on the same
  // builder. The same `own` can go to both, because a name that a helper does not publish matches
  // nothing and has no effect there.
  Family<T> f(b, own);
  // Glyph is registered without a default, while the other properties carry one. The defaults
  // travel as a signed Int64, so the -1 of Margin is an ordinary value and is not confused with
  // having no default.
  f.Prop("Glyph", &T::Glyph, &T::SetGlyph)
      .Prop("Kind", &T::Kind, &T::SetKind)
      .Default(bkCustom)
      .Prop("Layout", &T::Layout, &T::SetLayout)
      .Default(blGlyphLeft)
      .Prop("Margin", &T::Margin, &T::SetMargin)
      .Default(-1)
      .Prop("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs)
      .Default(1)
      .Prop("Spacing", &T::Spacing, &T::SetSpacing)
      .Default(4);
}

// The set of a button without keyboard focus: TabOrder, TabStop, OnEnter, OnExit and the key
// events are absent.
template <class T>
void SpeedButton(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // The drag, dock and context events are not listed here, nor are DragCursor, DragKind and
  // DragMode. A class that wants them has to register them beside this call.
  f.Common({"Align", "Anchors", "BiDiMode", "Caption", "Color", "Constraints", "Enabled", "Font",
            "ParentBiDiMode", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Visible", "OnClick",
            "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
  // Transparent defaults to 1 here but to 0 in Label and ToolBar. A class that starts it otherwise
  // should name it in `own` or call Redefault after this helper.
  f.Prop("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp)
      .Default(0)
      .Prop("GroupIndex", &T::GroupIndex, &T::SetGroupIndex)
      .Default(0)
      .Prop("Down", &T::Down, &T::SetDown)
      .Default(0)
      .Prop("Flat", &T::Flat, &T::SetFlat)
      .Default(0)
      .Prop("Glyph", &T::Glyph, &T::SetGlyph)
      .Prop("Layout", &T::Layout, &T::SetLayout)
      .Default(blGlyphLeft)
      .Prop("Margin", &T::Margin, &T::SetMargin)
      .Default(-1)
      .Prop("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs)
      .Default(1)
      .Prop("Spacing", &T::Spacing, &T::SetSpacing)
      .Default(4)
      .Prop("Transparent", &T::Transparent, &T::SetTransparent)
      .Default(1);
}

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

template <class T>
void CheckBox(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  // A skinned check box that replaces, say, WordWrap passes {"WordWrap"} and registers that
  // property on the same builder itself; the rest of the set still comes from here.
  Family<T> f(b, own);
  f.Common({"Action",      "Align",          "Anchors",
            "BiDiMode",    "Caption",        "Color",
            "Constraints", "Ctl3D",          "DragCursor",
            "DragKind",    "DragMode",       "Enabled",
            "Font",        "ParentBiDiMode", "ParentColor",
            "ParentCtl3D", "ParentFont",     "ParentShowHint",
            "PopupMenu",   "ShowHint",       "TabOrder",
            "TabStop",     "Visible",        "OnClick",
            "OnEnter",     "OnExit",         "OnKeyDown",
            "OnKeyPress",  "OnKeyUp",        "OnMouseDown",
            "OnMouseMove", "OnMouseUp",      MX_PUBLISH_DRAG_DOCK_EVENTS});
  // Checked and State are filtered separately. Naming one in `own` leaves the other registered
  // with T's accessors, so a class that replaces the behaviour behind both names both.
  f.Prop("Alignment", &T::Alignment, &T::SetAlignment)
      .Default(taRightJustify)
      .Prop("AllowGrayed", &T::AllowGrayed, &T::SetAllowGrayed)
      .Default(0)
      .Prop("Checked", &T::Checked, &T::SetChecked)
      .Default(0)
      .Prop("State", &T::State, &T::SetState)
      .Default(cbUnchecked)
      .Prop("WordWrap", &T::WordWrap, &T::SetWordWrap)
      .Default(0);
}

// Close to the check box set, but with OnDblClick added and without AllowGrayed, State and
// WordWrap.
template <class T>
void RadioButton(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // Has to run before the Redefault below, which finds TabStop only once it is registered.
  // Chaining f.Default(0) here instead would do nothing, because Common leaves last_ false.
  f.Common({"Action",      "Align",
            "Anchors",     "BiDiMode",
            "Caption",     "Color",
            "Constraints", "Ctl3D",
            "DragCursor",  "DragKind",
            "DragMode",    "Enabled",
            "Font",        "ParentBiDiMode",
            "ParentColor", "ParentCtl3D",
            "ParentFont",  "ParentShowHint",
            "PopupMenu",   "ShowHint",
            "TabOrder",    "TabStop",
            "Visible",     "OnClick",
            "OnDblClick",  "OnEnter",
            "OnExit",      "OnKeyDown",
            "OnKeyPress",  "OnKeyUp",
            "OnMouseDown", "OnMouseMove",
            "OnMouseUp",   MX_PUBLISH_DRAG_DOCK_EVENTS});
  // A radio button is reached with the arrow keys, not with Tab.
  if (!f.Owned("TabStop")) Redefault(b, "TabStop", 0);
  // Redefault worked on the builder directly and left the Family's state alone; the Prop here sets
  // last_ afresh, so Default(taRightJustify) goes to Alignment and not to TabStop.
  f.Prop("Alignment", &T::Alignment, &T::SetAlignment)
      .Default(taRightJustify)
      .Prop("Checked", &T::Checked, &T::SetChecked)
      .Default(0);
}

// ---------------------------------------------------------------------------
// Edits, memos and mask edits

template <class T>
void Edit(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // Text and AutoSize come from the common set for an edit. MaskEdit takes only AutoSize from
  // there and registers Text itself.
  f.Common({"Anchors",        "AutoSize",
            "BiDiMode",       "Color",
            "Constraints",    "Ctl3D",
            "DragCursor",     "DragKind",
            "DragMode",       "Enabled",
            "Font",           "ImeName",
            "ParentBiDiMode", "ParentColor",
            "ParentCtl3D",    "ParentFont",
            "ParentShowHint", "PopupMenu",
            "ShowHint",       "TabOrder",
            "TabStop",        "Text",
            "Visible",        "OnClick",
            "OnDblClick",     "OnEnter",
            "OnExit",         "OnKeyDown",
            "OnKeyPress",     "OnKeyUp",
            "OnMouseDown",    "OnMouseMove",
            "OnMouseUp",      MX_PUBLISH_DRAG_DOCK_EVENTS});
  // The flags are given as 0 and 1 because Default takes an Int64. OnChange uses the data member
  // form of Prop and gets no default.
  f.Prop("AutoSelect", &T::AutoSelect, &T::SetAutoSelect)
      .Default(1)
      .Prop("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
      .Default(bsSingle)
      .Prop("CharCase", &T::CharCase, &T::SetCharCase)
      .Default(ecNormal)
      .Prop("HideSelection", &T::HideSelection, &T::SetHideSelection)
      .Default(1)
      .Prop("MaxLength", &T::MaxLength, &T::SetMaxLength)
      .Default(0)
      .Prop("OEMConvert", &T::OEMConvert, &T::SetOEMConvert)
      .Default(0)
      .Prop("PasswordChar", &T::PasswordChar, &T::SetPasswordChar)
      .Default(0)
      .Prop("ReadOnly", &T::ReadOnly, &T::SetReadOnly)
      .Default(0)
      .Prop("OnChange", &T::OnChange);
}

// Differs from Edit in adding EditMask, in leaving out OEMConvert, and in how Text is registered.
template <class T>
void MaskEdit(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // Text is missing from this list because the chain below registers it. Adding it here as well
  // would register the name twice.
  f.Common({"Anchors",        "AutoSize",       "BiDiMode",
            "Color",          "Constraints",    "Ctl3D",
            "DragCursor",     "DragKind",       "DragMode",
            "Enabled",        "Font",           "ImeName",
            "ParentBiDiMode", "ParentColor",    "ParentCtl3D",
            "ParentFont",     "ParentShowHint", "PopupMenu",
            "ShowHint",       "TabOrder",       "TabStop",
            "Visible",        "OnClick",        "OnDblClick",
            "OnEnter",        "OnExit",         "OnKeyDown",
            "OnKeyPress",     "OnKeyUp",        "OnMouseDown",
            "OnMouseMove",    "OnMouseUp",      MX_PUBLISH_DRAG_DOCK_EVENTS});
  // Text is bound to TControl's Caption accessors, not to T's. A class that merely hides Caption
  // with its own is therefore not reached through Text; to change that, it names "Text" in `own`
  // and registers its own pair. The other accessors in the chain do go through T.
  f.Prop("AutoSelect", &T::AutoSelect, &T::SetAutoSelect)
      .Default(1)
      .Prop("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
      .Default(bsSingle)
      .Prop("CharCase", &T::CharCase, &T::SetCharCase)
      .Default(ecNormal)
      .Prop("EditMask", &T::EditMask, &T::SetEditMask)
      .Prop("HideSelection", &T::HideSelection, &T::SetHideSelection)
      .Default(1)
      .Prop("MaxLength", &T::MaxLength, &T::SetMaxLength)
      .Default(0)
      .Prop("PasswordChar", &T::PasswordChar, &T::SetPasswordChar)
      .Default(0)
      .Prop("ReadOnly", &T::ReadOnly, &T::SetReadOnly)
      .Default(0)
      .Prop("Text", &TControl::Caption, &TControl::SetCaption)
      .Prop("OnChange", &T::OnChange);
}

// Unlike Edit, this set has Align and leaves out AutoSize, AutoSelect, CharCase and PasswordChar.
template <class T>
void Memo(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // Text is not published for a memo; its contents appear as Lines in the chain below.
  f.Common({"Align",          "Anchors",        "BiDiMode",
            "Color",          "Constraints",    "Ctl3D",
            "DragCursor",     "DragKind",       "DragMode",
            "Enabled",        "Font",           "ImeName",
            "ParentBiDiMode", "ParentColor",    "ParentCtl3D",
            "ParentFont",     "ParentShowHint", "PopupMenu",
            "ShowHint",       "TabOrder",       "TabStop",
            "Visible",        "OnClick",        "OnDblClick",
            "OnEnter",        "OnExit",         "OnKeyDown",
            "OnKeyPress",     "OnKeyUp",        "OnMouseDown",
            "OnMouseMove",    "OnMouseUp",      MX_PUBLISH_DRAG_DOCK_EVENTS});
  // The same name can have another default in another family: WordWrap is 1 here but 0 in Button,
  // CheckBox and Label, and Alignment is taLeftJustify here but taRightJustify in CheckBox.
  // Copying a chain between helpers means checking each value again.
  f.Prop("Alignment", &T::Alignment, &T::SetAlignment)
      .Default(taLeftJustify)
      .Prop("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
      .Default(bsSingle)
      .Prop("HideSelection", &T::HideSelection, &T::SetHideSelection)
      .Default(1)
      .Prop("Lines", &T::Lines, &T::SetLines)
      .Prop("MaxLength", &T::MaxLength, &T::SetMaxLength)
      .Default(0)
      .Prop("OEMConvert", &T::OEMConvert, &T::SetOEMConvert)
      .Default(0)
      .Prop("ReadOnly", &T::ReadOnly, &T::SetReadOnly)
      .Default(0)
      .Prop("ScrollBars", &T::ScrollBars, &T::SetScrollBars)
      .Default(ssNone)
      .Prop("WantReturns", &T::WantReturns, &T::SetWantReturns)
      .Default(1)
      .Prop("WantTabs", &T::WantTabs, &T::SetWantTabs)
      .Default(0)
      .Prop("WordWrap", &T::WordWrap, &T::SetWordWrap)
      .Default(1)
      .Prop("OnChange", &T::OnChange);
}

// ---------------------------------------------------------------------------
// Combo boxes and extended combo boxes

template <class T>
void ComboBox(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // The mouse button and move events are not part of this set, and neither is Align. OnClick and
  // OnDblClick are.
  f.Common({"Anchors",        "BiDiMode",       "Color",       "Constraints", "Ctl3D",
            "DragCursor",     "DragKind",       "DragMode",    "Enabled",     "Font",
            "ImeName",        "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont",
            "ParentShowHint", "PopupMenu",      "ShowHint",    "TabOrder",    "TabStop",
            "Text",           "Visible",        "OnClick",     "OnDblClick",  "OnEnter",
            "OnExit",         "OnKeyDown",      "OnKeyPress",  "OnKeyUp",     MX_PUBLISH_DRAG_DOCK_EVENTS});
  // ItemHeight and Items carry no default. The -1 of ItemIndex stands for no selected item, since
  // 0 is already the first one. With own = {"Style"}, the csDropDown default is dropped along with
  // the property and does not fall to Sorted, the one registered before it.
  f.Prop("DropDownCount", &T::DropDownCount, &T::SetDropDownCount)
      .Default(8)
      .Prop("AutoComplete", &T::AutoComplete, &T::SetAutoComplete)
      .Default(1)
      .Prop("AutoDropDown", &T::AutoDropDown, &T::SetAutoDropDown)
      .Default(0)
      .Prop("CharCase", &T::CharCase, &T::SetCharCase)
      .Default(ecNormal)
      .Prop("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
      .Prop("ItemIndex", &T::ItemIndex, &T::SetItemIndex)
      .Default(-1)
      .Prop("Items", &T::Items, &T::SetItems)
      .Prop("MaxLength", &T::MaxLength, &T::SetMaxLength)
      .Default(0)
      .Prop("Sorted", &T::Sorted, &T::SetSorted)
      .Default(0)
      .Prop("Style", &T::Style, &T::SetStyle)
      .Default(csDropDown)
      .Prop("OnChange", &T::OnChange)
      .Prop("OnCloseUp", &T::OnCloseUp)
      .Prop("OnDrawItem", &T::OnDrawItem)
      .Prop("OnDropDown", &T::OnDropDown)
      .Prop("OnMeasureItem", &T::OnMeasureItem)
      .Prop("OnSelect", &T::OnSelect);
}

// Not a superset of ComboBox: it adds Action, Align, Images, StyleEx and the two edit events, but
// has no Sorted, AutoComplete, AutoDropDown, CharCase, OnDrawItem or OnMeasureItem.
template <class T>
void ComboBoxEx(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  f.Common({"Action",     "Align",          "Anchors",     "BiDiMode",
            "Color",      "Constraints",    "Ctl3D",       "DragCursor",
            "DragKind",   "DragMode",       "Enabled",     "Font",
            "ImeName",    "ParentBiDiMode", "ParentColor", "ParentCtl3D",
            "ParentFont", "ParentShowHint", "PopupMenu",   "ShowHint",
            "TabOrder",   "TabStop",        "Text",        "Visible",
            "OnClick",    "OnDblClick",     "OnEnter",     "OnExit",
            "OnKeyDown",  "OnKeyPress",     "OnKeyUp",     MX_PUBLISH_DRAG_DOCK_EVENTS});
  // The items are published as ItemsEx, not Items, so a class that replaces them must put
  // "ItemsEx" in `own`; "Items" would match nothing. Style takes its default from other constants
  // than ComboBox does, csExDropDown instead of csDropDown.
  f.Prop("DropDownCount", &T::DropDownCount, &T::SetDropDownCount)
      .Default(8)
      .Prop("Images", &T::Images, &T::SetImages)
      .Prop("ItemHeight", &T::ItemHeight, &T::SetItemHeight)
      .Prop("ItemsEx", &T::ItemsEx, &T::SetItemsEx)
      .Prop("ItemIndex", &T::ItemIndex, &T::SetItemIndex)
      .Default(-1)
      .Prop("MaxLength", &T::MaxLength, &T::SetMaxLength)
      .Default(0)
      .Prop("Style", &T::Style, &T::SetStyle)
      .Default(csExDropDown)
      .Prop("StyleEx", &T::StyleEx, &T::SetStyleEx)
      .Default(0)
      .Prop("OnBeginEdit", &T::OnBeginEdit)
      .Prop("OnChange", &T::OnChange)
      .Prop("OnCloseUp", &T::OnCloseUp)
      .Prop("OnDropDown", &T::OnDropDown)
      .Prop("OnEndEdit", &T::OnEndEdit)
      .Prop("OnSelect", &T::OnSelect);
}

// ---------------------------------------------------------------------------
// Up-down

template <class T>
void UpDown(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // OnContextPopup is written out because the other six names of the event macro are not published
  // here. OnClick is left out on purpose: the chain below registers it, and a second entry would
  // repeat the name.
  f.Common({"Align", "Anchors", "Constraints", "Enabled", "ParentShowHint", "PopupMenu", "ShowHint",
            "TabOrder", "TabStop", "Visible", "OnContextPopup", "OnEnter", "OnExit", "OnMouseDown",
            "OnMouseMove", "OnMouseUp"});
  // OnClick is bound to &T::OnClick and not taken from the common set, so it is whichever member
  // of that name T sees first. The default Position of 0 lies within the default range of 0 to
  // 100; a class that changes Min or Max should check that its Position still does.
  f.Prop("AlignButton", &T::AlignButton, &T::SetAlignButton)
      .Default(udRight)
      .Prop("Associate", &T::Associate, &T::SetAssociate)
      .Prop("ArrowKeys", &T::ArrowKeys, &T::SetArrowKeys)
      .Default(1)
      .Prop("Increment", &T::Increment, &T::SetIncrement)
      .Default(1)
      .Prop("Max", &T::Max, &T::SetMax)
      .Default(100)
      .Prop("Min", &T::Min, &T::SetMin)
      .Default(0)
      .Prop("Orientation", &T::Orientation, &T::SetOrientation)
      .Default(udVertical)
      .Prop("Position", &T::Position, &T::SetPosition)
      .Default(0)
      .Prop("Thousands", &T::Thousands, &T::SetThousands)
      .Default(1)
      .Prop("Wrap", &T::Wrap, &T::SetWrap)
      .Default(0)
      .Prop("OnChanging", &T::OnChanging)
      .Prop("OnChangingEx", &T::OnChangingEx)
      .Prop("OnClick", &T::OnClick);
}

// ---------------------------------------------------------------------------
// Panels, group boxes, scroll boxes and splitters

template <class T>
void Panel(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // BorderWidth, AutoSize and Caption come from the common set, whereas the bevels and the border
  // style are registered below with the panel's own defaults.
  f.Common({"Align",          "Anchors",     "AutoSize",
            "BiDiMode",       "BorderWidth", "Caption",
            "Color",          "Constraints", "Ctl3D",
            "DragCursor",     "DragKind",    "DragMode",
            "Enabled",        "Font",        "ParentBiDiMode",
            "ParentColor",    "ParentCtl3D", "ParentFont",
            "ParentShowHint", "PopupMenu",   "ShowHint",
            "TabOrder",       "TabStop",     "Visible",
            "OnClick",        "OnDblClick",  "OnEnter",
            "OnExit",         "OnMouseDown", "OnMouseMove",
            "OnMouseUp",      "OnResize",    MX_PUBLISH_DRAG_DOCK_EVENTS});
  // ScrollBox publishes some of the same names with other defaults: BevelInner is bvNone here and
  // bvRaised there, BevelOuter bvRaised and bvLowered, BorderStyle bsNone and bsSingle. The two
  // chains cannot stand in for each other.
  f.Prop("Alignment", &T::Alignment, &T::SetAlignment)
      .Default(taCenter)
      .Prop("BevelInner", &T::BevelInner, &T::SetBevelInner)
      .Default(bvNone)
      .Prop("BevelOuter", &T::BevelOuter, &T::SetBevelOuter)
      .Default(bvRaised)
      .Prop("BevelWidth", &T::BevelWidth, &T::SetBevelWidth)
      .Default(1)
      .Prop("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
      .Default(bsNone)
      .Prop("FullRepaint", &T::FullRepaint, &T::SetFullRepaint)
      .Default(1);
}

// Made up of common names alone, so no accessor of T is named here and no default is changed.
template <class T>
void GroupBox(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  f.Common({"Align",       "Anchors",        "BiDiMode",       "Caption",     "Color",
            "Constraints", "Ctl3D",          "DragCursor",     "DragKind",    "DragMode",
            "Enabled",     "Font",           "ParentBiDiMode", "ParentColor", "ParentCtl3D",
            "ParentFont",  "ParentShowHint", "PopupMenu",      "ShowHint",    "TabOrder",
            "TabStop",     "Visible",        "OnClick",        "OnDblClick",  "OnEnter",
            "OnExit",      "OnMouseDown",    "OnMouseMove",    "OnMouseUp",   MX_PUBLISH_DRAG_DOCK_EVENTS});
}

// A radio group's own: its items and columns.
template <class T>
void RadioGroupItems(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  // Kept apart from RadioGroup so that a class which gets its common properties elsewhere can call
  // it alone. It builds its own Family, so `own` works here in the same way.
  Family<T> f(b, own);
  // ItemIndex defaults to -1, no item chosen, and Columns to 1. Items has no default.
  f.Prop("Columns", &T::Columns, &T::SetColumns)
      .Default(1)
      .Prop("ItemIndex", &T::ItemIndex, &T::SetItemIndex)
      .Default(-1)
      .Prop("Items", &T::Items, &T::SetItems);
}

template <class T>
void RadioGroup(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // Smaller than the group box set: OnDblClick and the mouse events are not in it.
  f.Common({"Align",          "Anchors",
            "BiDiMode",       "Caption",
            "Color",          "Constraints",
            "Ctl3D",          "DragCursor",
            "DragKind",       "DragMode",
            "Enabled",        "Font",
            "ParentBiDiMode", "ParentColor",
            "ParentCtl3D",    "ParentFont",
            "ParentShowHint", "PopupMenu",
            "ShowHint",       "TabOrder",
            "TabStop",        "Visible",
            "OnClick",        "OnEnter",
            "OnExit",         MX_PUBLISH_DRAG_DOCK_EVENTS});
  // Passing `own` on matters: with own = {"Items"} the list above is unaffected, and Items is left
  // out only because the second Family gets the name too. A class that calls RadioGroup must not
  // also call RadioGroupItems on the same builder, or Columns, ItemIndex and Items would be
  // registered twice.
  RadioGroupItems(b, own);
}

template <class T>
void ScrollBox(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // There is no Caption here, unlike in Panel. OnResize is part of the set, but the wheel events
  // are registered below from T's members.
  f.Common({"Align",       "Anchors",        "AutoSize",    "BiDiMode",
            "BorderWidth", "Color",          "Constraints", "Ctl3D",
            "DragCursor",  "DragKind",       "DragMode",    "Enabled",
            "Font",        "ParentBiDiMode", "ParentColor", "ParentCtl3D",
            "ParentFont",  "ParentShowHint", "PopupMenu",   "ShowHint",
            "TabOrder",    "TabStop",        "Visible",     "OnClick",
            "OnDblClick",  "OnEnter",        "OnExit",      "OnMouseDown",
            "OnMouseMove", "OnMouseUp",      "OnResize",    MX_PUBLISH_DRAG_DOCK_EVENTS});
  // BevelKind's bkNone has nothing to do with the bkCustom of BitBtn's Kind, despite the shared
  // prefix. The two scroll bar properties have no default.
  f.Prop("AutoScroll", &T::AutoScroll, &T::SetAutoScroll)
      .Default(1)
      .Prop("BevelInner", &T::BevelInner, &T::SetBevelInner)
      .Default(bvRaised)
      .Prop("BevelKind", &T::BevelKind, &T::SetBevelKind)
      .Default(bkNone)
      .Prop("BevelOuter", &T::BevelOuter, &T::SetBevelOuter)
      .Default(bvLowered)
      .Prop("BevelWidth", &T::BevelWidth, &T::SetBevelWidth)
      .Default(1)
      .Prop("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
      .Default(bsSingle)
      .Prop("HorzScrollBar", &T::HorzScrollBar, &T::SetHorzScrollBar)
      .Prop("VertScrollBar", &T::VertScrollBar, &T::SetVertScrollBar)
      .Prop("OnMouseWheel", &T::OnMouseWheel)
      .Prop("OnMouseWheelDown", &T::OnMouseWheelDown)
      .Prop("OnMouseWheelUp", &T::OnMouseWheelUp);
}

template <class T>
void Splitter(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // A deliberately short list: not even Enabled or the drag events are in it. Align has to be
  // here, ahead of the Redefault that turns its default into alLeft.
  f.Common({"Align", "Color", "Constraints", "ParentColor", "Visible"});
  // What the constructor starts it with.
  if (!f.Owned("Align")) Redefault(b, "Align", alLeft);
  // Cursor is not in the list above, so it is first brought in with Inherit and given its default
  // on the builder itself. This goes past the Family, whose filter does not apply, and so Owned
  // has to be asked by hand.
  if (!f.Owned("Cursor")) b.Inherit("Cursor").Default(crSizeWE);
  // A minimum size of 30 is the declared default; a class whose constructor starts with another
  // has to change it here through `own` or Redefault.
  f.Prop("AutoSnap", &T::AutoSnap, &T::SetAutoSnap)
      .Default(1)
      .Prop("MinSize", &T::MinSize, &T::SetMinSize)
      .Default(30)
      .Prop("ResizeStyle", &T::ResizeStyle, &T::SetResizeStyle)
      .Default(rsPattern)
      .Prop("OnMoved", &T::OnMoved)
      .Prop("OnPaint", &T::OnPaint);
}

// ---------------------------------------------------------------------------
// Labels

template <class T>
void Label(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // AutoSize is absent here because the chain below registers it with T's accessors and a default
  // of 1. TabOrder, TabStop and the focus and key events are not published, as a label does not
  // take the focus.
  f.Common({"Align",       "Anchors",     "BiDiMode",       "Caption",
            "Color",       "Constraints", "DragCursor",     "DragKind",
            "DragMode",    "Enabled",     "Font",           "ParentBiDiMode",
            "ParentColor", "ParentFont",  "ParentShowHint", "PopupMenu",
            "ShowHint",    "Visible",     "OnClick",        "OnDblClick",
            "OnMouseDown", "OnMouseMove", "OnMouseUp",      MX_PUBLISH_DRAG_DOCK_EVENTS});
  // Layout is the vertical placement of the text, with tlTop as default; the Layout of the button
  // families uses other constants, such as blGlyphLeft. FocusControl has no default.
  f.Prop("Alignment", &T::Alignment, &T::SetAlignment)
      .Default(taLeftJustify)
      .Prop("AutoSize", &T::AutoSize, &T::SetAutoSize)
      .Default(1)
      .Prop("FocusControl", &T::FocusControl, &T::SetFocusControl)
      .Prop("Layout", &T::Layout, &T::SetLayout)
      .Default(tlTop)
      .Prop("ShowAccelChar", &T::ShowAccelChar, &T::SetShowAccelChar)
      .Default(1)
      .Prop("Transparent", &T::Transparent, &T::SetTransparent)
      .Default(0)
      .Prop("WordWrap", &T::WordWrap, &T::SetWordWrap)
      .Default(0);
}

// ---------------------------------------------------------------------------
// List views, tree views, tab and page controls, status bars and tool bars

template <class T>
void ListView(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // Ctl3D is listed without ParentCtl3D, whereas TreeView has both. OnResize is here and not in
  // TreeView, so the two lists should not be merged without checking.
  f.Common({"Align",       "Anchors",    "BiDiMode",       "Color",
            "Constraints", "Ctl3D",      "DragCursor",     "DragKind",
            "DragMode",    "Enabled",    "Font",           "ParentBiDiMode",
            "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu",
            "ShowHint",    "TabOrder",   "TabStop",        "Visible",
            "OnClick",     "OnDblClick", "OnEnter",        "OnExit",
            "OnKeyDown",   "OnKeyPress", "OnKeyUp",        "OnMouseDown",
            "OnMouseMove", "OnMouseUp",  "OnResize",       MX_PUBLISH_DRAG_DOCK_EVENTS});
  // Columns has no default here, although RadioGroupItems gives its Columns a 1: the same name
  // stands for different things in the two families. With own = {"MultiSelect"} the 0 after it is
  // dropped; it does not fall to LargeImages, which is registered just before and has no default.
  f.Prop("AllocBy", &T::AllocBy, &T::SetAllocBy)
      .Default(0)
      .Prop("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
      .Default(bsSingle)
      .Prop("Checkboxes", &T::Checkboxes, &T::SetCheckboxes)
      .Default(0)
      .Prop("ColumnClick", &T::ColumnClick, &T::SetColumnClick)
      .Default(1)
      .Prop("Columns", &T::Columns, &T::SetColumns)
      .Prop("FlatScrollBars", &T::FlatScrollBars, &T::SetFlatScrollBars)
      .Default(0)
      .Prop("FullDrag", &T::FullDrag, &T::SetFullDrag)
      .Default(0)
      .Prop("GridLines", &T::GridLines, &T::SetGridLines)
      .Default(0)
      .Prop("HideSelection", &T::HideSelection, &T::SetHideSelection)
      .Default(1)
      .Prop("HotTrack", &T::HotTrack, &T::SetHotTrack)
      .Default(0)
      .Prop("IconOptions", &T::IconOptions, &T::SetIconOptions)
      .Prop("LargeImages", &T::LargeImages, &T::SetLargeImages)
      .Prop("MultiSelect", &T::MultiSelect, &T::SetMultiSelect)
      .Default(0)
      .Prop("OwnerData", &T::OwnerData, &T::SetOwnerData)
      .Default(0)
      .Prop("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw)
      .Default(0)
      .Prop("ReadOnly", &T::ReadOnly, &T::SetReadOnly)
      .Default(0)
      .Prop("RowSelect", &T::RowSelect, &T::SetRowSelect)
      .Default(0)
      .Prop("ShowColumnHeaders", &T::ShowColumnHeaders, &T::SetShowColumnHeaders)
      .Default(1)
      .Prop("SmallImages", &T::SmallImages, &T::SetSmallImages)
      .Prop("SortType", &T::SortType, &T::SetSortType)
      .Default(stNone)
      .Prop("StateImages", &T::StateImages, &T::SetStateImages)
      .Prop("ViewStyle", &T::ViewStyle, &T::SetViewStyle)
      .Default(vsIcon)
      .Prop("OnAdvancedCustomDraw", &T::OnAdvancedCustomDraw)
      .Prop("OnAdvancedCustomDrawItem", &T::OnAdvancedCustomDrawItem)
      .Prop("OnAdvancedCustomDrawSubItem", &T::OnAdvancedCustomDrawSubItem)
      .Prop("OnChange", &T::OnChange)
      .Prop("OnChanging", &T::OnChanging)
      .Prop("OnColumnClick", &T::OnColumnClick)
      .Prop("OnCompare", &T::OnCompare)
      .Prop("OnCustomDraw", &T::OnCustomDraw)
      .Prop("OnCustomDrawItem", &T::OnCustomDrawItem)
      .Prop("OnCustomDrawSubItem", &T::OnCustomDrawSubItem)
      .Prop("OnData", &T::OnData)
      .Prop("OnDataFind", &T::OnDataFind)
      .Prop("OnDataHint", &T::OnDataHint)
      .Prop("OnDeletion", &T::OnDeletion)
      .Prop("OnDrawItem", &T::OnDrawItem)
      .Prop("OnEdited", &T::OnEdited)
      .Prop("OnEditing", &T::OnEditing)
      .Prop("OnGetImageIndex", &T::OnGetImageIndex)
      .Prop("OnInfoTip", &T::OnInfoTip)
      .Prop("OnInsert", &T::OnInsert)
      .Prop("OnSelectItem", &T::OnSelectItem);
}

template <class T>
void TreeView(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  f.Common({"Align",       "Anchors",     "BiDiMode",   "Color",
            "Constraints", "Ctl3D",       "DragCursor", "DragKind",
            "DragMode",    "Enabled",     "Font",       "ParentBiDiMode",
            "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
            "PopupMenu",   "ShowHint",    "TabOrder",   "TabStop",
            "Visible",     "OnClick",     "OnDblClick", "OnEnter",
            "OnExit",      "OnKeyDown",   "OnKeyPress", "OnKeyUp",
            "OnMouseDown", "OnMouseMove", "OnMouseUp",  MX_PUBLISH_DRAG_DOCK_EVENTS});
  // Indent's getter is a lambda on T* and not &T::Indent, but the call inside still finds a T's
  // own Indent first. It has no default, which must stay so when ReadOnly is owned: last_ then
  // drops the 0 that follows ReadOnly, and Indent remains without one.
  f.Prop("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
      .Default(bsSingle)
      .Prop("ChangeDelay", &T::ChangeDelay, &T::SetChangeDelay)
      .Default(0)
      .Prop("HideSelection", &T::HideSelection, &T::SetHideSelection)
      .Default(1)
      .Prop("HotTrack", &T::HotTrack, &T::SetHotTrack)
      .Default(0)
      .Prop("Images", &T::Images, &T::SetImages)
      .Prop(
          "Indent", [](T* v) { return v->Indent(); }, &T::SetIndent)
      .Prop("ReadOnly", &T::ReadOnly, &T::SetReadOnly)
      .Default(0)
      .Prop("RightClickSelect", &T::RightClickSelect, &T::SetRightClickSelect)
      .Default(0)
      .Prop("RowSelect", &T::RowSelect, &T::SetRowSelect)
      .Default(0)
      .Prop("ShowButtons", &T::ShowButtons, &T::SetShowButtons)
      .Default(1)
      .Prop("ShowLines", &T::ShowLines, &T::SetShowLines)
      .Default(1)
      .Prop("ShowRoot", &T::ShowRoot, &T::SetShowRoot)
      .Default(1)
      .Prop("StateImages", &T::StateImages, &T::SetStateImages)
      .Prop("OnAdvancedCustomDraw", &T::OnAdvancedCustomDraw)
      .Prop("OnAdvancedCustomDrawItem", &T::OnAdvancedCustomDrawItem)
      .Prop("OnChange", &T::OnChange)
      .Prop("OnChanging", &T::OnChanging)
      .Prop("OnCollapsed", &T::OnCollapsed)
      .Prop("OnCollapsing", &T::OnCollapsing)
      .Prop("OnCompare", &T::OnCompare)
      .Prop("OnCustomDraw", &T::OnCustomDraw)
      .Prop("OnCustomDrawItem", &T::OnCustomDrawItem)
      .Prop("OnDeletion", &T::OnDeletion)
      .Prop("OnEdited", &T::OnEdited)
      .Prop("OnEditing", &T::OnEditing)
      .Prop("OnExpanded", &T::OnExpanded)
      .Prop("OnExpanding", &T::OnExpanding)
      .Prop("OnGetImageIndex", &T::OnGetImageIndex)
      .Prop("OnGetSelectedIndex", &T::OnGetSelectedIndex);
}

template <class T>
void TabControl(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // Color, OnClick, OnDblClick and the key events are not in this set. PageControl repeats exactly
  // this list, so a change meant for both has to be made in both places.
  f.Common({"Align",       "Anchors",        "BiDiMode",   "Constraints",
            "DragCursor",  "DragKind",       "DragMode",   "Enabled",
            "Font",        "ParentBiDiMode", "ParentFont", "ParentShowHint",
            "PopupMenu",   "ShowHint",       "TabOrder",   "TabStop",
            "Visible",     "OnEnter",        "OnExit",     "OnMouseDown",
            "OnMouseMove", "OnMouseUp",      "OnResize",   MX_PUBLISH_DRAG_DOCK_EVENTS});
  // TabIndex starts at -1, no tab selected, as there are no tabs yet. TabHeight and TabWidth
  // default to 0.
  f.Prop("HotTrack", &T::HotTrack, &T::SetHotTrack)
      .Default(0)
      .Prop("Images", &T::Images, &T::SetImages)
      .Prop("MultiLine", &T::MultiLine, &T::SetMultiLine)
      .Default(0)
      .Prop("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw)
      .Default(0)
      .Prop("Style", &T::Style, &T::SetStyle)
      .Default(tsTabs)
      .Prop("TabHeight", &T::TabHeight, &T::SetTabHeight)
      .Default(0)
      .Prop("TabPosition", &T::TabPosition, &T::SetTabPosition)
      .Default(tpTop)
      .Prop("TabWidth", &T::TabWidth, &T::SetTabWidth)
      .Default(0)
      .Prop("Tabs", &T::Tabs, &T::SetTabs)
      .Prop("TabIndex", &T::TabIndex, &T::SetTabIndex)
      .Default(-1)
      .Prop("OnChange", &T::OnChange)
      .Prop("OnChanging", &T::OnChanging)
      .Prop("OnDrawTab", &T::OnDrawTab)
      .Prop("OnGetImageIndex", &T::OnGetImageIndex);
}

// The tab control's set with ActivePage in place of Tabs and TabIndex. It does not call
// TabControl, so those two names never get registered for a page control and need not be listed in
// `own`.
template <class T>
void PageControl(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  f.Common({"Align",       "Anchors",        "BiDiMode",   "Constraints",
            "DragCursor",  "DragKind",       "DragMode",   "Enabled",
            "Font",        "ParentBiDiMode", "ParentFont", "ParentShowHint",
            "PopupMenu",   "ShowHint",       "TabOrder",   "TabStop",
            "Visible",     "OnEnter",        "OnExit",     "OnMouseDown",
            "OnMouseMove", "OnMouseUp",      "OnResize",   MX_PUBLISH_DRAG_DOCK_EVENTS});
  // ActivePage has no default. From HotTrack on, the properties, defaults and events are the same
  // as in TabControl, apart from the missing Tabs and TabIndex.
  f.Prop("ActivePage", &T::ActivePage, &T::SetActivePage)
      .Prop("HotTrack", &T::HotTrack, &T::SetHotTrack)
      .Default(0)
      .Prop("Images", &T::Images, &T::SetImages)
      .Prop("MultiLine", &T::MultiLine, &T::SetMultiLine)
      .Default(0)
      .Prop("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw)
      .Default(0)
      .Prop("Style", &T::Style, &T::SetStyle)
      .Default(tsTabs)
      .Prop("TabHeight", &T::TabHeight, &T::SetTabHeight)
      .Default(0)
      .Prop("TabPosition", &T::TabPosition, &T::SetTabPosition)
      .Default(tpTop)
      .Prop("TabWidth", &T::TabWidth, &T::SetTabWidth)
      .Default(0)
      .Prop("OnChange", &T::OnChange)
      .Prop("OnChanging", &T::OnChanging)
      .Prop("OnDrawTab", &T::OnDrawTab)
      .Prop("OnGetImageIndex", &T::OnGetImageIndex);
}

template <class T>
void StatusBar(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // A status bar is not published as a focus stop: TabOrder, TabStop, OnEnter, OnExit and the key
  // events are absent. Its text is registered below as SimpleText and Panels, not as Caption.
  f.Common({"Align",       "Anchors",        "BiDiMode",    "BorderWidth", "Color",
            "Constraints", "DragCursor",     "DragKind",    "DragMode",    "Enabled",
            "Font",        "ParentBiDiMode", "ParentColor", "ParentFont",  "ParentShowHint",
            "PopupMenu",   "ShowHint",       "Visible",     "OnClick",     "OnDblClick",
            "OnMouseDown", "OnMouseMove",    "OnMouseUp",   "OnResize",    MX_PUBLISH_DRAG_DOCK_EVENTS});
  // Must stay after Common, which registers Align, and behind the Owned test, because with Align
  // left out Redefault may find no entry and throw.
  if (!f.Owned("Align")) Redefault(b, "Align", alBottom);
  // Panels and SimpleText have no default, so nothing may be chained onto them by mistake: a
  // Default added after SimpleText would apply to that string property. RedefaultText is the way
  // to give a registered string its starting text.
  f.Prop("AutoHint", &T::AutoHint, &T::SetAutoHint)
      .Default(0)
      .Prop("Panels", &T::Panels, &T::SetPanels)
      .Prop("SimplePanel", &T::SimplePanel, &T::SetSimplePanel)
      .Default(0)
      .Prop("SimpleText", &T::SimpleText, &T::SetSimpleText)
      .Prop("SizeGrip", &T::SizeGrip, &T::SetSizeGrip)
      .Default(1)
      .Prop("OnDrawPanel", &T::OnDrawPanel);
}

template <class T>
void ToolBar(Typinfo::TClassBuilder<T>& b, Own own = {}) {
  Family<T> f(b, own);
  // Ctl3D is here without ParentCtl3D, as in ListView. The key events are not part of the set,
  // though TabOrder and TabStop are.
  f.Common({"Align",
            "Anchors",
            "AutoSize",
            "BiDiMode",
            "BorderWidth",
            "Caption",
            "Color",
            "Constraints",
            "Ctl3D",
            "DragCursor",
            "DragKind",
            "DragMode",
            "Enabled",
            "Font",
            "ParentBiDiMode",
            "ParentColor",
            "ParentFont",
            "ParentShowHint",
            "PopupMenu",
            "ShowHint",
            "TabOrder",
            "TabStop",
            "Visible",
            "OnClick",
            "OnDblClick",
            "OnEnter",
            "OnExit",
            "OnMouseDown",
            "OnMouseMove",
            "OnMouseUp",
            "OnResize",
            MX_PUBLISH_DRAG_DOCK_EVENTS});
  // The same order as in StatusBar, with alTop: register Align first, then change its default, and
  // only if the class has not kept Align for itself.
  if (!f.Owned("Align")) Redefault(b, "Align", alTop);
  // Default takes an integer, so the set for EdgeBorders is turned into its bits; {ebTop} means a
  // border at the top edge alone. The 22 and 23 of ButtonHeight and ButtonWidth have to match the
  // sizes T's constructor starts with. The three image list properties have no default.
  f.Prop("ButtonHeight", &T::ButtonHeight, &T::SetButtonHeight)
      .Default(22)
      .Prop("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth)
      .Default(23)
      .Prop("DisabledImages", &T::DisabledImages, &T::SetDisabledImages)
      .Prop("EdgeBorders", &T::EdgeBorders, &T::SetEdgeBorders)
      .Default(TEdgeBorders{ebTop}.Bits())
      .Prop("EdgeInner", &T::EdgeInner, &T::SetEdgeInner)
      .Default(esRaised)
      .Prop("EdgeOuter", &T::EdgeOuter, &T::SetEdgeOuter)
      .Default(esLowered)
      .Prop("Flat", &T::Flat, &T::SetFlat)
      .Default(0)
      .Prop("HotImages", &T::HotImages, &T::SetHotImages)
      .Prop("Images", &T::Images, &T::SetImages)
      .Prop("Indent", &T::Indent, &T::SetIndent)
      .Default(0)
      .Prop("List", &T::List, &T::SetList)
      .Default(0)
      .Prop("ShowCaptions", &T::ShowCaptions, &T::SetShowCaptions)
      .Default(0)
      .Prop("Transparent", &T::Transparent, &T::SetTransparent)
      .Default(0)
      .Prop("Wrapable", &T::Wrapable, &T::SetWrapable)
      .Default(1)
      .Prop("OnAdvancedCustomDraw", &T::OnAdvancedCustomDraw)
      .Prop("OnAdvancedCustomDrawButton", &T::OnAdvancedCustomDrawButton)
      .Prop("OnCustomDraw", &T::OnCustomDraw)
      .Prop("OnCustomDrawButton", &T::OnCustomDrawButton);
}

}  // namespace Publish
