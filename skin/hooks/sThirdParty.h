// Classes of forms the creation hook never skins on its own: the
// application's hidden window and a known foreign popup, in sorted order.
#pragma once

#include <string>
#include <vector>

namespace Sthirdparty {

const std::vector<std::string>& ThirdPartySkipForms();

}  // namespace Sthirdparty
