// The skinned bitmap button: the class library's bitmap button painted
// whole from the skin section "BUTTON" through the push button's protocol
// (TacSkinnedButton: background, border and its region, fading, disabled
// look), its glyph from Glyph or an image list drawn by sThirdParty's glyph
// painter, glyph and caption placed by the button layout from Layout,
// Alignment, Margin and Spacing; without an active skin the class library's
// owner-drawn frame with the same layout. Its window procedure is the
// controls' protocol (acCtlProtocolWin).
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Buttons.h"
#include "classlib/win/ImgList.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sBitBtn.h"
#include "skin/controls/sButtonWin.h"
#include "skin/controls/sFadeWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/hooks/sThirdPartyWin.h"

using TBmpPaintEvent = Event<void(TObject* Sender, TBitmap* Bmp)>;

class TsBitBtn : public TBitBtn, public TacSkinnedButton, public IacGlyphSource {
  MX_CLASS(TsBitBtn, TBitBtn)
 public:
  explicit TsBitBtn(TComponent* AOwner);
  ~TsBitBtn() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void Invalidate() override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TacAnimatEvents AnimatEvents() const { return animatEvents_; }
  void SetAnimatEvents(TacAnimatEvents v) { animatEvents_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TAlignment TextAlignment() const { return textAlignment_; }
  void SetTextAlignment(TAlignment v);
  Integer Blend() const { return blend_; }
  void SetBlend(Integer v);
  TsDisabledGlyphKind DisabledGlyphKind() const { return disabledGlyphKind_; }
  void SetDisabledGlyphKind(TsDisabledGlyphKind v);
  TsDisabledKind DisabledKind() const { return disabledKind_; }
  void SetDisabledKind(TsDisabledKind v);
  bool Down() const { return down_; }
  void SetDown(bool v);
  Integer FocusMargin() const { return focusMargin_; }
  void SetFocusMargin(Integer v) { focusMargin_ = v; }
  bool Grayed() const { return grayed_; }
  void SetGrayed(bool v);
  TImageIndex ImageIndex() const { return imageIndex_; }
  void SetImageIndex(TImageIndex v);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  bool Reflected() const { return reflected_; }
  void SetReflected(bool v);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool v);
  bool DrawOverBorder() const { return drawOverBorder_; }
  void SetDrawOverBorder(bool v);
  Integer TextOffset() const { return textOffset_; }
  void SetTextOffset(Integer v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TBmpPaintEvent OnPaint;

  Integer CurrentState() override;
  void OurPaintHandler(HDC DC);
  Integer GlyphWidth();
  Integer GlyphHeight();
  // Where the glyph goes for the current state.
  TRect ImgRect();
  Integer GenMargin() const { return Sbitbtn::GenMargin(Margin()); }
  // The caption's size as the layout measures it.
  TSize TextRectSize();
  // The caption onto Canvas (null: the cache).
  void DrawCaption(TCanvas* Canvas = nullptr);
  // The caption (and focus rectangle) in the skin's colours.
  void DoDrawText(TRect& Rect, UINT Flags);

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  void CtlAncestor(TMessage& Message) override { TBitBtn::WndProc(Message); }
  void CtlPaint(HDC DC) override { OurPaintHandler(DC); }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;

  // IacGlyphSource
  TacGlyphParams GlyphParams() override;

 protected:
  const TacButtonTraits& ButtonTraits() const override;
  void PaintContent(TBitmap* Bmp, Integer State) override;
  bool BorderOverContent() const override { return !drawOverBorder_; }
  void CachePainted(TBitmap* Bmp) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetButtonStyle(bool ADefault) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMKeyUp(TMessage& Message);
  void CNDrawItem(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(WM_KEYUP, WMKeyUp), MX_MSG(CN_DRAWITEM, CNDrawItem))

 private:
  bool ImagesHold();
  // The layout's glyph position and caption rectangle for the client.
  void Layout(TCanvas* Canvas);
  void ImageListChange(TObject* Sender);
  void StandardDraw(HDC DC, UINT ItemState);

  TAlignment alignment_ = taCenter;
  TAlignment textAlignment_ = taCenter;
  Integer blend_ = 0;
  TsDisabledGlyphKind disabledGlyphKind_{dgBlended};
  Integer focusMargin_ = 1;
  bool grayed_ = false;
  TImageIndex imageIndex_ = -1;
  TCustomImageList* images_ = nullptr;
  bool reflected_ = false;
  bool showCaption_ = true;
  bool showFocus_ = true;
  bool drawOverBorder_ = true;
  Integer textOffset_ = 0;
  bool wordWrap_ = true;

  bool defaultFlag_ = false;
  TChangeLink* imageChangeLink_ = nullptr;
  TPoint glyphPos_;
  TRect captionRect_;
  TButtonLayout lastLayout_ = blGlyphLeft;
  Integer lastSpacing_ = 4;
};

namespace Sbitbtn {
// The bitmap button's published properties.
void Initialization();
void Finalization();
}  // namespace Sbitbtn
