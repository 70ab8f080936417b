/*
 * Wraps the standard colour dialog and keeps one shared picker for the program. SharedNeeded fills
 * the shared pointer on demand, Shared only looks at it, and FreeShared empties it.
 */
#include "skin/controls/acColorPickerWin.h"

#include <cstdio>

#include "classlib/win/Dialogs.h"
#include "classlib/win/Graphics.h"

namespace {

// The class library's dialog keeps its custom colours as "ColorA=BBGGRR"
// (a COLORREF in hexadecimal); the boxes read them red first.
class TacStandardPicker : public IacColorPicker {
 public:
  TacStandardPicker() : dialog_(new TColorDialog(nullptr)) {}
  ~TacStandardPicker() override { delete dialog_; }
  TColor PickerColor() override { return dialog_->Color(); }
  void SetPickerColor(TColor Value) override { dialog_->SetColor(Value); }
  bool PickerExecute() override { return dialog_->Execute(); }
  std::vector<std::string> PickerCustomColors() override {
    std::vector<std::string> out;
    TStrings* s = dialog_->CustomColors();
    for (Integer i = 0; i < s->Count(); ++i) {
      const std::string line = s->Get(i);
      const size_t eq = line.find('=');
      const std::string hex = eq == std::string::npos ? line : line.substr(eq + 1);
      unsigned v = 0;
      // An entry without a hexadecimal number is left out, so places in the result can shift
      // against the dialog's list.
      if (std::sscanf(hex.c_str(), "%x", &v) != 1) continue;
      char buf[8];
      // The low byte is red: "ColorA=0000FF" comes out as "FF0000". The masks drop a fourth byte,
      // so FFFFFFFF gives "FFFFFF", and six digits with the end mark fit the buffer.
      std::snprintf(buf, sizeof buf, "%.2X%.2X%.2X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
      out.push_back(buf);
    }
    return out;
  }

 private:
  TColorDialog* dialog_;
};

Accolorpicker::TacPickerMaker g_maker = nullptr;
IacColorPicker* g_shared = nullptr;

}  // namespace

namespace Accolorpicker {

void RegisterMaker(TacPickerMaker Maker) {
  g_maker = Maker;
}

TacPickerMaker RegisteredMaker() {
  return g_maker;
}

IacColorPicker* MakeStandard() {
  return new TacStandardPicker;
}

IacColorPicker* Shared() {
  return g_shared;
}

IacColorPicker* SharedNeeded() {
  // The maker is asked only while no dialog is held.
  if (!g_shared) g_shared = g_maker ? g_maker() : MakeStandard();
  return g_shared;
}

void FreeShared() {
  IacColorPicker* p = g_shared;
  // Cleared before the delete, so Shared never returns a dialog being destroyed.
  g_shared = nullptr;
  delete p;
}

}  // namespace Accolorpicker
