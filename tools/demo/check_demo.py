#!/usr/bin/env python3
"""Checks that what the demo's screens show reads sensibly: every age, and
the lightstation reports.

    check_demo.py [PATH/TO/tidewren-cli]      (default: build/tidewren-cli)

Starts the fixture server as `scripts/run --demo` does (tools/demo/demo.json:
its routes and its clock), runs the screens headless with tidewren-cli on a
fresh data directory, and checks each age against what a mariner would see
on a normal day: the point forecast issued within the last six hours, the
newest buoy report within two hours (not marked amber or red), the current
wave-model run within twelve hours, the stale run of 45005 (the demo's
station without a current forecast) more than two days old, the offshore
text issued within twelve hours, the tides fetched just now. An empty age is
a failure: the screen would show none. The tapped point's zone is watched
and its Small Craft Advisory is in force. The lightstation page must give each
station its own name (none mangled by the compass-word abbreviations, which
turn "Northeast" into "N.east") and a report of one line of weather. Prints
one line per check and exits 1 when one fails."""
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def minutes(text):
    """The age of "issued 2 h 10 min ago", "06Z wave-model run, 10 d 12 h old", "... just now" in minutes."""
    if re.search(r"\bjust now\b", text):
        return 0
    m = re.search(r"(?:(\d+) d)? ?(?:(\d+) h)? ?(?:(\d+) min)?(?: ago| old)$", text)
    if not m or not any(m.groups()):
        return None
    d, h, mi = (int(g) if g else 0 for g in m.groups())
    return (d * 24 + h) * 60 + mi


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "tidewren-cli")
    with open(os.path.join(HERE, "demo.json")) as f:
        demo = json.load(f)
    routes = []
    for r in demo["routes"]:
        routes += ["--routes", os.path.join(ROOT, r)]
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "fixture-server", "fixture_server.py"),
                               "--root", os.path.join(ROOT, "tests", "fixtures")] + routes,
                              stdout=subprocess.PIPE, text=True)
    failures = []
    try:
        port = int(server.stdout.readline().split()[1])
        with tempfile.TemporaryDirectory() as data:
            env = dict(os.environ, TIDEWREN_SERVICE_PREFIX=f"http://127.0.0.1:{port}", TIDEWREN_DATA_DIR=data,
                       QT_QPA_PLATFORM="offscreen")

            def run(*args):
                p = subprocess.run([cli, "--now", demo["now"]] + list(args), env=env, capture_output=True,
                                   text=True, timeout=120)
                try:
                    return json.loads(p.stdout)
                except ValueError:
                    failures.append("%s: no answer (exit %d): %s" % (" ".join(args), p.returncode, p.stderr))
                    return {}

            def check(what, text, low, high):
                age = minutes(text or "")
                fine = age is not None and low <= age <= high
                print("%-4s %-34s %s" % ("ok" if fine else "FAIL", what, text or "(no age shown)"))
                if not fine:
                    failures.append(what)

            point = run("screen", "forecast", "agree", "tap", "37.99", "-75.01")
            check("point forecast issued", point.get("age"), 1, 6 * 60)
            tides = point.get("pages", {}).get("tides", {})
            check("tides fetched", tides.get("sourceText"), 0, 5)
            # The tapped point's zone is watched: its advisory is in force.
            alerts = run("screen", "alerts")
            rows = alerts.get("rows") or []
            fine = alerts.get("count") == 1 and rows[0].get("event") == "Small Craft Advisory"
            print("%-4s %-34s %s" % ("ok" if fine else "FAIL", "alert of the watched zone",
                                     (rows[0].get("event") + ", " + rows[0].get("times")) if rows else "(none)"))
            if not fine:
                failures.append("alert of the watched zone")
            buoy = run("screen", "buoy")
            check("buoy report observed", buoy.get("observedAge"), 1, 2 * 60)
            if buoy.get("observedLevel") != "normal":
                failures.append("buoy report marked %s" % buoy.get("observedLevel"))
            check("wave-model run (current)", buoy.get("forecastAge"), 1, 12 * 60)
            stale = run("screen", "buoy", "pick", "45005")
            check("wave-model run (45005, stale)", stale.get("forecastAge"), 2 * 24 * 60 + 1, 30 * 24 * 60)
            offshore = run("offshore", "gmz011")
            check("offshore text issued", offshore.get("age"), 1, 12 * 60)

            light = run("lightstations")
            titles = light.get("lightHouseTitleArray") or []
            reports = light.get("lightHouseDataArray") or []
            for title, lines in zip(titles, reports):
                report = lines[0] if lines else ""
                fine = "." not in title and re.fullmatch(r"[A-Z][a-z]+( [a-z]+)* \d+ .+", report) is not None
                print("%-4s %-34s %s" % ("ok" if fine else "FAIL", "lightstation " + title, report))
                if not fine:
                    failures.append("lightstation " + title)
            if not titles or len(titles) != len(reports):
                failures.append("lightstation page: %d titles, %d reports" % (len(titles), len(reports)))
    finally:
        server.terminate()
        server.wait(5)
    if failures:
        print("demo: %d not sensible: %s" % (len(failures), "; ".join(failures)), file=sys.stderr)
        return 1
    print("demo: all sensible")
    return 0


if __name__ == "__main__":
    sys.exit(main())
