// The skinhost scene "titlebar": a form whose title holds a title bar of
// every item style and alignment, two user title buttons with glyphs (one
// without alpha, one with) and an added title after the caption.
#include <memory>

#include "classlib/win/Menus.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/graphics/acRasterWin.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

// The provider comes after the scene's fill: the form's first show gives
// it the title buttons and the added title.
class TTitleSceneExtras : public TComponent {
  MX_CLASS(TTitleSceneExtras, TComponent)
 public:
  using TComponent::TComponent;
  void Apply(TObject*) {
    auto* form = static_cast<TCustomForm*>(Owner());
    TsSkinProvider* p = nullptr;
    for (Integer i = 0; i < form->ComponentCount() && !p; ++i)
      p = dynamic_cast<TsSkinProvider*>(form->Components(i));
    if (!p || p->TitleButtons->Count() > 0) return;
    for (unsigned colour : {0x00C800u, 0xC80000u}) {
      auto* b = static_cast<TsTitleButton*>(p->TitleButtons->Add());
      std::unique_ptr<TBitmap> g(Acraster::NewBmp32(12, 12));
      TacRaster r = Acraster::Bits32(g.get());
      for (Integer y = 0; y < 12; ++y)
        for (Integer x = 0; x < 12; ++x)
          r.Row32(y)[x] = TRasterPixel{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16),
                                       uint8_t((x + y) % 4 == 0 ? 0 : 255)};
      // The first without alpha: its bottom-left pixel's colour is its key.
      if (colour == 0x00C800u) g->SetPixelFormat(pf24bit);
      b->SetGlyph(g.get());
      b->Hint = "user button";
    }
    p->AddedTitle->SetText("added title");
  }
};

TacTitleBarItem* AddItem(TsTitleBar* bar, TacBtnStyle style, TacItemAlign align, const char* caption) {
  TacTitleBarItem* it = bar->Items->Add();
  it->Style = style;
  it->Align = align;
  it->Caption = caption;
  it->ShowHint = true;
  it->Hint = caption;
  return it;
}

void FillTitle(TScene& scene, bool) {
  TForm* f = scene.Form;
  auto* bar = new TsTitleBar(f);
  AddItem(bar, bsButton, tbaLeft, "Button");
  TacTitleBarItem* menu = AddItem(bar, bsMenu, tbaLeft, "Menu");
  auto* popup = new TPopupMenu(f);
  auto* entry = new TMenuItem(f);
  entry->SetCaption("Entry");
  popup->Items()->Add(entry);
  menu->SetDropdownMenu(popup);
  AddItem(bar, bsInfo, tbaCenter, "Info");
  AddItem(bar, bsSpacing, tbaCenter, "");
  AddItem(bar, bsTab, tbaRight, "One")->GroupIndex = 1;
  TacTitleBarItem* down = AddItem(bar, bsTab, tbaRight, "Two");
  down->GroupIndex = 1;
  down->Down = true;
  AddItem(bar, bsButton, tbaRight, "Off")->Enabled = false;
  bar->ShowCaption = true;
  auto* extras = new TTitleSceneExtras(f);
  f->OnShow = System::MethodOf<&TTitleSceneExtras::Apply>(extras);
}

bool CheckTitle(const TScene& scene) {
  TsSkinProvider* p = scene.Provider;
  if (!p || !p->TitleBar() || p->TitleBar()->Items->Count() != 7 || p->TitleButtons->Count() != 2)
    return false;
  for (Integer i = 0; i < p->TitleBar()->Items->Count(); ++i)
    if (!p->TitleBar()->Items->Item(i)->ItemSkinData || !p->TitleBar()->Items->Item(i)->OnDrawItem)
      return false;
  return p->TitleButtons->Item(1)->BtnData.HitTestCode == 1001;
}

}  // namespace

void RegisterTitleScene() {
  RegisterScene(
      {"titlebar", bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
      FillTitle, CheckTitle);
}

}  // namespace Skinhost
