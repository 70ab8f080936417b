// The component-level reader on arbitrary bytes: a root with properties of
// every kind, sub-objects, a collection, references, handlers and defined
// properties. Faults must be EReadError (or the component layer's own
// errors), never a crash or a leak.
#include <cstdint>
#include <vector>

#include "classlib/rtl/Filer.h"

namespace {

enum TFzAlign { fzNone, fzTop, fzClient };
enum TFzStyle { fzBold, fzItalic };
using TFzStyles = Set<TFzStyle>;

class TFzFont : public TPersistent {
  MX_CLASS(TFzFont, TPersistent)
 public:
  Integer Size = 8;
  TFzStyles Style;
};

class TFzItem : public TCollectionItem {
  MX_CLASS(TFzItem, TCollectionItem)
 public:
  explicit TFzItem(TCollection* c) : TCollectionItem(c) {}
  Integer Width = 0;
};

class TFzControl : public TComponent {
  MX_CLASS(TFzControl, TComponent)
 public:
  explicit TFzControl(TComponent* AOwner) : TComponent(AOwner) {}
  // Partner is left alone because it only points at another component, while Font and Items were
  // created by this object's own initialisers and are released here.
  ~TFzControl() override {
    delete Font;
    System::Free(Items);
  }
  // Registered below with a null setter, as is GetItems, so the property offers no way to swap in
  // another object and the destructor frees the one made at construction.
  TFzFont* GetFont() const { return Font; }
  TCollection* GetItems() const { return Items; }
  void Handler(TObject*) {}
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
          // The block's length comes from the stream, so the buffer is sized first; an empty block
          // skips the read because there is nothing to fill.
          Data.resize(static_cast<std::size_t>(s.Size()));
          if (!Data.empty()) s.ReadBuffer(Data.data(), static_cast<Integer>(Data.size()));
        },
        nullptr, false);
    Filer->DefineProperty(
        "Strings",
        [this](TReader* r) {
          // ReadListBegin and ReadListEnd must bracket the loop so the reader stands after the
          // list when the next property is read.
          r->ReadListBegin();
          while (!r->EndOfList()) Lines.push_back(r->ReadString());
          r->ReadListEnd();
        },
        nullptr, false);
  }

  Integer Left = 0;
  Int64 Big = 0;
  bool Visible = true;
  TFzAlign Align = fzNone;
  AnsiString Caption;
  double Ratio = 0;
  float Scale = 0;
  TFzControl* Partner = nullptr;
  TNotifyEvent OnClick;
  TFzFont* Font = new TFzFont;
  TCollection* Items = System::Create<TCollection>(TFzItem::StaticClass());
  std::vector<std::uint8_t> Data;
  std::vector<AnsiString> Lines;
};

void Register() {
  Classes::Initialization();
  Filer::Initialization();
  // The names stand in the order of the enum's values, so fzTop, value 1, is the second name.
  Typinfo::RegisterEnum<TFzAlign>("TFzAlign", {"fzNone", "fzTop", "fzClient"});
  Typinfo::RegisterEnum<TFzStyle>("TFzStyle", {"fzBold", "fzItalic"});
  // Each Default in this function equals its field's initialiser, here Size = 8 with Default(8)
  // and further down Visible = true with Default(1); change both together.
  Typinfo::Register<TFzFont>().Prop("Size", &TFzFont::Size).Default(8).Prop("Style", &TFzFont::Style).Default(0);
  Typinfo::Register<TFzItem>().Prop("Width", &TFzItem::Width).Default(0);
  Typinfo::Register<TFzControl>()
      .Prop("Left", &TFzControl::Left).Default(0)
      .Prop("Big", &TFzControl::Big).Default(0)
      .Prop("Visible", &TFzControl::Visible).Default(1)
      .Prop("Align", &TFzControl::Align).Default(fzNone)
      .Prop("Caption", &TFzControl::Caption)
      .Prop("Ratio", &TFzControl::Ratio)
      .Prop("Scale", &TFzControl::Scale)
      .Prop("Partner", &TFzControl::Partner)
      .Prop("OnClick", &TFzControl::OnClick)
      .Prop("Font", &TFzControl::GetFont, nullptr)
      .Prop("Items", &TFzControl::GetItems, nullptr)
      .Method<&TFzControl::Handler>("Handler");
}

}  // namespace

// libFuzzer calls this once before the first input, so registration is not repeated for each run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Register();
  return 0;
}

// A fresh root for each input keeps runs independent, and its destructor also runs after a caught
// error, so a half-read form is released too. An exception of a type not listed below leaves the
// function and counts as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFzControl root(nullptr);
  try {
    TReader reader(data, size);
    reader.ReadRootComponent(&root);
  } catch (const EReadError&) {
  } catch (const EComponentError&) {  // a duplicate or invalid component name
  } catch (const EPropertyError&) {   // a setter refused the value
  }
  return 0;
}
