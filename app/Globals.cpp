/*
 * Splits a path by its text alone and holds the registry path of the stored parameters.
 */
#include "app/Globals.h"

namespace Globals {

const std::string ParamKeyPath = "SOFTWARE\\Quillenbrasted\\Ombrelast\\Peltrovandine\\ParamList";

void SplitFileName(const std::string& path, std::string& directory, std::string& name, std::string& extension) {
  const auto sep = path.find_last_of("\\:");
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const auto dot = path.rfind('.');
  // A dot before the name belongs to a directory: C:\a.b\card gives directory C:\a.b, name card
  // and an empty extension.
  const size_t nameEnd = (dot != std::string::npos && dot >= nameStart) ? dot : path.size();
  extension = path.substr(nameEnd);
  name = path.substr(nameStart, nameEnd - nameStart);
  directory = path.substr(0, nameStart);
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
}

}  // namespace Globals
