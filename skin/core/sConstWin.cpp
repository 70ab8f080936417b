/*
 * Wraps the shell's system icon lists, large and small, in two global image list objects that are
 * made on the first start-up call and freed at shut-down.
 */
#include "skin/core/sConstWin.h"

#include "classlib/rtl/Win32.h"

namespace Sconst {

TImageList* LargeShellImages = nullptr;
TImageList* SmallShellImages = nullptr;

namespace {

TImageList* ShellList(UINT flags, const char* name) {
  SHFILEINFOA info{};
  // With SHGFI_SYSICONINDEX the call returns the system's image list handle itself; what lands in
  // info is not read.
  auto handle = reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("", 0, &info, sizeof info, flags));
  auto* list = new TImageList(nullptr);
  // The system owns these images: the list must never destroy them.
  list->SetShareImages(true);
  list->SetHandle(handle);
  list->SetName(name);
  return list;
}

}  // namespace

void InitShellImageLists(bool, bool) {
  if (!LargeShellImages)
    LargeShellImages = ShellList(SHGFI_SYSICONINDEX | SHGFI_SHELLICONSIZE, "sShellLargeImages");
  if (!SmallShellImages)
    SmallShellImages = ShellList(SHGFI_SYSICONINDEX | SHGFI_SMALLICON, "sShellSmallImages");
}

void WinFinalization() {
  System::FreeAndNil(SmallShellImages);
  System::FreeAndNil(LargeShellImages);
}

}  // namespace Sconst
