// The caption label bound to an edit-like skinned control: a label on the
// control's parent, kept beside the control in one of eight layouts,
// focusing the control and following its visibility and enabled state.
#pragma once

#include <optional>
#include <string>

#include "classlib/win/StdCtrls.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"

class TsBoundLabel : public TPersistent {
  MX_CLASS(TsBoundLabel, TPersistent)
 public:
  TsBoundLabel(TObject* owner, TsCommonData* skinData);
  ~TsBoundLabel() override;

  bool Active() const { return active_; }
  void SetActive(bool value);
  const std::string& Caption() const { return caption_; }
  void SetText(const std::string& value);
  TFont* Font() const;
  void SetFont(TFont* value);
  Integer Indent() const { return indent_; }
  void SetIndent(Integer value);
  Integer MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(Integer value);
  TsCaptionLayout Layout() const { return layout_; }
  void SetLayout(TsCaptionLayout value);
  bool UseSkinColor() const;
  void SetUseSkinColor(bool value);

  void AlignLabel();
  void UpdateAlignment();
  // The label is being freed (by whoever holds it): the bound label is no
  // longer active and forgets it.
  void LabelGone(TCustomLabel* label);
  // The label while active (the skinned label class when its unit is
  // linked, else a plain label).
  TCustomLabel* FLabel = nullptr;

 private:
  Integer maxWidth_ = 0;
  std::string caption_;
  TsCaptionLayout layout_ = sclLeft;
  TFont* font_;
  Integer indent_ = 0;
  bool active_ = false;
  // A skin colour choice read from a form before the label existed (a
  // hand-written form may list it, and the font, before Active): the label
  // made while the form loads takes it, and the font.
  std::optional<bool> loadedSkinColor_;
  TsCommonData* skinData_;
};

namespace Sboundlabel {
// Start-up: the published properties of the bound label.
void Initialization();
void Finalization();
}  // namespace Sboundlabel
