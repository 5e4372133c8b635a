// Between the two notations of a request and its named values.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/Numbers.h"

namespace vorn::control {

// A request needs three levels: in XML each element is one, in JSON each object and array, the
// outermost counting as the first. The limit keeps a hostile one from exhausting the stack.
constexpr int kMaxRequestDepth = 64;

// In bytes of UTF-8. A request of four meters takes a few kilobytes, and one of the 255 that a
// request can count well under a megabyte; a longer text would only keep a parser busy, and every
// other call waiting, or fill the host's memory.
constexpr size_t kMaxRequestSize = size_t{1} << 20;

// The request as the parsers get it, without the byte-order mark that some editors put first.
// Throws, before any parser sees it, for a text longer than kMaxRequestSize, and for one that is
// no UTF-8, as a COM string with a lone surrogate becomes.
std::string_view Admitted(std::string_view request);

// One value, in each of the forms to which it converts.
struct Value {
  static Value FromText(const std::string& text);

  std::optional<std::string> text;
  std::optional<int64_t> integer;
  std::optional<double> real;
};

// Unlike a value that is missing or no number, this makes a request unreadable wherever it stands:
// a number that no field of any card holds, and that no adapter could round.
struct OutOfRange : std::range_error {
  OutOfRange() : std::range_error("A number is not finite, or too large") {}
};

// The values of a card or of one meter. Reading one that is missing or does not convert throws, and
// leaves the field as it was.
class Values {
 public:
  // A second value of one name throws: a sale must not depend on which of two amounts a parser
  // keeps.
  void Add(const std::string& name, const Value& value);
  bool Has(std::string_view name) const { return values_.contains(name); }

  void Read(std::string_view name, std::string& field) const { field = At(name).text.value(); }
  void Read(std::string_view name, double& field) const;

  // Keeps the low bits of a number that is too wide.
  template <std::integral Field>
  void Read(std::string_view name, Field& field) const {
    field = static_cast<Field>(At(name).integer.value());
  }

  // For a number that selects a maker, a meter or an operation. Cut, it would select another.
  template <std::integral Field>
  void ReadExact(std::string_view name, Field& field) const {
    field = Narrow<Field>(WholeNumber(name));
  }

  // A real number times `scale`, rounded, and its low bits kept.
  void ReadRounded(std::string_view name, int32_t& field, double scale = 1) const;

  // A text that is no date stands for the present moment.
  void ReadDateTime(std::string_view name, double& field) const;

 private:
  const Value& At(std::string_view name) const;
  int64_t WholeNumber(std::string_view name) const;

  std::map<std::string, Value, std::less<>> values_;
};

struct RequestValues {
  Values card;
  std::optional<std::vector<Values>> meters;  // Nothing when a JSON request has no such array.
};

// These throw when the text is not well formed.
RequestValues ReadXml(std::string_view request);
RequestValues ReadJson(std::string_view request);

// A value to be set in an answer.
struct Update {
  const char* name;
  std::variant<int32_t, double, std::string> value;
};
using Updates = std::vector<Update>;

// The success text: the request with values of its card and of its first meters set.
std::string WriteXml(std::string_view request, const Updates& card,
                     const std::vector<Updates>& meters);
std::string WriteJson(std::string_view request, const Updates& card,
                      const std::vector<Updates>& meters);

// The envelope of every other answer. Hosts expect the message as it is, without escaping.
std::string FormatResult(bool json, int32_t id, std::string_view message);

// The start of every XML answer.
std::string ResultTag(int32_t id, std::string_view message);

}  // namespace vorn::control
