/*
 * Scans a skinned form, gives wrappers to windowed controls whose class the manager's lists name
 * and handlers to speed buttons, and makes labels transparent. AddAllItems runs the scan,
 * IsControlSupported filters, AddNewItem asks the host's event and picks the route, and the item's
 * DoHook makes the wrapper or handler. An item holds the skin data and what was made with it, and
 * frees both in its destructor unless the data is handed over. WndProc passes messages on to the
 * wrapped windows. The flags bFlag and bRemoving are shared by all adapters and keep scans and
 * clearing from nesting.
 */
#include "skin/forms/sCtrlAdapterWin.h"

#include <algorithm>
#include <functional>

#include "classlib/rtl/System.h"
#include "classlib/win/Buttons.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/core/sVclUtilsWin.h"

using Sctrladapter::TacAddRoute;
using Sctrladapter::TacClassLists;
using Sctrladapter::TacControlFacts;
using Sctrladapter::TacItemStep;
using Sctrladapter::TacLabelPass;
using Sctrladapter::TacSort;
using Sctrladapter::TacSupport;
using Sctrladapter::TagNoSkin;

namespace Sctrladapter {

TacAdapterEntries Entries;

bool CtrlIsReadyForHook(TWinControl* Control) {
  return Control && Control->HandleAllocated();
}

// Without a manager all lists are empty, so KindOfClass answers -1 for every name; a list the
// manager lacks leaves just its own kind empty.
TacClassLists ClassLists(TsSkinManager* Manager) {
  TacClassLists lists;
  if (!Manager) return lists;
  for (int k = 0; k < acThirdCount; ++k)
    if (TStringList* l = Manager->ThirdPartyClassLists[size_t(k)]) lists[size_t(k)] = SplitNames(l->Text());
  return lists;
}

}  // namespace Sctrladapter

namespace Sskinprovider {

// Up while a scan runs: AddAllItems returns at once when it finds it set. The scan itself lowers
// it around its own descents.
bool bFlag = false;
// Up while RemoveAllItems empties the lists, so a call coming back during a free does nothing.
bool bRemoving = false;

}  // namespace Sskinprovider

using Sskinprovider::bFlag;
using Sskinprovider::bRemoving;

namespace {

constexpr Integer AdapterKindCode = 230;

// The control is asked by message, so one without a window counts as not skinned.
bool AlreadySkinned(TWinControl* c) {
  return c->HandleAllocated() && Svclutils::SendAMessage(c->Handle(), Smessages::accQuerySkinned) != 0;
}

// The order of the tests counts: labels and speed buttons are graphic controls too and would end
// as OtherGraphic if that test came first.
TacSort SortOf(TComponent* c) {
  if (dynamic_cast<TCustomLabel*>(c)) return TacSort::Label;
  if (dynamic_cast<TSpeedButton*>(c)) return TacSort::SpeedButton;
  if (dynamic_cast<TGraphicControl*>(c)) return TacSort::OtherGraphic;
  if (dynamic_cast<TFrame*>(c)) return TacSort::Frame;
  if (dynamic_cast<TForm*>(c)) return TacSort::Form;
  return TacSort::Other;
}

}  // namespace

// Transparent, in the skin's font colour.
void TacCtrlAdapter::SkinLabel(TControl* l) {
  TControlStyle cs = l->ControlStyle();
  // Has to run before csOpaque is taken out, since just the labels that were opaque are to get it
  // back. On a later scan the style is already gone and the label is not added twice.
  if (cs.Contains(csOpaque) && !HoldsLabel(l)) opaqueLabels_.emplace_back(l);
  cs.Exclude(csOpaque);
  l->SetControlStyle(cs);
  if (TsSkinManager* m = Sskinmanager::DefaultManager) l->Font()->SetColor(m->GetGlobalFontColor());
}

// Sets csOpaque again on the remembered labels found in the form's control tree, then forgets
// them, so a second call does nothing.
void TacCtrlAdapter::GiveLabelsBack() {
  TWinControl* form = Provider ? Provider->Form() : nullptr;
  if (!form || opaqueLabels_.empty()) return;
  // Walked from the live form: only labels still on it are touched.
  std::function<void(TWinControl*)> walk = [&](TWinControl* parent) {
    for (Integer i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (auto* w = dynamic_cast<TWinControl*>(c)) {
        walk(w);
      } else if (dynamic_cast<TCustomLabel*>(c) && HoldsLabel(c)) {
        c->SetControlStyle(c->ControlStyle() + TControlStyle{csOpaque});
        c->Invalidate();
      }
    }
  };
  walk(form);
  opaqueLabels_.clear();
}

bool TacCtrlAdapter::HoldsLabel(const TControl* Label) const {
  return std::any_of(opaqueLabels_.begin(), opaqueLabels_.end(),
                     [Label](const System::TWeakObject& w) { return w.Get() == Label; });
}

// Takes the given control off the list and, on the same pass, sweeps out entries whose object no
// longer exists.
void TacCtrlAdapter::ForgetLabel(const TControl* Control) {
  std::erase_if(opaqueLabels_, [Control](const System::TWeakObject& w) {
    const TObject* o = w.Get();
    return !o || o == Control;
  });
}

// ---------------------------------------------------------------------------
TacAdapterItem::TacAdapterItem() {
  SkinData = new TsCommonData(this, true);
  SkinData->KindCode = AdapterKindCode;
}

TacAdapterItem::~TacAdapterItem() {
  // A wrapper freed from inside its own procedure (the skin switched off
  // from the control's event) reads the data until that returns.
  const bool taken = Acwrapperkinds::HandDataOver(Wrapper, SkinData);
  // Comes after the hand-over, which needs the wrapper pointer this call clears, and before the
  // delete, because the wrapper was made with this data.
  FreeWrapper();
  // Data the wrapper has taken is no longer the item's to delete; a procedure still running would
  // otherwise read freed memory.
  if (!taken) delete SkinData;
  SkinData = nullptr;
}

bool TacAdapterItem::WrapperDetached() const {
  return Acwrapperkinds::WrapperDetached(Wrapper);
}

void TacAdapterItem::FreeWrapper() {
  // Out of the item first: freeing gives the window its procedure back,
  // which may send messages that reach the adapter again.
  TObject* w = Wrapper;
  Wrapper = nullptr;
  Kind = -1;
  System::Free(w);
}

// Every refusal on the way leaves Wrapper null, and AddNewItem takes that as the sign to drop a
// new item. The caller frees an old wrapper first, since the pointer is simply overwritten here.
void TacAdapterItem::DoHook(TWinControl* Control) {
  if (!Control || Control->Tag() == TagNoSkin || !Sctrladapter::CtrlIsReadyForHook(Control) ||
      !Control->Parent() || AlreadySkinned(Control))
    return;
  Ctrl = Control;
  SkinData->HostControl = Control;
  SkinData->HostObject = Control;
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m) return;
  // Through the adapter the lists held for the running scan are used; an item without an adapter
  // splits the manager's lists for itself.
  const int kind = Sctrladapter::KindOfClass(Control->ClassName(),
                                             Adapter ? Adapter->Lists() : Sctrladapter::ClassLists(m));
  if (!Sctrladapter::KindMakesWrapper(kind)) return;
  Wrapper = Acwrapperkinds::MakeAdapterWrapper(kind, Control, SkinData, m,
                                               Sctrladapter::WrapperSection(kind, SkinData->SkinSection()));
  // Kind stays as it was when no wrapper came, so after FreeWrapper and a failed hook it is -1.
  if (Wrapper) Kind = kind;
}

// ---------------------------------------------------------------------------
TacGraphItem::TacGraphItem() {
  SkinData = new TsCommonData(this, true);
  SkinData->KindCode = AdapterKindCode;
}

// The same order as for a wrapper item: offer the data to the handler, free the handler, then
// delete the data unless it was taken. With no HandlerTakesData entry the data is deleted here.
TacGraphItem::~TacGraphItem() {
  const bool taken = Handler && Sctrladapter::Entries.HandlerTakesData &&
                     Sctrladapter::Entries.HandlerTakesData(Handler, SkinData);
  FreeHandler();
  if (!taken) delete SkinData;
  SkinData = nullptr;
}

bool TacGraphItem::HandlerDetached() const {
  return Handler && Sctrladapter::Entries.HandlerDetached && Sctrladapter::Entries.HandlerDetached(Handler);
}

// The pointer is cleared before the free, so code reached from the handler's destructor finds the
// item without one.
void TacGraphItem::FreeHandler() {
  TObject* h = Handler;
  Handler = nullptr;
  System::Free(h);
}

// Asks for neither a handle nor a parent; AddNewItem checks the parent. While no creating entry is
// set, Handler stays null and a new item is dropped again.
void TacGraphItem::DoHook(TControl* Control) {
  if (!Control || Control->Tag() == TagNoSkin) return;
  Ctrl = Control;
  SkinData->HostControl = Control;
  SkinData->HostObject = Control;
  if (Sctrladapter::Entries.CreateSpeedButtonHandler)
    Handler = Sctrladapter::Entries.CreateSpeedButtonHandler(Control, SkinData, SkinData->GetSkinManager(),
                                                             SkinData->SkinSection());
}

// ---------------------------------------------------------------------------
TacCtrlAdapter::TacCtrlAdapter(TacAdapterHost* AProvider) : Provider(AProvider) {}

TacCtrlAdapter::~TacCtrlAdapter() {
  CleanItems();
  RemoveAllItems();
}

void TacCtrlAdapter::AfterConstruction() {
  TPersistent::AfterConstruction();
}

TsSkinManager* TacCtrlAdapter::Manager() const {
  return Provider ? Provider->Manager() : Sskinmanager::DefaultManager;
}

// During a scan this answers the lists read at its start; otherwise it reads the manager anew on
// each call, so changed lists take effect at once. The reference is to a member that the next call
// may overwrite.
const TacClassLists& TacCtrlAdapter::Lists() {
  if (!listsHeld_) lists_ = Sctrladapter::ClassLists(Manager());
  return lists_;
}

// Without a provider everything is allowed and the section stays as proposed. The provider may
// change both.
bool TacCtrlAdapter::AskItemEvent(TComponent* Item, std::string& Section) {
  bool can = true;
  if (Provider) Provider->SkinItem(Item, can, Section);
  return can;
}

bool TacCtrlAdapter::IsControlSupported(TComponent* Component) {
  if (!Component) return false;
  TacControlFacts f;
  f.Tag = Component->Tag();
  if (auto* w = dynamic_cast<TWinControl*>(Component)) {
    f.Windowed = true;
    f.HandleAllocated = w->HandleAllocated();
    f.AlreadySkinned = f.HandleAllocated && AlreadySkinned(w);
  }
  // Every scan meets the wrapped controls again: they are refused before
  // their sort and name are looked up.
  if (f.Windowed && (!f.HandleAllocated || f.AlreadySkinned)) return false;
  f.Sort = SortOf(Component);
  f.ClassName = Component->ClassName();
  const TacSupport s = Supported(f, Lists());
  if (s.Result != TacSupport::AskEvent) return s.Result == TacSupport::Yes;
  // The section the event answers is dropped here, as this is a yes or no question. AddNewItem
  // asks again and uses the answer, so the application's handler can be called more than once for
  // one control and should not count its calls.
  std::string section = s.Section;
  return AskItemEvent(Component, section);
}

TacAdapterItem* TacCtrlAdapter::GetItem(Integer Index) {
  return Index >= 0 && Index < Count() ? Items[size_t(Index)] : nullptr;
}

TsCommonData* TacCtrlAdapter::GetCommonData(Integer) {
  return nullptr;
}

Integer TacCtrlAdapter::IndexOf(TWinControl* Control) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i] && Items[i]->Ctrl == Control) return Integer(i);
  return -1;
}

void TacCtrlAdapter::AddNewItem(TWinControl* Control) {
  AddNewItem(Control, DefaultSection);
}

// Asks the event before anything is made, so a refusal leaves no trace. Frames and nested forms
// are then handed on and get no item here; the other windowed controls get one, or have their
// existing one brought up to date.
void TacCtrlAdapter::AddNewItem(TWinControl* Control, const std::string& SkinSection) {
  if (!Control ||
      !Sctrladapter::MayAdd(Control->Tag(), Control->Parent() != nullptr, AlreadySkinned(Control)))
    return;
  std::string section = SkinSection;
  if (!AskItemEvent(Control, section)) return;
  switch (AddRoute(SortOf(Control))) {
    case TacAddRoute::Skip:
      return;
    case TacAddRoute::FrameAdapter:
      if (Sctrladapter::Entries.CreateFrameAdapter) Sctrladapter::Entries.CreateFrameAdapter(Control);
      return;
    case TacAddRoute::FormProvider: {
      if (Provider)
        Provider->SkinNestedForm(static_cast<TForm*>(Control), Sctrladapter::NestedFormSection(section));
      return;
    }
    case TacAddRoute::Item:
      break;
  }
  const Integer at = IndexOf(Control);
  TacAdapterItem* item = at >= 0 ? Items[size_t(at)] : nullptr;
  if (!item) {
    item = new TacAdapterItem;
    item->Adapter = this;
    item->Ctrl = Control;
    if (TsSkinManager* m = Manager()) item->SkinData->SetSkinManager(m);
    // The item is in the list with Ctrl set before it is hooked: a call for the same control that
    // arrives during the hook finds it through IndexOf and makes no second one.
    Items.push_back(item);
  }
  // Must precede the hook, which reads the section from the data. An empty one makes
  // WrapperSection fall back on the kind's default.
  item->SkinData->SetSkinSection(section);
  switch (Sctrladapter::ItemStep(at >= 0, item->Wrapper != nullptr, item->WrapperDetached())) {
    case TacItemStep::Keep:
      return;
    case TacItemStep::Rehook:
      // The item and its skin data are reused for the new wrapper. If none comes, the item stays
      // listed without one until CleanItems drops it.
      item->FreeWrapper();
      if (Control->Parent()) item->DoHook(Control);
      return;
    case TacItemStep::Hook:
      if (Control->Parent()) item->DoHook(Control);
      // This is the usual end for a control whose class is on no list: DoHook made nothing, so the
      // item is taken out and deleted.
      if (!item->Wrapper) {
        // The new item is the last one, unless hooking added others.
        for (size_t i = Items.size(); i-- > 0;)
          if (Items[i] == item) {
            Items.erase(Items.begin() + std::ptrdiff_t(i));
            break;
          }
        delete item;
      }
      return;
  }
}

// Speed buttons are kept in GraphItems, apart from the windowed items, so IndexOf and WndProc do
// not see them.
void TacCtrlAdapter::AddNewItem(TSpeedButton* SpeedButton) {
  if (!SpeedButton || SpeedButton->Tag() == TagNoSkin || !SpeedButton->Parent() ||
      Svclutils::SendAMessage(SpeedButton, Smessages::accQuerySkinned) == 1)
    return;
  std::string section = "SPEEDBUTTON";
  if (!AskItemEvent(SpeedButton, section)) return;
  TacGraphItem* item = nullptr;
  for (TacGraphItem* g : GraphItems)
    if (g && g->Ctrl == SpeedButton) item = g;
  const bool existed = item != nullptr;
  if (!item) {
    item = new TacGraphItem;
    item->Adapter = this;
    item->Ctrl = SpeedButton;
    if (TsSkinManager* m = Manager()) item->SkinData->SetSkinManager(m);
    GraphItems.push_back(item);
  }
  item->SkinData->SetSkinSection(Sctrladapter::SpeedButtonSection(SpeedButton->Flat()));
  // A known button gets the new section in any case, but a new handler just when its old one is
  // detached.
  if (existed) {
    if (item->Handler && item->HandlerDetached()) {
      item->FreeHandler();
      item->DoHook(SpeedButton);
    }
    return;
  }
  if (SpeedButton->Parent()) item->DoHook(SpeedButton);
  if (!item->Handler) {
    for (size_t i = GraphItems.size(); i-- > 0;)
      if (GraphItems[i] == item) {
        GraphItems.erase(GraphItems.begin() + std::ptrdiff_t(i));
        break;
      }
    delete item;
  }
}

// Positions shift: removing index 1 of four items puts the item from index 3 there, so an index
// kept from before may name another item or none.
void TacCtrlAdapter::RemoveItem(Integer Index) {
  Sctrladapter::RemoveAt(Items, Index, [](TacAdapterItem* i) { delete i; });
}

// An item that has no wrapper or handler at all is dropped as well, not just one whose window
// went.
void TacCtrlAdapter::CleanItems() {
  Sctrladapter::CleanItems(
      Items, [](TacAdapterItem* i) { return i->Wrapper && !i->WrapperDetached(); },
      [](TacAdapterItem* i) { delete i; });
  Sctrladapter::CleanItems(
      GraphItems, [](TacGraphItem* i) { return i->Handler && !i->HandlerDetached(); },
      [](TacGraphItem* i) { delete i; });
}

void TacCtrlAdapter::RemoveAllItems() {
  // Giving a window its procedure back may send messages that lead here again; the inner call,
  // from whichever adapter, then returns at once.
  if (bRemoving) return;
  bRemoving = true;
  Sctrladapter::RemoveAll(Items, [](TacAdapterItem* i) { delete i; });
  const bool terminating = Forms::Application && Forms::Application->Terminated();
  Sctrladapter::RemoveAll(GraphItems, [terminating](TacGraphItem* i) {
    // On the way out the button's procedure is left as it is.
    if (terminating) i->Ctrl = nullptr;
    delete i;
  });
  bRemoving = false;
}

void TacCtrlAdapter::WndProc(TMessage& Message) {
  // A wrapped container passes a refresh on to its children, which may be
  // items too: each window takes it once.
  Svclutils::TacRefreshRound round(Message);
  // By index: a control answering may make the adapter drop items.
  for (size_t i = 0; i < Items.size(); ++i) {
    TacAdapterItem* item = Items[i];
    if (!item || !item->Wrapper || item->WrapperDetached() || !item->Ctrl || !item->Ctrl->Parent() ||
        !item->Ctrl->HandleAllocated())
      continue;
    const HWND h = item->Ctrl->Handle();
    if (Svclutils::DeliveredInRound(h, Message)) continue;
    // Noted before the send, so a nested pass that reaches this window while it is still handling
    // the message finds it served.
    Svclutils::NoteDelivery(h, Message);
    // The answer is not used. The control may cause its item to be deleted, so nothing after this
    // line may read item.
    SendMessageA(h, Message.Msg, Message.WParam, Message.LParam);
  }
}

// Scans the given container, or the provider's form when it is null, first by ownership and then
// by parentage, and goes down into the windowed children. Does nothing unless the manager's rules
// include srThirdParty.
void TacCtrlAdapter::AddAllItems(TWinControl* Control) {
  if (bFlag) return;
  TsSkinManager* m = Manager();
  if (!m || !m->SkinningRules().Contains(srThirdParty)) return;
  bFlag = true;
  TWinControl* container = Control ? Control : (Provider ? Provider->Form() : nullptr);
  if (!container) {
    bFlag = false;
    return;
  }
  // The lists hold for the whole scan and the items are cleaned once: the
  // outermost call does both, the descents into each windowed child not.
  const bool outer = !listsHeld_;
  if (outer) {
    CleanItems();
    lists_ = Sctrladapter::ClassLists(m);
    listsHeld_ = true;
  }
  auto descend = [this](TComponent* c) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && w->HandleAllocated() && w->Parent()) {
      // Lowered so that the nested call gets past the test at its top, which would otherwise end
      // it at once.
      bFlag = false;
      AddAllItems(w);
      // Later siblings are scanned with the flag up again.
      bFlag = true;
    }
  };
  // Components may be freed while wrapping (rare): re-read the count.
  for (Integer i = 0; i < container->ComponentCount(); ++i) {
    TComponent* c = container->Components(i);
    if (IsControlSupported(c)) {
      if (auto* w = dynamic_cast<TWinControl*>(c)) {
        AddNewItem(w, "");
      } else if (auto* l = dynamic_cast<TCustomLabel*>(c)) {
        if (LabelTakesSkin(TacLabelPass::Components, HasRole<IacSkinLabel>(l), l->Tag())) SkinLabel(l);
      }
    }
    // Runs for refused components too: a panel on no list, or one already wrapped, may still hold
    // children to be skinned.
    descend(c);
  }
  // Finds children owned by something other than the container. A control met in both passes is
  // not wrapped twice, because once wrapped it answers as skinned and is refused.
  for (Integer i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    if (IsControlSupported(c)) {
      if (auto* w = dynamic_cast<TWinControl*>(c)) {
        AddNewItem(w, "");
      } else if (auto* l = dynamic_cast<TLabel*>(c)) {
        if (LabelTakesSkin(TacLabelPass::Controls, false, l->Tag())) SkinLabel(l);
      } else if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
        AddNewItem(b);
      }
    }
    descend(c);
  }
  // Released by the outermost call alone; from here on Lists() reads the manager again.
  if (outer) listsHeld_ = false;
  bFlag = false;
}
