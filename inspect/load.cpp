#include "load.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "MyFunc.h"

std::string EncodingName(FileEncoding e) {
  switch (e) {
    case FileEncoding::Utf8Mark:
      return "UTF-8 with a byte-order mark";
    case FileEncoding::Utf16LE:
      return "UTF-16 LE (little-endian) with a byte-order mark";
    case FileEncoding::Utf16BE:
      return "UTF-16 BE (big-endian) with a byte-order mark";
    case FileEncoding::Ansi:
      break;
  }
  return "ANSI code page " + std::to_string(AnsiCodePageInUse()) + " (no byte-order mark)";
}

// ---- FactsScanner

void FactsScanner::Feed(std::string_view bytes) {
  facts_.bytes += static_cast<std::int64_t>(bytes.size());
  if (!started_) {
    // The mark is at most three bytes: keep what comes until three are there.
    const std::size_t take = std::min(bytes.size(), 3 - head_.size());
    head_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (head_.size() < 3) return;
    Start();
  }
  Body(bytes);
}

void FactsScanner::Start() {
  started_ = true;
  std::string_view h = head_;
  if (h.substr(0, 3) == "\xEF\xBB\xBF") {
    facts_.encoding = FileEncoding::Utf8Mark;
    h.remove_prefix(3);
  } else if (h.substr(0, 2) == "\xFF\xFE") {
    facts_.encoding = FileEncoding::Utf16LE;
    h.remove_prefix(2);
  } else if (h.substr(0, 2) == "\xFE\xFF") {
    facts_.encoding = FileEncoding::Utf16BE;
    h.remove_prefix(2);
  }
  Body(h);
}

void FactsScanner::Body(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    switch (facts_.encoding) {
      case FileEncoding::Utf16LE:
      case FileEncoding::Utf16BE:
        if (oddByte_ < 0) {
          oddByte_ = b;
        } else {
          const bool le = facts_.encoding == FileEncoding::Utf16LE;
          Unit(static_cast<char16_t>(le ? (b << 8 | oddByte_) : (oddByte_ << 8 | b)));
          oddByte_ = -1;
        }
        break;
      case FileEncoding::Utf8Mark:
        Utf8Byte(b);
        Unit(b);
        break;
      case FileEncoding::Ansi:
        // No code page the reader uses has CR, LF or NUL inside a multi-byte character.
        Unit(b);
        break;
    }
  }
}

void FactsScanner::Utf8Byte(unsigned char b) {
  if (facts_.invalidUtf8) return;
  if (utf8Need_ > 0) {
    if (b < utf8Low_ || b > utf8High_) {
      facts_.invalidUtf8 = true;
      return;
    }
    --utf8Need_;
    utf8Low_ = 0x80;
    utf8High_ = 0xBF;
    return;
  }
  if (b < 0x80) return;
  // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) {
    utf8Need_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8Need_ = 2;
    if (b == 0xE0) utf8Low_ = 0xA0;
    if (b == 0xED) utf8High_ = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8Need_ = 3;
    if (b == 0xF0) utf8Low_ = 0x90;
    if (b == 0xF4) utf8High_ = 0x8F;
  } else {
    facts_.invalidUtf8 = true;
  }
}

void FactsScanner::Unit(char16_t u) {
  if (ended_) return;
  if (u == 0) {
    ended_ = true;
  } else if (u == u'\r') {
    ++facts_.lines;
    afterCr_ = true;
    pendingText_ = false;
  } else if (u == u'\n') {
    if (!afterCr_) ++facts_.lines;
    afterCr_ = false;
    pendingText_ = false;
  } else {
    afterCr_ = false;
    pendingText_ = true;
  }
}

FileFacts FactsScanner::Finish() {
  if (!started_) Start();  // fewer than three bytes in all
  if (oddByte_ >= 0) Unit(0xFFFD);  // an odd last byte reads as one replacement character
  if (pendingText_) ++facts_.lines;
  if (facts_.encoding == FileEncoding::Utf8Mark && (facts_.invalidUtf8 || utf8Need_ > 0)) {
    facts_.invalidUtf8 = true;
    facts_.lines = 0;
  }
  return facts_;
}

// ---- Loading

bool LoadFile(const std::string& name, bool scan, LoadedFile& file, std::string& error) {
  file.name = name;
  const std::u16string path = Utf16(name);
  const std::filesystem::path fsPath(path);
  std::error_code ec;
  if (!std::filesystem::exists(fsPath, ec)) {
    error = name + ": no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(fsPath, ec)) {
    error = name + ": not a file";
    return false;
  }
  std::ifstream in(fsPath, std::ios::binary);
  if (!in) {
    error = name + ": cannot be read";
    return false;
  }
  if (scan) {
    FactsScanner scanner;
    std::vector<char> chunk(1 << 20);
    while (in) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      scanner.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad()) {
      error = name + ": cannot be read";
      return false;
    }
    file.facts = scanner.Finish();
  }
  in.close();
  try {
    file.jg->OpenTempFile(path);
  } catch (const std::overflow_error& e) {
    file.stopped = std::string("the load stopped at a real beyond the double range (") +
                   e.what() + "); what came before it was read";
  }
  return true;
}

// ---- Text

std::string Utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int need = 0;
    char32_t c = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      c = b & 0x0F;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      c = b & 0x07;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    }
    std::size_t j = i + 1;
    int got = 0;
    while (got < need && j < text.size()) {
      const auto t = static_cast<unsigned char>(text[j]);
      if (t < low || t > high) break;
      c = c << 6 | (t & 0x3F);
      low = 0x80;
      high = 0xBF;
      ++j;
      ++got;
    }
    if (need == 0 || got < need) {
      out += u'\xFFFD';  // the maximal invalid part
      i = std::max(j, i + 1);
      continue;
    }
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i = j;
  }
  return out;
}

std::string Number(double x) { return Utf8(FloatToText(x)); }
