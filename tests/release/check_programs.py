#!/usr/bin/env python3
"""The programs of a release zip checked as files, as objdump reads them:

- each is a Windows program of the expected machine (i386: 32-bit, x86-64: 64-bit);
- exchange-inspect.exe is large-address-aware;
- each imports only from the system's DLLs, and only functions that Windows 7 SP1 has;
- so does the C interface's exchange.dll, which exports its functions by their plain names
  (exchange_version among them), without the @N of 32-bit __stdcall.

The last check reads an allow-list (windows7-imports.txt): one "dll function" a line, every
function the programs import, each one a function that the DLL of that name exports on
Windows 7 SP1. The build cannot prove that by itself (MinGW's import libraries describe the
newest Windows), so a program that starts importing anything else fails here until that
function is checked against the system's documented minimum and added to the list, or is
called through GetProcAddress with a fallback instead. A DLL missing from the list is not a
system DLL of Windows 7, the API sets (api-ms-win-*) included.

    check_programs.py --objdump OBJDUMP --machine i386|x86-64 --imports LIST ZIP [--print]

--print lists the imports instead, in the list's form. Prints one line per problem and
'N passed, N failed' at the end; exits non-zero on any problem.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
sys.dont_write_bytecode = True  # no cache folder in the sources
from checks import check, finish  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--objdump", required=True)
parser.add_argument("--machine", required=True, choices=["i386", "x86-64"])
parser.add_argument("--imports", required=True)
parser.add_argument("--print", action="store_true")
parser.add_argument("zip")
options = parser.parse_args()


def headers(path):
    """objdump's file format and the private headers of the program."""
    return subprocess.run([options.objdump, "-p", path], check=True, capture_output=True,
                          text=True).stdout


def imports(text):
    """(dll, function) for each import, dll in lower case; a function by ordinal as #N."""
    found, dll = [], None
    for line in text.splitlines():
        if "DLL Name:" in line:
            dll = line.split("DLL Name:", 1)[1].strip().lower()
            continue
        if dll is None:
            continue
        parts = line.split()
        if not parts:
            dll = None  # the end of this DLL's table
        elif parts[0] != "vma:" and len(parts) >= 2:
            found.append((dll, parts[2] if len(parts) >= 3 else "#" + parts[1]))
    return found


def exports(text):
    """The names in the export table."""
    names, inside = [], False
    for line in text.splitlines():
        if "[Ordinal/Name Pointer] Table" in line:
            inside = True
        elif inside and not line.strip():
            break
        elif inside:
            names.append(line.split()[-1])
    return names


def allowed():
    pairs = set()
    for line in open(options.imports, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if line:
            dll, function = line.split()
            pairs.add((dll.lower(), function))
    return pairs


with tempfile.TemporaryDirectory() as folder:
    with zipfile.ZipFile(options.zip) as z:
        z.extractall(folder)
    programs = sorted(n for n in os.listdir(folder) if n.lower().endswith(".exe"))
    check(programs == ["exchange-inspect.exe", "rectangle.exe"], "the zip's programs: %s" % programs)
    libraries = sorted(n for n in os.listdir(folder) if n.lower().endswith(".dll"))
    check(libraries in ([], ["exchange.dll"]), "the zip's libraries: %s" % libraries)
    for name in libraries:
        names = exports(headers(os.path.join(folder, name)))
        check("exchange_version" in names and all(
            n.startswith("exchange_") and "@" not in n for n in names),
            "%s exports plain exchange_ names: %s" % (name, [n for n in names if "@" in n][:5] or names[:5]))
    programs += libraries
    known = allowed()
    known_dlls = {dll for dll, _ in known}
    listing = set()
    for name in programs:
        text = headers(os.path.join(folder, name))
        check("file format pei-%s" % options.machine in text,
              "%s is a program of the machine %s" % (name, options.machine))
        if name == "exchange-inspect.exe":
            check("large address aware" in text, "%s is large-address-aware" % name)
        found = imports(text)
        check(found, "%s: its imports are read" % name)
        listing.update(found)
        for dll, function in sorted(set(found)):
            check(dll in known_dlls, "%s imports from %s, not a system DLL of Windows 7" % (name, dll))
            if dll in known_dlls:
                check((dll, function) in known,
                      "%s imports %s from %s, which is not known to be in Windows 7" % (
                          name, function, dll))
if options.print:
    for dll, function in sorted(listing):
        print(dll, function)
    sys.exit(0)
finish()
