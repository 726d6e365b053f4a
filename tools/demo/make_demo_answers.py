#!/usr/bin/env python3
"""Writes the demo's answers (tests/fixtures/demo/): the recordings of
tests/fixtures moved in time to the demo's clock (tools/demo/demo.json), so
that every age the screens show reads as it would at sea.

The recordings were made years apart (the point forecast in November 2018,
the observations in September 2018, the offshore text in 2025...), so one
fixed clock cannot suit them all. The point forecast is the clock's own
(it is served unchanged); each other recording is shifted by a fixed time,
everything in it that names a date or a weekday moved alike, its numbers
untouched:

- the zone forecast (2016), to 02:56 PDT on the clock's day;
- the offshore text (2025), to its evening issue at 21:41 EDT the day before;
- the standard meteorological file, so its newest report is 40 minutes old;
- the current wave-model bulletin, to the model run the clock asks for
  first (06Z); the stale one of 45005 to a run ten days before;
- the week of tide predictions and its highs and lows, drawn again from the
  clock's day (make_week_tides.py);
- the alerts answer: the recorded Small Craft Advisory of New York Harbor
  (2026) moved to the demo point's zone, ANZ650 off Chincoteague, in force
  from the clock's early morning to the next morning: its zone, office,
  times and the place names of its text changed, its wording kept.

The lightstation page (lightstations.html) is hand-made and kept as it is.
Run it again after changing the clock. Hand-made, for the demo only."""
import datetime
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "tests", "fixtures")
OUT = os.path.join(FIXTURES, "demo")
sys.path.insert(0, HERE)
import make_week_tides  # noqa: E402

UTC = datetime.timezone.utc
DAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def read(rel):
    with open(os.path.join(FIXTURES, rel), "rb") as f:
        return f.read().decode("latin-1")


def write(name, text):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(text.encode("latin-1"))
    print("wrote tests/fixtures/demo/" + name, file=sys.stderr)


def same_case(word, like):
    if like.isupper():
        return word.upper()
    if like.islower():
        return word.lower()
    return word


def shift_weekdays(text, days):
    """Every weekday name, whole or in three letters, `days` later."""
    def moved(m):
        word = m.group(0)
        for i, name in enumerate(DAYS):
            if word.lower() == name.lower():
                return same_case(DAYS[(i + days) % 7], word)
            if word.lower() == name[:3].lower():
                return same_case(DAYS[(i + days) % 7][:3], word)
        return word
    pattern = "|".join(d for d in DAYS) + "|" + "|".join(d[:3] for d in DAYS)
    return re.sub(r"\b(?:%s)\b" % pattern, moved, text, flags=re.IGNORECASE)


def nws_time(t, zone, like):
    """An NWS issue line as `like` writes it: "241 PM EST Thu Nov 6 2025"."""
    hour = t.hour % 12 or 12
    text = "%d%02d %s %s %s %s %d %d" % (hour, t.minute, "AM" if t.hour < 12 else "PM", zone, DAYS[t.weekday()][:3],
                                         MONTHS[t.month - 1], t.day, t.year)
    return text.upper() if like.isupper() else text


def zone_forecast(clock):
    """PZZ545 of Monday 2016-06-20 02:56 PDT, issued at 02:56 PDT on the clock's day."""
    text = read("mapclick/zone_PZZ545_textonly.html")
    pdt = datetime.timezone(-datetime.timedelta(hours=7))
    was = datetime.datetime(2016, 6, 20, 2, 56, tzinfo=pdt)
    issued = datetime.datetime.combine(clock.astimezone(pdt).date(), was.timetz())
    if issued > clock:
        issued -= datetime.timedelta(days=1)
    old_line = "256 AM PDT MON JUN 20 2016"
    assert old_line in text
    text = text.replace(old_line, "@ISSUED@")
    text = shift_weekdays(text, (issued.weekday() - was.weekday()) % 7)
    return text.replace("@ISSUED@", nws_time(issued, "PDT", old_line)), issued


def offshore_text(clock):
    """The CWFMFL of Thursday 2025-11-06 14:41 EST, as its 21:41 EDT issue of the day before the clock."""
    text = read("offshore/nws_marine_text_CWFMFL.txt")
    was = datetime.datetime(2025, 11, 6, 14, 41, tzinfo=datetime.timezone(-datetime.timedelta(hours=5)))
    edt = datetime.timezone(-datetime.timedelta(hours=4))
    day_before = (clock.astimezone(edt) - datetime.timedelta(days=1)).date()
    issued = datetime.datetime.combine(day_before, datetime.time(21, 41), tzinfo=edt)
    shift = issued - was
    days = (issued.weekday() - was.weekday()) % 7
    old_line = "241 PM EST Thu Nov 6 2025"
    assert old_line in text
    text = text.replace(old_line, "@ISSUED@")
    text = shift_weekdays(text, days)
    text = text.replace("@ISSUED@", nws_time(issued, "EDT", old_line))
    # The WMO heading's day, hour and minute (UTC), and the zones' expiry.
    def ddhhmm(m):
        t = datetime.datetime(2025, 11, int(m.group(1)), int(m.group(2)), int(m.group(3)), tzinfo=UTC) + shift
        return "%02d%02d%02d" % (t.day, t.hour, t.minute)
    text = re.sub(r"(?<=KMFL )(\d\d)(\d\d)(\d\d)", ddhhmm, text)
    text = re.sub(r"(?<=-)(\d\d)(\d\d)(\d\d)(?=-\r?\n)", ddhhmm, text)
    local = issued.date()
    text = text.replace("Nov 06, 2025", "%s %02d, %d" % (MONTHS[local.month - 1], local.day, local.year))
    return text, issued


def observations(clock):
    """44017's reports, the newest 40 minutes before the clock."""
    lines = read("ndbc/44017.txt").split("\n")
    rows = [i for i, line in enumerate(lines) if line and not line.startswith("#")]

    def at(line):
        y, mo, d, h, mi = (int(x) for x in line.split()[:5])
        return datetime.datetime(y, mo, d, h, mi, tzinfo=UTC)
    shift = clock - datetime.timedelta(minutes=40) - at(lines[rows[0]])
    for i in rows:
        t = at(lines[i]) + shift
        lines[i] = t.strftime("%Y %m %d %H %M") + lines[i][16:]
    return "\n".join(lines), clock - datetime.timedelta(minutes=40)


def bulletin(rel, run):
    """A wave-model bulletin moved to the model run `run`: its cycle line and the day of every row."""
    lines = read(rel).split("\n")
    m = re.search(r"Cycle\s*:\s*(\d{8})\s+(\d+) UTC", "\n".join(lines))
    was = datetime.datetime.strptime(m.group(1), "%Y%m%d").replace(hour=int(m.group(2)), tzinfo=UTC)
    shift = run - was
    t = was
    for i, line in enumerate(lines):
        if "Cycle" in line:
            lines[i] = re.sub(r"\d{8}\s+\d+ UTC", "%s %2d UTC" % (run.strftime("%Y%m%d"), run.hour), line)
            continue
        row = re.match(r"( \| )([ \d]\d) ([ \d]\d)( \|.*)", line)
        if not row:
            continue
        # Rows run forward in time from the cycle: the next hour with this day and hour.
        d, h = int(row.group(2)), int(row.group(3))
        for _ in range(24 * 62):
            if t.day == d and t.hour == h:
                break
            t += datetime.timedelta(hours=1)
        else:
            raise SystemExit("%s: row %r is not after the one before" % (rel, line))
        new = t + shift
        lines[i] = "%s%2d %2d%s" % (row.group(1), new.day, new.hour, row.group(4))
    return "\n".join(lines)


def alerts(clock):
    answer = json.loads(read("nwsapi/alerts-active-zone-ANZ338.geo.json"))
    feature = answer["features"][0]
    p = feature["properties"]
    sent = (clock - datetime.timedelta(hours=3, minutes=17)).astimezone(datetime.timezone(datetime.timedelta(hours=-4)))
    ends = datetime.datetime(clock.year, clock.month, clock.day, 11, 0, tzinfo=UTC) + datetime.timedelta(days=1)
    edt, est = datetime.timezone(datetime.timedelta(hours=-4)), datetime.timezone(datetime.timedelta(hours=-5))
    iso = lambda t, z: t.astimezone(z).isoformat()
    ident = "urn:oid:2.49.0.1.840.0.demo0a1e5b6c0d2f4e8a9b7c3d1e5f6a7b8c9d0e1f2a.001.1"
    feature["id"] = p["@id"] = "https://api.weather.gov/alerts/" + ident
    p["id"] = ident
    p["areaDesc"] = "Coastal waters from Fenwick Island DE to Chincoteague VA out 20 nm"
    p["geocode"] = {"SAME": ["073650"], "UGC": ["ANZ650"]}
    p["affectedZones"] = ["https://api.weather.gov/zones/forecast/ANZ650"]
    p["references"] = []
    p["messageType"] = "Alert"
    p["sent"] = p["effective"] = p["onset"] = iso(sent, edt)
    p["expires"] = iso(sent + datetime.timedelta(hours=12), edt)
    p["ends"] = iso(ends, est)
    p["senderName"] = "NWS Wakefield VA"
    p["headline"] = "Small Craft Advisory issued November %d at %d:%02dAM EDT until November %d at 6:00AM EST by " \
        "NWS Wakefield VA" % (sent.day, sent.hour % 12 or 12, sent.minute, ends.day)
    p["description"] = p["description"].replace(
        "Long Island Sound, New York Harbor, Peconic and\nGardiners Bays, and South Shore Bays from Jones Inlet through\n"
        "Shinnecock Bay.", "Coastal waters from Fenwick Island DE to\nChincoteague VA out 20 nm.").replace(
        "Until 6 PM EST Monday.", "Until 6 AM EST %s." % DAYS[ends.weekday()])
    parameters = p["parameters"]
    parameters["AWIPSidentifier"] = ["MWWAKQ"]
    parameters["WMOidentifier"] = ["WHUS71 KAKQ " + sent.astimezone(UTC).strftime("%d%H%M")]
    parameters["NWSheadline"] = ["SMALL CRAFT ADVISORY IN EFFECT UNTIL 6 AM EST %s" % DAYS[ends.weekday()].upper()]
    parameters["VTEC"] = ["/O.NEW.KAKQ.SC.Y.0093.%s-%s/" % (sent.astimezone(UTC).strftime("%y%m%dT%H%MZ"),
                                                          ends.strftime("%y%m%dT%H%MZ"))]
    parameters["eventEndingTime"] = [p["ends"]]
    parameters.pop("expiredReferences", None)
    answer["title"] = "Current watches, warnings, and advisories for ANZ650"
    answer["updated"] = clock.isoformat()
    return json.dumps(answer, indent=4) + "\n"


def main():
    with open(os.path.join(HERE, "demo.json")) as f:
        clock = datetime.datetime.fromisoformat(json.load(f)["now"].replace("Z", "+00:00"))
    zone, _ = zone_forecast(clock)
    write("zone_PZZ545.html", zone)
    text, _ = offshore_text(clock)
    write("offshore_CWFMFL.txt", text)
    obs, _ = observations(clock)
    write("ndbc_44017.txt", obs)
    # The newest run published by the clock (five hours after it starts).
    run = (clock - datetime.timedelta(hours=5)).replace(minute=0, second=0, microsecond=0)
    run = run.replace(hour=run.hour - run.hour % 6)
    write("gfswave_44097.bull", bulletin("wavemodel/gfswave.44097.bull", run))
    write("stale_45005.bull", bulletin("wavemodel/stale_45005_demo.bull",
                                       run.replace(hour=0) - datetime.timedelta(days=10)))
    week = make_week_tides.week(clock.date())
    write("predictions_week.json", make_week_tides.document(week))
    write("hilo_week.json", make_week_tides.document(make_week_tides.events(clock.date())))
    write("alerts_ANZ650.geo.json", alerts(clock))


if __name__ == "__main__":
    main()
