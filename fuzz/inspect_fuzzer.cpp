// Arbitrary bytes as an exchange file, through everything exchange-inspect does with one:
// the facts of its bytes, the load, the summary, the picture (alone, filtered by layer, and
// drawn over itself as a second file), the dump and the check. Each output must be
// well-formed: the summary and the check UTF-8, the dump JSON that parses, the picture XML
// with every element closed; the check's status 0 exactly when it reports nothing.
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "checks.h"
#include "commands.h"
#include "text_coding.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_checks::ChooseCodePage();
  return 0;
}

namespace {

using fuzz_checks::Expect;

// A small checker of well-formed XML, enough for what draw writes: one root element, every
// element closed in order, attributes quoted and not repeated, '&' only in the five named
// entities or a character reference, and no character XML cannot carry.
class XmlChecker {
public:
  explicit XmlChecker(std::string_view text) : t_(text) {}

  bool Check() {
    if (!text_coding::IsValidUtf8(t_)) return false;
    for (std::size_t i = 0; i < t_.size(); ++i) {
      const auto c = static_cast<unsigned char>(t_[i]);
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      // U+FFFE and U+FFFF
      if (c == 0xEF && t_.substr(i + 1, 1) == "\xBF" && (t_.substr(i + 2, 1) == "\xBE" || t_.substr(i + 2, 1) == "\xBF"))
        return false;
    }
    if (t_.substr(0, 5) == "<?xml") {
      const std::size_t end = t_.find("?>");
      if (end == std::string_view::npos) return false;
      p_ = end + 2;
    }
    std::vector<std::string_view> open;
    while (p_ < t_.size()) {
      if (open.empty()) {
        Blanks();  // only blanks before the root element
        if (!Peek('<')) return false;
      }
      if (t_[p_] != '<') {
        if (!Text('<')) return false;
        continue;
      }
      ++p_;
      if (Peek('/')) {
        ++p_;
        const std::string_view name = Name();
        if (open.empty() || open.back() != name || !Peek('>')) return false;
        open.pop_back();
        ++p_;
        if (open.empty()) return End();
        continue;
      }
      const std::string_view name = Name();
      if (name.empty()) return false;
      std::vector<std::string_view> attributes;
      for (;;) {
        Blanks();
        if (Peek('>')) {
          ++p_;
          open.push_back(name);
          break;
        }
        if (t_.substr(p_, 2) == "/>") {
          p_ += 2;
          break;
        }
        const std::string_view attribute = Name();
        if (attribute.empty() || !Peek('=')) return false;
        for (const std::string_view seen : attributes)
          if (seen == attribute) return false;
        attributes.push_back(attribute);
        ++p_;
        if (!Peek('"')) return false;
        ++p_;
        if (!Text('"') || !Peek('"')) return false;
        ++p_;
      }
      if (open.empty()) return End();
    }
    return false;
  }

private:
  // Only blanks may follow the root element.
  bool End() {
    Blanks();
    return p_ == t_.size();
  }
  bool Peek(char c) const { return p_ < t_.size() && t_[p_] == c; }
  void Blanks() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t')) ++p_;
  }
  std::string_view Name() {
    const std::size_t from = p_;
    while (p_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[p_])) != 0 || t_[p_] == '-' || t_[p_] == ':' || t_[p_] == '_'))
      ++p_;
    return t_.substr(from, p_ - from);
  }
  // Character data up to the stop character (not included): no '<', '&' only as a reference.
  bool Text(char stop) {
    while (p_ < t_.size() && t_[p_] != stop) {
      if (t_[p_] == '<') return false;
      if (t_[p_] == '&') {
        const std::size_t semi = t_.find(';', p_);
        if (semi == std::string_view::npos) return false;
        const std::string_view ref = t_.substr(p_ + 1, semi - p_ - 1);
        const bool named = ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos";
        const bool number = ref.size() > 1 && ref[0] == '#';
        if (!named && !number) return false;
        p_ = semi;
      }
      ++p_;
    }
    return true;
  }

  std::string_view t_;
  std::size_t p_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LoadedFile file;
  file.name = "fuzz <&\"input\">.txt";
  file.facts = text_coding::HowTextFileReads(bytes);
  try {
    TJGdataTestAccess::ReadBytes(*file.jg, bytes);
  } catch (const FloatOverflowError& e) {
    file.stopped = e.what();
  }

  Output info;
  WriteInfo(file, info);
  Expect(text_coding::IsValidUtf8(info.Text()), "info writes UTF-8");

  Output dump;
  WriteDump(file, dump);
  const auto json = nlohmann::json::parse(dump.Text(), nullptr, false);
  Expect(!json.is_discarded(), "dump writes JSON");
  Expect(json["entities"].size() == static_cast<std::size_t>(file.jg->EntN), "dump: every entity");

  // Everything, then one layer group and one layer chosen by the input's length.
  DrawOptions filtered;
  filtered.size = 200;
  filtered.groups = {static_cast<int>(size % 16)};
  filtered.layers = {static_cast<int>(size % 256)};
  for (const DrawOptions& o : {DrawOptions{}, filtered}) {
    Output svg;
    WriteSvg({&file, &file}, o, svg);
    Expect(XmlChecker(svg.Text()).Check(), "draw writes well-formed XML");
  }

  // check reads a file: the input is written to one first.
  static const std::filesystem::path kFile =
      std::filesystem::temp_directory_path() / "exchange-inspect-fuzz-check.txt";
  std::ofstream(kFile, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(size));
  Output report;
  std::string error;
  const int status = WriteCheck(Utf8(kFile.u16string()), report, error);
  Expect(status == 0 || status == 1, "check reads the file");
  Expect(text_coding::IsValidUtf8(report.Text()), "check writes UTF-8");
  Expect((status == 0) == report.Text().ends_with(": nothing to report\n"),
         "check: status 0 exactly when nothing is reported");
  return 0;
}
