#!/usr/bin/env python3
"""A save's new file reaches the disk before it takes the target's name: traced with
strace, every new file that a save renames was flushed (fsync) after it was opened.

    flush_order.py STRACE TEST_PROGRAM [ARGUMENTS...]

Exits 77 (skipped) where the program cannot be traced."""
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
renamed = 0
problems = []
for line in lines:
    m = re.match(r'(\d+) +open(?:at)?\(.*?"([^"]*/\.~save-[^"/]*\.tmp)".* = (\d+)$', line)
    if m:
        opened[(m[1], m[3])] = m[2]
        flushed.discard(m[2])
        continue
    m = re.match(r'(\d+) +f(?:data)?sync\((\d+)\) += 0', line)
    if m and (m[1], m[2]) in opened:
        flushed.add(opened[(m[1], m[2])])
        continue
    m = re.match(r'(\d+) +close\((\d+)\)', line)
    if m:
        opened.pop((m[1], m[2]), None)
        continue
    m = re.match(r'\d+ +rename(?:at2?)?\(.*?"([^"]*/\.~save-[^"/]*\.tmp)"', line)
    if m:
        renamed += 1
        if m[1] not in flushed:
            problems.append("renamed before it was flushed: " + m[1])
if renamed == 0:
    problems.append("no save renamed a new file")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
