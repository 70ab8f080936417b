/*
 * Checks the stream classes against exact bytes, sizes, positions and exception types. Text goes
 * in through one helper and comes back through another that reads only from the current position
 * on, so the tests rewind or seek before comparing. Two hand-made doubles stand in where real
 * storage can't show the behaviour: a sink that runs full, and a file handle that counts its
 * seeks. File tests work in a scratch directory, and resource tests swap a process-wide source
 * that must be reset afterwards.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/tests/RtlTestUtil.h"

namespace {

// Reads from the current position to the end, so a stream that was just written yields "" until it
// is repositioned. ReadBuffer raises if fewer bytes arrive than Size() promised.
std::string ReadAll(TStream& s) {
  std::string r(static_cast<size_t>(s.Size() - s.Position()), '\0');
  if (!r.empty()) s.ReadBuffer(&r[0], static_cast<Integer>(r.size()));
  return r;
}

// Writes exactly size() bytes with no terminator, so embedded zeros survive; WriteBuffer raises on
// a short write.
void WriteText(TStream& s, const std::string& text) {
  s.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

TEST(MemoryStream, ReadsWritesAndSeeks) {
  TMemoryStream m;
  WriteText(m, "Hello, world");
  EXPECT_EQ(m.Size(), 12);
  EXPECT_EQ(m.Position(), 12);
  EXPECT_EQ(std::memcmp(m.Memory(), "Hello, world", 12), 0);
  // Five back from the end of 12 bytes is 7, the "w" of "world". Reading three moves to 10, and
  // the later seek of -3 from there returns to 7.
  EXPECT_EQ(m.Seek(-5, soEnd), 7);
  char buf[16] = {};
  EXPECT_EQ(m.Read(buf, 3), 3);
  EXPECT_STREQ(buf, "wor");
  EXPECT_EQ(m.Seek(-3, soCurrent), 7);
  EXPECT_EQ(m.Seek(2, soBeginning), 2);
  // A negative position is refused and the position stays.
  EXPECT_EQ(m.Seek(-1, soBeginning), -1);
  EXPECT_EQ(m.Position(), 2);
}

TEST(MemoryStream, PartialReadsAndSeekPastEnd) {
  TMemoryStream m;
  WriteText(m, "abcd");
  m.SetPosition(1);
  char buf[10] = {};
  EXPECT_EQ(m.Read(buf, 10), 3);  // only what is there
  EXPECT_EQ(std::string(buf, 3), "bcd");
  EXPECT_EQ(m.Read(buf, 10), 0);
  EXPECT_EQ(m.Read(buf, 0), 0);
  EXPECT_EQ(m.Read(buf, -5), 0);

  // Seeking past the end is allowed; reading there gives nothing, writing
  // there fills the gap with zeros.
  EXPECT_EQ(m.Seek(10, soBeginning), 10);
  EXPECT_EQ(m.Size(), 4);
  EXPECT_EQ(m.Read(buf, 1), 0);
  // One byte at position 10 makes the size 11: four letters, six zeros at positions 4 to 9, then
  // the Z.
  WriteText(m, "Z");
  EXPECT_EQ(m.Size(), 11);
  m.SetPosition(0);
  EXPECT_EQ(ReadAll(m), std::string("abcd\0\0\0\0\0\0Z", 11));

  m.SetPosition(2);
  // Unlike Read, ReadBuffer must deliver the full count: from position 2 only 9 of the 11 bytes
  // are left and 10 are asked for.
  EXPECT_THROW(m.ReadBuffer(buf, 10), EReadError);
}

TEST(MemoryStream, SizeAndClear) {
  TMemoryStream m;
  WriteText(m, "0123456789");
  m.SetSize(4);
  EXPECT_EQ(m.Size(), 4);
  EXPECT_EQ(m.Position(), 4);  // pulled back to the new end
  m.SetPosition(1);
  m.SetSize(8);
  // Growing leaves the position alone; only shrinking below it moves it.
  EXPECT_EQ(m.Position(), 1);
  m.SetPosition(0);
  // The digits cut off by SetSize(4) don't return when the stream grows again; the new bytes are
  // zeros.
  EXPECT_EQ(ReadAll(m), std::string("0123\0\0\0\0", 8));
  EXPECT_THROW(m.SetSize(-1), EStreamError);
  // The low 32 bits of 2^40 are all zero, so a size narrowed before the check would look like 0
  // and be accepted.
  EXPECT_THROW(m.SetSize(INT64_C(1) << 40), EStreamError);
  // A refused size leaves the old contents in place.
  EXPECT_EQ(m.Size(), 8);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
  EXPECT_EQ(m.Memory(), nullptr);
}

TEST(MemoryStream, CopyFrom) {
  TMemoryStream src, dst;
  WriteText(src, "abcdefgh");
  src.SetPosition(5);
  EXPECT_EQ(dst.CopyFrom(&src, 0), 8);  // 0: everything, from the start
  EXPECT_EQ(dst.Size(), 8);
  src.SetPosition(2);
  TMemoryStream part;
  EXPECT_EQ(part.CopyFrom(&src, 3), 3);
  part.SetPosition(0);
  EXPECT_EQ(ReadAll(part), "cde");
  // A nonzero count copies from the source's current position and advances it, here from 2 to 5.
  EXPECT_EQ(src.Position(), 5);
  TMemoryStream tooMuch;
  // Three bytes remain after position 5, so a request for four raises rather than copying a
  // shorter run.
  EXPECT_THROW(tooMuch.CopyFrom(&src, 4), EReadError);

  // Larger than one copy chunk.
  TMemoryStream big, copy;
  std::vector<uint8_t> bytes(200000);
  // The pattern repeats only every 256 bytes, so a chunk that lands shifted by some other distance
  // shows up in the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  big.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  EXPECT_EQ(copy.CopyFrom(&big, 0), 200000);
  ASSERT_EQ(copy.Size(), 200000);
  EXPECT_EQ(std::memcmp(copy.Memory(), bytes.data(), bytes.size()), 0);
}

// A sink that takes at most `room` bytes.
class LimitedStream : public TStream {
 public:
  explicit LimitedStream(Integer room) : room_(room) {}
  Integer Read(void*, Integer) override { return 0; }
  Integer Write(const void*, Integer Count) override {
    // Accepts what fits and reports that smaller number, as a full disk would, instead of raising
    // itself. WriteBuffer has to notice the difference.
    Integer n = Count < room_ ? Count : room_;
    room_ -= n;
    return n;
  }
  Int64 Seek(Int64, TSeekOrigin) override { return 0; }

 private:
  Integer room_;
};

TEST(Stream, ShortWritesRaise) {
  LimitedStream s(4);
  EXPECT_NO_THROW(s.WriteBuffer("ab", 2));
  // The first write left room for 2 bytes, so this one stores 2 of 4 and WriteBuffer raises.
  EXPECT_THROW(s.WriteBuffer("cdef", 4), EWriteError);
  // The sink is full now, yet writing nothing still counts as complete.
  EXPECT_NO_THROW(s.WriteBuffer("", 0));
  char c;
  EXPECT_THROW(s.ReadBuffer(&c, 1), EReadError);
}

TEST(FileStream, CreateWriteReopenRead) {
  rtltest::ScratchDir dir;
  std::string name = dir.Path("data.bin");
  {
    // Each stream lives in its own block so that its file is closed before the next one opens it.
    TFileStream f(name, fmCreate);
    WriteText(f, "0123456789");
    EXPECT_EQ(f.Size(), 10);
    EXPECT_EQ(f.FileName(), name);
  }
  {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(f.Size(), 10);
    f.SetPosition(7);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 3);  // partial read at the end
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);  // opened for reading
  }
  {
    TFileStream f(name, fmOpenReadWrite);
    // Two back from the end is 8, so "AB" overwrites "89". SetSize then cuts the file to its first
    // five digits.
    f.Seek(-2, soEnd);
    WriteText(f, "AB");
    f.SetSize(5);
    EXPECT_EQ(f.Size(), 5);
  }
  {
    TFileStream f(name, fmOpenRead);
    EXPECT_EQ(ReadAll(f), "01234");
  }
  {
    TFileStream f(name, fmCreate | fmShareDenyWrite);  // truncates
    EXPECT_EQ(f.Size(), 0);
  }
}

// A file in memory that counts how often it is moved; size is what Size()
// reports (-1: unknown).
class CountingHandle : public Filesystem::FileHandle {
 public:
  // The counter belongs to the caller and must outlive the handle.
  CountingHandle(std::string bytes, int64_t size, int& seeks)
      : bytes_(std::move(bytes)), size_(size), seeks_(seeks) {}
  int64_t Read(void* buffer, int64_t count) override {
    // Fails a single read: the comma expression clears the flag and then returns -1, leaving the
    // position untouched.
    if (failNext) return failNext = false, -1;
    // The outer max covers a position beyond the end, where the remaining length is negative, and
    // turns it into a read of 0 bytes.
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, int64_t(bytes_.size()) - pos_));
    if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, size_t(n));
    pos_ += n;
    return n;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    if (pos_ + count > int64_t(bytes_.size())) bytes_.resize(size_t(pos_ + count));
    std::memcpy(&bytes_[size_t(pos_)], buffer, size_t(count));
    pos_ += count;
    return count;
  }
  int64_t Seek(int64_t offset, int origin) override {
    // Counted before the range check, so refused moves count as well.
    ++seeks_;
    // Origin 0 is the start, 1 the current position, and other values the end of the bytes.
    const int64_t p = (origin == 0 ? 0 : origin == 1 ? pos_ : int64_t(bytes_.size())) + offset;
    if (p < 0) return -1;
    return pos_ = p;
  }
  bool Truncate() override { return bytes_.resize(size_t(pos_)), true; }
  int64_t Size() override { return size_; }
  bool failNext = false;

 private:
  std::string bytes_;
  int64_t size_;
  int64_t pos_ = 3;  // not at the start: the stream must ask once
  int& seeks_;
};

TEST(FileStream, FollowsItsPositionWithoutAskingTheFile) {
  for (int64_t knownSize : {int64_t(-1), int64_t(10)}) {
    SCOPED_TRACE(knownSize);
    int seeks = 0;
    auto owned = std::make_unique<CountingHandle>("0123456789", knownSize, seeks);
    // Ownership moves into the stream on the next line; this raw pointer stays usable only while
    // the stream holds the handle.
    CountingHandle* handle = owned.get();
    THandleStream s(std::move(owned));
    EXPECT_EQ(s.Position(), 3);
    // The handle starts at 3, so the stream had to ask once. After that it works out its position
    // from the results of its own reads and writes.
    EXPECT_EQ(seeks, 1);
    char buf[16];
    EXPECT_EQ(s.Read(buf, 4), 4);
    EXPECT_EQ(s.Position(), 7);
    EXPECT_EQ(s.Read(buf, 16), 3);  // partial at the end
    EXPECT_EQ(s.Position(), 10);
    EXPECT_EQ(s.Seek(-6, soCurrent), 4);
    WriteText(s, "ab");
    EXPECT_EQ(s.Position(), 6);
    EXPECT_EQ(s.Seek(-1, soBeginning), -1);  // refused: the stream asks again
    EXPECT_EQ(s.Position(), 6);
    handle->failNext = true;
    // The handle's -1 reaches the caller as 0 bytes read, and the tracked position must not move
    // by it.
    EXPECT_EQ(s.Read(buf, 1), 0);
    EXPECT_EQ(s.Position(), 6);
    const int before = seeks;
    EXPECT_EQ(s.Size(), 10);
    EXPECT_EQ(s.Position(), 6);
    // A known size costs no seek; otherwise the end is sought and the
    // position put back.
    EXPECT_EQ(seeks - before, knownSize >= 0 ? 0 : 2);
    // "ab" replaced the bytes at 4 and 5, so the four bytes from 6 on are still the original ones,
    // which also proves that Size() restored the real position.
    EXPECT_EQ(ReadAll(s), "6789");
  }
}

TEST(FileStream, SizeOfReadersAndWriters) {
  rtltest::ScratchDir dir;
  const std::string name = dir.Path("grow.bin");
  // Sharing without denial lets the writer, the reader and the second writer hold the file open
  // together.
  TFileStream w(name, fmCreate | fmShareDenyNone);
  WriteText(w, "0123456789");
  TFileStream r(name, fmOpenRead | fmShareDenyNone);
  EXPECT_EQ(r.Position(), 0);
  EXPECT_EQ(r.Size(), 10);
  EXPECT_EQ(ReadAll(r), "0123456789");
  EXPECT_EQ(r.Position(), 10);
  WriteText(w, "ab");  // a writer always sees the file as it is now
  EXPECT_EQ(w.Size(), 12);
  TFileStream rw(name, fmOpenReadWrite | fmShareDenyNone);
  rw.SetSize(4);
  EXPECT_EQ(rw.Size(), 4);
  // This stream had not been moved before, so it is SetSize that puts it at the new end.
  EXPECT_EQ(rw.Position(), 4);
}

TEST(FileStream, OpenErrors) {
  rtltest::ScratchDir dir;
  // Caught by hand because the message is checked as well as the type.
  try {
    TFileStream f(dir.Path("missing.bin"), fmOpenRead);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + dir.Path("missing.bin") + "\"");
  }
  // Creating raises its own exception type; here the parent directory doesn't exist.
  EXPECT_THROW(TFileStream(dir.Path("NoDir\\x.bin"), fmCreate), EFCreateError);
  ASSERT_TRUE(Sysutils::CreateDir(dir.Path("Sub")));
  EXPECT_THROW(TFileStream(dir.Path("Sub"), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream("", fmOpenRead), EFOpenError);
}

TEST(MemoryStream, FileRoundTrip) {
  rtltest::ScratchDir dir;
  TMemoryStream m;
  // The explicit length is needed because the first byte is zero. The line break and the 0x1A byte
  // would be altered or end the data if files were handled as text.
  std::string bytes("\x00\x01\xFF\r\n\x1A end", 10);
  WriteText(m, bytes);
  m.SaveToFile(dir.Path("copy.bin"));
  TMemoryStream back;
  // The file was saved as copy.bin, so this also checks that names are found regardless of case.
  back.LoadFromFile(dir.Path("COPY.BIN"));
  EXPECT_EQ(back.Size(), 10);
  EXPECT_EQ(std::string(static_cast<const char*>(back.Memory()), 10), bytes);
  TMemoryStream viaStream;
  m.SetPosition(3);
  viaStream.LoadFromStream(&m);  // from the source's start
  EXPECT_EQ(viaStream.Size(), 10);
  EXPECT_THROW(back.LoadFromFile(dir.Path("none.bin")), EFOpenError);
}

TEST(StringStream, ReadsWritesAndSeeksOverItsString) {
  TStringStream s("hello world");
  EXPECT_EQ(s.Size(), 11);
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(s.ReadString(5), "hello");
  EXPECT_EQ(s.ReadString(100), " world");  // short at the end
  EXPECT_EQ(s.ReadString(1), "");
  char c = 'x';
  EXPECT_EQ(s.Read(&c, 1), 0);

  // Writing inside keeps what follows; writing past the end grows.
  s.SetPosition(6);
  s.WriteString("W");
  EXPECT_EQ(s.DataString(), "hello World");
  // From 9, "LD" replaces the last two letters and "!!" extends the string from 11 to 13.
  s.Seek(-2, soEnd);
  s.WriteString("LD!!");
  EXPECT_EQ(s.DataString(), "hello WorLD!!");
  EXPECT_EQ(s.Position(), 13);

  // Positions are clamped to the string.
  EXPECT_EQ(s.Seek(100, soBeginning), 13);
  EXPECT_EQ(s.Seek(-100, soCurrent), 0);
  // The extreme offsets must clamp like the small ones. A memory stream differs: it refuses a
  // negative position with -1 and may stand past its end.
  EXPECT_EQ(s.Seek(INT64_MAX, soCurrent), 13);
  EXPECT_EQ(s.Seek(INT64_MIN, soEnd), 0);

  s.SetPosition(10);
  s.SetSize(4);
  EXPECT_EQ(s.DataString(), "hell");
  EXPECT_EQ(s.Position(), 4);
  s.SetSize(6);
  EXPECT_EQ(s.DataString(), std::string("hell\0\0", 6));
  EXPECT_THROW(s.SetSize(-1), EStreamError);
}

TEST(StringStream, WorksAsAStreamForCopyAndStringLists) {
  TStringStream src("a\r\nb\r\n");
  TMemoryStream m;
  EXPECT_EQ(m.CopyFrom(&src, 0), 6);
  TStringStream dst;
  m.SetPosition(0);
  dst.CopyFrom(&m, 0);
  EXPECT_EQ(dst.DataString(), "a\r\nb\r\n");
  // Copying left dst at its end, so nothing remains to read until it is moved back.
  EXPECT_EQ(ReadAll(dst), "");
  dst.SetPosition(3);
  EXPECT_EQ(ReadAll(dst), "b\r\n");
}

class ResourceStreamTest : public ::testing::Test {
 protected:
  // The source is shared by the whole process, so each test gets a fresh table and TearDown
  // removes it. Otherwise later tests would find these entries.
  void SetUp() override {
    auto table = std::make_shared<Streams::ResourceTable>();
    table->Add("acSHDA", Streams::rtRCData, {1, 2, 3, 4});
    table->Add(101, Streams::rtRCData, {9});
    table->Add("SF", "PNG", {});
    Streams::SetResourceSource(table);
  }
  void TearDown() override { Streams::SetResourceSource(nullptr); }
};

TEST_F(ResourceStreamTest, ReadsInjectedResources) {
  TResourceStream r(nullptr, "ACSHDA", Streams::rtRCData);  // names match case-insensitively
  EXPECT_EQ(r.Size(), 4);
  uint8_t buf[8];
  EXPECT_EQ(r.Read(buf, 8), 4);
  EXPECT_EQ(buf[3], 4);
  EXPECT_THROW(r.WriteBuffer(buf, 1), EStreamError);
  TResourceStream byId(nullptr, 101, Streams::rtRCData);
  EXPECT_EQ(byId.Size(), 1);
  // A resource with no bytes is still found and differs from a missing one. The type name matches
  // in any case too.
  TResourceStream empty(nullptr, "sf", "png");
  EXPECT_EQ(empty.Size(), 0);
}

TEST_F(ResourceStreamTest, MissingResourceRaises) {
  try {
    TResourceStream r(nullptr, "SR", Streams::rtRCData);
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource SR not found");
  }
  EXPECT_THROW(TResourceStream(nullptr, "acSHDA", 3), EResNotFound);  // other type
  EXPECT_THROW(TResourceStream(nullptr, 102, Streams::rtRCData), EResNotFound);
  // The stream keeps its bytes even when the table goes away.
  TResourceStream r(nullptr, "acSHDA", Streams::rtRCData);
  // r was built while the table was installed; the read below must still find its second byte, 2.
  Streams::SetResourceSource(nullptr);
  uint8_t b = 0;
  r.SetPosition(1);
  r.ReadBuffer(&b, 1);
  EXPECT_EQ(b, 2);
}

TEST(ResourceStream, DefaultSourceRaisesForMissingNames) {
  // A null source selects the default one, which must raise for an unknown name just as the table
  // does.
  Streams::SetResourceSource(nullptr);
  EXPECT_THROW(TResourceStream(nullptr, "NOSUCHRESOURCE", Streams::rtRCData), EResNotFound);
}

#ifdef _WIN32
// The Win32 source reads a real module's resources: every system DLL has a
// version resource (RT_VERSION, id 1) that starts with its length.
TEST(ResourceStream, Win32SourceReadsModuleResources) {
  Streams::SetResourceSource(nullptr);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  TResourceStream r(kernel, MAKEINTRESOURCEA(1), RT_VERSION);
  ASSERT_GE(r.Size(), 6);
  uint8_t head[2];
  r.ReadBuffer(head, 2);
  // The length is stored low byte first: bytes 0x34 0x03 give 0x0334, which is 820.
  int length = head[0] | (head[1] << 8);
  EXPECT_GE(length, 6);
  EXPECT_LE(length, r.Size());
  // The same id under another type is a different resource, so the type takes part in the lookup.
  EXPECT_THROW(TResourceStream(kernel, MAKEINTRESOURCEA(1), RT_RCDATA), EResNotFound);
}
#endif

}  // namespace
