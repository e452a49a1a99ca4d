#!/usr/bin/env python3
"""Builds data/station/SYSTEM/CAPGRID.dat from the table of sectional-chart boundaries.

Usage: make_capgrid.py SECTIONAL-CHARTS.TXT OUTPUT

Each chart becomes one 24-character record: columns 1-6 the chart name (upper case, cut to six
characters), 8-12 the latitude of its north edge, 14-18 the longitude of its west edge (degrees,
west positive), 20-21 the number of 15-minute columns and 23-24 the number of rows. Lines end in
CR LF, as the station's own files do.
"""
import sys


def number(value, width):
    """A decimal number in exactly `width` characters, as many decimals as fit."""
    for decimals in (2, 1, 0):
        text = f"{value:.{decimals}f}"
        if len(text) <= width:
            return text.rjust(width)
    raise ValueError(f"{value} does not fit in {width} characters")


def record(fields):
    name, _abbreviation, north, west, _east, _south, cells = fields
    columns, rows = (int(part) for part in cells.lower().split("x"))
    text = (name.upper()[:6].ljust(6) + " " + number(float(north), 5) + " " + number(float(west), 5) + " " +
            f"{columns:2d}" + " " + f"{rows:2d}")
    assert len(text) == 24, text
    return text


def main():
    source, target = sys.argv[1], sys.argv[2]
    records = []
    with open(source, encoding="utf-8") as lines:
        for line in lines:
            if not line.strip() or line.startswith("#"):
                continue
            records.append(record([field.strip() for field in line.split("|")]))
    with open(target, "w", newline="", encoding="ascii") as out:
        for text in records:
            out.write(text + "\r\n")


if __name__ == "__main__":
    main()
