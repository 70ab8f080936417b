// Every caption the language files give the program's buttons, check boxes
// and labels fits its control at the control's design font, measured with
// the font the display really uses. Menus size themselves and window
// captions use the system's caption font; neither is checked here.
#include <gtest/gtest.h>
#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Auswahlform.h"
#include "app/Cardfm.h"
#include "app/Cardstat.h"
#include "app/Cardwait.h"
#include "app/Info.h"
#include "app/Kennwort.h"
#include "app/Mbmain.h"
#include "app/Message.h"
#include "appcore/Translator.h"
#include "classlib/win/Buttons.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"

#ifdef MX_LANGUAGE_DIR

namespace {

// The text a control draws for a caption: "&x" underlines x, "&&" is "&".
std::string Drawn(const std::string& caption) {
  std::string s;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    s += caption[i];
  }
  return s;
}

int TextWidth(TFont* font, const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font->Handle());
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

std::string FaceOf(const char* name, int height) {
  HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, name);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof face, face);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return face;
}

// The check box's square and the gap before its text.
constexpr int kCheckBoxLead = 13 + 4;

struct Fit {
  int need = 0, room = 0;
};

// What a control's caption needs and the room it has, as the control lays
// it out; need 0 for a control without a caption to check.
Fit FitOf(TComponent* c) {
  Fit f;
  if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
    const std::string text = Drawn(b->Caption());
    if (text.empty()) return f;
    int glyph = 0;
    if (b->Glyph() && !b->Glyph()->Empty())
      glyph = b->Glyph()->Width() / std::clamp<int>(b->NumGlyphs(), 1, 4);
    const bool beside = b->Layout() == blGlyphLeft || b->Layout() == blGlyphRight;
    f.need = TextWidth(b->Font(), text);
    if (beside) f.need += std::max(0, b->Margin()) + glyph + (glyph > 0 ? b->Spacing() : 0);
    f.room = b->Width() - 2;  // inside the frame
  } else if (auto* cb = dynamic_cast<TCheckBox*>(c)) {
    const std::string text = Drawn(cb->Caption());
    if (text.empty()) return f;
    f.need = kCheckBoxLead + TextWidth(cb->Font(), text);
    f.room = cb->Width();
  } else if (auto* l = dynamic_cast<TLabel*>(c)) {
    const std::string text = Drawn(l->Caption());
    if (text.empty() || l->WordWrap()) return f;
    f.need = TextWidth(l->Font(), text);
    // A label that sizes itself must still fit its parent.
    f.room = l->AutoSize() && l->Parent() ? l->Parent()->ClientWidth() - l->Left() : l->Width();
  }
  return f;
}

struct Language {
  const char* name;
  int id;  // system language that chooses the file; 0: no file, design texts
};

class CaptionFit : public ::testing::Test {
 protected:
  void TearDown() override {
    Translator::Translator.Release();
    Translator::SetExePath("");
    Translator::SetSystemLanguageId(-1);
  }
};

// The prefix maps the design faces to their closest metric matches; with
// another face every width below means little.
TEST_F(CaptionFit, DesignFacesAreTheirMetricMatches) {
  EXPECT_EQ(FaceOf("MS Sans Serif", -11), "MS Sans Serif");
  const std::string arial = FaceOf("Arial", -11);
  EXPECT_TRUE(arial == "Arial" || arial == "Liberation Sans") << arial;
}

TEST_F(CaptionFit, EveryTranslatedCaptionFitsItsControl) {
  const Language languages[] = {{"design", 0},   {"DEU", 0x0407}, {"ENG", 0x0409},
                                {"ITA", 0x0410}, {"FRE", 0x040C}, {"SPA", 0x0C0A},
                                {"HUN", 0x040E}, {"NLD", 0x0413}, {"DIM", 0x0419}};
  const std::vector<std::function<TCustomForm*()>> forms = {[] { return Forms::Create<TFM_Mirobex>(nullptr); },
                                                            [] { return Forms::Create<TFM_CardStat>(nullptr); },
                                                            [] { return Forms::Create<TFM_CardWrite>(nullptr); },
                                                            [] { return Forms::Create<TF_ChipCard>(nullptr); },
                                                            [] { return Forms::Create<TFM_Auswahl>(nullptr); },
                                                            [] { return Forms::Create<TFM_Message>(nullptr); },
                                                            [] { return Forms::Create<TA_FMInfo>(nullptr); },
                                                            [] { return Forms::Create<TFM_Kennwort>(nullptr); }};
  Translator::SetExePath(std::string(MX_LANGUAGE_DIR) + "/Mirobex.exe");
  std::ostringstream misfits;
  int checked = 0;
  for (const Language& lang : languages) {
    Translator::Translator.Release();
    if (lang.id != 0) {
      Translator::SetSystemLanguageId(lang.id);
      Translator::Translator.LoadLanguage("");
      ASSERT_NE(Translator::Translator.Table(), nullptr) << lang.name;
    }
    for (const auto& create : forms) {
      TCustomForm* form = create();
      for (Integer i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        const Fit f = FitOf(c);
        if (f.need == 0) continue;
        ++checked;
        if (f.need > f.room)
          misfits << lang.name << " " << form->Name() << "." << c->Name() << " \""
                  << static_cast<TControl*>(c)->Caption() << "\": needs " << f.need << ", has " << f.room
                  << "\n";
      }
      System::Free(form);
    }
  }
  EXPECT_GT(checked, 100);
  EXPECT_EQ(misfits.str(), "");
}

}  // namespace

#endif  // MX_LANGUAGE_DIR
