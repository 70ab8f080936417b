/*
 * Adds a live picture preview to the common file dialog. PrepareDialog passes the component's
 * address to the hook procedure, which keeps it with the child dialog's window and turns the
 * dialog's notices into calls on the component. CDN_INITDONE places the preview panel, a change of
 * selection loads the file into it, and WM_DESTROY takes it out again. The window handle in
 * dialog_ says whether the panel is placed, and previewFile_ names the file on show.
 */
#include "classlib/win/ExtDlgs.h"

#include <cstdio>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/StdCtrls.h"

namespace {
constexpr Integer kPanelWidth = 180;
constexpr Integer kMargin = 8;
}  // namespace

UINT_PTR CALLBACK MxPictureDialogHook(HWND child, UINT msg, WPARAM, LPARAM lp) {
  // The child dialog of the explorer-style dialog; its parent is the dialog.
  auto* self = reinterpret_cast<TOpenPictureDialog*>(GetWindowLongPtrA(child, DWLP_USER));
  // Windows calls this procedure, so an exception must not leave it: it goes to the common
  // handler, and the message counts as not handled.
  try {
    if (msg == WM_INITDIALOG) {
      auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lp);
      // The address is known only from this message on, so it is stored for the later ones.
      SetWindowLongPtrA(child, DWLP_USER, static_cast<LONG_PTR>(ofn->lCustData));
      return 1;
    }
    // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no address stored yet.
    if (!self) return 0;
    if (msg == WM_NOTIFY) {
      auto* n = reinterpret_cast<OFNOTIFYA*>(lp);
      switch (n->hdr.code) {
        case CDN_INITDONE:
          self->PlacePreview(GetParent(child));
          self->UpdatePreview(self->FileName());
          break;
        case CDN_SELCHANGE: {
          char path[MAX_PATH] = {};
          LRESULT len =
              SendMessageA(GetParent(child), CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
          AnsiString file = len > 0 ? AnsiString(path) : AnsiString();
          // A repeated notice for the file already on show loads nothing. A file that could not be
          // read leaves previewFile_ empty, so it is tried again at the next notice.
          if (file != self->previewFile_) {
            self->UpdatePreview(file);
            self->TOpenDialog::DoSelectionChange();
          }
          break;
        }
        default:
          break;
      }
    } else if (msg == WM_DESTROY) {
      self->RemovePreview();
    }
  } catch (...) {
    Controls::HandleCurrentException(self);
  }
  return 0;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  SetFilter(Graphics::GraphicFilter(TGraphic::StaticClass()));
  picturePanel_ = new TPanel(this);
  picturePanel_->SetName("PicturePanel");
  picturePanel_->SetCaption("");
  picturePanel_->SetBevelOuter(bvNone);
  picturePanel_->SetVisible(false);
  pictureLabel_ = new TLabel(this);
  pictureLabel_->SetName("PictureLabel");
  pictureLabel_->SetParent(picturePanel_);
  pictureLabel_->SetCaption("(None)");
  auto* frame = new TPanel(this);
  frame->SetName("PaintPanel");
  frame->SetCaption("");
  frame->SetBevelOuter(bvLowered);
  frame->SetParent(picturePanel_);
  imageCtrl_ = new TImage(this);
  imageCtrl_->SetName("ImageCtrl");
  imageCtrl_->SetParent(frame);
  imageCtrl_->SetAlign(alClient);
  imageCtrl_->SetCenter(true);
  imageCtrl_->SetProportional(true);
  imageCtrl_->SetStretch(true);
}

TOpenPictureDialog::~TOpenPictureDialog() {
  RemovePreview();
}

void TOpenPictureDialog::PrepareDialog(OPENFILENAMEA& Ofn) {
  Ofn.Flags |= OFN_ENABLEHOOK | OFN_EXPLORER;
  Ofn.lpfnHook = MxPictureDialogHook;
  Ofn.lCustData = reinterpret_cast<LPARAM>(this);
}

void TOpenPictureDialog::PlacePreview(HWND Dialog) {
  dialog_ = Dialog;
  // Both rectangles are taken before the window grows, so cr.right is the old right edge, where
  // the panel starts. With a client area of 600 by 400 the panel goes to x 600, y 8, is 180 wide
  // and 384 high (400 - 16), and the picture frame below the label is 364 high.
  RECT wr, cr;
  GetWindowRect(Dialog, &wr);
  GetClientRect(Dialog, &cr);
  // Wider by the panel; the panel sits right of the standard controls.
  SetWindowPos(Dialog, nullptr, 0, 0, wr.right - wr.left + kPanelWidth + kMargin, wr.bottom - wr.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Integer height = cr.bottom - 2 * kMargin;
  picturePanel_->SetParentWindow(Dialog);
  picturePanel_->SetBounds(cr.right, kMargin, kPanelWidth, height);
  pictureLabel_->SetBounds(0, 0, kPanelWidth, 16);
  TControl* frame = imageCtrl_->Parent();
  frame->SetBounds(0, 20, kPanelWidth, height - 20);
  picturePanel_->SetVisible(true);
}

void TOpenPictureDialog::RemovePreview() {
  // Runs from both WM_DESTROY and the destructor: the second call finds dialog_ null and does
  // nothing.
  if (!dialog_) return;
  dialog_ = nullptr;
  picturePanel_->SetVisible(false);
  picturePanel_->SetParentWindow(nullptr);
  imageCtrl_->Picture()->Assign(nullptr);
  previewFile_.clear();
}

void TOpenPictureDialog::DoSelectionChange() {
  TOpenDialog::DoSelectionChange();
}

void TOpenPictureDialog::UpdatePreview(const AnsiString& FileName) {
  // Cleared first, so that an early return below leaves no file, no picture and the label (None).
  previewFile_.clear();
  imageCtrl_->Picture()->Assign(nullptr);
  pictureLabel_->SetCaption("(None)");
  if (FileName.empty() || GetFileAttributesA(FileName.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  try {
    imageCtrl_->Picture()->LoadFromFile(FileName);
  } catch (const Exception&) {
    // Not a picture we can read: no preview.
    imageCtrl_->Picture()->Assign(nullptr);
    return;
  }
  previewFile_ = FileName;
  // Two ints of at most 11 characters and the 3 between them need 26 bytes with the terminator, so
  // the text is not cut off.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d x %d", imageCtrl_->Picture()->Width(), imageCtrl_->Picture()->Height());
  pictureLabel_->SetCaption(buf);
}

namespace Extdlgs {

void Initialization() {
  Typinfo::Register<TOpenPictureDialog>()
      .Prop("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt)
      .Prop("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName)
      .Prop("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter)
      // The constructor's filter, of the picture formats registered.
      .DefaultOf(
          [](TOpenPictureDialog*) -> AnsiString { return Graphics::GraphicFilter(TGraphic::StaticClass()); })
      .Prop("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex)
      .Default(1)
      .Prop("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir)
      .Prop("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing}.Bits())
      .Prop("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
  Typinfo::Register<TSavePictureDialog>();
}

void Finalization() {}

}  // namespace Extdlgs
