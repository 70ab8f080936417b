#include "skin/hooks/sThirdParty.h"

namespace Sthirdparty {

const std::vector<std::string>& ThirdPartySkipForms() {
  static const std::vector<std::string> forms = {"TApplication", "TfcPopup"};
  return forms;
}

}  // namespace Sthirdparty
