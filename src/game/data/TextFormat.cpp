/*
 * Fills the numbered items of a text with arguments in a single pass from left to right. TryFormat
 * builds the result and stops at the first malformed item with a reason; FormatComposite turns
 * that failure into a log entry and returns the raw text, so its callers get a string either way.
 */
#include "game/data/TextFormat.h"

#include <optional>

#include "engine/core/Log.h"

namespace game {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Formats into `out`; empty when the format is malformed, with the reason in `why`.
std::optional<std::string> TryFormat(std::string_view format, std::span<const std::string> args, std::string& why) {
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // Only a doubled '}' is legal at this point, because the brace that closes an item is consumed
    // by the item code below.
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      why = "a '}' without its '{'";
      return std::nullopt;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // A format item: index, optional alignment, optional format, closing brace.
    ++i;
    std::size_t index = 0;
    if (i >= format.size() || !IsDigit(format[i])) {
      why = "a '{' without an argument index";
      return std::nullopt;
    }
    for (; i < format.size() && IsDigit(format[i]); ++i) {
      index = index * 10 + static_cast<std::size_t>(format[i] - '0');
      // Checked after each digit, so a long run of digits is refused before the multiplication can
      // overflow.
      if (index > 1'000'000) {
        why = "an argument index out of range";
        return std::nullopt;
      }
    }
    while (i < format.size() && format[i] == ' ') {
      ++i;
    }
    long alignment = 0;
    if (i < format.size() && format[i] == ',') {
      ++i;
      while (i < format.size() && format[i] == ' ') {
        ++i;
      }
      const bool leftAlign = i < format.size() && format[i] == '-';
      if (leftAlign) {
        ++i;
      }
      if (i >= format.size() || !IsDigit(format[i])) {
        why = "an alignment without digits";
        return std::nullopt;
      }
      for (; i < format.size() && IsDigit(format[i]); ++i) {
        alignment = alignment * 10 + (format[i] - '0');
        if (alignment > 1'000'000) {
          why = "an alignment out of range";
          return std::nullopt;
        }
      }
      if (leftAlign) {
        alignment = -alignment;
      }
      while (i < format.size() && format[i] == ' ') {
        ++i;
      }
    }
    if (i < format.size() && format[i] == ':') {
      // Skips to the first '}', so "{0:F2}" yields argument 0 unchanged; a text that ends before
      // it is caught by the unclosed check below.
      while (i < format.size() && format[i] != '}') {
        ++i;
      }
    }
    if (i >= format.size() || format[i] != '}') {
      why = "an unclosed '{'";
      return std::nullopt;
    }
    ++i;
    // Tested after the item's syntax, so a malformed item reports its own reason. "{2}" with two
    // arguments fails here, as the valid indexes are 0 and 1.
    if (index >= args.size()) {
      why = "argument {" + std::to_string(index) + "} but " + std::to_string(args.size()) + " given";
      return std::nullopt;
    }
    const std::string& arg = args[index];
    const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
    // Width is a minimum and counts bytes, not visible characters. For "ab", "{0,5}" puts three
    // spaces in front and "{0,-5}" puts them behind; a longer argument is never cut.
    const std::size_t pad = width > arg.size() ? width - arg.size() : 0;
    if (alignment > 0) {
      out.append(pad, ' ');
    }
    out += arg;
    if (alignment < 0) {
      out.append(pad, ' ');
    }
  }
  return out;
}

} // namespace

std::string FormatComposite(std::string_view format, std::span<const std::string> args) {
  std::string why;
  if (std::optional<std::string> text = TryFormat(format, args, why)) {
    return std::move(*text);
  }
  engine::Log::Error("Text format failed (" + why + "), shown unformatted: " + engine::Log::Excerpt(format));
  return std::string(format);
}

} // namespace game
