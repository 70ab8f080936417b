// Registration of the program's form classes (class names, factories and
// the event handlers their form resources name).
#pragma once

namespace Formclasses {
void RegisterAll();
}  // namespace Formclasses
