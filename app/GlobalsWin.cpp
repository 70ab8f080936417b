// The registry side of Globals (Windows only).
#include "classlib/rtl/Win32.h"

#include "appcore/Globals.h"
#include "classlib/win/Registry.h"

namespace Globals {

void WriteParamString(const std::string& name, const std::string& value) {
  TRegistry* reg = nullptr;
  try {
    reg = new TRegistry();
    reg->SetRootKey(HKEY_LOCAL_MACHINE);
    // With true the key is created when it does not exist yet.
    if (reg->OpenKey(ParamKeyPath, true)) {
      try {
        reg->WriteString(name, value);
      } catch (const Exception&) {
        // without the rights the value is just not stored
      }
      // The inner catch lets a failed write still reach this call.
      reg->CloseKey();
    }
  } catch (const Exception&) {
  }
  // reg is declared outside the try so that it can be released here after a failure too.
  System::Free(reg);
}

// A key that cannot be opened or a failed read gives an empty string, which the caller cannot tell
// from a stored empty value.
std::string ReadParamString(const std::string& name) {
  std::string value;
  TRegistry* reg = nullptr;
  try {
    reg = new TRegistry();
    reg->SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg->OpenKey(ParamKeyPath, false)) {
      try {
        value = reg->ReadString(name);
      } catch (const Exception&) {
        value.clear();
      }
      reg->CloseKey();
    }
  } catch (const Exception&) {
  }
  System::Free(reg);
  return value;
}

}  // namespace Globals
