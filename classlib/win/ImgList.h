// Image lists over the system's HIMAGELIST.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/win/Graphics.h"

// The order is relied on elsewhere: Draw uses the value as an index into its style table, and the
// registered names follow the same sequence.
enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
// itMask makes Draw add ILD_MASK, so the mask is drawn instead of the picture.
enum TImageType { itImage, itMask };
using TImageIndex = Integer;

class TCustomImageList;

// Connects one listener to an image list. Neither side owns the other; whichever is destroyed
// first clears the other's pointer.
class TChangeLink : public TObject {
  MX_CLASS(TChangeLink, TObject)
 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return sender_; }
  // Only stores the pointer. To receive notifications the link must go through RegisterChanges,
  // which calls this as well.
  void SetSender(TCustomImageList* v) { sender_ = v; }
  virtual void Change();
  TNotifyEvent OnChange;

 private:
  TCustomImageList* sender_ = nullptr;
};

class TCustomImageList : public TComponent {
  MX_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(Integer AWidth, Integer AHeight);
  ~TCustomImageList() override;

  // May create the list, so use HandleAllocated() to test for one without that effect. Throws
  // EOutOfResources when creation fails.
  HIMAGELIST Handle();
  // Adopts the list; with ShareImages it is not destroyed with us.
  void SetHandle(HIMAGELIST Value);
  bool HandleAllocated() const { return handle_ != nullptr; }
  bool ShareImages() const { return shareImages_; }
  // Read at the moment the handle is dropped, so set it before replacing or destroying a list that
  // belongs to someone else.
  void SetShareImages(bool v) { shareImages_ = v; }
  Integer Width() const { return width_; }
  void SetWidth(Integer v);
  Integer Height() const { return height_; }
  void SetHeight(Integer v);
  bool Masked() const { return masked_; }
  void SetMasked(bool v);
  Integer AllocBy() const { return allocBy_; }
  // Used when the next list is created; an existing one keeps its growth step.
  void SetAllocBy(Integer v) { allocBy_ = v; }
  TColor BkColor() const { return bkColor_; }
  void SetBkColor(TColor v);
  TColor BlendColor() const { return blendColor_; }
  // Takes effect at the next draw and, like DrawingStyle and ImageType, sends no change
  // notification.
  void SetBlendColor(TColor v) { blendColor_ = v; }
  TDrawingStyle DrawingStyle() const { return drawingStyle_; }
  void SetDrawingStyle(TDrawingStyle v) { drawingStyle_ = v; }
  TImageType ImageType() const { return imageType_; }
  void SetImageType(TImageType v) { imageType_ = v; }
  Integer Count();

  Integer Add(TBitmap* Image, TBitmap* Mask);
  Integer AddMasked(TBitmap* Image, TColor MaskColor);
  Integer AddIcon(TIcon* Image);
  void Delete(Integer Index);
  void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
  void Clear();
  void Move(Integer CurIndex, Integer NewIndex);
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
            TImageType AImageType, bool Enabled = true);
  // Copies image Index onto Image (sized to the list).
  bool GetBitmap(Integer Index, TBitmap* Image);

  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  virtual void Change();
  // Must be paired with EndUpdate, because notifications are held back while the count is above
  // zero.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

 protected:
  // Both Draw overloads end here, so a descendant can replace the drawing by overriding this one
  // method.
  virtual void DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled);

 private:
  void Recreate();
  void FreeHandle();
  // Null until Handle() or SetHandle() supplies a list, and again after a size or mask change.
  HIMAGELIST handle_ = nullptr;
  bool shareImages_ = false;
  Integer width_ = 16, height_ = 16;
  bool masked_ = true;
  Integer allocBy_ = 4;
  TColor bkColor_ = clNone;
  TColor blendColor_ = clNone;
  TDrawingStyle drawingStyle_ = dsNormal;
  TImageType imageType_ = itImage;
  // Borrowed pointers; links remove themselves in their destructor.
  std::vector<TChangeLink*> links_;
  Integer updateCount_ = 0;
  // Remembers that Change() was called during an update, so EndUpdate stays quiet if nothing
  // happened.
  bool changed_ = false;
};

// Adds no behaviour; it is the type whose properties Imglist::Initialization registers.
class TImageList : public TCustomImageList {
  MX_CLASS(TImageList, TCustomImageList)
 public:
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
};

class TDragImageList : public TCustomImageList {
  MX_CLASS(TDragImageList, TCustomImageList)
 public:
  explicit TDragImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
};

namespace Imglist {
void Initialization();
void Finalization();
}  // namespace Imglist
