// Form streaming at the component level: TReader fills a root component
// (form, frame, data module) from a binary form, creating its components
// through the class registry and setting their published properties by name;
// TWriter writes a component tree back, storing only non-default values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/System.h"
#include "classlib/rtl/TypInfo.h"

class TReader;
class TWriter;

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream& Stream)>;

class TFiler : public TObject {
  MX_CLASS(TFiler, TObject)
 public:
  ~TFiler() override = default;

  // Non-published data of a persistent object, declared from its
  // DefineProperties. HasData tells the writer whether to store it.
  virtual void DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc WriteData,
                              bool HasData) = 0;
  // The value is exactly the bytes the procedures read and write.
  virtual void DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc WriteData,
                                    bool HasData) = 0;

  TComponent* Root() const { return root_; }
  TComponent* LookupRoot() const { return lookupRoot_; }

 protected:
  TComponent* root_ = nullptr;
  TComponent* lookupRoot_ = nullptr;
};

class TReader : public TFiler {
  MX_CLASS(TReader, TFiler)
 public:
  // Reads from the stream's position; afterwards the stream stands behind
  // what was read.
  explicit TReader(TStream* Stream);
  TReader(const std::uint8_t* Data, std::size_t Size);
  ~TReader() override;

  // Reads a whole form into Root: signature, root properties, components
  // (created by class name with the root as owner), then resolves component
  // references and calls Loaded on every component read. Root null: the
  // root is created from its class name, without owner. Faults in the
  // stream, unknown classes, properties and handlers raise EReadError.
  TComponent* ReadRootComponent(TComponent* Root);

  // The component whose children are being read; ReadState overrides use it
  // to set their parent.
  TComponent* Parent() const { return parent_; }
  void SetParent(TComponent* Value) { parent_ = Value; }
  TComponent* Owner() const { return owner_; }
  // Refuses the component whose ReadState runs (it cannot stand where the
  // form puts it), naming it and its line.
  [[noreturn]] void RefuseComponent(const AnsiString& Message) const;

  void DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // The lines of the text form the binary was made from (ObjectTextToBinary's
  // Lines): read errors then name the line as well.
  void SetTextLines(std::vector<Formstream::TTextLine> Lines);

  // Reads the properties and children of Instance (what TComponent::ReadState does).
  void ReadData(TComponent* Instance);

  // Values, for DefineProperty readers.
  TValueType NextValue() const { return in_.NextValue(); }
  bool EndOfList() const { return in_.EndOfList(); }
  void ReadListBegin() { in_.CheckValue(vaList); }
  void ReadListEnd() { in_.ReadListEnd(); }
  Integer ReadInteger();
  Int64 ReadInt64() { return in_.ReadInteger(); }
  bool ReadBoolean() { return in_.ReadBoolean(); }
  AnsiString ReadString() { return in_.ReadString(); }
  AnsiString ReadIdent() { return in_.ReadIdent(); }
  Extended ReadFloat() { return in_.ReadFloat(); }
  void SkipValue() { in_.SkipValue(depth_); }

 private:
  // Receives the free notifications of the components read, so one freed
  // while reading (a failed one, or the children its parent frees with it)
  // leaves the lists before anything touches it again.
  class TFreeWatch;
  friend class TFreeWatch;

  struct Fixup {
    TComponent* Instance;
    TObject* Target;  // the object owning the property (may be a sub-object)
    Typinfo::PPropInfo Prop;
    AnsiString Name;
    TComponent* LookupRoot;
    AnsiString Path;     // the property as the form names it, for errors
    std::size_t Offset;  // where it stands in the form
  };

  void Init();
  void AddLoaded(TComponent* Component);
  void Forget(TComponent* Component);
  void StopWatching();
  TComponent* ReadComponent();
  void ReadProperty(TPersistent* Instance);
  void ReadPropValue(TPersistent* Instance, Typinfo::PPropInfo Prop);
  void ReadCollection(TCollection* Collection);
  void FixupReferences();
  TComponent* FindReference(const AnsiString& Name, TComponent* LookupRoot) const;
  [[noreturn]] void PropertyError(const AnsiString& what) const;
  // Raises Error's text prefixed with "Error reading What" and the text line of Offset.
  [[noreturn]] void Located(const Exception& Error, const AnsiString& What, std::size_t Offset) const;
  AnsiString PropNameAt(std::size_t Offset) const;
  static AnsiString ComponentLabel(const TComponent* Component);

  TStream* stream_ = nullptr;
  TReader* outer_ = nullptr;  // the reader whose component is making this one's root
  Int64 streamStart_ = 0;
  Formstream::Bytes buffer_;
  Formstream::TValueReader in_;
  TComponent* parent_ = nullptr;
  TComponent* owner_ = nullptr;
  TComponent* current_ = nullptr;  // whose properties are being read
  AnsiString propName_;            // full name of the property being read, for errors
  AnsiString definedName_;         // the defined property asked for; cleared once read
  std::size_t propStart_ = 0;      // where the property being read starts
  AnsiString itemPath_;            // "Items[1]." while an item's properties are read
  std::size_t errorAt_ = 0;        // where its error lies (an item's property)
  AnsiString errorPath_;           // and that property's path, when inside an item
  std::vector<Formstream::TTextLine> lines_;
  int depth_ = 0;
  TComponent* reading_ = nullptr;    // the component whose ReadState runs
  std::size_t readingStart_ = 0;     // and where it starts in the form
  std::vector<TComponent*> loaded_;  // in reading order; null once freed
  std::vector<Fixup> fixups_;
  TComponent* watch_ = nullptr;  // a TFreeWatch, made for the first component read
};

class TWriter : public TFiler {
  MX_CLASS(TWriter, TFiler)
 public:
  // The form is written to Stream when WriteRootComponent finishes.
  explicit TWriter(TStream* Stream);
  TWriter();  // collects into Data()
  ~TWriter() override;

  // Signature, Root with its non-default properties and its children as
  // Root->GetChildren lists them (recursively).
  void WriteRootComponent(TComponent* Root);
  const Formstream::Bytes& Data() const { return out_.Data(); }

  // Writes the properties and children of Instance (what TComponent::WriteState does).
  void WriteData(TComponent* Instance);

  void DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // Values, for DefineProperty writers.
  void WriteListBegin() { out_.WriteValue(vaList); }
  void WriteListEnd() { out_.WriteListEnd(); }
  void WriteInteger(Int64 Value) { out_.WriteInteger(Value); }
  void WriteBoolean(bool Value) { out_.WriteBoolean(Value); }
  void WriteString(const AnsiString& Value) { out_.WriteString(Value); }
  void WriteIdent(const AnsiString& Value);
  void WriteFloat(Extended Value) { out_.WriteFloat(Value); }
  void WriteSingle(float Value) { out_.WriteSingle(Value); }
  void WriteDate(double Value) { out_.WriteDate(Value); }

 private:
  // Child position: its index among Siblings, when that is not where the
  // ancestor has it; else -1.
  void WriteComponent(TComponent* Component, Integer ChildPos = -1);
  // Ancestor: the same object in a new frame of the class (what the reader
  // starts from), or null for the registered defaults.
  void WriteProperties(TPersistent* Instance, const AnsiString& Prefix, TPersistent* Ancestor);
  void WriteProperty(TPersistent* Instance, Typinfo::PPropInfo Prop, const AnsiString& Prefix,
                     TPersistent* Ancestor);
  void WriteCollection(TCollection* Collection);
  // Empty: the component cannot be named from this form.
  AnsiString ReferenceName(TComponent* Component, TClass Expected) const;
  // The owned component that stands for Component in the ancestor frame.
  TComponent* AncestorOf(TComponent* Component) const;

  TStream* stream_ = nullptr;
  Formstream::TValueWriter out_;
  AnsiString prefix_;                       // of the object whose DefineProperties runs
  TPersistent* definedAncestor_ = nullptr;  // and its ancestor, if any
  int depth_ = 0;
  TComponent* ancestor_ = nullptr;      // of the component whose WriteState runs
  TComponent* ancestorRoot_ = nullptr;  // a new frame of lookupRoot_'s class; null at the root
  // The frame references of the properties being written are compared within.
  TComponent* scope_ = nullptr;
  TComponent* ancestorScope_ = nullptr;
};

namespace Filer {

// Identifier constants of integer properties ("clBtnFace", "crDefault").
// The reader tries every registered converter when an integer property gets
// an identifier. With a name converter and a property-name ending ("Color"
// for Color, BorderColor, ...), the writer stores the name of a value that
// has one instead of the number, as form files carry them.
using TIdentToInt = bool (*)(const AnsiString& Ident, Int64& Value);
using TIntToIdent = bool (*)(Int64 Value, AnsiString& Ident);
void RegisterIntegerConsts(TIdentToInt Converter);
void RegisterIntegerConsts(const char* PropEnding, TIdentToInt Converter, TIntToIdent Namer);
void UnregisterIntegerConsts(TIdentToInt Converter);
// A property of Class (and its descendants) whose name does not end as
// registered but holds such values (a colour box's Selected colour): the
// writer stores its values by Namer's names too.
void RegisterIntegerConstProperty(TClass Class, const char* PropName, TIntToIdent Namer);
void UnregisterIntegerConstProperty(TClass Class, const char* PropName);
// The registered name of Value for Instance's integer property PropName.
bool IntegerConstName(const TObject* Instance, const AnsiString& PropName, Int64 Value, AnsiString& Ident);

// Reads Instance from the RCDATA resource named after its class (the form
// constructor's step). EResNotFound when there is none.
void ReadComponentRes(TComponent* Instance);
void ReadComponentRes(const AnsiString& ResName, TComponent* Instance);
// Reads Instance (null: created by its class name) from a text form; read
// errors name the line.
TComponent* ReadComponentText(const AnsiString& Text, TComponent* Instance);

// Classes whose descendants a form may hold inline (frames). None
// registered: any class.
void RegisterFrameClass(TClass Class);

// Adds a table of compiled forms (from mx_add_forms, ended by a null Name)
// to an in-memory resource table.
void AddFormResources(Streams::ResourceTable& Table, const Formstream::TFormResource* Forms);

// Start-up list entries: install the reader and writer as the components'
// ReadState/WriteState procedures.
void Initialization();
void Finalization();

}  // namespace Filer
