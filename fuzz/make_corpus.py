#!/usr/bin/env python3
"""Writes the committed seed corpora of the fuzz targets: fuzz/corpus/ for the reader and
the save, fuzz/corpus-numbers/ for the number routines.

Three kinds of seeds: the exchange fixtures of the unit tests, small realistic files from bench/reader/make_exchange_file.py in
every encoding the reader detects (code page 932 without a mark, UTF-8 with its mark,
UTF-16 little- and big-endian with theirs), and hand-made files that each bring one
corner of the format: line ends, NUL, broken encodings, every record with too few and
too many fields, numbers at the edges of their syntax, the 400-field limit.

Run it again after changing the generator; the output is deterministic:
    python3 fuzz/make_corpus.py
"""

import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")

generator_module = importlib.util.spec_from_file_location(
    "make_exchange_file", os.path.join(HERE, "..", "bench", "reader", "make_exchange_file.py"))
gen = importlib.util.module_from_spec(generator_module)
generator_module.loader.exec_module(gen)

CRLF = "\r\n"


def generated(seed, entities, encoding):
    codec, mark = gen.ENCODINGS[encoding]
    chunks = []
    w = gen.Writer(seed, entities)
    w.header()
    w.entities(lambda lines: chunks.append("".join(l + CRLF for l in lines)))
    return mark + "".join(chunks).encode(codec)


def lines(*rows, end=CRLF):
    return "".join(r + end for r in rows)


def cp932(text):
    return text.encode("cp932")


def utf8(text):
    return b"\xef\xbb\xbf" + text.encode("utf-8")


EVERY_RECORD = lines(
    "file=C:\\図面 データ\\平面図 (案).drw",
    "hk 12.5",
    "hs " + " ".join(["100"] * 15 + ["33.3333333333333"]),
    "hzs 841 594",
    "hcw 2 2.5 3 3.5 4 5 6 7 8 10",
    "hch 2 2.5 3 3.5 4 5 6 7 8 10",
    "hcd 0 0 0.5 0.5 0.5 1 1 1 1.5 2",
    "hcc 1 1 2 2 3 4 5 6 7 8",
    "hrgb 16777215 0 49344 0 49152 12632064 12583104 16711680",
    "hn -100 -50 30000.5 21000",
    "bz",
    "lg3", "lyA", "lc5", "lt2", "lw25", "cn0 2.5 3 0.5 4", 'cn"$ＭＳ ゴシック', "cc4", "pn7",
    "lg3 2", "lgn構造 躯体", "lyA 1", "lyn壁 芯",
    "hp7ci 100 200", "hp12- 1.5 2.5", "hp3ln 0 0", "hp99ch -1 -1", "hp5 10 10",
    "hhp12ln", "z1", "z3",
    "0 0 1000 0",
    "pl", "0 0 10 0", "10 0 10 10", "10 10 0 10", "#",
    "msg", "0 0 1820 0", 'cs 910 100 400 0 "1,820',
    "ci 10 10 5",
    "ci 10 10 5 0 90 1 0",
    'ch 0 0 100 0 "居間 (12帖) "quoted" ',
    'cv 0 0 6.12323399573677E-17 100 "縦書き',
    'c2 0 0 100 0 "',
    "pt 5 5",
    "pt 5 5 1.5 45 3",
    "BL 100 200 扉_W900",
    'BL 100 200 "片引戸 W1800',
    "lc10 12632256",
    "sl 0 0 100 0",
    "sl 0 0 100 0 0 100",
    "sl 0 0 100 0 100 100 0 100",
    "sc 0 0 50 1 0 0 360 100",
    "se 0 0 50 0.5 30 0 180 0",
    "so 0 0 100 1 0 0 360 40",
    "sg 0 0 100 0.5 10 20 300 40",
    "h#comment", "hq", "msg")

COUNTS = lines(
    # each keyword with a field short, exact, and one too many
    "hk", "hs 1 2 3", "hzs 1", "hcw 1 2 3 4 5 6 7 8 9", "hcc 1 2 3 4 5 6 7 8 9 10 11 12",
    "hrgb 1 2 3 4 5 6 7", "hn 1 2 3",
    "ci 1 2", "ci 1 2 ", "ci 1 2 3 ", "ci 1 2 3 4 5 6", "ci 1 2 3 4 5 6 7 8 9",
    "pt 1", "pt 1 2 3", "pt 1 2 3 4 5 6 7",
    "sl 1 2 3", "sl 1 2 3 4 5", "sl 1 2 3 4 5 6 7", "sl 1 2 3 4 5 6 7 8 9 10",
    "sc 1 2 3 4 5 6 7", "so 1 2 3 4 5 6 7 8 9 10",
    "BL 1 2", 'ch 1 2 3 "four', 'ch 1 2 3 4"no blank', "x y z w", "1 2 3", "1 2 3 4 5",
    "LC5", "Ci 1 2 3", "bl 1 2 name", "lg", "ly", "lgG", "lyz", "lga", "cc9", "cc12", "cc",
    "hp 1 2", "hp0 1 2", "hp100 1 2", "hp-5 1 2", "hp7lnci 1 2", "hp7ch- 1 2", "hhp", "hhpln",
    "hhp5ci", "hhplnln", "cn$", 'cn"$', "cn", "cn0 1 2 3", "cn11", "cn-1", "lc10", "lc10 x",
    "lc10 1 2", "file=", "xfile=abc", "z6", "z1 z2")

NUMBERS = lines(
    "1e308 -1E308 1.7976931348623157e308 -0",
    "4.9e-324 1e-400 -2.2250738585072014e-308 0.",
    ". E5 +1 -.5",
    "1.5e 1e+ 1e- --1",
    "$FF 0x10 0X1f x7",
    "lc$A", "lc0x1F", "lw-2147483648", "lt2147483648", "pn99999999999",
    "lc10 $FFFFFF", "hcc $1 x2 0x3 -4 +5 6 7 8 9 10",
    "hp12 1e400 2",
    "1 2 3 1e999",
    "ci 1 2 3 4 5 6 1.8e308",
    "0001 0.10000000000000001 123456789012345678901234567890 1e-5")

SPLITTING = lines(
    "   ", '"', '  "', "\t1\t2\t3\t4\t", "1  2   3    4", "ci\u30001 2 3",
    'ch 1 2 3 4 "tab\there', "file=C:\\a b\\c=d.drw", 'x"y"z', '= " =', "a=b c d",
    "ｱｲｳｴｵ ｶﾞｷﾞ 1 2", "ch 1 2 3 4 \"\U0001F600 絵文字", "lgn", "lyn  a  b  ",
    "\x01\x02ci 1 2 3\x7f", "ci 1 2 3\x1b")

FIELDS_400 = lines(
    "hrgb " + " ".join(str(i) for i in range(399)),
    "hrgb " + " ".join(str(i) for i in range(450)),
    " ".join(["1"] * 401),
    "x" + " y" * 420)

ATTR_STATE = lines(
    "pl", "1 2 3 4", "lc3", "5 6 7 8", "pl", "1 1 2 2", "#", "3 3 4 4",
    "msg", 'ch 0 0 10 0 "plain', "msg", "1 2 3 4", "5 6 7 8", 'cs 0 0 10 0 "dim',
    "msg", "pl", "1 2 3 4", 'cs 0 0 1 0 "after pl',
    "z1", "z1", "z5", "hhp3", "ci 0 0 1", "0 0 1 1",
    "cn3", 'ch 0 0 1 0 "type 3', "cn0 1 1 0 2", 'ch 0 0 1 0 "free', "cn12", 'ch 0 0 1 0 "x',
    "sl 0 0 0 0 5 5 5 5", "sl 0 0 1e-13 0 5 5 6 6", "sl 0 0 0 0 0 0 0 0",
    "sl 1 1 2 2 2 2", "sl 1 1 1 1 2 2", "sl 0 0 5 0 5 5 0 0", "sl 0 0 5 0 0 0 9 9")

# UTF-16 text with a lone high surrogate, a lone low one and a pair.
SURROGATES_LE = (b"\xff\xfe" + 'ch 0 0 1 0 "a'.encode("utf-16-le") + b"\x00\xd8" +
                 "b".encode("utf-16-le") + b"\x00\xdc" + "\r\n".encode("utf-16-le") +
                 'ch 0 0 1 0 "\U00020B9F'.encode("utf-16-le") + b"\r\x00")

SEEDS = {
    "every-record-cp932.txt": cp932(EVERY_RECORD),
    "every-record-utf8.txt": utf8(EVERY_RECORD),
    "every-record-utf16le.txt": b"\xff\xfe" + EVERY_RECORD.encode("utf-16-le"),
    "every-record-utf16be.txt": b"\xfe\xff" + EVERY_RECORD.encode("utf-16-be"),
    "field-counts.txt": cp932(COUNTS),
    "numbers.txt": cp932(NUMBERS),
    "splitting-utf8.txt": utf8(SPLITTING),
    "fields-400.txt": cp932(FIELDS_400),
    "groups-and-state.txt": cp932(ATTR_STATE),
    "line-ends-mixed.txt": b"lc1\rlc2\nlc3\r\n\r\n\n\r0 0 1 1\n\r1 1 2 2",
    "line-ends-cr-only-utf8.txt": b"\xef\xbb\xbflg1\rly2\rci 1 2 3\r\r",
    "nul-in-text.txt": b"lc4\r\n0 0 1 1\x00\r\n2 2 3 3\r\n",
    "nul-in-utf16.txt": b"\xff\xfe" + "lc4\r\n0 0 1 1".encode("utf-16-le") + b"\x00\x00" +
                        "\r\n2 2 3 3\r\n".encode("utf-16-le"),
    "empty.txt": b"",
    "mark-only-utf8.txt": b"\xef\xbb\xbf",
    "mark-only-utf16be.txt": b"\xfe\xff",
    "utf8-invalid.txt": b"\xef\xbb\xbfci 1 2 3\r\nch 0 0 1 0 \"\xc3\x28 \xed\xa0\x80 \xf8\x88\r\n",
    "utf16-odd-length.txt": b"\xff\xfe" + "ci 1 2 3\r\n".encode("utf-16-le") + b"c",
    "utf16-surrogates.txt": SURROGATES_LE,
    "cp932-broken.txt": cp932('ch 0 0 1 0 "表') + b"\x81\r\n" + cp932('ch 0 0 1 0 "') +
                        b"\x81\x20\xa0\xfd\xff\x80\r\nci 1 2 3\r\n\x82",
    "utf8-without-mark.txt": ('ch 0 0 1 0 "居間\r\nlgn構造\r\n').encode("utf-8"),
    "bom-then-utf16-mark.txt": b"\xef\xbb\xbf\xff\xfeci 1 2 3\r\n",
}

# Seeds of the number fuzzer: one text each, as it stands in a field.
NUMBER_SEEDS = (
    "0", "-0", "12", "  -12", "+7", "2147483647", "-2147483648", "2147483648", "$7FFFFFFF",
    "$FFFFFFFF", "-$1", "0x1f", "0X00000000ABCDEF01", "x", "$", "0x", "12 ", "1.5", ".5", "5.",
    ".", "-.", "E5", "1e5", "1E-5", "1e+308", "1.7976931348623157e308", "1.7976931348623159e308",
    "1e309", "4.9406564584124654e-324", "2.4703282292062328e-324", "1e-400",
    "0.100000000000000005551115123125782702118158340454101562",
    "9007199254740993", "123456789012345678901234567890e-10", "1e", "1e+", "--1", "1.5\x00junk")
OUT_NUMBERS = os.path.join(HERE, "corpus-numbers")

# name, seed, entities, encoding
GENERATED = [("gen-cp932-%d.txt" % s, s, n, "cp932") for s, n in ((1, 10), (2, 30), (3, 60), (4, 80), (5, 45))]
GENERATED += [("gen-utf8-%d.txt" % s, s, n, "utf8bom") for s, n in ((6, 15), (7, 40), (8, 70), (9, 50))]
GENERATED += [("gen-utf16le-%d.txt" % s, s, n, "utf16le") for s, n in ((10, 10), (11, 25), (12, 40))]
GENERATED += [("gen-utf16be-%d.txt" % s, s, n, "utf16be") for s, n in ((13, 12), (14, 30))]


def main():
    os.makedirs(OUT, exist_ok=True)
    written = set()
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        written.add(name)
    fixtures = os.path.join(HERE, "..", "tests", "fixtures", "exchange")
    for name in sorted(os.listdir(fixtures)) if os.path.isdir(fixtures) else []:
        with open(os.path.join(fixtures, name), "rb") as f:
            data = f.read()
        with open(os.path.join(OUT, "fixture-" + name), "wb") as f:
            f.write(data)
        written.add("fixture-" + name)
    for name, seed, entities, encoding in GENERATED:
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(generated(seed, entities, encoding))
        written.add(name)
    os.makedirs(OUT_NUMBERS, exist_ok=True)
    for i, text in enumerate(NUMBER_SEEDS):
        data = text.replace("\\x00", "\0").encode("ascii")
        with open(os.path.join(OUT_NUMBERS, "number-%02d.txt" % i), "wb") as f:
            f.write(data)
    stale = sorted(set(os.listdir(OUT)) - written)
    for name in stale:
        print("not written by this script (left alone): " + name, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
