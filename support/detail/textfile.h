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

/// The code units of a text file's body (its bytes after the byte-order mark) as they stand:
/// bytes, or UTF-16 units in the file's byte order. A UTF-16 body with an odd last byte and
/// no NUL has one more unit, U+FFFD, after its last whole one.
class Units {
public:
  Units(std::string_view body, Encoding encoding);
  /// The number of units up to the NUL that ends the text, or all of them.
  std::size_t Size() const { return end_; }
  char16_t operator[](std::size_t i) const {
    if (width_ == 1) return p_[i];
    if (i == whole_) return text_coding::kReplacement;
    return bigEndian_ ? char16_t((p_[2 * i] << 8) | p_[2 * i + 1])
                      : char16_t(p_[2 * i] | (p_[2 * i + 1] << 8));
  }
  /// One byte a unit, or two.
  bool Bytes8() const { return width_ == 1; }
  const unsigned char* Data() const { return p_; }
  /// The bytes of units [begin, end) in the body.
  std::string_view BytesOf(std::size_t begin, std::size_t end) const;
  /// Where the NUL that ends the text is in the body (in bytes), or npos when none does.
  std::size_t NulAt() const { return nulAt_; }
  /// The NUL begins a line of its own (it is first, or follows a break).
  bool NulBeginsLine() const;

private:
  const unsigned char* p_;
  std::size_t bodySize_;
  std::size_t width_;
  bool bigEndian_;
  std::size_t whole_;  // the number of whole units before the NUL, or of all
  std::size_t end_;
  std::size_t nulAt_ = std::string_view::npos;
};

/// The line walker: the one place where a text is cut into lines. A line ends at CR LF, a
/// lone CR or a lone LF; a break at the very end adds no empty line; the text ends at a NUL
/// (units.Size()). Calls span(context, begin, end, ascii) with each line's units [begin, end),
/// without its break, in order; ascii tells that a line of bytes has none above 0x7F (always
/// false for UTF-16). This is the counting mode: nothing is decoded.
using LineSpanFn = void (*)(void* context, std::size_t begin, std::size_t end, bool ascii);
void WalkLines(const Units& units, LineSpanFn span, void* context);

template <class F>
void WalkLines(const Units& units, F&& span) {
  using Fn = std::remove_reference_t<F>;
  WalkLines(
      units,
      [](void* c, std::size_t begin, std::size_t end, bool ascii) {
        (*static_cast<Fn*>(c))(begin, end, ascii);
      },
      const_cast<void*>(static_cast<const void*>(&span)));
}

/// A line as the decoder hands it: its text, valid only during the call, and its bytes in
/// the file without the break.
struct Line {
  std::u16string_view text;
  std::string_view bytes;
};

/// How a text was decoded: its encoding, and where a NUL ended it.
struct Decoded {
  Encoding encoding = Encoding::Ansi;
  /// The NUL's place in the body (the bytes after the mark), or npos when no NUL ended it.
  std::size_t nulAt = std::string_view::npos;
  /// The NUL begins a line of its own (it is first, or follows a break).
  bool nulBeginsLine = false;
};

using LineFn = void (*)(void* context, const Line& line);

/// Decodes bytes by their byte-order mark (the mark is not part of the text) and hands
/// every line, as WalkLines cuts them, to sink in order. UTF-8 after its mark is decoded
/// strictly: any invalid sequence gives no lines at all (and no NUL). An odd last byte of
/// UTF-16 and invalid ANSI sequences become U+FFFD. Only one line is held decoded at a time.
/// Exceptions thrown by sink pass through.
Decoded DecodeLines(std::string_view bytes, LineFn sink, void* context);

/// DecodeLines for a sink that takes the line's text alone (or the whole Line).
template <class F>
Decoded DecodeLines(std::string_view bytes, F&& sink) {
  using Fn = std::remove_reference_t<F>;
  return DecodeLines(
             bytes,
             [](void* c, const Line& line) {
               if constexpr (std::is_invocable_v<Fn&, const Line&>) {
                 (*static_cast<Fn*>(c))(line);
               } else {
                 (*static_cast<Fn*>(c))(line.text);
               }
             },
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
