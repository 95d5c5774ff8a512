/*
 * Turns key text into a flat list of actions in one pass from left to right. ParseKeys gathers
 * plain bytes until a brace opens, makes them one text action, then hands the inside of the braces
 * to ParseBraced, which appends a pause or the key with its repeats, so the list stands in typing
 * order. The first mistake ends the pass with false and a message; actions then still holds what
 * was appended before it.
 */
#include "keys.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "load.h"

const char* const kKeysSyntax =
    "Plain text is typed as it stands (Japanese too). Braces name keys: {Tab}, {Enter},\n"
    "{Esc}, {Space}, {Backspace}, {Delete}, {Insert}, {Home}, {End}, {PageUp}, {PageDown},\n"
    "{Up}, {Down}, {Left}, {Right}, {F1}..{F12}; Ctrl+, Alt+ and Shift+ before a name make\n"
    "a chord, and a letter or digit is a name too ({Alt+N}, {Ctrl+A}, {Shift+Tab});\n"
    "a number after a name repeats the key ({Down 4}); {Wait 500} pauses 500 ms;\n"
    "{{ types {. Names are read in any case. Example: 100{Tab}50{Enter}";

namespace {

struct KeyName {
  std::string_view name;
  NamedKey key;
};
// Names must stand here in lower case: ParseBraced compares them with a lowered name, so an entry
// with a capital would never match.
constexpr KeyName kKeyNames[] = {
    {"tab", NamedKey::Tab},         {"enter", NamedKey::Enter},
    {"return", NamedKey::Enter},    {"esc", NamedKey::Escape},
    {"escape", NamedKey::Escape},   {"space", NamedKey::Space},
    {"backspace", NamedKey::Backspace}, {"delete", NamedKey::Delete},
    {"del", NamedKey::Delete},      {"insert", NamedKey::Insert},
    {"home", NamedKey::Home},       {"end", NamedKey::End},
    {"pageup", NamedKey::PageUp},   {"pagedown", NamedKey::PageDown},
    {"up", NamedKey::Up},           {"down", NamedKey::Down},
    {"left", NamedKey::Left},       {"right", NamedKey::Right},
    {"f1", NamedKey::F1},   {"f2", NamedKey::F2},   {"f3", NamedKey::F3},
    {"f4", NamedKey::F4},   {"f5", NamedKey::F5},   {"f6", NamedKey::F6},
    {"f7", NamedKey::F7},   {"f8", NamedKey::F8},   {"f9", NamedKey::F9},
    {"f10", NamedKey::F10}, {"f11", NamedKey::F11}, {"f12", NamedKey::F12},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // Only A to Z change, so the bytes of a multi-byte UTF-8 character pass through untouched and no
  // locale plays a part.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A count after a name: digits only, 0 to the given limit.
bool Count(std::string_view s, int limit, int& value) {
  if (s.empty()) return false;
  // from_chars stops at the first byte that is no digit, so the end pointer is checked too: "4x"
  // reads 4, leaves x and is refused. A number too big for int is refused through ec.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && value >= 0 && value <= limit;
}

// The inside of one pair of braces, e.g. "Alt+N", "Down 4", "Wait 500".
bool ParseBraced(std::string_view inside, std::vector<KeyAction>& actions, std::string& error) {
  const std::string whole(inside);
  // Without a blank, count stays empty: a key is then pressed once, while Wait is refused.
  std::string_view name = inside, count;
  if (const std::size_t blank = inside.find(' '); blank != std::string_view::npos) {
    name = inside.substr(0, blank);
    count = inside.substr(blank + 1);
  }
  if (Lower(name) == "wait") {
    KeyAction wait;
    wait.kind = KeyAction::Wait;
    if (!Count(count, 600000, wait.milliseconds)) {
      error = "{" + whole + "}: a pause is {Wait MILLISECONDS}, 0 to 600000";
      return false;
    }
    actions.push_back(wait);
    return true;
  }
  int repeat = 1;
  if (!count.empty() && !Count(count, 1000, repeat)) {
    error = "{" + whole + "}: a key is repeated by a number from 0 to 1000 after its name";
    return false;
  }
  KeyAction key;
  key.kind = KeyAction::Key;
  // Modifiers first: "Ctrl+Alt+Delete".
  for (std::size_t plus = name.find('+'); plus != std::string_view::npos && plus + 1 < name.size();
       plus = name.find('+')) {
    const std::string modifier = Lower(name.substr(0, plus));
    if (modifier == "ctrl" || modifier == "control") {
      key.ctrl = true;
    } else if (modifier == "alt") {
      key.alt = true;
    } else if (modifier == "shift") {
      key.shift = true;
    } else {
      error = "{";
      error.append(whole).append("}: ").append(modifier).append(" is no modifier (Ctrl, Alt, Shift)");
      return false;
    }
    // Moves the view past the modifier: "Ctrl+Alt+Delete" becomes "Alt+Delete", then "Delete",
    // which ends the loop. A plus at the very end stays in the name, so "Ctrl+" fails below as no
    // such key.
    name.remove_prefix(plus + 1);
  }
  const std::string lower = Lower(name);
  const auto named = std::find_if(std::begin(kKeyNames), std::end(kKeyNames),
                                  [&](const KeyName& k) { return k.name == lower; });
  if (named != std::end(kKeyNames)) {
    key.key = named->key;
  } else if (lower.size() == 1 && ((lower[0] >= 'a' && lower[0] <= 'z') || (lower[0] >= '0' && lower[0] <= '9'))) {
    key.key = NamedKey::Character;
    // Letters lie above digits in ASCII, so this one test tells them apart: n becomes N, 7 stays
    // 7.
    key.character = lower[0] >= 'a' ? static_cast<char>(lower[0] - 'a' + 'A') : lower[0];
  } else {
    error = "{" + whole + "}: no such key";
    return false;
  }
  // The repeat is spelt out as copies: {Down 4} appends four actions, {Down 0} is accepted and
  // appends none.
  actions.insert(actions.end(), static_cast<std::size_t>(repeat), key);
  return true;
}

}  // namespace

bool ParseKeys(std::string_view keys, std::vector<KeyAction>& actions, std::string& error) {
  actions.clear();
  std::string text;  // plain text not yet made an action
  const auto flush = [&] {
    if (text.empty()) return;
    KeyAction typed;
    typed.text = Utf16(text);
    actions.push_back(std::move(typed));
    text.clear();
  };
  std::size_t i = 0;
  while (i < keys.size()) {
    if (keys[i] != '{') {
      text += keys[i++];
      continue;
    }
    // Tested before the search for a closing brace, so "{{Tab}" types {Tab} and presses nothing.
    if (i + 1 < keys.size() && keys[i + 1] == '{') {
      text += '{';
      i += 2;
      continue;
    }
    const std::size_t close = keys.find('}', i + 1);
    if (close == std::string_view::npos) {
      error = "a brace is left open: " + std::string(keys.substr(i)) + " (type {{ for a {)";
      return false;
    }
    // Pending text must go in before the key: 100{Tab}50{Enter} gives text 100, Tab, text 50,
    // Enter.
    flush();
    if (!ParseBraced(keys.substr(i + 1, close - i - 1), actions, error)) return false;
    i = close + 1;
  }
  flush();
  return true;
}
