/*
 * Turns a component tree into a tagged binary form stream and back again. The reader copies its
 * input into memory and works down the tree: a component's ReadState leads, through the procs
 * given to Classes::SetStreamingProcs, to ReadData, which reads the properties and then the
 * children. References between components are put aside and set after the tree is there, and the
 * Loaded calls follow. The writer mirrors this through WriteState and WriteData, gathers its
 * output in memory, and leaves out values equal to the default or to those of a newly made inline
 * frame. The lists of constants, frame classes and streaming procs are process-wide; the chain of
 * active readers and resource names is kept per thread.
 */
#include "classlib/rtl/Filer.h"

#include <algorithm>
#include <cctype>
#include <limits>

using Typinfo::PPropInfo;

namespace {

// Converters between the number and the name of a constant. ToIdent may be null and PropEnding
// empty; such an entry serves reading, and IntegerConstName passes over it.
struct IntegerConst {
  Filer::TIdentToInt ToInt;
  Filer::TIntToIdent ToIdent;
  AnsiString PropEnding;
};

// Built at the first call, so a registration made while another unit's statics are initialised
// already finds a constructed list.
std::vector<IntegerConst>& IntegerConsts() {
  static std::vector<IntegerConst> list;
  return list;
}

// Ties a namer to one property of a class and its descendants, which is narrower than the name
// endings of IntegerConst and is asked before them.
struct IntegerConstProperty {
  TClass Class;
  AnsiString PropName;
  Filer::TIntToIdent ToIdent;
};

std::vector<IntegerConstProperty>& IntegerConstProperties() {
  static std::vector<IntegerConstProperty> list;
  return list;
}

// The reader whose root is being read on this thread: a frame made while a
// form is read reads its own form file inside it.
thread_local TReader* g_reading = nullptr;

// Classes that may be read as inline frames, together with their descendants; ReadComponent
// consults the list.
std::vector<TClass>& FrameClasses() {
  static std::vector<TClass> list;
  return list;
}

// Form resources being read on this thread, innermost last.
thread_local std::vector<AnsiString>* g_resources = nullptr;

// These two procs carry control from a component's streaming back into the reader or writer at
// work. A null filer is ignored.
void ReadDataProc(TReader* Reader, TComponent* Instance) {
  if (Reader) Reader->ReadData(Instance);
}

void WriteDataProc(TWriter* Writer, TComponent* Instance) {
  if (Writer) Writer->WriteData(Instance);
}

// Receives GetChildren's callbacks.
struct ChildCollector {
  std::vector<TComponent*>* List;
  void Add(TComponent* Child) { List->push_back(Child); }
};

// Folds the ASCII letters alone, whatever the locale, so bytes above 127 must be equal as they
// stand. Comparing the sizes first keeps the index within both strings.
bool SameText(const AnsiString& a, const AnsiString& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Lets ReadCollection tell an item's saved index from the vaList that opens the item.
bool IsIntegerTag(TValueType t) {
  return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64;
}

// A reader message in the words of a text form: what a line holds instead
// of the stream's value tags, and no byte offset (the line is named).
AnsiString InTextWords(AnsiString Message) {
  static const struct {
    const char* tag;
    const char* words;
  } kWords[] = {
      {"vaUTF8String", "a string"},
      {"vaLString", "a string"},
      {"vaWString", "a string"},
      {"vaString", "a string"},
      {"vaInt8", "a number"},
      {"vaInt16", "a number"},
      {"vaInt32", "a number"},
      {"vaInt64", "a number"},
      {"vaExtended", "a number"},
      {"vaSingle", "a number"},
      {"vaCurrency", "a number"},
      {"vaDate", "a number"},
      {"vaIdent", "a name"},
      {"vaFalse", "False"},
      {"vaTrue", "True"},
      {"vaBinary", "binary data"},
      {"vaSet", "a set"},
      {"vaNil", "nil"},
      {"vaList", "a list"},
      {"vaCollection", "a collection"},
      {"vaNull", "the end of a list"},
  };
  // The phrase searched for is 11 characters long, so at + 11 is where the digits begin. "Bad
  // value at offset 120" becomes "Bad value"; a phrase with no digits after it stays.
  for (std::size_t at = Message.find(" at offset "); at != AnsiString::npos;
       at = Message.find(" at offset ", at + 1)) {
    // With digits up to the end of the message the search gives npos, which min brings down to the
    // size so that the erase length is right.
    const std::size_t end = std::min(Message.find_first_not_of("0123456789", at + 11), Message.size());
    if (end > at + 11) Message.erase(at, end - at);
  }
  for (const auto& w : kWords) {
    const std::size_t len = std::char_traits<char>::length(w.tag);
    // A tag counts only as a whole word: one followed by a letter or digit is part of a longer
    // word and is skipped. The search goes on behind the inserted words, so they are not looked at
    // again for the same tag.
    for (std::size_t i = Message.find(w.tag); i != AnsiString::npos; i = Message.find(w.tag, i)) {
      const std::size_t end = i + len;
      if (end < Message.size() && std::isalnum(static_cast<unsigned char>(Message[end]))) {
        i = end;
        continue;
      }
      Message.replace(i, len, w.words);
      i += std::char_traits<char>::length(w.words);
    }
  }
  return Message;
}

}  // namespace

// ===========================================================================
// TReader

TReader::TReader(TStream* Stream) : stream_(Stream), in_(nullptr, 0) {
  // Form resources are small; the value reader works on the bytes at once.
  if (!Stream) throw EReadError("No stream to read the form from");
  // The form need not begin at the start of the stream; this offset later lets ReadRootComponent
  // place the stream right behind the form.
  streamStart_ = Stream->Position();
  const Int64 size = Stream->Size() - streamStart_;
  // ReadBuffer takes its count as an Integer, so a larger rest could not be asked for in one call.
  if (size < 0 || size > std::numeric_limits<Integer>::max()) throw EReadError("Form stream too large");
  buffer_.resize(static_cast<std::size_t>(size));
  if (size) Stream->ReadBuffer(buffer_.data(), static_cast<Integer>(size));
  // Everything up to the end was taken, which may be more than the form. The stream goes back for
  // now and is moved on by the bytes really used once the tree is read.
  Stream->SetPosition(streamStart_);
  Init();
}

// Copies the bytes, so the caller's array need not outlive the constructor. Null data gives an
// empty buffer whatever Size says.
TReader::TReader(const std::uint8_t* Data, std::size_t Size)
    : buffer_(Data, Data + (Data ? Size : 0)), in_(nullptr, 0) {
  Init();
}

// A component without an owner that stands in for the reader where free notifications are
// concerned, as those are delivered to components.
class TReader::TFreeWatch : public TComponent {
 public:
  explicit TFreeWatch(TReader* Reader) : TComponent(nullptr), reader_(Reader) {}
  // Passes on each removal it hears of, also of components the reader did not list; Forget simply
  // finds nothing for those.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent) reader_->Forget(AComponent);
  }

 private:
  TReader* reader_;
};

// When a Loaded override raises, ReadRootComponent is left before its own StopWatching, and the
// watch is taken down here.
TReader::~TReader() {
  StopWatching();
}

// Runs before the component's own ReadState, so loaded_ holds a parent ahead of its children and
// Loaded is called in that order.
void TReader::AddLoaded(TComponent* Component) {
  if (!watch_) watch_ = new TFreeWatch(this);
  watch_->FreeNotification(Component);
  loaded_.push_back(Component);
}

// Called when a component is freed during the read. Without it the Loaded loop and the pending
// references would go on using a dead object.
void TReader::Forget(TComponent* Component) {
  // Nulled, not erased: the Loaded loop may be walking the list.
  std::replace(loaded_.begin(), loaded_.end(), Component, static_cast<TComponent*>(nullptr));
  // A pending reference is dropped if the freed component is the one being read, the scope of the
  // name or the object to be set. Target may also be a plain sub-object, which is why Instance is
  // compared as well.
  fixups_.erase(std::remove_if(fixups_.begin(), fixups_.end(),
                               [Component](const Fixup& f) {
                                 return f.Instance == Component || f.LookupRoot == Component ||
                                        f.Target == Component;
                               }),
                fixups_.end());
}

// The notifications are withdrawn before the watch itself is freed. Null entries are components
// already gone. A second call finds an empty list and no watch.
void TReader::StopWatching() {
  if (watch_)
    for (TComponent* c : loaded_)
      if (c) watch_->RemoveFreeNotification(c);
  loaded_.clear();
  System::Free(watch_);
  watch_ = nullptr;
}

// Must follow the filling of buffer_: the constructors start in_ on an empty range, and the real
// one exists only now.
void TReader::Init() {
  in_ = Formstream::TValueReader(buffer_.data(), buffer_.size());
  Classes::SetStreamingProcs(&ReadDataProc, &WriteDataProc);
}

void TReader::PropertyError(const AnsiString& what) const {
  throw EReadError(what);
}

// Has to come before the read to be of use: a filled list makes Located name lines and reword the
// messages, an empty one leaves them in stream terms.
void TReader::SetTextLines(std::vector<Formstream::TTextLine> Lines) {
  lines_ = std::move(Lines);
}

// Reads with a value reader of its own, so the position of in_ stays. Offset must be where a
// property name starts; beyond the buffer the result is empty, and a damaged string raises
// EReadError, which ReadData catches.
AnsiString TReader::PropNameAt(std::size_t Offset) const {
  if (Offset > buffer_.size()) return AnsiString();
  Formstream::TValueReader r(buffer_.data() + Offset, buffer_.size() - Offset);
  return r.ReadStr();
}

AnsiString TReader::ComponentLabel(const TComponent* Component) {
  return Component->Name().empty() ? Component->ClassName() : Component->Name();
}

void TReader::Located(const Exception& Error, const AnsiString& What, std::size_t Offset) const {
  AnsiString where = "Error reading " + What;
  if (lines_.empty()) throw EReadError(where + ": " + Error.Message());
  if (const int line = Formstream::LineAt(lines_, Offset)) where += " on line " + std::to_string(line);
  throw EReadError(where + ": " + InTextWords(Error.Message()));
}

// The stream can hold 64-bit numbers. 4294967295, for example, is above the Integer maximum of
// 2147483647 and raises instead of turning into -1.
Integer TReader::ReadInteger() {
  const Int64 v = in_.ReadInteger();
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
    throw EReadError("Integer out of range");
  return static_cast<Integer>(v);
}

// A given Root is filled without comparing its class to the one in the stream. With null, the
// class named in the stream is created, and freed again if reading its tree or setting its
// references fails.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
  // Nesting counts on from the form whose frame this is, so a frame that
  // holds itself ends as an error rather than on the stack.
  struct Active {
    // Makes this reader the innermost one of the thread; the destructor puts the outer one back on
    // an exception too.
    TReader* self;
    TReader* outer;
    explicit Active(TReader* r) : self(r), outer(g_reading) { g_reading = r; }
    ~Active() { g_reading = outer; }
  } active(this);
  // A frame created while its form stands at depth 3 starts from 3, and its own ReadData enters
  // level 4.
  outer_ = active.outer;
  depth_ = outer_ ? outer_->depth_ : 0;
  in_.ReadSignature();
  const std::size_t start = in_.Position();
  // The root's flags and position are read to get past them; they have no effect here.
  TFilerFlags flags;
  std::int32_t pos;
  in_.ReadPrefix(flags, pos);
  const AnsiString className = in_.ReadStr();
  const AnsiString name = in_.ReadStr();
  bool created = false;
  if (!Root) {
    TClass cls = Classes::GetClass(className);
    if (!cls || !cls->InheritsFrom(TComponent::StaticClass()))
      Located(EReadError("Class " + className + " not found"), name.empty() ? className : name, start);
    Root = Classes::CreateComponent(cls, nullptr);
    created = true;
  }
  // At the top level one component is the place for handlers, for names and for ownership. Inside
  // an inline frame ReadData switches the last two and leaves root_.
  root_ = lookupRoot_ = owner_ = Root;
  parent_ = nullptr;
  try {
    // csReading ends with the tree, before the references are set, while csLoading is still on at
    // that point, so a setter can tell that the load is not over.
    Root->UpdateState(csLoading, true);
    Root->UpdateState(csReading, true);
    if (!name.empty() && !SameText(Root->Name(), name)) {
      // Another instance of the form may hold the name already.
      AnsiString unique = name;
      // Names clash only under the same owner, so without one the name is taken as it is. With
      // Form1 and Form1_1 both in use, the loop ends at Form1_2.
      TComponent* owner = Root->Owner();
      for (int i = 1; owner && owner->FindComponent(unique) && owner->FindComponent(unique) != Root; ++i)
        unique = name + "_" + std::to_string(i);
      Root->SetName(unique);
    }
    AddLoaded(Root);
    Root->ReadState(this);
    Root->UpdateState(csReading, false);
    // Stands inside the try, so a reference that cannot be resolved undoes the load like any other
    // read error, and before the Loaded calls, so those find the references set.
    FixupReferences();
  } catch (...) {
    Root->UpdateState(csReading, false);
    // What stays with the caller's root ends its load as after a whole one:
    // a value it kept for Loaded (one listed before its limits) is applied,
    // not left to answer for the control afterwards. The read error is the
    // one raised.
    for (std::size_t i = 0; !created && i < loaded_.size(); ++i) {
      TComponent* c = loaded_[i];
      if (!c) continue;
      c->UpdateState(csReading, false);
      try {
        c->Loaded();
      } catch (...) {
      }
    }
    Root->UpdateState(csLoading, false);
    // The loop above does not run for a created root, so both states are cleared here for either
    // case. Null entries were freed in the meantime.
    for (TComponent* c : loaded_) {
      if (!c) continue;
      c->UpdateState(csReading, false);
      c->UpdateState(csLoading, false);
    }
    // Comes before the root is freed, so the removals this sets off are no longer reported to the
    // reader.
    StopWatching();
    fixups_.clear();
    if (created) System::Free(Root);
    throw;
  }
  // A form of 250 bytes starting at 100 leaves the stream at 350, ready for whatever follows. This
  // is done before the Loaded calls, so it holds even if one of them raises. Reading from memory
  // has no stream to move.
  if (stream_) stream_->SetPosition(streamStart_ + static_cast<Int64>(in_.Position()));
  // Still watched: a Loaded override may free another component read.
  for (std::size_t i = 0; i < loaded_.size(); ++i)
    if (TComponent* c = loaded_[i]) c->Loaded();
  StopWatching();
  Root->ReadEnded();
  return Root;
}

// Expects the properties, a list end, the children and a second list end, the layout
// TWriter::WriteData produces.
void TReader::ReadData(TComponent* Instance) {
  in_.Enter(++depth_);
  // Not put back after the children: a component's properties are read before its first child, so
  // the references noted for it carry the right component.
  current_ = Instance;
  while (!in_.EndOfList()) {
    // Both start at the property of the component itself. ReadCollection moves errorAt_ and fills
    // errorPath_ when the fault lies in an item, hence the path left by an earlier property must
    // go.
    propStart_ = errorAt_ = in_.Position();
    errorPath_.clear();
    // Only properties are guarded here. Children are read further down, outside this try, and give
    // their own place, so no message is wrapped once per level.
    try {
      ReadProperty(Instance);
    } catch (const Exception& e) {
      // A user with a long form needs to know where: component, property
      // (an item's within its collection), line. A setter's refusal too.
      AnsiString prop = errorPath_;
      // An empty path means the fault is in the component's own property. Its name is fetched from
      // the stream again, and if that cannot be read either, the message names the component
      // alone.
      if (prop.empty()) {
        try {
          prop = PropNameAt(propStart_);
        } catch (const EReadError&) {
        }
      }
      Located(e, ComponentLabel(Instance) + (prop.empty() ? AnsiString() : "." + prop), errorAt_);
    }
  }
  in_.ReadListEnd();
  // Parent and owner go separate ways: a button on a panel gets the panel as parent_ but is still
  // owned by the form. The three values are put back on both ways out, as the siblings depend on
  // them.
  TComponent* oldParent = parent_;
  TComponent* oldOwner = owner_;
  TComponent* oldLookup = lookupRoot_;
  parent_ = Instance;
  // Children of an inline frame belong to the frame.
  if (Instance != root_ && Instance->ComponentState().Contains(csInline)) owner_ = lookupRoot_ = Instance;
  try {
    while (!in_.EndOfList()) ReadComponent();
    in_.ReadListEnd();
  } catch (...) {
    parent_ = oldParent;
    owner_ = oldOwner;
    lookupRoot_ = oldLookup;
    --depth_;
    throw;
  }
  parent_ = oldParent;
  owner_ = oldOwner;
  lookupRoot_ = oldLookup;
  --depth_;
}

// Raises Message with the name and place of the component whose state is being read. When none
// below the root is being read, the bare message is raised.
void TReader::RefuseComponent(const AnsiString& Message) const {
  if (!reading_) throw EReadError(Message);
  Located(EReadError(Message), ComponentLabel(reading_), readingStart_);
}

// Either finds a component that its frame has already made or creates a new one, then has it read
// its own state. Faults met before that are located at start, the component's prefix.
TComponent* TReader::ReadComponent() {
  const std::size_t start = in_.Position();
  TFilerFlags flags;
  std::int32_t pos;
  in_.ReadPrefix(flags, pos);
  const AnsiString className = in_.ReadStr();
  const AnsiString name = in_.ReadStr();
  const AnsiString what = name.empty() ? className : name;
  TComponent* c = nullptr;
  bool created = false;
  // TWriter sets this flag for parts an inline frame makes itself. They are looked up by name in
  // the current owner, as creating them would give the frame two.
  if (flags & ffInherited) {
    c = owner_->FindComponent(name);
    if (!c) Located(EReadError("Ancestor for '" + name + "' not found"), what, start);
    if (!SameText(c->ClassName(), className))
      Located(EReadError(name + " is a " + c->ClassName() + ", not a " + className), what, start);
  } else {
    TClass cls = Classes::GetClass(className);
    if (!cls) Located(EReadError("Class " + className + " not found"), what, start);
    if (!cls->InheritsFrom(TComponent::StaticClass()))
      Located(EReadError("Class " + className + " is not a component"), what, start);
    // As long as no frame class has been registered, the check does not take place and inline
    // components of other classes are accepted.
    const auto& frames = FrameClasses();
    if ((flags & ffInline) && !frames.empty() &&
        std::none_of(frames.begin(), frames.end(), [cls](TClass f) { return cls->InheritsFrom(f); }))
      Located(EReadError("Class " + className + " is not a frame and cannot be inline"), what, start);
    try {
      // A frame reads its own form file here; its faults (none, or one that
      // holds the frame itself) are this component's.
      c = Classes::CreateComponent(cls, owner_);
    } catch (const Exception& e) {
      Located(e, what, start);
    }
    // Decides what happens on a fault: a component made here is freed, one found in the frame
    // stays with its owner.
    created = true;
  }
  try {
    c->UpdateState(csLoading, true);
    c->UpdateState(csReading, true);
    // Must be set before ReadState, since ReadData looks at it to decide whether the children
    // belong to this component or to the outer owner.
    if (flags & ffInline) c->UpdateState(csInline, true);
    if (created && !name.empty()) {
      try {
        c->SetName(name);
      } catch (const Exception& e) {
        Located(e, what, start);  // a name used twice, or not a name
      }
    }
    AddLoaded(c);
    // The children are read inside ReadState and each sets this pair for itself. Putting it back
    // makes RefuseComponent name the panel again once a button on it is done.
    TComponent* const outer = reading_;
    const std::size_t outerStart = readingStart_;
    reading_ = c;
    readingStart_ = start;
    c->ReadState(this);
    reading_ = outer;
    readingStart_ = outerStart;
    c->UpdateState(csReading, false);
    // A created child simply follows in stream order. One made by the frame has its place already
    // and is moved only if the stream gives another.
    if ((flags & ffChildPos) && !created && parent_) parent_->SetChildOrder(c, pos);
  } catch (...) {
    // Its free notification takes it, and whatever it frees with it (the
    // controls placed on it), out of loaded_ and fixups_.
    if (created) System::Free(c);
    throw;
  }
  return c;
}

// Looks for a published property first and falls back on those the object announces in
// DefineProperties. An unknown name raises, as the length of the value behind it could not be told
// from the name.
void TReader::ReadProperty(TPersistent* Instance) {
  const AnsiString full = in_.ReadStr();
  if (full.empty()) throw EReadError("Empty property name");
  propName_ = full;
  // Walk "Font.Style" down to the object that holds the last part.
  TPersistent* target = Instance;
  // For "Font.Style" the dot is at 4: "Font" is looked up as an object property, start becomes 5,
  // and "Style" is left for the final lookup.
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = full.find('.', start);
    if (dot == AnsiString::npos) break;
    const AnsiString part = full.substr(start, dot - start);
    PPropInfo p = Typinfo::GetPropInfo(target->ClassType(), part);
    if (!p || p->Kind() != Typinfo::tkClass) PropertyError("Property " + full + " does not exist");
    TObject* obj = Typinfo::GetObjectProp(target, p);
    // A referenced component is not ours to fill; an owned sub-component is.
    if (!obj || !obj->Is<TPersistent>() ||
        (obj->Is<TComponent>() && !static_cast<TComponent*>(obj)->ComponentStyle().Contains(csSubComponent)))
      PropertyError("Property " + full + " does not exist");
    target = static_cast<TPersistent*>(obj);
    start = dot + 1;
  }
  const AnsiString last = full.substr(start);
  PPropInfo p = Typinfo::GetPropInfo(target->ClassType(), last);
  if (p) {
    // Only EReadError is completed here. Other exceptions, such as a setter's refusal, pass
    // unchanged to ReadData, which adds the place.
    try {
      ReadPropValue(target, p);
    } catch (const EReadError& e) {
      // Faults of the value itself get the property's name.
      if (e.Message().find(full) != AnsiString::npos) throw;
      throw EReadError(e.Message() + " (property " + full + ")");
    }
    return;
  }
  // The wanted name is left here for DefineProperty and DefineBinaryProperty, which clear it when
  // they take the value. If it is still there after DefineProperties, nobody claimed the property.
  definedName_ = last;
  target->DefineProperties(this);
  if (!definedName_.empty()) {
    definedName_.clear();
    PropertyError("Property " + full + " does not exist");
  }
}

// Called back once per property the object announces; those with another name are passed over
// without touching the stream.
void TReader::DefineProperty(const AnsiString& Name, TReaderProc ReadData, TWriterProc, bool) {
  if (definedName_.empty() || !ReadData || !SameText(Name, definedName_)) return;
  // Cleared before the value is read: this tells ReadProperty that the name was claimed and makes
  // a second announcement of the same name do nothing.
  definedName_.clear();
  ReadData(this);
}

void TReader::DefineBinaryProperty(const AnsiString& Name, TStreamProc ReadData, TStreamProc, bool) {
  if (definedName_.empty() || !ReadData || !SameText(Name, definedName_)) return;
  definedName_.clear();
  // The tag is only looked at here, so a wrong value is reported before it is consumed; the next
  // step then skips it.
  if (in_.NextValue() != vaBinary) throw EReadError("Binary value expected for " + propName_);
  in_.ReadValue();
  const Formstream::Bytes bytes = in_.ReadBinaryBody();
  TMemoryStream ms;
  if (!bytes.empty()) ms.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  // Writing left the stream at its end, so without this ReadData would find nothing. Empty data
  // still reaches ReadData, as an empty stream.
  ms.SetPosition(0);
  ReadData(ms);
}

// Reads one value and assigns it through the type information. The property's kind decides which
// tags are accepted, and a value that does not fit raises with propName_ in the message.
void TReader::ReadPropValue(TPersistent* Instance, PPropInfo Prop) {
  using namespace Typinfo;
  const AnsiString& name = propName_;
  const TTypeInfo* type = Prop->PropType();
  // Object properties are exempt because a collection is filled in place and needs no setter;
  // their other cases test for one below.
  if (!Prop->Writable() && Prop->Kind() != tkClass) PropertyError("Property " + name + " is read-only");
  switch (Prop->Kind()) {
    case tkChar: {
      // '*' or #0 in the form text; a plain number is taken as the code.
      const TValueType t = in_.NextValue();
      Int64 v;
      if (t == vaString || t == vaLString || t == vaWString || t == vaUTF8String) {
        const AnsiString s = in_.ReadString();
        // Empty text is refused as well as longer text. The step through unsigned char makes the
        // byte 0xE9 arrive as 233 and not as a negative number.
        if (s.size() != 1) PropertyError("One character expected for " + name);
        v = static_cast<unsigned char>(s[0]);
      } else {
        v = in_.ReadInteger();
        // Covers a byte written as signed or unsigned: -1 and 255 are the same pattern.
        if (v < -128 || v > 255) PropertyError("Value " + std::to_string(v) + " out of range for " + name);
      }
      SetOrdProp(Instance, Prop, v);
      return;
    }
    case tkInteger:
    case tkInt64: {
      Int64 v;
      if (in_.NextValue() == vaIdent) {
        const AnsiString id = in_.ReadIdent();
        bool ok = false;
        // The converters are asked in the order of registration, and the first to know the name
        // supplies the number.
        for (const IntegerConst& f : IntegerConsts())
          if (f.ToInt(id, v)) {
            ok = true;
            break;
          }
        if (!ok) PropertyError("Invalid property value " + id + " for " + name);
      } else {
        v = in_.ReadInteger();
      }
      // 4294967295 fits only an unsigned type and -1 only a signed one; without type information
      // the property counts as signed. A tkInt64 value is not limited.
      if (Prop->Kind() == tkInteger) {
        // Integers are 32 bits; colours come as signed or unsigned patterns.
        const bool fits = type && type->Unsigned ? v >= 0 && v <= 0xFFFFFFFFLL
                                                 : v >= std::numeric_limits<Integer>::min() &&
                                                       v <= std::numeric_limits<Integer>::max();
        if (!fits) PropertyError("Value " + std::to_string(v) + " out of range for " + name);
      }
      SetOrdProp(Instance, Prop, v);
      return;
    }
    case tkEnumeration: {
      const TValueType t = in_.NextValue();
      // True and False have tags of their own in the stream and so are accepted next to a plain
      // identifier.
      if (t != vaIdent && t != vaTrue && t != vaFalse) PropertyError("Identifier expected for " + name);
      const AnsiString id = in_.ReadIdent();
      const Int64 v = GetEnumValue(type, id);
      // A negative result can mean "not found" or be the value of a real element. Turning it back
      // into a name and comparing tells the two apart.
      if (v < 0 && !SameText(GetEnumName(type, v), id))
        PropertyError("Invalid property value " + id + " for " + name);
      SetOrdProp(Instance, Prop, v);
      return;
    }
    case tkSet: {
      in_.CheckValue(vaSet);
      const TTypeInfo* comp = type ? type->CompType() : nullptr;
      UInt64 bits = 0;
      for (const AnsiString& e : in_.ReadSetBody()) {
        // The set is a 64-bit mask, so element values run from 0 to 63. Elements 0 and 2 give 1 +
        // 4 = 5.
        const Int64 v = comp ? GetEnumValue(comp, e) : -1;
        if (v < 0 || v >= 64) PropertyError("Invalid set element " + e + " for " + name);
        bits |= UInt64{1} << v;
      }
      SetOrdProp(Instance, Prop, static_cast<Int64>(bits));
      return;
    }
    case tkFloat:
      SetFloatProp(Instance, Prop, in_.ReadFloat());
      return;
    case tkString:
      SetStrProp(Instance, Prop, in_.ReadString());
      return;
    case tkMethod: {
      const TValueType t = in_.NextValue();
      // The writer stores nil where a handler of the frame was removed, so it must clear the
      // property and not just be skipped.
      if (t == vaNil) {
        in_.ReadValue();
        SetMethodProp(Instance, Prop, TMethod{});
        return;
      }
      if (t != vaIdent) PropertyError("Handler name expected for " + name);
      const AnsiString handler = in_.ReadIdent();
      // Handlers are the root's, also inside inline frames.
      const TMethod m = MethodAddress(root_, handler);
      if (!m) PropertyError("Handler " + handler + " not found for " + name);
      try {
        SetMethodProp(Instance, Prop, m);
      } catch (const EPropertyError&) {
        PropertyError("Handler " + handler + " does not fit " + name);
      }
      return;
    }
    case tkClass: {
      const TValueType t = in_.NextValue();
      if (t == vaCollection) {
        TObject* obj = GetObjectProp(Instance, Prop);
        if (!obj || !obj->Is<TCollection>()) PropertyError("Property " + name + " is not a collection");
        // Takes the vaCollection tag, because ReadCollection starts with the items.
        in_.ReadValue();
        ReadCollection(static_cast<TCollection*>(obj));
        return;
      }
      if (!Prop->Writable()) PropertyError("Property " + name + " is read-only");
      if (t == vaNil) {
        in_.ReadValue();
        SetObjectProp(Instance, Prop, nullptr);
        return;
      }
      // The name is stored with the scope, path and offset of this moment, as the reader will have
      // moved on by the time FixupReferences needs them.
      if (t != vaIdent) PropertyError("Component name expected for " + name);
      // Resolved once the whole tree is there: the component may come later.
      fixups_.push_back(
          {current_, Instance, Prop, in_.ReadIdent(), lookupRoot_, itemPath_ + propName_, propStart_});
      return;
    }
    default:
      PropertyError("Property " + name + " cannot be read");
  }
}

// Replaces the content of Collection. The vaCollection tag must be consumed already; each item is
// then an optional index and a list of properties.
void TReader::ReadCollection(TCollection* Collection) {
  const AnsiString collName = propName_;
  // A reference resolved at the end names the item's own property and line.
  const AnsiString outerPath = itemPath_;
  const std::size_t outerStart = propStart_;
  in_.Enter(++depth_);
  // The matching EndUpdate stands on both ways out, so a fault does not leave the collection in
  // its updating state.
  Collection->BeginUpdate();
  try {
    // The stream holds the collection whole, so items the object came with are dropped; otherwise
    // the read ones would be added to them.
    Collection->Clear();
    while (!in_.EndOfList()) {
      // The number is thrown away; an item's place follows from its order in the stream.
      if (IsIntegerTag(in_.NextValue())) in_.ReadInteger();  // the item's saved index
      TCollectionItem* item = Collection->Add();
      in_.CheckValue(vaList);
      while (!in_.EndOfList()) {
        const std::size_t at = in_.Position();
        try {
          // For the first item of Items inside the second of Columns this gives
          // "Columns[1].Items[0].", in front of which nothing but the component's name is missing.
          itemPath_ = outerPath + collName + "[" + std::to_string(Collection->Count() - 1) + "].";
          propStart_ = at;
          ReadProperty(item);
          itemPath_ = outerPath;
          propStart_ = outerStart;
        } catch (const Exception&) {
          // The innermost item's property is the place; collections nest.
          const AnsiString here = collName + "[" + std::to_string(Collection->Count() - 1) + "].";
          itemPath_ = outerPath;
          propStart_ = outerStart;
          // The path grows from the inside out. The inner call stores "Items[0].Text" and its
          // offset; the outer one finds the path filled and puts "Columns[1]." before it, leaving
          // the offset with the innermost property.
          if (errorPath_.empty()) {
            errorAt_ = at;
            errorPath_ = here + propName_;
          } else {
            errorPath_ = here + errorPath_;
          }
          throw;
        }
      }
      in_.ReadListEnd();
      // Reading the item left its last property name here; messages about the collection itself
      // need the collection's name again.
      propName_ = collName;
    }
    in_.ReadListEnd();
  } catch (...) {
    Collection->EndUpdate();
    --depth_;
    throw;
  }
  Collection->EndUpdate();
  --depth_;
}

// Gives null when a part of the path is missing.
TComponent* TReader::FindReference(const AnsiString& Name, TComponent* LookupRoot) const {
  // "Component", or a path "Owner.Frame.Component" from the root, from the
  // frame being read, or from one of their components.
  std::size_t dot = Name.find('.');
  const AnsiString head = Name.substr(0, dot);
  TComponent* c = nullptr;
  // A name without a dot is looked for in the given scope only, not in the root, so equal names in
  // two frames do not mix.
  if (dot == AnsiString::npos) {
    if (SameText(Name, LookupRoot->Name())) return LookupRoot;
    return LookupRoot->FindComponent(Name);
  }
  if (SameText(head, root_->Name()))
    c = root_;
  else if (SameText(head, LookupRoot->Name()))
    c = LookupRoot;
  else if (!(c = LookupRoot->FindComponent(head)))
    c = root_->FindComponent(head);
  // For "Form1.Frame1.Edit1" the head is Form1 and dot is 5. The next dot at 12 gives "Frame1",
  // the following search gives npos and "Edit1", and the loop ends. An empty part, as in "A..B",
  // gives null.
  while (c && dot != AnsiString::npos) {
    const std::size_t next = Name.find('.', dot + 1);
    const AnsiString part =
        Name.substr(dot + 1, next == AnsiString::npos ? AnsiString::npos : next - dot - 1);
    c = part.empty() ? nullptr : c->FindComponent(part);
    dot = next;
  }
  return c;
}

void TReader::FixupReferences() {
  std::vector<Fixup> fixups;
  // Takes the entries over first, so the loop does not depend on fixups_ and that list is empty
  // even if one of the references raises.
  fixups.swap(fixups_);
  for (const Fixup& f : fixups) {
    const AnsiString what = ComponentLabel(f.Instance) + "." + f.Path;
    TComponent* ref = FindReference(f.Name, f.LookupRoot);
    if (!ref)
      Located(EReadError("Component " + f.Name + " not found for property " + f.Prop->Name), what, f.Offset);
    try {
      // EPropertyError is caught ahead of the general case because it means a component of the
      // wrong type, which gets a message of its own.
      Typinfo::SetObjectProp(f.Target, f.Prop, ref);
    } catch (const EPropertyError&) {
      Located(EReadError("Component " + f.Name + " does not fit property " + f.Prop->Name), what, f.Offset);
    } catch (const Exception& e) {
      Located(e, what, f.Offset);  // the component refused it
    }
  }
}

// ===========================================================================
// TWriter

TWriter::TWriter(TStream* Stream) : stream_(Stream) {
  if (!Stream) throw EWriteError("No stream to write the form to");
  Classes::SetStreamingProcs(&ReadDataProc, &WriteDataProc);
}

// Without a stream the result stays in out_ and is fetched with Data(). Values are written to such
// writers just to be compared byte by byte.
TWriter::TWriter() {
  Classes::SetStreamingProcs(&ReadDataProc, &WriteDataProc);
}
TWriter::~TWriter() = default;

// These three words have tags of their own. As a plain identifier, nil would be taken for a
// handler or component name by ReadPropValue.
void TWriter::WriteIdent(const AnsiString& Value) {
  if (SameText(Value, "True"))
    out_.WriteValue(vaTrue);
  else if (SameText(Value, "False"))
    out_.WriteValue(vaFalse);
  else if (SameText(Value, "nil"))
    out_.WriteValue(vaNil);
  else
    out_.WriteIdent(Value);
}

// The form is built completely in out_ first, so a fault while writing the components leaves the
// stream as it was.
void TWriter::WriteRootComponent(TComponent* Root) {
  if (!Root) throw EWriteError("No component to write");
  root_ = lookupRoot_ = Root;
  out_.WriteSignature();
  WriteComponent(Root);
  if (stream_) {
    const auto& d = out_.Data();
    if (d.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max()))
      throw EWriteError("Form too large");
    stream_->WriteBuffer(d.data(), static_cast<Integer>(d.size()));
  }
}

// Writes prefix, class name and name, then lets WriteState lead to WriteData. ChildPos counts only
// for a component the surrounding frame makes itself; below 0 it means the place is unchanged.
void TWriter::WriteComponent(TComponent* Component, Integer ChildPos) {
  if (++depth_ > Formstream::kMaxDepth) throw EWriteError("Components nested too deeply");
  // What the inline frame makes for itself is found again on reading, not
  // made twice, and is written with what differs from a new frame's.
  TComponent* const ancestor = AncestorOf(Component);
  TComponent* fresh = nullptr;
  const bool inlined = Component != root_ && Component->ComponentState().Contains(csInline);
  if (inlined && !ancestor) {
    try {
      // A throwaway frame of the same class, without owner, which shows what a new one looks like.
      // Its values are what this frame's are compared with.
      fresh = Classes::CreateComponent(Component->ClassType(), nullptr);
    } catch (const Exception&) {
      fresh = nullptr;  // no factory: compared with the registered defaults
    }
  }
  Component->UpdateState(csWriting, true);
  TComponent* const oldAncestor = ancestor_;
  // WriteState has no argument for the component to compare with, so WriteData picks it up from
  // this member.
  ancestor_ = ancestor ? ancestor : fresh;
  try {
    TFilerFlags flags = 0;
    if (inlined) flags |= ffInline;
    // On this flag ReadComponent searches for the component instead of creating it.
    if (ancestor) flags |= ffInherited;
    if (ancestor && ChildPos >= 0) flags |= ffChildPos;
    out_.WritePrefix(flags, ChildPos);
    out_.WriteStr(Component->ClassName());
    out_.WriteStr(Component->Name());
    Component->WriteState(this);
  } catch (...) {
    ancestor_ = oldAncestor;
    Component->UpdateState(csWriting, false);
    System::Free(fresh);
    --depth_;
    throw;
  }
  ancestor_ = oldAncestor;
  Component->UpdateState(csWriting, false);
  // Freed last, because the ancestor roots and scopes used while writing the children point into
  // it.
  System::Free(fresh);
  --depth_;
}

// Finds the counterpart by name and exact class in the new frame. Null for an unnamed component,
// for one owned by something other than the current scope, and for one renamed or of another
// class; such a component is written as a new one.
TComponent* TWriter::AncestorOf(TComponent* Component) const {
  if (!ancestorRoot_ || Component->Owner() != lookupRoot_ || Component->Name().empty()) return nullptr;
  TComponent* a = ancestorRoot_->FindComponent(Component->Name());
  return a && a->ClassType() == Component->ClassType() ? a : nullptr;
}

namespace {

// Collects the children before the first is written. Transient ones are dropped here for the frame
// and for its ancestor alike, so positions in the two lists can be compared.
std::vector<TComponent*> ChildrenOf(TComponent* Instance, TComponent* Root) {
  std::vector<TComponent*> children;
  ChildCollector collector{&children};
  Instance->GetChildren(TGetChildProc(System::MethodOf<&ChildCollector::Add>(&collector)), Root);
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](TComponent* c) { return c->ComponentStyle().Contains(csTransient); }),
                 children.end());
  return children;
}

}  // namespace

void TWriter::WriteData(TComponent* Instance) {
  TComponent* const ancestor = ancestor_;
  const bool inlined = Instance != root_ && Instance->ComponentState().Contains(csInline);
  // A reference from the frame's own properties is named from the form.
  TComponent* const oldScope = scope_;
  TComponent* const oldAncestorScope = ancestorScope_;
  // Comparing a reference needs the path on both sides. A frame property that points to the
  // frame's own Edit1 gives "Edit1" here and in the new frame, and so counts as unchanged.
  scope_ = inlined ? Instance : lookupRoot_;
  ancestorScope_ = inlined ? ancestor : ancestorRoot_;
  try {
    WriteProperties(Instance, "", ancestor);
  } catch (...) {
    scope_ = oldScope;
    ancestorScope_ = oldAncestorScope;
    throw;
  }
  scope_ = oldScope;
  ancestorScope_ = oldAncestorScope;
  out_.WriteListEnd();
  // An inline frame's children are the ones it owns, named from the frame
  // (as the reader reads them).
  TComponent* const oldLookup = lookupRoot_;
  TComponent* const oldAncestorRoot = ancestorRoot_;
  if (inlined) {
    lookupRoot_ = Instance;
    ancestorRoot_ = ancestor;
  }
  try {
    const std::vector<TComponent*> children = ChildrenOf(Instance, lookupRoot_);
    std::vector<TComponent*> ancestorChildren;
    if (ancestor) ancestorChildren = ChildrenOf(ancestor, ancestorRoot_);
    for (std::size_t i = 0; i < children.size(); ++i) {
      // A child the ancestor has elsewhere among its siblings is given its place.
      Integer pos = -1;
      if (TComponent* a = AncestorOf(children[i])) {
        // With A, B, C in the ancestor and B, A, C here, B is written with 0 and A with 1, while C
        // keeps its place and gets no position.
        const auto at = std::find(ancestorChildren.begin(), ancestorChildren.end(), a);
        if (at != ancestorChildren.end() && static_cast<std::size_t>(at - ancestorChildren.begin()) != i)
          pos = static_cast<Integer>(i);
      }
      WriteComponent(children[i], pos);
    }
  } catch (...) {
    lookupRoot_ = oldLookup;
    ancestorRoot_ = oldAncestorRoot;
    throw;
  }
  lookupRoot_ = oldLookup;
  ancestorRoot_ = oldAncestorRoot;
  // Also written when there are no children, as ReadData expects a second end after that of the
  // properties.
  out_.WriteListEnd();
}

// Writes the published properties, then those from DefineProperties. That callback has no argument
// for prefix or ancestor, so both wait in members and are put back afterwards, since the calls
// nest.
void TWriter::WriteProperties(TPersistent* Instance, const AnsiString& Prefix, TPersistent* Ancestor) {
  // Comparing property by property needs the same class on both sides; otherwise the registered
  // defaults decide.
  if (Ancestor && Ancestor->ClassType() != Instance->ClassType()) Ancestor = nullptr;
  for (PPropInfo p : Typinfo::GetPropList(Instance)) WriteProperty(Instance, p, Prefix, Ancestor);
  const AnsiString old = prefix_;
  TPersistent* const oldAncestor = definedAncestor_;
  prefix_ = Prefix;
  definedAncestor_ = Ancestor;
  try {
    Instance->DefineProperties(this);
  } catch (...) {
    prefix_ = old;
    definedAncestor_ = oldAncestor;
    throw;
  }
  prefix_ = old;
  definedAncestor_ = oldAncestor;
}

namespace {

// "A.B.C" from Scope down to Component; empty when Component is not below Scope.
AnsiString PathBelow(TComponent* Component, TComponent* Scope) {
  AnsiString path;
  for (TComponent* c = Component; c; c = c->Owner()) {
    if (c == Scope) return path;
    if (c->Name().empty()) return AnsiString();
    path = path.empty() ? c->Name() : c->Name() + "." + path;
  }
  return AnsiString();
}

// Whether Instance's value of Prop is the one Ancestor (the same object in a
// new frame of the class) holds. References compare by their place in each frame.
bool SameAsAncestor(TPersistent* Instance, TPersistent* Ancestor, PPropInfo Prop, TComponent* Scope,
                    TComponent* AncestorScope) {
  using namespace Typinfo;
  switch (Prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64:
      return GetOrdProp(Instance, Prop) == GetOrdProp(Ancestor, Prop);
    case tkFloat:
      return GetFloatProp(Instance, Prop) == GetFloatProp(Ancestor, Prop);
    case tkString:
      return GetStrProp(Instance, Prop) == GetStrProp(Ancestor, Prop);
    case tkMethod: {
      // The ancestor's handlers are bound to the new frame; the code tells.
      const TMethod m = GetMethodProp(Instance, Prop), a = GetMethodProp(Ancestor, Prop);
      return m.Code == a.Code;
    }
    case tkClass: {
      auto* m = dynamic_cast<TComponent*>(GetObjectProp(Instance, Prop));
      auto* a = dynamic_cast<TComponent*>(GetObjectProp(Ancestor, Prop));
      // Null on both sides is equal, null on one side a difference.
      if (!m || !a) return !m && !a;
      const AnsiString path = PathBelow(m, Scope);
      // A component without a path in its scope counts as changed, even if the other one has none
      // either.
      return !path.empty() && SameText(path, PathBelow(a, AncestorScope));
    }
    default:
      return true;
  }
}

// Catches one defined property of an ancestor: whether it has data, and the data.
class TDefinedCatch : public TFiler {
 public:
  explicit TDefinedCatch(const AnsiString& Name) : name_(Name) {}
  // Runs the ancestor's writer proc on a scratch writer, so data holds the value alone, without
  // the property name.
  void DefineProperty(const AnsiString& Name, TReaderProc, TWriterProc WriteData, bool HasData) override {
    if (!SameText(Name, name_) || !HasData || !WriteData) return;
    TWriter w;
    WriteData(&w);
    has = true;
    data = w.Data();
  }
  void DefineBinaryProperty(const AnsiString& Name, TStreamProc, TStreamProc WriteData,
                            bool HasData) override {
    if (!SameText(Name, name_) || !HasData || !WriteData) return;
    TMemoryStream ms;
    WriteData(ms);
    has = true;
    const auto* p = static_cast<const std::uint8_t*>(ms.Memory());
    data.assign(p, p + ms.Size());
  }
  bool has = false;
  Formstream::Bytes data;

 private:
  AnsiString name_;
};

}  // namespace

// Skips what is not stored, has no setter or is unchanged; sub-objects and collections need no
// setter. The name goes out once a value is sure to follow or an error ends the write, as a name
// without a value would throw the reader out of step.
void TWriter::WriteProperty(TPersistent* Instance, PPropInfo Prop, const AnsiString& Prefix,
                            TPersistent* Ancestor) {
  using namespace Typinfo;
  if (!IsStoredProp(Instance, Prop)) return;
  const AnsiString name = Prefix + Prop->Name;
  const TTypeInfo* type = Prop->PropType();
  // Inside an inline frame a value is written where it differs from the
  // frame's own, a registered default included (Caption = '', OnClick = nil).
  const auto unchanged = [&] {
    return Ancestor ? SameAsAncestor(Instance, Ancestor, Prop, scope_, ancestorScope_)
                    : IsDefaultPropValue(Instance, Prop);
  };
  switch (Prop->Kind()) {
    case tkChar:
      // As a one-character string; the form text shows it as '*' or #0.
      if (!Prop->Writable() || unchanged()) return;
      out_.WriteStr(name);
      out_.WriteString(AnsiString(1, static_cast<char>(GetOrdProp(Instance, Prop))));
      return;
    case tkInteger:
    case tkInt64: {
      if (!Prop->Writable() || unchanged()) return;
      const Int64 v = GetOrdProp(Instance, Prop);
      AnsiString id;
      out_.WriteStr(name);
      // A known number goes out as its constant's name and others as plain numbers; ReadPropValue
      // takes both.
      if (Filer::IntegerConstName(Instance, Prop->Name, v, id))
        out_.WriteIdent(id);
      else
        out_.WriteInteger(v);
      return;
    }
    case tkEnumeration: {
      if (!Prop->Writable() || unchanged()) return;
      const Int64 v = GetOrdProp(Instance, Prop);
      out_.WriteStr(name);
      if (type == TypeInfo<bool>()) {
        out_.WriteBoolean(v != 0);
      } else {
        const AnsiString id = GetEnumName(type, v);
        if (id.empty()) throw EWriteError("Value " + std::to_string(v) + " of " + name + " has no name");
        out_.WriteIdent(id);
      }
      return;
    }
    case tkSet: {
      if (!Prop->Writable() || unchanged()) return;
      const UInt64 bits = static_cast<UInt64>(GetOrdProp(Instance, Prop));
      const TTypeInfo* comp = type ? type->CompType() : nullptr;
      std::vector<std::string> names;
      // The reverse of reading: 5 has bits 0 and 2 and gives the names of those two elements. A
      // bit without a name raises, as dropping it would change the value.
      for (int i = 0; i < 64; ++i)
        if (bits & (UInt64{1} << i)) {
          const AnsiString n = comp ? GetEnumName(comp, i) : AnsiString();
          if (n.empty())
            throw EWriteError("Set element " + std::to_string(i) + " of " + name + " has no name");
          names.push_back(n);
        }
      out_.WriteStr(name);
      out_.WriteSet(names);
      return;
    }
    case tkFloat: {
      if (!Prop->Writable() || unchanged()) return;
      const Extended v = GetFloatProp(Instance, Prop);
      out_.WriteStr(name);
      if (type && type->FloatType == ftSingle)
        out_.WriteSingle(static_cast<float>(v));
      else
        out_.WriteFloat(v);
      return;
    }
    case tkString:
      if (!Prop->Writable() || unchanged()) return;
      out_.WriteStr(name);
      out_.WriteString(GetStrProp(Instance, Prop));
      return;
    case tkMethod: {
      if (!Prop->Writable() || unchanged()) return;
      const TMethod m = GetMethodProp(Instance, Prop);
      if (!m) {  // cleared where the frame has a handler
        out_.WriteStr(name);
        out_.WriteValue(vaNil);
        return;
      }
      // Only handlers of the root, published by name, can be named in a form
      // (also inside inline frames, as the reader finds them).
      const AnsiString handler = MethodName(root_, m);
      // The name must lead back to the very same method, for MethodAddress is how the reader will
      // find it. Otherwise the property is left out.
      if (handler.empty() || !(MethodAddress(root_, handler) == m)) return;
      out_.WriteStr(name);
      out_.WriteIdent(handler);
      return;
    }
    case tkClass: {
      TObject* obj = GetObjectProp(Instance, Prop);
      TObject* const ancestorObj = Ancestor ? GetObjectProp(Ancestor, Prop) : nullptr;
      // When the property is null, the frame's object tells whether it is a reference. A
      // sub-component is no reference; its properties are written in place under the dotted name.
      const bool reference = [&] {
        TObject* o = obj ? obj : ancestorObj;
        return o && o->Is<TComponent>() &&
               !static_cast<TComponent*>(o)->ComponentStyle().Contains(csSubComponent);
      }();
      if (reference) {
        if (!Prop->Writable() || unchanged()) return;
        if (!obj) {  // taken away where the frame has one
          out_.WriteStr(name);
          out_.WriteValue(vaNil);
          return;
        }
        const AnsiString ref = ReferenceName(static_cast<TComponent*>(obj), type ? type->ClassType : nullptr);
        // The component cannot be named in a way the reader could resolve, so nothing is written.
        if (ref.empty()) return;
        out_.WriteStr(name);
        out_.WriteIdent(ref);
        return;
      }
      if (!obj) return;
      if (obj->Is<TCollection>()) {
        auto* coll = static_cast<TCollection*>(obj);
        if (ancestorObj && ancestorObj->Is<TCollection>()) {
          // Written whole where it differs from the frame's items, emptied too.
          TWriter mine, theirs;
          // References and handlers are named from these roots, so both scratch writers need them
          // to produce comparable bytes.
          mine.root_ = theirs.root_ = root_;
          mine.lookupRoot_ = theirs.lookupRoot_ = lookupRoot_;
          mine.WriteCollection(coll);
          theirs.WriteCollection(static_cast<TCollection*>(ancestorObj));
          if (mine.Data() == theirs.Data()) return;
        } else if (coll->Count() == 0) {
          return;
        }
        // An emptied collection gets this far only when compared with a frame's; reading it back
        // clears the items the new frame makes.
        out_.WriteStr(name);
        WriteCollection(coll);
        return;
      }
      if (obj->Is<TPersistent>()) {
        if (++depth_ > Formstream::kMaxDepth) throw EWriteError("Properties nested too deeply: " + name);
        TPersistent* const sub =
            ancestorObj && ancestorObj->Is<TPersistent>() ? static_cast<TPersistent*>(ancestorObj) : nullptr;
        // The prefix "Font." turns Style into "Font.Style", the form ReadProperty takes apart
        // again.
        WriteProperties(static_cast<TPersistent*>(obj), name + ".", sub);
        --depth_;
      }
      return;
    }
    default:
      return;
  }
}

// No index is written. Items are compared with the registered defaults and not with a frame's
// items, since reading clears the collection and builds each one anew.
void TWriter::WriteCollection(TCollection* Collection) {
  out_.WriteValue(vaCollection);
  for (Integer i = 0; i < Collection->Count(); ++i) {
    out_.WriteValue(vaList);
    WriteProperties(Collection->Items(i), "", nullptr);
    out_.WriteListEnd();
  }
  out_.WriteListEnd();
}

// Gives the name under which FindReference will find Component again, or an empty one if there is
// none.
AnsiString TWriter::ReferenceName(TComponent* Component, TClass Expected) const {
  if (Component == root_ || Component == lookupRoot_) return Component->Name();
  // Transient components are left out of the children, so a reference to one, or to something
  // owned by one, would find nothing on reading.
  for (TComponent* c = Component; c && c != root_ && c != lookupRoot_; c = c->Owner())
    if (c->ComponentStyle().Contains(csTransient)) return AnsiString();
  // An unnamed part (a calendar's inner control) is stood for by its nearest
  // named owner that fits the property; a component in a frame (or in a
  // frame in a frame) by its path from here or from the root.
  for (TComponent* c = Component; c && c != root_ && c != lookupRoot_; c = c->Owner()) {
    if (c->Name().empty()) continue;
    AnsiString name = PathBelow(c, lookupRoot_);
    if (name.empty()) {
      const AnsiString below = PathBelow(c, root_);
      if (below.empty()) continue;
      // Seen from inside a frame, Edit1 on the form becomes "Form1.Edit1", whose head
      // FindReference compares with the root's name first. If the root has no name, the bare path
      // is used.
      name = lookupRoot_ != root_ && !root_->Name().empty() ? root_->Name() + "." + below : below;
    }
    // An owner standing in for an unnamed part must be of the class the property expects, or
    // setting it would fail on reading.
    if (c != Component && Expected && !c->InheritsFrom(Expected)) return AnsiString();
    return name;
  }
  return AnsiString();
}

void TWriter::DefineProperty(const AnsiString& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  if (!WriteData) return;
  if (definedAncestor_) {
    // Inside an inline frame: what differs from the frame's, emptied too.
    TDefinedCatch theirs(Name);
    // The new frame announces its properties to the catcher, which keeps the one of this name.
    definedAncestor_->DefineProperties(&theirs);
    if (!HasData && !theirs.has) return;
    if (HasData && theirs.has) {
      // WriteData can run twice, first into this scratch writer and then for real, so a proc must
      // give the same output each time and change nothing.
      TWriter mine;
      WriteData(&mine);
      if (mine.Data() == theirs.data) return;
    }
  } else if (!HasData) {
    return;
  }
  out_.WriteStr(prefix_ + Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream ms;
  // The data is gathered in memory first, which gives its length for WriteBinary and the bytes to
  // compare with the frame's.
  WriteData(ms);
  if (definedAncestor_) {
    TDefinedCatch theirs(Name);
    definedAncestor_->DefineProperties(&theirs);
    const auto* p = static_cast<const std::uint8_t*>(ms.Memory());
    if (theirs.has && Formstream::Bytes(p, p + ms.Size()) == theirs.data) return;
  }
  out_.WriteStr(prefix_ + Name);
  out_.WriteBinary(ms.Memory(), static_cast<std::size_t>(ms.Size()));
}

// ===========================================================================

namespace Filer {

// Registers for reading alone: without a namer, such numbers are still written as digits unless
// another entry names them.
void RegisterIntegerConsts(TIdentToInt Converter) {
  RegisterIntegerConsts(nullptr, Converter, nullptr);
}

// The converter is the key: registering it again replaces the earlier entry and moves it to the
// end of the order. A null ending is stored as empty text.
void RegisterIntegerConsts(const char* PropEnding, TIdentToInt Converter, TIntToIdent Namer) {
  if (!Converter) return;
  UnregisterIntegerConsts(Converter);
  IntegerConsts().push_back({Converter, Namer, PropEnding ? PropEnding : ""});
}

void UnregisterIntegerConsts(TIdentToInt Converter) {
  auto& l = IntegerConsts();
  l.erase(
      std::remove_if(l.begin(), l.end(), [Converter](const IntegerConst& c) { return c.ToInt == Converter; }),
      l.end());
}

// Class and property name, the latter without regard to case, form the key; a second registration
// replaces the namer.
void RegisterIntegerConstProperty(TClass Class, const char* PropName, TIntToIdent Namer) {
  if (!Class || !PropName || !Namer) return;
  UnregisterIntegerConstProperty(Class, PropName);
  IntegerConstProperties().push_back({Class, PropName, Namer});
}

void UnregisterIntegerConstProperty(TClass Class, const char* PropName) {
  if (!PropName) return;
  auto& l = IntegerConstProperties();
  l.erase(std::remove_if(l.begin(), l.end(),
                         [&](const IntegerConstProperty& p) {
                           return p.Class == Class && SameText(p.PropName, PropName);
                         }),
          l.end());
}

// An entry for the property's class is asked first, and its answer is final even when it knows no
// name. Among the endings, "Color" matches "BorderColor", whose last 5 of 11 characters are
// compared, and the search goes on until one converter knows the value.
bool IntegerConstName(const TObject* Instance, const AnsiString& PropName, Int64 Value, AnsiString& Ident) {
  if (Instance)
    for (const IntegerConstProperty& p : IntegerConstProperties())
      if (Instance->InheritsFrom(p.Class) && SameText(p.PropName, PropName)) return p.ToIdent(Value, Ident);
  for (const IntegerConst& c : IntegerConsts()) {
    const AnsiString& end = c.PropEnding;
    if (!c.ToIdent || end.empty() || PropName.size() < end.size() ||
        !SameText(PropName.substr(PropName.size() - end.size()), end))
      continue;
    if (c.ToIdent(Value, Ident)) return true;
  }
  return false;
}

void ReadComponentRes(TComponent* Instance) {
  ReadComponentRes(Instance->ClassName(), Instance);
}

void ReadComponentRes(const AnsiString& ResName, TComponent* Instance) {
  TResourceStream rs(nullptr, ResName, Streams::rtRCData);
  // A form file read again inside itself (a frame holding an instance of
  // itself, at any depth) would never end.
  std::vector<AnsiString> outermost;
  // The outermost call owns the list on its own stack, and calls nested in it on the same thread
  // share it through g_resources.
  std::vector<AnsiString>* const reading = g_resources ? g_resources : &outermost;
  for (const AnsiString& r : *reading)
    if (SameText(r, ResName)) throw EReadError(Instance->ClassName() + " holds an instance of itself");
  // Keeps the name listed for as long as the read lasts, on an exception too. It is destroyed
  // before outermost, so g_resources does not outlive the list it points to.
  struct Entry {
    std::vector<AnsiString>* list;
    std::vector<AnsiString>* old;
    Entry(std::vector<AnsiString>* l, const AnsiString& n) : list(l), old(g_resources) {
      list->push_back(n);
      g_resources = list;
    }
    ~Entry() {
      list->pop_back();
      g_resources = old;
    }
  } entry(reading, ResName);
  TReader reader(&rs);
  reader.ReadRootComponent(Instance);
}

// ObjectTextToBinary also notes which line each part of the binary came from; handing this to the
// reader before it starts is what puts lines into its messages. A null Instance creates the class
// named in the text.
TComponent* ReadComponentText(const AnsiString& Text, TComponent* Instance) {
  std::vector<Formstream::TTextLine> lines;
  const Formstream::Bytes bin = Formstream::ObjectTextToBinary(Text, &lines);
  TReader reader(bin.data(), bin.size());
  reader.SetTextLines(std::move(lines));
  return reader.ReadRootComponent(Instance);
}

// Null and repeated classes are ignored. The first registration turns on the frame check in
// ReadComponent.
void RegisterFrameClass(TClass Class) {
  auto& l = FrameClasses();
  if (Class && std::find(l.begin(), l.end(), Class) == l.end()) l.push_back(Class);
}

// Forms ends with an entry whose Name is null, and a null Forms adds nothing. The bytes are copied
// into the table.
void AddFormResources(Streams::ResourceTable& Table, const Formstream::TFormResource* Forms) {
  for (const Formstream::TFormResource* f = Forms; f && f->Name; ++f)
    Table.Add(f->Name, Streams::rtRCData, std::vector<uint8_t>(f->Data, f->Data + f->Size));
}

// Constructing a reader or writer sets the same procs, so this call serves streaming that begins
// before either exists.
void Initialization() {
  Classes::SetStreamingProcs(&ReadDataProc, &WriteDataProc);
}

// Takes the procs away again; a reader or writer constructed later would put them back.
void Finalization() {
  Classes::SetStreamingProcs(nullptr, nullptr);
}

}  // namespace Filer
