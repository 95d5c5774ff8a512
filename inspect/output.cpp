/*
 * Buffers a subcommand's output and chooses where it goes. WriteOutput first refuses a target that
 * is also an input, then picks standard output, a direct write or a replacement; each of these
 * hands the subcommand an Output whose sink writes to that place. A failed write is remembered in
 * the Output and turns the exit status into kFailed. Messages go to standard error instead, after
 * TerminalText has escaped what could steer a terminal.
 */
#include "output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "console.h"
#include "load.h"
#include "detail/platform.h"
#include "text_coding.h"

// ---- Output

Output& Output::Int(std::int64_t n) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  return *this << std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
}

Output& Output::Fixed2(double x) {
  if (!std::isfinite(x)) x = 0;
  // Keeps x * 100 within 1e11, which fits the integer. NaN is replaced before this, since clamp
  // does not bound it.
  x = std::clamp(x, -1e9, 1e9);
  auto hundredths = static_cast<std::int64_t>(std::llround(x * 100));
  // The sign is written apart because the whole part can be 0: -0.25 gives -25 hundredths, and -25
  // / 100 is 0, without a minus. -0.001 rounds to 0 and is written with no sign.
  if (hundredths < 0) {
    *this << '-';
    hundredths = -hundredths;
  }
  Int(hundredths / 100);
  if (const std::int64_t frac = hundredths % 100; frac != 0) {
    char digits[4] = {'.', static_cast<char>('0' + frac / 10), static_cast<char>('0' + frac % 10)};
    *this << std::string_view(digits, frac % 10 == 0 ? 2 : 3);
  }
  return *this;
}

bool Output::Flush() {
  // Without a sink the text must stay in memory, where Text() finds it.
  if (!sink_) return true;
  // Once a write has failed the sink is not called again, but the buffer is still emptied, so
  // later output does not pile up.
  if (!text_.empty() && !failed_) failed_ = !sink_(text_);
  text_.clear();
  return !failed_;
}

// ---- Messages

void Warn(std::string_view message) {
  // The line end is added after the escaping, which would turn it into \x0A; a newline inside the
  // message is escaped that way, so the message stays on one line.
  std::cerr << "exchange-inspect: " << TerminalText(message) << '\n' << std::flush;
}

int Fail(std::string_view message) {
  Warn(message);
  return kFailed;
}

// ---- Text for a terminal

namespace {

void PutHex(std::string& out, std::string_view prefix, unsigned value, int digits) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += text_coding::HexDigit(value >> shift);
}

// Whether a character (its code point) could act on a terminal rather than be shown.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string TerminalText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  text_coding::ForEachCodePoint(utf8, [&out](const text_coding::CodePoint& c) {
    if (c.valid && !IsControl(c.value)) {
      out.append(c.bytes);
    } else if (c.valid && c.value == '\t') {
      out += "\\t";
    } else if (!c.valid || c.value < 0x80) {
      // An ASCII control, or not UTF-8: the byte itself, for what it is.
      PutHex(out, "\\x", c.value, 2);
    } else {
      // The controls that get here all lie below U+10000, so four digits are enough.
      PutHex(out, "\\u", c.value, 4);
    }
  });
  return out;
}

std::string TerminalText(std::u16string_view text) { return TerminalText(Utf8(text)); }

// ---- Where the output goes

namespace {

// The one place where standard output is written.
int WriteStandardOutput(const std::function<int(Output&)>& write) {
  Output out([](std::string_view s) {
    std::cout.write(s.data(), static_cast<std::streamsize>(s.size()));
    return static_cast<bool>(std::cout);
  });
  const int status = write(out);
  // The last part of the output, less than a chunk, may still be in the buffer, so success is
  // known only after both flushes.
  const bool written = out.Flush() && std::cout.flush();
  return written ? status : Fail("standard output: writing failed");
}

// A regular file, or a new one: written beside and moved into place, as the library saves.
int WriteReplacing(const std::string& target, const std::function<int(Output&)>& write) {
  // Declared before out and so destroyed after it: the destructor of out flushes once more through
  // the sink, which refers to file.
  platform::FileWriter file;
  if (!file.Open(Utf16(target), platform::OnFailure::kKeepTarget))
    return Fail(target + ": cannot be created");
  Output out([&file](std::string_view s) { return file.Write(s); });
  const int status = write(out);
  if (status == kFailed) return status;  // the writer, dropped unclosed, keeps the target
  // A status of 1 is no failure, so the file is closed and put in place then too.
  if (out.Flush() && file.Close()) return status;
  return Fail(target + ": writing failed" + (file.Error().empty() ? "" : ": " + std::string(file.Error())));
}

// A device or a FIFO: opened as it is, written, and left there whatever happens.
int WriteDirectly(const std::string& target, const std::function<int(Output&)>& write) {
  std::ofstream file(std::filesystem::path(Utf16(target)), std::ios::binary);
  if (!file) return Fail(target + ": cannot be opened for writing");
  Output out([&file](std::string_view s) {
    file.write(s.data(), static_cast<std::streamsize>(s.size()));
    return static_cast<bool>(file);
  });
  const int status = write(out);
  const bool written = out.Flush() && file.flush();
  return written ? status : Fail(target + ": writing failed");
}

}  // namespace

int RefuseOverInput(const std::string& target, const std::vector<std::string>& inputs) {
  const bool standard = target == "-";
  const std::optional<FoundFile> found = standard ? FindStandardOutput() : FindFile(target);
  // A new name or a device is let through without a comparison; below, an input that is not found
  // is skipped.
  if (!found || !found->regular) return 0;
  for (const std::string& input : inputs) {
    if (input.empty()) continue;
    const std::optional<FoundFile> in = FindFile(input);
    if (in && in->regular && in->identity == found->identity) {
      return Fail((standard ? std::string("standard output") : target) + " is the input file " +
                  input + ": it is not written over");
    }
  }
  return 0;
}

int WriteOutput(const std::string& target, const std::vector<std::string>& inputs,
                const std::function<int(Output& out)>& write) {
  if (const int refused = RefuseOverInput(target, inputs)) return refused;
  const bool standard = target == "-";
  const std::optional<FoundFile> found = standard ? FindStandardOutput() : FindFile(target);
  if (standard) return WriteStandardOutput(write);
  // A folder is kept off the direct path and goes on to WriteReplacing, as regular files and new
  // names do.
  if (found && !found->regular && !found->folder) return WriteDirectly(target, write);
  return WriteReplacing(target, write);
}
