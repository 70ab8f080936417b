/*
 * Wraps the Windows clipboard in one shared object, made when Clipboard() is first called. Open
 * and Close count nested calls, so a method can open for itself while its caller holds the
 * clipboard open to put several formats on it. Writers call Open, Adding and SetClipboardData in
 * that order, and the first of them in an opening clears the old content. A handle the system
 * accepts belongs to the system from then on.
 */
#include "classlib/win/Clipbrd.h"

#include <cstring>

#include "classlib/win/Controls.h"

namespace {
TClipboard* g_clipboard = nullptr;
}  // namespace

TClipboard::~TClipboard() {
  if (openRefCount_ > 0) {
    // However many calls are outstanding, a count of 1 lets the single Close below release the
    // clipboard.
    openRefCount_ = 1;
    Close();
  }
  if (wnd_) Controls::DeallocateHWnd(wnd_);
}

void TClipboard::Open() {
  if (openRefCount_ == 0) {
    // The clipboard's owner: a window of our own.
    if (!wnd_) wnd_ = Controls::AllocateHWnd(TWndMethod());
    // Another program may hold it for a moment.
    bool opened = false;
    // Ten tries with 10 ms after each failure hold the caller up for about a tenth of a second. If
    // all fail, the count is unchanged and no Close is due.
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
      opened = OpenClipboard(wnd_) != 0;
      if (!opened) Sleep(10);
    }
    if (!opened) throw EClipboardException("Cannot open clipboard");
    emptied_ = false;
  }
  ++openRefCount_;
}

void TClipboard::Close() {
  // A surplus Close is ignored, so the count cannot go below zero.
  if (openRefCount_ == 0) return;
  if (--openRefCount_ == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  try {
    EmptyClipboard();
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

// The first format added while open empties the clipboard: what is put on
// it replaces everything that was there.
void TClipboard::Adding() {
  if (openRefCount_ > 0 && !emptied_) {
    emptied_ = true;
    EmptyClipboard();
  }
}

bool TClipboard::HasFormat(UINT Format) {
  return IsClipboardFormatAvailable(Format) != 0;
}

Integer TClipboard::FormatCount() {
  return CountClipboardFormats();
}

UINT TClipboard::Formats(Integer Index) {
  Open();
  UINT f = 0;
  for (Integer i = 0;; ++i) {
    f = EnumClipboardFormats(f);
    // Passing 0 starts the enumeration, and each result leads to the next. It ends with 0, which
    // is also the answer for an Index past the last format or below zero.
    if (f == 0 || i == Index) break;
  }
  Close();
  return f;
}

HANDLE TClipboard::GetAsHandle(UINT Format) {
  Open();
  // The handle still belongs to the clipboard; the caller must not free it.
  HANDLE h = GetClipboardData(Format);
  Close();
  return h;
}

void TClipboard::SetAsHandle(UINT Format, HANDLE Value) {
  Open();
  Adding();
  bool ok = SetClipboardData(Format, Value) != nullptr;
  Close();
  // After a failure Value is still the caller's to free; after success it is the system's.
  if (!ok) throw EClipboardException("Cannot put data on the clipboard");
}

AnsiString TClipboard::AsText() {
  AnsiString r;
  Open();
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    // Up to the first NUL, never past the block.
    SIZE_T size = GlobalSize(h);
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      SIZE_T n = 0;
      while (n < size && p[n]) ++n;
      r.assign(p, n);
      GlobalUnlock(h);
    }
  }
  Close();
  return r;
}

void TClipboard::SetTextBuf(const char* Buffer) {
  size_t n = std::strlen(Buffer);
  // The clipboard needs a movable block. One byte more than the length makes room for the closing
  // NUL.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n + 1);
  if (!h) throw EOutOfResources("Out of memory for the clipboard");
  char* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, Buffer, n + 1);
  GlobalUnlock(h);
  Open();
  Adding();
  bool ok = SetClipboardData(CF_TEXT, h) != nullptr;
  Close();
  if (!ok) {
    // The system did not take the block, so it is still ours to free.
    GlobalFree(h);
    throw EClipboardException("Cannot put data on the clipboard");
  }
}

void TClipboard::SetAsText(const AnsiString& Value) {
  SetTextBuf(Value.c_str());
}

void TClipboard::AssignBitmap(TBitmap* Bitmap) {
  // A device-dependent copy; the system makes the DIB formats from it.
  HBITMAP copy = static_cast<HBITMAP>(CopyImage(Bitmap->Handle(), IMAGE_BITMAP, 0, 0, 0));
  if (!copy) throw EClipboardException("Cannot copy the bitmap");
  Open();
  Adding();
  bool ok = SetClipboardData(CF_BITMAP, copy) != nullptr;
  Close();
  if (!ok) {
    DeleteObject(copy);
    throw EClipboardException("Cannot put data on the clipboard");
  }
}

void TClipboard::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    AssignBitmap(b);
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source))
    if (auto* b = dynamic_cast<TBitmap*>(p->Graphic())) {
      AssignBitmap(b);
      return;
    }
  TPersistent::Assign(Source);
}

void TClipboard::AssignTo(TPersistent* Dest) {
  TBitmap* b = dynamic_cast<TBitmap*>(Dest);
  // A picture receives the image through its own bitmap.
  if (auto* p = dynamic_cast<TPicture*>(Dest)) b = p->Bitmap();
  if (!b) {
    TPersistent::AssignTo(Dest);
    return;
  }
  Open();
  HBITMAP copy = nullptr;
  // Copied while the clipboard is open, because the original stays its property. The copy is a DIB
  // section that b can take over.
  if (HANDLE h = GetClipboardData(CF_BITMAP))
    copy = static_cast<HBITMAP>(CopyImage(h, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  Close();
  // Thrown after Close, so a missing picture does not leave the clipboard open.
  if (!copy) throw EClipboardException("The clipboard holds no picture");
  b->SetHandle(copy);
}

TClipboard* Clipboard() {
  if (!g_clipboard) g_clipboard = new TClipboard;
  return g_clipboard;
}

// The old object is handed to the caller and no longer deleted here. After a null, the next call
// to Clipboard() makes a new one.
TClipboard* SetClipboard(TClipboard* NewClipboard) {
  TClipboard* old = g_clipboard;
  g_clipboard = NewClipboard;
  return old;
}

namespace Clipbrd {

void Initialization() {}

// Deletes whichever object is current, including one put in by SetClipboard.
void Finalization() {
  delete g_clipboard;
  g_clipboard = nullptr;
}

}  // namespace Clipbrd
