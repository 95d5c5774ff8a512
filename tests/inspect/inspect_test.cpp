// The inspector's own logic: the text it shows on a terminal, the dump read back into the
// library's records, and the keys run types.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "commands.h"
#include "compare.h"
#include "entity_kinds.h"
#include "keys.h"
#include "load.h"
#include "read_check.h"
#include "record_fields.h"

namespace {

// ---- Text

TEST(InspectText, TerminalTextEscapesWhatActsOnATerminal) {
  struct Case {
    std::string_view in, shown;
  };
  const Case cases[] = {
      // C0 controls and DEL; a tab by its name.
      {"a\x1B[31mb", "a\\x1B[31mb"},
      {"\x07\x7F", "\\x07\\x7F"},
      {"a\tb", "a\\tb"},
      {std::string_view("\0", 1), "\\x00"},
      {"\x1F \x20~", "\\x1F  ~"},
      // C1 controls, U+0080 to U+009F; U+00A0 is a character.
      {"\xC2\x80", "\\u0080"},
      {"\xC2\x9B" "2J", "\\u009B2J"},
      {"\xC2\x9F\xC2\xA0", "\\u009F\xC2\xA0"},
      // Bidirectional controls, each range with its neighbours outside it.
      {"\xD8\x9C", "\\u061C"},
      {"\xD8\x9B", "\xD8\x9B"},
      {"\xE2\x80\x8D\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\x90",
       "\xE2\x80\x8D\\u200E\\u200F\xE2\x80\x90"},
      {"\xE2\x80\xA9\xE2\x80\xAA\xE2\x80\xAE\xE2\x80\xAF",
       "\xE2\x80\xA9\\u202A\\u202E\xE2\x80\xAF"},
      {"\xE2\x81\xA5\xE2\x81\xA6\xE2\x81\xA9\xE2\x81\xAA",
       "\xE2\x81\xA5\\u2066\\u2069\xE2\x81\xAA"},
      // Bytes that are not UTF-8, one escape each: a raw 8-bit CSI, a cut sequence, an
      // overlong form, a surrogate.
      {"a\x9B" "b", "a\\x9Bb"},
      {"\xE2\x80", "\\xE2\\x80"},
      {"\xC0\x9B", "\\xC0\\x9B"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      // Everything else as it is.
      {"C:\\図面\\平面図.drw \xF0\x9F\x98\x80", "C:\\図面\\平面図.drw \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.in)));
    EXPECT_EQ(TerminalText(c.in), c.shown);
  }
  // From UTF-16: a lone surrogate is U+FFFD, a control escaped as above.
  EXPECT_EQ(TerminalText(std::u16string(u"a\u202E") + char16_t{0xD800}), "a\\u202E\xEF\xBF\xBD");
}

// ---- The dump, read back

using Json = nlohmann::ordered_json;

template <class T>
void FromJson(const Json& j, T& v) {
  if constexpr (std::is_same_v<T, std::u16string>) {
    v = Utf16(j.get<std::string>());
  } else if constexpr (std::is_arithmetic_v<T>) {
    v = j.get<T>();
  } else if constexpr (requires { v.size(); v[0]; }) {
    if constexpr (requires { v.resize(0); }) v.resize(j.size());
    ASSERT_EQ(j.size(), v.size());
    for (std::size_t i = 0; i < v.size(); ++i) FromJson(j[i], v[i]);
  } else {
    ForEachField(v, [&](std::string_view name, auto& member) {
      SCOPED_TRACE(name);
      const std::string key(name);
      ASSERT_TRUE(j.contains(key));
      FromJson(j[key], member);
    });
  }
}

std::string FixturePath(const char* name) { return std::string(FIXTURE_DIR) + "/" + name; }

TEST(InspectDump, ReadBackGivesTheLoadedObject) {
  for (const char* name : {"header.txt", "every-kind.txt"}) {
    SCOPED_TRACE(name);
    LoadedFile file;
    std::string error;
    ASSERT_TRUE(LoadFile(FixturePath(name), false, file, error)) << error;
    const TJGdata& jg = *file.jg;
    Output out;
    WriteDump(file, out);
    const Json d = Json::parse(out.Text());

    // Every field by name: the read-back value equals the loaded one.
    ForEachField(jg, [&](std::string_view field, const auto& loaded) {
      SCOPED_TRACE(field);
      std::remove_cvref_t<decltype(loaded)> back{};
      FromJson(d["values"][std::string(field)], back);
      EXPECT_TRUE(back == loaded);
    });
    for (int k = 1; k <= 10; ++k) {
      TJwwMojisyu back;
      FromJson(d["values"]["Mojisyu"][static_cast<std::size_t>(k - 1)], back);
      EXPECT_TRUE(back == jg.Mojisyu[static_cast<std::size_t>(k)]) << "text type " << k;
    }
    std::vector<TJwwIndPoint> points(jg.IPoints.size());
    for (const Json& p : d["values"]["IPoints"]) FromJson(p, points[p["no"].get<std::size_t>()]);
    EXPECT_TRUE(points == jg.IPoints);

    // The entities in arrival order, each as its own record.
    std::size_t i = 0;
    ASSERT_EQ(d["entities"].size(), static_cast<std::size_t>(jg.EntN));
    ForEachEntity(jg, [&](entity_kind::Code kind, const auto& loaded) {
      const Json& e = d["entities"][i];
      SCOPED_TRACE("entity " + std::to_string(i));
      EXPECT_EQ(e["kind"].get<std::string>(), EntityKindName(kind));
      EXPECT_EQ(e["position"].get<int>(), jg.EntNo[i].no);
      std::remove_cvref_t<decltype(loaded)> back;
      FromJson(e, back);
      EXPECT_TRUE(back == loaded);
      ++i;
    });
  }
}

// ---- Comparing a command's result with its input

// The fixture as a command hands it back: loaded, then every entity re-emitted with nothing
// overridden (S_EntAllp), with or without S_Init first; saved to a file of its own.
std::string Reemitted(bool init) {
  TJGdata jg;
  const std::string input = FixturePath("every-kind.txt");
  jg.OpenTempFile(Utf16(input));
  if (init) jg.S_Init();
  jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  std::string out = (std::filesystem::temp_directory_path() /
                           ("inspect-reemitted-" + std::to_string(init) + ".txt")).string();
  EXPECT_TRUE(jg.SaveTempFile(Utf16(out)));
  return out;
}

TEST(InspectCompare, PlainReemissionOfEveryKindComparesTheSame) {
  LoadedFile input;
  std::string error;
  ASSERT_TRUE(LoadFile(FixturePath("every-kind.txt"), false, input, error)) << error;
  const auto noFinding = [](const ReadFinding& f) { ADD_FAILURE() << Utf8(f.reason); };
  {
    // Every record forced: each entity is as it was handed over, only the fields its record
    // carries counting (a text's line type and width are the ones in force when it is read);
    // block references are never re-emitted.
    SCOPED_TRACE("S_Init first");
    const std::string name = Reemitted(true);
    TJGdata result;
    ASSERT_TRUE(CheckResultFile(result, Utf16(name), *input.jg, noFinding));
    const EntityComparison c = CompareEntities(*input.jg, result);
    EXPECT_TRUE(c.added.empty());
    EXPECT_EQ(c.removed, (std::map<std::string, std::int64_t>{{"block", 1}}));
    for (const DifferingEntity& e : c.firstAdded) ADD_FAILURE() << "added " << e.kind << ' ' << e.record;
    std::filesystem::remove(name);
  }
  {
    // Change suppression: what repeats the attributes last read is left out, and only the
    // host's attributes in force make the result the same.
    SCOPED_TRACE("suppressed");
    const std::string name = Reemitted(false);
    TJGdata alone, asResult;
    ASSERT_TRUE(CheckTempFile(alone, Utf16(name), noFinding));
    ASSERT_TRUE(CheckResultFile(asResult, Utf16(name), *input.jg, noFinding));
    EXPECT_FALSE(CompareEntities(*input.jg, alone).added.empty());
    const EntityComparison c = CompareEntities(*input.jg, asResult);
    EXPECT_TRUE(c.added.empty());
    EXPECT_EQ(c.removed, (std::map<std::string, std::int64_t>{{"block", 1}}));
    for (const DifferingEntity& e : c.firstAdded) ADD_FAILURE() << "added " << e.kind << ' ' << e.record;
    EXPECT_TRUE(c.currentAttributes.empty());
    std::filesystem::remove(name);
  }
}

// An entity given under two sets of attribute records: whether the two compare the same
// says whether the kind's record carries the attributes that differ.
TEST(InspectCompare, OnlyWhatAKindsRecordCarriesCounts) {
  struct Case {
    const char* entity;
    const char *before, *after;  // attribute records before the entity
    bool same;
  };
  const Case cases[] = {
      // A text has no line type or width; a point no line type.
      {"ch 5 30 1 0 \"AB", "lt1\nlw3", "lt2\nlw1", true},
      {"pt 1 2", "lt1", "lt2", true},
      {"pt 1 2", "lw1", "lw3", false},
      // Lines carry all of them.
      {"1 2 3 4", "lt1", "lt2", false},
      {"1 2 3 4", "lw1", "lw3", false},
      // Solids: no line type; a width as "sl" and "se" only.
      {"sl 0 0 5 5", "lt1\nlw1", "lt2\nlw1", true},
      {"sl 0 0 5 5", "lw1", "lw3", false},
      {"sc 1 1 8 1 0 0 90 0", "lw1", "lw3", true},
      {"se 1 1 8 1 0 0 90 0", "lw1", "lw3", false},
      {"sl 0 0 5 5 2 8", "lw1", "lw3", true},
  };
  const auto file = [](const std::string& name, const std::string& text) {
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << text << "\r\n";
    return path;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entity) + " / " + c.before + " / " + c.after);
    TJGdata a, b;
    const std::string pa = file("inspect-carried-a.txt", std::string(c.before) + "\n" + c.entity);
    const std::string pb = file("inspect-carried-b.txt", std::string(c.after) + "\n" + c.entity);
    a.OpenTempFile(Utf16(pa));
    b.OpenTempFile(Utf16(pb));
    ASSERT_EQ(a.EntN, 1);
    const EntityComparison cmp = CompareEntities(a, b);
    EXPECT_EQ(cmp.added.empty() && cmp.removed.empty(), c.same);
    std::filesystem::remove(pa);
    std::filesystem::remove(pb);
  }
}

// ---- The keys run types

// The actions as a short text: "t:abc" typed, "k:Alt+N" a key, "w:500" a pause.
std::string Shown(const std::vector<KeyAction>& actions) {
  constexpr const char* kNames[] = {"", "Tab", "Enter", "Esc", "Space", "Backspace", "Delete",
                                    "Insert", "Home", "End", "PageUp", "PageDown", "Up", "Down",
                                    "Left", "Right", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
                                    "F8", "F9", "F10", "F11", "F12"};
  std::string s;
  for (const KeyAction& a : actions) {
    if (!s.empty()) s += ' ';
    switch (a.kind) {
      case KeyAction::Text:
        s += "t:" + Utf8(a.text);
        break;
      case KeyAction::Wait:
        s += "w:" + std::to_string(a.milliseconds);
        break;
      case KeyAction::Key:
        s += std::string("k:") + (a.ctrl ? "Ctrl+" : "") + (a.alt ? "Alt+" : "") + (a.shift ? "Shift+" : "");
        s += a.key == NamedKey::Character ? std::string(1, a.character) : kNames[static_cast<int>(a.key)];
        break;
    }
  }
  return s;
}

TEST(InspectKeys, Syntax) {
  struct Case {
    std::string_view keys, actions;  // actions "!": refused
  };
  const Case cases[] = {
      // Text as it stands, Japanese too; keys between.
      {"100{Tab}50{Enter}", "t:100 k:Tab t:50 k:Enter"},
      {"幅 12.5{Esc}", "t:幅 12.5 k:Esc"},
      {"{tab}{ENTER}{escape}{Return}", "k:Tab k:Enter k:Esc k:Enter"},
      {"{Up}{Down}{Left}{Right}{Home}{End}{PageUp}{PageDown}", "k:Up k:Down k:Left k:Right k:Home k:End k:PageUp k:PageDown"},
      {"{Space}{Backspace}{Del}{Insert}{F1}{F12}", "k:Space k:Backspace k:Delete k:Insert k:F1 k:F12"},
      // Chords: a letter or digit is a key name too.
      {"{Alt+N}{alt+y}{Ctrl+Shift+Tab}{Alt+F4}{Ctrl+1}", "k:Alt+N k:Alt+Y k:Ctrl+Shift+Tab k:Alt+F4 k:Ctrl+1"},
      // Repeats and pauses.
      {"{Down 3}", "k:Down k:Down k:Down"},
      {"{Down 0}x", "t:x"},
      {"a{Wait 500}b{wait 0}", "t:a w:500 t:b w:0"},
      // A literal brace: doubled when it opens, as it stands when it closes.
      {"{{x}", "t:{x}"},
      {"}{{", "t:}{"},
      {"", ""},
      // Refused.
      {"{Tab", "!"},
      {"{}", "!"},
      {"{Tabb}", "!"},
      {"{Alt+}", "!"},
      {"{Meta+N}", "!"},
      {"{AB}", "!"},
      {"{Wait}", "!"},
      {"{Wait -1}", "!"},
      {"{Wait 5s}", "!"},
      {"{Tab x}", "!"},
      {"{Tab 1001}", "!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys));
    std::vector<KeyAction> actions;
    std::string error;
    const bool refused = c.actions == "!";
    EXPECT_EQ(ParseKeys(c.keys, actions, error), !refused) << error;
    if (refused) {
      EXPECT_FALSE(error.empty());
    } else {
      EXPECT_EQ(Shown(actions), c.actions);
    }
  }
}

}  // namespace
