// Dialog scenes for the window hooks: in-memory dialog templates, built the
// way resource compilers lay them out (DLGTEMPLATE, then DWORD-aligned
// DLGITEMTEMPLATEs with their class and text as strings), and the dialog
// that holds one child of every class and style the dialog provider tells
// apart.
#pragma once

#include "classlib/rtl/Win32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Skinhost {

struct DlgItem {
  const char* cls;
  DWORD style;
  DWORD exStyle;
  const char* text;
  short x, y, cx, cy;
  WORD id;
};

class DialogTemplate {
 public:
  DialogTemplate(DWORD style, const char* title, short cx, short cy) {
    Align(4);
    DLGTEMPLATE t{};
    t.style = style;
    t.cx = cx;
    t.cy = cy;
    Put(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // default class
    Str(title);
  }
  void Add(const DlgItem& i) {
    Align(4);
    DLGITEMTEMPLATE it{};
    it.style = i.style | WS_CHILD | WS_VISIBLE;
    it.dwExtendedStyle = i.exStyle;
    it.x = i.x;
    it.y = i.y;
    it.cx = i.cx;
    it.cy = i.cy;
    it.id = i.id;
    Put(&it, sizeof it);
    Str(i.cls);
    Str(i.text);
    Word(0);  // no creation data
    ++reinterpret_cast<DLGTEMPLATE*>(bytes_.data())->cdit;
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  void Put(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Word(WORD w) { Put(&w, sizeof w); }
  void Str(const char* s) {
    for (; *s; ++s) Word(WORD(uint8_t(*s)));
    Word(0);
  }
  void Align(size_t a) {
    while (bytes_.size() % a) bytes_.push_back(0);
  }
  // DWORD-aligned storage so the header's fields are aligned.
  std::vector<uint8_t> bytes_;
};

// Every class and style the dialog provider tells apart: all button and
// static types, edits, lists, combo boxes, scroll bars, common controls.
// Item ids start at 1000, in this order.
const std::vector<DlgItem>& AllControlsItems();
// A modeless top-level dialog of these items (common controls registered
// first), of the size given in dialog units; null when it cannot be made.
HWND CreateSceneDialog(const char* title, const std::vector<DlgItem>& items, short cx = 400, short cy = 260);

}  // namespace Skinhost
