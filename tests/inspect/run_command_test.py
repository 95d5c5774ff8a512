#!/usr/bin/env python3
"""exchange-inspect run as an author uses it: small commands run beside a copy of a file.

    run_command_test.py PROGRAM WORK_FOLDER

Each case is a shell script run as the command; the report (as JSON) and the exit status
must say what the script did. After every case the input file and the script's own folder
are as they were. Prints one line per failed check and 'N passed, N failed'; exits non-zero
on any failure.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
sys.dont_write_bytecode = True  # no cache folder in the sources
from checks import check, finish  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
INPUT = os.path.join(HERE, "fixtures", "every-kind.txt")

program, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])


def snapshot(*paths):
    """Every file under the paths with its bytes' digest and modification time."""
    seen = {}
    for path in paths:
        if os.path.isfile(path):
            files = [path]
        else:
            files = [os.path.join(d, f) for d, _, fs in os.walk(path) for f in fs]
        for f in files:
            seen[f] = (hashlib.sha256(open(f, "rb").read()).hexdigest(), os.stat(f).st_mtime_ns)
    return seen


def alive(pid):
    """True while the process exists and is no zombie (nothing here may reap orphans)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


def run(*args):
    """Runs the program; returns (exit status, standard output, standard error) as text."""
    out_path, err_path = os.path.join(work, "stdout"), os.path.join(work, "stderr")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        status = subprocess.run([program] + list(args), stdout=out, stderr=err,
                                stdin=subprocess.DEVNULL, timeout=120).returncode
    read = lambda p: open(p, "rb").read().decode("utf-8", "replace")
    return status, read(out_path), read(err_path)


def script(name, body):
    """An executable shell script in a folder of its own, as an author keeps a command."""
    folder = os.path.join(work, "commands", name)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".sh")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, 0o755)
    return path


def expected_file(extra):
    """The input with lines added at its end, as a file of its own."""
    path = os.path.join(work, "expected-%d.txt" % abs(hash(extra)))
    open(path, "wb").write(open(INPUT, "rb").read() + extra)
    return path


NULL = None
# (name, the script's body, options of run, exit status, what the report must hold)
CASES = [
    ("writes a line", 'printf "ci 0 0 5\\r\\n" >> JWC_TEMP.TXT', [], 0,
     {"exitCode": 0, "timedOut": False, "changed": True, "findings": 0,
      "added": {"circle": 1}, "removed": {}, "newFiles": []}),
    ("leaves the file alone", "true", [], 0,
     {"exitCode": 0, "changed": False, "findings": 0, "added": {}, "removed": {}}),
    ("rewrites it with one line", 'printf "ci 0 0 5\\r\\n" > JWC_TEMP.TXT', [], 0,
     {"changed": True, "added": {"circle": 1}}),
    ("exits 3", 'printf "ci 0 0 5\\r\\n" >> JWC_TEMP.TXT; exit 3', [], 2,
     {"exitCode": 3, "timedOut": False, "added": {"circle": 1}}),
    ("is ended by a signal", "kill -9 $$", [], 2, {"exitCode": 137, "timedOut": False}),
    ("writes unreadable lines", 'printf "zz top\\r\\nci 1 2 x\\r\\n" >> JWC_TEMP.TXT', [], 1,
     {"exitCode": 0, "changed": True, "findings": 2}),
    ("removes the file", "rm JWC_TEMP.TXT", [], 2,
     {"exitCode": 0, "changed": True, "findings": NULL, "added": NULL, "removed": NULL}),
    ("leaves a log file", 'echo started > command.log; mkdir cache; echo "$0 $1 $2" >&2', ["--json"], 0,
     {"newFiles": ["cache/", "command.log"]}),
    ("reads the --with file", 'cat settings.dat >> JWC_TEMP.TXT', ["--with", "settings"], 0,
     {"added": {"circle": 1}, "newFiles": []}),
    ("meets --expect", 'printf "ci 0 0 5\\r\\n" >> JWC_TEMP.TXT',
     ["--expect", "ci 0 0 5\r\n"], 0, {"expected": True}),
    ("misses --expect", 'printf "ci 0 0 6\\r\\n" >> JWC_TEMP.TXT',
     ["--expect", "ci 0 0 5\r\n"], 1, {"expected": False}),
    # A command that hangs, with a child that hangs too: both ended at the time-out.
    ("hangs", 'echo $$ > pids; sleep 300 & echo $! >> pids; wait', ["--timeout", "1", "--keep"], 2,
     {"exitCode": NULL, "timedOut": True, "changed": False}),
    # A child left running after the command has ended is ended with it.
    ("leaves a child running", "sleep 300 & echo $! > pids", ["--keep"], 0, {"exitCode": 0}),
]


def test_cases():
    settings = os.path.join(work, "settings.dat")
    open(settings, "wb").write(b"ci 1 1 1\r\n")
    for name, body, options, want_status, want in CASES:
        command = script(name.replace(" ", "-"), body)
        args, keep = ["run", "--json", "--input", INPUT], None
        i = 0
        while i < len(options):
            o = options[i]
            if o == "--keep":
                keep = os.path.join(work, "kept", name.replace(" ", "-"))
                args += ["--keep", keep]
            elif o == "--with":
                args += ["--with", settings]
                i += 1
            elif o == "--expect":
                args += ["--expect", expected_file(options[i + 1].encode())]
                i += 1
            elif o != "--json":
                args.append(o)
            i += 1
        before = snapshot(INPUT, os.path.dirname(command))
        status, out, err = run(*(args + [command, "first", "second"]))
        what = "%s: status %d, %s %s" % (name, status, out, err)
        check(status == want_status, what)
        try:
            report = json.loads(out)
        except ValueError:
            check(False, what + ": no JSON report")
            continue
        keys = ["exitCode", "timedOut", "changed", "findings", "added", "removed", "newFiles",
                "seconds"] + (["expected"] if "--expect" in options else [])
        check(list(report) == keys, "%s: the report's keys %s" % (name, list(report)))
        for key, value in want.items():
            check(report.get(key) == value, "%s: %s is %s, not %s" % (name, key, report.get(key), value))
        check(snapshot(INPUT, os.path.dirname(command)) == before,
              "%s: the input or the command's folder changed" % name)
        if keep is not None:
            pids = [int(p) for p in open(os.path.join(keep, "pids")).read().split()]
            check(pids and not any(alive(p) for p in pids),
                  "%s: processes %s still running" % (name, [p for p in pids if alive(p)]))
        if name == "leaves a log file":
            check("first second" in err, "the command's arguments and output: %s" % err)


def test_folders():
    # The run's folder is gone afterwards; --keep leaves it where asked, and refuses a folder
    # that holds something.
    command = script("lists", "ls -A > listing")
    temp = os.path.join(work, "temp")
    os.makedirs(temp)
    status, out, err = subprocess.run([program, "run", "--input", INPUT, command],
                                      env=dict(os.environ, TMPDIR=temp), capture_output=True,
                                      text=True).returncode, "", ""
    check(status == 0 and os.listdir(temp) == [], "the run's folder is removed: %s" % os.listdir(temp))
    keep = os.path.join(work, "kept-lists")
    status, out, err = run("run", "--input", INPUT, "--keep", keep, command)
    check(status == 0 and open(os.path.join(keep, "listing")).read().split()
          == ["JWC_TEMP.TXT", "listing", "lists.sh"], "the run's folder holds the copies: %s" % err)
    status, out, err = run("run", "--input", INPUT, "--keep", keep, command)
    check(status == 2 and "not an empty folder" in err, "--keep on a folder in use: %d %s" % (status, err))


def test_not_started():
    missing = os.path.join(work, "no-such-command")
    plain = script("not-executable", "true")
    os.chmod(plain, 0o644)
    clash = os.path.join(work, "JWC_TEMP.TXT")
    open(clash, "wb").write(b"")
    cases = [
        (["--input", INPUT, missing], "no such command"),
        (["--input", INPUT, plain], "cannot be started"),
        (["--input", os.path.join(work, "missing.txt"), plain], "missing.txt"),
        (["--input", INPUT, "--keys", "{Tab", plain], "brace is left open"),
        (["--input", INPUT, "--with", clash, plain], "two files"),
    ]
    for args, said in cases:
        status, out, err = run("run", *args)
        check(status == 2 and said in err and out == "", "run %s: %d %s" % (args, status, err))


def test_text_and_picture():
    command = script("circle", 'printf "lc2\\r\\nci 0 0 5\\r\\n" >> JWC_TEMP.TXT')
    svg = os.path.join(work, "run.svg")
    status, out, err = run("run", "--input", INPUT, "-o", svg, command)
    check(status == 0 and "added: 1 circle" in out and "JWC_TEMP.TXT: changed" in out,
          "the text report: %s %s" % (out, err))
    # The input faint (every colour near white), the result in its own colours.
    root = ET.parse(svg).getroot()
    ns = "{http://www.w3.org/2000/svg}"
    groups = root.findall(ns + "g")
    strokes = lambda g: [e.get("stroke") or e.get("fill") for e in g.iter(ns + "g")
                         if (e.get("stroke") or e.get("fill") or "none") != "none"]
    light = lambda c: all(int(c[i:i + 2], 16) >= 0xbf for i in (1, 3, 5))
    check(len(groups) == 2 and all(light(c) for c in strokes(groups[0]) if c.startswith("#")),
          "the input is drawn faint")
    check(any(not light(c) for c in strokes(groups[1]) if c.startswith("#")),
          "the result is drawn in its colours")


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
for test in [test_cases, test_folders, test_not_started, test_text_and_picture]:
    try:
        test()
    except Exception as e:  # a crash of one test is a failure, the others still run
        check(False, "%s: %s: %s" % (test.__name__, type(e).__name__, e))
finish()
