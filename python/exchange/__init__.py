"""The exchange library for Python: load the exchange file JWC_TEMP.TXT, read the host's header
values, current attributes and entities, write attribute and entity records with the
library's output commands, and save.

Pure Python over ctypes, on the C interface (exchange_c.h) of the shared library: the
library is looked for in the file named by the environment variable EXCHANGE_LIBRARY, then
beside this module (libexchange.so, exchange.dll), then where the system looks for
libraries.

    import exchange
    with exchange.Exchange() as jg:
        jg.OpenTempFile("JWC_TEMP.TXT")
        jg.S_Init()
        jg.S_LGrp(jg.CurLGrp)
        jg.S_Line(0, 0, 100, 50)
        jg.SaveTempFile("JWC_TEMP.TXT")

Every output and building command of the C++ library is a method under its own name with
the same arguments (S_Line, S_Text, A_Circle, S_EntAllp, ...); strings are str. The header
values and current attributes are attributes (jg.CurCol, jg.Jikukaku, jg.CurFont, ...),
settable as in C++; the tables (LayStat, LayName, RGB, ...) come whole from table(). The
stored entities are views of the library's arrays (jg.EntLine[i].x1) or, for texts,
dimensions and blocks, Python copies. A failure raises ExchangeError with the library's
message.
"""
import ctypes
import inspect
import os
import sys

__all__ = ["Exchange", "ExchangeError", "library", "version"]


class ExchangeError(Exception):
    """A failing call: status is the library's status code, message its text."""

    def __init__(self, status, message):
        super().__init__("%s (status %d)" % (message, status))
        self.status = status
        self.message = message


# Status codes of exchange_c.h.
OK, NULL_HANDLE, BAD_ARGUMENT, NO_FILE, OVERFLOW, SAVE_FAILED, NO_MEMORY, FAILED = range(8)


def _find_library():
    names = ["exchange.dll"] if os.name == "nt" else ["libexchange.so", "libexchange.dylib"]
    given = os.environ.get("EXCHANGE_LIBRARY")
    if given:
        return given
    here = os.path.dirname(os.path.abspath(__file__))
    for name in names:
        if os.path.exists(os.path.join(here, name)):
            return os.path.join(here, name)
    return names[0]


# On 32-bit Windows the functions are __stdcall.
_loader = ctypes.WinDLL if os.name == "nt" and ctypes.sizeof(ctypes.c_void_p) == 4 else ctypes.CDLL
try:
    library = _loader(_find_library())
except OSError as e:
    raise ImportError("the exchange library was not found (%s): put libexchange.so or exchange.dll "
                      "beside the module, or name it in EXCHANGE_LIBRARY" % e) from e

_i, _d, _s, _p = ctypes.c_int32, ctypes.c_double, ctypes.c_char_p, ctypes.c_void_p


class _String(ctypes.Structure):
    _fields_ = [("utf8", ctypes.c_char_p), ("length", _i), ("utf16", _p), ("length16", _i)]

    def text(self):
        return ctypes.string_at(self.utf8, self.length).decode("utf-8")


def _struct(name, fields, doc):
    return type(name, (ctypes.Structure,), {"_fields_": fields, "__doc__": doc,
                                            "__repr__": _repr})


def _repr(self):
    return "%s(%s)" % (type(self).__name__,
                       ", ".join("%s=%r" % (f[0], getattr(self, f[0])) for f in self._fields_))


Attr = _struct("Attr", [(n, _i) for n in ("IPNo", "LGrp", "Lay", "Col", "Ltp", "Wid", "Attr")],
               "TJwwEntAttr: the attributes every entity carries.")
EntNo = _struct("EntNo", [("yn", _i), ("no", _i)], "TJwwEntNo: kind code 1..15, position.")
Line = _struct("Line", [("att", Attr), ("CrvNo", _i)] + [(n, _d) for n in ("x1", "y1", "x2", "y2")],
               "TJwwEntLine")
Circle = _struct("Circle", [("att", Attr)] + [(n, _d) for n in ("cx", "cy", "cr")], "TJwwEntCircle")
Arc = _struct("Arc", [("att", Attr)] + [(n, _d) for n in ("cx", "cy", "cr", "sa", "ea", "he", "ka")],
              "TJwwEntArc")
_CText = _struct("_CText", [("att", Attr), ("no", _i), ("cc", _i), ("cn", _i)] +
                 [(n, _d) for n in ("mw", "mh", "md", "x1", "y1", "x2", "y2")] +
                 [("fo", _String), ("st", _String)], "exchange_text")
Point = _struct("Point", [("att", Attr), ("px", _d), ("py", _d)], "TJwwEntPnt")
Mark = _struct("Mark", [("att", Attr)] + [(n, _d) for n in ("px", "py", "bai", "ang")] + [("cod", _i)],
               "TJwwEntMark")
_CDim = _struct("_CDim", [("att", Attr), ("lin", Line), ("txt", _CText)], "exchange_dimension")
_CBlock = _struct("_CBlock", [("att", Attr), ("px", _d), ("py", _d), ("nam", _String)],
                  "exchange_block")
Solid2 = _struct("Solid2", [("att", Attr), ("Color", _i)] + [(n, _d) for n in ("x1", "y1", "x2", "y2")],
                 "TJwwEntSld2")
Solid3 = _struct("Solid3", [("att", Attr), ("Color", _i)] +
                 [(n, _d) for n in ("x1", "y1", "x2", "y2", "x3", "y3")], "TJwwEntSld3")
Solid4 = _struct("Solid4", [("att", Attr), ("Color", _i)] +
                 [(n, _d) for n in ("x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4")], "TJwwEntSld4")
SolidC = _struct("SolidC", [("att", Attr), ("Color", _i)] +
                 [(n, _d) for n in ("cx", "cy", "cr", "he", "ka", "sa", "da")] + [("fl", _i)],
                 "TJwwEntSldC: the \"sc\" and \"se\" solids")
SolidD = _struct("SolidD", [("att", Attr), ("Color", _i)] +
                 [(n, _d) for n in ("cx", "cy", "cr", "he", "ka", "sa", "da", "ri")],
                 "TJwwEntSldD: the \"so\" and \"sg\" solids")
Mojisyu = _struct("Mojisyu", [("mw", _d), ("mh", _d), ("md", _d), ("mc", _i)], "TJwwMojisyu")
IndPoint = _struct("IndPoint", [("flg", ctypes.c_bool), ("x", _d), ("y", _d), ("sta", _i)],
                   "TJwwIndPoint")
PLine = _struct("PLine", [(n, _d) for n in ("x1", "y1", "x2", "y2")], "TJwwPLine")


class Text:
    """TJwwEntText as a Python object: att, no, cc, cn, mw, mh, md, x1, y1, x2, y2, fo, st."""
    _names = ("no", "cc", "cn", "mw", "mh", "md", "x1", "y1", "x2", "y2")

    def __init__(self, c):
        self.att = Attr.from_buffer_copy(c.att)
        for n in self._names:
            setattr(self, n, getattr(c, n))
        self.fo, self.st = c.fo.text(), c.st.text()

    def _c(self, keep):
        c = _CText(att=self.att)
        for n in self._names:
            setattr(c, n, getattr(self, n))
        for n in ("fo", "st"):
            b = getattr(self, n).encode("utf-8")
            keep.append(b)
            setattr(c, n, _String(b, len(b), None, 0))
        return c

    __repr__ = lambda self: "Text(%r)" % self.__dict__


class Dimension:
    """TJwwEntDim as a Python object: att, lin (a Line), txt (a Text)."""

    def __init__(self, c):
        self.att, self.lin, self.txt = Attr.from_buffer_copy(c.att), Line.from_buffer_copy(c.lin), Text(c.txt)

    __repr__ = lambda self: "Dimension(%r)" % self.__dict__


class Block:
    """TJwwEntBlk as a Python object: att, px, py, nam."""

    def __init__(self, c):
        self.att, self.px, self.py, self.nam = Attr.from_buffer_copy(c.att), c.px, c.py, c.nam.text()

    __repr__ = lambda self: "Block(%r)" % self.__dict__


def _declare(name, argtypes, restype=ctypes.c_int):
    f = getattr(library, "exchange_" + name)
    f.argtypes, f.restype = argtypes, restype
    return f


_declare("last_message", [], ctypes.c_char_p)
_declare("version", [], _i)
_declare("version_text", [], ctypes.c_char_p)
_declare("create", [ctypes.POINTER(_p)])
_declare("destroy", [_p], None)
_declare("use_code_page", [ctypes.c_uint32])


def version():
    """The library's version as text, "1.1.0"."""
    return library.exchange_version_text().decode()


def _check(status):
    if status != OK:
        raise ExchangeError(status, library.exchange_last_message().decode("utf-8", "replace"))


def use_code_page(code_page):
    """UseAnsiCodePage: 932, 65001 or 1252 for files without a byte-order mark; 0 the system's."""
    _check(library.exchange_use_code_page(code_page))


# The commands: each argument as name:type (i integer, d real, s string), in the C++ order.
_COMMANDS = {
    "DataInit": "", "StopJwwGaibu": "", "SendMem": "s:s",
    "S_Init": "", "S_Comment": "s:s", "S_Area": "", "S_Attr5": "at1:i at2:i at3:i at4:i at5:i",
    "S_PLineStart": "", "S_PLineEnd": "", "S_PLine": "", "S_PLineReset": "",
    "S_PLineSet": "px1:d py1:d px2:d py2:d",
    "S_EntAll": "a1:i a2:i a3:i a4:i a5:i a6:i a7:i a8:i",
    "S_EntAllp": "a1:i a2:i a3:i a4:i a5:i a6:i a7:i a8:i",
}
_ROUND = "x:d y:d r:d h:d ka:d sa:d da:d "
# The output and building commands of the same arguments: S_name and A_name.
for _name, _args in {
        "LGrp": "lgrp:i", "Lay": "lay:i", "Col": "col:i mode:i", "Ltp": "ltp:i mode:i",
        "Wid": "wid:i", "Mjs": "mjs:i mw:d mh:d md:d col:i mode:i", "Mbs": "mbs:i",
        "Font": "fnt:s", "PCol": "col:i mode:i", "SCol": "col:i", "SColRGB": "r:i g:i b:i",
        "Attr": "att:i", "Line": "x1:d y1:d x2:d y2:d", "Ten": "x:d y:d",
        "Mark": "x:d y:d bai:d ang:d cod:i", "Circle": "x:d y:d r:d",
        "Arc": "x:d y:d r:d sa:d ea:d h:d ka:d", "Text": "no:i x1:d y1:d x2:d y2:d m:s",
        "Dim": "lx1:d ly1:d lx2:d ly2:d tx1:d ty1:d tx2:d ty2:d m:s",
        "Solid2": "x1:d y1:d x2:d y2:d", "Solid3": "x1:d y1:d x2:d y2:d x3:d y3:d",
        "Solid4": "x1:d y1:d x2:d y2:d x3:d y3:d x4:d y4:d",
        "SolidC": _ROUND + "cod:i", "SolidD": _ROUND + "cod:i", "SolidO": _ROUND + "ri:d",
        "SolidG": _ROUND + "ri:d"}.items():
    _COMMANDS["S_" + _name] = _COMMANDS["A_" + _name] = _args
_CTYPES = {"i": _i, "d": _d, "s": _s}


def _command(name, signature):
    params = [p.split(":") for p in signature.split()]
    args = [t for _, t in params]
    f = _declare(name, [_p] + [_CTYPES[a] for a in args])
    strings = [n for n, a in enumerate(args) if a == "s"]

    def call(self, *values):
        if len(values) != len(args):
            raise TypeError("%s takes %d arguments (%d given)" % (name, len(args), len(values)))
        if strings:
            values = list(values)
            for n in strings:
                values[n] = values[n].encode("utf-8")
        _check(f(self._h, *values))

    kinds = {"i": int, "d": float, "s": str}
    call.__name__ = name
    call.__signature__ = inspect.Signature(
        [inspect.Parameter("self", inspect.Parameter.POSITIONAL_ONLY)] +
        [inspect.Parameter(n, inspect.Parameter.POSITIONAL_ONLY, annotation=kinds[t]) for n, t in params])
    call.__doc__ = ("TJGdata::%s of the C++ library, the same arguments in the same order; its "
                    "comment in JwwGaibu.h says what it writes or stores. Raises ExchangeError "
                    "on failure." % ("S_Attr" if name == "S_Attr5" else name))
    return call


_VALUE_TYPES = {"int": (_i, "get_int", "set_int"), "real": (_d, "get_real", "set_real")}
for _t, (_c, _get, _set) in _VALUE_TYPES.items():
    _declare(_get, [_p, _s, ctypes.POINTER(_c)])
    _declare(_set, [_p, _s, _c])
    _declare(_get + "_at", [_p, _s, _i, ctypes.POINTER(_c)])
    _declare(_set + "_at", [_p, _s, _i, _c])
_declare("get_string", [_p, _s, ctypes.POINTER(_String)])
_declare("set_string", [_p, _s, _s])
_declare("get_string_at", [_p, _s, _i, ctypes.POINTER(_String)])
_declare("set_string_at", [_p, _s, _i, _s])
_declare("count", [_p, _i, ctypes.POINTER(_i)])
_declare("OpenTempFile", [_p, _s])
_declare("SaveTempFile", [_p, _s])

# The stored lists: C function, struct, and the Python object a copied kind becomes.
_LISTS = {
    "EntNo": (EntNo, None), "EntLine": (Line, None), "EntCirc": (Circle, None),
    "EntArc": (Arc, None), "EntText": (_CText, Text), "EntPnt": (Point, None),
    "EntMark": (Mark, None), "EntDim": (_CDim, Dimension), "EntBlk": (_CBlock, Block),
    "EntSld2": (Solid2, None), "EntSld3": (Solid3, None), "EntSld4": (Solid4, None),
    "EntSldC": (SolidC, None), "EntSldE": (SolidC, None), "EntSldO": (SolidD, None),
    "EntSldG": (SolidD, None), "Mojisyu": (Mojisyu, None), "IPoints": (IndPoint, None),
    "t_PLine": (PLine, None),
}
for _name, (_c, _py) in _LISTS.items():
    _declare(_name, [_p, ctypes.POINTER(ctypes.POINTER(_c)), ctypes.POINTER(_i)])
_declare("put_text", [_p, _i, ctypes.POINTER(_CText)])
_declare("put_dimension", [_p, _i, ctypes.POINTER(_CDim)])
_declare("put_block", [_p, _i, ctypes.POINTER(_CBlock)])

# The values by name and their types; a name missing here is looked up as int, real, string.
_TABLES = {"LGrpScale": "real", "RGB": "int", "LGrpStat": "int", "LayStat": "int",
           "LGrpName": "string", "LayName": "string", "t_Mem": "string"}


class Exchange:
    """The exchange object (TJGdata) of the library, with every field at its default.

    Close it with close() or use it in a with statement; the library's arrays handed out
    (EntLine, ...) are valid until the store changes or the object is closed."""

    def __init__(self):
        h = _p()
        _check(library.exchange_create(ctypes.byref(h)))
        object.__setattr__(self, "_h", h)
        object.__setattr__(self, "_types", {})

    def close(self):
        """Destroys the object; later calls raise ExchangeError (null handle)."""
        if self._h:
            library.exchange_destroy(self._h)
            object.__setattr__(self, "_h", _p())

    __del__ = close

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def OpenTempFile(self, path):
        """Loads the exchange file (OpenTempFile). ExchangeError: the file is missing
        (status NO_FILE), or holds a real beyond the double range (OVERFLOW; what came
        before it is stored)."""
        _check(library.exchange_OpenTempFile(self._h, os.fsencode(path) if os.name != "nt"
                                             else os.fspath(path).encode("utf-8")))

    def SaveTempFile(self, path):
        """Writes the output buffer to path (SaveTempFile). ExchangeError (SAVE_FAILED)
        when it cannot be written."""
        _check(library.exchange_SaveTempFile(self._h, os.fsencode(path) if os.name != "nt"
                                             else os.fspath(path).encode("utf-8")))

    # ---- values by name ----

    def _type(self, name):
        t = self._types.get(name)
        if t is None:
            for t in ("int", "real", "string"):
                try:
                    self._get(name, t)
                    break
                except ExchangeError:
                    t = None
            if t is None:
                raise AttributeError("the exchange object has no value %r" % name)
            self._types[name] = t
        return t

    def _get(self, name, t):
        key = name.encode()
        if t == "string":
            s = _String()
            _check(library.exchange_get_string(self._h, key, ctypes.byref(s)))
            return s.text()
        c, get, _ = _VALUE_TYPES[t]
        v = c()
        _check(getattr(library, "exchange_" + get)(self._h, key, ctypes.byref(v)))
        return v.value

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        if name in _LISTS:
            return self.entities(name)
        return self._get(name, self._type(name))

    def __setattr__(self, name, value):
        t = self._type(name)
        key = name.encode()
        if t == "string":
            _check(library.exchange_set_string(self._h, key, value.encode("utf-8")))
        else:
            _check(getattr(library, "exchange_" + _VALUE_TYPES[t][2])(self._h, key, value))

    def table(self, name):
        """A whole table as a list: LGrpScale, RGB, LGrpStat, LayStat (LGrp * 16 + Lay),
        LGrpName, LayName, t_Mem (the output buffer, t_MemN entries)."""
        t = _TABLES[name]
        n = {"LGrpScale": 16, "RGB": 356, "LGrpStat": 16, "LGrpName": 16, "LayStat": 256,
             "LayName": 256}.get(name) or self.t_MemN
        return [self.value_at(name, i, t) for i in range(n)]

    def value_at(self, name, index, t=None):
        """Element index of a table."""
        t = t or _TABLES[name]
        key = name.encode()
        if t == "string":
            s = _String()
            _check(library.exchange_get_string_at(self._h, key, index, ctypes.byref(s)))
            return s.text()
        c, get, _ = _VALUE_TYPES[t]
        v = c()
        _check(getattr(library, "exchange_" + get + "_at")(self._h, key, index, ctypes.byref(v)))
        return v.value

    def set_value_at(self, name, index, value):
        """Sets element index of a table."""
        t = _TABLES[name]
        key = name.encode()
        if t == "string":
            _check(library.exchange_set_string_at(self._h, key, index, value.encode("utf-8")))
        else:
            _check(getattr(library, "exchange_" + _VALUE_TYPES[t][2] + "_at")(self._h, key, index, value))

    # ---- stored entities ----

    def count(self, kind):
        """The count of kind code 1..15 (EntLineN, ... EntSldGN)."""
        n = _i()
        _check(library.exchange_count(self._h, kind, ctypes.byref(n)))
        return n.value

    def entities(self, name):
        """A stored list by its C++ name (EntLine, EntText, ..., EntNo, Mojisyu, IPoints,
        t_PLine): a ctypes array over the library's own records (writable in place, valid
        until the store changes), or for EntText, EntDim and EntBlk a list of Python copies
        (change one with put())."""
        c, py = _LISTS[name]
        p, n = ctypes.POINTER(c)(), _i()
        _check(getattr(library, "exchange_" + name)(self._h, ctypes.byref(p), ctypes.byref(n)))
        if n.value == 0:
            return [] if py else (c * 0)()
        if py:
            return [py(p[i]) for i in range(n.value)]
        return ctypes.cast(p, ctypes.POINTER(c * n.value)).contents

    def line_coordinates(self):
        """(x1, y1, x2, y2) of every stored line, in list order, read in bulk."""
        lines = self.entities("EntLine")
        if not lines:
            return []
        reals = memoryview(lines).cast("B").cast("d")  # 8 reals a line: 4 of attributes, x1 ...
        return list(zip(reals[4::8].tolist(), reals[5::8].tolist(), reals[6::8].tolist(),
                        reals[7::8].tolist()))

    def put(self, index, entity):
        """Replaces stored text, dimension or block number index with a Text, Dimension or
        Block."""
        keep = []
        if isinstance(entity, Text):
            _check(library.exchange_put_text(self._h, index, ctypes.byref(entity._c(keep))))
        elif isinstance(entity, Dimension):
            c = _CDim(att=entity.att, lin=entity.lin, txt=entity.txt._c(keep))
            _check(library.exchange_put_dimension(self._h, index, ctypes.byref(c)))
        elif isinstance(entity, Block):
            b = entity.nam.encode("utf-8")
            c = _CBlock(att=entity.att, px=entity.px, py=entity.py, nam=_String(b, len(b), None, 0))
            _check(library.exchange_put_block(self._h, index, ctypes.byref(c)))
        else:
            raise TypeError("put takes a Text, Dimension or Block")


for _name, _args in _COMMANDS.items():
    setattr(Exchange, _name, _command(_name, _args))
_S_Attr1, _S_Attr5 = Exchange.S_Attr, Exchange.S_Attr5
del Exchange.S_Attr5


def _s_attr(self, *values):
    """TJGdata::S_Attr(att) or S_Attr(at1, at2, at3, at4, at5) of the C++ library (flags or
    integers); raises ExchangeError on failure."""
    (_S_Attr5 if len(values) == 5 else _S_Attr1)(self, *[int(v) for v in values])


Exchange.S_Attr = _s_attr
_declare("Extents", [_p] + [ctypes.POINTER(_d)] * 4)


def _extents(self):
    """Extents: (x1, y1, x2, y2) of every stored entity as drawn, or None for an empty store."""
    box = [_d() for _ in range(4)]
    _check(library.exchange_Extents(self._h, *[ctypes.byref(b) for b in box]))
    x1, y1, x2, y2 = (b.value for b in box)
    return None if x1 > x2 else (x1, y1, x2, y2)


Exchange.Extents = _extents

# The kind codes of EntNo entries (entity_kind in C++).
KIND_NAMES = {1: "line", 2: "circle", 3: "arc", 4: "text", 5: "point", 6: "mark", 7: "dimension",
              8: "block", 9: "solid2", 10: "solid3", 11: "solid4", 12: "solidC", 13: "solidE",
              14: "solidO", 15: "solidG"}

if sys.version_info < (3, 9):
    raise ImportError("the exchange module needs Python 3.9 or later")
