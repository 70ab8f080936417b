// Alpha image lists: an image list that keeps the whole file (PNG, ICO or
// BMP) of every image, regenerates its Windows list from them and renders
// any item as a 32-bit bitmap with alpha at any size; the virtual list shows
// a linked alpha list at its own size. Decoding is portable
// (acAlphaImageList.h); this half owns the Windows lists and icons.
#pragma once

#include <vector>

#include "classlib/rtl/Streams.h"
#include "classlib/win/ImgList.h"
#include "skin/graphics/acAlphaImageList.h"

class TsAlphaImageList;

class TsImgListItem : public TCollectionItem {
  MX_CLASS(TsImgListItem, TCollectionItem)
 public:
  explicit TsImgListItem(TCollection* Collection);
  ~TsImgListItem() override;
  // Image format, pixel format, natural size and data (not the cache);
  // EAssignError for anything but an item.
  void Assign(TPersistent* Source) override;
  // "ImgData": exactly the bytes of the image file.
  void DefineProperties(TFiler* Filer) override;

  TsImageFormat ImageFormat = ifPNG;
  TPixelFormat PixelFormat = pf32bit;
  Integer OrigWidth = 0;  // set when the list is generated
  Integer OrigHeight = 0;
  TMemoryStream* ImgData() const { return data_; }
  // The rendered bitmap kept by the list (empty until rendered).
  TacRaster CacheBmp;

  TsImageFormat GetImageFormat() const { return ImageFormat; }
  void SetImageFormat(TsImageFormat v) { ImageFormat = v; }
  TPixelFormat GetPixelFormat() const { return PixelFormat; }
  void SetPixelFormat(TPixelFormat v) { PixelFormat = v; }

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  TMemoryStream* data_;
};

class TsImgListItems : public TCollection {
  MX_CLASS(TsImgListItems, TCollection)
 public:
  explicit TsImgListItems(TsAlphaImageList* AOwner);
  TPersistent* GetOwner() override;
  TsImgListItem* GetItem(Integer Index) const { return static_cast<TsImgListItem*>(Items(Index)); }
  void SetItem(Integer Index, TsImgListItem* Value) { TCollection::SetItem(Index, Value); }
  TsImgListItem* AddItem() { return static_cast<TsImgListItem*>(Add()); }

 private:
  TsAlphaImageList* owner_;
};

class TsAlphaImageList : public TImageList {
  MX_CLASS(TsAlphaImageList, TImageList)
 public:
  explicit TsAlphaImageList(TComponent* AOwner);
  ~TsAlphaImageList() override;
  void AfterConstruction() override;
  void Loaded() override;
  void Assign(TPersistent* Source) override;
  void Change() override;

  TsImgListItems* Items() const { return items_; }
  void SetItems(TsImgListItems* Value);  // copies the collection
  bool UseCache() const { return useCache_; }
  void SetUseCache(bool Value);
  TColor GetBkColor();
  void SetBkColor(TColor Value);

  void CreateImgList();
  void KillImgList();
  // Rebuilds the Windows list from the items; an item that cannot be
  // rendered gets a blank image, so later indexes keep theirs.
  void GenerateStdList();
  // The item rendered at the bitmap's size into it (made 32-bit); true when
  // it filled the bitmap.
  bool GetBitmap32(Integer Index, TBitmap* Image);
  // A new 32-bit bitmap of the item at that size (caller owns it), or null.
  TBitmap* CreateBitmap32(Integer Index, Integer Width, Integer Height);
  // The same as a raster; empty when the index has no image.
  TacRaster Render(Integer Index, Integer Width, Integer Height, bool cacheAnySize);

  // Adds one image file; a file that cannot be read, is of an unknown format
  // or does not decode leaves the items and the Windows list as they were.
  bool TryLoadFromFile(const AnsiString& FileName);
  // As TryLoadFromFile, with a message box on failure.
  void LoadFromFile(const AnsiString& FileName);
  // Adds a bitmap as a 32-bit BMP item (the mask is not used).
  Integer Add(TBitmap* Image, TBitmap* Mask);
  void MoveItem(Integer CurIndex, Integer NewIndex);
  void ItemsClear();
  void AcBeginUpdate() { updating_ = true; }
  void AcEndUpdate(bool DoChange);
  void SetNewDimensions(HIMAGELIST Value);
  void CopyImages(TsAlphaImageList* Source);
  bool Generated() const { return generated_; }

 protected:
  void AssignTo(TPersistent* Dest) override;
  void DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) override;

 private:
  // Appends a 32-bit picture of the list's size as an icon; -1 on failure.
  Integer AppendPicture(TacRaster& picture);
  void RepairDirectImages();
  TsImgListItems* items_;
  bool useCache_ = true;
  bool generated_ = false;
  bool updating_ = false;
  TColor bkColor_ = 0x1FFFFFFF;
};

class TsVirtualImageList : public TCustomImageList {
  MX_CLASS(TsVirtualImageList, TCustomImageList)
 public:
  explicit TsVirtualImageList(TComponent* AOwner);
  ~TsVirtualImageList() override;
  void AfterConstruction() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Change() override;

  TsAlphaImageList* AlphaImageList() const { return alphaImageList_; }
  void SetAlphaImageList(TsAlphaImageList* Value);
  Integer GetWidth() const { return Width(); }
  void SetWidth(Integer Value);
  Integer GetHeight() const { return Height(); }
  void SetHeight(Integer Value);
  bool UseCache() const { return useCache_; }
  void SetUseCache(bool Value);

  void CreateImgList();
  void KillImgList();
  // The linked list's image count; 0 without one.
  Integer Count() const;
  void UpdateList(bool Force);
  void GenerateStdList();
  // The image at the bitmap's size; true when the bitmap was filled.
  bool GetBitmap32(Integer Index, TBitmap* Image);
  void ClearItems();
  void AcBeginUpdate() { updating_ = true; }
  void AcEndUpdate(bool DoChange);
  void ImageListChange(TObject* Sender);
  // The cached picture of an index, null when there is none.
  const TacRaster* Cached(Integer Index) const;
  bool Generated() const { return generated_; }

 protected:
  void DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) override;

 private:
  TsAlphaImageList* alphaImageList_ = nullptr;
  bool useCache_ = true;
  bool generated_ = false;
  bool updating_ = false;
  std::vector<TacRaster> cache_;  // empty raster: no picture
  TChangeLink* link_;
};

namespace Acalphaimagelist {

// Format detection of a file as the list does it (the file is read; it must
// be longer than the magic).
bool HaveMagic(const AnsiString& FileName, const uint8_t* Magic, Integer Size);
bool GetImageFormat(const AnsiString& FileName, TsImageFormat& Format);
// Adds the resource as an item (RT_RCDATA for every format but icons).
bool AddImageFromRes(HINSTANCE Instance, TsAlphaImageList* List, const AnsiString& ResName,
                     TsImageFormat Format);

// Blends glyph State (of Count side by side; 0 counts as 1, the state is
// limited to Count - 1) of the image onto the bitmap at (Left, Top). The
// size of one glyph, (0, 0) when nothing was drawn.
TSize DrawAlphaImgList(TCustomImageList* ImageList, TBitmap* DestBmp, Integer Left, Integer Top,
                       Integer ImageIndex, Integer Blend, TColor GrayColor, Integer State, Integer NumGlyphs,
                       bool Reflected);
void DrawAlphaImgListDC(TCustomImageList* ImageList, HDC DC, Integer Left, Integer Top, Integer ImageIndex,
                        Integer Blend, TColor GrayColor, Integer State, Integer NumGlyphs, bool Reflected);

void Initialization();
void Finalization();

}  // namespace Acalphaimagelist

namespace Sglyphutils {
// The combo-edit buttons' glyphs: items from the resources "SF", "SR",
// "SD", "SE" and "SC"; made with its Windows list at the first GlyphList()
// (null before).
extern TsAlphaImageList* acResImgList;
// acResImgList with its Windows list built; what the glyphs are drawn from.
TsAlphaImageList* GlyphList();
// The resources of its items, in the list's order.
inline constexpr int acGlyphsResCount = 5;
extern const char* const acGlyphsResNames[acGlyphsResCount];
void Initialization();
void Finalization();
}  // namespace Sglyphutils
