// propdump: starts every unit as a program does and prints what form files
// can set: every registered class (C|Class|Parent) and its whole property
// list (P|Class|Name|DeclaringClass|Kind|Default[=name]|stored|storedproc).
// `propdump load CLASS 'PROP = VALUE' ...` loads one text form per pair and
// prints L|Class|Body|result. docs/form-properties.md tells how to use it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/System.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/WinUnits.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"

namespace {

// Wraps the body in a text form for an object X, turns that into the binary form and reads it into
// an instance from the class's factory. The L|class|body| prefix goes out first, so each way out
// below completes the same line with one result.
void TryLoad(const char* cls, const char* body) {
  std::string text = std::string("object X: ") + cls + "\n" + body + "\nend\n";
  std::printf("L|%s|%s|", cls, body);
  // Declared outside the try so that the delete after the handlers also frees the object when
  // conversion or reading throws. The early returns leave while it is still null.
  TComponent* obj = nullptr;
  try {
    TClass c = Classes::GetClass(cls);
    if (!c) {
      std::printf("class %s not registered\n", cls);
      return;
    }
    const Typinfo::TClassData* d = Typinfo::GetClassData(c);
    if (!d || !d->ComponentFactory) {
      std::printf("no factory\n");
      return;
    }
    obj = d->ComponentFactory(nullptr);
    Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
    TReader r(bin.data(), bin.size());
    r.ReadRootComponent(obj);
    std::printf("loaded\n");
  } catch (Exception& e) {
    std::printf("error: %s\n", e.Message().c_str());
  } catch (std::exception& e) {
    std::printf("std error: %s\n", e.what());
  }
  delete obj;
}

// c is the class being listed. DeclaringClass can be a different one, so both names are printed.
void PrintProp(TClass c, Typinfo::PPropInfo p) {
  std::printf("P|%s|%s|%s|%d|", c->Name, p->Name.c_str(), p->DeclaringClass ? p->DeclaringClass->Name : "",
              static_cast<int>(p->Kind()));
  // A property without a default prints "-", which keeps it apart from a default of 0. An
  // enumeration with default 2 prints "2=" and its value name, and a set prints the number
  // followed by its members in brackets.
  if (p->HasDefault()) {
    std::printf("%lld", static_cast<long long>(p->Default));
    if (p->Kind() == Typinfo::tkEnumeration)
      std::printf("=%s", Typinfo::GetEnumName(p->PropType(), p->Default).c_str());
    if (p->Kind() == Typinfo::tkSet)
      std::printf("=[%s]", Typinfo::SetToString(p->PropType(), p->Default).c_str());
  } else {
    std::printf("-");
  }
  std::printf("|%d|%d\n", p->StoredConst ? 1 : 0, p->StoredProc ? 1 : 0);
}

}  // namespace

// The units must be registered before InitializeUnits runs. A failed start is reported on a line
// beginning with "!" and the dump still follows, with exit code 0.
int main(int argc, char** argv) {
  Winunits::RegisterUnits();
  Skingraphicsunits::RegisterUnits();
  Skincoreunits::RegisterUnits();
  Skinformsunits::RegisterUnits();
  Skinhooksunits::RegisterUnits();
  Skincontrolsunits::RegisterUnits();
  Skincompositeunits::RegisterUnits();
  try {
    System::InitializeUnits();
  } catch (Exception& e) {
    std::printf("!init failed: %s\n", e.Message().c_str());
  } catch (std::exception& e) {
    std::printf("!init failed: std %s\n", e.what());
  }
  for (const auto& n : System::RegisteredUnits())
    if (!System::UnitInitialized(n.c_str())) std::printf("!not started: %s\n", n.c_str());
  // Needs at least one whole class and body pair, otherwise the full list is printed. A last
  // argument without a partner is skipped: with `load A 'X = 1' B`, argc is 5 and the loop ends
  // after A.
  if (argc > 3 && std::strcmp(argv[1], "load") == 0) {
    for (int i = 2; i + 1 < argc; i += 2) TryLoad(argv[i], argv[i + 1]);
  } else {
    for (TClass c : Typinfo::RegisteredClasses()) {
      std::printf("C|%s|%s\n", c->Name, c->Parent ? c->Parent->Name : "");
      for (Typinfo::PPropInfo p : Typinfo::GetPropList(c)) PrintProp(c, p);
    }
  }
  std::fflush(stdout);
  return 0;
}
