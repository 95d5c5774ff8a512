#!/usr/bin/env python3
"""Writes a realistic exchange file JWC_TEMP.TXT for benchmarks and fuzzing seeds.

The file reads like one the host CAD program writes before it starts an external
command: the header values (drawing path, axis angle, layer-group scales, sheet size,
the ten text types, the colour table, the drawing area), the host's current
attributes, layer-group and layer names with their states, index points, and then the
entities: lines (a share of them in "pl" ... "#" groups), circles, arcs, texts with
Japanese strings, points, marks, dimensions ("msg", line, "cs" text), blocks and all
seven solid kinds, with attribute records changing now and then and the odd "z1".."z5"
and "hhp" record in front of an entity.

The output depends only on --seed and --entities (Python's own random numbers and
number formatting, so the bytes are the same on every machine). Reals are written as the
library writes them (15 significant digits, full stop, "E" exponent outside
0.0001 .. 1e15). The text is the same for every
--encoding, only its bytes differ. Lines end with CR LF.

--counts prints the entity counts a correct reader must end up with, one "list=count"
per line on standard error (the reader driver prints the same keys).

Examples:
    make_exchange_file.py --entities 1000000 --out big-cp932.txt
    make_exchange_file.py --entities 1000000 --encoding utf8bom --out big-utf8.txt --counts
    make_exchange_file.py --entities 40 --seed 3 --encoding utf16be --out seed.txt
"""

import argparse
import random
import sys

ENCODINGS = {
    "cp932": ("cp932", b""),
    "utf8bom": ("utf-8", b"\xef\xbb\xbf"),
    "utf16le": ("utf-16-le", b"\xff\xfe"),
    "utf16be": ("utf-16-be", b"\xfe\xff"),
}

# The reader's entity lists, in the order the driver prints them.
COUNT_KEYS = ("line", "circle", "arc", "text", "point", "mark", "dim", "block",
              "sld2", "sld3", "sld4", "sldc", "slde", "sldo", "sldg")

# Relative weights of what one step of the entity loop draws.
KIND_WEIGHTS = (("line", 44), ("polyline", 4), ("circle", 8), ("arc", 8), ("text", 8),
                ("point", 3), ("mark", 2), ("dim", 3), ("block", 1), ("solid", 7))

SOLID_WEIGHTS = (("sl2", 2), ("sl3", 3), ("sl4", 6), ("sl4tri", 1), ("sl3flat", 1),
                 ("sc", 2), ("se", 1), ("so", 1), ("sg", 1))

TEXT_KEYWORDS = (("ch", 80), ("cs", 5), ("cv", 3), ("cr", 2), ("co", 2), ("cp", 2),
                 ("ct", 2), ("ck", 2), ("cz", 1), ("c2", 1))

DRAWING_PATHS = (
    "C:\\図面データ\\2026 集合住宅 新築\\A-101 基準階 平面図.drw",
    "D:\\project\\倉庫 増築 (第2案)\\立面図 東西.drw",
    "E:\\共有\\設計 課\\改修 工事\\既存 天井伏図.drw",
    "\\\\nas01\\drawings\\事務所 ビル\\詳細 階段 Ａ.drw",
)
FONT_NAMES = ("ＭＳ ゴシック", "ＭＳ 明朝", "<等幅 ゴシック>", "丸ゴシック体", "Arial Narrow")
GROUP_NAMES = ("意匠", "構造 躯体", "機械 設備", "電気 設備", "外構", "寸法", "注記", "下書き",
               "敷地 境界", "詳細", "仮設 計画", "作業", "給水　排水", "什器", "確認 申請", "予備")
LAYER_NAMES = ("通り芯", "壁芯", "躯体 壁", "柱", "開口部", "建具 記号", "家具", "寸法",
               "文字", "ハッチング", "補助", "基礎", "梁 伏", "床 仕上げ", "屋根", "照明 器具")
ROOM_NAMES = ("居間", "食堂", "寝室", "子供室", "和室", "台所", "浴室", "脱衣室", "便所",
              "玄関", "廊下", "階段室", "物置", "書斎", "ＷＩＣ", "ＵＢ", "事務室", "会議室 Ａ",
              "受付", "倉庫", "機械室", "ＥＶホール", "屋上 テラス", "駐輪場", "ゴミ置場")
REMARKS = ("※寸法は 芯々 とする", "既存 撤去", "耐火 被覆 t=25", "防水 シート 貼り",
           "軽量鉄骨 下地 @455", "石膏ボード ⑫12.5 二重貼り", "外部：吹付 タイル", "梁下 2,150",
           "ＦＬ＝ＧＬ＋500", "ＣＨ＝2,600", "点検口 □450", "排水 勾配 1/100", "給気口 φ150",
           "手摺 H=1,100", "鉄筋 D13 @200 ダブル", "コンクリート Fc=24", "隣地 境界 線",
           "道路 中心 線", "方位 記号", "凡 例", "断面 Ｂ－Ｂ'", "ＡＬＣ ⑦100", "床下 点検 口",
           "雨水 桝", "仕上げ 表 による")
BLOCK_NAMES = ("扉_W900", "片引戸 W1800", "引違い 窓 W1690", "洋便器", "洗面 化粧台",
               "流し台 L型", "ユニットバス 1618", "柱_□-400", "机 1200", "椅子", "本棚",
               "エアコン 室外機", "樹木_φ2000", "自動車 4800x1700", "方位", "ＥＶ 11人乗")

PEN_RGB = (0x000000, 0x00C0C0, 0x000000, 0x00C000, 0xC0C000, 0xC000C0, 0xFF0000, 0x808000,
           0x8000FF, 0xFF80FF)
SOLID_RGB = (0xC0C0C0, 0x808080, 0xE0E0E0, 0xC0FFFF, 0xFFFFC0, 0xC0E0FF, 0xFFE0C0, 0xC8E6C8,
             0x404040, 0xFFFFFF)

# cos of a right angle in doubles: turned texts carry it as their x direction.
COS_RIGHT = 6.123233995736766e-17


def real(x):
    """A real as the library writes it: 15 significant digits, "E" exponent."""
    s = "%.15g" % x
    if "e" in s:
        mant, exp = s.split("e")
        return mant + "E" + str(int(exp))
    return "0" if s == "-0" else s


class Picker:
    def __init__(self, rng, pairs):
        self.rng = rng
        self.items = [p[0] for p in pairs]
        self.weights = [p[1] for p in pairs]

    def __call__(self):
        return self.rng.choices(self.items, self.weights)[0]


class Writer:
    """Builds the file's lines and tracks what the reader's state will be."""

    def __init__(self, seed, entities):
        self.rng = random.Random(seed)
        self.left = entities
        self.lines = []
        self.counts = dict.fromkeys(COUNT_KEYS, 0)
        self.state = {}
        self.texts = []

    # -- small helpers -------------------------------------------------------

    def u(self):
        return self.rng.random()

    def pick(self, seq):
        return seq[self.rng.randrange(len(seq))]

    def emit(self, line):
        self.lines.append(line)

    def set_attr(self, key, line):
        """Emits an attribute record only when it changes what is in force."""
        if self.state.get(key) != line:
            self.emit(line)
            self.state[key] = line

    def module(self):
        """A length on the building grid: 910 mm modules or 5 mm steps."""
        if self.u() < 0.55:
            return self.pick((455, 910, 1365, 1820, 2275, 2730, 3640, 4550, 5460, 7280))
        return 5 * self.rng.randint(4, 900)

    def unit_vector(self):
        # a few fixed directions, as drawings use again and again
        c, s = self.pick(((0.6, 0.8), (0.8, 0.6), (0.28, 0.96), (0.96, 0.28),
                          (0.7071067811865476, 0.7071067811865476),
                          (0.5, 0.8660254037844386), (0.8660254037844386, 0.5),
                          (0.3846153846153846, 0.9230769230769231)))
        if self.u() < 0.5:
            c = -c
        if self.u() < 0.5:
            s = -s
        return c, s

    # -- header ----------------------------------------------------------------

    def header(self):
        R, P = self.u, self.pick
        self.width = P((30000, 45000, 60000))
        self.height = self.width * 7 // 10
        self.scale = P((50, 100, 100, 200))
        self.emit("file=" + P(DRAWING_PATHS))
        self.emit("hk " + real(P((0, 0, 0, 90, 30, 12.5))))
        scales = [self.scale if R() < 0.8 else P((1, 20, 50, 500)) for _ in range(16)]
        scales[15] = 100 / 3
        self.emit("hs " + " ".join(real(v) for v in scales))
        self.emit("hzs %d %d" % P(((841, 594), (594, 420), (420, 297))))
        self.text_w = (2, 2.5, 3, 3.5, 4, 5, 6, 7, 8, 10)
        self.text_d = (0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1.5, 2)
        self.emit("hcw " + " ".join(real(v) for v in self.text_w))
        self.emit("hch " + " ".join(real(v) for v in self.text_w))
        self.emit("hcd " + " ".join(real(v) for v in self.text_d))
        self.emit("hcc " + " ".join(str(v) for v in (1, 1, 2, 2, 3, 4, 5, 6, 7, 8)))
        rgb = [0xFFFFFF] + list(PEN_RGB) + list(SOLID_RGB) + [P(SOLID_RGB) for _ in range(7)]
        self.emit("hrgb " + " ".join(str(v) for v in rgb))
        self.emit("hn %s %s %s %s" % (real(-self.width / 16), real(-self.height / 16),
                                      real(self.width * 17 / 16), real(self.height * 17 / 16)))
        if R() < 0.5:
            self.emit("bz")

        # the host's current attributes: the first record of each kind
        self.lg = self.rng.randrange(4)
        self.ly = self.rng.randrange(16)
        self.col = self.rng.randint(1, 9)
        self.ltp, self.wid = 1, 0
        self.mjs = (self.rng.randint(1, 10),)
        self.font = FONT_NAMES[0]
        self.mbs = 0
        self.pcol = self.rng.randint(1, 9)
        self.slcol = (10, SOLID_RGB[0])
        for key, line in (("lg", "lg%X" % self.lg), ("ly", "ly%X" % self.ly),
                          ("lc", "lc%d" % self.col), ("lt", "lt%d" % self.ltp),
                          ("lw", "lw%d" % self.wid), ("cn", "cn%d" % self.mjs[0]),
                          ("font", 'cn"$' + self.font), ("cc", "cc0"),
                          ("pn", "pn%d" % self.pcol)):
            self.set_attr(key, line)

        # layer-group and layer names with their states; restores the current ones after
        for g in range(16):
            if g > 5 and R() < 0.4:
                continue
            self.emit("lg%X %d" % (g, 3 if g == self.lg else P((2, 2, 2, 1))))
            self.emit("lgn" + GROUP_NAMES[g])
            for layer in range(16):
                if g < 2 or R() < 0.5:
                    self.emit("ly%X %d" % (layer, P((2, 2, 2, 2, 1, 0))))
                    self.emit("lyn" + LAYER_NAMES[layer])
        self.state.pop("lg")
        self.state.pop("ly")

        self.hp = []
        suffixes = ("", "-", "ln", "ci", "ch")
        for i in range(self.rng.randint(5, 12)):
            n = self.rng.randint(1, 99)
            self.hp.append(n)
            x = 5 * self.rng.randrange(self.width // 5)
            y = 5 * self.rng.randrange(self.height // 5)
            if R() < 0.3:
                self.emit("hp%d%s %s %s" % (n, suffixes[i % 5], real(x + R() * 50), real(y)))
            else:
                self.emit("hp%d%s %d %d" % (n, suffixes[i % 5], x, y))

        for _ in range(3000):
            self.texts.append(self.make_text())

    def make_text(self):
        R, P = self.u, self.pick
        v = R()
        room = P(ROOM_NAMES)
        if v < 0.25:
            return room
        if v < 0.35:
            return "%s %s帖" % (room, P(("4.5", "6", "8", "10", "12.5")))
        if v < 0.45:
            return "%s　%s㎡" % (room, real(self.rng.randint(300, 6000) / 100))
        if v < 0.65:
            return P(REMARKS)
        if v < 0.72:
            return "W%d×D%d×H%d" % (self.module(), self.module(), self.module())
        if v < 0.77:
            return "%d階 平面図 S=1/%d" % (self.rng.randint(1, 9), self.scale)
        if v < 0.82:
            return "Ｘ%d 通り" % self.rng.randint(1, 20)
        if v < 0.86:
            return '型番 "AB-%04d" 相当' % self.rng.randrange(10000)   # quotes in a string
        if v < 0.89:
            return "  " + room                    # leading blanks
        if v < 0.92:
            return room + " "                     # trailing blank
        if v < 0.95:
            return "Room %d\t%s" % (self.rng.randint(100, 999), room)   # tab is dropped
        if v < 0.98:
            return "%s  (%s)" % (room, P(REMARKS))  # two blanks in a row
        return "=%s= 【%s】" % (room, P(("仮", "未定", "要確認")))

    # -- attributes --------------------------------------------------------------

    def drift(self):
        R = self.u
        v = R()
        if v < 0.012:
            self.ly = self.rng.randrange(16)
            if R() < 0.3:
                self.lg = self.rng.randrange(16)
        elif v < 0.05:
            self.col = self.rng.randint(1, 9) if R() < 0.9 else self.rng.randint(101, 356)
        elif v < 0.065:
            self.ltp = self.rng.randint(1, 9) if R() < 0.9 else self.rng.randint(11, 40)
        elif v < 0.075:
            self.wid = self.pick((0, 0, 1, 2, 3, 5, 10, 25, 50))

    def layer_attrs(self):
        if self.state.get("lg") != "lg%X" % self.lg:
            self.set_attr("lg", "lg%X" % self.lg)
            self.state.pop("ly", None)   # a new group always names its layer
        self.set_attr("ly", "ly%X" % self.ly)

    def pen_attrs(self):
        self.set_attr("lc", "lc%d" % self.col)
        self.set_attr("lt", "lt%d" % self.ltp)
        self.set_attr("lw", "lw%d" % self.wid)

    def text_attrs(self):
        R = self.u
        v = R()
        if v < 0.1:
            if R() < 0.85:
                self.mjs = (self.rng.randint(1, 10),)
            else:
                w = self.pick((1.8, 2.5, 3.15, 4, 5))
                self.mjs = (0, w, w * 1.25, self.pick((0, 0.5, 0.25)), self.rng.randint(1, 9))
        elif v < 0.12:
            self.mbs = self.rng.randint(0, 8)
        elif v < 0.13:
            self.font = self.pick(FONT_NAMES)
        if self.mjs[0] == 0:
            self.set_attr("cn", "cn0 %s %s %s %d" % (real(self.mjs[1]), real(self.mjs[2]),
                                                      real(self.mjs[3]), self.mjs[4]))
        else:
            self.set_attr("cn", "cn%d" % self.mjs[0])
        self.set_attr("cc", "cc%d" % self.mbs)
        self.set_attr("font", 'cn"$' + self.font)

    def entity_prefix(self):
        """Now and then an index-point reference or attribute bits for the next entity."""
        v = self.u()
        if v < 0.005:
            self.emit("hhp%d%s" % (self.pick(self.hp), self.pick(("", "ln", "ci", "ch"))))
        elif v > 0.99:
            bits = self.rng.sample(("z1", "z2", "z3", "z4", "z5"), self.rng.randint(1, 2))
            for b in sorted(bits):
                self.emit(b)

    def char_pitch(self):
        if self.mjs[0] == 0:
            return (self.mjs[1] + self.mjs[3]) * self.scale
        return (self.text_w[self.mjs[0] - 1] + self.text_d[self.mjs[0] - 1]) * self.scale

    # -- entities ---------------------------------------------------------------

    def entities(self, flush, chunk=50000):
        R = self.u
        kinds = Picker(self.rng, KIND_WEIGHTS)
        solids = Picker(self.rng, SOLID_WEIGHTS)
        text_kw = Picker(self.rng, TEXT_KEYWORDS)
        cx, cy = self.width // 2, self.height // 2
        while self.left > 0:
            if len(self.lines) >= chunk:
                flush(self.lines)
                self.lines = []
            # the pen wanders over the sheet, jumping elsewhere now and then
            if R() < 0.02:
                cx = 5 * self.rng.randrange(self.width // 5)
                cy = 5 * self.rng.randrange(self.height // 5)
            else:
                cx = min(max(cx + 5 * self.rng.randint(-250, 250), 0), self.width)
                cy = min(max(cy + 5 * self.rng.randint(-250, 250), 0), self.height)
            self.drift()
            kind = kinds()
            getattr(self, "put_" + kind)(cx, cy, text_kw, solids)
        flush(self.lines)
        self.lines = []

    def take(self, key, n=1):
        self.counts[key] += n
        self.left -= n

    def line_text(self, x, y):
        v = self.u()
        if v < 0.55:
            d = self.module()
            return "%d %d %d %d" % ((x, y, x + d, y) if self.u() < 0.5 else (x, y, x, y + d))
        if v < 0.67:
            d = self.module() + 0.5
            return "%s %d %s %d" % (real(x + 0.5), y, real(x + 0.5 + d), y)
        c, s = self.unit_vector()
        d = 10 + self.u() * 6000
        x1, y1 = x + self.u() * 20, y + self.u() * 20
        return "%s %s %s %s" % (real(x1), real(y1), real(x1 + c * d), real(y1 + s * d))

    def put_line(self, x, y, *_):
        self.layer_attrs()
        self.pen_attrs()
        self.entity_prefix()
        self.emit(self.line_text(x, y))
        self.take("line")

    def put_polyline(self, x, y, *_):
        self.layer_attrs()
        self.pen_attrs()
        n = min(self.pick((2, 3, 4, 4, 4, 5, 6, 8, 12, 20)), self.left)
        self.emit("pl")
        if n == 4 and self.u() < 0.6:
            a, b = self.module(), self.module()
            pts = ((x, y), (x + a, y), (x + a, y + b), (x, y + b), (x, y))
            for i in range(4):
                self.emit("%d %d %d %d" % (pts[i] + pts[i + 1]))
        else:
            exact = self.u() < 0.7
            along_x = self.u() < 0.5
            for _ in range(n):
                self.entity_prefix()
                if exact:
                    d = self.module() * (1 if self.u() < 0.5 else -1)
                    x2, y2 = (x + d, y) if along_x else (x, y + d)
                    along_x = not along_x
                    self.emit("%d %d %d %d" % (x, y, x2, y2))
                else:
                    c, s = self.unit_vector()
                    d = 30 + self.u() * 2500
                    x2, y2 = x + c * d, y + s * d
                    self.emit("%s %s %s %s" % (real(x), real(y), real(x2), real(y2)))
                x, y = x2, y2
        self.emit("#")
        self.take("line", n)

    def put_circle(self, x, y, *_):
        self.layer_attrs()
        self.pen_attrs()
        self.entity_prefix()
        if self.u() < 0.6:
            self.emit("ci %d %d %d" % (x, y, self.pick((25, 50, 100, 150, 250, 450, 900))))
        else:
            self.emit("ci %s %s %s" % (real(x + self.u() * 100), real(y + self.u() * 100),
                                       real(1 + self.u() * 3000)))
        self.take("circle")

    def put_arc(self, x, y, *_):
        self.layer_attrs()
        self.pen_attrs()
        self.entity_prefix()
        v = self.u()
        if v < 0.5:    # a door swing
            sa = self.pick((0, 90, 180, 270))
            self.emit("ci %d %d %d %d %d 1 0" % (x, y, self.pick((700, 780, 800, 900)), sa,
                                                (sa + 90) % 360))
        elif v < 0.85:
            sa = self.u() * 360
            self.emit("ci %s %s %s %s %s 1 0" % (real(x + self.u()), real(y + self.u()),
                                                 real(20 + self.u() * 4000), real(sa),
                                                 real((sa + 15 + self.u() * 300) % 360)))
        else:          # part of an ellipse, tilted
            self.emit("ci %s %s %s %s %s %s %s" % (
                real(x + self.u()), real(y), real(100 + self.u() * 2000), real(self.u() * 180),
                real(180 + self.u() * 180), real(0.25 + self.u() * 0.7), real(self.u() * 90)))
        self.take("arc")

    def put_text(self, x, y, text_kw, _):
        self.layer_attrs()
        self.text_attrs()
        self.entity_prefix()
        s = self.pick(self.texts)
        length = self.char_pitch() * len(s)
        v = self.u()
        if v < 0.8:
            self.emit('%s %d %d %s 0 "%s' % (text_kw(), x, y, real(length), s))
        elif v < 0.9:
            self.emit('%s %s %s %s %s "%s' % (text_kw(), real(x + 0.5), real(y),
                                              real(COS_RIGHT * length), real(length), s))
        else:
            c, si = self.unit_vector()
            self.emit('%s %s %s %s %s "%s' % (text_kw(), real(x + self.u() * 5), real(y),
                                              real(c * length), real(si * length), s))
        self.take("text")

    def put_dim(self, x, y, *_):
        self.layer_attrs()
        self.pen_attrs()
        self.text_attrs()
        self.entity_prefix()
        self.emit("msg")
        d = self.module()
        if self.u() < 0.8:
            if self.u() < 0.5:
                self.emit("%d %d %d %d" % (x, y, x + d, y))
                tx, ty, c, s = x + d / 2, y + 2 * self.scale, 1.0, 0.0
            else:
                self.emit("%d %d %d %d" % (x, y, x, y + d))
                tx, ty, c, s = x - 2 * self.scale, y + d / 2, COS_RIGHT, 1.0
            label = "{:,}".format(d) if self.u() < 0.3 else str(d)
        else:
            c, s = self.unit_vector()
            self.emit("%d %d %s %s" % (x, y, real(x + c * d), real(y + s * d)))
            tx, ty = x + c * d / 2, y + s * d / 2
            label = real(float(d))
        w = self.char_pitch() * len(label)
        self.emit('cs %s %s %s %s "%s' % (real(tx), real(ty), real(c * w), real(s * w), label))
        self.take("dim")

    def put_point(self, x, y, *_):
        self.point_attrs()
        self.entity_prefix()
        if self.u() < 0.5:
            self.emit("pt %d %d" % (x, y))
        else:
            self.emit("pt %s %s" % (real(x + self.u() * 40), real(y + self.u() * 40)))
        self.take("point")

    def put_mark(self, x, y, *_):
        self.point_attrs()
        self.entity_prefix()
        code = self.rng.randint(1, 11) if self.u() < 0.9 else -self.rng.randint(1, 7)
        self.emit("pt %d %d %s %s %d" % (x, y, real(self.pick((1, 1, 2, 0.5, 1.5))),
                                        real(self.pick((0, 0, 45, 90, 12.5))), code))
        self.take("mark")

    def point_attrs(self):
        if self.u() < 0.1:
            self.pcol = self.rng.randint(1, 9)
        self.layer_attrs()
        self.set_attr("pn", "pn%d" % self.pcol)

    def put_block(self, x, y, *_):
        self.layer_attrs()
        self.entity_prefix()
        name = self.pick(BLOCK_NAMES)
        if " " in name:
            self.emit('BL %d %d "%s' % (x, y, name))
        else:
            self.emit("BL %d %d %s" % (x, y, name))
        self.take("block")

    def put_solid(self, x, y, _, solids):
        R, M = self.u, self.module
        if R() < 0.2:
            if R() < 0.75:
                self.slcol = (10, self.pick(SOLID_RGB) if R() < 0.8 else self.rng.randrange(1 << 24))
            else:
                self.slcol = (self.rng.randint(1, 9), None)
        self.layer_attrs()
        if self.slcol[0] == 10:
            self.set_attr("lc", "lc10 %d" % self.slcol[1])
        else:
            self.set_attr("lc", "lc%d" % self.slcol[0])
        self.entity_prefix()
        kind = solids()
        if kind == "sl2":
            d = M()
            self.emit("sl %d %d %d %d" % (x, y, x + d, y + (d if R() < 0.3 else 0)))
            self.take("sld2")
        elif kind == "sl3":
            c, s = self.unit_vector()
            d = 100 + R() * 3000
            self.emit("sl %s %s %s %s %s %s" % (real(x + R()), real(y), real(x + c * d),
                                               real(y + s * d), real(x - s * d), real(y + c * d)))
            self.take("sld3")
        elif kind == "sl3flat":
            # the second and third points coincide: a two-point solid
            a, b = M(), M()
            self.emit("sl %d %d %d %d %d %d" % (x, y, x + a, y + b, x + a, y + b))
            self.take("sld2")
        elif kind == "sl4":
            a, b = M(), M()
            if R() < 0.6:
                self.emit("sl %d %d %d %d %d %d %d %d" % (x, y, x + a, y, x + a, y + b, x, y + b))
            else:
                c, s = self.unit_vector()
                pts = (x, y, x + c * a, y + s * a, x + c * a - s * b, y + s * a + c * b,
                       x - s * b, y + c * b)
                self.emit("sl " + " ".join(real(v) for v in pts))
            self.take("sld4")
        elif kind == "sl4tri":
            # a triangle written with four points, the last one repeated
            a, b = M(), M()
            self.emit("sl %d %d %d %d %d %d %d %d" % (x, y, x + a, y, x, y + b, x, y + b))
            self.take("sld3")
        elif kind in ("sc", "se"):
            r = self.pick((50, 100, 300)) if R() < 0.5 else real(5 + R() * 1500)
            flat = "1" if R() < 0.8 else real(0.3 + R() * 0.6)
            turn, start, sweep = (("0", "0", "360") if R() < 0.6 else
                                  (real(R() * 90), real(R() * 360), real(5 + R() * 350)))
            code = self.pick((0, 0, 5, 100, -1))
            self.emit("%s %d %d %s %s %s %s %s %d" % (kind, x, y, r, flat, turn, start, sweep, code))
            self.take("sldc" if kind == "sc" else "slde")
        else:
            ro = 100 + R() * 1200
            ri = ro * (0.15 + R() * 0.7)
            flat = "1" if R() < 0.8 else real(0.3 + R() * 0.6)
            turn, start, sweep = (("0", "0", "360") if R() < 0.6 else
                                  (real(R() * 90), real(R() * 360), real(5 + R() * 350)))
            self.emit("%s %s %s %s %s %s %s %s %s" % (kind, real(x + R()), real(y + R()), real(ro),
                                                      flat, turn, start, sweep, real(ri)))
            self.take("sldo" if kind == "so" else "sldg")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter,
                                 epilog=__doc__.split("\n\n", 1)[1])
    ap.add_argument("--entities", type=int, default=1000, metavar="N",
                    help="number of entities (a polyline counts each line, a dimension "
                         "counts once; default 1000)")
    ap.add_argument("--encoding", choices=sorted(ENCODINGS), default="cp932",
                    help="cp932 without a byte-order mark (default), or UTF-8 / UTF-16 "
                         "with their marks")
    ap.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    ap.add_argument("--out", metavar="PATH", help="output file (default: standard output)")
    ap.add_argument("--counts", action="store_true",
                    help="print the expected entity counts to standard error")
    args = ap.parse_args(argv)
    if args.entities < 0:
        ap.error("--entities must not be negative")

    codec, mark = ENCODINGS[args.encoding]
    out = open(args.out, "wb") if args.out else sys.stdout.buffer
    try:
        out.write(mark)

        def flush(lines):
            if lines:
                out.write(("\r\n".join(lines) + "\r\n").encode(codec))

        w = Writer(args.seed, args.entities)
        w.header()
        w.entities(flush)
    finally:
        if args.out:
            out.close()
        else:
            out.flush()
    if args.counts:
        for key in COUNT_KEYS:
            print("%s=%d" % (key, w.counts[key]), file=sys.stderr)
        print("entities=%d" % sum(w.counts.values()), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
