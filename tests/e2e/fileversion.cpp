// fileversion: reads a program's version resource as Windows shows it in the file's
// properties, and prints it in UTF-8, one item a line:
//
//   fixed <file version as four numbers> <product version as four numbers>
//   <name> <value>        for each string of the first language block listed
//
//   fileversion <program>
//
// Exit code 0 when the program has a version resource, 1 when it has none.
#include <windows.h>

#include <string>
#include <vector>

#include "put_line.h"

namespace {

std::wstring Numbers(DWORD high, DWORD low) {
  return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
         std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    Put(L"usage: fileversion <program>");
    return 2;
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  if (size == 0) {
    Put(L"no version resource");
    return 1;
  }
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(argv[1], 0, size, info.data())) {
    Put(L"no version resource");
    return 1;
  }
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(info.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    Put(L"fixed " + Numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS) + L" " +
        Numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
  }
  struct Translation {
    WORD language, codePage;
  };
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
      length < sizeof(Translation)) {
    return 0;
  }
  const auto* t = static_cast<const Translation*>(value);
  wchar_t block[32];
  wsprintfW(block, L"\\StringFileInfo\\%04x%04x\\", t->language, t->codePage);
  for (const wchar_t* name : {L"FileDescription", L"FileVersion", L"InternalName",
                              L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    if (VerQueryValueW(info.data(), (std::wstring(block) + name).c_str(), &value, &length)) {
      Put(std::wstring(name) + L" " + static_cast<const wchar_t*>(value));
    }
  }
  return 0;
}
