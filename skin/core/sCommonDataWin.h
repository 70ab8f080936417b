// Per-control skin data: what binds a skinned control (or a form's skin
// provider, a frame adapter, a window wrapper) to a skin manager and one
// section of its skin, the control's cache bitmap and the flags that say
// when the cache is stale and when the control is hot; the answers every
// skinned control gives to the skin command message; the background
// protocol between a control and its parent.
#pragma once

#include "classlib/rtl/Win32.h"

#include <cstdint>
#include <string>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/sCommonData.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsBGWin.h"

class TsSkinManager;

class TsCommonData : public TPersistent {
  MX_CLASS(TsCommonData, TPersistent)
 public:
  TsCommonData(TObject* owner, bool createCacheBmp);
  ~TsCommonData() override;

  TsSkinManager* GetSkinManager() const;
  void SetSkinManager(TsSkinManager* value);
  bool ManagerStored() const { return manager_ != nullptr; }
  const std::string& SkinSection() const { return SkinSection_; }
  void SetSkinSection(const std::string& value);
  bool CustomColor() const { return CustomColor_; }
  void SetCustomColor(bool value);
  bool CustomFont() const { return CustomFont_; }
  void SetCustomFont(bool value);
  Integer HUEOffset() const { return HUEOffset_; }
  void SetHUEOffset(Integer value);
  Integer Saturation() const { return Saturation_; }
  void SetSaturation(Integer value);

  bool Skinned(bool checkActive = false) const;
  void UpdateIndexes();
  void Loaded();
  void ApplySkinColors(bool repaint);
  void UpdateBackgroundKind();
  void BeginUpdate();
  void EndUpdate(bool repaint = false);
  bool GetUpdating();
  void SetUpdating(bool value) { UpdatingFlag = value; }
  void Invalidate(bool updateNow = false);
  bool RepaintIfMoved();

  // The owner's form when the owner is a form's skin provider (a class of
  // its own unit, known here by name), else null.
  TCustomForm* ProviderForm() const;
  bool OwnerIsProvider() const;

  // Fields, in the record's order.
  std::string SkinSection_;
  bool CustomFont_ = false;
  bool CustomColor_ = false;
  Integer UpdateDepth = 0;
  Integer HUEOffset_ = 0;
  Integer Saturation_ = 0;
  Integer GlowHandle = -1;
  bool UpdatingFlag = false;
  Integer BorderMaskIndex = -1;
  Integer SectionIndex = -1;
  Integer TextureIndex = -1;
  Integer HotTextureIndex = -1;
  bool PaintUrgently = false;
  bool BackgroundStale = true;
  bool PartlyVisible = true;
  TControl* HostControl = nullptr;
  TObject* HostObject = nullptr;
  TBitmap* CacheBitmap = nullptr;
  HRGN RegionHandle = nullptr;
  Integer KindCode = 0;
  bool HasFocus = false;
  bool MouseOver = false;
  uint16_t StateBits = 2;
  int16_t BackgroundKind = 0;
  HDC PrintTargetDC = nullptr;
  TRect ScrollStripH;
  TRect ScrollStripV;

 private:
  friend class TsManagerWatch;
  void ManagerFreed();
  TsSkinManager* manager_ = nullptr;
  // Hears of the freeing of a stored manager of another owner; made when
  // one is stored.
  TComponent* managerWatch_ = nullptr;
};

class TsCtrlSkinData : public TsCommonData {
  MX_CLASS(TsCtrlSkinData, TsCommonData)
 public:
  using TsCommonData::TsCommonData;
};

namespace Scommondata {

// Painting code reads it while a skin change runs; the manager, below this
// unit, sets it (it lives in sConst).
using Sconst::RestrictDrawing;

// The section a control kind gets when its SkinSection is empty; empty for
// kinds without one (they take their owner's class name).
std::string DefaultSection(Integer kindCode);

bool IsCached(TsCommonData* d);
bool InUpdating(TsCommonData* d, bool recheck = false);
bool ControlIsActive(TsCommonData* d);
// The same with the focus known to the caller: whether the control's window
// has it.
bool ControlIsActive(TsCommonData* d, bool focused);
void UpdateData(TsCommonData* d);
void UpdateSkinState(TsCommonData* d, bool children);
Integer IsCacheRequired(TsCommonData* d);
void InitCacheBmp(TsCommonData* d);
Integer SkinBorderMaxWidth(TsCommonData* d);
bool FullRepaintOnly(TsCommonData* d, TScrollStyle style);
Integer GetFontIndex(TControl* control, Integer defaultIndex, TsSkinManager* manager, Integer state);

void InitBGInfo(TsCommonData* d, PacBGInfo info, Integer state, HWND handle = nullptr);
TColor GetBGColor(TsCommonData* d, Integer state, HWND handle = nullptr);
bool ParentTextured(TsCommonData* d);
void GetParentCache(TsCommonData* d, TCacheInfo& ci);
void GetParentCacheHwnd(HWND handle, TCacheInfo& ci);
void CopyWinControlCache(TWinControl* control, TsCommonData* d, const TRect& source, const TRect& target,
                         HDC dc, bool updateCorners, Integer ox, Integer oy);
void CopyHwndCache(HWND handle, TsCommonData* d, const TRect& source, const TRect& target, HDC dc,
                   bool updateCorners, Integer ox, Integer oy);

void ShowGlowingIfNeeded(TsCommonData* d, bool hide = false, HWND handle = nullptr);
bool CommonMessage(TMessage& m, TsCommonData* d);
bool CommonWndProc(TMessage& m, TsCommonData* d);

// Start-up: the skin data's published properties and its call-table entry.
void Initialization();
void Finalization();

// The state of d fed with events (sCommonData's TacCtlState): the traits
// come from its control, kind code and section, the state is kept in its
// fields (MouseOver, HasFocus, BackgroundStale; a glow shows while
// GlowHandle >= 0). withMove asks RepaintIfMoved, which may ask the parent:
// only a move needs it.
TacCtlTraits TraitsOf(TsCommonData* d, bool withMove = false);
TacCtlState StateOf(const TsCommonData* d);
void KeepState(TsCommonData* d, const TacCtlState& s);
// Feeds one event to d's state and keeps the outcome in d; the caller acts
// on the decision.
TacCtlDecision FeedState(TsCommonData* d, TacCtlEvent e, const TacCtlTraits& t);
TacCtlDecision FeedState(TsCommonData* d, TacCtlEvent e);

// Whether c is in state s (false for no component).
inline bool Has(const TComponent* c, TComponentStateItem s) {
  return c && c->ComponentState().Contains(s);
}

}  // namespace Scommondata

struct TsGeneralData;
struct TsMaskData;

// Helpers shared by the unit's files (sCommonData*Win.cpp); not for other
// units.
namespace Scommondata::detail {

WPARAM CodeParam(Integer code, uint16_t flag = 0);
using Scommondata::Has;
const TsGeneralData* SectionOf(const TsCommonData* d);
const TsMaskData* BorderMaskOf(const TsCommonData* d);
void EmptyCache(TsCommonData* d);
TWinControl* Windowed(TControl* c);
TColor Mix(TColor p, TColor s, Integer t);

}  // namespace Scommondata::detail

namespace Sgraphutils {

// The background request for a window that is not a class-library control
// (see sGraphUtilsBGWin); without an answer the fill is the default
// manager's global colour, clBtnFace without one.
bool GetBGInfo(TacBGInfo& info, HWND handle, bool paintNow);

}  // namespace Sgraphutils

enum TsCorner { scLeftTop, scLeftBottom, scRightTop, scRightBottom };
using TsCorners = Set<TsCorner>;

namespace Salphagraph {

// Gives the key pixels (0x00FF00FF) of the border image's corners in the
// control's cache what lies behind them: the parent's cache, or its colour.
void UpdateCorners(TsCommonData* data, Integer state, TsCorners corners);
// The same for a window of size W x H without a control: the parent's cache
// (or its colour) and the window's position in it come from the caller.
void UpdateCornersOver(TsCommonData* data, Integer state, TsCorners corners, const TCacheInfo& parentCache,
                       TPoint posInParent, Integer W, Integer H);

}  // namespace Salphagraph
