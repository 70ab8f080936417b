/*
 * Keeps a Windows image list in step with a collection of encoded picture files and draws the
 * pictures with per-pixel alpha. An item holds a file's bytes; they are decoded, resampled to the
 * list's size and appended to the Windows list as an icon. The virtual list holds no files: it
 * renders a linked alpha list at its own size and rebuilds when the change link fires. In both
 * lists updating_ holds back change handling during their own edits, and generated_ records that
 * the Windows list was filled. A shared glyph list is built on first request.
 */
#include "skin/graphics/acAlphaImageListWin.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/Filer.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "skin/graphics/acPNGWin.h"
#include "skin/graphics/acPaintTypes.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtils.h"

using Acraster::pf24bit;
using Acraster::pf32bit;

namespace {

const uint8_t* Bytes(const TMemoryStream* s) {
  return static_cast<const uint8_t*>(s->Memory());
}
size_t Length(TMemoryStream* s) {
  return size_t(s->Size());
}

// The bitmap's pixels as a 32-bit raster (a copy; the bitmap is unchanged).
TacRaster Copy32(TBitmap* bmp) {
  TacRaster r = Acraster::RasterOf(bmp);
  TacRaster copy(r);
  if (copy.PixelFormat() != pf32bit) copy.SetPixelFormat(pf32bit);
  return copy;
}

// Copies the area both sizes have in common, so a smaller picture leaves the rest of the bitmap as
// it was. The format is changed before the raster is taken because Row32 needs 32-bit rows.
void CopyInto(TBitmap* bmp, const TacRaster& r) {
  if (bmp->PixelFormat() != pf32bit) bmp->SetPixelFormat(pf32bit);
  TacRaster t = Acraster::RasterOf(bmp);
  for (int32_t y = 0; y < std::min(t.Height(), r.Height()); ++y)
    std::memcpy(t.Row32(y), r.Row32(y), size_t(std::min(t.Width(), r.Width())) * 4);
}

// Copies a rectangle of a DC into a raster-backed bitmap and back.
void BltFromDC(TBitmap* work, HDC dc, Integer x, Integer y) {
  BitBlt(work->Canvas()->Handle(), 0, 0, work->Width(), work->Height(), dc, x, y, SRCCOPY);
  // GDI may queue its calls. The callers read the bitmap's memory directly afterwards, so the copy
  // has to be finished by then.
  GdiFlush();
}
void BltToDC(TBitmap* work, HDC dc, Integer x, Integer y) {
  BitBlt(dc, x, y, work->Width(), work->Height(), work->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Blends a picture over the canvas at (x, y) as the lists draw their items.
void BlendOverCanvas(const TacRaster& picture, TCanvas* canvas, Integer x, Integer y) {
  std::unique_ptr<TBitmap> work(Acraster::NewBmp32(picture.Width(), picture.Height()));
  BltFromDC(work.get(), canvas->Handle(), x, y);
  TacRaster w = Acraster::RasterOf(work.get());
  TacRaster s(picture);
  // The background is the target itself, already filled from the canvas, so half-transparent
  // pixels mix with what the canvas shows.
  const TacBGRaster bg{&w, 0, 0, 0, true};
  const TRect all{0, 0, picture.Width(), picture.Height()};
  Sgraphutils::CopyBmp32(all, all, w, &s, bg, false, clNone, 0, false);
  BltToDC(work.get(), canvas->Handle(), x, y);
}

// Sizes below 1 are raised to 1, so the result has pixels even for a list of width or height 0.
TacRaster Blank(Integer w, Integer h) {
  return TacRaster(std::max(1, w), std::max(1, h), pf32bit);
}

}  // namespace

// ------------------------------------------------------------ items ----

TsImgListItem::TsImgListItem(TCollection* Collection)
    : TCollectionItem(Collection), data_(new TMemoryStream) {}

TsImgListItem::~TsImgListItem() {
  delete data_;
}

// The bytes are copied into this item's own stream, because each item deletes its stream in its
// destructor. The cached picture is dropped, as it was rendered from the old bytes.
void TsImgListItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TsImgListItem*>(Source)) {
    ImageFormat = s->ImageFormat;
    PixelFormat = s->PixelFormat;
    OrigWidth = s->OrigWidth;
    OrigHeight = s->OrigHeight;
    data_->Clear();
    if (s->data_->Size() > 0) data_->WriteBuffer(s->data_->Memory(), Integer(s->data_->Size()));
    data_->SetPosition(0);
    CacheBmp = TacRaster();
    return;
  }
  TCollectionItem::Assign(Source);
}

void TsImgListItem::AssignTo(TPersistent* Dest) {
  if (auto* d = dynamic_cast<TsImgListItem*>(Dest)) {
    d->Assign(this);
    return;
  }
  TCollectionItem::AssignTo(Dest);
}

// The file bytes are not among the properties registered in Initialization, so they travel with
// the form as the binary property ImgData. The last argument states that there is data to write,
// so an item without bytes still writes the property, with nothing in it.
void TsImgListItem::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "ImgData",
      [this](TStream& s) {
        data_->Clear();
        data_->LoadFromStream(&s);
        data_->SetPosition(0);
      },
      [this](TStream& s) {
        if (data_->Size() > 0) s.WriteBuffer(data_->Memory(), Integer(data_->Size()));
      },
      true);
}

TsImgListItems::TsImgListItems(TsAlphaImageList* AOwner)
    : TCollection(TsImgListItem::StaticClass()), owner_(AOwner) {}

TPersistent* TsImgListItems::GetOwner() {
  return owner_;
}

// ------------------------------------------------------- alpha list ----

TsAlphaImageList::TsAlphaImageList(TComponent* AOwner)
    : TImageList(AOwner), items_(new TsImgListItems(this)) {
  TCustomImageList::SetBkColor(clNone);
}

TsAlphaImageList::~TsAlphaImageList() {
  updating_ = true;  // no change calls while the items go
  delete items_;
}

// While a form is being loaded the items have not arrived yet, so the work is left to Loaded.
void TsAlphaImageList::AfterConstruction() {
  TImageList::AfterConstruction();
  if (ComponentState().Contains(csLoading)) return;
  if (!HandleAllocated()) CreateImgList();
  if (!generated_) {
    GenerateStdList();
    // As after loading: a list made in code announces its changes from now
    // on, even while it has no items yet (linked lists rely on it).
    generated_ = true;
  }
}

void TsAlphaImageList::Loaded() {
  TImageList::Loaded();
  if (!HandleAllocated()) CreateImgList();
  // A list read into an existing object was generated before its items came.
  if (!generated_ || items_->Count() != ImageList_GetImageCount(Handle())) {
    GenerateStdList();
    generated_ = true;
  }
}

void TsAlphaImageList::CreateImgList() {
  Handle();  // created with ILC_COLOR32 (and ILC_MASK when masked)
}

void TsAlphaImageList::KillImgList() {
  SetHandle(nullptr);
}

void TsAlphaImageList::SetItems(TsImgListItems* Value) {
  items_->Assign(Value);
}

// Cached pictures are dropped whichever way the switch goes, so turning the cache off frees their
// memory and turning it on starts afresh.
void TsAlphaImageList::SetUseCache(bool Value) {
  useCache_ = Value;
  for (Integer i = 0; i < items_->Count(); ++i) items_->GetItem(i)->CacheBmp = TacRaster();
}

TColor TsAlphaImageList::GetBkColor() {
  return bkColor_ != TColor(0x1FFFFFFF) ? bkColor_ : BkColor();
}

// 0x1FFFFFFF serves as the mark for "no colour set": the base list then receives clNone, and
// GetBkColor answers with the base list's colour instead of the mark.
void TsAlphaImageList::SetBkColor(TColor Value) {
  bkColor_ = Value;
  TCustomImageList::SetBkColor(Value == TColor(0x1FFFFFFF) ? clNone : Value);
}

// The size is taken from another Windows list. With a null handle, or when the query fails, the
// present size stays.
void TsAlphaImageList::SetNewDimensions(HIMAGELIST Value) {
  int w = 0, h = 0;
  if (Value && ImageList_GetIconSize(Value, &w, &h)) {
    TCustomImageList::SetWidth(w);
    TCustomImageList::SetHeight(h);
  }
}

// Index -1 makes ImageList_ReplaceIcon append. The image list keeps its own copy of the icon's
// pixels, so the icon is destroyed at once. Returns the new index, or -1 when the icon could not
// be made or added.
Integer TsAlphaImageList::AppendPicture(TacRaster& picture) {
  HICON icon = Acpng::MakeCompIcon(picture);
  if (!icon) return -1;
  const int i = ImageList_ReplaceIcon(Handle(), -1, icon);
  DestroyIcon(icon);
  return i;
}

// Rebuilds the Windows list from the items so that image i belongs to item i. A blank picture
// stands in for an item that cannot be decoded, since leaving it out would shift the images after
// it. The earlier value of updating_ is put back rather than false, so a rebuild inside a longer
// update does not end that update.
void TsAlphaImageList::GenerateStdList() {
  if (!HandleAllocated()) return;
  const bool was = updating_;
  updating_ = true;
  // Index -1 removes all images.
  ImageList_Remove(Handle(), -1);
  for (Integer i = 0; i < items_->Count(); ++i) {
    TsImgListItem* item = items_->GetItem(i);
    item->ImgData()->SetPosition(0);
    TacRaster picture;
    try {
      TacRaster natural = Acalphaimagelist::DecodeItem(item->ImageFormat, Bytes(item->ImgData()),
                                                       Length(item->ImgData()), &item->PixelFormat);
      item->OrigWidth = natural.Width();
      item->OrigHeight = natural.Height();
      picture = Acalphaimagelist::Resample(natural, Width(), Height());
    } catch (const Exception&) {
      picture = TacRaster();
    }
    if (picture.Empty()) picture = Blank(Width(), Height());
    // When the picture itself cannot be turned into an icon, a blank one is tried, again to keep
    // the indexes in step.
    if (AppendPicture(picture) < 0) {
      TacRaster blank = Blank(Width(), Height());
      AppendPicture(blank);
    }
  }
  // An empty collection leaves generated_ as it was; AfterConstruction and Loaded set it
  // themselves.
  if (items_->Count() > 0) generated_ = true;
  updating_ = was;
}

// Handles images put straight into the Windows list, without an item. Where the colour plane has
// no alpha at all, its pixels are made opaque and the image is replaced in place under the same
// index; images that already have alpha are left alone.
void TsAlphaImageList::RepairDirectImages() {
  const int n = ImageList_GetImageCount(Handle());
  for (int i = 0; i < n; ++i) {
    HICON icon = ImageList_GetIcon(Handle(), i, ILD_NORMAL);
    if (!icon) continue;
    ICONINFO ii{};
    if (GetIconInfo(icon, &ii)) {
      TacRaster r = Acpng::IconRaster(icon);
      bool alpha = false;
      // IconRaster takes alpha from the mask when the colours have none: look
      // at the colour plane itself.
      TBitmap colour;
      colour.SetHandle(ii.hbmColor);
      // The colour bitmap now belongs to the TBitmap, which frees it. The mask from GetIconInfo
      // remains this method's to delete, which happens after the repair because the new icon is
      // built with it.
      ii.hbmColor = nullptr;
      colour.SetPixelFormat(pf32bit);
      TacRaster c = Acraster::RasterOf(&colour);
      for (int32_t y = 0; y < c.Height() && !alpha; ++y)
        for (int32_t x = 0; x < c.Width(); ++x)
          if (c.Row32(y)[x].A) alpha = true;
      if (!alpha && !c.Empty()) {
        for (int32_t y = 0; y < c.Height(); ++y)
          for (int32_t x = 0; x < c.Width(); ++x) {
            TsColor& p = c.Row32(y)[x];
            // All alpha bytes are 0 at this point, so C() compares the bare colour. Pure magenta
            // keeps alpha 0 and every other colour gets 255.
            if (p.C() != 0x00FF00FF) p.A = 255;
          }
        colour.Dormant();
        ICONINFO ni{};
        ni.fIcon = TRUE;
        ni.hbmColor = colour.Handle();
        ni.hbmMask = ii.hbmMask;
        // CreateIconIndirect copies both bitmaps, so neither is given away here.
        HICON fixed = CreateIconIndirect(&ni);
        if (fixed) {
          ImageList_ReplaceIcon(Handle(), i, fixed);
          DestroyIcon(fixed);
        }
      }
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
    }
    DestroyIcon(icon);
  }
}

// Compares the number of items with the number of Windows images to find out what happened. With 5
// items and 3 images the Windows list is rebuilt and the change announced; with equal numbers it
// is just announced. With 3 items and 5 images, someone added images directly: the change is
// announced and the images get their alpha repaired. At design time the change is announced and
// nothing is rebuilt.
void TsAlphaImageList::Change() {
  if (updating_ || !HandleAllocated() || ComponentState().Contains(csLoading) || !generated_) return;
  const Integer images = ImageList_GetImageCount(Handle());
  const bool designing = ComponentState().Contains(csDesigning);
  if (items_->Count() < images || designing) {
    TImageList::Change();
    if (designing) return;
  }
  if (items_->Count() >= images) {
    if (items_->Count() > images) {
      GenerateStdList();
    }
    TImageList::Change();
    return;
  }
  updating_ = true;
  RepairDirectImages();
  updating_ = false;
}

// The common source of pictures for drawing and for bitmaps. An item with bytes is decoded from
// them at the requested size, so enlarging does not start from the small Windows image. An index
// without an item, or whose item has no bytes, falls back to the Windows image and resamples that.
// An empty raster means failure: no Windows list, a bad index or size, or data that cannot be
// decoded.
TacRaster TsAlphaImageList::Render(Integer Index, Integer W, Integer H, bool cacheAnySize) {
  if (!HandleAllocated() || Index < 0 || W <= 0 || H <= 0) return {};
  if (Index < items_->Count() && items_->GetItem(Index)->ImgData()->Size() > 0) {
    TsImgListItem* item = items_->GetItem(Index);
    if (useCache_ && item->CacheBmp.Width() == W && item->CacheBmp.Height() == H) return item->CacheBmp;
    // An item caches one size at a time, and a request for another size drops it even if the new
    // picture is not stored. With 16 x 16 cached in a 16 x 16 list, a 32 x 32 request without
    // cacheAnySize leaves the cache empty, and the next 16 x 16 request decodes again.
    item->CacheBmp = TacRaster();
    TacRaster r;
    try {
      r = Acalphaimagelist::RenderItem(item->ImageFormat, Bytes(item->ImgData()), Length(item->ImgData()), W,
                                       H);
    } catch (const Exception&) {
      return {};
    }
    if (useCache_ && (cacheAnySize || (W == Width() && H == Height()))) item->CacheBmp = r;
    return r;
  }
  if (Index >= ImageList_GetImageCount(Handle())) return {};
  HICON icon = ImageList_GetIcon(Handle(), Index, ILD_NORMAL);
  if (!icon) return {};
  TacRaster r = Acpng::IconRaster(icon);
  DestroyIcon(icon);
  return Acalphaimagelist::Resample(r, W, H);
}

// The bitmap's own size decides the size of the picture. On false its pixels are unchanged.
bool TsAlphaImageList::GetBitmap32(Integer Index, TBitmap* Image) {
  if (!Image || Image->Empty()) return false;
  TacRaster r = Render(Index, Image->Width(), Image->Height(), false);
  if (r.Empty()) return false;
  CopyInto(Image, r);
  return true;
}

// The caller owns the new bitmap. Null is returned when the index or size gives no picture.
TBitmap* TsAlphaImageList::CreateBitmap32(Integer Index, Integer W, Integer H) {
  TacRaster r = Render(Index, W, H, true);
  if (r.Empty()) return nullptr;
  TBitmap* b = Acraster::NewBmp32(W, H);
  CopyInto(b, r);
  return b;
}

// The picture goes into the Windows list first and the item is added after that has worked, so a
// file that cannot be decoded or added leaves no item behind. The item keeps the file's original
// bytes, which later renderings at other sizes start from.
bool TsAlphaImageList::TryLoadFromFile(const AnsiString& FileName) {
  if (!HandleAllocated()) return false;
  TMemoryStream file;
  try {
    file.LoadFromFile(FileName);
  } catch (const Exception&) {
    return false;
  }
  TsImageFormat format;
  if (!Acalphaimagelist::ImageFormatOf(Bytes(&file), Length(&file), FileName, format)) return false;
  TacRaster picture;
  TPixelFormat pf = pf32bit;
  Integer w = 0, h = 0;
  try {
    TacRaster natural = Acalphaimagelist::DecodeItem(format, Bytes(&file), Length(&file), &pf);
    w = natural.Width();
    h = natural.Height();
    picture = Acalphaimagelist::Resample(natural, Width(), Height());
  } catch (const Exception&) {
    picture = TacRaster();
  }
  bool ok = false;
  if (!picture.Empty()) {
    const bool was = updating_;
    updating_ = true;
    ok = AppendPicture(picture) >= 0;
    updating_ = was;
  }
  if (ok) {
    TsImgListItem* item = items_->AddItem();
    item->ImgData()->WriteBuffer(file.Memory(), Integer(file.Size()));
    item->ImgData()->SetPosition(0);
    item->ImageFormat = format;
    item->PixelFormat = pf;
    item->OrigWidth = w;
    item->OrigHeight = h;
  }
  // Called with updating_ restored and the item in place, so Change sees the item and image counts
  // as they now are.
  Change();
  return ok;
}

void TsAlphaImageList::LoadFromFile(const AnsiString& FileName) {
  if (!TryLoadFromFile(FileName))
    Forms::ShowMessageBox("Cannot load " + FileName + "\r\n" + "Invalid or unexpected image format.", "",
                          MB_OK | MB_ICONERROR);
}

// The bitmap becomes an item by being saved as a 32-bit BMP, so it is later rendered like a loaded
// file. The second bitmap is ignored. The result is the index in the Windows list, -1 for an empty
// bitmap or a failed append.
Integer TsAlphaImageList::Add(TBitmap* Image, TBitmap*) {
  if (!Image || Image->Empty()) return -1;
  std::unique_ptr<TBitmap> copy(new TBitmap);
  copy->Assign(Image);
  if (copy->PixelFormat() != pf32bit) {
    // Transparency is asked of the original and turned into alpha before saving. Without a
    // transparent colour, clNone is passed as the key.
    const bool transparent = Image->Transparent();
    const TColor key = transparent ? Image->TransparentColor() : clNone;
    copy->SetPixelFormat(pf32bit);
    TacRaster r = Acraster::RasterOf(copy.get());
    Salphagraph::FillAlphaRect(r, TRect{0, 0, r.Width(), r.Height()}, 255, key);
  }
  const std::vector<uint8_t> bmp = copy->SaveToBytes();
  TsImgListItem* item = items_->AddItem();
  item->ImgData()->WriteBuffer(bmp.data(), Integer(bmp.size()));
  item->ImgData()->SetPosition(0);
  item->ImageFormat = ifBMP32;
  item->PixelFormat = pf32bit;
  item->OrigWidth = copy->Width();
  item->OrigHeight = copy->Height();
  TacRaster r = Copy32(copy.get());
  TacRaster picture = Acalphaimagelist::Resample(r, Width(), Height());
  const bool was = updating_;
  updating_ = true;
  const Integer index = AppendPicture(picture);
  updating_ = was;
  // If the append failed, the items outnumber the images here, and Change rebuilds the Windows
  // list from the items.
  Change();
  return index;
}

// Both indexes must name existing items; otherwise nothing moves. The image is moved along with
// its item, if the Windows list reaches that far, because the two are matched by index alone.
void TsAlphaImageList::MoveItem(Integer CurIndex, Integer NewIndex) {
  if (CurIndex < 0 || CurIndex >= items_->Count() || NewIndex < 0 || NewIndex >= items_->Count()) return;
  items_->GetItem(CurIndex)->SetIndex(NewIndex);
  const bool was = updating_;
  // Holds back a change call from the image move, so the change is announced once both orders
  // agree again.
  updating_ = true;
  if (CurIndex < TCustomImageList::Count() && NewIndex < TCustomImageList::Count()) Move(CurIndex, NewIndex);
  updating_ = was;
  Change();
}

// Frees the file bytes and cached pictures but keeps the items and the Windows images. Render
// finds no bytes afterwards and falls back to those images, so they are no longer rendered from
// the files at other sizes.
void TsAlphaImageList::ItemsClear() {
  for (Integer i = 0; i < items_->Count(); ++i) {
    items_->GetItem(i)->ImgData()->Clear();
    items_->GetItem(i)->CacheBmp = TacRaster();
  }
}

// The flag is cleared, not counted down, so a single call ends the update however many were begun.
void TsAlphaImageList::AcEndUpdate(bool DoChange) {
  updating_ = false;
  if (DoChange) Change();
}

// Replaces the items with copies of the source's and rebuilds the Windows list from them at this
// list's own size. Without a Windows list here nothing is copied, so Assign creates one first. The
// source's background is set to none on the way; Assign reads that colour before it calls this.
void TsAlphaImageList::CopyImages(TsAlphaImageList* Source) {
  if (!HandleAllocated() || !Source) return;
  if (Source->HandleAllocated()) ImageList_SetBkColor(Source->Handle(), CLR_NONE);
  items_->Clear();
  for (Integer i = 0; i < Source->items_->Count(); ++i) items_->AddItem()->Assign(Source->items_->GetItem(i));
  GenerateStdList();
}

void TsAlphaImageList::Assign(TPersistent* Source) {
  // Assigning null drops the Windows list and leaves the items as they are.
  if (!Source) {
    KillImgList();
    return;
  }
  if (auto* s = dynamic_cast<TsAlphaImageList*>(Source)) {
    AcBeginUpdate();
    Clear();
    SetMasked(s->Masked());
    SetImageType(s->ImageType());
    SetDrawingStyle(s->DrawingStyle());
    SetShareImages(s->ShareImages());
    if (s->HandleAllocated()) {
      SetNewDimensions(s->Handle());
    } else {
      TCustomImageList::SetWidth(s->Width());
      TCustomImageList::SetHeight(s->Height());
    }
    // The Windows list is made anew after the mask setting, image type and size are known, since
    // these are fixed when it is created.
    KillImgList();
    CreateImgList();
    if (s->HandleAllocated()) {
      const COLORREF c = ImageList_GetBkColor(s->Handle());
      // Translates the Windows colour back to the marks used here: CLR_NONE becomes 0x1FFFFFFF,
      // which SetBkColor understands as no colour.
      TColor bk = c == CLR_NONE ? TColor(0x1FFFFFFF) : c == CLR_DEFAULT ? TColor(0x20000000) : TColor(c);
      SetBkColor(bk);
    }
    SetBlendColor(s->BlendColor());
    CopyImages(s);
    // The update ends without a change call; linked lists are not told by this assignment.
    AcEndUpdate(false);
    return;
  }
  TImageList::Assign(Source);
}

void TsAlphaImageList::AssignTo(TPersistent* Dest) {
  if (auto* d = dynamic_cast<TsAlphaImageList*>(Dest)) {
    d->Assign(this);
    return;
  }
  TImageList::AssignTo(Dest);
}

// PNG and BMP items are blended from their own pictures, which keeps soft edges. Icon items, and
// images without an item, are drawn by Windows as icons. The style and enabled arguments have no
// effect here.
void TsAlphaImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT, bool) {
  if (!HandleAllocated() || Index < 0 || !Canvas) return;
  if (Index < items_->Count() && items_->GetItem(Index)->ImageFormat != ifICO) {
    TacRaster r = Render(Index, Width(), Height(), true);
    if (!r.Empty()) BlendOverCanvas(r, Canvas, X, Y);
    return;
  }
  // With a background colour set, the image list would fill in the transparent parts of the icon
  // with it.
  ImageList_SetBkColor(Handle(), CLR_NONE);
  HICON icon = ImageList_GetIcon(Handle(), Index, ILD_TRANSPARENT);
  if (!icon) return;
  DrawIconEx(Canvas->Handle(), X, Y, icon, Width(), Height(), 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

// ----------------------------------------------------- virtual list ----

TsVirtualImageList::TsVirtualImageList(TComponent* AOwner)
    : TCustomImageList(AOwner), link_(new TChangeLink) {
  SetDrawingStyle(dsTransparent);
  link_->OnChange = System::MethodOf<&TsVirtualImageList::ImageListChange>(this);
}

// The link is unregistered before it is deleted; otherwise the alpha list would be left holding a
// pointer to a freed link and use it at its next change.
TsVirtualImageList::~TsVirtualImageList() {
  updating_ = true;
  if (alphaImageList_) alphaImageList_->UnRegisterChanges(link_);
  delete link_;
  ClearItems();
}

void TsVirtualImageList::AfterConstruction() {
  TCustomImageList::AfterConstruction();
  if (ComponentState().Contains(csLoading)) return;
  if (!HandleAllocated()) CreateImgList();
  UpdateList(false);
}

// An unforced update does nothing when the pictures were already made, for instance by setting the
// linked list while the form was read.
void TsVirtualImageList::Loaded() {
  TCustomImageList::Loaded();
  if (!HandleAllocated()) CreateImgList();
  UpdateList(false);
}

// When the linked list is removed, the reference is dropped here, so no later drawing uses a dead
// pointer.
void TsVirtualImageList::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomImageList::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == alphaImageList_) SetAlphaImageList(nullptr);
}

void TsVirtualImageList::Change() {
  if (!updating_) TCustomImageList::Change();
}

void TsVirtualImageList::CreateImgList() {
  Handle();
}

void TsVirtualImageList::KillImgList() {
  SetHandle(nullptr);
}

// Reports the linked list's images, not those of the Windows list held here; 0 without a link or
// while the linked list has no Windows list.
Integer TsVirtualImageList::Count() const {
  return alphaImageList_ && alphaImageList_->HandleAllocated() ? alphaImageList_->TCustomImageList::Count()
                                                               : 0;
}

// The old link and free notification are withdrawn before the new ones are set up, so changes of
// the former list no longer cause rebuilds. Null is allowed and empties this list.
void TsVirtualImageList::SetAlphaImageList(TsAlphaImageList* Value) {
  if (alphaImageList_) {
    alphaImageList_->UnRegisterChanges(link_);
    alphaImageList_->RemoveFreeNotification(this);
  }
  alphaImageList_ = Value;
  if (Value) {
    Value->RegisterChanges(link_);
    Value->FreeNotification(this);
  }
  UpdateList(true);
}

// The same value returns early, which spares a rebuild. A new one needs a fresh Windows list and
// all pictures rendered again, hence the forced update.
void TsVirtualImageList::SetWidth(Integer Value) {
  if (Value == Width()) return;
  TCustomImageList::SetWidth(Value);  // drops the Windows list of the old size
  if (!HandleAllocated()) CreateImgList();
  UpdateList(true);
}

void TsVirtualImageList::SetHeight(Integer Value) {
  if (Value == Height()) return;
  TCustomImageList::SetHeight(Value);  // drops the Windows list of the old size
  if (!HandleAllocated()) CreateImgList();
  UpdateList(true);
}

// The cache is filled during a rebuild and nowhere else, so switching it on has to force one;
// switching it off empties it the same way.
void TsVirtualImageList::SetUseCache(bool Value) {
  useCache_ = Value;
  UpdateList(true);
}

void TsVirtualImageList::ImageListChange(TObject*) {
  UpdateList(true);
}

// Unless forced, rebuilds just once. It does nothing while updating_ is set, which also stops a
// rebuild from starting another.
void TsVirtualImageList::UpdateList(bool Force) {
  if (updating_ || (!Force && generated_)) return;
  GenerateStdList();
  // Replaces the true that GenerateStdList set: when the linked list has no images yet, the next
  // unforced update tries again.
  generated_ = Count() > 0;
  Change();
}

void TsVirtualImageList::ClearItems() {
  cache_.clear();
}

// Renders the linked list's images at this list's size into the Windows list and, with the cache
// on, into cache_.
void TsVirtualImageList::GenerateStdList() {
  if (!HandleAllocated()) return;
  updating_ = true;
  ClearItems();
  ImageList_Remove(Handle(), -1);
  if (alphaImageList_) {
    const Integer n = Count();
    // Sized in advance so that slots match image indexes. The slot of a picture that fails stays
    // empty, and Cached reports it as null although the Windows list shows a blank.
    if (useCache_) cache_.resize(size_t(n));
    for (Integer i = 0; i < n; ++i) {
      // The false keeps the linked list from caching pictures at this foreign size in its own
      // items.
      TacRaster r = alphaImageList_->Render(i, Width(), Height(), false);
      const bool ok = !r.Empty();
      // An image that cannot be rendered keeps its place with a blank one.
      TacRaster shown = ok ? r : Blank(Width(), Height());
      HICON icon = Acpng::MakeCompIcon(shown);
      if (icon) {
        ImageList_ReplaceIcon(Handle(), -1, icon);
        DestroyIcon(icon);
      }
      if (ok && useCache_) cache_[size_t(i)] = std::move(r);
    }
  }
  generated_ = true;
  updating_ = false;
}

// Null for a bad index, an empty slot or with the cache off. The pointer refers into cache_ and is
// good until the next rebuild clears it, so callers must not keep it.
const TacRaster* TsVirtualImageList::Cached(Integer Index) const {
  if (Index < 0 || size_t(Index) >= cache_.size() || cache_[size_t(Index)].Empty()) return nullptr;
  return &cache_[size_t(Index)];
}

// With the cache on, other sizes are resampled from the cached picture: a 16 x 16 entry is
// enlarged for a 32 x 32 bitmap. With it off, the linked list renders from the file bytes at the
// bitmap's size.
bool TsVirtualImageList::GetBitmap32(Integer Index, TBitmap* Image) {
  if (!HandleAllocated() || Index < 0 || !Image || Image->Empty()) return false;
  if (useCache_) {
    const TacRaster* c = Cached(Index);
    if (!c) return false;
    TacRaster r(*c);
    if (r.Width() != Image->Width() || r.Height() != Image->Height())
      r = Acalphaimagelist::Resample(r, Image->Width(), Image->Height());
    CopyInto(Image, r);
    return true;
  }
  if (!alphaImageList_ || Index >= Count()) return false;
  return alphaImageList_->GetBitmap32(Index, Image);
}

void TsVirtualImageList::AcEndUpdate(bool DoChange) {
  // The flag has to go first, since UpdateList returns at once while it is set.
  updating_ = false;
  UpdateList(true);
  if (DoChange) Change();
}

// With the cache on, an image missing from it is not drawn, and the linked list is not asked. With
// it off, the picture is rendered anew at each drawing.
void TsVirtualImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT, bool) {
  if (!HandleAllocated() || Index < 0 || !Canvas) return;
  if (useCache_) {
    if (const TacRaster* c = Cached(Index)) BlendOverCanvas(*c, Canvas, X, Y);
    return;
  }
  if (!alphaImageList_ || Index >= Count()) return;
  TacRaster r = alphaImageList_->Render(Index, Width(), Height(), false);
  if (!r.Empty()) BlendOverCanvas(r, Canvas, X, Y);
}

// ------------------------------------------------------- functions ----

namespace Acalphaimagelist {

bool HaveMagic(const AnsiString& FileName, const uint8_t* Magic, Integer Size) {
  TMemoryStream file;
  try {
    file.LoadFromFile(FileName);
  } catch (const Exception&) {
    return false;
  }
  // The length is held to 0..8, and the file must be longer than that. With length 0, any file
  // that loads and is not empty matches.
  const size_t n = size_t(std::max(0, std::min(Size, Integer(8))));
  return Length(&file) > n && std::memcmp(file.Memory(), Magic, n) == 0;
}

// Format is left as it was when the file cannot be read or is not recognized.
bool GetImageFormat(const AnsiString& FileName, TsImageFormat& Format) {
  TMemoryStream file;
  try {
    file.LoadFromFile(FileName);
  } catch (const Exception&) {
    return false;
  }
  return ImageFormatOf(Bytes(&file), Length(&file), FileName, Format);
}

// An icon resource goes straight into the Windows list at the list's size, without an item. For
// the other formats the raw resource is kept as a PNG item and the Windows list is rebuilt. A
// missing resource throws before the item is added, so the list stays as it was and the result is
// false.
bool AddImageFromRes(HINSTANCE Instance, TsAlphaImageList* List, const AnsiString& ResName,
                     TsImageFormat Format) {
  if (!List) return false;
  if (Format == ifICO) {
    HICON icon = static_cast<HICON>(
        LoadImageA(Instance, ResName.c_str(), IMAGE_ICON, List->Width(), List->Height(), LR_DEFAULTCOLOR));
    if (!icon) return false;
    const int i = ImageList_ReplaceIcon(List->Handle(), -1, icon);
    DestroyIcon(icon);
    return i != -1;
  }
  try {
    TResourceStream res(Instance, ResName, Streams::rtRCData);
    TsImgListItem* item = List->Items()->AddItem();
    item->ImgData()->WriteBuffer(res.Memory(), Integer(res.Size()));
    item->ImgData()->SetPosition(0);
    item->ImageFormat = ifPNG;
    item->PixelFormat = pf32bit;
    List->GenerateStdList();
    return List->TCustomImageList::Count() == List->Items()->Count();
  } catch (const Exception&) {
    return false;
  }
}

// Draws one cell of an image that holds NumGlyphs states side by side. An image 48 wide with 3
// glyphs has cells of 16; State 2 takes columns 32 to 48, and State 5 is held to 2. Returns the
// cell's size, or 0 x 0 when nothing was drawn.
TSize DrawAlphaImgList(TCustomImageList* ImageList, TBitmap* DestBmp, Integer Left, Integer Top,
                       Integer ImageIndex, Integer Blend, TColor GrayColor, Integer State, Integer NumGlyphs,
                       bool Reflected) {
  (void)GrayColor;  // the lists' glyphs are not greyed here
  if (!ImageList || !DestBmp || DestBmp->Width() == 0 || !ImageList->HandleAllocated() || ImageIndex < 0)
    return {0, 0};
  const Integer count = std::max(1, NumGlyphs);
  const Integer w = ImageList->Width() / count, h = ImageList->Height();
  const Integer state = std::max(0, std::min(State, count - 1));
  const TRect target{Left, Top, Left + w, Top + h};
  const TRect source{w * state, 0, w * state + w, h};
  // The format is settled before the raster is taken, as the 32-bit copying works on it. A bitmap
  // of another depth stays 32-bit afterwards.
  if (DestBmp->PixelFormat() != pf32bit) DestBmp->SetPixelFormat(pf32bit);
  TacRaster dst = Acraster::RasterOf(DestBmp);
  if (auto* alpha = dynamic_cast<TsAlphaImageList*>(ImageList)) {
    TacRaster r = alpha->Render(ImageIndex, alpha->Width(), alpha->Height(), true);
    if (r.Empty()) return {0, 0};
    Sgraphutils::CopyBmp32(target, source, dst, &r, Acpaint::EmptyBG, false, clNone, Blend, Reflected);
  } else if (auto* virt = dynamic_cast<TsVirtualImageList*>(ImageList)) {
    TacRaster r;
    // With the cache on, the cached picture is the sole source, as in DoDraw.
    if (virt->UseCache()) {
      if (const TacRaster* c = virt->Cached(ImageIndex)) r = *c;
    } else if (virt->AlphaImageList() && ImageIndex < virt->Count()) {
      r = virt->AlphaImageList()->Render(ImageIndex, virt->Width(), virt->Height(), false);
    }
    if (r.Empty()) return {0, 0};
    Sgraphutils::CopyBmp32(target, source, dst, &r, Acpaint::EmptyBG, false, clNone, Blend, Reflected);
  } else {
    if (ImageIndex >= ImageList->Count()) return {0, 0};
    // Other lists can just draw a whole image on a canvas, so this is done on a work bitmap and
    // the wanted cell is copied back. Blend and Reflected have no effect here.
    std::unique_ptr<TBitmap> work(Acraster::NewBmp32(ImageList->Width(), h));
    TacRaster wr = Acraster::RasterOf(work.get());
    // The background is placed under the chosen cell, not at 0. For cell 1 of 16 columns, the
    // pixels from Left on go to columns 16 to 32, and those same columns return to Left.
    Acpaint::Blit(wr, source, dst, Left, Top);
    ImageList->Draw(work->Canvas(), 0, 0, ImageIndex, true);
    GdiFlush();
    wr = Acraster::RasterOf(work.get());
    dst = Acraster::RasterOf(DestBmp);
    Acpaint::Blit(dst, target, wr, source.Left, 0);
  }
  return {w, h};
}

// A DC has no raster to blend into, so its pixels are copied to a work bitmap, drawn on and copied
// back. A reflection needs half the height more: 16 becomes 24.
void DrawAlphaImgListDC(TCustomImageList* ImageList, HDC DC, Integer Left, Integer Top, Integer ImageIndex,
                        Integer Blend, TColor GrayColor, Integer State, Integer NumGlyphs, bool Reflected) {
  if (!ImageList) return;
  const Integer h = ImageList->Height() + (Reflected ? ImageList->Height() / 2 : 0);
  std::unique_ptr<TBitmap> work(Acraster::NewBmp32(ImageList->Width(), h));
  BltFromDC(work.get(), DC, Left, Top);
  DrawAlphaImgList(ImageList, work.get(), 0, 0, ImageIndex, Blend, GrayColor, State, NumGlyphs, Reflected);
  BltToDC(work.get(), DC, Left, Top);
}

// Registers the classes and their published properties by name, for reading and writing forms.
// Width and Height of the virtual list are bound to its own setters, so values from a form go
// through its rebuild as well.
void Initialization() {
  Typinfo::RegisterEnum<TsImageFormat>("TsImageFormat", {"ifPNG", "ifICO", "ifBMP32"});
  Typinfo::Register<TsImgListItem>()
      .Prop("ImageFormat", &TsImgListItem::GetImageFormat, &TsImgListItem::SetImageFormat)
      .NoDefault()
      .Prop("PixelFormat", &TsImgListItem::GetPixelFormat, &TsImgListItem::SetPixelFormat)
      .Default(pf32bit);
  Typinfo::Register<TsImgListItems>();
  Typinfo::Register<TsAlphaImageList>()
      .Prop("BkColor", &TsAlphaImageList::GetBkColor, &TsAlphaImageList::SetBkColor)
      .Default(0x1FFFFFFF)
      .Prop("Items", &TsAlphaImageList::Items, &TsAlphaImageList::SetItems)
      .Prop("UseCache", &TsAlphaImageList::UseCache, &TsAlphaImageList::SetUseCache)
      .Default(1);
  Typinfo::Register<TsVirtualImageList>()
      .Prop("AlphaImageList", &TsVirtualImageList::AlphaImageList, &TsVirtualImageList::SetAlphaImageList)
      .Prop("Height", &TsVirtualImageList::GetHeight, &TsVirtualImageList::SetHeight)
      .Default(16)
      .Prop("Width", &TsVirtualImageList::GetWidth, &TsVirtualImageList::SetWidth)
      .Default(16)
      .Prop("UseCache", &TsVirtualImageList::UseCache, &TsVirtualImageList::SetUseCache)
      .Default(1);
}

void Finalization() {}

}  // namespace Acalphaimagelist

// ------------------------------------------------ start-up glyphs ----

namespace Sglyphutils {

// Null until GlyphList is first called and again after Finalization, so it should be reached
// through GlyphList.
TsAlphaImageList* acResImgList = nullptr;
const char* const acGlyphsResNames[acGlyphsResCount] = {"SF", "SR", "SD", "SE", "SC"};

namespace {
bool s_glyphsBuilt = false;

// Creates the list and stores the glyph files in its items; the pictures are left to GlyphList.
// The size is set before CreateImgList so that the Windows list is made at 48 x 16.
void MakeGlyphList() {
  acResImgList = System::Create<TsAlphaImageList>(static_cast<TComponent*>(nullptr));
  acResImgList->TCustomImageList::SetWidth(48);
  acResImgList->TCustomImageList::SetHeight(16);
  acResImgList->CreateImgList();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  for (const char* name : acGlyphsResNames) {
    try {
      // A missing resource throws before AddItem, so it leaves no empty item and the later glyphs
      // move down: without "SR", "SD" gets index 1.
      TResourceStream res(instance, name, Streams::rtRCData);
      TsImgListItem* item = acResImgList->Items()->AddItem();
      item->ImgData()->WriteBuffer(res.Memory(), Integer(res.Size()));
      item->ImgData()->SetPosition(0);
      item->ImageFormat = ifPNG;
      item->PixelFormat = pf32bit;
    } catch (const EResNotFound&) {
      // A module without the glyphs (a test program) starts with fewer.
    }
  }
}

}  // namespace

void Initialization() {
  // The list waits for GlyphList(): its Windows list loads comctl32 (its
  // attach is a good part of a start under Wine) and each of its icons costs
  // round trips to the display server, and a program may never show an edit
  // button.
  s_glyphsBuilt = false;
}

// Builds the list at the first call and hands out the same one afterwards. It stays owned here, so
// callers must not delete it.
TsAlphaImageList* GlyphList() {
  if (!acResImgList) MakeGlyphList();
  if (acResImgList && !s_glyphsBuilt) {
    s_glyphsBuilt = true;
    acResImgList->GenerateStdList();
  }
  return acResImgList;
}

// Clearing the pointer and the flag together lets a later GlyphList call start from nothing
// instead of using the deleted list.
void Finalization() {
  delete acResImgList;
  acResImgList = nullptr;
  s_glyphsBuilt = false;
}

}  // namespace Sglyphutils
