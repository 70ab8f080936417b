/*
 * Wraps a Windows image list that is created when first needed, and notifies listeners when it
 * changes. Handle() builds the list from the stored size and mask settings; changing one of those
 * drops the list with its images, and the next Handle() call starts an empty one. Methods that
 * alter the images finish with Change(), which calls the registered links and then OnChange, or
 * only records the change while an update is open. Lists and links point at each other, so both
 * destructors undo the connection. Index checks rely on Count(), which is 0 while no list exists.
 */
#include "classlib/win/ImgList.h"

#include <algorithm>

#include "classlib/rtl/TypInfo.h"

TChangeLink::~TChangeLink() {
  // Without this the list would keep a pointer to a destroyed link and call it at the next change.
  if (sender_) sender_->UnRegisterChanges(this);
}
void TChangeLink::Change() {
  // Handlers receive the image list as sender, not the link.
  if (OnChange) OnChange(sender_);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(Integer AWidth, Integer AHeight)
    : TComponent(nullptr), width_(AWidth), height_(AHeight) {}

TCustomImageList::~TCustomImageList() {
  // Links may outlive the list. Clearing their sender keeps their destructors from calling
  // UnRegisterChanges on a list that is gone.
  for (TChangeLink* l : links_) l->SetSender(nullptr);
  links_.clear();
  FreeHandle();
}

void TCustomImageList::FreeHandle() {
  // A shared list is only forgotten here, not destroyed. The handle is cleared in both cases, so
  // Handle() can create a new one.
  if (handle_ && !shareImages_) ImageList_Destroy(handle_);
  handle_ = nullptr;
}

HIMAGELIST TCustomImageList::Handle() {
  if (!handle_) {
    UINT flags = ILC_COLOR32 | (masked_ ? ILC_MASK : 0);
    // Starts with room for no images and grows by AllocBy; a zero or negative AllocBy is raised to
    // 1.
    handle_ = ImageList_Create(width_, height_, flags, 0, std::max(1, allocBy_));
    if (!handle_) throw EOutOfResources("Cannot create an image list");
    // SetBkColor only stores the colour while no list exists, so it is applied here. A new system
    // list already has no background, so clNone needs no call.
    if (bkColor_ != clNone)
      ImageList_SetBkColor(handle_, static_cast<COLORREF>(Graphics::ColorToRGB(bkColor_)));
  }
  return handle_;
}

void TCustomImageList::SetHandle(HIMAGELIST Value) {
  FreeHandle();
  handle_ = Value;
  // The size is taken from the adopted list so that Width and Height describe its images. A null
  // Value keeps the old size, and the next Handle() call creates a fresh list.
  if (Value) {
    int w = 0, h = 0;
    ImageList_GetIconSize(Value, &w, &h);
    width_ = w;
    height_ = h;
  }
  Change();
}

// Drops the images along with the list: going from width 16 to 32 with five images leaves Count()
// at 0. When no list exists yet there is nothing to drop, and listeners are not told.
void TCustomImageList::Recreate() {
  if (!handle_) return;
  FreeHandle();
  Change();
}

void TCustomImageList::SetWidth(Integer v) {
  if (v == width_ || v <= 0) return;
  width_ = v;
  Recreate();
}
void TCustomImageList::SetHeight(Integer v) {
  if (v == height_ || v <= 0) return;
  height_ = v;
  Recreate();
}
void TCustomImageList::SetMasked(bool v) {
  if (v == masked_) return;
  masked_ = v;
  Recreate();
}
void TCustomImageList::SetBkColor(TColor v) {
  bkColor_ = v;
  // The colour can be changed on a live list, so the images survive, unlike after a size or mask
  // change. clNone is mapped by hand to CLR_NONE, the system's value for no background.
  if (handle_)
    ImageList_SetBkColor(handle_, v == clNone ? CLR_NONE : static_cast<COLORREF>(Graphics::ColorToRGB(v)));
  Change();
}

Integer TCustomImageList::Count() {
  // Reads handle_ and not Handle(), so that asking for the count does not create a list.
  return handle_ ? ImageList_GetImageCount(handle_) : 0;
}

// A null Image gives -1, while a failed add throws. A bitmap wider than the list's width adds
// several images: 48 pixels into a list of width 16 adds three, and the index of the first is
// returned.
Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image) return -1;
  Image->Dormant();
  if (Mask) Mask->Dormant();
  int i = ImageList_Add(Handle(), Image->Handle(), Mask ? Mask->Handle() : nullptr);
  if (i < 0) throw EInvalidOperation("Failed to add image");
  Change();
  return i;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image) return -1;
  Image->Dormant();
  // clDefault means the bitmap's own transparent colour; other values are converted to RGB.
  COLORREF c = MaskColor == clDefault ? static_cast<COLORREF>(Image->TransparentColor())
                                      : static_cast<COLORREF>(Graphics::ColorToRGB(MaskColor));
  Image->Dormant();
  int i = ImageList_AddMasked(Handle(), Image->Handle(), c);
  if (i < 0) throw EInvalidOperation("Failed to add image");
  Change();
  return i;
}

Integer TCustomImageList::AddIcon(TIcon* Image) {
  if (!Image || !Image->Handle()) return -1;
  // Index -1 tells ImageList_ReplaceIcon to append instead of replacing.
  int i = ImageList_ReplaceIcon(Handle(), -1, Image->Handle());
  if (i < 0) throw EInvalidOperation("Failed to add image");
  Change();
  return i;
}

void TCustomImageList::Delete(Integer Index) {
  // This also covers a list not yet created: Count() is then 0, so every index is refused and
  // handle_ is valid below. After a removal, later images move down by one.
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid image list index");
  ImageList_Remove(handle_, Index);
  Change();
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid image list index");
  Image->Dormant();
  if (Mask) Mask->Dormant();
  ImageList_Replace(handle_, Index, Image->Handle(), Mask ? Mask->Handle() : nullptr);
  Change();
}

void TCustomImageList::Clear() {
  // Index -1 removes all images; the handle, size and colours stay.
  if (handle_) ImageList_Remove(handle_, -1);
  Change();
}

void TCustomImageList::Move(Integer CurIndex, Integer NewIndex) {
  Integer n = Count();
  if (CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n)
    throw EInvalidOperation("Invalid image list index");
  // Swaps the image with its neighbour until it arrives, which keeps the others in order. Move(0,
  // 2) on A B C D gives B A C D, then B C A D.
  while (CurIndex != NewIndex) {
    Integer next = CurIndex < NewIndex ? CurIndex + 1 : CurIndex - 1;
    ImageList_Copy(handle_, next, handle_, CurIndex, ILCF_SWAP);
    CurIndex = next;
  }
  Change();
}

void TCustomImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style,
                              bool Enabled) {
  // A bad index draws nothing instead of throwing, unlike in Delete and Replace.
  if (!handle_ || Index < 0 || Index >= Count()) return;
  if (Enabled) {
    ImageList_DrawEx(
        handle_, Index, Canvas->Handle(), X, Y, 0, 0,
        bkColor_ == clNone ? CLR_NONE : static_cast<COLORREF>(Graphics::ColorToRGB(bkColor_)),
        blendColor_ == clNone ? CLR_NONE : static_cast<COLORREF>(Graphics::ColorToRGB(blendColor_)), Style);
  } else {
    // ImageList_DrawEx has no state parameter, so the grey look for disabled images (ILS_SATURATE)
    // needs ImageList_DrawIndirect. Zeroed extents draw the whole image; BkColor and BlendColor
    // are not used on this path.
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof p;
    p.himl = handle_;
    p.i = Index;
    p.hdcDst = Canvas->Handle();
    p.x = X;
    p.y = Y;
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_NONE;
    p.fStyle = Style;
    p.fState = ILS_SATURATE;
    ImageList_DrawIndirect(&p);
  }
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, drawingStyle_, imageType_, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // Indexed by TDrawingStyle, so the order must follow that enum: dsTransparent is 3 and picks
  // ILD_TRANSPARENT.
  static const UINT styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  UINT style = styles[ADrawingStyle] | (AImageType == itMask ? ILD_MASK : 0);
  DoDraw(Index, Canvas, X, Y, style, Enabled);
}

bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return false;
  Image->SetSize(width_, height_);
  // Masked-out pixels are not painted when the list has no background colour, so the white fill
  // decides what shows there.
  Image->Canvas()->Brush()->SetColor(clWhite);
  Image->Canvas()->FillRect({0, 0, width_, height_});
  ImageList_Draw(handle_, Index, Image->Canvas()->Handle(), 0, 0, ILD_NORMAL);
  return true;
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  Value->SetSender(this);
  // A link registered twice is stored once and so gets one call per change.
  if (std::find(links_.begin(), links_.end(), Value) == links_.end()) links_.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  links_.erase(std::remove(links_.begin(), links_.end(), Value), links_.end());
  // The sender is cleared only if it is this list, so a link now attached to another list keeps
  // its connection.
  if (Value && Value->Sender() == this) Value->SetSender(nullptr);
}

void TCustomImageList::Change() {
  if (updateCount_ > 0) {
    changed_ = true;
    return;
  }
  // Works on a copy because a handler may register or unregister links, which would invalidate
  // iteration over links_.
  std::vector<TChangeLink*> links = links_;
  for (TChangeLink* l : links) l->Change();
  if (OnChange) OnChange(this);
}

void TCustomImageList::EndUpdate() {
  // Updates nest, and only the outermost EndUpdate notifies: ten Add calls inside one pair give
  // one notification. A surplus call does nothing, as the count never drops below zero.
  if (updateCount_ > 0 && --updateCount_ == 0 && changed_) {
    // Cleared before notifying; otherwise a handler that opens and closes its own update would set
    // off Change() again.
    changed_ = false;
    Change();
  }
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TCustomImageList*>(Source)) {
    FreeHandle();
    // Fields are set directly, not through the setters, so listeners get one notification at the
    // end.
    width_ = s->width_;
    height_ = s->height_;
    masked_ = s->masked_;
    bkColor_ = s->bkColor_;
    blendColor_ = s->blendColor_;
    drawingStyle_ = s->drawingStyle_;
    imageType_ = s->imageType_;
    // Duplicated so that the two lists do not share a handle. A source without a list leaves this
    // one without a list too.
    if (s->handle_) handle_ = ImageList_Duplicate(s->handle_);
    Change();
    return;
  }
  TComponent::Assign(Source);
}

namespace Imglist {

void Initialization() {
  // The names stand in the order of the enumerators; a new enumerator needs its name at the same
  // position.
  Typinfo::RegisterEnum<TDrawingStyle>("TDrawingStyle",
                                       {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"});
  Typinfo::RegisterEnum<TImageType>("TImageType", {"itImage", "itMask"});
  Typinfo::Register<TCustomImageList>();
  // The defaults given here equal the member initialisers of TCustomImageList, such as 4 for
  // AllocBy and 16 for the size. Change both together.
  Typinfo::Register<TImageList>()
      .Prop("AllocBy", &TImageList::AllocBy, &TImageList::SetAllocBy)
      .Default(4)
      .Prop("BkColor", &TImageList::BkColor, &TImageList::SetBkColor)
      .Default(clNone)
      .Prop("BlendColor", &TImageList::BlendColor, &TImageList::SetBlendColor)
      .Default(clNone)
      .Prop("DrawingStyle", &TImageList::DrawingStyle, &TImageList::SetDrawingStyle)
      .Default(dsNormal)
      .Prop("Height", &TImageList::Height, &TImageList::SetHeight)
      .Default(16)
      .Prop("ImageType", &TImageList::ImageType, &TImageList::SetImageType)
      .Default(itImage)
      .Prop("Masked", &TImageList::Masked, &TImageList::SetMasked)
      .Default(1)
      .Prop("ShareImages", &TImageList::ShareImages, &TImageList::SetShareImages)
      .Default(0)
      .Prop("Width", &TImageList::Width, &TImageList::SetWidth)
      .Default(16)
      .Prop("OnChange", &TImageList::OnChange);
  Typinfo::Register<TDragImageList>();
}

void Finalization() {}

}  // namespace Imglist
