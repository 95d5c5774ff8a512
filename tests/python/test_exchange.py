"""The Python module against the C++ library, and its failures.

Environment: EXCHANGE_LIBRARY (the shared library), EXCHANGE_REFERENCE (tests/capi's reference
program: the calls of tests/capi/calls.h through the C++ library), EXCHANGE_INSPECT (the
exchange-inspect program, for the examples; those tests are skipped without it).

    python3 -m unittest discover -s tests/python
"""
import ast
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "python"))  # the package exchange/
sys.dont_write_bytecode = True
import exchange  # noqa: E402

FIXTURE = os.path.join(ROOT, "tests", "inspect", "fixtures", "every-kind.txt")
CALLS = os.path.join(ROOT, "tests", "capi", "calls.h")


def calls():
    """The calls of calls.h as (command, arguments): TXT("..") and WTXT("..") are str."""
    found = []
    with open(CALLS, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        m = re.match(r"(CALL0|CALLW|CALL)\((\w+)(?:, (.*))?\);", line)
        if m:
            args = re.sub(r"\bW?TXT\(", "(", m.group(3) or "")
            found.append((m.group(2), ast.literal_eval("(" + args + ",)") if args else ()))
    return found


def value_names():
    """The values the C test reads, from its table: (name, type, table size)."""
    with open(os.path.join(ROOT, "tests", "capi", "capi_test.c"), encoding="utf-8") as f:
        text = f.read()
    return [(n, t, int(k)) for n, t, k in re.findall(r'\{"(\w+)", (INT|REAL|STRING), (\d+)\}', text)]


def flat(v):
    """The values of a stored record in field order, formatted as the C test prints them."""
    if isinstance(v, bool) or isinstance(v, int):
        return " %d" % v
    if isinstance(v, float):
        return " %.17g" % v
    if isinstance(v, str):
        return ' "%s"' % v
    if hasattr(v, "_fields_"):
        return "".join(flat(getattr(v, f[0])) for f in v._fields_)
    order = {exchange.Text: ("att",) + exchange.Text._names + ("fo", "st"),
             exchange.Dimension: ("att", "lin", "txt"), exchange.Block: ("att", "px", "py", "nam")}
    return "".join(flat(getattr(v, n)) for n in order[type(v)])


def dump(jg):
    """Every value of the object, as capi_test.c and reference.cpp dump it."""
    out = []
    for name, t, size in value_names():
        kind = {"INT": "int", "REAL": "real", "STRING": "string"}[t]
        values = [jg.value_at(name, i, kind) for i in range(size)] if size else [getattr(jg, name)]
        out.append(name + "".join(flat(v) for v in values) + "\n")
    kinds = ["line", "circle", "arc", "text", "point", "mark", "dimension", "block", "solid2",
             "solid3", "solid4", "solidC", "solidE", "solidO", "solidG"]
    lists = ["EntLine", "EntCirc", "EntArc", "EntText", "EntPnt", "EntMark", "EntDim", "EntBlk",
             "EntSld2", "EntSld3", "EntSld4", "EntSldC", "EntSldE", "EntSldO", "EntSldG"]
    for kind, name in zip(kinds, lists):
        records = jg.entities(name)
        out.append("%s %d\n" % (kind, len(records)) + "".join(flat(r) + "\n" for r in records))
    entno = jg.EntNo
    out.append("EntNo %d\n" % len(entno) + "".join(flat(e) for e in entno) + "\n")
    for name in ("Mojisyu", "IPoints", "t_PLine"):
        records = jg.entities(name)
        out.append("%s %d\n" % (name, len(records)) + "".join(flat(r) + "\n" for r in records))
    mem = jg.table("t_Mem")
    out.append("t_Mem %d\n" % len(mem) + "".join(flat(s) + "\n" for s in mem))
    return "".join(out)


class SameAsCpp(unittest.TestCase):
    """The calls of calls.h made from Python give the C++ library's values and saved file."""

    def test_calls_and_values_match_the_library(self):
        reference = os.environ.get("EXCHANGE_REFERENCE")
        if not reference:
            self.skipTest("EXCHANGE_REFERENCE is not set")
        with tempfile.TemporaryDirectory() as work:
            shutil.copy(FIXTURE, os.path.join(work, "fixture.txt"))
            subprocess.run([reference, "fixture.txt", "cpp.txt", "cpp.dump"], cwd=work, check=True)
            with exchange.Exchange() as jg:
                jg.OpenTempFile(os.path.join(work, "fixture.txt"))
                for name, args in calls():
                    getattr(jg, "S_Attr" if name == "S_Attr5" else name)(*args)
                got = dump(jg)
                jg.SaveTempFile(os.path.join(work, "py.txt"))
            with open(os.path.join(work, "cpp.dump"), encoding="utf-8") as f:
                self.assertEqual(got, f.read())
            with open(os.path.join(work, "py.txt"), "rb") as a, open(os.path.join(work, "cpp.txt"), "rb") as b:
                self.assertEqual(a.read(), b.read())

    def test_store_edited_in_place_is_written_back(self):
        with exchange.Exchange() as jg:
            jg.OpenTempFile(FIXTURE)
            jg.EntLine[0].x1 = -7.5          # the library's own record
            text = jg.EntText[0]
            text.st = "変えた"
            jg.put(0, text)                   # a copy, put back
            jg.S_Init()
            jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1)
            written = jg.table("t_Mem")
        self.assertIn("-7.5 12.5 20 12.5", written)
        self.assertIn('ch 5 30 1 0 "\n変えた', "\n".join(written))  # a text head, then its text

    def test_values_are_settable(self):
        with exchange.Exchange() as jg:
            jg.CurFont = "ＭＳ 明朝"
            jg.CurLGrp = 5
            jg.Zusun = 1
            jg.set_value_at("LayName", 17, "壁")
            self.assertEqual((jg.CurFont, jg.CurLGrp, jg.Zusun, jg.value_at("LayName", 17)),
                             ("ＭＳ 明朝", 5, 1, "壁"))


class Failures(unittest.TestCase):
    """Each failure raises ExchangeError with the library's status and message."""

    def test_each_failure_has_its_status_and_message(self):
        with tempfile.TemporaryDirectory() as work:
            overflow = os.path.join(work, "overflow.txt")
            with open(overflow, "wb") as f:
                f.write(b"hn 0 0 1 1\r\nhzs 1e400 5\r\n")
            closed = exchange.Exchange()
            closed.close()
            jg = exchange.Exchange()
            cases = [  # what, call, status, words of the message
                ("missing file", lambda: jg.OpenTempFile(os.path.join(work, "none.txt")),
                 exchange.NO_FILE, "none.txt"),
                ("overflowing number", lambda: jg.OpenTempFile(overflow), exchange.OVERFLOW,
                 "beyond the double range"),
                ("index out of range", lambda: jg.value_at("LayStat", 256), exchange.BAD_ARGUMENT,
                 "index 256"),
                ("kind out of range", lambda: jg.count(0), exchange.BAD_ARGUMENT, "kind 0"),
                ("code page", lambda: exchange.use_code_page(437), exchange.BAD_ARGUMENT, "437"),
                ("closed object", lambda: closed.S_Line(0, 0, 1, 1), exchange.NULL_HANDLE,
                 "null handle"),
                ("failing save", lambda: jg.SaveTempFile(os.path.join(work, "no", "JWC_TEMP.TXT")),
                 exchange.SAVE_FAILED, "could not write"),
            ]
            for what, call, status, words in cases:
                with self.subTest(what):
                    with self.assertRaises(exchange.ExchangeError) as caught:
                        call()
                    self.assertEqual(caught.exception.status, status)
                    self.assertIn(words, caught.exception.message)
            self.assertEqual(jg.AreaX2, 1.0)  # read before the overflow
            with self.assertRaises(AttributeError):
                jg.NoSuchValue
            jg.close()


class Examples(unittest.TestCase):
    """The Python examples run as the host runs them, with the C++ examples' expected files."""

    def test_examples_through_inspect_run(self):
        inspect = os.environ.get("EXCHANGE_INSPECT")
        if not inspect:
            self.skipTest("EXCHANGE_INSPECT is not set")
        env = dict(os.environ, PYTHONPATH=os.path.join(ROOT, "python"), PYTHONDONTWRITEBYTECODE="1")
        for name in ("frame", "offset"):
            with self.subTest(name):
                expected = os.path.join(ROOT, "tests", "examples", name + ".expected")
                run = subprocess.run(
                    [inspect, "run", "--input", os.path.join(ROOT, "tests", "examples", "host.txt"),
                     "--expect", expected, os.path.join(ROOT, "examples", "python", name + ".py")],
                    env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
