#!/usr/bin/env python3
"""A save's new file reaches the disk before it takes the target's name, and the new name
reaches it after: traced with strace, every new file that a save renames was flushed (fsync)
after it was opened, and its folder is flushed after the rename, before that process
renames anything else.

    flush_order.py STRACE TEST_PROGRAM [ARGUMENTS...]

Exits 77 (skipped) where the program cannot be traced."""
import os
import re
import subprocess
import sys
import tempfile

strace, program = sys.argv[1], sys.argv[2:]
with tempfile.NamedTemporaryFile("r") as log:
    traced = subprocess.run(
        [strace, "-f", "-qq", "-o", log.name,
         "-e", "trace=open,openat,fsync,fdatasync,close,rename,renameat,renameat2"] + program,
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if traced.returncode != 0 and "ptrace" in traced.stderr:
        print("skipped: cannot trace here:", traced.stderr.strip())
        sys.exit(77)
    if traced.returncode != 0:
        print(traced.stderr)
        sys.exit("the traced program failed")
    lines = log.read().splitlines()

opened = {}   # (process, descriptor) -> name of a new file
flushed = set()
folders = {}  # (process, descriptor) -> name of an open folder
unflushed = {}  # process -> the folder of its last rename, until it is flushed
renamed = 0
problems = []


def folder_of(path):
    return os.path.normpath(os.path.dirname(path) or ".")


for line in lines:
    m = re.match(r'(\d+) +open(?:at)?\(.*?"([^"]*)", [^)]*O_DIRECTORY.* = (\d+)$', line)
    if m:
        folders[(m[1], m[3])] = os.path.normpath(m[2])
        continue
    m = re.match(r'(\d+) +open(?:at)?\(.*?"([^"]*/\.~save-[^"/]*\.tmp)".* = (\d+)$', line)
    if m:
        opened[(m[1], m[3])] = m[2]
        flushed.discard(m[2])
        continue
    m = re.match(r'(\d+) +f(?:data)?sync\((\d+)\) += 0', line)
    if m and (m[1], m[2]) in opened:
        flushed.add(opened[(m[1], m[2])])
        continue
    if m and folders.get((m[1], m[2])) == unflushed.get(m[1]):
        unflushed.pop(m[1], None)
        continue
    m = re.match(r'(\d+) +close\((\d+)\)', line)
    if m:
        opened.pop((m[1], m[2]), None)
        folders.pop((m[1], m[2]), None)
        continue
    m = re.match(r'(\d+) +rename(?:at2?)?\(.*?"([^"]*/\.~save-[^"/]*\.tmp)", .*?"([^"]*)"', line)
    if m:
        renamed += 1
        if m[2] not in flushed:
            problems.append("renamed before it was flushed: " + m[2])
        if m[1] in unflushed:
            problems.append("folder not flushed after a rename into " + unflushed[m[1]])
        unflushed[m[1]] = folder_of(m[3])
if renamed == 0:
    problems.append("no save renamed a new file")
for folder in unflushed.values():
    problems.append("folder not flushed after a rename into " + folder)
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
