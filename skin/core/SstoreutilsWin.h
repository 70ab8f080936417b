// Small settings in ini files, the registry and string lists holding ini
// text: single values, string lists, fonts and a form's placement under
// fixed key names. Offered to applications; the engine itself stores
// nothing.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Strings.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"

namespace Sstoreutils {

std::string ReadIniString(const std::string& section, const std::string& key, const std::string& file);
std::string ReadIniString(const std::string& section, const std::string& key, TMemIniFile* ini);
// Decimal text: empty or missing gives the default, anything else that is
// not an integer -1.
Integer ReadIniInteger(const std::string& section, const std::string& key, Integer def,
                       const std::string& file);
Integer ReadIniInteger(const std::string& section, const std::string& key, Integer def, TMemIniFile* ini);
void WriteIniStr(const std::string& section, const std::string& key, const std::string& value,
                 const std::string& file);
void WriteIniStr(const std::string& section, const std::string& key, const std::string& value,
                 TMemIniFile* ini);
void ReadIniStrings(TStrings* list, const std::string& section, const std::string& name,
                    const std::string& file);
void ReadIniStrings(TStrings* list, const std::string& section, const std::string& name, TMemIniFile* ini);
void WriteIniStrings(const std::string& section, const std::string& name, const std::string& file,
                     TStrings* list);
void WriteIniStrings(const std::string& section, const std::string& name, TStrings* list, TMemIniFile* ini);
void WriteIniFont(const std::string& section, const std::string& name, TFont* font, TMemIniFile* ini);
void ReadIniFont(const std::string& section, const std::string& name, TFont* font, TMemIniFile* ini);

std::string ReadRegString(HKEY root, const std::string& key, const std::string& name);
void WriteRegString(HKEY root, const std::string& key, const std::string& name, const std::string& value);
void WriteRegInteger(const std::string& key, const std::string& name, Integer value);
void DeleteRegParam(HKEY root, const std::string& key, const std::string& name);

void SaveFormPlacement(TForm* form, const std::string& file);
// A stored state outside 0..2 is left alone: nothing is restored.
void RestoreFormPlacement(TForm* form, const std::string& file);

void ReadSection(TStringList* source, TStrings* target, const std::string& section);
std::string ReadValue(TStringList* list, const std::string& section, const std::string& key);

}  // namespace Sstoreutils
