/*
 * Draws a tree view with a skin's colours, scroll bars and selection. Window messages enter
 * through WndProc and Acctlprotocol::Dispatch, with CtlCommandFirst, CtlSkinCommand and CtlMessage
 * as this class's handlers, and the attached label is realigned afterwards. The skin data object
 * is the shared state: it names the section whose colours go first into the control's properties
 * and then, by PushColours, into the native window. The selected node is painted over the system's
 * drawing by a custom draw handler that first calls the handler a form had assigned. A text search
 * over a tree's nodes and the property registration complete the code.
 */
#include "skin/composite/sTreeViewWin.h"

#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/composite/acNativeViewTraits.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acScrollWin.h"
#include "skin/hooks/acTreeViewWndWin.h"

namespace {

// A usable manager's section is enough to be skinned.
Acctlprotocol::TacProtocolTraits TreeTraits() {
  Acctlprotocol::TacProtocolTraits t = Acnativeviewtraits::NativeViewTraits();
  t.SkinnedNeedsActiveManager = false;
  return t;
}

// Built once at program start; CtlTraits hands out a reference to it, so it has to outlive the
// trees.
const Acctlprotocol::TacProtocolTraits kTreeTraits = TreeTraits();

}  // namespace

TsTreeView::TsTreeView(TComponent* AOwner) : TTreeView(AOwner) {
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 96;
  // A section name already present is kept; "EDIT" is only the fallback for an empty one.
  if (skinData_->SkinSection().empty()) skinData_->SetSkinSection("EDIT");
  boundLabel_ = new TsBoundLabel(this, skinData_);
  savedItemDraw_ = nullptr;
}

// The member is cleared before the scroll wrapper is torn down, so code reached during the
// teardown finds null and not a dying object. The label goes before the skin data because it was
// built on it.
TsTreeView::~TsTreeView() {
  if (scrollWnd_) {
    TacScrollWnd* w = scrollWnd_;
    scrollWnd_ = nullptr;
    Acsbutils::UninitializeACScroll(w->WindowHandle, true, false, w);
  }
  System::Free(boundLabel_);
  System::Free(skinData_);
}

// While csLoading is set, the draw handler is left to Loaded, which first saves the one the form
// assigned.
void TsTreeView::AfterConstruction() {
  TTreeView::AfterConstruction();
  skinData_->Loaded();
  // A tree made in code marks its selected node as a loaded one does: the
  // system's unfocused selection is all but invisible on a window face.
  if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
    OnAdvancedCustomDrawItem = System::MethodOf<&TsTreeView::SkinCustomDrawItem>(this);
}

void TsTreeView::Loaded() {
  TTreeView::Loaded();
  skinData_->Loaded();
  Acsbutils::RefreshTreeScrolls(skinData_, scrollWnd_);
  if (ComponentState().Contains(csDesigning)) return;
  const TTVAdvancedCustomDrawItemEvent own = System::MethodOf<&TsTreeView::SkinCustomDrawItem>(this);
  // The comparison with our own handler matters: saving it as savedItemDraw_ would make
  // SkinCustomDrawItem call itself without end. A handler saved earlier is not replaced by a later
  // call.
  if (OnAdvancedCustomDrawItem && !(OnAdvancedCustomDrawItem == own) && !savedItemDraw_)
    savedItemDraw_ = OnAdvancedCustomDrawItem;
  OnAdvancedCustomDrawItem = own;
}

void TsTreeView::RefreshScrolls() {
  Acsbutils::RefreshTreeScrolls(skinData_, scrollWnd_);
}

const Acctlprotocol::TacProtocolTraits& TsTreeView::CtlTraits() const {
  return kTreeTraits;
}

// The DC travels in WParam, so the native control paints into it instead of opening a paint cycle
// on its own window.
void TsTreeView::CtlPaint(HDC DC) {
  if (HandleAllocated()) SendMessageA(Handle(), WM_PAINT, WPARAM(DC), 0);
}

void TsTreeView::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  switch (Step) {
    case TacCmdStep::NewSkin:
      Scommondata::CommonWndProc(Message, skinData_);
      // A skin that comes after the window: its colours at once, not at
      // the next refresh.
      TakeSectionColours();
      return;
    case TacCmdStep::SkinRemoved:
      // The scroll wrapper comes off before the common code handles the removal. Colours marked as
      // custom stay as they are; PushColours runs in either case, so the window matches the
      // properties again.
      if (scrollWnd_) Acsbutils::UninitializeACScroll(Handle(), true, false, scrollWnd_);
      Scommondata::CommonWndProc(Message, skinData_);
      if (!skinData_->CustomColor()) SetColor(clWindow);
      if (!skinData_->CustomFont()) Font()->SetColor(clWindowText);
      PushColours();
      return;
    default:
      TakeSectionColours();
      Acsbutils::RefreshTreeScrolls(skinData_, scrollWnd_);
      return;
  }
}

void TsTreeView::TakeSectionColours() {
  if (!skinData_->Skinned()) return;
  TsSkinManager* m = skinData_->GetSkinManager();
  // The index is checked before the cast below, where a negative value would become a huge size_t.
  if (!m || !m->IsValidSkinIndex(skinData_->SectionIndex)) return;
  const TsGeneralData& s = m->Sections[size_t(skinData_->SectionIndex)];
  if (!skinData_->CustomColor()) SetColor(s.Color);
  if (!skinData_->CustomFont()) Font()->SetColor(s.FontColor.Color);
  PushColours();
}

void TsTreeView::PushColours() {
  if (!HandleAllocated()) return;
  // Only a change: each one repaints the tree. The window's own colours
  // (-1) are the system's.
  const auto give = [this](UINT get, UINT set, TColor c, int sys) {
    const auto now = LRESULT(SendMessageA(Handle(), get, 0, 0));
    // For example, a fresh window answers -1, which as a COLORREF equals CLR_NONE. If the system
    // window colour is 0xFFFFFF and Color() resolves to the same, the values match and no message
    // is sent.
    const COLORREF shown = COLORREF(now) == CLR_NONE ? GetSysColor(sys) : COLORREF(now);
    const auto want = COLORREF(Graphics::ColorToRGB(c));
    if (shown != want) SendMessageA(Handle(), set, 0, LPARAM(want));
  };
  give(TVM_GETBKCOLOR, TVM_SETBKCOLOR, Color(), COLOR_WINDOW);
  give(TVM_GETTEXTCOLOR, TVM_SETTEXTCOLOR, Font()->Color(), COLOR_WINDOWTEXT);
}

void TsTreeView::CreateWnd() {
  TTreeView::CreateWnd();
  // A tree made while a skin is active shows its section from the start.
  if (!ComponentState().Contains(csDesigning) && skinData_->Skinned(true)) TakeSectionColours();
}

// Acts only when the parent reports its update while this tree is still marked as updating: the
// flag is dropped and the frame repainted. In other cases false is returned and nothing has
// changed.
bool TsTreeView::CtlCommandFirst(TMessage& Message) {
  const uint16_t Code = Smessages::AlphaCode(Message.WParam);
  if (Code != Smessages::accParentUpdated || !skinData_->GetUpdating()) return false;
  skinData_->UpdatingFlag = false;
  Perform(WM_NCPAINT, 0, 0);
  return true;
}

bool TsTreeView::CtlMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
      skinData_->BackgroundStale = true;
      break;
    case WM_SETREDRAW:
      // WParam 0 switches redrawing off and marks the tree as updating; 1 ends that state. The
      // flag is set before the common code sees the message.
      skinData_->UpdatingFlag = Message.WParam != 1;
      break;
    default:
      break;
  }
  Scommondata::CommonWndProc(Message, skinData_);
  // The base class is called by name; a virtual call would come back through Dispatch and recurse.
  TTreeView::WndProc(Message);
  if (Message.Msg == CM_SHOWINGCHANGED) Acsbutils::RefreshTreeScrolls(skinData_, scrollWnd_);
  // The colours of either state the tree wrapper gives reach the window.
  if (Message.Msg == CM_COLORCHANGED || Message.Msg == CM_FONTCHANGED) PushColours();
  return true;
}

void TsTreeView::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
  // Runs after the dispatch, so the label is aligned to the bounds and visibility the message has
  // just set.
  FollowLabel(Message.Msg);
}

// A size or position change only realigns the label; visibility and reading direction are copied
// to it first. Other messages leave early.
void TsTreeView::FollowLabel(UINT Msg) {
  if (!boundLabel_ || !boundLabel_->FLabel) return;
  switch (Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      break;
    case CM_VISIBLECHANGED:
      boundLabel_->FLabel->SetVisible(Visible());
      break;
    case CM_BIDIMODECHANGED:
      boundLabel_->FLabel->SetBiDiMode(BiDiMode());
      break;
    default:
      return;
  }
  boundLabel_->AlignLabel();
}

void TsTreeView::SkinCustomDrawItem(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State,
                                    TCustomDrawStage Stage, bool& PaintImages, bool& DefaultDraw) {
  if (ComponentState().Contains(csDesigning) || !DefaultDraw) return;
  DefaultDraw = true;
  // The saved handler sees each stage before the skin does. If it clears DefaultDraw, it has taken
  // over the item and the skin's selection is not painted.
  if (savedItemDraw_) {
    savedItemDraw_(Sender, Node, State, Stage, PaintImages, DefaultDraw);
    if (!DefaultDraw) return;
  }
  // Only the selected node is painted, and only after the system has drawn it. Without focus,
  // HideSelection decides: when true nothing is added, when false the selection still shows.
  if (!skinData_->Skinned() || Node != Selected() || !(Focused() || !HideSelection()) || Stage != cdPostPaint)
    return;
  // True asks for the text's rectangle only, so the node's image and button are left uncovered.
  const TRect r = Node->DisplayRect(true);
  if (r.IsEmpty()) return;
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(r.Width(), r.Height()));
  if (!bmp) return;
  TCacheInfo ci;
  ci.Ready = false;
  ci.BackColor = Graphics::ColorToRGB(Color());
  TsSkinManager* m = skinData_->GetSkinManager();
  // A negative index, from a missing manager or section, selects the flat fill with highlight
  // colours here and the plain text drawing below.
  const Integer s = m ? m->GetSkinIndex("SELECTION") : -1;
  const TRect whole{0, 0, r.Width(), r.Height()};
  if (s < 0) {
    bmp->Canvas()->Brush()->SetColor(m ? m->GetHighLightColor(State.Contains(cdsFocused))
                                       : TColor(clHighlight));
    bmp->Canvas()->FillRect(whole);
  } else {
    Sgraphutils::PaintItem(s, "SELECTION", ci, true, Focused() ? 1 : 0, whole, TPoint{0, 0}, bmp.get(), m);
  }
  TCanvas* bc = bmp->Canvas();
  bc->SetFont(Canvas()->Font());
  // The text is inset inside the bitmap: a node 80 wide gives a text rectangle from 2 to 79.
  TRect t{whole.Left + 2, whole.Top, whole.Right - 1, whole.Bottom};
  const Cardinal flags = DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX;
  if (s < 0) {
    bc->Font()->SetColor(m ? m->GetHighLightFontColor(State.Contains(cdsFocused)) : TColor(clHighlightText));
    bc->Brush()->SetStyle(bsClear);
    // acDrawText works on the bare DC, so background mode, font and colour are put into it
    // directly.
    SetBkMode(bc->Handle(), TRANSPARENT);
    SelectObject(bc->Handle(), bc->Font()->Handle());
    SetTextColor(bc->Handle(), COLORREF(Graphics::ColorToRGB(bc->Font()->Color())));
    Sgraphutils::acDrawText(bc->Handle(), Node->Text(), t, flags);
  } else {
    Sgraphutils::acWriteTextEx(bc, Node->Text().c_str(), true, t, flags, s, Focused(), m);
  }
  // The skinned selection already shows focus through the state passed to PaintItem, so the dotted
  // frame belongs to the flat one alone.
  if (Focused() && s < 0) DrawFocusRect(bc->Handle(), reinterpret_cast<const RECT*>(&whole));
  if (!Enabled()) {
    TsDisabledKind kind;
    kind.Include(dkBlended);
    Salphagraph::BmpDisabledKind(bmp.get(), kind, Parent(), ci, TPoint{r.Left + 3, r.Top + 3});
  }
  BitBlt(Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(), bc->Handle(), 0, 0, SRCCOPY);
  DefaultDraw = false;
}

// Walks the nodes in index order and returns the first match, so of two nodes with equal text the
// later one is never found. Returns null if none matches; TreeView itself must not be null.
TTreeNode* GetNodeByText(TCustomTreeView* TreeView, const AnsiString& Text) {
  TTreeNodes* nodes = TreeView->Items();
  for (Integer i = 0, n = nodes->Count(); i < n; ++i) {
    TTreeNode* node = nodes->Item(i);
    if (Acntutils::acSameText(node->Text(), Text)) return node;
  }
  return nullptr;
}

namespace Streeview {

void Initialization() {
  // Both properties are registered with a null setter, as the tree creates and frees these objects
  // itself.
  Typinfo::Register<TsTreeView>()
      .Prop("SkinData", &TsTreeView::SkinData, nullptr)
      .Prop("BoundLabel", &TsTreeView::BoundLabel, nullptr);
}

void Finalization() {}

}  // namespace Streeview
