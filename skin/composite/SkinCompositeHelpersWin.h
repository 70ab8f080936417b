// Small helpers several of the composite controls' Windows parts use alike.
#pragma once

#include <string>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Exceptions.h"
#include "classlib/win/Forms.h"
#include "skin/core/sCommonDataWin.h"

namespace Skincompositehelpers {

using Scommondata::Has;

// Points a form's field at the component its resource made under that name.
template <class T>
void Bind(TComponent* owner, T*& field, const std::string& name) {
  TComponent* c = owner->FindComponent(name);
  if (!c || !c->InheritsFrom(T::StaticClass()))
    throw Exception(owner->Name() + ": component " + name + " missing from the form resource");
  field = static_cast<T*>(c);
}

// The screen cursor shows the hourglass until the end of the scope.
struct THourGlass {
  THourGlass() : saved(Forms::Screen ? Forms::Screen->Cursor() : crDefault) {
    if (Forms::Screen) Forms::Screen->SetCursor(crHourGlass);
  }
  ~THourGlass() {
    if (Forms::Screen) Forms::Screen->SetCursor(saved);
  }
  TCursor saved;
};

// The skin section of a bar's separators.
constexpr char kDivider[] = "DIVIDER";

}  // namespace Skincompositehelpers
