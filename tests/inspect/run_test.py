#!/usr/bin/env python3
"""exchange-inspect run as a user runs it: info, check, draw, dump and diff on small exchange
files; where their output goes (files, links to the input, devices, FIFOs, a full or closed
standard output); what reaches a terminal from hostile names; pictures of extreme extents;
draw's memory over many files.

The pictures are checked as a person would look at them: rendered by a real SVG renderer
(rsvg-convert), and the pixels at known places of the drawing (a line's midpoint, a
circle's rightmost point, inside a filled solid, ink inside a text's frame) must show the
entity's colour, or the white background where nothing may be drawn.

    run_test.py PROGRAM WORK_FOLDER [--wine [--spawner SPAWN_CHILD.EXE]]

With --wine, PROGRAM is the Windows program, started with wine (WINEPREFIX and the locale
come from the environment) and given Windows paths; with --spawner, run is also given that
Windows command, which leaves a child running, and must end it. Prints one line per failed check and
'N passed, N failed' at the end; exits non-zero on any failure.
"""
import json
import os
import shutil
import stat
import subprocess
import sys
import threading
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
sys.dont_write_bytecode = True  # no cache folder in the sources
from checks import check, finish  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")

program, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
wine = "--wine" in sys.argv[3:]
measure_memory = not wine and "--no-memory" not in sys.argv[3:]
spawner = sys.argv[sys.argv.index("--spawner") + 1] if "--spawner" in sys.argv[3:] else None


def native_path(path):
    # Wine sees the whole Linux file system as drive Z:.
    return "Z:" + path.replace("/", "\\") if wine else path


class Given(str):
    """An argument given exactly as it stands, a path beginning with "/" too."""


CLOSED = "closed"  # standard output closed


def run(*args, locale=None, stdout=None, sigpipe=True):
    """Runs the program; returns (exit status, standard output, standard error) as text.
    locale, when given, is the LC_ALL it runs under; stdout, when given, a file object that
    takes standard output, or CLOSED (standard output then reads as empty); without sigpipe,
    a write to a pipe that has no reader fails instead of ending the program."""
    cmd = (["wine", program] if wine else [program]) + [
        native_path(a) if a.startswith("/") and not isinstance(a, Given) else a for a in args]
    out_path, err_path = os.path.join(work, "stdout"), os.path.join(work, "stderr")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        # Files, not pipes: a Wine server started by the run could hold a pipe open.
        env = dict(os.environ, LC_ALL=locale) if locale else None
        target = out if stdout is None else subprocess.DEVNULL if stdout is CLOSED else stdout
        status = subprocess.run(cmd, stdout=target, stderr=err, stdin=subprocess.DEVNULL,
                                timeout=300, env=env, restore_signals=sigpipe,
                                preexec_fn=(lambda: os.close(1)) if stdout is CLOSED else None
                                ).returncode
    read = lambda p: open(p, "rb").read().decode("utf-8", "replace")
    return status, read(out_path), read(err_path)


def fixture(name, folder=None, encoding=None):
    """A copy of a fixture in the work folder, re-encoded when asked ('cp932', 'utf-16-le')."""
    folder = folder or work
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name if encoding is None else encoding + "-" + name)
    data = open(os.path.join(FIXTURES, name), "rb").read()
    if encoding is not None:
        text = data[3:].decode("utf-8")
        data = (b"\xff\xfe" if encoding == "utf-16-le" else b"") + text.encode(encoding)
    open(path, "wb").write(data)
    return path


class Picture:
    """An SVG written by draw, rendered, with the host's coordinates mapped to pixels."""

    def __init__(self, svg_path):
        self.root = ET.parse(svg_path).getroot()  # raises when not well-formed
        x1, y1, x2, y2 = map(float, self.root.get("data-extents").split())
        self.x1, self.y2 = x1, y2
        self.scale = float(self.root.get("data-scale"))
        self.margin = float(self.root.get("data-margin"))
        png = svg_path + ".png"
        tools = dict(os.environ, LC_ALL="C.UTF-8")
        subprocess.run(["rsvg-convert", svg_path, "-o", png], check=True, env=tools)
        self.width, self.height = map(int, subprocess.run(
            ["convert", png, "-format", "%w %h", "info:"], capture_output=True, check=True,
            text=True, env=tools).stdout.split())
        self.rgb = subprocess.run(["convert", png, "-background", "white", "-flatten", "-depth",
                                   "8", "rgb:-"], capture_output=True, check=True,
                                  env=tools).stdout

    def pixel(self, x, y):
        """The colour at the host's point (x, y)."""
        px = int(self.margin + (x - self.x1) * self.scale)
        py = int(self.margin + (self.y2 - y) * self.scale)
        if not (0 <= px < self.width and 0 <= py < self.height):
            return None
        i = 3 * (py * self.width + px)
        return tuple(self.rgb[i:i + 3])

    def shows(self, x, y, want, tolerance=40):
        got = self.pixel(x, y)
        return got is not None and all(abs(g - w) <= tolerance for g, w in zip(got, want))

    def ink_in(self, x1, y1, x2, y2, want):
        """Some pixel of the frame from (x1, y1) to (x2, y2) shows the colour."""
        steps = 40
        return any(self.shows(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * j / steps, want, 60)
                   for i in range(steps + 1) for j in range(steps + 1))


WHITE = (255, 255, 255)

# every-kind.txt: each kind in its own cell of a 100 x 100 drawing, in a colour of its own.
# (what, x, y, colour): the pixel at (x, y) must show the colour.
EVERY_KIND = [
    ("line: midpoint", 12.5, 12.5, (0, 0, 255)),
    ("circle: rightmost point", 45.5, 12.5, (0, 192, 0)),
    ("circle: centre stays empty", 37.5, 12.5, WHITE),
    ("arc 0..180: top", 62.5, 20.5, (192, 0, 192)),
    ("arc 0..180: bottom is not drawn", 62.5, 4.5, WHITE),
    ("elliptic arc, flattened and tilted: halfway", 87.5 - 5 * 0.70711, 12.5 + 10 * 0.70711,
     (255, 0, 128)),
    ("elliptic arc: the part not drawn", 87.5 + 5, 12.5, WHITE),
    ("point", 37.5, 37.5, (192, 192, 0)),
    ("mark: centre", 62.5, 37.5, (255, 128, 255)),
    ("dimension: line midpoint", 87.5, 35, (0, 0, 0)),
    ("block reference: marker", 12.5, 62.5, (0, 128, 128)),
    ("two-point solid: midpoint", 37.5, 62.5, (255, 0, 0)),
    ("three-point solid: inside", 62.5, 60, (0, 255, 0)),
    ("four-point solid in colour number 104: inside", 87.5, 62.5, (0, 0, 255)),
    ("sc solid, quarter from 0 over 90: inside", 12.5 + 2.8, 87.5 + 2.8, (0, 0, 255)),
    ("sc solid: outside the quarter", 12.5 - 2.8, 87.5 - 2.8, WHITE),
    ("se solid, whole and flattened: inside", 37.5 + 6, 87.5, (255, 128, 0)),
    ("se solid: beyond its flattened side", 37.5, 87.5 + 6, WHITE),
    ("so ring: inside the ring", 62.5 + 6.5, 87.5, (0, 128, 128)),
    ("so ring: its hole", 62.5, 87.5, WHITE),
    ("sg ring, half from 0 over 180: inside", 87.5, 87.5 + 6.5, (128, 0, 128)),
    ("sg ring: the half not drawn", 87.5, 87.5 - 6.5, WHITE),
]


def test_draw_every_kind():
    src = fixture("every-kind.txt")
    svg = os.path.join(work, "every-kind.svg")
    status, _, err = run("draw", src, "-o", svg)
    check(status == 0, "draw every-kind: status %d (%s)" % (status, err))
    pic = Picture(svg)
    check(pic.root.find("{http://www.w3.org/2000/svg}g").get("id") == "file1",
          "draw: the file's group has the id file1")
    # The two corner points fix the extents: the drawing fills the picture but its margin.
    check((pic.x1, pic.y2) == (0, 100), "draw: fitted to the extents 0 .. 100")
    for what, x, y, colour in EVERY_KIND:
        check(pic.shows(x, y, colour), "draw: %s at (%g, %g) shows %s, not %s"
              % (what, x, y, colour, pic.pixel(x, y)))
    # Texts: ink of the text type's colour inside the frame (4 characters 4 wide, 0.5 apart).
    check(pic.ink_in(5, 30, 22.5, 36, (255, 0, 0)), "draw: ink inside the text's frame")
    check(pic.ink_in(82, 37, 90.5, 43, (255, 0, 0)), "draw: ink inside the dimension text")
    check(not pic.ink_in(5, 40, 22.5, 46, (255, 0, 0)), "draw: no text ink above the text")
    # A text running upwards (direction (0, 1)): its frame lies left of its first point.
    check(pic.ink_in(66, 26, 72, 34.5, (255, 0, 0)), "draw: ink inside a turned text's frame")
    check(not pic.ink_in(72.5, 26, 80.5, 32, (255, 0, 0)), "draw: no ink where it would lie unturned")


def test_draw_layers_and_files():
    src = fixture("every-kind.txt")
    # The line alone is on layer group 1, layer 0.
    cases = [(["--group", "0"], False, True), (["--layer", "1-0"], True, False),
             (["--group", "1", "--layer", "0-0"], True, True)]
    for options, line_shown, circle_shown in cases:
        svg = os.path.join(work, "layers.svg")
        status, _, err = run("draw", src, "-o", svg, *options)
        check(status == 0, "draw %s: status %d (%s)" % (options, status, err))
        pic = Picture(svg)
        check(pic.shows(12.5, 12.5, (0, 0, 255)) == line_shown,
              "draw %s: the line %s" % (options, "shown" if line_shown else "hidden"))
        check((pic.pixel(45.5, 12.5) not in (None, WHITE)) == circle_shown,
              "draw %s: the circle %s" % (options, "shown" if circle_shown else "hidden"))
    status, _, _ = run("draw", src, "-o", os.path.join(work, "x.svg"), "--layer", "1")
    check(status == 2, "draw --layer 1: a layer without its group is refused")

    # Two files over one another: each in its group, each colour taken halfway to its tint.
    second = os.path.join(work, "second.txt")
    open(second, "wb").write(b"lc2\r\nlw6\r\n40 50 60 50\r\n")
    svg = os.path.join(work, "two.svg")
    status, _, err = run("draw", src, second, "-o", svg)
    check(status == 0, "draw two files: status %d (%s)" % (status, err))
    pic = Picture(svg)
    ids = [g.get("id") for g in pic.root.findall("{http://www.w3.org/2000/svg}g")]
    check(ids == ["file1", "file2"], "draw two files: groups %s" % ids)
    check(pic.shows(12.5, 12.5, (110, 10, 157), 20), "draw two files: the first file's tint")
    check(pic.shows(50, 50, (0, 45, 110), 20), "draw two files: the second file's tint")


def test_info():
    cases = [  # (encoding of the copy, what info says)
        (None, "UTF-8 with a byte-order mark"),
        ("cp932", "ANSI code page 932"),
        ("utf-16-le", "UTF-16 LE"),
    ]
    for encoding, said in cases:
        status, out, err = run("info", fixture("header.txt", encoding=encoding))
        check(status == 0, "info %s: status %d (%s)" % (encoding, status, err))
        for want in [said, "lines  40", "C:\\図面\\テスト 用\\平面図.drw", "axis angle (hk)         12.5",
                     "layer group 2, layer B, colour 5, line type 2, width 4",
                     "text type 0 (free: width 3, height 4, spacing 0.5, colour 6)",
                     "font \"<ＭＳ 明朝>\"", "group 0  \"基本 設計\"", "layer A-B  \"別 層\"",
                     "layer 2-B  \"\"  state 3  entities 3", "line  3", "text  1",
                     "dimension  1", "index points  3 records read", "7  10 20  suffix ci",
                     "entries 0..9: 0 255 65280 16711680"]:
            check(want in out, "info %s: shows %r" % (encoding, want))
    status, out, _ = run("info", fixture("every-kind.txt"))
    check("extents  x 0 .. 100, y 0 .. 100" in out, "info: the extents of every kind")
    check(all(("  %s  1\n" % k) in out for k in
              ["circle", "mark", "dimension", "block", "solid2", "solid3",
               "solid4", "solidC", "solidE", "solidO", "solidG"]) and "  point  3\n" in out
          and "  arc  2\n" in out and "  text  2\n" in out,
          "info: the count of each kind")
    status, _, err = run("info", os.path.join(work, "missing.txt"))
    check(status == 2 and "missing.txt" in err, "info on a missing file: status 2, named")


def test_dump():
    status, out, err = run("dump", fixture("header.txt"))
    check(status == 0, "dump: status %d (%s)" % (status, err))
    d = json.loads(out)
    v = d["values"]
    check(v["ZumenFile"] == "C:\\図面\\テスト 用\\平面図.drw" and v["Jikukaku"] == 12.5
          and v["CurFont"] == "<ＭＳ 明朝>" and v["LayStat"][2 * 16 + 11] == 3,
          "dump: header values and tables")
    check([p["no"] for p in v["IPoints"]] == [7, 12, 99], "dump: the index points by number")
    kinds = [e["kind"] for e in d["entities"]]
    check(kinds == ["line", "line", "line", "text", "dimension"], "dump: arrival order %s" % kinds)
    first = d["entities"][0]
    check(first["att"]["Attr"] == 5 and first["att"]["IPNo"] == 7 and first["x2"] == 30,
          "dump: the first line's attributes and values")
    check(d["entities"][3]["st"] == "文字 \"と\" 空白", "dump: a text with quotes and blanks")
    check(d["counts"]["line"] == 3 and d["counts"]["EntN"] == 5, "dump: the counts")


def test_japanese_folder():
    # Paths with a Japanese folder name, in and out, through every subcommand.
    folder = os.path.join(work, "図面 フォルダ")
    src = fixture("every-kind.txt", folder)
    svg, js = os.path.join(folder, "絵.svg"), os.path.join(folder, "中身.json")
    status, out, err = run("info", src)
    check(status == 0 and "entities  19" in out, "info in a Japanese folder (%s)" % err)
    status, _, err = run("draw", src, "-o", svg)
    check(status == 0 and os.path.isfile(svg), "draw into a Japanese folder (%s)" % err)
    if os.path.isfile(svg):
        check(Picture(svg).shows(12.5, 12.5, (0, 0, 255)), "draw in a Japanese folder: the line")
    status, _, err = run("dump", src, "-o", js)
    check(status == 0 and os.path.isfile(js) and len(json.load(open(js))["entities"]) == 19,
          "dump into a Japanese folder (%s)" % err)


def test_check():
    # Each planted fault is reported at its line, and only those lines.
    status, out, err = run("check", fixture("check-faults.txt"))
    numbers = [l.split("check-faults.txt:", 1)[1].split(":")[0] for l in out.splitlines()
               if "check-faults.txt:" in l]
    lines = sorted({int(n) for n in numbers if n.isdigit()})
    check(status == 1 and lines == [3, 4, 5, 6, 7, 8, 9, 11, 13],
          "check: the planted faults at their lines: status %d, lines %s (%s)" % (status, lines, err))
    check("    xyz 1 2\n" in out and "9 findings" in out, "check: the line's text and the summary")
    status, out, _ = run("check", fixture("check-overflow.txt"))
    check(status == 1 and "check-overflow.txt:2: load stopped" in out
          and "the load stopped at line 2" in out, "check: a real beyond the double range")
    # Clean files: a host's file, and what the output commands wrote (the examples' output),
    # also in a Japanese folder and as UTF-16.
    examples = os.path.join(HERE, "..", "examples")
    for path in [fixture("every-kind.txt"), fixture("every-kind.txt", encoding="utf-16-le"),
                 fixture("every-kind.txt", os.path.join(work, "図面 フォルダ")),
                 os.path.join(examples, "frame.expected"), os.path.join(examples, "gather.expected")]:
        status, out, err = run("check", path)
        check(status == 0 and "nothing to report" in out,
              "check %s: status %d, %s%s" % (os.path.basename(path), status, out[:300], err))
    status, _, err = run("check", os.path.join(work, "missing.txt"))
    check(status == 2 and "missing.txt" in err, "check on a missing file: status 2, named")


# diff: (what, file A, file B, status, added, removed, differing current attributes).
# "lc" first gives the current colour, a later one only the entities' colour.
BASE = "lc5\r\nlc1\r\n0 0 10 0\r\nci 5 5 2\r\n0 0 10 0\r\nch 1 2 1 0 \"図面\r\n"
DIFF_CASES = [
    ("the same file", BASE, BASE, 0, {}, {}, {}),
    ("reordered", BASE,
     "lc5\r\nlc1\r\nch 1 2 1 0 \"図面\r\n0 0 10 0\r\nci 5 5 2\r\n0 0 10 0\r\n", 0, {}, {}, {}),
    ("a circle added", BASE, BASE + "ci 1 1 1\r\n", 1, {"circle": 1}, {}, {}),
    ("a text removed", BASE, BASE.replace("ch 1 2 1 0 \"図面\r\n", ""), 1, {}, {"text": 1}, {}),
    ("a text changed", BASE, BASE.replace("図面", "図 面"), 1, {"text": 1}, {"text": 1}, {}),
    ("one of two equal lines removed", BASE, BASE.replace("0 0 10 0\r\n", "", 1), 1, {},
     {"line": 1}, {}),
    ("an equal line added twice", BASE, BASE + "0 0 10 0\r\n0 0 10 0\r\n", 1, {"line": 2}, {}, {}),
    ("the entities' colour changed", BASE, BASE.replace("lc1", "lc2"), 1,
     {"line": 2, "circle": 1}, {"line": 2, "circle": 1}, {}),  # a text's colour is its type's
    ("the current colour changed", BASE, BASE.replace("lc5", "lc7"), 1, {}, {},
     {"CurCol": {"before": 5, "after": 7}}),
    ("the current layer group and layer", "lg2\r\nly3\r\nlg0\r\nly0\r\n" + BASE,
     "lg4\r\nlyA\r\nlg0\r\nly0\r\n" + BASE, 1, {},
     {}, {"CurLGrp": {"before": 2, "after": 4}, "CurLay": {"before": 3, "after": 10}}),
]


def test_diff():
    a, b = os.path.join(work, "a.txt"), os.path.join(work, "b.txt")
    for what, text_a, text_b, want_status, added, removed, current in DIFF_CASES:
        open(a, "wb").write(text_a.encode("cp932"))
        open(b, "wb").write(text_b.encode("cp932"))
        status, out, err = run("diff", a, b, "--json")
        got = json.loads(out) if status in (0, 1) else {}
        # The entities listed, as the text shows them: one per entity counted, of its kind.
        listed = {}
        for side, key in (("added", "addedEntities"), ("removed", "removedEntities")):
            for e in got.get(key, []):
                listed.setdefault(side, {}).setdefault(e["kind"], 0)
                listed[side][e["kind"]] += 1
        check(status == want_status and listed == {k: v for k, v in (("added", added), ("removed", removed)) if v}
              and {k: got.get(k) for k in ("same", "added", "removed", "currentAttributes")}
              == {"same": want_status == 0, "added": added, "removed": removed, "currentAttributes": current},
              "diff %s: status %d, %s%s" % (what, status, out, err))
    # A command's result read as the host reads it, with the first file's current attributes in
    # force: the circle written again without the "lg", "ly" and "lc" it repeats is the same.
    open(a, "wb").write(b"lg1\r\nly2\r\nlc3\r\nci 0 0 5\r\n")
    open(b, "wb").write(b"ci 0 0 5\r\n")
    status, out, _ = run("diff", a, b)
    check(status == 1 and "removed  1 (circle 1)" in out, "diff of a result on its own: %s" % out)
    status, out, _ = run("diff", "--as-result", a, b)
    check(status == 0 and out.endswith("the same\n"), "diff --as-result: %s" % out)
    # The text form: the first ones in full, with their place in their file, then a count.
    open(a, "wb").write(BASE.encode("cp932"))
    open(b, "wb").write((BASE + "".join("ci %d 1 1\r\n" % k for k in range(1, 13))).encode("cp932"))
    status, out, _ = run("diff", a, b)
    check(status == 1 and "added  12 (circle 12)" in out and "removed  0\n" in out
          and "  + circle #5  {" in out and '"cx":1.0,' in out and '"cx":10.0,' in out
          and '"cx":11.0,' not in out and "... and 2 more" in out and out.endswith("different\n"),
          "diff as text: %s" % out)
    status, out, _ = run("diff", b, a)
    check(status == 1 and "removed  12 (circle 12)" in out and "  - circle #5" in out,
          "diff the other way: %s" % out)
    status, out, _ = run("diff", a, a)
    check(status == 0 and out.endswith("current attributes  the same\nthe same\n"),
          "diff of a file with itself: %s" % out)
    for missing in [(a, os.path.join(work, "missing.txt")), (os.path.join(work, "missing.txt"), a),
                    (a, work)]:
        status, _, err = run("diff", *missing)
        check(status == 2 and "exchange-inspect: " in err, "diff %s: status %d" % (missing, status))
    # Files that are no exchange files at all load as empty ones: they are no two equal
    # drawings. An empty file is an exchange file without records.
    noise = bytes((k * 7919 + 13) % 251 for k in range(3000))
    picture = b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0"
    for what, content, want_status, said in [("random bytes", noise, 2, "not an exchange file"),
                                             ("a PNG", picture, 2, "not an exchange file"),
                                             ("an empty file", b"", 0, "")]:
        open(a, "wb").write(content)
        open(b, "wb").write(content)
        status, out, err = run("diff", a, b)
        check(status == want_status and said in err and ("the same" in out) == (status == 0),
              "diff of %s with itself: status %d, %s%s" % (what, status, out, err))


def test_paths_beginning_with_slash():
    # A path such as /home/user/plan.txt is a file on every system (Windows programs get such
    # paths under Wine, or from an MSYS shell); on Windows our own options work in the "/" form.
    a, b = fixture("every-kind.txt"), fixture("header.txt")
    status, out, err = run("info", Given(a))
    check(status == 0 and "entities  19" in out, "info on %s: status %d (%s)" % (a, status, err))
    status, out, err = run("diff", Given(a), Given(b), *([Given("/json")] if wine else ["--json"]))
    check(status == 1 and "added" in json.loads(out or "{}"),
          "diff of two paths beginning with / as JSON: status %d (%s)" % (status, err))


def test_code_pages():
    # A host's file in code page 932 (no mark) where the locale says UTF-8: every line with
    # Japanese text is reported, and 932 is named; chosen, it reads clean and right.
    src = fixture("header.txt", encoding="cp932")
    text = open(os.path.join(FIXTURES, "header.txt"), encoding="utf-8-sig").read()
    japanese = [n for n, line in enumerate(text.splitlines(), 1) if any(ord(c) > 127 for c in line)]
    if not wine:  # a UTF-8 locale is the Linux case; Wine's code page follows LC_ALL otherwise
        status, out, err = run("check", src, locale="C.UTF-8")
        reported = sorted({int(l.split(":")[-3]) for l in out.splitlines()
                           if l.endswith("does not hold are read as U+FFFD (\ufffd)")})
        check(status == 1 and reported == japanese and
              "code page 932 reads the whole file cleanly: choose it with --code-page 932" in out,
              "check 932 under UTF-8: status %d, lines %s, not %s\n%s%s"
              % (status, reported, japanese, out, err))
        status, out, _ = run("info", src, locale="C.UTF-8")
        check("encoding  ANSI code page 65001" in out, "info 932 under UTF-8 names 65001")
        for subcommand, name, want in [("info", "header.txt", "テスト"),
                                       ("dump", "header.txt", "テスト"),
                                       ("check", "every-kind.txt", "nothing to report")]:
            path = fixture(name, encoding="cp932")
            status, out, err = run(subcommand, "--code-page", "932", path, locale="C.UTF-8")
            check(status == 0 and "\ufffd" not in out and want in out,
                  "%s --code-page 932 under UTF-8: status %d (%s)" % (subcommand, status, err))
            status, out, err = run(subcommand, path, locale="C.UTF-8")
            check("\ufffd" in out, "%s under UTF-8 shows U+FFFD (%s)" % (subcommand, err))
        status, out, _ = run("info", src, "--code-page", "932", locale="C.UTF-8")
        check("encoding  ANSI code page 932" in out, "info --code-page 932 names 932")
        d = json.loads(run("dump", "--code-page", "932", src, locale="C.UTF-8")[1])
        check(d["values"]["ZumenFile"] == "C:\\図面\\テスト 用\\平面図.drw"
              and d["entities"][3]["st"] == "文字 \"と\" 空白", "dump --code-page 932: the texts")
    # The other way, on every system: UTF-8 without a mark, read as UTF-8 when chosen.
    src = fixture("header.txt", encoding="utf-8")
    status, out, err = run("dump", "--code-page", "65001", src)
    check(status == 0 and json.loads(out)["values"]["CurFont"] == "<ＭＳ 明朝>",
          "dump --code-page 65001 of UTF-8 without a mark (%s)" % err)
    status, out, err = run("diff", "--code-page", "65001", src, fixture("header.txt"))
    check(status == 0, "diff --code-page 65001: the same as with the mark: %s%s" % (out, err))
    status, _, err = run("info", "--code-page", "437", src)
    check(status == 2 and "437" in err, "--code-page 437 is refused (%s)" % err)


def write_exchange(path, text):
    """An exchange file of the text, in UTF-8 with the byte-order mark."""
    open(path, "wb").write(b"\xef\xbb\xbf" + text.encode("utf-8"))


def leftovers(folder):
    """Files a writer left beside its target."""
    return [n for n in os.listdir(folder) if n.startswith(".~")]


def test_outputs():
    src = fixture("every-kind.txt")
    original = open(src, "rb").read()
    unchanged = lambda: open(src, "rb").read() == original
    folder = os.path.join(work, "outputs")
    os.makedirs(folder)
    # The input under other names: a hard link, a symbolic link, a path through "..".
    hard, soft = os.path.join(folder, "hard.txt"), os.path.join(folder, "soft.txt")
    os.link(src, hard)
    os.symlink(src, soft)
    dotted = os.path.join(folder, "..", os.path.basename(src))
    other = fixture("header.txt")
    for args in [("draw", src, "-o", src), ("draw", src, "-o", hard), ("dump", src, "-o", soft),
                 ("dump", src, "-o", dotted), ("draw", other, src, "-o", hard)]:
        status, _, err = run(*args)
        check(status == 2 and "is the input file" in err and unchanged()
              and os.path.samefile(hard, src) and os.path.islink(soft),
              "%s onto the input: refused, the input kept (status %d, %s)" % (args[:-1], status, err))
    if not wine:  # under Wine, a standard output opened by Linux is not seen as that file
        with open(src, "ab") as append:  # standard output appended to the input
            status, _, err = run("dump", src, stdout=append)
        check(status == 2 and "standard output is the input file" in err and unchanged(),
              "dump >> the input: refused (status %d, %s)" % (status, err))

    # A failure after the output was named leaves what was there, and nothing beside it.
    existing = os.path.join(folder, "existing.out")
    missing = os.path.join(folder, "missing.txt")
    for args in [("draw", src, missing, "-o", existing), ("dump", missing, "-o", existing)]:
        open(existing, "wb").write(b"what was there")
        status, _, _ = run(*args)
        check(status == 2 and open(existing, "rb").read() == b"what was there"
              and leftovers(folder) == [],
              "%s failing: the output kept (status %d, %s)" % (args[0], status, leftovers(folder)))
    # A regular file is replaced whole.
    status, _, err = run("dump", src, "-o", existing)
    check(status == 0 and json.load(open(existing))["counts"]["EntN"] == 19
          and leftovers(folder) == [], "dump over a file: replaced (%s)" % err)

    if wine:
        return  # devices, FIFOs and a closed descriptor are the POSIX side's
    # A device node that takes nothing (as /dev/full): the failure is reported, the node stays.
    node = os.path.join(folder, "full")
    if os.geteuid() == 0:
        os.mknod(node, stat.S_IFCHR | 0o666, os.makedev(1, 7))
    else:
        node = "/dev/full"
    for args in [("dump", src, "-o", node), ("draw", src, "-o", node)]:
        status, _, err = run(*args)
        check(status == 2 and "writing failed" in err and stat.S_ISCHR(os.stat(node).st_mode),
              "%s into a full device: status %d, the node kept (%s)" % (args[0], status, err))
    # Standard output full, or closed: every subcommand says so, status 2.
    for args in [("info", src), ("check", src), ("dump", src), ("draw", src, "-o", "-"),
                 ("diff", src, other)]:
        with open("/dev/full", "wb") as full:
            status, _, err = run(*args, stdout=full)
        check(status == 2 and "standard output: writing failed" in err,
              "%s > /dev/full: status %d (%s)" % (args[0], status, err))
        status, _, err = run(*args, stdout=CLOSED)
        check(status == 2 and "standard output: writing failed" in err,
              "%s with standard output closed: status %d (%s)" % (args[0], status, err))
    # A FIFO: written through to its reader; one whose reader leaves early is not removed.
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    got = []
    reader = threading.Thread(target=lambda: got.append(open(fifo, "rb").read()))
    reader.start()
    status, _, err = run("draw", src, "-o", fifo)
    reader.join(60)
    check(status == 0 and got and got[0].startswith(b"<?xml") and got[0].endswith(b"</svg>\n")
          and stat.S_ISFIFO(os.stat(fifo).st_mode), "draw into a FIFO (%s)" % err)
    big = os.path.join(folder, "big.txt")  # a picture larger than a pipe holds
    write_exchange(big, "".join("%d 0 %d 10\r\n" % (k, k) for k in range(5000)))
    leaver = threading.Thread(target=lambda: open(fifo, "rb").close())
    leaver.start()
    status, _, err = run("draw", big, "-o", fifo, sigpipe=False)
    leaver.join(60)
    check(status == 2 and "writing failed" in err and stat.S_ISFIFO(os.stat(fifo).st_mode),
          "draw into a FIFO whose reader leaves: status %d, the FIFO kept (%s)" % (status, err))


# Characters that could act on a terminal, and how the inspector shows them.
TERMINAL_CHARACTERS = [  # (what, character, shown as)
    ("escape", "\x1b", "\\x1B"),
    ("bell", "\x07", "\\x07"),
    ("delete", "\x7f", "\\x7F"),
    ("C1 control sequence introducer", "\u009b", "\\u009B"),
    ("C1 next line", "\u0085", "\\u0085"),
    ("Arabic letter mark", "\u061c", "\\u061C"),
    ("left-to-right mark", "\u200e", "\\u200E"),
    ("right-to-left override", "\u202e", "\\u202E"),
    ("first strong isolate", "\u2068", "\\u2068"),
    ("pop directional isolate", "\u2069", "\\u2069"),
]


def test_terminal_escaping():
    folder = os.path.join(work, "terminal")
    os.makedirs(folder)
    empty = os.path.join(folder, "empty.txt")
    write_exchange(empty, "")
    for what, c, shown in TERMINAL_CHARACTERS:
        # Windows takes no C0 control or DEL in a file name.
        in_name = c if not wine or ord(c) > 0x7f else ""
        path = os.path.join(folder, "name%s %d.txt" % (in_name, ord(c)))
        # The drawing's file name, a layer group's and a layer's name, the font, a line that
        # is no record, and a text.
        write_exchange(path, "file=d{0}.drw\r\nlgnG{0}\r\nlynL{0}\r\ncn\"$F{0}\r\nxyz{0} 1 2\r\n"
                             "0 0 10 0\r\nch 0 0 1 0 \"T{0}\r\n".format(c))
        # The reader takes a C0 control in a name for a blank: only check's line keeps it.
        in_values = 4 if ord(c) >= 0x20 else 0
        for args, times in [(("info", path), in_values + (in_name != "")),
                            (("check", path), 1 + (in_name != "")),
                            (("diff", empty, path), in_name != ""),
                            (("info", os.path.join(folder, "missing%s.txt" % c)), 1)]:
            status, out, err = run(*args)
            seen = out + err
            check(c not in seen and seen.count(shown) >= times,
                  "%s: %s shows %s as %s at least %d times: %r" % (args[0], what, repr(c), shown,
                                                                   times, seen[:600]))


# Extents no plain scale can take: each still gives a picture of finite, positive size that
# a renderer draws. (what, records, something must show)
EXTENTS = [
    ("a line across the whole double range", "-1e308 0 1e308 0", True),
    ("corners near both ends of the double range", "-1.7e308 -1.7e308 1.7e308 1.7e308", True),
    ("a line shorter than 5e-306", "0 0 4e-306 0", False),
    ("a line of a few of the smallest steps", "0 0 2e-323 0", False),
    ("a circle far out, smaller than the step there", "ci 1e300 1e300 1e-300", False),
]


def test_draw_extremes():
    for what, records, shows in EXTENTS:
        src = os.path.join(work, "extreme.txt")
        write_exchange(src, records + "\r\n")
        svg = os.path.join(work, "extreme.svg")
        status, _, err = run("draw", src, "-o", svg)
        check(status == 0, "draw %s: status %d (%s)" % (what, status, err))
        pic = Picture(svg)
        w, h = float(pic.root.get("width")), float(pic.root.get("height"))
        box = [float(v) for v in pic.root.get("viewBox").split()]
        check(0 < w < 1e6 and 0 < h < 1e6 and box == [0, 0, w, h] and pic.width > 0
              and pic.height > 0, "draw %s: size %g x %g, viewBox %s, rendered %d x %d"
              % (what, w, h, box, pic.width, pic.height))
        if shows:
            check(any(b != 255 for b in pic.rgb), "draw %s: something is drawn" % what)


def peak_memory_kib(*args):
    """The program's exit status and its peak resident memory in KiB."""
    pid = os.posix_spawn(program, [program, *args], os.environ, file_actions=[
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss


def test_draw_memory():
    # Files are read one at a time: many take no more memory than one.
    src = fixture("every-kind.txt")
    svg = os.path.join(work, "memory.svg")
    status_one, one = peak_memory_kib("draw", src, "-o", svg)
    status_many, many = peak_memory_kib("draw", *[src] * 200, "-o", svg)
    check(status_one == 0 and status_many == 0 and many <= one + 8 * 1024,
          "draw of 200 files: %d KiB at the peak, of one: %d KiB" % (many, one))


def test_failures():
    status, _, err = run("draw", fixture("every-kind.txt"), "-o",
                         os.path.join(work, "no such folder", "x.svg"))
    check(status == 2 and "cannot be created" in err, "draw into a missing folder: status 2")
    # Anything but a regular file is "not a file", to check as to info.
    fifo = os.path.join(work, "a-fifo")
    if not wine:
        os.mkfifo(fifo)
    for subcommand in ("info", "check"):
        for what in [work] + ([] if wine else [fifo, Given("/dev/zero")]):
            status, _, err = run(subcommand, what)
            check(status == 2 and "not a file" in err,
                  "%s on %s: status %d, %s" % (subcommand, what, status, err))
    status, _, err = run("info", "--code-page", "", fixture("every-kind.txt"))
    check(status == 2 and "--code-page" in err, "an empty --code-page: status %d, %s" % (status, err))
    status, _, _ = run("frobnicate")
    check(status == 2, "an unknown subcommand: status 2")
    status, out, _ = run("draw", "--help")
    check(status == 0 and "degrees" in out, "draw --help says angles are degrees")
    check("at most 1e300 pixels per unit" in out, "draw --help says where the scale stops")
    status, out, _ = run("--help")
    check(status == 0 and "docs/format.md" in out, "--help names the format reference")


def test_run_ends_children():
    # A child that the command leaves running is ended, whether or not the job object that
    # Wine gives the command holds it.
    def children():
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                line = open("/proc/%s/cmdline" % pid, "rb").read().replace(b"\0", b" ").lower()
            except OSError:
                continue
            if b"kept-spawner" in line and b"child" in line:
                found.append(int(pid))
        return found
    src = fixture("every-kind.txt")
    command = os.path.join(work, "spawner", "spawn_child.exe")
    os.makedirs(os.path.dirname(command))
    shutil.copy(spawner, command)
    status, out, err = run("run", "--keep", os.path.join(work, "kept-spawner"), "--timeout", "60",
                           "--input", src, command)
    left = children()
    check(status == 0 and left == [], "run of a command that leaves a child: status %d, running %s, %s%s"
          % (status, left, out, err))
    for pid in left:
        os.kill(pid, 9)


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
tests = [test_draw_every_kind, test_draw_layers_and_files, test_info, test_dump,
         test_japanese_folder, test_check, test_diff, test_paths_beginning_with_slash,
         test_code_pages, test_outputs, test_terminal_escaping, test_draw_extremes, test_failures]
if measure_memory:
    tests.append(test_draw_memory)  # not under Wine, whose own memory would hide the program's
if spawner:
    tests.append(test_run_ends_children)
for test in tests:
    try:
        test()
    except Exception as e:  # a crash of one test is a failure, the others still run
        check(False, "%s: %s: %s" % (test.__name__, type(e).__name__, e))
finish()
