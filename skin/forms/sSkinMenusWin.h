// The skin manager's menu painter. It holds nothing yet: the skinned menus
// (item painting, hooking, the background cache) come with a later step;
// until then the manager keeps this empty painter and frees it.
#pragma once

#include "classlib/rtl/System.h"

class TsSkinManager;

class TsSkinableMenus : public TObject {
  MX_CLASS(TsSkinableMenus, TObject)
 public:
  explicit TsSkinableMenus(TsSkinManager* AOwner) : Owner(AOwner) {}
  TsSkinManager* Owner;
};
