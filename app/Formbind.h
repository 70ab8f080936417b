// Finding a form's components after its layout was read: the form keeps
// typed pointers to the components its code uses.
#pragma once

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Exceptions.h"

namespace Formbind {

// The component `name` owned by `owner`, of class T; a missing or mistyped
// component means the form resource and the code disagree.
template <class T>
void Bind(TComponent* owner, T*& field, const char* name) {
  TComponent* c = owner->FindComponent(name);
  if (!c || !c->InheritsFrom(T::StaticClass()))
    throw Exception(owner->Name() + ": component " + name + " missing from the form resource");
  field = static_cast<T*>(c);
}

}  // namespace Formbind
