#include "app/Dmmirobex.h"

#include <cstdio>

#include "app/Formbind.h"
#include "app/Msg.h"
#include "appcore/Translator.h"
#include "classlib/rtl/TypInfo.h"

TDM_mirobex* DM_mirobex = nullptr;

TDM_mirobex::TDM_mirobex(TComponent* AOwner) : TDataModule(AOwner) {}

void TDM_mirobex::AfterConstruction() {
  Inherited::AfterConstruction();
  Formbind::Bind(this, OpenDialog, "OpenDialog");
  Formbind::Bind(this, SaveDialog, "SaveDialog");
  Translator::Translator.TranslateComponent(this);  // a data module: left as it is
}

void TDM_mirobex::RegisterClass() {
  Typinfo::Register<TDM_mirobex>();
}

namespace Dmmirobex {

namespace {
// A name as typed, for a message in the program's code page: what the code
// page has stays as it is, any other character is written as its code
// point (U+03A9), never as a look-alike that names another file.
std::string TypedName(const std::wstring& typed) {
  std::string out;
  for (size_t i = 0; i < typed.size(); ++i) {
    unsigned cp = typed[i];
    size_t units = 1;
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < typed.size() && typed[i + 1] >= 0xDC00 &&
        typed[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (typed[i + 1] - 0xDC00);
      units = 2;
    }
    char a[8] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, typed.data() + i, static_cast<int>(units),
                                      a, sizeof a, nullptr, &usedDefault);
    if (n > 0 && !usedDefault) {
      out.append(a, static_cast<size_t>(n));
    } else {
      char u[16];
      std::snprintf(u, sizeof u, "U+%04X", cp);
      out += u;
    }
    i += units - 1;
  }
  return out;
}

template <class D>
bool Run(D* dialog, const std::string& filter, std::string& fileName) {
  if (!dialog) return false;
  dialog->SetFilter(filter);
  dialog->SetFileName(fileName);
  // A name longer than any path is said so, and the dialog comes again; so
  // is a name the code page cannot hold: the dialog would hand back a
  // look-alike, and the card would be saved under a name nobody typed.
  while (!dialog->Execute()) {
    if (!dialog->NameOutsideCodePage().empty()) {
      Msg::MessageById(0, 0x10, 251, TypedName(dialog->NameOutsideCodePage()));
      continue;
    }
    if (!dialog->NameTooLong()) return false;
    Msg::MessageById(0, 0x10, 1408);
  }
  fileName = dialog->FileName();
  return true;
}
}  // namespace

bool RunSaveDialog(const std::string& filter, std::string& fileName) {
  return Run(DM_mirobex ? DM_mirobex->SaveDialog : nullptr, filter, fileName);
}

bool RunOpenDialog(const std::string& filter, std::string& fileName) {
  return Run(DM_mirobex ? DM_mirobex->OpenDialog : nullptr, filter, fileName);
}

}  // namespace Dmmirobex
