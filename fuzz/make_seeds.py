#!/usr/bin/env python3
"""Writes the seed corpus of both fuzz targets (run from the repository root)."""
import os
import struct


def names(switches):
    return " ".join(switches).encode() + b"\n"


def run_seed(flags, params, data, period=0, toggles=()):
    """The switches and parameter boxes are named by their switch's letters
    (fuzz/run_fuzz.cpp): "A" for "/A:c", "CC" and "CC2" for "/CCc1:c2"."""
    out = names(flags) + bytes([period]) + names(toggles)
    for name, text in params.items():
        out += name.encode() + b"="
        out += bytes([len(text)]) if len(text) < 255 else b"\xff" + struct.pack(">H", len(text))
        out += text
    return out + b"\n" + data


RUN = {
    "repeat_empty": run_seed(["D", "E"], {}, b"a\r\na\r\n\r\n\r\nb"),
    "repeat_spaces": run_seed(["DI", "D"], {}, b"a  b \tc\r\na b\tc  \r\nA b\tc"),
    "add_remove_unix": run_seed(["A", "R"], {"A": b";", "R": b"x"}, b"x\ny\n\nz"),
    "html": run_seed(["T"], {}, b"0\t0\t128\tNavy\r\nName\tValue\r\n12 red\tx\r\n300\t0\t0\r\n"),
    "divide": run_seed(["DF", "T"], {"DF": b"--"}, b"a\r\n--\r\nb\r\n\r\nc"),
    "glossary": run_seed(["CI", "CT", "CE"], {}, b"term\tDEF\r\n\tdef2\r\na=b\r\nTERM\tdef\r\n"),
    "fields": run_seed(["RA", "RC", "RP"], {"RP": b"x-"},
                       b"\"x\"  \t\"y\"\t x-a\tx-x-b  \r\n\"\"\r\n\"a\tb\"\r\n"),
    "numbers": run_seed(["L", "N", "I", "RF"], {"RF": b"2"},
                        b"A\t12 34 text\r\n1.2   text\r\n  12 text\r\na b\tc d\te f\r\n"),
    "removal": run_seed(["RS", "RW", "RT", "RL"], {"RW": b"bad", "RT": b"#", "RL": b"3"},
                        b" \t \r\nbad word\r\nbadly\r\n#x\r\nab\tcd\r\nabcd\tef\r\n"),
    "codes": run_seed(["CC", "CA"], {"CC": b"a", "CC2": b"0"},
                      b"banana\r\n\x80\x81\xb3\xdb\r\n"),
    "zero_code": run_seed(["CC"], {"CC": b"98", "CC2": b"00"}, b"abcabc\r\n"),
    "long_line": run_seed(["A", "RF", "CI"], {"A": b"++"},
                          b"k\tv\r\n" + b"x" * 10300 + b"\t\r\n\t" + b"y" * 10239 + b"\r\n"),
    "binary": run_seed(["D", "RC"], {}, b"\x00\x00\r\n\xff" * 8 + b"\xff" * 300 + b"\x1aafter"),
    "line_ends": run_seed([], {}, b"a\n\rb\r\r\nc\rd\n"),
    "toggles": run_seed(["A", "E"], {"A": b"!", "DF": b"b"}, b"a\r\nb\r\n\r\nc\r\nd\r\n",
                        period=1, toggles=["DF", "T", "A", "E", "D"]),
    "stop_message": run_seed(["S", "E"], {}, b""),
}

CMDLINE = {
    "batch": b"/E\0/A:;",
    "codes": b"/CC65:66\0/cc5:7\0/CC300",
    "quoted": b"/DF:'-- end'\0/RW:%41b%%c\0/RT:'a b",
    "numbers": b"/RL3\0/RF99999999999\0/RF0",
    "lower_and_unknown": b"/di/t/q\0/X\0/",
    "all": b"/N /L /I /A:x /R:y /E /D /DI /T /RF2 /DF:s /RS /RW:w /RL4 /RT:t /RA /RP:p /RC /CA /CE"
           b" /CI /CT /CC1:2 /S /Q",
}

for target, seeds in (("run", RUN), ("command_line", CMDLINE)):
    folder = os.path.join("fuzz", "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
