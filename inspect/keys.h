// Keystrokes for run --keys, written as text: what is typed as it stands, and keys named in
// braces. Read here once into a list of actions that each system's typing code carries out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A key that has a name in braces. Letters and digits are keys too, for chords ({Alt+N}).
enum class NamedKey {
  Character,  ///< the letter or digit in KeyAction::character
  Tab, Enter, Escape, Space, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

/// One step of typing.
struct KeyAction {
  enum Kind { Text, Key, Wait } kind = Text;
  std::u16string text;     ///< Text: the characters to type, as UTF-16
  NamedKey key = NamedKey::Tab;  ///< Key: the key pressed
  char character = 0;      ///< Key with NamedKey::Character: 'A'..'Z' or '0'..'9'
  bool ctrl = false, alt = false, shift = false;  ///< Key: held while it is pressed
  int milliseconds = 0;    ///< Wait: how long to pause
};

/// The syntax, as --help and the guide give it.
extern const char* const kKeysSyntax;

/// Reads KEYS (UTF-8) into actions: plain text is typed as it stands; "{Tab}", "{Enter}",
/// "{Esc}", "{Space}", "{Backspace}", "{Delete}", "{Insert}", "{Home}", "{End}", "{PageUp}",
/// "{PageDown}", "{Up}", "{Down}", "{Left}", "{Right}", "{F1}".."{F12}" press a key, with
/// "Ctrl+", "Alt+", "Shift+" before the name for a chord (a letter or digit is a key name
/// too: "{Alt+N}"); a number after the name repeats the key ("{Tab 3}"); "{Wait 500}"
/// pauses for 500 ms; "{{" types "{". Names are read in any case. Returns false, with the
/// reason in error, on a brace left open, an unknown name or a bad number.
bool ParseKeys(std::string_view keys, std::vector<KeyAction>& actions, std::string& error);
