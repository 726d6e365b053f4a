#!/usr/bin/env python3
"""Fixture server: answers as the public services would, from files.

A request GET /HOST/PATH?QUERY is answered from the first route that matches
HOST, PATH and QUERY (exactly, or by a regular expression), else from the
file ROOT/HOST/PATH whatever the query, else 404.

    fixture_server.py --root DIR [--port N] [--routes FILE ...] [--log FILE]

It prints "PORT <n>" on its first line of output once it listens (port 0
picks a free one). Routes are a JSON list of objects; with several --routes
files, the routes of an earlier file come first:

    method                the request method the route answers ("GET" when not given); a
                          request of another method (POST, PUT, DELETE: a REST store's
                          writes) is answered only by a route that names it
    host, path            what to match (path starts with "/")
    pathPattern           a regular expression the whole path must match
    query                 exact query text, or
    queryPattern          a regular expression the whole query must match
    file | body           the answer: a file under ROOT, or inline text
    status                HTTP status (200); with "noBody": true no body at all
    latencyMs             wait before answering
    truncateAt            announce the whole length, send this many bytes, close
    resetAt               announce the whole length, send this many bytes, reset the connection
    gzipCutAt             gzip the body, keep only this many compressed bytes and announce
                          that length (the HTTP answer is whole, the gzip stream is not)
    bombBytes             answer with gzip of this many zero bytes (Content-Encoding gzip)
    sizeBytes             answer with this many bytes, the body repeated (an oversized answer)
    omitLength            send no Content-Length: the body ends when the connection closes
    stall                 send nothing and hold the connection (stallSeconds, 60)
    hangUp                close the connection without any answer (as a host that went away)
    nonAscii              put bytes 0x80..0xFF into the body
    gzip                  "auto" (when asked and not ranged), "never", "always"
    ignoreRange           answer a Range request with the whole body
    times                 answer only the first N matching requests (then the next route
                          that matches answers), e.g. a 429 before the real answer
    headers               extra response headers
    validators            "both" (an ETag and a Last-Modified), "etag", "lastModified",
                          "none"; a request whose If-None-Match (or, without it,
                          If-Modified-Since) matches gets 304 and no body
    lengthOn304           the 304 carries the Content-Length of the body it stands for
                          (HTTP allows it; the body itself is still not sent)

Control: POST /__control/routes (a JSON list) replaces the routes;
GET /__control/log gives the request log; POST /__control/clear-log empties
it. Each log entry has method, host, path, query, range, userAgent,
acceptEncoding, ifNoneMatch, ifModifiedSince, arrival and end (seconds since
the epoch), body (the request's own body as text, for other methods than GET), status, bytesSent (body bytes written), headerBytes (status line
and headers written) and requestBytes (request line and headers read).
"""
import argparse
import email.utils
import gzip
import hashlib
import json
import os
import re
import socket
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote, urlsplit


class State:
    def __init__(self, root, routes):
        self.root = os.path.abspath(root)
        self.routes = routes
        self.log = []
        self.used = {}  # answers given by each route with "times"
        self.lock = threading.Lock()


def match_route(state, host, path, query, method="GET"):
    with state.lock:
        routes = list(state.routes)
    for r in routes:
        if r.get("method", "GET") != method:
            continue
        if r.get("host") not in (None, host):
            continue
        if r.get("path") not in (None, path):
            continue
        if "pathPattern" in r and not re.fullmatch(r["pathPattern"], path):
            continue
        if "query" in r and r["query"] != query:
            continue
        if "queryPattern" in r and not re.fullmatch(r["queryPattern"], query):
            continue
        if "times" in r:
            # A route that answers only its first N requests, then lets the
            # next matching route answer.
            with state.lock:
                used = state.used.get(id(r), 0)
                if used >= int(r["times"]):
                    continue
                state.used[id(r)] = used + 1
        return r
    return None


def safe_join(root, rel):
    full = os.path.abspath(os.path.join(root, rel.lstrip("/")))
    if full != root and not full.startswith(root + os.sep):
        return None
    return full


def not_modified(request, etag, last_modified):
    """Whether a conditional request's copy is current (If-None-Match first)."""
    asked = request.get("If-None-Match")
    if asked is not None:
        tags = [t.strip() for t in asked.split(",")]
        return etag is not None and ("*" in tags or etag in tags or "W/" + etag in tags)
    since = request.get("If-Modified-Since")
    if since is None or last_modified is None:
        return False
    try:
        return email.utils.parsedate_to_datetime(last_modified) <= email.utils.parsedate_to_datetime(since)
    except (TypeError, ValueError):
        return False


def parse_range(header, size):
    m = re.fullmatch(r"bytes=(\d*)-(\d*)", (header or "").strip())
    if not m or (m[1] == "" and m[2] == ""):
        return None
    if m[1] == "":
        n = int(m[2])
        return max(0, size - n), size - 1
    first = int(m[1])
    last = int(m[2]) if m[2] else size - 1
    if first >= size:
        return "unsatisfiable"
    return first, min(last, size - 1)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TidewrenFixtures/1.0"
    # Headers and body go out in separate writes; without this, Nagle and the
    # client's delayed ACK add 40 ms to a kept-alive answer.
    disable_nagle_algorithm = True

    def log_message(self, fmt, *args):  # quiet
        pass

    def end_headers(self):
        self.header_bytes = getattr(self, "header_bytes", 0) + sum(len(b) for b in getattr(self, "_headers_buffer", []))
        super().end_headers()

    @property
    def state(self):
        return self.server.state

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        data = self.rfile.read(length) if length else b""
        if self.path == "/__control/routes":
            try:
                routes = json.loads(data.decode("utf-8"))
                assert isinstance(routes, list)
            except Exception as e:  # noqa: BLE001
                return self.plain(400, f"bad routes: {e}".encode())
            with self.state.lock:
                self.state.routes = routes
                self.state.used = {}
            return self.plain(200, b"ok")
        if self.path == "/__control/clear-log":
            with self.state.lock:
                self.state.log = []
            return self.plain(200, b"ok")
        return self.serve("POST", data)

    def do_PUT(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.serve("PUT", self.rfile.read(length) if length else b"")

    def do_DELETE(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.serve("DELETE", self.rfile.read(length) if length else b"")

    def plain(self, status, body, ctype="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/__control/log":
            with self.state.lock:
                body = json.dumps(self.state.log).encode()
            return self.plain(200, body, "application/json")
        return self.serve("GET")

    def serve(self, method, request_body=None):
        self.header_bytes = 0
        entry = {"method": method, "arrival": time.time(), "range": self.headers.get("Range"),
                 "userAgent": self.headers.get("User-Agent"), "acceptEncoding": self.headers.get("Accept-Encoding"),
                 "ifNoneMatch": self.headers.get("If-None-Match"),
                 "ifModifiedSince": self.headers.get("If-Modified-Since"),
                 "requestBytes": len(self.requestline) + 2 + len(str(self.headers))}
        parts = urlsplit(self.path)
        segments = parts.path.lstrip("/").split("/", 1)
        host = segments[0]
        path = "/" + (segments[1] if len(segments) > 1 else "")
        entry.update(host=host, path=path, query=parts.query)
        if request_body is not None:
            entry["body"] = request_body.decode("utf-8", "replace")
        with self.state.lock:
            self.state.log.append(entry)
        status, sent = 500, 0
        try:
            if method != "GET" and not match_route(self.state, host, path, parts.query, method):
                self.plain(404, b"not found")
                status, sent = 404, 9
            else:
                status, sent = self.answer(host, path, parts.query, method)
        except (BrokenPipeError, ConnectionResetError):
            pass
        finally:
            entry["end"] = time.time()
            entry["status"] = status
            entry["bytesSent"] = sent
            entry["headerBytes"] = self.header_bytes

    def answer(self, host, path, query, method="GET"):
        route = match_route(self.state, host, path, query, method) or {}
        if route.get("latencyMs"):
            time.sleep(route["latencyMs"] / 1000.0)
        if route.get("hangUp"):
            self.close_connection = True
            return 0, 0
        if route.get("stall"):
            time.sleep(float(route.get("stallSeconds", 60)))
            self.close_connection = True
            return 0, 0

        status = int(route.get("status", 200))
        if route.get("noBody"):
            self.send_response(status)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return status, 0

        body = None
        modified = 0.0
        if "body" in route:
            body = route["body"].encode("utf-8")
        else:
            rel = route.get("file") or os.path.join(host, unquote(path).lstrip("/"))
            full = safe_join(self.state.root, rel)
            if full and os.path.isfile(full):
                with open(full, "rb") as f:
                    body = f.read()
                modified = os.path.getmtime(full)
        if body is None and (route.get("bombBytes") or route.get("sizeBytes")):
            body = b""
        if body is None:
            self.plain(404, b"no fixture")
            return 404, 9
        if route.get("sizeBytes"):
            n = int(route["sizeBytes"])
            seed = body or b"x"
            body = (seed * (n // len(seed) + 1))[:n]
        if route.get("nonAscii"):
            body = body[: len(body) // 2] + bytes(range(0x80, 0x100)) + body[len(body) // 2:]

        headers = dict(route.get("headers", {}))
        if status == 200 and not route.get("sizeBytes") and not route.get("nonAscii"):
            kind = route.get("validators", "both")
            etag = '"' + hashlib.sha1(body).hexdigest()[:20] + '"'
            last_modified = email.utils.formatdate(modified, usegmt=True)
            if kind in ("both", "etag"):
                headers["ETag"] = etag
            if kind in ("both", "lastModified"):
                headers["Last-Modified"] = last_modified
            if not_modified(self.headers, headers.get("ETag"), headers.get("Last-Modified")):
                self.send_response(304)
                for k in ("ETag", "Last-Modified"):
                    if k in headers:
                        self.send_header(k, headers[k])
                if route.get("lengthOn304"):
                    self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                return 304, 0
        rng = None
        if self.headers.get("Range") and not route.get("ignoreRange") and status == 200:
            rng = parse_range(self.headers.get("Range"), len(body))
            if rng == "unsatisfiable":
                headers["Content-Range"] = f"bytes */{len(body)}"
                self.send_response(416)
                for k, v in headers.items():
                    self.send_header(k, v)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return 416, 0
            if rng:
                headers["Content-Range"] = f"bytes {rng[0]}-{rng[1]}/{len(body)}"
                body = body[rng[0]: rng[1] + 1]
                status = 206
        mode = route.get("gzip", "auto")
        accepts = "gzip" in (self.headers.get("Accept-Encoding") or "")
        if route.get("bombBytes"):
            body = gzip.compress(bytes(int(route["bombBytes"])), 9)
            headers["Content-Encoding"] = "gzip"
        elif route.get("gzipCutAt") is not None:
            body = gzip.compress(body, 6)[: int(route["gzipCutAt"])]
            headers["Content-Encoding"] = "gzip"
        elif mode == "always" or (mode == "auto" and accepts and rng is None and len(body) > 256):
            body = gzip.compress(body, 6)
            headers["Content-Encoding"] = "gzip"

        self.send_response(status)
        headers.setdefault("Content-Type", "text/plain; charset=us-ascii")
        for k, v in headers.items():
            self.send_header(k, v)
        if route.get("omitLength"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        reset = route.get("resetAt")
        if reset is not None:
            self.wfile.write(body[: int(reset)])
            self.wfile.flush()
            # SO_LINGER 0: close with a reset, not a clean end.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
            return status, min(len(body), int(reset))
        cut = route.get("truncateAt")
        if cut is not None:
            self.wfile.write(body[: int(cut)])
            self.wfile.flush()
            self.close_connection = True
            return status, min(len(body), int(cut))
        self.wfile.write(body)
        return status, len(body)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that goes away mid-connection (the application quits, a
        # test aborts a transfer) is what this server is for, not a fault:
        # no traceback for it. Anything else is still printed.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, ConnectionAbortedError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--routes", action="append", default=[])
    ap.add_argument("--log", help="write the request log here as JSON on exit")
    args = ap.parse_args()
    routes = []
    for path in args.routes:
        with open(path, encoding="utf-8") as f:
            routes += json.load(f)
    server = Server(("127.0.0.1", args.port), Handler)
    server.state = State(args.root, routes)
    print(f"PORT {server.server_address[1]}", flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        if args.log:
            with open(args.log, "w", encoding="utf-8") as f:
                json.dump(server.state.log, f, indent=1)


if __name__ == "__main__":
    sys.exit(main())
