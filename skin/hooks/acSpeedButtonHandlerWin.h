// Speed button handler: a windowless class-library button (a speed button,
// or one of a class the manager lists) painted skinned. It has no window to
// subclass: the handler takes the control's WindowProc over and paints the
// button into its skin data's cache when the parent passes on its paint.
// The control adapter's graphic items make it.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/rtl/System.h"
#include "classlib/win/Controls.h"

class TsCommonData;
class TsSkinManager;

class TacSpeedButtonHandler : public TObject {
  MX_CLASS(TacSpeedButtonHandler, TObject)
 public:
  // ASkinManager null: the skin data's; the skin data gets ASection when it
  // has none.
  TacSpeedButtonHandler(TControl* AControl, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                        const std::string& ASection, bool Repaint = true);
  ~TacSpeedButtonHandler() override;
  virtual void acWndProc(TMessage& Message);

  // As TacMainWnd::TakeSkinData: the item frees Data next, while the
  // handler's procedure runs; the handler keeps it to its end.
  bool TakeSkinData(TsCommonData* Data);
  void AC_WMPaint(TMessage& Message);
  // The previous WindowProc's answer (0 without one); LParam comes back as
  // it left it.
  LRESULT CallPrevWndProc(TControl* AControl, UINT Msg, LPARAM& LParam, WPARAM WParam);
  AnsiString Caption() const;
  TRect CaptionRect();
  Integer CurrentState() const;
  void DoDrawText(const AnsiString& Text, TRect& R, Cardinal Flags);
  void DrawCaption();
  void DrawGlyph();
  Integer GlyphHeight() const;
  Integer GlyphWidth() const;
  TRect ImgRect();
  void PrepareCache();
  TSize TextRectSize();

  // Null after the control's WM_DESTROY.
  TControl* Control = nullptr;
  // Set by the constructor, cleared at the control's WM_DESTROY.
  bool Marker = false;
  TWindowProc PrevWndProc;
  TsSkinManager* SkinManager = nullptr;
  TsCommonData* SkinData = nullptr;  // not owned, unless taken
  // The previous WindowProc is back on the control.
  bool Released = false;

 private:
  // Puts the previous WindowProc back, once.
  void Release();
  void Redraw();
  void Entry(TMessage& Message) { acWndProc(Message); }
  // Gives the skin data the section the skin has of the one asked for.
  void ServeSection();
  System::TWeakObject control_;
  std::string wanted_, served_;
  bool heldSkinData_ = false;
};

namespace Acspeedbuttonhandler {
// Lends the control adapter the handler.
void Initialization();
void Finalization();
}  // namespace Acspeedbuttonhandler
