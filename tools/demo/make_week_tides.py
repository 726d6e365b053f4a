#!/usr/bin/env python3
"""Writes the demo's week of hourly tide predictions and its highs and lows in
the service's layouts (tests/fixtures/coops/predictions_h_week_demo.json,
predictions_hilo_week_demo.json).

No recorded week is public here: the recorded day of station 8679598
(coops/predictions_h_8679598.json) is fitted with the two largest tidal
constituents (M2 and K1) and a mean level, and the fit is carried over eight
days from a date, so each day lags the one before by the tide's 50 minutes
or so. This writes the tests' week; make_demo_answers.py draws the demo's
own from the demo's date. Hand-made, never a prediction."""
import datetime
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "tests", "fixtures", "coops")
SPEEDS = [28.9841042, 15.0410686]  # degrees per hour: M2, K1
START = (2018, 9, 25)  # the tests' week; the demo's own is drawn by make_demo_answers.py


def solve(a, b):
    """Gaussian elimination with partial pivoting."""
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for k in range(c, n + 1):
                    m[r][k] -= f * m[c][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def basis(hour):
    row = [1.0]
    for s in SPEEDS:
        w = math.radians(s) * hour
        row += [math.cos(w), math.sin(w)]
    return row


def fit():
    """The constituents' coefficients fitted to the recorded day, and the worst miss."""
    with open(os.path.join(FIXTURES, "predictions_h_8679598.json")) as f:
        day = json.load(f)["predictions"]
    xs = [basis(h) for h in range(len(day))]
    ys = [float(p["v"]) for p in day]
    n = len(xs[0])
    ata = [[sum(x[i] * x[j] for x in xs) for j in range(n)] for i in range(n)]
    atb = [sum(x[i] * y for x, y in zip(xs, ys)) for i in range(n)]
    coef = solve(ata, atb)
    worst = max(abs(sum(c * b for c, b in zip(coef, x)) - y) for x, y in zip(xs, ys))
    return coef, worst


def week(start):
    """Eight days of hourly predictions from midnight of the date `start`."""
    coef, _ = fit()
    first = datetime.datetime(start.year, start.month, start.day)
    out = []
    for h in range(8 * 24):
        t = first + datetime.timedelta(hours=h)
        v = sum(c * b for c, b in zip(coef, basis(h)))
        out.append({"t": t.strftime("%Y-%m-%d %H:%M"), "v": "%.3f" % v})
    return out


def events(start):
    """The highs and lows of the same fitted curve over the same eight days,
    to the minute, in the service's high/low layout."""
    coef, _ = fit()
    first = datetime.datetime(start.year, start.month, start.day)

    def level(minute):
        return sum(c * b for c, b in zip(coef, basis(minute / 60.0)))

    out = []
    prev, here = level(-1), level(0)
    for m in range(8 * 24 * 60):
        nxt = level(m + 1)
        if (here > prev and here >= nxt) or (here < prev and here <= nxt):
            t = first + datetime.timedelta(minutes=m)
            out.append({"t": t.strftime("%Y-%m-%d %H:%M"), "v": "%.3f" % here, "type": "H" if here > prev else "L"})
        prev, here = here, nxt
    return out


def document(predictions):
    """The predictions in the service's layout."""
    return ('{ "predictions" : [\n' + ",".join(json.dumps(p, separators=(",", ":")) for p in predictions) +
            "\n]}\n")


def main():
    path = os.path.join(FIXTURES, "predictions_h_week_demo.json")
    with open(path, "w") as f:
        f.write(document(week(datetime.date(*START))))
    path = os.path.join(FIXTURES, "predictions_hilo_week_demo.json")
    with open(path, "w") as f:
        f.write(document(events(datetime.date(*START))))
    print("wrote %s (fit within %.3f ft of the recorded day)" % (path, fit()[1]), file=sys.stderr)


if __name__ == "__main__":
    main()
