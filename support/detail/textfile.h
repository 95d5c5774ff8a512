// Text files as the exchange file and the settings file use them: decoding by byte-order
// mark into lines, and encoding lines with CR LF. Portable; the ANSI code page comes from
// platform.h, the UTF-8 coding from text_coding.h. Not installed: the libraries use it
// internally (text_coding.h's HowTextFileReads tells what DecodeLines makes of a file).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "detail/platform.h"
#include "text_coding.h"

namespace textfile {

using text_coding::Encoding;

using LineSinkFn = void (*)(void* context, std::u16string_view line);

/// Decodes bytes by their byte-order mark (the mark is not part of the text) and hands
/// every line to sink in order. A line ends at CR LF, a lone CR or a lone LF; a break at
/// the very end adds no empty line; a NUL ends the text. UTF-8 after its mark is decoded
/// strictly: any invalid sequence gives no lines at all. An odd last byte of UTF-16 and
/// invalid ANSI sequences become U+FFFD. Only one line is held decoded at a time, and the
/// view handed to sink is valid only during the call. Exceptions thrown by sink pass through.
Encoding DecodeLines(std::string_view bytes, LineSinkFn sink, void* context);

template <class F>
Encoding DecodeLines(std::string_view bytes, F&& sink) {
  using Fn = std::remove_reference_t<F>;
  return DecodeLines(
      bytes, [](void* c, std::u16string_view line) { (*static_cast<Fn*>(c))(line); },
      const_cast<void*>(static_cast<const void*>(&sink)));
}

/// Builds the bytes of a text file line by line: every line ends with CR LF. With
/// utf8WithMark the text is UTF-8 after EF BB BF (lone surrogates become U+FFFD);
/// otherwise it is in the ANSI code page (characters it cannot hold become '?'), with
/// the mark as well when that code page is 65001. A surrogate pair split between two
/// Append calls is kept together.
///
/// A large file is written in pieces: hand Bytes() to the file whenever it has grown past
/// a chunk, then ClearBytes(); the room is kept, so a reused chunk stays in the cache.
class LineEncoder {
public:
  explicit LineEncoder(bool utf8WithMark);
  ~LineEncoder();
  LineEncoder(LineEncoder&&) noexcept;
  LineEncoder& operator=(LineEncoder&&) noexcept;

  /// Makes room for about that many bytes in all (saves regrowing a large output).
  void Reserve(std::size_t bytes);
  /// Appends part of the current line.
  void Append(std::u16string_view part) {
    // Inline for the common case: a save appends a million parts.
    if (pending_.empty() && !part.empty() && !text_coding::IsHighSurrogate(part.back())) {
      Convert(part);
    } else {
      AppendWithSurrogates(part);
    }
  }
  /// Ends the current line with CR LF.
  void EndLine() {
    if (!pending_.empty()) ConvertPending();
    char* d = Room(2);
    d[0] = '\r';
    d[1] = '\n';
    used_ += 2;
  }
  /// The bytes so far (since the last ClearBytes); valid until the next call.
  std::string_view Bytes() const { return {bytes_.data(), used_}; }
  std::string TakeBytes();
  /// Forgets the bytes so far and keeps their room.
  void ClearBytes() { used_ = 0; }

private:
  struct AnsiTable;

  char* Room(std::size_t n) {
    if (bytes_.size() - used_ < n) Grow(n);
    return bytes_.data() + used_;
  }
  void Grow(std::size_t n);
  void AppendWithSurrogates(std::u16string_view part);
  void ConvertPending();
  void Convert(std::u16string_view text);
  void ConvertMixed(std::u16string_view text);
  void EncodeAnsi(std::u16string_view text);

  bool utf8_;
  unsigned codePage_;
  std::unique_ptr<platform::AnsiCodec> codec_;  // only for a code page other than 65001
  std::unique_ptr<AnsiTable> table_;            // what the codec gave for each character
  std::u16string pending_;  // a part that ended in a high surrogate waits for its pair
  std::string bytes_;       // bytes_[0, used_) is the output; the rest is room
  std::size_t used_ = 0;
  std::string scratch_;
};

}  // namespace textfile
