// What a form designer lays out loads again: every published property of
// the skin components (published.txt beside this file) is registered with
// its default, and a form setting each of them to another value (alone, then
// all of a class's in the order the program writes them and in another)
// loads, reads back what was set from the component and from its window,
// and writes a text that reloads to the same.
#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/StdCtrls.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/core/Acntutils.h"

namespace {

using Graphics::IdentToColor;
using Sysutils::SameText;
using Typinfo::PPropInfo;

struct Row {
  std::string cls, prop, def, value;
  std::string why;  // for a row not set from a form: the reason
  int line;
};

struct Table {
  std::vector<Row> rows;
  // class -> {Host.Path, root class}
  std::map<std::string, std::pair<std::string, std::string>> hosts;
};

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

const Table& Published() {
  static const Table table = [] {
    Table t;
    std::ifstream in(std::string(MX_SOURCE_DIR) + "/testing/formprops/published.txt");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      ++n;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> f = Split(line, '|');
      if (line[0] == '@') {
        f.resize(3);
        t.hosts[f[0].substr(1)] = {f[1], f[2]};
        continue;
      }
      f.resize(5);
      t.rows.push_back({f[0], f[1], f[2], f[3], f[4], n});
    }
    return t;
  }();
  return table;
}

TClass FindClass(const std::string& name) {
  for (TClass c : Typinfo::RegisteredClasses())
    if (SameText(c->Name, name)) return c;
  return nullptr;
}

bool Derives(TClass c, const std::string& name) {
  for (; c; c = c->Parent)
    if (SameText(c->Name, name)) return true;
  return false;
}

// The registered classes that stand for a row's class: itself, or (for a
// class the registry does not know by name) its registered descendants.
std::vector<TClass> Targets(const std::string& name) {
  if (TClass c = FindClass(name)) return {c};
  std::vector<TClass> out;
  for (TClass c : Typinfo::RegisteredClasses())
    if (c->Parent && Derives(c->Parent, name)) out.push_back(c);
  return out;
}

bool DefaultMatches(PPropInfo p, const std::string& want, std::string& got) {
  using namespace Typinfo;
  const TTypeKind k = p->Kind();
  got = p->HasDefault() ? std::to_string(p->Default) : "none";
  if (p->HasDefault() && k == tkEnumeration) got = GetEnumName(p->PropType(), p->Default);
  if (p->HasDefault() && k == tkSet) got = "[" + SetToString(p->PropType(), p->Default) + "]";
  if (want == "!") return !p->HasDefault();
  if (!p->HasDefault()) return false;
  if (want[0] == '[') return p->Default == StringToSet(p->PropType(), want);
  if (k == tkEnumeration) return SameText(GetEnumName(p->PropType(), p->Default), want);
  Int64 v = 0;
  TColor colour = 0;
  if (IdentToColor(want, colour))
    v = colour;
  else
    v = std::stoll(want, nullptr, 0);
  return static_cast<uint32_t>(v) == static_cast<uint32_t>(p->Default);
}

TEST(FormProps, EveryPublishedPropertyHasItsDefault) {
  for (const Row& r : Published().rows) {
    SCOPED_TRACE("published.txt:" + std::to_string(r.line) + " " + r.cls + "." + r.prop);
    std::vector<TClass> targets = Targets(r.cls);
    EXPECT_FALSE(targets.empty()) << r.cls << " is not registered";
    for (TClass c : targets) {
      PPropInfo p = Typinfo::GetPropInfo(c, r.prop);
      if (!p) {
        ADD_FAILURE() << c->Name << "." << r.prop << " is not published";
        continue;
      }
      // A form can set anything it can write: only a value it cannot
      // change, or one that is not stored and follows another, is left out.
      if (r.value == "-") {
        EXPECT_TRUE(!r.why.empty() && (!p->Writable() || (!p->StoredProc && !p->StoredConst)))
            << "left out of the round trip without a reason a form cannot set it";
      }
      std::string got;
      if (!r.def.empty()) {
        EXPECT_TRUE(DefaultMatches(p, r.def, got)) << "default " << r.def << ", registered " << got;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The round trip.

// The root of every fixture form: it publishes a handler for each event the
// forms name (Handlers), so that `OnX = HOnX` resolves.
class TPropsForm : public TForm {
  MX_CLASS(TPropsForm, TForm)
 public:
  explicit TPropsForm(TComponent* AOwner) : TForm(AOwner, 0) {}
};

// A handler entry of the root's class with the event's signature. Loading
// and writing only compare and name handlers; none of the events is raised
// while a form loads, and one that were would find a function that ignores
// its arguments.
void Ignore() {}
struct AnyHandler : TMethodCode {
  void (*Invoke)() = &Ignore;
};

std::string HandlerFor(PPropInfo p) {
  static std::map<std::string, std::unique_ptr<AnyHandler>> made;
  const std::string name =
      "H" + p->Name + std::to_string(reinterpret_cast<uintptr_t>(p->PropType()->MethodSignature) % 997);
  auto& h = made[name];
  if (!h) {
    h = std::make_unique<AnyHandler>();
    h->Signature = p->PropType()->MethodSignature;
    h->Name = nullptr;
    Typinfo::ClassDataFor(&TPropsForm::ClassInfo).Methods.push_back({name, h.get(), [](TObject* o) -> void* {
                                                                       return o;
                                                                     }});
  }
  return name;
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// A property's value as this test writes it in a form text.
std::string Render(TObject* root, TObject* obj, PPropInfo p) {
  using namespace Typinfo;
  switch (p->Kind()) {
    case tkInteger:
    case tkInt64:
      return std::to_string(GetOrdProp(obj, p));
    case tkChar:
      return Quote(std::string(1, static_cast<char>(GetOrdProp(obj, p))));
    case tkEnumeration:
      return GetEnumName(p->PropType(), GetOrdProp(obj, p));
    case tkSet:
      return "[" + SetToString(p->PropType(), GetOrdProp(obj, p)) + "]";
    case tkFloat: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(GetFloatProp(obj, p)));
      return buf;
    }
    case tkString:
      return Quote(GetStrProp(obj, p));
    case tkMethod: {
      const AnsiString n = MethodName(root, GetMethodProp(obj, p));
      return n.empty() ? "nil" : n;
    }
    case tkClass: {
      TObject* o = GetObjectProp(obj, p);
      if (!o) return "nil";
      if (auto* c = dynamic_cast<TComponent*>(o)) return c->Name();
      if (auto* f = dynamic_cast<TFont*>(o)) return "Color " + std::to_string(f->Color());
      if (auto* b = dynamic_cast<TBitmap*>(o)) return "Width " + std::to_string(b->Width());
      if (auto* t = dynamic_cast<TStrings*>(o)) {
        std::string lines = "Lines ";
        for (Integer i = 0; i < t->Count(); ++i) lines += (i ? "|" : "") + std::string(t->Strings(i).c_str());
        return lines;
      }
      if (auto* c = dynamic_cast<TCollection*>(o)) return "Count " + std::to_string(c->Count());
      if (auto* l = dynamic_cast<TListItems*>(o)) {
        std::string items = "Count " + std::to_string(l->Count()) + ":";
        for (Integer i = 0; i < l->Count(); ++i) {
          TListItem* it = l->Item(i);
          items +=
              (i ? "|" : " ") + std::string(it->Caption().c_str()) + "/" + std::to_string(it->ImageIndex());
          for (Integer j = 0; j < it->SubItems()->Count(); ++j)
            items += "," + std::string(it->SubItems()->Strings(j).c_str());
        }
        return items;
      }
      return "object";
    }
    default:
      return "?";
  }
}

std::string Hex(const std::vector<uint8_t>& b) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (uint8_t x : b) {
    s += d[x >> 4];
    s += d[x & 15];
  }
  return s;
}

// A 3-pixel picture as a form stores a bitmap property.
const std::string& GlyphData() {
  static const std::string data = [] {
    TBitmap src;
    src.SetPixelFormat(pf24bit);
    src.SetSize(3, 1);
    std::vector<uint8_t> bmp = src.SaveToBytes();
    std::vector<uint8_t> glyph{static_cast<uint8_t>(bmp.size()), static_cast<uint8_t>(bmp.size() >> 8), 0, 0};
    glyph.insert(glyph.end(), bmp.begin(), bmp.end());
    return Hex(glyph);
  }();
  return data;
}

std::string ListItemsData();

// One property of the fixture: the form text that sets it, what reads back,
// and the components it links to.
struct Setting {
  PPropInfo prop = nullptr;
  std::string line;               // "Name = Value" (or more lines)
  std::vector<std::string> with;  // lines the value needs to mean anything
  std::string expected;           // Render of the property after loading
  std::string sub;                // or of this property of its object
  std::string link;               // "object L: TClass end" beside the component
  std::string child;              // the same inside the component
};

TClass LinkClassFor(TClass want) {
  for (TClass c : Typinfo::RegisteredClasses()) {
    const Typinfo::TClassData* d = Typinfo::GetClassData(c);
    if (d && d->ComponentFactory && c->InheritsFrom(want)) return c;
  }
  return nullptr;
}

// The property a form line sets ("Items.Strings = (" -> "Items").
std::string LineProp(const std::string& line) {
  const size_t end = line.find_first_of(" .=");
  return line.substr(0, end);
}

// Whether the table has rows of this class (or of one it derives from).
bool Judged(TClass c) {
  for (const Row& r : Published().rows)
    if (Derives(c, r.cls)) return true;
  return false;
}

// What to set for row r on obj (empty line: nothing this test can write).
Setting Choose(TObject* obj, PPropInfo p, const Row& r) {
  using namespace Typinfo;
  Setting s;
  s.prop = p;
  const std::string name = p->Name;
  // "VALUE && LINE && LINE": a value with the lines it needs.
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    const size_t amp = r.value.find(" && ", at);
    parts.push_back(r.value.substr(at, amp == std::string::npos ? std::string::npos : amp - at));
    if (amp == std::string::npos) break;
    at = amp + 4;
  }
  const std::string value = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].rfind("beside:", 0) == 0)
      s.link += "object B" + name + ": " + parts[i].substr(7) + "\nend\n";
    else
      s.with.push_back(parts[i]);
  }
  TObject* list = p->Kind() == tkClass ? GetObjectProp(obj, p) : nullptr;
  if (dynamic_cast<TStrings*>(list) && !value.empty() && value[0] == '(') {
    // A list given as its lines: ('One' 'Two').
    s.line = name + ".Strings = " + value;
    s.expected = "Lines ";
    std::istringstream in(value.substr(1, value.size() - 2));
    std::string item;
    for (bool first = true; in >> std::quoted(item, '\''); first = false)
      s.expected += (first ? "" : "|") + item;
    return s;
  }
  if (!value.empty() && value.rfind("link:", 0) != 0 && value.rfind("child:", 0) != 0) {
    s.line = name + " = " + value;
    s.expected = value;
    return s;
  }
  switch (p->Kind()) {
    case tkInteger:
    case tkInt64: {
      const Int64 base = p->HasDefault() ? p->Default : GetOrdProp(obj, p);
      const Int64 v = base > 0 ? base - 1 : base + 1;
      s.line = name + " = " + std::to_string(v);
      s.expected = std::to_string(v);
      return s;
    }
    case tkEnumeration: {
      const TTypeInfo* t = p->PropType();
      const Int64 base = p->HasDefault() ? p->Default : GetOrdProp(obj, p);
      const Int64 n = static_cast<Int64>(t->EnumNames.size());
      const Int64 v = t->MinValue + (base - t->MinValue + 1) % (n ? n : 1);
      s.expected = GetEnumName(t, v);
      s.line = name + " = " + s.expected;
      return s;
    }
    case tkSet: {
      const TTypeInfo* comp = p->PropType()->CompType();
      const Int64 base = p->HasDefault() ? p->Default : GetOrdProp(obj, p);
      const Int64 v = base ^ (Int64{1} << comp->MinValue);
      s.expected = "[" + SetToString(p->PropType(), v) + "]";
      s.line = name + " = " + s.expected;
      return s;
    }
    case tkFloat: {
      const double v = static_cast<double>(GetFloatProp(obj, p)) + 1.5;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.6f", v);
      s.expected = buf;
      s.line = name + " = " + buf;
      return s;
    }
    case tkString:
      s.expected = Quote("v" + name);
      s.line = name + " = " + s.expected;
      return s;
    case tkMethod:
      s.expected = HandlerFor(p);
      s.line = name + " = " + s.expected;
      return s;
    case tkClass: {
      TObject* cur = GetObjectProp(obj, p);
      TClass type = p->PropType()->ClassType;
      if (cur && dynamic_cast<TFont*>(cur)) {
        s.line = name + ".Color = 255";
        s.expected = "Color 255";
      } else if (cur && dynamic_cast<TBitmap*>(cur)) {
        s.line = name + ".Data = {" + GlyphData() + "}";
        s.expected = "Width 3";
      } else if (cur && dynamic_cast<TStrings*>(cur)) {
        s.line = name + ".Strings = (\n'vOne'\n'vTwo')";
        s.expected = "Lines vOne|vTwo";
      } else if (cur && dynamic_cast<TListItems*>(cur)) {
        // Two items as the program stores them: the form's binary data.
        s.line = name + ".Data = {" + ListItemsData() + "}";
        s.expected = "Count 2: vOne/1,vSub|vTwo/-1";
      } else if (cur && dynamic_cast<TCollection*>(cur)) {
        s.line = name + " = <\n item\n end\n item\n end>";
        s.expected = "Count 2";
      } else if (cur && !type->InheritsFrom(TComponent::StaticClass()) && !Judged(cur->ClassType())) {
        // A sub-object with no rows of its own: its first value one step on.
        for (PPropInfo q : GetPropList(cur)) {
          if (!q->Writable() || (q->Kind() != tkInteger && q->Kind() != tkEnumeration)) continue;
          Row inner{r.cls, q->Name, "", "", "", r.line};
          Setting t = Choose(cur, q, inner);
          s.line = name + "." + t.line;
          s.expected = t.expected;
          s.sub = q->Name;
          break;
        }
      } else if (type && type->InheritsFrom(TComponent::StaticClass()) &&
                 (!cur || !static_cast<TComponent*>(cur)->ComponentStyle().Contains(csSubComponent))) {
        const bool inside = value.rfind("child:", 0) == 0;
        TClass link = value.empty() ? LinkClassFor(type) : FindClass(value.substr(inside ? 6 : 5));
        if (!link) return s;
        const std::string ln = "L" + name;
        s.line = name + " = " + ln;
        s.expected = ln;
        (inside ? s.child : s.link) = "object " + ln + ": " + link->Name + "\nend\n";
      }
      return s;
    }
    default:
      return s;
  }
}

// The object at path ("", "AddedTitle", "Items[]", "Items[].FontData") of
// the component.
TObject* Walk(TObject* obj, const std::string& path) {
  if (path.empty()) return obj;
  for (const std::string& seg : Split(path, '.')) {
    if (!obj) return nullptr;
    const bool item = seg.size() > 2 && seg.compare(seg.size() - 2, 2, "[]") == 0;
    obj = Typinfo::GetObjectProp(obj, item ? seg.substr(0, seg.size() - 2) : seg);
    if (item) {
      auto* coll = dynamic_cast<TCollection*>(obj);
      obj = coll && coll->Count() > 0 ? coll->Items(0) : nullptr;
    }
  }
  return obj;
}

// The text of path's settings inside the component: dotted names, a
// collection with one item holding the rest of the path.
std::string Nest(const std::string& path, const std::vector<std::string>& lines) {
  std::string prefix;
  const std::vector<std::string> segs = path.empty() ? std::vector<std::string>{} : Split(path, '.');
  for (size_t i = 0; i < segs.size(); ++i) {
    const std::string& seg = segs[i];
    if (seg.size() > 2 && seg.compare(seg.size() - 2, 2, "[]") == 0) {
      std::string rest;
      for (size_t j = i + 1; j < segs.size(); ++j) rest += (rest.empty() ? "" : ".") + segs[j];
      return prefix + seg.substr(0, seg.size() - 2) + " = <\n item\n" + Nest(rest, lines) + " end>\n";
    }
    prefix += seg + ".";
  }
  std::string out;
  for (const std::string& l : lines) out += prefix + l + "\n";
  return out;
}

std::string Form(const std::string& root, const std::string& cls, const std::string& body,
                 const std::string& children, const std::string& links) {
  return "object Root: " + root + "\n" + links + " object X: " + cls + "\n" + body + children + " end\nend\n";
}

TComponent* NewRoot(const std::string& rootClass) {
  if (rootClass == "TPropsForm") return Forms::Create<TPropsForm>(nullptr);
  TClass c = FindClass(rootClass);
  return Typinfo::GetClassData(c)->ComponentFactory(nullptr);
}

using Owned = std::unique_ptr<TComponent, void (*)(TComponent*)>;

Owned NewOwned(const std::string& rootClass) {
  return Owned(NewRoot(rootClass), [](TComponent* c) { System::Free(c); });
}

void Load(TComponent* root, const std::string& text) {
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
  TReader r(bin.data(), bin.size());
  r.ReadRootComponent(root);
}

std::string WriteBack(TComponent* root) {
  TWriter w;
  w.WriteRootComponent(root);
  return Formstream::ObjectBinaryToText(w.Data());
}

// ---------------------------------------------------------------------------
// A value the writer leaves out because it equals the registered default
// comes back from the constructor at the next load: the two must agree.

// The object at path ("", "Font", "TitleButtons[]") below obj, adding an
// item to an empty collection on the way.
TObject* Reach(TObject* obj, const std::string& path) {
  if (path.empty()) return obj;
  for (const std::string& seg : Split(path, '.')) {
    if (!obj) return nullptr;
    const bool item = seg.size() > 2 && seg.compare(seg.size() - 2, 2, "[]") == 0;
    obj = Typinfo::GetObjectProp(obj, item ? seg.substr(0, seg.size() - 2) : seg);
    if (item) {
      auto* coll = dynamic_cast<TCollection*>(obj);
      obj = !coll ? nullptr : coll->Count() > 0 ? coll->Items(0) : coll->Add();
    }
  }
  return obj;
}

struct Differing {
  std::string path;  // of the object holding it
  PPropInfo prop;
  std::string value;
};

// The published values of obj (its sub-objects and a collection's first
// item too) that differ from their registered defaults.
void DefaultsDiffer(TObject* obj, const std::string& path, std::vector<Differing>& out, int depth = 0) {
  using namespace Typinfo;
  if (!obj || depth > 3) return;
  for (PPropInfo p : GetPropList(obj)) {
    const TTypeKind k = p->Kind();
    if (k == tkClass) {
      TObject* sub = GetObjectProp(obj, p);
      auto* comp = dynamic_cast<TComponent*>(sub);
      if (!sub || (comp && !comp->ComponentStyle().Contains(csSubComponent))) continue;
      const std::string at = path + (path.empty() ? "" : ".") + p->Name;
      if (auto* coll = dynamic_cast<TCollection*>(sub)) {
        const TClassData* item = coll->ItemClass() ? GetClassData(coll->ItemClass()) : nullptr;
        if (item && item->ItemFactory) DefaultsDiffer(Reach(obj, p->Name + "[]"), at + "[]", out, depth + 1);
        continue;
      }
      DefaultsDiffer(sub, at, out, depth + 1);
      continue;
    }
    // What is never written (read-only, never stored) has no default to
    // keep; one stored by a function is judged: it may leave out the
    // constructor's value while the default is left out as well.
    if (!p->Writable() || (!p->StoredProc && !p->StoredConst) || k == tkMethod) continue;
    if ((k == tkInteger || k == tkInt64 || k == tkChar || k == tkEnumeration || k == tkSet) &&
        !p->HasDefault())
      continue;
    if (!IsDefaultPropValue(obj, p)) out.push_back({path, p, Render(obj, obj, p)});
  }
}

// Sets the registered default on obj; false when the property refuses it
// (at run time a shell view shows a root it cannot use in a box: refused).
bool SetDefault(TObject* obj, PPropInfo p) {
  using namespace Typinfo;
  bool shown = false;
  struct Restore {
    Acntutils::TacMessageSink before = Acntutils::MessageSink();
    ~Restore() { Acntutils::SetMessageSink(before); }
  } restore;
  Acntutils::SetMessageSink([&](const std::string&, Acntutils::TacMsgKind, int) {
    shown = true;
    return 1;
  });
  try {
    switch (p->Kind()) {
      case tkFloat:
        SetFloatProp(obj, p, p->DefaultFloat);
        break;
      case tkString:
        SetStrProp(obj, p, Typinfo::DefaultText(obj, p));
        break;
      default:
        SetOrdProp(obj, p, Typinfo::DefaultOrd(obj, p));
        break;
    }
  } catch (Exception&) {
    return false;
  }
  return !shown;
}

// Values the system's own rules give up (docs/form-properties.md).
const std::set<std::pair<std::string, std::string>> kRuledAway = {
    // Today's date unless UseCurrentDate is False; only then is it stored.
    {"TsMonthCalendar", "CalendarDate"},
};

TEST(FormProps, EveryRegisteredDefaultIsWhatTheConstructorGives) {
  // Each class as a form holding it with nothing set makes it (constructed
  // and read), against its registered defaults: a value differing from
  // the default while the default itself can be set means a form setting
  // the default writes nothing and reloads the constructor's value.
  Typinfo::Register<TPropsForm>();
  for (TClass c : Typinfo::RegisteredClasses()) {
    const Typinfo::TClassData* d = Typinfo::GetClassData(c);
    if (!d || c == TPropsForm::StaticClass() || (!d->ComponentFactory && !d->ObjectFactory)) continue;
    // A form class of the engine reads its values from its own form file.
    if (c->InheritsFrom(TCustomForm::StaticClass()) && c != TForm::StaticClass()) continue;
    auto h = Published().hosts.find(c->Name);
    // A part made by its host is judged where the host makes it.
    if (!d->ComponentFactory && h != Published().hosts.end()) continue;
    const std::string rootClass =
        h != Published().hosts.end() && !h->second.second.empty() ? h->second.second : "TPropsForm";
    std::vector<Owned> roots;
    auto make = [&]() -> TObject* {
      if (!d->ComponentFactory) return d->ObjectFactory();
      roots.push_back(NewOwned(rootClass));
      Load(roots.back().get(), Form(rootClass, c->Name, "", "", ""));
      return roots.back()->FindComponent("X");
    };
    auto drop = [&](TObject* o) {
      if (!d->ComponentFactory) System::Free(o);
    };
    std::vector<Differing> differ;
    try {
      TObject* made = make();
      DefaultsDiffer(made, "", differ);
      drop(made);
    } catch (Exception& e) {
      ADD_FAILURE() << c->Name << " cannot be made: " << e.Message();
      continue;
    }
    std::string lost;
    for (const Differing& f : differ) {
      if (kRuledAway.count({c->Name, f.path + (f.path.empty() ? "" : ".") + f.prop->Name})) continue;
      TObject* fresh = make();
      TObject* at = Reach(fresh, f.path);
      if (at && SetDefault(at, f.prop) && Typinfo::IsDefaultPropValue(at, f.prop))
        lost += "\n  " + f.path + (f.path.empty() ? "" : ".") + f.prop->Name + ": starts as " + f.value;
      drop(fresh);
    }
    EXPECT_TRUE(lost.empty()) << c->Name
                              << ": a value set to its registered default comes back as the constructor's:"
                              << lost;
  }
}

// The stored data of two list items ("vOne" with image 1 and a sub-item,
// "vTwo"), as the program writes a list view it filled.
std::string ListItemsData() {
  static const std::string data = [] {
    Owned root = NewOwned("TPropsForm");
    Load(root.get(), "object Root: TPropsForm\n object X: TsListView\n end\nend\n");
    auto* view = dynamic_cast<TCustomListView*>(root->FindComponent("X"));
    TListItem* one = view->Items()->Add();
    one->SetCaption("vOne");
    one->SetImageIndex(1);
    one->SubItems()->Add("vSub");
    view->Items()->Add()->SetCaption("vTwo");
    const std::string text = WriteBack(root.get());
    const size_t at = text.find("Items.Data = {");
    if (at == std::string::npos) return std::string();
    std::string hex;
    for (size_t i = at + 14; i < text.size() && text[i] != '}'; ++i)
      if (std::isxdigit(static_cast<unsigned char>(text[i]))) hex += text[i];
    return hex;
  }();
  return data;
}

std::set<std::string> TrimmedLines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    const size_t b = l.find_first_not_of(' ');
    if (b != std::string::npos) out.insert(l.substr(b));
  }
  return out;
}

// ---------------------------------------------------------------------------
// What the component's window shows of a value: the check mark, the number
// of items, the size, the text of an edit.

HWND WindowOf(TObject* o) {
  auto* w = dynamic_cast<TWinControl*>(o);
  if (!w) return nullptr;
  try {
    w->HandleNeeded();
  } catch (Exception&) {
    return nullptr;
  }
  return w->HandleAllocated() ? w->Handle() : nullptr;
}

std::string WindowText(HWND h) {
  char buf[512] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// The window's item count, where the window keeps items (-1: it does not).
LRESULT WindowItemCount(TObject* o, HWND h) {
  if (dynamic_cast<TCustomComboBox*>(o) || dynamic_cast<TCustomComboBoxEx*>(o))
    return SendMessageA(h, CB_GETCOUNT, 0, 0);
  if (dynamic_cast<TCustomListBox*>(o)) return SendMessageA(h, LB_GETCOUNT, 0, 0);
  if (dynamic_cast<TCustomListView*>(o)) return SendMessageA(h, LVM_GETITEMCOUNT, 0, 0);
  return -1;
}

// What the window shows against what the form set; empty when it agrees
// (or shows nothing of it). emptyText: the window text of the component
// loaded from a form that sets nothing.
std::string WindowDisagrees(TObject* o, const Setting& s, const std::string& emptyText) {
  const HWND h = WindowOf(o);
  if (!h) return "";
  const std::string name = s.prop->Name;
  if ((name == "Checked" || name == "State") && dynamic_cast<TButtonControl*>(o)) {
    const LRESULT mark = SendMessageA(h, BM_GETCHECK, 0, 0);
    const LRESULT want = name == "Checked"           ? (s.expected == "True" ? BST_CHECKED : BST_UNCHECKED)
                         : s.expected == "cbChecked" ? BST_CHECKED
                         : s.expected == "cbGrayed"  ? BST_INDETERMINATE
                                                     : BST_UNCHECKED;
    if (mark != want) return "the window's check mark is " + std::to_string(mark);
  }
  if (name == "Width" || name == "Height") {
    RECT r{};
    GetWindowRect(h, &r);
    const long got = name == "Width" ? r.right - r.left : r.bottom - r.top;
    if (std::to_string(got) != s.expected) return "the window is " + std::to_string(got) + " px";
  }
  TObject* value = s.prop->Kind() == Typinfo::tkClass ? Typinfo::GetObjectProp(o, s.prop) : nullptr;
  if (auto* items = dynamic_cast<TStrings*>(value); items) {
    const LRESULT n = WindowItemCount(o, h);
    if (n >= 0 && n != items->Count()) return "the window holds " + std::to_string(n) + " item(s)";
  }
  if (auto* items = dynamic_cast<TListItems*>(value); items) {
    const LRESULT n = WindowItemCount(o, h);
    if (n >= 0 && n != items->Count()) return "the window holds " + std::to_string(n) + " item(s)";
  }
  // A value an edit shows as its text: the text changes with it.
  static const std::set<std::string> shown = {"Value", "Date", "Time", "Text", "FileName", "EditText"};
  if (dynamic_cast<TCustomEdit*>(o) && shown.count(name)) {
    const std::string text = WindowText(h);
    if (name == "Text" && Quote(text) != s.expected) return "the window shows '" + text + "'";
    if (name != "Text" && text == emptyText) return "the window still shows '" + text + "'";
  }
  return "";
}

// ---------------------------------------------------------------------------
// The round trip.

// One class: where its component sits in a form and what each row sets.
struct Fixture {
  std::string cls, host, path, rootClass = "TPropsForm";
  std::vector<Setting> settings;
  std::map<std::string, std::string> emptyText;  // per property: the empty window's text
};

// The settings of a class, on the component as a form setting nothing
// makes it (with an empty item when the path goes through a collection).
bool Prepare(const std::string& cls, const std::vector<const Row*>& rows, Fixture& f) {
  f.cls = f.host = cls;
  auto h = Published().hosts.find(cls);
  if (h != Published().hosts.end()) {
    const std::string& where = h->second.first;
    if (!h->second.second.empty()) f.rootClass = h->second.second;
    const size_t dot = where.find('.');
    f.host = where.substr(0, dot);
    f.path = dot == std::string::npos ? "" : where.substr(dot + 1);
  }
  TClass hostClass = FindClass(f.host);
  if (!hostClass || !Typinfo::GetClassData(hostClass)->ComponentFactory) {
    ADD_FAILURE() << cls << ": no component class " << f.host << " to hold it";
    return false;
  }
  Owned probe = NewOwned(f.rootClass);
  try {
    Load(probe.get(), Form(f.rootClass, f.host, Nest(f.path, {}), "", ""));
  } catch (Exception& e) {
    ADD_FAILURE() << cls << ": an empty " << f.host << " does not load: " << e.Message();
    return false;
  }
  TObject* target = Walk(probe->FindComponent("X"), f.path);
  if (!target) {
    ADD_FAILURE() << cls << ": nothing at " << f.host << "." << f.path;
    return false;
  }
  for (const Row* r : rows) {
    PPropInfo p = Typinfo::GetPropInfo(target, r->prop);
    if (!p) continue;  // reported by the default test
    Setting s = Choose(target, p, *r);
    // A sub-object with rows of its own is judged by them.
    TObject* sub = p->Kind() == Typinfo::tkClass ? Typinfo::GetObjectProp(target, p) : nullptr;
    if (s.line.empty() && sub && Judged(sub->ClassType())) continue;
    if (s.line.empty()) {
      ADD_FAILURE() << "published.txt:" << r->line << " " << cls << "." << r->prop
                    << ": nothing to write for it; give the row a value";
      continue;
    }
    f.settings.push_back(s);
  }
  if (f.path.empty())
    if (const HWND h = WindowOf(target))
      for (const Setting& s : f.settings) f.emptyText[s.prop->Name] = WindowText(h);
  return true;
}

// A form setting these (in this order, each after the lines it needs)
// loads, reads back, writes every line it said and reloads to the same text.
void TripIn(const Fixture& f, const std::vector<const Setting*>& set, const std::string& text,
            const char*& stage) {
  auto check = [&](TComponent* root, const char* when) {
    TObject* o = Walk(root->FindComponent("X"), f.path);
    ASSERT_NE(o, nullptr) << when;
    for (const Setting* s : set) {
      PPropInfo p = Typinfo::GetPropInfo(o, s->prop->Name);
      if (s->sub.empty()) {
        EXPECT_EQ(Render(root, o, p), s->expected) << when << ": " << f.cls << "." << s->prop->Name;
      } else {
        TObject* inner = Typinfo::GetObjectProp(o, p);
        EXPECT_EQ(Render(root, inner, Typinfo::GetPropInfo(inner, s->sub)), s->expected)
            << when << ": " << f.cls << "." << s->prop->Name << "." << s->sub;
      }
      if (!f.path.empty()) continue;
      const auto e = f.emptyText.find(s->prop->Name);
      const std::string shows = WindowDisagrees(o, *s, e == f.emptyText.end() ? "" : e->second);
      EXPECT_EQ(shows, "") << when << ": " << f.cls << "." << s->prop->Name;
    }
  };
  Owned root = NewOwned(f.rootClass);
  try {
    Load(root.get(), text);
  } catch (Exception& e) {
    ADD_FAILURE() << f.cls << ": the form does not load: " << e.Message();
    return;
  }
  stage = "reading back";
  check(root.get(), "loaded");
  stage = "writing";
  // A value that is not stored is kept by the one it follows; a needed line
  // that gives a property its default, or one not stored, is not written
  // either.
  std::vector<std::string> notStored;
  if (TObject* o = Walk(root->FindComponent("X"), f.path)) {
    for (const Setting* s : set)
      if (!Typinfo::IsStoredProp(o, Typinfo::GetPropInfo(o, s->prop->Name)))
        notStored.push_back(s->prop->Name);
    for (const Setting* s : set)
      for (const std::string& l : s->with) {
        PPropInfo q = Typinfo::GetPropInfo(o, LineProp(l));
        const bool ordinal = q && (q->Kind() == Typinfo::tkInteger || q->Kind() == Typinfo::tkEnumeration ||
                                   q->Kind() == Typinfo::tkSet || q->Kind() == Typinfo::tkChar);
        if (ordinal &&
            (!Typinfo::IsStoredProp(o, q) || (q->HasDefault() && Typinfo::GetOrdProp(o, q) == q->Default)))
          notStored.push_back(q->Name);
      }
  }
  auto follows = [&](const std::string& l) {
    for (const std::string& n : notStored) {
      const size_t at = l.find(n + " = ");
      if (at != std::string::npos && (at == 0 || l[at - 1] == '.')) return true;
    }
    return false;
  };
  const std::string back = WriteBack(root.get());
  // Every property the form set is written (its value is judged by the
  // reload: the writer may name a value the form gave as a number).
  std::set<std::string> written;
  for (const std::string& l : TrimmedLines(back))
    if (l.find(" = ") != std::string::npos) written.insert(l.substr(0, l.find(" = ")));
  for (const std::string& l :
       TrimmedLines(Formstream::ObjectBinaryToText(Formstream::ObjectTextToBinary(text)))) {
    if (l.find(" = ") == std::string::npos || follows(l)) continue;
    EXPECT_TRUE(written.count(l.substr(0, l.find(" = ")))) << f.cls << ": not written back: " << l << "\n"
                                                           << back;
  }
  // Saved and closed, then opened again.
  stage = "closing";
  root.reset();
  stage = "reloading";
  Owned again = NewOwned(f.rootClass);
  try {
    Load(again.get(), back);
  } catch (Exception& e) {
    ADD_FAILURE() << f.cls << ": the written form does not load: " << e.Message() << "\n" << back;
    return;
  }
  stage = "reading back the reloaded form";
  check(again.get(), "reloaded");
  stage = "writing the reloaded form";
  EXPECT_EQ(WriteBack(again.get()), back) << f.cls << ": a second save writes another text";
  stage = "closing the reloaded form";
}

void Trip(const Fixture& f, const std::vector<const Setting*>& set, const char* order) {
  std::vector<std::string> lines;
  std::string links, children;
  std::set<std::string> said;
  for (const Setting* s : set) {
    for (const std::string& l : s->with)
      if (said.insert(l).second) lines.push_back(l);
    lines.push_back(s->line);
    links += s->link;
    children += s->child;
  }
  const std::string text = Form(f.rootClass, f.host, Nest(f.path, lines), children, links);
  SCOPED_TRACE(std::string(order) + ":\n" + text);
  const char* stage = "loading";
  try {
    TripIn(f, set, text, stage);
  } catch (Exception& e) {
    ADD_FAILURE() << f.cls << " (" << order << "): " << stage << " raised " << e.Message();
  }
}

// Each setting alone, then all of them in the order the program writes them
// (its property list) and in the opposite order, as a hand-written form may
// have them. A property that another one's needed lines set is judged alone.
void RoundTrip(const std::string& cls, const std::vector<const Row*>& rows) {
  Fixture f;
  if (!Prepare(cls, rows, f)) return;
  for (const Setting& s : f.settings) Trip(f, {&s}, "alone");
  std::set<std::string> needed;
  for (const Setting& s : f.settings)
    for (const std::string& l : s.with) needed.insert(LineProp(l));
  std::vector<const Setting*> all;
  for (const Setting& s : f.settings)
    if (!needed.count(s.prop->Name)) all.push_back(&s);
  TClass hostClass = FindClass(f.host);
  std::vector<PPropInfo> list;
  if (f.path.empty()) list = Typinfo::GetPropList(hostClass);
  auto rank = [&](const Setting* s) {
    for (size_t i = 0; i < list.size(); ++i)
      if (SameText(list[i]->Name, s->prop->Name)) return i;
    return list.size();
  };
  if (!list.empty())
    std::stable_sort(all.begin(), all.end(),
                     [&](const Setting* a, const Setting* b) { return rank(a) < rank(b); });
  if (all.size() < 2) return;
  Trip(f, all, "in the order the program writes");
  std::reverse(all.begin(), all.end());
  Trip(f, all, "in the opposite order");
}

TEST(FormProps, AFormSettingEveryPropertyLoadsAndWritesBack) {
  Typinfo::Register<TPropsForm>();
  std::map<std::string, std::vector<const Row*>> byClass;
  std::vector<std::string> order;
  for (const Row& r : Published().rows) {
    if (r.value == "-") continue;
    if (!byClass.count(r.cls)) order.push_back(r.cls);
    byClass[r.cls].push_back(&r);
  }
  for (const std::string& cls : order) {
    // A class that is only a sub-object without a host is judged by its
    // defaults alone.
    TClass c = FindClass(cls);
    const bool hosted = Published().hosts.count(cls) ||
                        (c && Typinfo::GetClassData(c) && Typinfo::GetClassData(c)->ComponentFactory);
    if (!hosted) continue;
    SCOPED_TRACE(cls);
    RoundTrip(cls, byClass[cls]);
  }
}

// ---------------------------------------------------------------------------
// Hand-written forms: values in another order than the program writes them,
// emptied texts, Align none, a load that fails part-way.

// X's property as the round trip renders it ("missing" when it has none).
std::string ReadX(TComponent* root, const std::string& prop) {
  TObject* x = root->FindComponent("X");
  PPropInfo p = x ? Typinfo::GetPropInfo(x, prop) : nullptr;
  return p ? Render(root, x, p) : "missing";
}

// What a form text gives, saved and reloaded twice: X's properties read the
// same after each load (and as `want`, where given), the second save
// writes the text of the first.
void TwoRounds(const std::string& rootClass, const std::string& text,
               const std::vector<std::pair<std::string, std::string>>& want) {
  SCOPED_TRACE(text);
  Owned root = NewOwned(rootClass);
  try {
    Load(root.get(), text);
  } catch (Exception& e) {
    ADD_FAILURE() << "does not load: " << e.Message();
    return;
  }
  std::vector<std::string> first;
  for (const auto& [prop, value] : want) {
    first.push_back(ReadX(root.get(), prop));
    if (!value.empty()) {
      EXPECT_EQ(first.back(), value) << "loaded: " << prop;
    }
  }
  std::string saved = WriteBack(root.get());
  root.reset();  // closed before it is opened again
  std::string previous;
  for (int round = 1; round <= 2; ++round) {
    Owned again = NewOwned(rootClass);
    try {
      Load(again.get(), saved);
    } catch (Exception& e) {
      ADD_FAILURE() << "round " << round << ": the saved form does not load: " << e.Message() << "\n"
                    << saved;
      return;
    }
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_EQ(ReadX(again.get(), want[i].first), first[i])
          << "round " << round << ": " << want[i].first << "\n"
          << saved;
    previous = saved;
    saved = WriteBack(again.get());
    EXPECT_EQ(saved, previous) << "round " << round << ": another text at the next save";
  }
}

std::string FormOf(const std::string& cls, const std::string& body) {
  return "object Root: TPropsForm\n object X: " + cls + "\n" + body + "\n end\nend\n";
}

TEST(FormProps, ValuesListedBeforeTheirLimitsOrItemsAreKept) {
  Typinfo::Register<TPropsForm>();
  struct Case {
    const char* cls;
    const char* body;
    std::vector<std::pair<std::string, std::string>> want;
  };
  const Case cases[] = {
      // A value before the limits it lies in.
      {"TsDecimalSpinEdit", "MinValue = -10.0\nValue = 15.0\nMaxValue = 20.0", {{"Value", "15.000000"}}},
      {"TsSpinEdit", "Value = 15\nMaxValue = 20\nMinValue = 10", {{"Value", "15"}}},
      {"TsGauge", "Progress = 150\nMaxValue = 200", {{"Progress", "150"}}},
      {"TProgressBar", "Position = 150\nMax = 200", {{"Position", "150"}}},
      // An index before the items it names.
      {"TsTabControl", "TabIndex = 1\nTabs.Strings = (\n'a'\n'b')", {{"TabIndex", "1"}}},
      {"TTabControl", "TabIndex = 1\nTabs.Strings = (\n'a'\n'b')", {{"TabIndex", "1"}}},
      {"TsComboBoxEx",
       "ItemIndex = 1\nItemsEx = <\nitem\nCaption = 'a'\nend\nitem\nCaption = 'b'\nend>",
       {{"ItemIndex", "1"}}},
      // A maximum below the minimum: one value, the same at every save.
      {"TsSpinEdit", "MinValue = 50\nMaxValue = 10\nValue = 20", {{"Value", "50"}}},
      {"TsSpinEdit", "Value = 20\nMaxValue = 10\nMinValue = 50", {{"Value", "50"}}},
      {"TsDecimalSpinEdit", "MinValue = 50.0\nMaxValue = 10.0\nValue = 20.0", {{"Value", ""}}},
      {"TsGauge", "MinValue = 50\nMaxValue = 10\nProgress = 20", {{"Progress", "50"}}},
      {"TsGauge", "Progress = 20\nMaxValue = 10\nMinValue = 50", {{"Progress", "50"}}},
  };
  for (const Case& c : cases) TwoRounds("TPropsForm", FormOf(c.cls, c.body), c.want);
}

// The component classes a form can hold, with the root each one needs.
std::vector<std::pair<TClass, std::string>> PlaceableClasses() {
  std::vector<std::pair<TClass, std::string>> out;
  for (TClass c : Typinfo::RegisteredClasses()) {
    const Typinfo::TClassData* d = Typinfo::GetClassData(c);
    if (!d || !d->ComponentFactory || c == TPropsForm::StaticClass() ||
        c->InheritsFrom(TCustomForm::StaticClass()))
      continue;
    auto h = Published().hosts.find(c->Name);
    const std::string root =
        h != Published().hosts.end() && !h->second.second.empty() ? h->second.second : "TPropsForm";
    // Only what the root holds by itself and writes back.
    Owned probe = NewOwned(root);
    Load(probe.get(), "object Root: " + root + "\n object X: " + c->Name + "\n end\nend\n");
    if (WriteBack(probe.get()).find("object X: ") == std::string::npos) continue;
    out.push_back({c, root});
  }
  return out;
}

TEST(FormProps, EmptiedTextsAndAlignNoneSurviveTwoSaves) {
  Typinfo::Register<TPropsForm>();
  for (const auto& [c, rootClass] : PlaceableClasses()) {
    SCOPED_TRACE(c->Name);
    auto form = [&, c = c](const std::string& body) {
      return "object Root: " + rootClass + "\n object X: " + c->Name + "\n" + body + "\n end\nend\n";
    };
    for (PPropInfo p : Typinfo::GetPropList(c)) {
      if (!p->Writable() || (!p->StoredProc && !p->StoredConst)) continue;
      if (p->Kind() == Typinfo::tkString) TwoRounds(rootClass, form(p->Name + " = ''"), {{p->Name, ""}});
      if (p->Name == "Align") TwoRounds(rootClass, form("Align = alNone"), {{"Align", "alNone"}});
    }
  }
}

TEST(FormProps, AFailedLoadLeavesNoValueBehindRunTimeSets) {
  Typinfo::Register<TPropsForm>();
  struct Case {
    const char* cls;
    const char* body;    // remembered until Loaded
    const char* prop;    // then set at run time
    const char* loaded;  // what the control holds after the failed load
    double runTime;
    const char* expected;
  };
  const Case cases[] = {
      {"TsSpinEdit", "Value = 20\nMaxValue = 30", "Value", "20", 5, "5"},
      {"TsTimePicker", "Value = 0.5", "Value", "0.500000", 0.25, "0.250000"},
      {"TsDateEdit", "Date = 45000.0", "Date", "45000.000000", 45001, "45001.000000"},
  };
  for (const Case& c : cases) {
    // The form fails at the component after X.
    const std::string text = "object Root: TPropsForm\n object X: " + std::string(c.cls) + "\n" + c.body +
                             "\n end\n object Y: TsEdit\n NoSuchProperty = 1\n end\nend\n";
    SCOPED_TRACE(text);
    Owned root = NewOwned("TPropsForm");
    EXPECT_THROW(Load(root.get(), text), Exception);
    TObject* x = root->FindComponent("X");
    ASSERT_NE(x, nullptr);
    EXPECT_FALSE(static_cast<TComponent*>(x)->ComponentState().Contains(csLoading));
    EXPECT_EQ(ReadX(root.get(), c.prop), c.loaded) << "after the failed load";
    PPropInfo p = Typinfo::GetPropInfo(x, c.prop);
    if (p->Kind() == Typinfo::tkFloat)
      Typinfo::SetFloatProp(x, p, c.runTime);
    else
      Typinfo::SetOrdProp(x, p, static_cast<Int64>(c.runTime));
    EXPECT_EQ(ReadX(root.get(), c.prop), c.expected) << "set at run time";
    // Saved and reloaded twice with the value set.
    const std::string saved = WriteBack(root.get());
    TwoRounds("TPropsForm", saved, {{c.prop, c.expected}});
  }
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

TEST(FormProps, AColourBoxClearedAtRunTimeStoresNoSelection) {
  Typinfo::Register<TPropsForm>();
  Owned root = NewOwned("TPropsForm");
  Load(root.get(), FormOf("TsColorBox", "Selected = clRed"));
  TObject* x = root->FindComponent("X");
  ASSERT_NE(WindowOf(x), nullptr);
  Pump();
  const std::string red = ReadX(root.get(), "Selected");
  auto* box = dynamic_cast<TsCustomColorBox*>(x);
  ASSERT_NE(box, nullptr);
  ASSERT_GT(box->ItemsEx()->Count(), 0);
  box->SetItemIndex(-1);
  const std::string none = ReadX(root.get(), "Selected");
  ASSERT_NE(none, red);
  const std::string saved = WriteBack(root.get());
  EXPECT_EQ(saved.find("clRed"), std::string::npos) << saved;
  Owned again = NewOwned("TPropsForm");
  Load(again.get(), saved);
  ASSERT_NE(WindowOf(again->FindComponent("X")), nullptr);
  Pump();
  EXPECT_EQ(ReadX(again.get(), "Selected"), none);
  EXPECT_EQ(dynamic_cast<TsCustomColorBox*>(again->FindComponent("X"))->ItemIndex(), -1);
  EXPECT_EQ(WriteBack(again.get()), saved);
}

}  // namespace
