// Built twice: with MX_WITH_CLASS it compiles; without, the child's message
// map would start at the grandparent's table and must not compile.
#include "classlib/win/Controls.h"

class TMapParent : public TCustomControl {
  MX_CLASS(TMapParent, TCustomControl)
 public:
  using TCustomControl::TCustomControl;
  void Handle1(TMessage&) {}

 protected:
  MX_MESSAGE_MAP(MX_MSG(WM_APP, Handle1))
};

class TMapChild : public TMapParent {
#ifdef MX_WITH_CLASS
  MX_CLASS(TMapChild, TMapParent)
#endif
 public:
  using TMapParent::TMapParent;

 protected:
  MX_MESSAGE_MAP(MX_MSG(WM_APP + 1, Handle1))
};

TControl* NewMapChild() {
  return new TMapChild(nullptr);
}
