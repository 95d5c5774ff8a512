#!/usr/bin/env python3
"""exchange-inspect run as an author uses it: small commands run beside a copy of a file.

    run_command_test.py PROGRAM WORK_FOLDER [--no-memory]

Each case is a shell script run as the command; the report (as JSON) and the exit status
must say what the script did. After every case the input file and the script's own folder
are as they were. Prints one line per failed check and 'N passed, N failed'; exits non-zero
on any failure.
"""
import hashlib
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import threading
import time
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
        # No display: the cases are what a run without one gives (--keys starts its own).
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        status = subprocess.run([program] + list(args), stdout=out, stderr=err, env=env,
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
HINT = ("the command may have waited in a window that nothing could answer: there is no display "
        "($DISPLAY is not set); --keys types into its first window on a display of the run's own")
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
    # Text that a conversion lost: U+FFFD where the input has none.
    ("writes U+FFFD", 'printf "ch 0 0 1 0 \\"\\357\\277\\275\\r\\n" >> JWC_TEMP.TXT', [], 1,
     {"changed": True, "findings": 1}),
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
    # Without a display, the hint that it may wait in a window.
    ("hangs", 'echo $$ > pids; sleep 300 & echo $! >> pids; wait', ["--timeout", "1", "--keep"], 2,
     {"exitCode": NULL, "timedOut": True, "changed": False, "hint": HINT}),
    # A child left running after the command has ended is ended with it.
    ("leaves a child running", "sleep 300 & echo $! > pids", ["--keep"], 0, {"exitCode": 0}),
    # So is one that left the command's process group for a session of its own.
    ("leaves a child in a session of its own",
     "setsid sh -c 'echo $$ > pids; exec sleep 300' & until [ -s pids ]; do sleep 0.05; done",
     ["--keep"], 0, {"exitCode": 0}),
    # A name that is not UTF-8 (Shift_JIS bytes, as an unpacked archive leaves) is listed with
    # those bytes escaped.
    ("leaves a name that is not UTF-8", 'touch "$(printf \'\\202\\240\').txt"', [], 0,
     {"newFiles": ["\\x82\\xA0.txt"]}),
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
        keys += ["codePage", "codePageFrom", "inputFindings", "firstFindings"]
        keys += (["kept"] if keep else []) + (["fromExpected"] if want.get("expected") is False else [])
        keys += ["hint"] if "hint" in want else []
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
        (["--input", INPUT, "--with", work, plain], "not a file"),
        (["--input", work, plain], "not a file"),
    ] + [(["--input", INPUT, "--timeout=" + value, plain], "--timeout")
         for value in ["nan", "NaN", "-nan", "inf", "-inf", "infinity", "0", "1e300"]]
    for args, said in cases:
        status, out, err = run("run", *args)
        check(status == 2 and said in err and out == "", "run %s: %d %s" % (args, status, err))
    # With --json the same failures are an object with the reason, checked after parsing.
    for args, said in cases[:5]:
        status, out, err = run("run", "--json", *args)
        try:
            got = json.loads(out)
        except ValueError:
            got = {}
        check(status == 2 and said in got.get("error", ""), "run --json %s: %d %s" % (args, status, out))


def test_text_report():
    # --expect missed: the first differences as diff lists them.
    command = script("circle6", 'printf "ci 0 0 6\\r\\n" >> JWC_TEMP.TXT')
    status, out, err = run("run", "--input", INPUT, "--expect", expected_file(b"ci 0 0 5\r\n"), command)
    check(status == 1 and "as expected: no\n  added  1 (circle 1)\n    + circle #" in out
          and '"cr":6.0' in out and "  removed  1 (circle 1)\n    - circle #" in out,
          "--expect's differences: %s %s" % (out, err))
    # Findings listed when the folder is removed; named with the kept file otherwise.
    command = script("unreadable", 'printf "zz top\\r\\n" >> JWC_TEMP.TXT')
    status, out, err = run("run", "--input", INPUT, command)
    check(status == 1 and "findings: 1\n  line " in out and "check" not in out.split("findings")[1],
          "findings listed: %s" % out)
    keep = os.path.join(work, "kept-unreadable")
    status, out, err = run("run", "--input", INPUT, "--keep", keep, command)
    check(status == 1 and "(exchange-inspect check --code-page 65001 %s lists them)" % os.path.join(keep, "JWC_TEMP.TXT") in out,
          "findings of a kept folder: %s" % out)


def test_code_pages():
    # A code-page-932 input read in a UTF-8 locale: run names the code page that reads it, and
    # text that a command turned into U+FFFD is a finding.
    host932 = os.path.join(work, "host932.txt")
    open(host932, "wb").write(open(INPUT, "rb").read().decode("utf-8-sig").encode("cp932"))
    command = script("damages", 'printf "ch 0 0 1 0 \\"\\357\\277\\275\\r\\n" > JWC_TEMP.TXT')
    status, out, err = run("run", "--json", "--input", host932, command)
    report = json.loads(out) if out else {}
    check(status == 1 and report.get("codePage") == 65001 and report.get("inputFindings", 0) > 0
          and report.get("inputAdvice") == "code page 932 reads the whole file cleanly: choose it with --code-page 932"
          and report.get("findings") == 1 and "U+FFFD" in report["firstFindings"][0]["reason"],
          "a 932 input under C.UTF-8: %d %s %s" % (status, out, err))
    # Read in the code page that holds it, nothing is damaged.
    keeps = script("keeps", "true")
    status, out, err = run("run", "--code-page", "932", "--input", host932, keeps)
    check(status == 0 and "code page: 932 (--code-page)\ninput: nothing to report\n" in out,
          "a 932 input with --code-page 932: %d %s %s" % (status, out, err))


def test_current_attributes():
    # The host's current attributes are in force when it reads a result: a command that writes
    # its circle again without "lg" and "ly" (they repeat the input's) adds nothing.
    given = os.path.join(work, "lg1ly2.txt")
    open(given, "wb").write(b"lg1\r\nly2\r\nlc3\r\nci 0 0 5\r\n")
    command = script("rewrites", 'printf "ci 0 0 5\\r\\n" > JWC_TEMP.TXT')
    status, out, err = run("run", "--json", "--input", given, command)
    report = json.loads(out) if out else {}
    check(status == 0 and report.get("added") == {} and report.get("removed") == {},
          "a result under the host's attributes: %d %s %s" % (status, out, err))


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


def test_outputs_over_inputs():
    # Neither -o nor standard output may take the place of anything run reads: COMMAND, a
    # --with file, the input. Each stays as it was, and nothing is run.
    given = os.path.join(work, "given.txt")
    settings = os.path.join(work, "with.dat")
    ran = os.path.join(work, "ran")

    def files():  # afresh for each case: a fault in one must not hide the next
        command = script("appends", 'printf "ci 0 0 5\\r\\n" >> JWC_TEMP.TXT; echo ran > "%s"' % ran)
        shutil.copy(INPUT, given)
        open(settings, "wb").write(b"ci 1 1 1\r\n")
        return command
    command = files()
    for what, picture, onto in [("-o COMMAND", command, None), ("-o a --with file", settings, None),
                                ("-o the input", given, None),
                                ("standard output appended to the input", None, given),
                                ("standard output onto COMMAND", None, command),
                                ("standard output onto a --with file", None, settings)]:
        files()
        before = snapshot(given, settings, command)
        args = [program, "run", "--input", given, "--with", settings]
        args += (["-o", picture] if picture else []) + [command]
        with open(onto or os.devnull, "ab") as out:
            done = subprocess.run(args, stdout=out, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                  timeout=60)
        check(done.returncode == 2 and b"is the input file" in done.stderr and not os.path.exists(ran)
              and snapshot(given, settings, command) == before,
              "%s: status %d, %s" % (what, done.returncode, done.stderr))


def wait_for(path, seconds=20):
    """Waits until the file exists and is not empty; False when it never does."""
    for _ in range(int(seconds * 20)):
        if os.path.exists(path) and os.path.getsize(path) > 0:
            return True
        time.sleep(0.05)
    return False


def test_signals():
    # Ctrl-C, SIGTERM and SIGHUP to run end the command and all it started, a child in a
    # session of its own too, and remove the run's folder.
    command = script("hangs-on", 'sleep 300 & echo $! > "$PIDS.0"; '
                                 'setsid sh -c \'echo $$ >> "$PIDS.0"; exec sleep 300\' & '
                                 'until [ $(wc -l < "$PIDS.0") = 2 ]; do sleep 0.05; done; '
                                 'echo $$ >> "$PIDS.0"; mv "$PIDS.0" "$PIDS"; wait')
    for signal_number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        temp = os.path.join(work, "signal-%d" % signal_number)
        os.makedirs(temp)
        pids = os.path.join(work, "signal-%d.pids" % signal_number)
        env = dict(os.environ, TMPDIR=temp, PIDS=pids)
        running = subprocess.Popen([program, "run", "--input", INPUT, command], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL)
        started = wait_for(pids) and len(open(pids).read().split()) == 3
        running.send_signal(signal_number)
        _, err = running.communicate(timeout=60)
        left = [int(p) for p in open(pids).read().split()] if started else []
        check(started and running.returncode == 128 + signal_number and os.listdir(temp) == []
              and not any(alive(p) for p in left),
              "signal %d: status %d, folder %s, running %s, %s" % (
                  signal_number, running.returncode, os.listdir(temp), [p for p in left if alive(p)], err))


def test_output_ends_with_run():
    # A pipe from run ends when run does: a child in a session of its own that holds run's
    # output is ended with the command (at the time-out here).
    command = script("holds-the-pipe", "setsid sleep 300 & sleep 300")
    done = subprocess.run([program, "run", "--json", "--timeout", "2", "--input", INPUT, command],
                          capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
    check(done.returncode == 2 and json.loads(done.stdout)["timedOut"] is True,
          "run --timeout 2 into a pipe: status %d, %s" % (done.returncode, done.stderr))


def peak_memory_kib(*args, limit=None):
    """The program's exit status, its peak resident memory in KiB and its standard output, run
    with at most limit bytes of address space when given."""
    def restrict():
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    out = os.path.join(work, "memory.out")
    with open(out, "wb") as f:
        child = subprocess.Popen([program, *args], stdout=f, stderr=subprocess.DEVNULL,
                                 stdin=subprocess.DEVNULL, preexec_fn=restrict)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, usage.ru_maxrss, open(out, "rb").read()


def test_result_memory():
    # The result is read once, by the load: run's peak is info's on the same file, not that
    # plus a copy of the file.
    big = os.path.join(work, "big.txt")
    with open(big, "wb") as f:
        f.write(open(INPUT, "rb").read())
        line = b"h#" + b"x" * 998 + b"\r\n"
        f.write(line * 40000)  # 40 MB of comments
    command = script("writes-big", "cat big.txt > JWC_TEMP.TXT")
    status_run, run_kib, _ = peak_memory_kib("run", "--input", INPUT, "--with", big, command)
    status_info, info_kib, _ = peak_memory_kib("info", big)
    check(status_run == 0 and status_info == 0 and run_kib <= info_kib + 16 * 1024,
          "run's peak %d KiB, info's %d KiB on the result" % (run_kib, info_kib))
    # A result too large for the memory there is is reported as one that cannot be read.
    command = script("writes-huge", "truncate -s 3G JWC_TEMP.TXT")
    status, _, out = peak_memory_kib("run", "--json", "--input", INPUT, command, limit=1 << 30)
    try:
        report = json.loads(out)
    except ValueError:
        report = {}
    check(status == 2 and report.get("changed") is True and report.get("findings", 0) is None,
          "a result beyond the memory: status %d, %s" % (status, out[:200]))


# ---- Windows commands, with stand-ins for Wine's programs (the real Wine is tried in the
# Windows build's tests): how run makes, shares and cleans up its prefix.

FAKE_WINE = {
    "wine": '[ "$1" = regedit ] && exit 0\nexec /bin/sh "$@"',
    # The prefix's server: a process in a session of its own, as wineserver is.
    "wineboot": 'mkdir -p "$WINEPREFIX"\nsetsid sleep 300 >/dev/null 2>&1 &\n'
                'echo $! > "$WINEPREFIX/server.pid"\nsleep "${FAKE_BOOT_SECONDS:-0}"\n'
                'touch "$WINEPREFIX/system.reg"',
    "wineserver": '[ "$1" = -k ] && [ -f "$WINEPREFIX/server.pid" ] && '
                  'kill -9 "$(cat "$WINEPREFIX/server.pid")" 2>/dev/null\nexit 0',
}


def fake_wine_env(**extra):
    tools = os.path.join(work, "fake-wine")
    if not os.path.isdir(tools):
        os.makedirs(tools)
        for name, body in FAKE_WINE.items():
            with open(os.path.join(tools, name), "w") as f:
                f.write("#!/bin/sh\n" + body + "\n")
            os.chmod(os.path.join(tools, name), 0o755)
    env = dict(os.environ, PATH=tools + ":" + os.environ["PATH"],
               XDG_CACHE_HOME=os.path.join(work, "cache"), **extra)
    env.pop("WINEPREFIX", None)
    env.update(extra)
    return env


def server_of(prefix):
    path = os.path.join(prefix, "server.pid")
    return int(open(path).read()) if os.path.exists(path) else None


def test_wine_prefix():
    import fcntl
    exe = script("command", 'printf "ci 0 0 5\\r\\n" >> JWC_TEMP.TXT')
    os.rename(exe, exe[:-3] + ".exe")
    exe = exe[:-3] + ".exe"
    root = os.path.join(work, "cache", "exchange-inspect")
    own = os.path.join(root, "wine")
    run_exe = lambda env, *options: subprocess.run(
        [program, "run", "--input", INPUT, *options, exe], env=env, capture_output=True,
        stdin=subprocess.DEVNULL, timeout=60)
    making = lambda: [f for f in os.listdir(root) if f.startswith("wine.making.")] if os.path.isdir(root) else []

    # Ended while it makes its prefix: nothing of the making is left, its server neither.
    running = subprocess.Popen([program, "run", "--input", INPUT, exe],
                               env=fake_wine_env(FAKE_BOOT_SECONDS="30"), stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    for _ in range(400):
        if making() and server_of(os.path.join(root, making()[0])):
            break
        time.sleep(0.05)
    server = server_of(os.path.join(root, making()[0])) if making() else None
    running.send_signal(signal.SIGTERM)
    _, err = running.communicate(timeout=60)
    check(server is not None and running.returncode == 128 + signal.SIGTERM and making() == []
          and not os.path.exists(own) and not alive(server),
          "ended while making the prefix: status %d, left %s, server running %s, %s"
          % (running.returncode, making(), server is not None and alive(server), err))

    # A making folder that a run killed outright left is cleaned up by the next run.
    stale = os.path.join(root, "wine.making.4000000")
    os.makedirs(stale)
    sleeper = subprocess.Popen(["sleep", "300"], start_new_session=True)
    open(os.path.join(stale, "server.pid"), "w").write(str(sleeper.pid))
    done = run_exe(fake_wine_env())
    sleeper.poll()
    check(done.returncode == 0 and making() == [] and sleeper.returncode is not None
          and os.path.exists(os.path.join(own, "system.reg")) and b"half made" in done.stderr,
          "a stale making folder: status %d, left %s, %s" % (done.returncode, making(), done.stderr))
    if sleeper.returncode is None:
        sleeper.kill()

    # Another run holding the prefix is waited for, said, and counted in --timeout.
    with open(os.path.join(root, "wine.lock"), "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        done = run_exe(fake_wine_env(), "--timeout", "2")
        check(done.returncode == 2 and b"waiting for it to end" in done.stderr
              and b"for the whole --timeout" in done.stderr,
              "the prefix in use past --timeout: status %d, %s" % (done.returncode, done.stderr))
        threading.Timer(1, lambda: fcntl.flock(lock, fcntl.LOCK_UN)).start()
        done = run_exe(fake_wine_env(), "--timeout", "20")
        check(done.returncode == 0 and b"waiting for it to end" in done.stderr,
              "the prefix in use for a while: status %d, %s" % (done.returncode, done.stderr))

    # $WINEPREFIX that does not exist yet is made first, outside the command's time; the
    # command's children end with the run, and the prefix's server is left alone.
    theirs = os.path.join(work, "their-prefix")
    pids = os.path.join(work, "their.pids")
    child = script("child", 'setsid sh -c \'echo $$ > "$PIDS"; exec sleep 300\' & '
                            'until [ -s "$PIDS" ]; do sleep 0.05; done')
    os.rename(child, child[:-3] + ".exe")
    done = subprocess.run([program, "run", "--json", "--timeout", "2", "--input", INPUT, child[:-3] + ".exe"],
                          env=fake_wine_env(WINEPREFIX=theirs, FAKE_BOOT_SECONDS="3", PIDS=pids),
                          capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
    server = server_of(theirs)
    left = [int(p) for p in open(pids).read().split()] if os.path.exists(pids) else []
    check(done.returncode == 0 and os.path.exists(os.path.join(theirs, "system.reg"))
          and b"making the Wine prefix" in done.stderr and left and not any(alive(p) for p in left)
          and server is not None and alive(server),
          "a $WINEPREFIX to be made: status %d, children running %s, %s"
          % (done.returncode, [p for p in left if alive(p)], done.stderr))
    if server is not None and alive(server):
        os.kill(server, signal.SIGKILL)


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
def test_wine_code_page():
    # A Windows program under Wine reads and writes in the code page Wine takes from the locale:
    # 932 under ja_JP.UTF-8 (installed here), so its Shift_JIS text is no finding; 1252 under
    # C.UTF-8, which the report says, with the code page that reads the input.
    host932 = os.path.join(work, "host932.txt")
    open(host932, "wb").write(open(INPUT, "rb").read().decode("utf-8-sig").encode("cp932"))
    exe = script("writes932", 'printf "ch 0 0 1 0 \\"\\220\\175\\226\\312\\r\\n" >> JWC_TEMP.TXT')
    os.rename(exe, exe[:-3] + ".exe")
    exe = exe[:-3] + ".exe"
    for locale, want in [("ja_JP.UTF-8", {"codePage": 932, "findings": 0, "inputFindings": 0,
                                          "added": {"text": 1}, "removed": {}}),
                         ("C.UTF-8", {"codePage": 1252})]:
        done = subprocess.run([program, "run", "--json", "--input", host932, exe],
                              env=fake_wine_env(LC_ALL=locale), capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=60)
        report = json.loads(done.stdout) if done.stdout else {}
        check(all(report.get(k) == v for k, v in want.items())
              and report.get("codePageFrom") == "Wine's, from LC_ALL=" + locale
              and (locale != "C.UTF-8" or "--code-page 932" in report.get("inputAdvice", "")),
              "a Windows program under %s: status %d, %s %s" % (locale, done.returncode, done.stdout, done.stderr))
        if locale == "ja_JP.UTF-8":
            check(done.returncode == 0, "no false alarm under ja_JP.UTF-8: status %d" % done.returncode)


tests = [test_cases, test_folders, test_not_started, test_text_report, test_code_pages,
         test_current_attributes, test_text_and_picture, test_outputs_over_inputs,
         test_signals, test_output_ends_with_run, test_wine_prefix, test_wine_code_page]
if "--no-memory" not in sys.argv[3:]:
    tests.append(test_result_memory)  # under the sanitizers memory says nothing
for test in tests:
    try:
        test()
    except Exception as e:  # a crash of one test is a failure, the others still run
        check(False, "%s: %s: %s" % (test.__name__, type(e).__name__, e))
finish()
