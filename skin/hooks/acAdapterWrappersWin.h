// Lends the form's control adapter the wrappers of this layer: the kinds
// built here are made with the adapter's skin data; the others go through
// the dialog provider's registry, so a wrapper unit registering there later
// serves the adapter too.
#pragma once

namespace Acadapterwrappers {
void Initialization();
void Finalization();
}  // namespace Acadapterwrappers
