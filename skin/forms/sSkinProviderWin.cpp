/*
 * Ties a skin to one form: the provider takes over the form's window procedure when it is
 * constructed and gives it back when it is destroyed. Both constructors go through Construct,
 * which makes the sub-objects; AfterConstruction and Loaded then lead to PrepareForm, which
 * resolves the skin's indexes, and LoadInit adds the control adapter. Several setters mark
 * SkinData's background as stale and ask for a repaint. The manager and the title bar can be freed
 * by others, so Notification drops those pointers. The unit functions at the end find a provider
 * by message and switch drawing off and on in pairs.
 */
#include "skin/forms/sSkinProviderWin.h"

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/acThdTimerWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/SkinFormsHelpersWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/forms/sMDIFormWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSysMenuWin.h"
#include "skin/forms/sTitleFadeWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Skinformshelpers::Has;
using Smessages::SM_ALPHACMD;

namespace Sskinprovider {

TsSkinProvider* MaxChildProvider = nullptr;
bool NewChildMaximized = false;
// Global, but it belongs to the provider its OnPaint leads to; that provider deletes it when it
// goes.
TForm* MDIIconsForm = nullptr;
bool TitleBtnDown = false;
uint32_t Style = 0;
TacBorderDrag BorderDrag;

}  // namespace Sskinprovider

namespace {

// A provider skins forms only; checked before the component joins its owner.
TComponent* FormOwner(TComponent* AOwner) {
  if (!dynamic_cast<TCustomForm*>(AOwner))
    throw EAbort("TsSkinProvider component may be used with forms only!");
  return AOwner;
}

WPARAM Cmd(uint16_t code) {
  return Smessages::MakeAlphaWParam(code);
}

}  // namespace

// ---------------------------------------------------------------------------
// Sub-objects

TsTitleButton::TsTitleButton(TCollection* Collection) : TCollectionItem(Collection) {
  Glyph = new TBitmap();
  Glyph->OnChange = System::MethodOf<&TsTitleButton::OnGlyphChange>(this);
  if (Name.empty()) Name = "TsTitleButton";
}

namespace {

TsSkinProvider* ProviderOf(TsTitleButton* b) {
  auto* owner = dynamic_cast<TsTitleButtons*>(b->Collection());
  return owner ? owner->Provider : nullptr;
}

// A missing provider counts as loading, so a caller that gets false may use the pointer without
// another test.
bool Loading(TsSkinProvider* p) {
  return !p || Has(p, csLoading) || Has(p, csDesigning);
}

}  // namespace

void TsTitleButton::AssignTo(TPersistent* Dest) {
  auto* d = dynamic_cast<TsTitleButton*>(Dest);
  if (!d) {
    TCollectionItem::AssignTo(Dest);
    return;
  }
  d->Enabled = Enabled;
  // The target keeps its own bitmap and gets the picture copied into it, so that each button can
  // delete its own Glyph.
  d->SetGlyph(Glyph);
  d->Hint = Hint;
  d->Name = Name;
  d->UseSkinData = UseSkinData;
  d->OnMouseDown = OnMouseDown;
  d->OnMouseUp = OnMouseUp;
}

void TsTitleButton::SetGlyph(TBitmap* Value) {
  Glyph->Assign(Value);
}

void TsTitleButton::SetName(const AnsiString& Value) {
  if (Name != Value) Name = Value;
}

void TsTitleButton::SetVisible(bool Value) {
  if (Visible == Value) return;
  Visible = Value;
  if (TsSkinProvider* p = ProviderOf(this)) Sskinprovider::UpdateSkinCaption(p);
}

void TsTitleButton::OnGlyphChange(TObject*) {
  Stitlefade::KillButtonFade(BtnData);
}

void TsTitleButton::MouseDown(Integer, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TsTitleButton::MouseUp(Integer, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

TsTitleButton::~TsTitleButton() {
  // The fade and the hint still refer to this button, so they end before its glyph is deleted.
  Stitlefade::KillButtonFade(BtnData);
  Sskinprovider::HideTitleButtonHint(this);
  delete Glyph;
}

TsTitleButtons::TsTitleButtons(TsSkinProvider* AProvider)
    : TOwnedCollection(AProvider, TsTitleButton::StaticClass()), Provider(AProvider) {}

TsTitleIcon::TsTitleIcon(TsSkinProvider* AProvider) : Provider(AProvider) {
  Glyph = new TBitmap();
}

TsTitleIcon::~TsTitleIcon() {
  delete Glyph;
}

void TsTitleIcon::SetGlyph(TBitmap* Value) {
  Glyph->Assign(Value);
}

void TsTitleIcon::SetVisible(bool Value) {
  if (Visible == Value) return;
  Visible = Value;
  if (!Loading(Provider)) Sskinprovider::UpdateSkinCaption(Provider);
}

TacAddedTitle::TacAddedTitle() {
  Font = new TFont();
  Font->SetColor(clNone);
}

TacAddedTitle::~TacAddedTitle() {
  delete Font;
}

void TacAddedTitle::SetFont(TFont* Value) {
  Font->Assign(Value);
  Repaint();
}

void TacAddedTitle::SetShowMainCaption(bool Value) {
  if (ShowMainCaption == Value) return;
  ShowMainCaption = Value;
  Repaint();
}

void TacAddedTitle::SetText(const std::string& Value) {
  if (Text == Value) return;
  Text = Value;
  Repaint();
}

// Provider is null until Construct assigns it, and while the provider is loading the repaint is
// left out; the setters can be used in both phases.
void TacAddedTitle::Repaint() {
  if (Provider && !Has(Provider, csLoading)) Sskinprovider::UpdateSkinCaption(Provider);
}

// ---------------------------------------------------------------------------
// Construction and destruction

TsSkinProvider::TsSkinProvider(TComponent* AOwner) : TComponent(FormOwner(AOwner)) {
  Construct(AOwner);
}

// For a provider made by code. The first constructor has run completely when CreatedAtRunTime is
// set, so Construct still sees false, while later steps that test it, such as PrepareForm, see
// true.
TsSkinProvider::TsSkinProvider(TComponent* AOwner, bool) : TsSkinProvider(AOwner) {
  CreatedAtRunTime = true;
  SetTransient(true);
  if (!titleBar_) {
    TsTitleBar* last = nullptr;
    for (Integer i = 0; i < HostForm->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<IacTitleBar*>(HostForm->Components(i))) last = t->TitleBarObject();
    TakeTitleBar(last);
  }
}

void TsSkinProvider::Construct(TComponent* AOwner) {
  Sconst::acPreviewNeeded = Sysutils::ParamCount() >= 1 && Sysutils::ParamStr(1) == "/acpreview";
  HostForm = static_cast<TCustomForm*>(AOwner);
  IsDuplicate = false;
  if (Designing()) {
    // In the designer a second provider on the form is refused with an exception; at run time the
    // else branch settles the conflict without one.
    for (Integer i = 0; i < HostForm->ComponentCount(); ++i) {
      TComponent* c = HostForm->Components(i);
      if (c != this && dynamic_cast<TsSkinProvider*>(c)) {
        HostForm = nullptr;
        throw EAbort("Only one instance of the TsSkinProvider component is allowed!");
      }
    }
    TsTitleBar* last = nullptr;
    for (Integer i = 0; i < HostForm->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<IacTitleBar*>(HostForm->Components(i))) last = t->TitleBarObject();
    TakeTitleBar(last);
  } else {
    // A provider already on the form answers with itself.
    auto* other = reinterpret_cast<TsSkinProvider*>(
        HostForm->Perform(SM_ALPHACMD, Cmd(Smessages::accQueryProvider), 0));
    // A provider made by code gives way to this one and is freed. One that was placed stays, and
    // this one becomes a duplicate: it does not take the window procedure, and PrepareForm stops
    // early for it.
    if (other && other != this) {
      if (other->CreatedAtRunTime)
        System::Free(other);
      else
        IsDuplicate = true;
    }
  }

  SkinData = new TsCommonData(this, false);
  SkinData->SetSkinSection("FORM");
  SkinData->KindCode = 224;
  if (!HostForm->ControlState().Empty()) SkinData->SetUpdating(true);
  // The section's indexes now: the path of every message depends on them,
  // and a form without a window yet prepares only from a skinned message.
  if (!Designing()) SkinData->UpdateIndexes();

  AddedTitle = new TacAddedTitle();
  AddedTitle->Provider = this;
  AeroAtStart = Sskinprovider::AeroIsEnabled();
  TitleIcon = new TsTitleIcon(this);
  TitleButtons = new TsTitleButtons(this);
  SysSubMenu = new TacSysSubMenu(this);

  if (!Designing() && !IsDuplicate) {
    HostForm->SetDoubleBuffered(false);
    ButtonsBackground = new TBitmap();
    // Stays locked for the provider's life; the destructor unlocks it before deleting the bitmap.
    ButtonsBackground->Canvas()->Lock();
    MenuLineImage = new TBitmap();
    MenuLineImage->SetPixelFormat(pf32bit);
    // Lets the first PrepareForm that gets through hook up MDI; later passes skip that step.
    PreparePending = true;
    RegionRects.clear();
    MenuLinesCache = -1;
    // The old procedure is saved before it is replaced, and tookOver_ records that the destructor
    // has something to undo.
    PrevWindowProc = HostForm->WindowProc;
    HostForm->WindowProc = System::MethodOf<&TsSkinProvider::NewWndProc>(this);
    tookOver_ = true;
    Sstylesimply::IntSkinForm(HostForm);
    FormIsActive = true;
  }
}

TsSkinProvider::~TsSkinProvider() {
  // The form may be half gone (its own destructor frees us after its
  // control part): then its WindowProc no longer exists.
  bool formAlive = HostForm && !Has(HostForm, csDestroying);
  // The bar's items no longer paint through this provider.
  if (titleBar_)
    for (Integer i = 0; i < titleBar_->Items->Count(); ++i) titleBar_->Items->Item(i)->OnDrawItem = {};
  if (AddedTitle) {
    InitExBorders(false);
    delete AddedTitle;
    AddedTitle = nullptr;
    if (!Designing()) {
      KillAnimations();
      if (tookOver_) {
        Sstylesimply::IntUnSkinForm(HostForm);
        // Put back just when this provider's procedure is still the current one; if another was
        // laid over it since, restoring would cut that one out.
        if (formAlive && HostForm->WindowProc == System::MethodOf<&TsSkinProvider::NewWndProc>(this))
          HostForm->WindowProc = PrevWindowProc;
        tookOver_ = false;
      }
      TsSkinProvider* mdi = Sskinprovider::MDIProvider();
      // A dying form can no longer be asked for its style and menu, so the stored answer is used.
      bool mdiChildMenu =
          formAlive ? HostForm->FormStyle() == fsMDIChild && HostForm->Menu() : mdiChildMenuAtDestroy_;
      if (mdiChildMenu && mdi && mdi != this && !Has(mdi, csDestroying) && mdi->HostForm &&
          !Has(mdi->HostForm, csDestroying)) {
        // A child's menu shows in the main form's menu line, so the main form drops its cached
        // line and repaints its frame at once, unless it is being destroyed as well.
        mdi->SkinData->BackgroundStale = true;
        mdi->MenuLinesCache = -1;
        mdi->ProcessMessage(WM_NCPAINT, 0, 0);
      }
      if (mdi == this) {
        HookMDI(false);
        Sskinmenus::MDISkinProvider = nullptr;
      }
      System::Free(SysMenu);
      SysMenu = nullptr;
      if (ButtonsBackground) ButtonsBackground->Canvas()->Unlock();
      delete ButtonsBackground;
      ButtonsBackground = nullptr;
      delete MenuLineImage;
      MenuLineImage = nullptr;
    }
  }
  if (Sskinprovider::MaxChildProvider == this) Sskinprovider::MaxChildProvider = nullptr;
  if (Sskinprovider::MDIProvider() == this) Sskinmenus::MDISkinProvider = nullptr;
  // The covers paint (and the title cover answers its messages) through this
  // provider: they go with it.
  if (TForm* cover = TitleCover) {
    // Taken out of the field before it is deleted, so that code running during the deletion finds
    // no cover.
    TitleCover = nullptr;
    if (cover->WindowProc == System::MethodOf<&TsSkinProvider::NewCaptFormProc>(this))
      cover->WindowProc = TitleCoverProc;
    cover->OnPaint = nullptr;
    delete cover;
  }
  if (TForm* icons = Sskinprovider::MDIIconsForm; icons && icons->OnPaint.Data() == this) {
    Sskinprovider::MDIIconsForm = nullptr;
    icons->OnPaint = nullptr;
    delete icons;
  }
  delete ActiveTextGlow;
  delete InactiveTextGlow;
  ActiveTextGlow = InactiveTextGlow = nullptr;
  delete CaptionBehind;
  CaptionBehind = nullptr;
  delete TitleIcon;
  delete TitleButtons;
  delete SysSubMenu;
  TitleIcon = nullptr;
  TitleButtons = nullptr;
  SysSubMenu = nullptr;
  Sskinprovider::ReleaseAnimations(this);
  Sskinprovider::EndMouseAction(this);
  // Reads the manager through SkinData for the message it sends, so it runs before SkinData goes.
  AdapterRemove();
  // A wrapper freed from inside its own procedure reads the data on.
  if (!FreeScrollWrapper(SkinData)) delete SkinData;
  // Null from here on: the base destructor may still bring notifications, and Notification returns
  // when there is no SkinData.
  SkinData = nullptr;
  System::Free(AnimTimer);
  AnimTimer = nullptr;
  delete SnapshotBmp;
  SnapshotBmp = nullptr;
}

bool TsSkinProvider::Designing() const {
  return Has(this, csDesigning) || (HostForm && Has(HostForm, csDesigning));
}

TsSkinManager* TsSkinProvider::Manager() const {
  return SkinData ? SkinData->GetSkinManager() : Sskinmanager::DefaultManager;
}

HWND TsSkinProvider::FormHandle() const {
  // Asks for Handle just when the window exists, so that a call here does not create one. Callers
  // must expect null.
  return HostForm && HostForm->HandleAllocated() ? HostForm->Handle() : nullptr;
}

void TsSkinProvider::AfterConstruction() {
  TComponent::AfterConstruction();
  TsSkinManager* m = Manager();
  if (!IsDuplicate && !CreatedAtRunTime && m && m->Active() && !Designing()) PrepareForm();
}

void TsSkinProvider::Loaded() {
  TComponent::Loaded();
  // The components are adopted first, as the manager found there bears on whether the form counts
  // as skinned.
  AdoptComponents();
  if (!IsDuplicate && !CreatedAtRunTime && Manager() && !Designing() && SkinData->Skinned(true)) LoadInit();
}

void TsSkinProvider::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Notifications can also arrive before Construct has made SkinData.
  if (!SkinData) return;
  // A component being freed is no longer of its own class: what goes is
  // known by its address only.
  if (Operation == opRemove) {
    if (SkinData->ManagerStored() && AComponent == static_cast<TComponent*>(SkinData->GetSkinManager())) {
      // A drag or title press on the form ends with its skin.
      if (!Has(this, csDestroying)) Sskinprovider::EndMouseActionWithSkin(this);
      SkinData->SetSkinManager(nullptr);
    }
    if (titleBar_ && AComponent == static_cast<TComponent*>(titleBar_)) titleBar_ = nullptr;
    if (SysSubMenu) SysSubMenu->MenuFreed(AComponent);
    return;
  }
  if (auto* m = dynamic_cast<TsSkinManager*>(AComponent)) {
    if (Operation == opInsert && !SkinData->ManagerStored()) SkinData->SetSkinManager(m);
    return;
  }
  if (auto* t = dynamic_cast<IacTitleBar*>(AComponent))
    if (Operation == opInsert && !titleBar_) TakeTitleBar(t->TitleBarObject());
  // Windowed controls join the control adapter once it exists.
  if (Operation == opInsert && CtrlAdapter)
    if (auto* w = dynamic_cast<TWinControl*>(AComponent))
      if (CtrlAdapter->IsControlSupported(w)) CtrlAdapter->AddNewItem(w);
}

void TsSkinProvider::AssignTo(TPersistent* Dest) {
  TComponent::AssignTo(Dest);
}

// May be called again: the system menu is made once, while the indexes are resolved anew each
// time. Without a window or an active manager it leaves the skin for a later call. Duplicates and
// providers made by code stop after adopting components.
void TsSkinProvider::PrepareForm() {
  AdoptComponents();
  TsSkinManager* m = Manager();
  if (CreatedAtRunTime || IsDuplicate || !m || !HostForm || !HostForm->HandleAllocated() || !m->Active())
    return;
  if (HostForm->Menu() && HostForm->Menu()->OwnerDraw()) {
    AppMenuOwnerDraw = true;
    MenusReady = true;
  } else {
    AppMenuOwnerDraw = false;
  }
  SkinData->Loaded();
  if (!SysMenu) {
    SysMenu = new TsSystemMenu(this, this);
    SysMenu->UpdateItems(false);
  }
  CheckSysMenu(true);
  if (PreparePending && m->Active()) {
    PreparePending = false;
    if (HostForm->FormStyle() == fsMDIForm && !Designing()) HookMDI(true);
  }
  SkinData->UpdateIndexes();
  UpdateTitleBar();
  CaptionSectionIndex = m->GetSkinIndex("CAPTION");
  UpdateIconsIndexes();
  if (HostForm->FormStyle() == fsMDIChild) {
    TsSkinProvider* mdi = Sskinprovider::MDIProvider();
    // The main MDI form takes in parts of a child, such as its menu, so its background and its
    // cached menu line are marked to be built again when a skinned child is prepared.
    if (mdi && mdi != this && !Has(mdi, csDestroying) && mdi->HostForm && !Has(mdi->HostForm, csDestroying) &&
        SkinData->Skinned()) {
      mdi->SkinData->BackgroundStale = true;
      mdi->MenuLinesCache = -1;
    }
  }
  TControlState cs = HostForm->ControlState();
  if (!cs.Contains(csCreating) && !cs.Contains(csReadingState) && !Has(this, csLoading) && UseGlobalColor_ &&
      !SkinData->CustomColor())
    HostForm->SetColor(m->GetGlobalColor());
  if (SysMenu) SysMenu->UpdateGlyphs();
  if (!Has(HostForm, csLoading) && HostForm->Showing()) InitExBorders(m->ExtendedBorders());
}

// The full start of a skinned form once it is loaded. A system menu, an adapter and MDI support
// that already exist are kept, and the menu items and the client connection are brought up to
// date.
void TsSkinProvider::LoadInit() {
  if (HWND h = FormHandle()) Sskinprovider::InitDwm(h, DrawNonClientArea_, false);
  PrepareForm();
  if (!CtrlAdapter) AdapterCreate();
  if (SysMenu) SysMenu->UpdateItems(false);
  if (TsSkinManager* m = Manager()) {
    // One mask, found in the GLOBALINFO section, serves all the added title buttons. A button with
    // UseSkinData off gets -1 instead of its index.
    Integer idx = m->GetMaskIndex(m->GetSkinIndex("GLOBALINFO"), "GLOBALINFO", "TITLEBUTTON");
    UserButtonImageIndex = idx;
    for (Integer i = 0; TitleButtons && i < TitleButtons->Count(); ++i) {
      TsTitleButton* b = TitleButtons->Item(i);
      b->BtnData.SkinImageIndex = b->UseSkinData ? idx : -1;
    }
  }
  if (MDISupport) MDISupport->ConnectToClient();
  if (HostForm && HostForm->BorderStyle() == bsSizeToolWin) {
    AllowBlendOnMoving = false;
    SetUseGlobalColor(true);
  }
}

void TsSkinProvider::HookMDI(bool Active) {
  if (!Active) {
    // The field is emptied before the object is freed, so that messages sent meanwhile do not
    // reach a half-freed one.
    TsMDIForm* s = MDISupport;
    MDISupport = nullptr;
    System::Free(s);
    return;
  }
  // A support object whose client lost its wrapper is made again.
  if (MDISupport) {
    // The client window is asked whether it is skinned. Any answer but 1, and a missing client,
    // frees the old support object, and the code below makes a new one.
    HWND client = HostForm ? HostForm->ClientHandle() : nullptr;
    const bool skinned =
        client && SendMessageA(client, Smessages::SM_ALPHACMD,
                               Smessages::MakeAlphaWParam(Smessages::accQuerySkinned), 0) == 1;
    if (!skinned) HookMDI(false);
  }
  if (MDISupport) return;
  Sskinmenus::MDISkinProvider = this;
  MDISupport = System::Create<TsMDIForm>(this);
  MDISupport->ConnectToClient();
}

void TsSkinProvider::AdapterCreate() {
  if (Designing() || !SkinData || !SkinData->Skinned()) return;
  // Asked again (a skin loaded or refreshed): the existing adapter scans.
  if (!CtrlAdapter) CtrlAdapter = System::Create<TacCtrlAdapter>(this);
  CtrlAdapter->AddAllItems(nullptr);
}

void TsSkinProvider::AdapterRemove() {
  if (Designing() || !CtrlAdapter) return;
  // The adapter gets the unload message first, while it and its wrappers still exist.
  TMessage m{};
  m.Msg = Smessages::SM_ALPHACMD;
  m.WParam = Smessages::MakeAlphaWParam(Smessages::accSkinUnloaded);
  m.LParam = LPARAM(Manager());
  SendToAdapter(m);
  // Out of the provider first: freeing the wrappers sends messages that
  // come back here.
  TacCtrlAdapter* a = CtrlAdapter;
  CtrlAdapter = nullptr;
  System::Free(a);
}

// CanBeAdded and SkinSection are passed by reference, so the handler can refuse a control or give
// it another section; without a handler both keep the caller's values.
void TsSkinProvider::SkinItem(TComponent* Item, bool& CanBeAdded, std::string& SkinSection) {
  if (OnSkinItem) OnSkinItem(Item, CanBeAdded, SkinSection);
}

void TsSkinProvider::RunWithoutAnimation(const std::function<void()>& Run) {
  NoAnimation = true;
  Run();
  NoAnimation = false;
}

void TsSkinProvider::SkinNestedForm(TCustomForm* Form, const std::string& SkinSection) {
  auto* sp = new TsSkinProvider(Form, true);
  sp->SkinData->SetSkinSection(SkinSection);
  sp->PrepareForm();
  if (Form->HandleAllocated()) Sskinprovider::InitDwm(Form->Handle(), true, false);
}

void TsSkinProvider::SendToAdapter(const TMessage& Message) {
  if (Designing() || !CtrlAdapter) return;
  // WndProc takes its message by reference and may change it; the copy keeps the caller's message,
  // with its result, untouched.
  TMessage copy = Message;
  CtrlAdapter->WndProc(copy);
}

bool TsSkinProvider::ExtBordersAllowed() {
  TsSkinManager* m = Manager();
  // When borders are barred for maximised forms, a form without a window still passes, as there is
  // no window that could be maximised.
  return SkinData && m && m->ExtendedBorders() && AllowExtBorders_ &&
         (!Sconst::ac_NoExtBordersIfMax || !FormHandle() || !IsZoomed(FormHandle()));
}

void TsSkinProvider::KillAnimations() {
  for (TsCaptionButton* b : {&ButtonMin, &ButtonMax, &ButtonClose, &ButtonHelp})
    Stitlefade::KillButtonFade(*b);
  if (TitleButtons)
    for (Integer i = 0; i < TitleButtons->Count(); ++i)
      Stitlefade::KillButtonFade(TitleButtons->Item(i)->BtnData);
  // While this provider goes the items are left alone: they are the bar's.
  if (titleBar_ && !Has(this, csDestroying))
    for (Integer i = 0; i < titleBar_->Items->Count(); ++i)
      System::FreeAndNil(titleBar_->Items->Item(i)->HoverAnimation);
}

void TsSkinProvider::RepaintRestored() {
  FormIsActive = true;
  if (SkinData) SkinData->BackgroundStale = true;
  PaintAll();
  NoAnimation = false;
}

bool TsSkinProvider::FormChanged() {
  TBitmap* b = SkinData ? SkinData->CacheBitmap : nullptr;
  // True when the cache no longer fits: no bitmap yet, no form, or a size other than the caption's
  // width by the form's height.
  return !b || b->Width() != CaptionWidth() || !HostForm || b->Height() != HostForm->Height();
}

std::string TsSkinProvider::TitleSkinSection() const {
  return TitleSkin_.empty() ? std::string("FORMTITLE") : TitleSkin_;
}

Integer TsSkinProvider::TitleSkinIndex() {
  // The value -1 covers both not looked up and not found, so a missing section is searched for
  // again at each call. SetTitleSkin resets it to -1.
  if (TitleIndexCache == -1)
    if (TsSkinManager* m = Manager()) TitleIndexCache = m->GetSkinIndex(TitleSkinSection());
  return TitleIndexCache;
}

Integer TsSkinProvider::TitleIconWidth() {
  if (!IconVisible()) return 0;
  if (TitleIcon->Width != 0) return TitleIcon->Width;
  Integer h = CaptionHeight(true);
  // Without a set width the icon takes 1, 8 or 16 pixels by caption height: 8 gives 1, 12 gives 8
  // and 24 gives 16. The height below follows the same steps, so an icon with neither set is
  // square.
  return h <= 8 ? 1 : h <= 16 ? 8 : 16;
}

Integer TsSkinProvider::TitleIconHeight() {
  if (!IconVisible()) return 0;
  if (TitleIcon->Height != 0) return TitleIcon->Height;
  Integer h = CaptionHeight(true);
  return h <= 8 ? 1 : h <= 16 ? 8 : 16;
}

void TsSkinProvider::UpdateFormScrolls() {
  HWND h = FormHandle();
  if (Has(this, csDestroying) || !h || !HostForm->AutoScroll() || (FormState & Formstate::ScrollsAttaching))
    return;
  // The flag stops re-entry: attaching a wrapper can send messages that lead back here, where a
  // second one would be made before the field is set.
  FormState |= Formstate::ScrollsAttaching;
  const TacSkinCalls& calls = Acskincalls::Calls;
  if (SkinData->Skinned()) {
    // Flat scroll bars and the wrapper exclude each other: a skinned form drops the flat ones
    // before it is wrapped, an unskinned one gets them back after the wrapper is gone.
    if (calls.UninitializeFlatSB) calls.UninitializeFlatSB(h);
    if (ScrollWrapper && calls.ScrollWrapperDetached && calls.ScrollWrapperDetached(ScrollWrapper))
      FreeScrollWrapper();
    if (!ScrollWrapper && calls.CreateFormScrollWrapper)
      ScrollWrapper = calls.CreateFormScrollWrapper(h, SkinData, Manager());
  } else {
    FreeScrollWrapper();
    if (calls.InitializeFlatSB) calls.InitializeFlatSB(h);
  }
  FormState &= ~Formstate::ScrollsAttaching;
}

// The result tells who owns DataGoingNext: after true the wrapper still needs it, so the
// destructor does not delete it. The field is emptied first, so a nested call finds no wrapper.
// With no wrapper at all the result is false and the data stays with the caller.
bool TsSkinProvider::FreeScrollWrapper(TsCommonData* DataGoingNext) {
  TacScrollWnd* w = ScrollWrapper;
  ScrollWrapper = nullptr;
  return w && Acskincalls::Calls.FreeScrollWrapper && Acskincalls::Calls.FreeScrollWrapper(w, DataGoingNext);
}

// ---------------------------------------------------------------------------
// Setters

void TsSkinProvider::ApplyGlobalColor() {
  if (!HostForm) return;
  TsSkinManager* m = Manager();
  // Without a skin, or with the global colour switched off, the form goes back to clBtnFace.
  if (SkinData->Skinned() && m && UseGlobalColor_) {
    // A custom colour of the form stays.
    if (!SkinData->CustomColor()) HostForm->SetColor(m->GetGlobalColor());
  } else if (HostForm->Color() != clBtnFace) {
    HostForm->SetColor(clBtnFace);
  }
}

void TsSkinProvider::SetAllowExtBorders(bool Value) {
  if (AllowExtBorders_ == Value) return;
  AllowExtBorders_ = Value;
  if (!Has(this, csLoading) && !Designing()) {
    InitExBorders(true);
    SkinData->BackgroundStale = true;
    if (HWND h = FormHandle()) RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

void TsSkinProvider::SetCaptionAlignment(TAlignment Value) {
  if (CaptionAlignment_ == Value) return;
  CaptionAlignment_ = Value;
  SkinData->BackgroundStale = true;
  if (HostForm && HostForm->Visible() && !Designing() && SkinData->Skinned())
    Sskinprovider::UpdateSkinCaption(this);
}

void TsSkinProvider::SetShowAppIcon(bool Value) {
  if (ShowAppIcon_ == Value) return;
  ShowAppIcon_ = Value;
  SkinData->BackgroundStale = true;
  if (HostForm && HostForm->Visible() && FormHandle()) SendMessageA(FormHandle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::SetTitleButtons(TsTitleButtons* Value) {
  // The items are copied; the provider keeps its own collection, and null is ignored.
  if (Value && Value != TitleButtons) TitleButtons->Assign(Value);
}

void TsSkinProvider::SetUseGlobalColor(bool Value) {
  if (UseGlobalColor_ == Value) return;
  UseGlobalColor_ = Value;
  ApplyGlobalColor();
}

void TsSkinProvider::SetTitleSkin(const std::string& Value) {
  if (TitleSkin_ == Value) return;
  TitleSkin_ = Value;
  // The cached index belongs to the old name; TitleSkinIndex looks the new one up when next asked.
  TitleIndexCache = -1;
  SkinData->BackgroundStale = true;
  if (HostForm && HostForm->Visible() && FormHandle()) SendMessageA(FormHandle(), WM_NCPAINT, 0, 0);
}

void TsSkinProvider::SetMenuLineSkin(const std::string& Value) {
  if (MenuLineSkin_ == Value) return;
  MenuLineSkin_ = Value;
  if (Designing()) SkinData->Invalidate();
}

void TsSkinProvider::SetTitleBar(TsTitleBar* Value) {
  if (titleBar_ == Value) return;
  // TakeTitleBar stores the bar without a repaint, which suits the constructors and
  // AdoptComponents; here the title is shown anew.
  TakeTitleBar(Value);
  Sskinprovider::UpdateSkinCaption(this);
}

void TsSkinProvider::TakeTitleBar(TsTitleBar* Value) {
  titleBar_ = Value;
  if (!Value) return;
  // Both ways: a form frees its components without a word to the others
  // unless they asked, and a bar of another form goes with that form.
  Value->FreeNotification(this);
  FreeNotification(Value);
}

// Makes up for components that were announced before this provider could take them. Loaded,
// PrepareForm and UpdateTitleBar call it; once a manager and a bar are stored it changes nothing.
void TsSkinProvider::AdoptComponents() {
  if (!HostForm || !SkinData || Has(this, csDestroying)) return;
  // Only a manager placed after the provider: one placed before it was
  // never announced to it.
  if (!SkinData->ManagerStored())
    for (Integer i = ComponentIndex() + 1; i < HostForm->ComponentCount(); ++i)
      if (auto* m = dynamic_cast<TsSkinManager*>(HostForm->Components(i))) {
        SkinData->SetSkinManager(m);
        break;
      }
  if (!titleBar_)
    for (Integer i = 0; i < HostForm->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<IacTitleBar*>(HostForm->Components(i))) {
        TakeTitleBar(t->TitleBarObject());
        break;
      }
}

// Switching on rebuilds the skinned frame, which needs a showing, skinned window. Switching off
// undoes the parts in turn: borders, menus, theme, scroll wrapper, system menu style and window
// region.
void TsSkinProvider::SetDrawNonClientArea(bool Value) {
  if (DrawNonClientArea_ == Value) return;
  DrawNonClientArea_ = Value;
  if (Designing()) return;
  HWND h = FormHandle();
  if (Value) {
    CheckSysMenu(true);
    if (h && HostForm->Showing() && SkinData->Skinned()) {
      SkinData->BackgroundStale = true;
      TryInitMenu();
      if (TsSkinManager* m = Manager()) InitExBorders(m->ExtendedBorders());
      RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
      UpdateFormScrolls();
    }
  } else {
    InitExBorders(false);
    InitMenuItems(false);
    if (h && Svclutils::uxthemeLib && Svclutils::Ac_SetWindowTheme)
      Svclutils::Ac_SetWindowTheme(h, nullptr, nullptr);
    FreeScrollWrapper();
    if (h && HaveSysMenu()) SetWindowLongPtrA(h, GWL_STYLE, GetWindowLongPtrA(h, GWL_STYLE) | WS_SYSMENU);
    if (h && HostForm->Showing()) SetWindowRgn(h, nullptr, TRUE);
  }
}

// ---------------------------------------------------------------------------
// Unit functions

namespace Sskinprovider {

// Climbs the owners to the nearest form and asks its window by message, so the caller needs no
// pointer to the provider. Null when there is no form on the way up or the form has no window yet.
TsSkinProvider* GetSkinProvider(TComponent* Component) {
  TComponent* c = Component;
  while (c && !dynamic_cast<TCustomForm*>(c)) c = c->Owner();
  auto* f = dynamic_cast<TCustomForm*>(c);
  if (!f || !f->HandleAllocated()) return nullptr;
  return reinterpret_cast<TsSkinProvider*>(
      SendMessageA(f->Handle(), SM_ALPHACMD, Cmd(Smessages::accQueryProvider), 0));
}

bool InAnimation(TsSkinProvider* Provider) {
  return Provider && Provider->AnimationActive;
}

bool CtrlIsReadyForHook(TWinControl* Control) {
  return Control && Control->HandleAllocated();
}

namespace {

// WM_SETREDRAW with 0 stops Windows from painting the form, while BeginUpdate holds back the skin.
// Each call needs a matching Permit.
void Forbid(TsSkinProvider* p) {
  p->SkinData->BeginUpdate();
  if (HWND h = p->FormHandle()) SendMessageA(h, WM_SETREDRAW, 0, 0);
}

// Allows drawing again in the same order, but asks for no repaint; showing what was held back is
// left to the caller.
void Permit(TsSkinProvider* p) {
  p->SkinData->EndUpdate(false);
  if (HWND h = p->FormHandle()) SendMessageA(h, WM_SETREDRAW, 1, 0);
}

// An MDI child takes the main form along if that one draws its own non-client area. Null in the
// other cases, also when p is the main provider itself, so it is not switched twice.
TsSkinProvider* MainProviderOf(TsSkinProvider* p, bool MDIAlso) {
  if (!MDIAlso || !p->HostForm || p->HostForm->FormStyle() != fsMDIChild) return nullptr;
  TsSkinProvider* m = Sskinprovider::MDIProvider();
  return m && m != p && m->DrawNonClientArea() ? m : nullptr;
}

}  // namespace

void ForbidDrawing(TsSkinProvider* Provider, bool MDIAlso) {
  if (!Provider) return;
  Forbid(Provider);
  if (TsSkinProvider* m = MainProviderOf(Provider, MDIAlso)) Forbid(m);
}

void PermitDrawing(TsSkinProvider* Provider, bool MDIAlso) {
  if (!Provider) return;
  Permit(Provider);
  if (TsSkinProvider* m = MainProviderOf(Provider, MDIAlso)) Permit(m);
}

// True just when this call added WS_EX_LAYERED, which tells the caller whether the style is its
// own to remove. If the window was layered before, Alpha is still set but the result is false.
bool DoLayered(HWND Handle, bool Active, Byte Alpha) {
  if (!Handle) return false;
  if (Active && Sgraphutils::acLayered() && Sgraphutils::SetLayeredWindowAttributes) {
    bool added = false;
    LONG_PTR ex = GetWindowLongPtrA(Handle, GWL_EXSTYLE);
    if (!(ex & WS_EX_LAYERED)) {
      SetWindowLongPtrA(Handle, GWL_EXSTYLE, ex | WS_EX_LAYERED);
      added = true;
    }
    Sgraphutils::SetLayeredWindowAttributes(Handle, 0x1FFFFFFF, Alpha, LWA_ALPHA);
    return added;
  }
  // Styles only, no repaint.
  SetWindowLongPtrA(Handle, GWL_STYLE, GetWindowLongPtrA(Handle, GWL_STYLE) & ~LONG_PTR(WS_VISIBLE));
  SetWindowLongPtrA(Handle, GWL_EXSTYLE, GetWindowLongPtrA(Handle, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_LAYERED));
  return false;
}

}  // namespace Sskinprovider
