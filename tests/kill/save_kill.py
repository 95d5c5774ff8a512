#!/usr/bin/env python3
"""The save killed at many points: the saving process itself is killed (SIGKILL, injected by
strace) at every call of each system call that a save makes, on both of its paths: a file
replaced by a new one (the rename path) and a file with a hard link, written in place. After
every kill the old content or the new one is whole, under the target's name or in a recovery
copy beside it that the checking load (exchange-inspect check) and info name; every recovery copy
left is whole and named; and a later save leaves every copy as it was, still named.

    save_kill.py STRACE SAVE_ONCE EXCHANGE_INSPECT

Exits 77 (skipped) where the program cannot be traced."""
import collections
import os
import re
import subprocess
import sys
import tempfile

strace, save_once, inspect = sys.argv[1:4]
LINES = "30000"  # about 500 KB: several pieces, and copies of many reads and writes
CALLS = ["openat", "read", "write", "lseek", "fstat", "newfstatat", "fsync", "fallocate",
         "ftruncate", "rename", "renameat2", "link", "unlink", "flock", "close", "getdents64"]


def save(target, tag, *trace):
    return subprocess.run(list(trace) + [save_once, target, tag, LINES],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def content(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def prepare(folder, in_place):
    target = os.path.join(folder, "JWC_TEMP.TXT")
    if save(target, "old").returncode != 0:
        sys.exit("the first save failed")
    if in_place:
        os.link(target, os.path.join(folder, "other.txt"))
    return target


def copies(folder):
    return sorted(n for n in os.listdir(folder) if re.fullmatch(r"\.~save-.*\.old", n))


def checked(target):
    """What check and info say of the target, each on its own."""
    said = []
    for command in ("check", "info"):
        r = subprocess.run([inspect, command, target], capture_output=True, text=True)
        said.append(r.stdout + r.stderr)
    return said


with tempfile.TemporaryDirectory() as scratch:
    whole = {}
    for tag in ("old", "new", "newer"):
        path = os.path.join(scratch, tag)
        save(path, tag)
        whole[tag] = content(path)
        os.remove(path)

    problems = []
    kills = 0
    for in_place in (False, True):
        way = "in place" if in_place else "rename"
        # Which calls the save makes, and how often.
        folder = tempfile.mkdtemp(dir=scratch)
        target = prepare(folder, in_place)
        log = os.path.join(scratch, "trace")
        traced = save(target, "new", strace, "-f", "-qq", "-o", log, "-e", "trace=" + ",".join(CALLS))
        if traced.returncode != 0 and "ptrace" in traced.stderr:
            print("skipped: cannot trace here:", traced.stderr.strip())
            sys.exit(77)
        counts = collections.Counter()
        with open(log) as f:
            for line in f:
                m = re.match(r"\d+ +(\w+)\(", line)
                if m:
                    counts[m[1]] += 1
        if in_place and "fallocate" not in counts and "ftruncate" not in counts:
            problems.append("the save with a hard link did not write in place")
        for call, count in sorted(counts.items()):
            for n in range(1, count + 1):
                folder = tempfile.mkdtemp(dir=scratch)
                target = prepare(folder, in_place)
                r = save(target, "new", strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
                         "-e", "inject=%s:signal=SIGKILL:when=%d" % (call, n))
                where = "%s, killed at %s #%d" % (way, call, n)
                if r.returncode == 0:
                    continue  # a call the save made only in the counting run
                kills += 1
                now = content(target)
                left = copies(folder)
                report = checked(target)
                for copy in left:
                    if content(os.path.join(folder, copy)) not in (whole["old"], whole["new"]):
                        problems.append(where + ": the recovery copy %s is not whole" % copy)
                    for command, said in zip(("check", "info"), report):
                        if copy not in said:
                            problems.append(where + ": %s does not name the recovery copy %s" % (command, copy))
                if now not in (whole["old"], whole["new"]) and not left:
                    problems.append(where + ": the target is torn (%s bytes) and no copy is whole"
                                    % (None if now is None else len(now)))
                # A later save leaves every copy as it is, and the load still names it.
                kept = {c: content(os.path.join(folder, c)) for c in left}
                save(target, "newer")
                if content(target) != whole["newer"]:
                    problems.append(where + ": the later save failed")
                report = checked(target)
                for copy, before in kept.items():
                    if content(os.path.join(folder, copy)) != before:
                        problems.append(where + ": the later save changed or removed " + copy)
                    elif copy not in report[0]:
                        problems.append(where + ": after a later save, check does not name " + copy)
    print("%d kills" % kills)
    if kills < 50:
        problems.append("only %d kills took effect" % kills)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)
