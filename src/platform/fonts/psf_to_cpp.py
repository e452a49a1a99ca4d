#!/usr/bin/env python3
"""Turns console fonts (PSF1/PSF2, gzip-compressed) into C++ glyph tables in code page 437 order.

Usage: psf_to_cpp.py OUTPUT.cpp NAME:HEIGHT:FONT.psf.gz[,FONT.psf.gz ...] [NAME:HEIGHT:...]

Each glyph of a code page 437 character is chosen through the unicode tables of the fonts, the
first font that has it winning (fonts of one family, so the glyphs match). A character none of
them has falls back to a close relative (a double box line to a single one ...) and, failing that,
to a blank, so that every table has all 256 characters and none shows a wrong one.
"""
import gzip
import sys

# Code page 437 as the PC shows it: the graphic characters of the control codes, then ASCII,
# then the upper half.
LOW = ("\u0000\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
       "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")


def cp437_unicode(code):
    if code < 32:
        return ord(LOW[code])
    if code == 127:
        return 0x2302
    if code < 128:
        return code
    return ord(bytes([code]).decode("cp437"))


# Close relatives for characters some fonts lack.
FALLBACK = {
    0x2552: 0x250C, 0x2553: 0x250C, 0x2554: 0x250C, 0x2555: 0x2510, 0x2556: 0x2510, 0x2557: 0x2510,
    0x2558: 0x2514, 0x2559: 0x2514, 0x255A: 0x2514, 0x255B: 0x2518, 0x255C: 0x2518, 0x255D: 0x2518,
    0x255E: 0x251C, 0x255F: 0x251C, 0x2560: 0x251C, 0x2561: 0x2524, 0x2562: 0x2524, 0x2563: 0x2524,
    0x2564: 0x252C, 0x2565: 0x252C, 0x2566: 0x252C, 0x2567: 0x2534, 0x2568: 0x2534, 0x2569: 0x2534,
    0x256A: 0x253C, 0x256B: 0x253C, 0x256C: 0x253C, 0x2550: 0x2500, 0x2551: 0x2502,
    0x00A0: 0x0020, 0x2310: 0x00AC, 0x2219: 0x00B7, 0x221A: 0x0076, 0x207F: 0x006E,
    0x25BA: 0x25B6, 0x25C4: 0x25C0, 0x25AC: 0x2584, 0x20A7: 0x0050, 0x2261: 0x003D, 0x2229: 0x006E,
    0x03B5: 0x0065, 0x221E: 0x0038, 0x2593: 0x2592, 0x25D8: 0x2588, 0x25D9: 0x2588,
}


def read_psf(path):
    data = gzip.open(path, "rb").read()
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        width, size, offset = 8, height, 4
        glyphs = [data[offset + i * size: offset + (i + 1) * size] for i in range(count)]
        table = parse_psf1_table(data[offset + count * size:], count) if mode & 2 else {}
        return width, height, glyphs, table
    if data[:4] == b"\x72\xb5\x4a\x86":
        header = [int.from_bytes(data[i:i + 4], "little") for i in range(0, 32, 4)]
        _, _, offset, flags, count, size, height, width = header
        glyphs = [data[offset + i * size: offset + (i + 1) * size] for i in range(count)]
        table = parse_psf2_table(data[offset + count * size:], count) if flags & 1 else {}
        return width, height, glyphs, table
    raise SystemExit(f"{path}: not a PSF font")


def parse_psf1_table(raw, count):
    table, glyph, i = {}, 0, 0
    while glyph < count and i + 1 < len(raw):
        value = raw[i] | raw[i + 1] << 8
        i += 2
        if value == 0xFFFF:
            glyph += 1
        elif value != 0xFFFE:
            table.setdefault(value, glyph)
    return table


def parse_psf2_table(raw, count):
    table, glyph, i = {}, 0, 0
    while glyph < count and i < len(raw):
        end = raw.index(b"\xff", i) if b"\xff" in raw[i:] else len(raw)
        entry = raw[i:end]
        # Sequences after 0xFE combine several code points into one glyph; only single ones count.
        single = entry.split(b"\xfe")[0].decode("utf-8", errors="ignore")
        for ch in single:
            table.setdefault(ord(ch), glyph)
        glyph, i = glyph + 1, end + 1
    return table


def cp437_glyphs(paths, height):
    fonts = []
    for path in paths:
        width, font_height, glyphs, table = read_psf(path)
        if width != 8 or font_height != height:
            raise SystemExit(f"{path}: {width}x{font_height}, wanted 8x{height}")
        fonts.append((glyphs, table))

    def find(uni):
        for glyphs, table in fonts:
            if uni in table:
                return glyphs[table[uni]][:height]
        return None

    rows, missing = [], []
    for code in range(256):
        uni = cp437_unicode(code)
        glyph = find(uni) if code else find(0x20)
        if glyph is None and uni in FALLBACK:
            glyph = find(FALLBACK[uni])
        if glyph is None:
            glyph = bytes(height)
            missing.append(code)
        rows.append(glyph)
    return rows, missing


def main():
    out_path, fonts = sys.argv[1], sys.argv[2:]
    lines = ["// Generated at build time from the console fonts; do not edit.", "#include <cstdint>", "",
             "namespace fontdata {", ""]
    for font in fonts:
        name, height, paths = font.split(":", 2)
        rows, missing = cp437_glyphs(paths.split(","), int(height))
        if missing:
            print(f"{name}: no glyph for code page 437 characters {missing}", file=sys.stderr)
        lines.append(f"extern const uint8_t {name}[256 * {height}];")
        lines.append(f"const uint8_t {name}[256 * {height}] = {{")
        for code, glyph in enumerate(rows):
            lines.append("  " + ", ".join(f"0x{b:02x}" for b in glyph) + f",  // {code}")
        lines.append("};")
        lines.append("")
    lines.append("}  // namespace fontdata")
    with open(out_path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
