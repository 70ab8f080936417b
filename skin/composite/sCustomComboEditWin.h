// The edit with a button: the skinned masked edit with a small speed button
// inside its right edge that drops down a popup form a subclass supplies
// (or runs the subclass's own action), its glyph settings with the standard
// glyph list, and its painting: the button has no skin background of its
// own, it is cut from the edit's cache and painted over the edit's window.
// Without an active skin it is a masked edit with a speed button on its
// right edge, painted as the ancestors paint.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ImgList.h"
#include "skin/composite/sCustomComboEdit.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/core/sConst.h"

class TsCustomComboEdit;

// An edit whose popup goes as soon as the edit loses the focus (the date
// edit): the combo edit closes that form on WM_KILLFOCUS.
class IacPopupGoesWithFocus {
 public:
  virtual ~IacPopupGoesWithFocus() = default;
};

class TsEditButton : public TsSpeedButton {
  MX_CLASS(TsEditButton, TsSpeedButton)
 public:
  explicit TsEditButton(TComponent* AOwner);

  Integer GlyphWidth() override;
  Integer GlyphHeight() override;
  // The edit's cache under the button, the glyph, the disabled look.
  bool PrepareCache() override;
  // The images the button paints with, set round each paint only.
  void BeginInitGlyph();
  void EndInitGlyph();
  // The button at Point of DC: from its cache when the edit is skinned.
  void PaintTo(HDC DC, TPoint Point);

  TsCustomComboEdit* FOwner = nullptr;

 protected:
  void Paint() override;

 private:
  bool Initing() const;
};

class TsGlyphMode : public TPersistent {
  MX_CLASS(TsGlyphMode, TPersistent)
 public:
  TsGlyphMode(TControl* AOwner, TsEditButton* AButton);

  Integer Blend() const;
  void SetBlend(Integer Value);
  bool Grayed() const;
  void SetGrayed(bool Value);
  AnsiString Hint() const;
  void SetHint(const AnsiString& Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer Value);
  Integer ImageIndexHot() const { return imageIndexHot_; }
  void SetImageIndexHot(Integer Value);
  Integer ImageIndexPressed() const { return imageIndexPressed_; }
  void SetImageIndexPressed(Integer Value);

  // The button's width and strip from the glyph list, then a repaint.
  void Invalidate();
  // The list the glyph comes from: Images when it holds ImageIndex, else
  // the standard list.
  TCustomImageList* SourceList() const;
  Scustomcomboedit::TacGlyphGeometry Geometry() const;
  // The user's list holds ImageIndex.
  bool UserImages() const;
  TsEditButton* Button() const { return button_; }

 private:
  // The button exists and is neither loading nor being destroyed.
  bool Ready() const;

  TControl* owner_;
  TsEditButton* button_;
  TCustomImageList* images_ = nullptr;
  Integer imageIndex_ = -1;
  Integer imageIndexHot_ = -1;
  Integer imageIndexPressed_ = -1;
};

class TsCustomComboEdit : public TsMaskEdit {
  MX_CLASS(TsCustomComboEdit, TsMaskEdit)
 public:
  explicit TsCustomComboEdit(TComponent* AOwner);
  ~TsCustomComboEdit() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void Invalidate() override;

  // IacSkinnedCtl (the masked edit's, with the button)
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

  void SetEditRect() override;
  void PaintBorder(HDC DC) override;
  void PaintText() override;
  void OurPaintHandler(HDC DC) override;
  bool IsActive() override;
  bool PrepareCache() override;
  virtual void SetReadOnly(bool Value);
  virtual bool GetReadOnly() const;
  virtual void PopupWindowShow();
  virtual void PopupWindowClose();
  virtual void SelectAll();

  // The button's action, as a press of the button.
  void DoClick();
  bool GetDroppedDown() const;
  // The popup's state (none, hidden, dropped down).
  Scustomcomboedit::TacPopupState PopupState() const;

  TsEditButton* Button() const { return button_; }
  bool ReadOnly() const { return GetReadOnly(); }
  bool ShowButton() const { return showButton_; }
  void SetShowButton(bool Value);
  TShortCut ClickKey() const { return clickKey_; }
  void SetClickKey(TShortCut Value) { clickKey_ = Value; }
  bool DirectInput() const { return directInput_; }
  void SetDirectInput(bool Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TPopupWindowAlign PopupAlign() const { return popupAlign_; }
  void SetPopupAlign(TPopupWindowAlign Value) { popupAlign_ = Value; }
  Integer PopupWidth() const { return popupWidth_; }
  void SetPopupWidth(Integer Value) { popupWidth_ = Value; }
  Integer PopupHeight() const { return popupHeight_; }
  void SetPopupHeight(Integer Value) { popupHeight_ = Value; }
  // Kept apart from the masked edit's own disabled look; a change repaints.
  TsDisabledKind DisabledKind() const { return disabledKind_; }
  void SetDisabledKind(TsDisabledKind Value);
  TsGlyphMode* GlyphMode() const { return glyphMode_; }
  TWinControl* PopupWindow() const { return popupWindow_; }
  Integer DefaultGlyphIndex() const { return defBmpID_; }
  // The button shows no glyph (the currency edit's).
  bool Glyphless() const { return glyphless_; }
  // From the window's origin to its client: where the button's image goes.
  Integer ClientInset() const;
  TNotifyEvent OnButtonClick;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Change() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  virtual void ButtonClick();
  void EditButtonClick(TObject* Sender);
  void EditButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void WMPaste(TMessage& Message);
  void WMCut(TMessage& Message);
  void CMCancelMode(TMessage& Message);
  void CMFocuseChanged(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(WM_PASTE, WMPaste), MX_MSG(WM_CUT, WMCut), MX_MSG(CM_CANCELMODE, CMCancelMode),
                 MX_MSG(CM_FOCUSCHANGED, CMFocuseChanged))

  // Subclasses: the standard glyph they show, the popup form they drop.
  Integer defBmpID_ = Scustomcomboedit::NoDefaultGlyph;
  TWinControl* popupWindow_ = nullptr;
  bool glyphless_ = false;

 private:
  bool Skinned() const;
  void CloseForm();
  // The button into DC at its place in the window.
  void PaintButtonAt(HDC DC);
  // The cache when stale, the corners, the frame of width n into DC.
  bool CopyBorder(HDC DC, Integer n);
  Scustomcomboedit::TacSender SenderOf(TControl* C) const;
  // Erasing and printing while skinned and ready; true when it ended the
  // message.
  bool SkinnedBefore(TMessage& Message);
  // What follows every message, skinned or not.
  void AfterMessage(TMessage& Message);
  // The active state's frame over the cache's normal picture.
  void LayActiveFrame();

  TsEditButton* button_ = nullptr;
  bool textChanging_ = false;   // inside CM_TEXTCHANGED
  bool normalPicture_ = false;  // the cache is built in the normal state
  TsGlyphMode* glyphMode_ = nullptr;
  TShortCut clickKey_ = Scustomcomboedit::DefaultClickKey;
  bool ownReadOnly_ = false;
  bool directInput_ = true;
  TAlignment alignment_ = taLeftJustify;
  TPopupWindowAlign popupAlign_ = pwaRight;
  Integer popupWidth_ = Scustomcomboedit::DefaultPopupWidth;
  Integer popupHeight_ = Scustomcomboedit::DefaultPopupHeight;
  TsDisabledKind disabledKind_{dkBlended};
  bool showButton_ = true;
};

namespace Scustomcomboedit {
// The combo edits' published properties.
void Initialization();
void Finalization();
}  // namespace Scustomcomboedit
