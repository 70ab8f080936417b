// The clipboard object: text, bitmaps and raw formats, with nested
// Open/Close around several operations.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Exceptions.h"
#include "classlib/win/Graphics.h"

class TClipboard : public TPersistent {
  MX_CLASS(TClipboard, TPersistent)
 public:
  TClipboard() = default;
  ~TClipboard() override;
  // Nested: the first Open opens the system clipboard, the last Close
  // closes it. Raises EClipboardException when another program holds it.
  void Open();
  void Close();
  void Clear();
  bool HasFormat(UINT Format);
  Integer FormatCount();
  UINT Formats(Integer Index);
  AnsiString AsText();
  void SetAsText(const AnsiString& Value);
  void SetTextBuf(const char* Buffer);
  HANDLE GetAsHandle(UINT Format);
  // Takes ownership of Value (the system's, once placed).
  void SetAsHandle(UINT Format, HANDLE Value);
  // A TBitmap or TPicture holding one goes on as CF_BITMAP (and its DIB).
  void Assign(TPersistent* Source) override;

 protected:
  // Into a TBitmap or TPicture: the clipboard's bitmap.
  void AssignTo(TPersistent* Dest) override;

 private:
  void Adding();
  void AssignBitmap(TBitmap* Bitmap);
  Integer openRefCount_ = 0;
  HWND wnd_ = nullptr;
  bool emptied_ = false;
};

MX_DECLARE_EXCEPTION(EClipboardException, Exception)

// The one clipboard object of the program.
TClipboard* Clipboard();
// Replaces it (the old one is returned, not freed).
TClipboard* SetClipboard(TClipboard* NewClipboard);

namespace Clipbrd {
void Initialization();
void Finalization();
}  // namespace Clipbrd
