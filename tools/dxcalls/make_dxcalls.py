#!/usr/bin/env python3
"""Builds data/station/SYSTEM/dxcalls.dat, the call-prefix positions of the DX spot map.

Sources (Debian packages, installed with apt-get):
  hamradio-files  /usr/share/hamradio-files/cty.dat       every country: its position (longitude
                                                           west positive) and the prefixes of its calls
  cqrlog-data     /usr/share/cqrlog/ctyfiles/AreaOK1RR.tbl the positions of the USA call areas 0-9
                                                           and the Canadian call areas 1-9

Each line of the output is "PREFIX,LATITUDE,LONGITUDE" in whole degrees (north and west positive),
sorted in ascending text order and ended by "END". The program places a call at the LAST entry
that sorts at or before it, so the table is not a list of countries but the start of every run of
calls that belongs to one country: an entry "VK1" after "VK0" takes the calls from VK1 on back to
Australia, and a run that belongs to no known country starts with an entry at 0,0 (no position).
Prefixes are at most 3 characters long; a country prefix of 4 or more characters is left to the
country its first 3 characters lie in. The keys "#0".."#9" (USA) and "*1".."*9" (Canada) are the
call areas; the program builds those keys itself from the call.

    tools/dxcalls/make_dxcalls.py [CTY.DAT AREA.TBL] > data/station/SYSTEM/dxcalls.dat
"""

import re
import sys

CTY = "/usr/share/hamradio-files/cty.dat"
AREAS = "/usr/share/cqrlog/ctyfiles/AreaOK1RR.tbl"
CAPACITY = 1200  # entries the program holds (dxCallsCapacity)
ALPHABET = "/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"  # the characters of a call, in text order

# Rows of the area table corrected by hand after checking them on a map.
AREA_CORRECTIONS = {
    # The Northwest Territories: the table gives 147.77W, which lies in Alaska; Yellowknife is at
    # 62.45N 114.37W.
    "VE8": (62.45, 114.37),
}


def whole_degrees(value):
    """Rounded to whole degrees; a position near the equator or the meridian keeps its side, since
    0 means "no position" to the program."""
    rounded = int(round(value))
    if rounded == 0 and value != 0:
        rounded = 1 if value > 0 else -1
    return rounded


def read_countries(path):
    """(name, latitude, longitude west positive, main prefix, [prefixes]) of every country."""
    text = open(path, encoding="latin-1").read()
    countries = []
    for record in text.split(";"):
        record = record.strip()
        if not record:
            continue
        head, _, tail = record.partition("\n")
        fields = [f.strip() for f in head.split(":")]
        if len(fields) < 8:
            continue
        name, lat, lon, main = fields[0], float(fields[4]), float(fields[5]), fields[7].lstrip("*")
        prefixes = [main]
        for alias in tail.replace("\n", "").split(","):
            alias = alias.strip()
            if not alias or alias.startswith("="):
                continue  # a single call, not a prefix
            prefixes.append(re.sub(r"[\(\[<{~].*$", "", alias))  # zone and position overrides
        countries.append((name, lat, lon, main, prefixes))
    return countries


def read_areas(path):
    """The positions of the call areas: {"#0": (lat, lon), ..., "*9": (lat, lon)}."""
    areas = {}
    for line in open(path, encoding="latin-1"):
        fields = line.rstrip("\n").split("|")
        if len(fields) < 6:
            continue
        first = fields[0].split()[0] if fields[0].split() else ""
        key = None
        if re.fullmatch(r"K[0-9]", first) and fields[1].startswith("USA - "):
            key = "#" + first[1]
        elif re.fullmatch(r"VE[1-9]", first) and fields[1].startswith("Canada"):
            key = "*" + first[2]
        if key is None or key in areas:
            continue
        lat = float(fields[4][:-1]) * (1 if fields[4].endswith("N") else -1)
        lon = float(fields[5][:-1]) * (1 if fields[5].endswith("W") else -1)
        areas[key] = AREA_CORRECTIONS.get(first, (lat, lon))
    return areas


def successor(prefix):
    """The first text after every call that begins with `prefix` ("" when none follows)."""
    while prefix:
        i = ALPHABET.find(prefix[-1])
        if i + 1 < len(ALPHABET):
            return prefix[:-1] + ALPHABET[i + 1]
        prefix = prefix[:-1]
    return ""


def build(countries, areas):
    rules = {}  # prefix -> (latitude, longitude); the longest prefix of a call decides
    for name, lat, lon, main, prefixes in countries:
        for p in prefixes:
            if re.fullmatch(r"[A-Z0-9/]{1,3}", p) and p not in rules:
                rules[p] = (whole_degrees(lat), whole_degrees(lon))

    def country_of(call):
        for n in range(min(3, len(call)), 0, -1):
            if call[:n] in rules:
                return rules[call[:n]]
        return (0, 0)

    starts = set(rules)
    starts.update(s for s in (successor(p) for p in rules) if s)
    entries = []
    previous = None
    for start in sorted(starts):
        here = country_of(start)
        if here != previous:
            entries.append((start, here))
            previous = here
    for key in sorted(areas):
        lat, lon = areas[key]
        entries.append((key, (whole_degrees(lat), whole_degrees(lon))))
    entries.sort()
    if len(entries) > CAPACITY:
        sys.exit(f"{len(entries)} entries, the program holds {CAPACITY}")
    return entries


def main():
    cty, area = (sys.argv[1], sys.argv[2]) if len(sys.argv) == 3 else (CTY, AREAS)
    for prefix, (lat, lon) in build(read_countries(cty), read_areas(area)):
        print(f"{prefix},{lat},{lon}", end="\r\n")
    print("END", end="\r\n")


if __name__ == "__main__":
    main()
