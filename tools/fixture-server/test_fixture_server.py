#!/usr/bin/env python3
"""Self-test of the fixture server: files, routes, faults, Range, gzip, log."""
import gzip
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))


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

    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "example.gov", "data"))
        body = b"".join(b"line %04d\n" % i for i in range(200))
        with open(os.path.join(root, "example.gov", "data", "a.txt"), "wb") as f:
            f.write(body)
        proc = subprocess.Popen([sys.executable, os.path.join(HERE, "fixture_server.py"), "--root", root],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            port = int(proc.stdout.readline().split()[1])
            base = f"http://127.0.0.1:{port}"

            def get(path, headers=None, timeout=5):
                req = urllib.request.Request(base + path, headers=headers or {})
                with urllib.request.urlopen(req, timeout=timeout) as r:
                    return r.status, dict(r.headers), r.read()

            def post(path, data):
                req = urllib.request.Request(base + path, data=json.dumps(data).encode(), method="POST")
                with urllib.request.urlopen(req, timeout=5) as r:
                    return r.status

            status, _, got = get("/example.gov/data/a.txt?any=query")
            check("file by path", status == 200 and got == body)

            # A route with "times" answers its first N requests only.
            post("/__control/routes", [
                {"host": "example.gov", "path": "/data/a.txt", "status": 429, "times": 1,
                 "headers": {"Retry-After": "2"}},
            ])
            try:
                get("/example.gov/data/a.txt")
                check("times: first answer", False)
            except urllib.error.HTTPError as e:
                check("times: first answer", e.code == 429 and e.headers.get("Retry-After") == "2")
            status, _, got = get("/example.gov/data/a.txt")
            check("times: then the next route", status == 200 and got == body)
            post("/__control/routes", [
                {"host": "example.gov", "path": "/data/a.txt", "status": 429, "times": 1},
            ])
            try:
                get("/example.gov/data/a.txt")
                check("times: new routes count afresh", False)
            except urllib.error.HTTPError as e:
                check("times: new routes count afresh", e.code == 429)
            post("/__control/routes", [])

            try:
                get("/example.gov/missing.txt")
                check("missing is 404", False)
            except urllib.error.HTTPError as e:
                check("missing is 404", e.code == 404)

            status, headers, got = get("/example.gov/data/a.txt", {"Range": "bytes=0-99"})
            check("range honoured", status == 206 and got == body[:100] and
                  headers.get("Content-Range") == f"bytes 0-99/{len(body)}")

            status, headers, got = get("/example.gov/data/a.txt", {"Accept-Encoding": "gzip"})
            check("gzip when asked", headers.get("Content-Encoding") == "gzip" and gzip.decompress(got) == body)

            # Conditional requests: the validators of a file, 304 when they match.
            status, headers, got = get("/example.gov/data/a.txt")
            etag, modified = headers.get("ETag"), headers.get("Last-Modified")
            check("validators sent", bool(etag) and bool(modified))

            def status_of(path, extra):
                try:
                    return get(path, extra)[0]
                except urllib.error.HTTPError as e:
                    return e.code
            check("etag matches: 304", status_of("/example.gov/data/a.txt", {"If-None-Match": etag}) == 304)
            check("etag matches a ranged request: 304",
                  status_of("/example.gov/data/a.txt", {"If-None-Match": etag, "Range": "bytes=0-9"}) == 304)
            check("other etag: 200", status_of("/example.gov/data/a.txt", {"If-None-Match": '"nope"'}) == 200)
            check("not modified since: 304",
                  status_of("/example.gov/data/a.txt", {"If-Modified-Since": modified}) == 304)
            check("modified since: 200", status_of("/example.gov/data/a.txt",
                                                   {"If-Modified-Since": "Mon, 01 Jan 1990 00:00:00 GMT"}) == 200)
            check("etag wins over the date", status_of("/example.gov/data/a.txt",
                                                       {"If-None-Match": '"nope"', "If-Modified-Since": modified}) == 200)
            with open(os.path.join(root, "example.gov", "data", "b.txt"), "wb") as f:
                f.write(body)
            check("same bytes, same etag", get("/example.gov/data/b.txt")[1].get("ETag") == etag)
            with open(os.path.join(root, "example.gov", "data", "b.txt"), "ab") as f:
                f.write(b"one more line\n")
            check("changed file: 200", status_of("/example.gov/data/b.txt", {"If-None-Match": etag}) == 200)

            post("/__control/routes", [
                {"host": "example.gov", "path": "/q", "query": "a=1", "body": "exact"},
                {"host": "example.gov", "path": "/q", "queryPattern": "b=.*", "body": "pattern"},
                {"host": "example.gov", "path": "/slow", "body": "late", "latencyMs": 300},
                {"host": "example.gov", "path": "/err", "status": 503, "noBody": True},
                {"host": "example.gov", "path": "/cut", "file": "example.gov/data/a.txt", "truncateAt": 50},
                {"host": "example.gov", "path": "/stall", "stall": True, "stallSeconds": 3},
                {"host": "example.gov", "path": "/bytes", "body": "abcd", "nonAscii": True},
                {"host": "example.gov", "path": "/whole", "file": "example.gov/data/a.txt", "ignoreRange": True},
                {"host": "example.gov", "pathPattern": "/any/[0-9]+", "body": "by pattern"},
                {"host": "example.gov", "path": "/reset", "file": "example.gov/data/a.txt", "resetAt": 50},
                {"host": "example.gov", "path": "/gzcut", "file": "example.gov/data/a.txt", "gzipCutAt": 40},
                {"host": "example.gov", "path": "/bomb", "bombBytes": 1000000},
                {"host": "example.gov", "path": "/big", "body": "xy", "sizeBytes": 5001, "gzip": "never"},
                {"host": "example.gov", "path": "/nolen", "body": "no length here", "omitLength": True},
                {"host": "example.gov", "path": "/len304", "body": "x" * 300, "gzip": "never", "lengthOn304": True},
                {"host": "example.gov", "path": "/rest", "method": "PUT", "status": 201, "body": "{\"put\":1}"},
                {"host": "example.gov", "path": "/rest", "body": "read"},
            ])
            check("exact query", get("/example.gov/q?a=1")[2] == b"exact")
            check("query pattern", get("/example.gov/q?b=zz")[2] == b"pattern")
            t = time.time()
            get("/example.gov/slow")
            check("latency", time.time() - t >= 0.29)
            try:
                get("/example.gov/err")
                check("status without body", False)
            except urllib.error.HTTPError as e:
                check("status without body", e.code == 503 and e.read() == b"")
            try:
                get("/example.gov/cut")
                check("cut short", False)
            except Exception:  # noqa: BLE001 - incomplete read
                check("cut short", True)
            try:
                get("/example.gov/stall", timeout=0.5)
                check("stall", False)
            except (socket.timeout, TimeoutError, urllib.error.URLError):
                check("stall", True)
            got = get("/example.gov/bytes")[2]
            check("non-ascii bytes", any(b >= 0x80 for b in got))
            status, _, got = get("/example.gov/whole", {"Range": "bytes=0-9"})
            check("range ignored", status == 200 and got == body)
            check("path pattern", get("/example.gov/any/42")[2] == b"by pattern")
            try:
                get("/example.gov/reset")
                check("reset", False)
            except Exception:  # noqa: BLE001 - reset or incomplete read
                check("reset", True)
            status, headers, got = get("/example.gov/gzcut")
            check("gzip cut: a whole HTTP answer", headers.get("Content-Encoding") == "gzip" and len(got) == 40)
            try:
                gzip.decompress(got)
                check("gzip cut stream does not inflate", False)
            except EOFError:
                check("gzip cut stream does not inflate", True)
            status, headers, got = get("/example.gov/bomb")
            check("bomb", headers.get("Content-Encoding") == "gzip" and len(got) < 5000 and
                  len(gzip.decompress(got)) == 1000000)
            check("size", get("/example.gov/big")[2] == (b"xy" * 2501)[:5001])
            status, headers, got = get("/example.gov/nolen")
            check("no length", "Content-Length" not in headers and got == b"no length here")

            tag = get("/example.gov/len304")[1].get("ETag")
            conn = socket.create_connection(("127.0.0.1", port), timeout=5)
            conn.sendall(b"GET /example.gov/len304 HTTP/1.1\r\nHost: x\r\nIf-None-Match: " + tag.encode() +
                         b"\r\n\r\n")
            head = b""
            while b"\r\n\r\n" not in head:
                head += conn.recv(4096)
            conn.close()
            check("304 with a length", head.startswith(b"HTTP/1.1 304") and b"Content-Length: 300" in head and
                  head.endswith(b"\r\n\r\n"))

            def send(method, path, data=b""):
                req = urllib.request.Request(base + path, data=data, method=method)
                try:
                    with urllib.request.urlopen(req, timeout=5) as r:
                        return r.status, r.read()
                except urllib.error.HTTPError as e:
                    return e.code, e.read()
            check("route of a method", send("PUT", "/example.gov/rest", b"{\"k\":2}") == (201, b'{"put":1}'))
            check("GET route not for PUT", send("DELETE", "/example.gov/rest")[0] == 404)
            check("POST without a route", send("POST", "/example.gov/rest", b"x")[0] == 404)
            check("GET still answered", get("/example.gov/rest")[2] == b"read")

            log = json.loads(get("/__control/log")[2])
            entry = next(e for e in log if e["method"] == "PUT")
            check("request body logged", entry["body"] == '{"k":2}' and entry["status"] == 201)
            entry = next(e for e in log if e["path"] == "/data/a.txt" and e["range"])
            check("log entry", entry["host"] == "example.gov" and entry["bytesSent"] == 100 and
                  entry["status"] == 206 and entry["end"] >= entry["arrival"] and entry["headerBytes"] > 50 and
                  entry["requestBytes"] > 20)
            entry = next(e for e in log if e["status"] == 304)
            check("304 logged", entry["bytesSent"] == 0 and entry["ifNoneMatch"] and 0 < entry["headerBytes"] < 400)
            post("/__control/clear-log", {})
            check("log cleared", json.loads(get("/__control/log")[2]) == [])

            # Clients that reset their connections, as a quitting application
            # does with its kept-alive ones: while the server waits for the
            # next request, and in the middle of one.
            def reset_after(data, read_answer):
                s = socket.create_connection(("127.0.0.1", port), timeout=5)
                s.sendall(data)
                if read_answer:
                    s.recv(65536)
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                s.close()
            for _ in range(3):
                reset_after(b"GET /example.gov/data/a.txt HTTP/1.1\r\nHost: x\r\n\r\n", True)
                reset_after(b"GET /example.gov/data/a.txt HTTP/1.1\r\nHo", False)
            time.sleep(0.5)
            check("still answers after resets", get("/example.gov/data/a.txt")[0] == 200)
        finally:
            proc.terminate()
            proc.wait(5)
        errors = proc.stderr.read()
        check("quiet about clients that reset", "Traceback" not in errors and "ConnectionResetError" not in errors)
        if errors:
            print(errors, file=sys.stderr)

        # Several route files: an earlier file's routes come first.
        front, back = os.path.join(root, "front.json"), os.path.join(root, "back.json")
        with open(front, "w") as f:
            json.dump([{"host": "example.gov", "path": "/a", "body": "front"}], f)
        with open(back, "w") as f:
            json.dump([{"host": "example.gov", "path": "/a", "body": "back"},
                       {"host": "example.gov", "path": "/b", "body": "back only"}], f)
        proc = subprocess.Popen([sys.executable, os.path.join(HERE, "fixture_server.py"), "--root", root,
                                 "--routes", front, "--routes", back], stdout=subprocess.PIPE, text=True)
        try:
            port = int(proc.stdout.readline().split()[1])
            base = f"http://127.0.0.1:{port}"
            check("the first file's route wins", get("/example.gov/a")[2] == b"front")
            check("the second file's routes follow", get("/example.gov/b")[2] == b"back only")
        finally:
            proc.terminate()
            proc.wait(5)
    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
