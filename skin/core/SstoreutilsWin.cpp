/*
 * Reads and writes settings through ini and registry objects that the caller passes in or that one
 * call creates and frees on its way out, so no state is kept between calls. Integers travel as
 * text and come back through ToInteger. Lists and fonts are spread over several keys built from
 * one name prefix, and each writer and its reader must agree on those suffixes. The last two
 * functions search ini text held as the lines of a string list.
 */
#include "skin/core/SstoreutilsWin.h"

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Registry.h"
#include "skin/core/Acntutils.h"

using namespace Sysutils;

namespace Sstoreutils {

namespace {

// A caller cannot tell a stored -1 from unreadable text, so -1 is a poor choice for a setting with
// its own meaning.
Integer ToInteger(const std::string& s, Integer def) {
  if (s.empty()) return def;
  Integer v = 0;
  return TryStrToInt(s, v) ? v : -1;
}

// Frees a temporary object on every way out.
template <class T>
struct Owned {
  // Owned by this wrapper. Keep it a local that is not copied, as each copy would free the same
  // object.
  T* p;
  ~Owned() { System::Free(p); }
  T* operator->() const { return p; }
};

}  // namespace

std::string ReadIniString(const std::string& section, const std::string& key, const std::string& file) {
  Owned<TIniFile> ini{new TIniFile(file)};
  return ini->ReadString(section, key, "");
}

std::string ReadIniString(const std::string& section, const std::string& key, TMemIniFile* ini) {
  return ini ? ini->ReadString(section, key, "") : std::string();
}

Integer ReadIniInteger(const std::string& section, const std::string& key, Integer def,
                       const std::string& file) {
  return ToInteger(ReadIniString(section, key, file), def);
}

Integer ReadIniInteger(const std::string& section, const std::string& key, Integer def, TMemIniFile* ini) {
  // Without an ini object the answer is 0, not def; def stands in only for a missing or empty
  // value.
  if (!ini) return 0;
  return ToInteger(ini->ReadString(section, key, ""), def);
}

void WriteIniStr(const std::string& section, const std::string& key, const std::string& value,
                 const std::string& file) {
  Owned<TIniFile> ini{new TIniFile(file)};
  ini->WriteString(section, key, value);
}

void WriteIniStr(const std::string& section, const std::string& key, const std::string& value,
                 TMemIniFile* ini) {
  if (ini) ini->WriteString(section, key, value);
}

void ReadIniStrings(TStrings* list, const std::string& section, const std::string& name,
                    const std::string& file) {
  Owned<TMemIniFile> ini{new TMemIniFile(file)};
  ReadIniStrings(list, section, name, ini.p);
}

void ReadIniStrings(TStrings* list, const std::string& section, const std::string& name, TMemIniFile* ini) {
  Integer count = ReadIniInteger(section, name + "Count", 0, ini);
  // A missing, unreadable or zero count leaves the list as it was rather than emptying it. A null
  // ini also ends here, since its count reads as 0, before it would be dereferenced below.
  if (count <= 0) return;
  list->BeginUpdate();
  try {
    list->Clear();
    for (Integer i = 0; i < count; ++i) list->Add(ini->ReadString(section, name + "Item" + IntToStr(i), ""));
  } catch (...) {
    // The update lock must be released on a failure too, or the list would stay locked for its
    // owner.
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
}

void WriteIniStrings(const std::string& section, const std::string& name, const std::string& file,
                     TStrings* list) {
  Owned<TMemIniFile> ini{new TMemIniFile(file)};
  WriteIniStrings(section, name, list, ini.p);
  // TMemIniFile keeps changes in memory; without this call nothing would reach the file. The
  // overload taking an ini object leaves that step to its caller.
  ini->UpdateFile();
}

void WriteIniStrings(const std::string& section, const std::string& name, TStrings* list, TMemIniFile* ini) {
  // Items left from a longer earlier list are not erased. After three items are replaced by two,
  // the old Item2 stays in the ini, but a reader stops at the new count.
  ini->WriteString(section, name + "Count", IntToStr(list->Count()));
  for (Integer i = 0; i < list->Count(); ++i)
    ini->WriteString(section, name + "Item" + IntToStr(i), (*list)[i]);
}

void WriteIniFont(const std::string& section, const std::string& name, TFont* font, TMemIniFile* ini) {
  TFontStyles s = font->Style();
  ini->WriteString(section, name + "_Color", IntToStr(font->Color()));
  ini->WriteString(section, name + "_Name", font->Name());
  ini->WriteString(section, name + "_Size", IntToStr(font->Size()));
  ini->WriteString(section, name + "_Bold", s.Contains(fsBold) ? "1" : "0");
  ini->WriteString(section, name + "_Italic", s.Contains(fsItalic) ? "1" : "0");
  ini->WriteString(section, name + "_Underline", s.Contains(fsUnderline) ? "1" : "0");
  ini->WriteString(section, name + "_StrikeOut", s.Contains(fsStrikeOut) ? "1" : "0");
}

void ReadIniFont(const std::string& section, const std::string& name, TFont* font, TMemIniFile* ini) {
  // Missing keys are not skipped: they set colour 0, an empty name and size 8.
  font->SetColor(ReadIniInteger(section, name + "_Color", 0, ini));
  font->SetName(ReadIniString(section, name + "_Name", ini));
  font->SetSize(ReadIniInteger(section, name + "_Size", 8, ini));
  TFontStyles s = font->Style();
  const std::pair<const char*, TFontStyle> styles[] = {
      {"_Bold", fsBold}, {"_Italic", fsItalic}, {"_Underline", fsUnderline}, {"_StrikeOut", fsStrikeOut}};
  // Only text that reads as the integer 1 switches a style on, which is what WriteIniFont stores
  // for it.
  for (const auto& [suffix, style] : styles)
    if (ReadIniInteger(section, name + suffix, 0, ini) == 1) s.Include(style);
  font->SetStyle(s);
}

std::string ReadRegString(HKEY root, const std::string& key, const std::string& name) {
  // Read access is all that is asked for, so keys the user may not write can still be read.
  Owned<TRegistry> r{new TRegistry(KEY_READ)};
  r->SetRootKey(root);
  if (!r->OpenKeyReadOnly(key) || !r->ValueExists(name)) return std::string();
  return r->ReadString(name);
}

void WriteRegString(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
  Owned<TRegistry> r{new TRegistry()};
  r->SetRootKey(root);
  // Passing true creates a missing key. If it cannot be opened, the value is dropped without an
  // error.
  if (r->OpenKey(key, true)) r->WriteString(name, value);
}

void WriteRegInteger(const std::string& key, const std::string& name, Integer value) {
  Owned<TRegistry> r{new TRegistry()};
  r->SetRootKey(HKEY_CURRENT_USER);
  if (r->OpenKey(key, true)) r->WriteInteger(name, value);
}

void DeleteRegParam(HKEY root, const std::string& key, const std::string& name) {
  Owned<TRegistry> r{new TRegistry()};
  r->SetRootKey(root);
  // Passing false keeps a deletion from creating the key it was meant to clear.
  if (r->OpenKey(key, false)) r->DeleteValue(name);
}

void SaveFormPlacement(TForm* form, const std::string& file) {
  Owned<TIniFile> ini{new TIniFile(file)};
  const std::string& s = form->Name();
  // The bounds of a maximised or minimised window are not stored, so the file keeps those of the
  // last normal one.
  if (form->WindowState() == wsNormal) {
    ini->WriteString(s, "Left", IntToStr(form->Left()));
    ini->WriteString(s, "Top", IntToStr(form->Top()));
    ini->WriteString(s, "Width", IntToStr(form->Width()));
    ini->WriteString(s, "Height", IntToStr(form->Height()));
  }
  ini->WriteString(s, "State", IntToStr(Integer(form->WindowState())));
}

void RestoreFormPlacement(TForm* form, const std::string& file) {
  const std::string& s = form->Name();
  Integer state = ReadIniInteger(s, "State", -1, file);
  if (state < 0 || state > 2) return;
  form->SetWindowState(TWindowState(state));
  // Stored bounds belong to the normal state, so the other states stop here.
  if (state != wsNormal) return;
  Integer v[4];
  const char* keys[4] = {"Left", "Top", "Width", "Height"};
  // -1 marks a missing or unreadable bound; the form then keeps its present value for that one
  // alone.
  for (int i = 0; i < 4; ++i) v[i] = ReadIniInteger(s, keys[i], -1, file);
  if (v[0] != -1) form->SetLeft(v[0]);
  if (v[1] != -1) form->SetTop(v[1]);
  if (v[2] != -1) form->SetWidth(v[2]);
  if (v[3] != -1) form->SetHeight(v[3]);
}

void ReadSection(TStringList* source, TStrings* target, const std::string& section) {
  target->BeginUpdate();
  try {
    target->Clear();
    const std::string header = "[" + section + "]";
    Integer i = 0;
    while (i < source->Count() && (*source)[i] != header) ++i;
    // i stands on the header, or at Count if there was none. Stepping past it skips the header, or
    // ends the loop at once and leaves target empty.
    for (++i; i < source->Count(); ++i) {
      const std::string l = (*source)[i];
      // A blank line ends the section just as the next header does.
      if (l.empty() || l[0] == '[') break;
      target->Add(l);
    }
  } catch (...) {
    target->EndUpdate();
    throw;
  }
  target->EndUpdate();
}

std::string ReadValue(TStringList* list, const std::string& section, const std::string& key) {
  const std::string header = UpperCase("[" + section + "]");
  Integer i = 0;
  while (i < list->Count() && (*list)[i] != header) ++i;
  for (++i; i < list->Count(); ++i) {
    const std::string l = (*list)[i];
    if (l.empty()) continue;
    // The key is cut at blanks as well as at the equals sign, the value at the equals sign only,
    // so blanks inside a value are kept.
    if (Acntutils::ExtractWord(1, l, " =") == key) return Acntutils::ExtractWord(2, l, "=");
  }
  return std::string();
}

}  // namespace Sstoreutils
