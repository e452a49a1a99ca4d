#!/usr/bin/env python3
"""Writes the demo station's capture file: an hour of made-up but realistic packet traffic around
Washington DC and the Chesapeake Bay, as a TNC prints it in monitor mode.

    python3 tools/tncsim/make_demo_capture.py > data/demo/DEMO.CAP

The traffic: fixed home stations, digipeaters and weather stations beaconing on their schedules;
mobiles driving I-95, the Beltway (I-495), US-50 over the Bay Bridge, I-66 and I-270 with their
course and speed changing as the road bends and the traffic thickens; a boat on the bay and a light
aircraft; objects (an accident that is later cleared, a hamfest, a net); messages between stations
with their acknowledgements, and messages to the demo station W3DEM; bulletins; a query; raw GPS
sentences; and the usual junk (frames to other destinations, connect frames, a garbled line, a
connect notice). Every frame goes through digipeaters the way frames are heard on the air, the last
one that repeated it marked with "*".

The output is the same every run (a fixed random seed). Capture format: one monitor line per line,
"#wait N" holds the rest for N seconds, "#loop" at the end starts again, other "#" lines are
comments.
"""

import math
import random
import sys

HOUR = 3600
DAY = 20
START_UTC = (19, 0)  # 19:00z = 14:00 EST, when the hour of traffic starts
DEMO_CALL = "W3DEM"

rng = random.Random(2026)
events = []  # (seconds from the start, order, line)


def emit(t, line):
    events.append((t, len(events), line))


# ---- Formats ----


def lat_text(lat):
    hemi = "N" if lat >= 0 else "S"
    lat = abs(lat)
    deg = int(lat)
    minutes = round((lat - deg) * 60, 2)
    if minutes >= 60:
        deg, minutes = deg + 1, 0.0
    return "%02d%05.2f%s" % (deg, minutes, hemi)


def lon_text(lon_west):
    hemi = "W" if lon_west >= 0 else "E"
    lon = abs(lon_west)
    deg = int(lon)
    minutes = round((lon - deg) * 60, 2)
    if minutes >= 60:
        deg, minutes = deg + 1, 0.0
    return "%03d%05.2f%s" % (deg, minutes, hemi)


def stamp(t, zulu=True):
    """@DDHHMMz (UTC) or @DDHHMM/ (local, EST) for `t` seconds after the start."""
    hours, minutes = START_UTC
    total = hours * 60 + minutes + int(t // 60)
    if not zulu:
        total -= 5 * 60
    day = DAY + total // (24 * 60)
    total %= 24 * 60
    return "%02d%02d%02d%s" % (day, total // 60, total % 60, "z" if zulu else "/")


def position(lat, lon, symbol, table="/"):
    return lat_text(lat) + table + lon_text(lon) + symbol


def header(source, dest, path, heard):
    """SOURCE>DEST,DIGI1,DIGI2 with "*" after the digipeater heard last (`heard` of them repeated
    it; 0 is a frame heard direct)."""
    text = source + ">" + dest
    for i, digi in enumerate(path):
        text += "," + digi + ("*" if i == heard - 1 else "")
    return text + ":"


# Digipeater paths as the frames from each part of the area are heard at the demo station.
PATHS = [
    (["RELAY", "WIDE"], 2),
    (["RELAY", "WIDE"], 1),
    (["W3XDG-1", "WIDE"], 1),
    (["WIDE", "WIDE"], 1),
    (["K3BAY-3", "WIDE"], 2),
    (["RELAY"], 1),
    (["WIDE"], 1),
    ([], 0),
]


def on_air(source, dest, info, t, path=None):
    digis, heard = path if path else rng.choice(PATHS)
    emit(t, header(source, dest, digis, heard) + info)


# ---- Roads (real routes, as points of latitude and longitude west) ----

I95_SOUTH = [  # Baltimore, down I-95 and the east side of the Beltway to Springfield and on south
    (39.2835, 76.6370), (39.2510, 76.6790), (39.2140, 76.7230), (39.1660, 76.7890), (39.1190, 76.8400),
    (39.0700, 76.8880), (39.0300, 76.9150), (39.0170, 76.9270), (38.9850, 76.8720), (38.9400, 76.8600),
    (38.8930, 76.8690), (38.8480, 76.8810), (38.8130, 76.9250), (38.7940, 76.9830), (38.7940, 77.0330),
    (38.7930, 77.0850), (38.7800, 77.1400), (38.7760, 77.1750), (38.7400, 77.2000), (38.7040, 77.2270),
    (38.6640, 77.2500), (38.6400, 77.2700), (38.5900, 77.3100), (38.5670, 77.3270), (38.4950, 77.3800),
]

BELTWAY_INNER = [  # clockwise from College Park, the west side over the American Legion Bridge
    (39.0170, 76.9270), (39.0180, 76.9700), (39.0180, 77.0200), (39.0180, 77.0600), (39.0150, 77.1130),
    (39.0000, 77.1500), (38.9720, 77.1850), (38.9500, 77.2000), (38.9180, 77.2240), (38.8790, 77.2300),
    (38.8500, 77.2200), (38.8200, 77.2000), (38.7760, 77.1750), (38.7800, 77.1400), (38.7930, 77.0850),
    (38.7940, 77.0330), (38.7940, 76.9830), (38.8130, 76.9250), (38.8480, 76.8810), (38.8930, 76.8690),
    (38.9400, 76.8600), (38.9850, 76.8720), (39.0170, 76.9270),
]

US50_EAST = [  # from the DC line past Bowie and Annapolis, over the Bay Bridge to Easton
    (38.9150, 76.9300), (38.9300, 76.8700), (38.9500, 76.8000), (38.9600, 76.7400), (38.9700, 76.6600),
    (38.9800, 76.5900), (38.9910, 76.5450), (39.0000, 76.5000), (39.0080, 76.4350), (38.9930, 76.3800),
    (38.9800, 76.3100), (38.9550, 76.2400), (38.9200, 76.1800), (38.8700, 76.1300), (38.8200, 76.1000),
    (38.7740, 76.0760),
]

I66_WEST = [  # from Rosslyn out past the Beltway, Fairfax and Centreville to Gainesville
    (38.8960, 77.0720), (38.8870, 77.1150), (38.8860, 77.1700), (38.8790, 77.2300), (38.8700, 77.2800),
    (38.8680, 77.3300), (38.8700, 77.3600), (38.8520, 77.4000), (38.8400, 77.4300), (38.8200, 77.5000),
    (38.8050, 77.5600), (38.7950, 77.6100),
]

I270_SOUTH = [  # from Frederick down to the Beltway at Bethesda
    (39.4140, 77.4110), (39.3600, 77.3900), (39.3000, 77.3400), (39.2400, 77.2900), (39.1730, 77.2700),
    (39.1430, 77.2020), (39.1150, 77.1800), (39.0840, 77.1530), (39.0500, 77.1400), (39.0200, 77.1400),
]

BAY_SOUTH = [  # out of Annapolis harbour, past Thomas Point and down the bay
    (38.9760, 76.4800), (38.9550, 76.4500), (38.8990, 76.4250), (38.8500, 76.4100), (38.8000, 76.4200),
    (38.7400, 76.4300), (38.6900, 76.4400),
]

FLIGHT = [  # a light aircraft from Lee airport (Edgewater) across the bay to Easton and back north
    (38.9420, 76.5680), (38.9000, 76.3800), (38.8200, 76.1500), (38.8600, 76.0700), (39.0500, 76.1000),
    (39.2000, 76.2500),
]


def distance_miles(a, b):
    dlat = (b[0] - a[0]) * 69.05
    dlon = (b[1] - a[1]) * 69.17 * math.cos(math.radians((a[0] + b[0]) / 2))
    return math.hypot(dlat, dlon)


def course(a, b):
    """Degrees true from a to b (longitudes are west positive)."""
    dlat = b[0] - a[0]
    deast = (a[1] - b[1]) * math.cos(math.radians((a[0] + b[0]) / 2))
    return (math.degrees(math.atan2(deast, dlat)) + 360) % 360


def drive(route, start, end, speed_of, interval, report):
    """Moves along `route` from second `start` to `end`, reporting every `interval` seconds (with
    some jitter); `speed_of(t)` gives miles per hour. Stops at the route's end and reports parked."""
    leg, along = 0, 0.0
    t = start
    last = start
    while t < end:
        step_hours = (t - last) / 3600.0
        last = t
        speed = speed_of(t)
        travel = speed * step_hours
        while leg < len(route) - 1:
            length = distance_miles(route[leg], route[leg + 1])
            if along + travel < length:
                along += travel
                break
            travel -= length - along
            along = 0.0
            leg += 1
        if leg >= len(route) - 1:
            report(t, route[-1][0], route[-1][1], course(route[-2], route[-1]), 0)
            return
        a, b = route[leg], route[leg + 1]
        f = along / distance_miles(a, b)
        lat = a[0] + (b[0] - a[0]) * f
        lon = a[1] + (b[1] - a[1]) * f
        report(t, lat, lon, course(a, b), speed)
        t += interval + rng.randint(-15, 15)


def traffic(base, jams):
    """A speed function: `base` mph with a few mph of wandering, slower through the (start, end,
    mph) stretches of `jams`."""

    def speed(t):
        for a, b, mph in jams:
            if a <= t < b:
                return max(0, mph + rng.randint(-4, 4))
        return base + rng.randint(-6, 6)

    return speed


def mobile(call, symbol, comment, zulu=True, dest="TARN"):
    def report(t, lat, lon, crs, speed):
        info = "@" + stamp(t, zulu) + position(lat, lon, symbol) + "%03d/%03d/" % (round(crs) % 360 or 360, speed)
        on_air(call, dest, info + comment, t)

    return report


# ---- The traffic ----


def mobiles():
    drive(I95_SOUTH, 40, HOUR, traffic(64, [(1500, 1900, 22), (2700, 2850, 35)]), 150,
          mobile("N3WXQ-9", ">", "Headed to Richmond 146.52"))
    drive(BELTWAY_INNER, 95, HOUR, traffic(58, [(700, 1100, 18), (2400, 2600, 30)]), 120,
          mobile("KC3ZKQ-7", "k", "Beltway inner loop, QRV 147.09", zulu=False))
    drive(US50_EAST, 200, HOUR, traffic(60, [(1300, 1600, 25)]), 180,
          mobile("KB3ZQV-9", ">", "Off to the Eastern Shore"))
    drive(I66_WEST, 320, HOUR, traffic(52, [(320, 900, 12), (900, 1400, 28)]), 150,
          mobile("N4QZT-9", "v", "I-66 commute, mon 146.97", zulu=False))
    drive(I270_SOUTH, 500, HOUR, traffic(66, [(2000, 2300, 40)]), 160,
          mobile("K4ZQW-9", "j", "Frederick to Bethesda"))
    drive(BAY_SOUTH, 60, HOUR, lambda t: 7 + rng.randint(-1, 1), 300,
          mobile("WA3QZL-8", "Y", "S/V Tidewater bound for Solomons"))

    def plane(t, lat, lon, crs, speed):
        altitude = 3500 + int(1000 * math.sin(t / 300.0))
        info = "@" + stamp(t) + position(lat, lon, "^") + "%03d/%03d/A=%06d N123QZ" % (round(crs) % 360 or 360,
                                                                                   speed, altitude)
        on_air("AB3QX-11", "TARN", info, t, (["WIDE"], 1))

    drive(FLIGHT, 1800, 3300, lambda t: 105 + rng.randint(-8, 8), 90, plane)


HOMES = [
    # call, lat, lon west, symbol, comment, form (A = time-stamped, B = without time), period
    ("K3QZB", 38.8462, 77.3064, "-", "Fairfax VA  Barry  mon 146.52", "B", 600),
    ("W3QXJ", 39.0840, 77.1528, "-", "PHG5360/Rockville MD  Jim", "B", 900),
    ("KD3ZQP", 38.9784, 76.4922, "-", "Annapolis MD on the Severn", "A", 720),
    ("N3QVD", 39.2904, 76.6122, "-", "Baltimore  Fells Point", "B", 1200),
    ("WB3QZN", 38.8048, 77.0469, "-", "Old Town Alexandria  Ann  QRV 2m/70cm", "A", 840),
    ("KA3ZQM", 38.7849, 76.8721, "-", "Clinton MD", "B", 1500),
    ("N3ZQY", 39.0458, 76.6413, "-", "Glen Burnie MD - ARES AA county", "B", 960),
    ("K3QEM", 38.8900, 77.0300, "E", "DC EOC  ARES/RACES net control", "A", 600),
    ("WA3ZQD", 38.6629, 76.5380, "-", "Chesapeake Beach MD  Dave", "B", 1080),
    ("KB3QGX", 38.9007, 77.2653, "-", "Vienna VA  packet since 1985", "B", 1320),
]

DIGIS = [
    # call, lat, lon west, PHG and comment; period
    ("W3XDG-1", 38.9187, 77.2311, "PHG7760/Tysons Corner digi RELAY/WIDE", 600),
    ("K3BAY-3", 39.0081, 76.4310, "PHG6450/Bay Bridge digi  WIDE", 720),
    ("N3QRV-2", 39.1434, 77.2014, "PHG5530/Gaithersburg RELAY", 900),
]

WEATHER = [
    # call, lat, lon west, comment, wind direction, wind mph, temperature F, period
    ("KC3QWX", 38.9696, 77.3861, "Herndon VA rooftop station", 300, 9, 41, 600),
    ("N3ZWX", 38.9784, 76.4600, "Annapolis waterfront WX", 330, 16, 39, 600),
    ("W3QDW", 39.1757, 76.6684, "BWI area", 290, 12, 37, 900),
]


def homes():
    for call, lat, lon, symbol, comment, form, period in HOMES:
        t = rng.randint(5, period // 2)
        while t < HOUR:
            if form == "A":
                info = "@" + stamp(t, rng.random() < 0.5) + position(lat, lon, symbol) + "000/000/" + comment
            else:
                info = "!" + position(lat, lon, symbol) + comment
            on_air(call, "TARN", info, t)
            t += period + rng.randint(-20, 20)


def digipeaters():
    for call, lat, lon, comment, period in DIGIS:
        t = rng.randint(10, 200)
        while t < HOUR:
            on_air(call, "TARN", "!" + position(lat, lon, "#") + comment, t, ([], 0))
            emit(t + 2, call + ">ID:" + call + "/R RELAY/D WIDE/D")
            t += period + rng.randint(-10, 10)


def weather():
    for call, lat, lon, comment, direction, wind, temperature, period in WEATHER:
        t = rng.randint(20, 300)
        rain = 0
        while t < HOUR:
            direction = (direction + rng.randint(-20, 20)) % 360 or 360
            wind = max(0, wind + rng.randint(-3, 3))
            temperature += rng.choice([-1, 0, 0, 1])
            rain += rng.choice([0, 0, 1])
            fields = "%03d/%03d/T%03d/R%03d/P%03d" % (direction, wind, temperature, rain % 10, rain)
            info = "@" + stamp(t) + position(lat, lon, "_") + fields + " " + comment
            on_air(call, "TARN", info, t)
            t += period + rng.randint(-15, 15)


def obj(name, live, t, lat, lon, symbol, comment):
    return name.ljust(9)[:9] + ("*" if live else "_") + stamp(t) + position(lat, lon, symbol) + comment


def objects():
    # An accident on I-66 eastbound near Fair Oaks: put up, repeated, cleared, repeated killed.
    lat, lon = 38.8690, 77.3480
    for t in (880, 1180, 1600, 2050):
        on_air("K3QEM", "TARN", obj("ACCIDENT", True, t, lat, lon, "!", "I-66 EB 2 lanes blocked at US-50"), t)
    for t in (2300, 2480, 2900):
        on_air("K3QEM", "TARN", obj("ACCIDENT", False, t, lat, lon, "!", "cleared"), t)
    # A hamfest object from its organiser, all hour.
    for t in range(150, HOUR, 780):
        on_air("W3QXJ", "TARN", obj("HAMFEST", True, t, 39.0906, 76.7133, "E", "Sat 0700 Ft Meade - talk-in 147.105"),
               t + rng.randint(0, 30))
    # The Bay Bridge walk check point, and a net.
    for t in range(400, HOUR, 900):
        on_air("K3BAY-3", "TARN", obj("BAYWALK", True, t, 38.9930, 76.3800, "[", "Bay Bridge walk aid station 3"), t)
    for t in (1000, 1900, 2800):
        on_air("KD3ZQP", "TARN", obj("NET-2000", True, t, 38.9784, 76.4922, "K", "Traffic net 2000 146.805-"), t)


def message(t, source, addressee, text, number=None, path=None):
    info = addressee.ljust(9)[:9] + ":" + text + ("{" + number if number else "")
    on_air(source, "TARN", info, t, path)


def ack(t, source, addressee, number):
    on_air(source, "TARN", addressee.ljust(9)[:9] + ":ack" + number, t)


def messages():
    # Between other stations, each acknowledged.
    talk = [
        (260, "KD3ZQP", "WB3QZN", "Are you going to the Ft Meade hamfest Saturday?", "1"),
        (330, "WB3QZN", "KD3ZQP", "Yes, leaving 0600. Want a ride?", "2"),
        (420, "KD3ZQP", "WB3QZN", "That would be great, thanks!", "2"),
        (1250, "N3WXQ-9", "K3QZB", "Stuck in traffic at the Wilson Bridge", "7"),
        (1330, "K3QZB", "N3WXQ-9", "Take the HOV lanes, clear to Dumfries", "3"),
        (2150, "KB3ZQV-9", "N3ZWX", "How windy is it at the Bay Bridge?", "4"),
        (2210, "N3ZWX", "KB3ZQV-9", "Gusts to 25. Wind warning for high profile vehicles", "8"),
        (3000, "K3QEM", "N3ZQY", "ARES drill moved to 1900, pse advise your team", "5"),
    ]
    for t, source, addressee, text, number in talk:
        message(t, source, addressee, text, number)
        ack(t + rng.randint(6, 20), addressee, source, number)
    # A message whose first acknowledgement got lost: sent again, then acknowledged.
    message(1700, "KA3ZQM", "KB3QGX", "QSL on the 2m net, 5/9 here", "B")
    message(1760, "KA3ZQM", "KB3QGX", "QSL on the 2m net, 5/9 here", "B")
    ack(1772, "KB3QGX", "KA3ZQM", "B")
    # To the demo station: the station itself acknowledges these; a copy comes again as a
    # duplicate, as when our acknowledgement was not heard.
    message(180, "K3QZB", DEMO_CALL, "Welcome to the TARN demo! Seeing you fine in Fairfax", "1")
    message(215, "K3QZB", DEMO_CALL, "Welcome to the TARN demo! Seeing you fine in Fairfax", "1")
    message(1420, "WB3QZN", DEMO_CALL, "QSL your posit via the Tysons digi. 73 Ann", "3")
    message(2620, "N3WXQ-9", DEMO_CALL, "Passing Quantico, see you at the hamfest", "5")
    message(3150, "K3QEM", DEMO_CALL, "Please check in to the ARES net at 2000", None)


def bulletins():
    for t in (120, 1320, 2520):
        on_air("K3QEM", "TARN", "BLN1     :ARES/RACES net tonight 2000 local on 146.805- PL 110.9", t)
    for t in (600, 2400):
        on_air("W3QXJ", "TARN", "BLN2     :Ft Meade hamfest Sat 0700-1300, talk-in 147.105+", t)
    for t in (950, 3050):
        on_air("N3QVD", "TARN", "BLNA     :Baltimore Marathon Sat - volunteers needed, see BLN1", t)


def beacons():
    texts = [
        ("K3QZB", "BEACON", "Barry in Fairfax - monitoring 146.52 and 445.925", 900),
        ("N3QVD", "BEACON", "TARN on 144.39 - Baltimore gateway coming soon", 1200),
        ("WB3QZN", "TARN", "Ann - mobile tonight on I-95, QRV 2m", 1500),
        ("KA3ZQM", "CQ", "CQ CQ anyone for a QSO on 147.42 simplex?", 2000),
    ]
    for call, dest, text, period in texts:
        t = rng.randint(30, 600)
        while t < HOUR:
            on_air(call, dest, text, t)
            t += period + rng.randint(-30, 30)


def nmea_checksum(body):
    value = 0
    for c in body:
        value ^= ord(c)
    return "%02X" % value


def point_along(route, fraction):
    """The point `fraction` (0..1) of the way along `route`."""
    lengths = [distance_miles(a, b) for a, b in zip(route, route[1:])]
    travel = fraction * sum(lengths)
    for (a, b), length in zip(zip(route, route[1:]), lengths):
        if travel <= length:
            f = travel / length
            return a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f
        travel -= length
    return route[-1]


def raw_gps():
    """A station whose TNC sends its GPS sentences as they come (no symbol of its own), driving in
    from McLean along the George Washington Parkway towards Rosslyn."""
    route = [(38.9340, 77.1790), (38.9210, 77.1000), (38.9050, 77.0650), (38.8980, 77.0400)]
    for t in range(700, 2300, 240):
        lat, lon = point_along(route, (t - 700) / 1600.0)
        minutes = START_UTC[0] * 60 + START_UTC[1] + t // 60
        body = "GPGGA,%02d%02d%02d,%s0,N,%s0,W,1,07,1.1,00075,M,-034,M,," % (
            minutes // 60 % 24, minutes % 60, t % 60, lat_text(lat)[:7], lon_text(lon)[:8])
        on_air("KB3QGP-9", "GPS", "$" + body + "*" + nmea_checksum(body), t)


def odd_encodings():
    # A grid-square report, and an HF station's compact beacon.
    on_air("KC3QGS", "TARN", "[FM18lv]Grid square only - QRP portable", 1150)
    on_air("KC3QGS", "TARN", "[FM18lv]Grid square only - QRP portable", 2950)
    emit(2050, "TARN DE KB3HFA5/" + stamp(2050)[:6] + "/3858.40'07655.10(>HF mobile on 10.151")
    # A query: every station that hears it answers with its position.
    on_air("KC3ZKQ-7", "TARN", "?TARN?", 1500)


def junk():
    emit(500, "KB3QGX>BBS,RELAY*:Checking mail")
    emit(740, "N3QVD>K3QZB <C>")
    emit(742, "K3QZB>N3QVD <UA>")
    emit(1100, "W3QXJ>TARN,RELAY*:\x07\x07Test of the alarm\x01")
    emit(1640, "K3Q>>TARN:")
    emit(1905, "N3ZQY>ID,WIDE*:" + "ARES digipeater testing " * 5)
    emit(2200, "WA3ZQD>NODES,WIDE*:this is not for us")
    emit(3330, "*** CONNECTED to K3QZB")
    emit(3390, "K3QZB>" + DEMO_CALL + " <DISC>")
    emit(3392, "*** DISCONNECTED")


def main():
    mobiles()
    homes()
    digipeaters()
    weather()
    objects()
    messages()
    bulletins()
    beacons()
    raw_gps()
    odd_encodings()
    junk()
    events.sort()
    out = sys.stdout
    out.write("# Demo traffic around Washington DC and the Chesapeake Bay: about an hour, then again.\n")
    out.write("# Made by: python3 tools/tncsim/make_demo_capture.py > data/demo/DEMO.CAP\n")
    out.write("# Format: one monitor line per line; #wait N holds the rest N seconds; #loop starts again.\n")
    out.write("# Every call sign here is made up. The demo station is %s.\n" % DEMO_CALL)
    now = 0.0
    for t, _, line in events:
        if t >= HOUR:
            continue
        if t - now >= 1:
            out.write("#wait %d\n" % int(t - now))
            now += int(t - now)
        out.write(line + "\n")
        now += (len(line) + 2) * 8 / 1200.0
    if HOUR - now >= 1:
        out.write("#wait %d\n" % int(HOUR - now))
    out.write("#loop\n")


if __name__ == "__main__":
    main()
