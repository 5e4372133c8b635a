#include "com/typelib/Names.h"

#include <algorithm>
#include <stdexcept>

#include "common/Fields.h"
#include "common/Text.h"
#include "platform/CodePage.h"
#include "platform/win32/Wide.h"

namespace vorn::com {
namespace {

// A type library has a header, four bytes for each type, and then a directory of its segments.
constexpr Le32 kTypeCount{32};
constexpr size_t kHeaderSize = 84;
constexpr size_t kDirectoryEntrySize = 16;
constexpr Le32 kSegmentStart{0};
constexpr Le32 kSegmentSize{4};
constexpr size_t kHashSegment = 6;
constexpr size_t kNameSegment = 7;

// An entry of the name segment. Windows finds it through the chain of its hash's bucket.
constexpr Le32 kNextInBucket{4};
constexpr U8 kNameLength{8};
constexpr Le16 kNameHash{10};
constexpr size_t kNameAt = 12;

ByteSpan Segment(Bytes& file, size_t index) {
  const auto directory = static_cast<size_t>(kHeaderSize + 4 * kTypeCount.Get(file));
  const ByteView entry = Slice(file, directory + index * kDirectoryEntrySize, kDirectoryEntrySize);
  return Slice(file, static_cast<size_t>(kSegmentStart.Get(entry)),
               static_cast<size_t>(kSegmentSize.Get(entry)));
}

}  // namespace

std::string Names::ForIdl(const wchar_t* name) {
  std::string text = platform::FromWide(name);
  const std::string gbk = platform::ToGbk(text);
  if (gbk == text) return text;
  const size_t index = std::ranges::find(chinese_, gbk) - chinese_.begin();
  if (index == chinese_.size()) chinese_.push_back(gbk);
  return AliasOf(index);
}

std::string Names::AliasOf(size_t index) const {
  std::string alias = 'Z' + PadZeroLeft(chinese_[index].size() - 1, int64_t{index});
  if (alias.size() != chinese_[index].size()) throw std::length_error("A name is too short");
  return alias;
}

std::string Names::Restore(ByteView compiled, LCID locale) const {
  Bytes file(compiled.begin(), compiled.end());
  const ByteSpan buckets = Segment(file, kHashSegment);
  const ByteSpan entries = Segment(file, kNameSegment);
  std::ranges::fill(buckets, 0xFF);
  for (size_t at = 0; at < entries.size();) {
    const ByteSpan entry = entries.subspan(at);
    const ByteSpan name = Slice(entry, kNameAt, kNameLength.Get(entry));
    for (size_t i = 0; i < chinese_.size(); ++i) {
      if (AsText(name) != AliasOf(i)) continue;
      CopyBytes(AsBytes(chinese_[i]), name);
      kNameHash.PutLow(entry, LHashValOfNameSysA(SYS_WIN32, locale, chinese_[i].c_str()));
    }
    const Le32 first_in_bucket{4 * (kNameHash.Get(entry) % (buckets.size() / 4))};
    kNextInBucket.Put(entry, first_in_bucket.Get(buckets));
    first_in_bucket.Put(buckets, at);
    at += kNameAt + (name.size() + 3) / 4 * 4;
  }
  return std::string(AsText(file));
}

}  // namespace vorn::com
