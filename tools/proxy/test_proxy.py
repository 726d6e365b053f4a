#!/usr/bin/env python3
"""Self-test of the caching proxy (tools/proxy/start) in front of the fixture
server: ranges cut from stored slices, what crosses the link, validators,
compression, stale copies when the service is gone, and no answer at all when
there is nothing to serve."""
import gzip
import http.client
import json
import os
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
NDBC = "/www.ndbc.noaa.gov/data/realtime2/45005.txt"
FORECAST = "/forecast.weather.gov/MapClick.php?lat=37.99&lon=-75.01&FcstType=json"


def main():
    failures = []
    passed = 0

    def check(name, cond):
        nonlocal passed
        if cond:
            passed += 1
        else:
            failures.append(name)
            print(f"FAIL {name}")

    with open(os.path.join(ROOT, "tests", "fixtures", "ndbc", "44017.txt"), "rb") as f:
        ndbc = f.read()
    with open(os.path.join(ROOT, "tests", "fixtures", "mapclick", "point_ANZ650.json"), "rb") as f:
        forecast = f.read()
    with tempfile.TemporaryDirectory() as work:
        fixture = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "fixture-server", "fixture_server.py"),
                                    "--root", os.path.join(ROOT, "tests", "fixtures"), "--routes",
                                    os.path.join(ROOT, "tools", "demo", "routes.json")],
                                   stdout=subprocess.PIPE, text=True)
        proxy_dir = os.path.join(work, "proxy")
        try:
            upstream = f"http://127.0.0.1:{int(fixture.stdout.readline().split()[1])}"
            out = subprocess.run([os.path.join(HERE, "start"), "--dir", proxy_dir, "--upstream", upstream,
                                  "--max-fresh", "1"], capture_output=True, text=True)
            if out.returncode != 0:
                print(out.stderr)
                return 1
            prefix = json.loads(out.stdout)["servicePrefix"]
            host, port = prefix.split("//")[1].split(":")

            def get(path, headers=None):
                conn = http.client.HTTPConnection(host, int(port), timeout=10)
                try:
                    conn.request("GET", path, headers=headers or {})
                    r = conn.getresponse()
                    return r.status, {k.lower(): v for k, v in r.getheaders()}, r.read()
                finally:
                    conn.close()

            def upstream_log(clear=True):
                with urllib.request.urlopen(upstream + "/__control/log") as r:
                    log = json.load(r)
                if clear:
                    urllib.request.urlopen(urllib.request.Request(upstream + "/__control/clear-log", data=b"")).close()
                return log

            # A device reads the head of a station file: 206 from a cold
            # proxy, and the link carries that slice only, uncompressed.
            status, h, body = get(NDBC, {"Range": "bytes=0-4095", "Accept-Encoding": "gzip"})
            check("cold range: 206", status == 206)
            check("cold range: the file's first bytes", body == ndbc[:4096])
            check("cold range: Content-Range", h.get("content-range") == f"bytes 0-4095/{len(ndbc)}")
            log = upstream_log()
            check("cold range: one slice over the link",
                  [(e["path"], e["range"], e["bytesSent"]) for e in log] == [("/data/realtime2/45005.txt",
                                                                              "bytes=0-4095", 4096)])
            check("cold range: asked uncompressed", all(not e["acceptEncoding"] for e in log))
            etag = h.get("etag")

            # Another device: the stored slice, nothing over the link.
            status, h, body = get(NDBC, {"Range": "bytes=0-4095"})
            check("second device: 206 from the store", status == 206 and h.get("x-cache-status") == "HIT")
            check("second device: same bytes", body == ndbc[:4096])
            check("second device: its validators answered with 304",
                  get(NDBC, {"Range": "bytes=0-4095", "If-None-Match": etag})[0] == 304)
            check("second device: nothing over the link", upstream_log() == [])

            # The next range, across two slices; the whole file; past the end.
            status, h, body = get(NDBC, {"Range": "bytes=4096-12287"})
            check("next range: the right bytes", status == 206 and body == ndbc[4096:12288])
            check("next range: two more slices",
                  sorted(e["range"] for e in upstream_log()) == ["bytes=4096-8191", "bytes=8192-12287"])
            status, _, body = get(NDBC)
            check("whole file: put together from its slices", status == 200 and body == ndbc)
            upstream_log()
            status, h, _ = get(NDBC, {"Range": f"bytes={len(ndbc) + 5000}-{len(ndbc) + 9000}"})
            check("past the end: 416", status == 416 and h.get("content-range") == f"bytes */{len(ndbc)}")
            upstream_log()

            # Answers stored compressed, inflated for a client that asks so.
            status, h, body = get(FORECAST, {"Accept-Encoding": "gzip"})
            check("compressed answer", status == 200 and h.get("content-encoding") == "gzip" and
                  gzip.decompress(body) == forecast)
            status, h, body = get(FORECAST)
            check("inflated for a client without gzip", status == 200 and "content-encoding" not in h and
                  body == forecast)
            check("compressed answer: fetched once", len(upstream_log()) == 1)

            # Not a relay to anywhere; an answer of the service's passes as it is.
            status, _, _ = get("/example.com/index.html")
            check("unknown host: 403", status == 403)
            missing = "/nomads.ncep.noaa.gov/pub/data/nccf/com/gfs/prod/gfs.20180924/12/wave/station/" \
                      "bulls.t12z/gfswave.45005.bull"
            check("the service's 404 passes", get(missing)[0] == 404)
            check("unknown host: nothing over the link", [e["path"] for e in upstream_log()] == [missing.split(
                "nomads.ncep.noaa.gov")[1]])

            # The window over: the refresh asks with the stored validators;
            # the slice with its range too.
            time.sleep(2.2)
            get(FORECAST, {"Accept-Encoding": "gzip"})
            get(NDBC, {"Range": "bytes=0-4095"})
            time.sleep(0.5)
            log = {e["path"]: e for e in upstream_log()}
            f, n = log.get("/MapClick.php", {}), log.get("/data/realtime2/45005.txt", {})
            check("refresh: the forecast revalidated", bool(f.get("ifNoneMatch")) and f.get("status") == 304)
            check("refresh: the slice revalidated with its range",
                  n.get("range") == "bytes=0-4095" and bool(n.get("ifNoneMatch")) and n.get("status") == 304)

            # The service gone: stored copies still served; nothing stored,
            # no answer at all, so the device shows its own kept copy.
            fixture.terminate()
            fixture.wait(timeout=10)
            time.sleep(2.2)
            status, h, body = get(NDBC, {"Range": "bytes=0-4095"})
            check("service gone: the stored slice", status == 206 and body == ndbc[:4096] and
                  h.get("x-cache-status") == "STALE")
            status, h, body = get(FORECAST, {"Accept-Encoding": "gzip"})
            check("service gone: the stored forecast", status == 200 and gzip.decompress(body) == forecast)
            try:
                get("/forecast.weather.gov/MapClick.php?lat=1&lon=1&FcstType=json")
                check("service gone, nothing stored: no answer", False)
            except (http.client.RemoteDisconnected, ConnectionResetError):
                check("service gone, nothing stored: no answer", True)
        finally:
            subprocess.run([os.path.join(HERE, "stop"), "--dir", proxy_dir])
            if fixture.poll() is None:
                fixture.terminate()
                fixture.wait(timeout=10)
    print(f"proxy self-test: {passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
