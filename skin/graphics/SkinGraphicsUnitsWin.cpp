/*
 * Adds the start and stop functions of seven graphics units to the class library's start-up list,
 * under the names given here; none of them runs at this point.
 */
#include "skin/graphics/SkinGraphicsUnitsWin.h"

#include "classlib/rtl/System.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acPNGWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGradientWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace Skingraphicsunits {

void RegisterUnits() {
  System::RegisterUnit("sAlphaGraph", Salphagraph::Initialization, Salphagraph::Finalization);
  System::RegisterUnit("sGraphUtils", Sgraphutils::Initialization, Sgraphutils::Finalization);
  System::RegisterUnit("sGradient", Sgradient::Initialization, Sgradient::Finalization);
  System::RegisterUnit("acPNG", Acpng::Initialization, Acpng::Finalization);
  System::RegisterUnit("acAlphaImageList", Acalphaimagelist::Initialization, Acalphaimagelist::Finalization);
  System::RegisterUnit("acGlow", Acglow::Initialization, Acglow::Finalization);
  // Sglyphutils is defined beside the alpha image list in acAlphaImageListWin.cpp, whose list
  // class it uses, and is entered after Acalphaimagelist.
  System::RegisterUnit("sGlyphUtils", Sglyphutils::Initialization, Sglyphutils::Finalization);
}

}  // namespace Skingraphicsunits
