// How every subcommand writes: buffered output to standard output, a file or memory; the one
// way a failure is reported; and text from a file or a file name made safe for a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Buffered output to a sink, or kept in memory when there is none (tests, fuzzing).
class Output {
public:
  /// Takes bytes in order; false when they could not be written.
  using Sink = std::function<bool(std::string_view)>;

  Output() = default;
  explicit Output(Sink sink) : sink_(std::move(sink)) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { Flush(); }

  Output& operator<<(std::string_view s) {
    text_.append(s);
    if (sink_ && text_.size() >= kChunk) Flush();
    return *this;
  }
  Output& operator<<(char c) {
    text_.push_back(c);
    return *this;
  }
  /// An integer in decimal.
  Output& Int(std::int64_t n);
  /// x rounded to two decimals, shortest form ("12.5", "-3", "0.25"); a value that is not
  /// finite is written as 0, a huge one is clamped to +-1e9.
  Output& Fixed2(double x);
  /// Hands what is buffered to the sink; false once a write has failed (what follows is
  /// dropped).
  bool Flush();
  /// Everything written, when there is no sink.
  const std::string& Text() const { return text_; }

private:
  static constexpr std::size_t kChunk = 1 << 20;
  Sink sink_;
  std::string text_;
  bool failed_ = false;
};

/// The exit status of a failure, the same in every subcommand: a file could not be read or
/// written or an argument is wrong (each reported by Fail), or the command that run ran did
/// not end well (told in run's report).
inline constexpr int kFailed = 2;

/// Reports a failure on standard error as "exchange-inspect: message", the message shown
/// as TerminalText, and returns kFailed: every failure is reported through it.
int Fail(std::string_view message);
/// The same line for something a user should know that is no failure.
void Warn(std::string_view message);

/// Text from a file or a file name (UTF-8) as a terminal may show it: no character in it can
/// move the cursor, change colours or turn the text round. A tab shows as "\t"; the other
/// C0 controls and DEL as "\xHH"; the C1 controls (U+0080 to U+009F) and the bidirectional
/// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as "\uHHHH"; each
/// byte that is not part of valid UTF-8 as "\xHH" too. Everything else stays as it is.
std::string TerminalText(std::string_view utf8);
/// The same for UTF-16 text (a lone surrogate shows as U+FFFD).
std::string TerminalText(std::u16string_view text);

/// Whether target ("-": standard output) is one of the inputs (the same file under any name,
/// through a link too; an empty input is none): then reported by Fail, kFailed; else 0.
int RefuseOverInput(const std::string& target, const std::vector<std::string>& inputs);

/// Writes a subcommand's output where target says ("-": standard output) and returns the
/// exit status. write puts the output into out and returns its own status: 0 or 1, or
/// kFailed after reporting its failure with Fail (then a file is left as it was).
///
/// A target that is one of the inputs (the same file under any name, through a link too)
/// is refused before anything is read or written. A regular file, or a new name, is
/// written beside the target and moved into place at the end, so that a failure leaves
/// what was there; anything else (a device, a FIFO, standard output) is written to
/// directly and never removed. A write that fails is reported: kFailed.
int WriteOutput(const std::string& target, const std::vector<std::string>& inputs,
                const std::function<int(Output& out)>& write);
