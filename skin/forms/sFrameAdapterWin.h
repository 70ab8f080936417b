// The frame adapter: a component on a frame that skins it. It takes the
// frame's WindowProc over, paints the frame's background from its skin
// section (through a cache bitmap, or straight from the parent's background
// when the section is fully transparent), answers the skin commands a
// skinned container answers for its children and parent, hooks the frame's
// popup menus and hands the frame to its form's control adapter, so that
// the standard controls on it get their wrappers.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/Classes.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"

class TsCommonData;
class TacScrollWnd;

class TsFrameAdapter : public TComponent {
  MX_CLASS(TsFrameAdapter, TComponent)
 public:
  // The owner must be the frame: anything else raises and changes nothing.
  explicit TsFrameAdapter(TComponent* AOwner);
  ~TsFrameAdapter() override;
  void AfterConstruction() override;
  void Loaded() override;

  void NewWndProc(TMessage& Message);
  void AC_WMPaint(HDC DC);
  void OurPaintHandler(HDC DC);
  // False while the parent's background is not ready.
  bool PrepareCache();

  TsCommonData* SkinData = nullptr;  // owned
  TCustomFrame* Frame = nullptr;
  TWindowProc OldWndProc;
  TacScrollWnd* ScrollWrapper = nullptr;  // owned (the window hooks make it)

 private:
  bool Designing() const;
  bool Inactive();
  void HookPopups();
  // FrameWhole false: the frame's control part is already gone.
  // DataGoingNext: the skin data, freed next unless the wrapper took it
  // along (true).
  bool FreeScrollWrapper(bool FrameWhole, TsCommonData* DataGoingNext = nullptr);
  void BroadcastToChildren(TMessage& Message);
  TColor BackgroundColor();
  bool SkinCommandAnyState(TMessage& Message);
  void SkinCommandSkinned(TMessage& Message);
};

namespace Sframeadapter {

// Registers the adapter's class and lends the control adapter the way to
// put one on a nested frame.
void Initialization();
void Finalization();

}  // namespace Sframeadapter
