#!/usr/bin/env python3
"""Builds the station's weather-service site list, SYSTEM/NWSposns.dat, from the station list of
Debian's weather-util-data package (/usr/share/weather-util/stations.gz).

That list gives each site's position in radians; the site file wants whole degrees and minutes,
latitude north in four digits and longitude west in five, so only sites north of the equator and
west of Greenwich are written. One line per site, sorted by identifier, ended by CR LF:

  columns 1-5 identifier, 8-11 latitude ddmm, 13-17 longitude dddmm, 20 on the site's name

  tools/nwssites/make_nwsposns.py [STATIONS.GZ] > data/station/SYSTEM/NWSposns.dat
"""

import gzip
import math
import re
import sys

SOURCE = "/usr/share/weather-util/stations.gz"
NAME_WIDTH = 60


def degrees_minutes(radians, width):
    degrees = abs(math.degrees(radians))
    whole = int(degrees)
    minutes = int(round((degrees - whole) * 60))
    if minutes == 60:
        whole, minutes = whole + 1, 0
    return f"{whole:0{width - 2}d}{minutes:02d}"


def sites(lines):
    ident = description = location = None
    for line in lines:
        line = line.rstrip("\n")
        header = re.match(r"^\[([a-z0-9]{4})\]$", line)
        if header:
            if ident and location:
                yield ident, description, location
            ident, description, location = header.group(1).upper(), "", None
            continue
        if line.startswith("description = "):
            description = line[len("description = "):]
        elif line.startswith("location = ("):
            numbers = re.findall(r"-?\d+\.\d+|-?\d+", line)
            if len(numbers) == 2:
                location = (float(numbers[0]), float(numbers[1]))
    if ident and location:
        yield ident, description, location


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    with gzip.open(source, "rt", encoding="utf-8", errors="replace") as f:
        found = list(sites(f))
    out = []
    for ident, description, (lat, lon) in sorted(found):
        if lat < 0 or lon > 0 or math.degrees(lat) >= 90 or math.degrees(-lon) >= 180:
            continue
        name = description.replace(", United States", "")
        name = name.encode("ascii", "replace").decode("ascii")[:NAME_WIDTH]
        out.append(f"{ident:<5}  {degrees_minutes(lat, 4)} {degrees_minutes(lon, 5)}  {name}\r\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
