// The masked edit: an edit whose text follows an edit mask. The mask logic
// lives in Maskutils (portable); this class feeds it the keys, pastes and
// deletions the edit receives and writes the result back to the window.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/MaskUtils.h"
#include "classlib/win/StdCtrls.h"

MX_DECLARE_EXCEPTION(EDBEditError, Exception)

class TCustomMaskEdit : public TCustomEdit {
  MX_CLASS(TCustomMaskEdit, TCustomEdit)
 public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  AnsiString EditMask() const { return editMask_; }
  // Keeps the text: it is re-entered under the new mask.
  void SetEditMask(const AnsiString& v);
  bool IsMasked() const { return mask_.IsMasked(); }
  // What the window shows: literals in place, blanks as the blank character.
  AnsiString EditText() const;
  void SetEditText(const AnsiString& v);
  // Text: the entered characters (with the literals when the mask saves
  // them); SetText takes the same form.
  AnsiString GetText() const override;
  // Raises EDBEditError, caret on the first required position left blank,
  // when the text was changed and is incomplete.
  virtual void ValidateEdit();
  // Back to the edit text the control had when it took the focus.
  void Reset();
  const Maskutils::TEditMask& Mask() const { return mask_; }

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void SetTextImpl(const AnsiString& v) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  virtual void ValidateError();
  void WMPaste(TMessage& M);
  void WMCut(TMessage& M);
  void WMClear(TMessage& M);
  void CMEnter(TMessage& M);
  void CMExit(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_PASTE, WMPaste), MX_MSG(WM_CUT, WMCut), MX_MSG(WM_CLEAR, WMClear),
                 MX_MSG(CM_ENTER, CMEnter), MX_MSG(CM_EXIT, CMExit))

 private:
  Maskutils::TMaskEditState State();
  // Writes the state to the window as a change by the user.
  void Apply(const Maskutils::TMaskEditState& S);
  void ApplyLimit();
  AnsiString editMask_;
  Maskutils::TEditMask mask_;
  AnsiString oldValue_;
  bool reEnter_ = false;
};

class TMaskEdit : public TCustomMaskEdit {
  MX_CLASS(TMaskEdit, TCustomMaskEdit)
 public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};

namespace Mask {
void Initialization();
void Finalization();
}  // namespace Mask
